/*
 * Tests keyboard handling in the record windows and a form helper, sending real key events to
 * whichever window holds the keyboard rather than straight to a widget. Each test gets a fresh
 * catalogue from init, with tables tstCor and tstUso and three colour rows. cleanup drops the
 * services before the catalogue. initTestCase registers two procedures whose only effect is to set
 * Retorno to -1; the refused delete and refused save rows switch to them. The tests open real
 * drop-down lists with the mouse, press Escape, Enter or Alt shortcuts through tecla, then check
 * focus, the operation mode, the typed text and that tstCor still holds three rows.
 */
#include "app/Geral.h"
#include "centraldb/Procedures.h"
#include "framework/BtnEdit.h"
#include "framework/CadSubDetalhe.h"
#include "framework/Layout.h"
#include "support_cores.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// Keys as the user presses them: through the window system to the focused window, with real
// drop-down lists open, on activated windows.
class TestCadSPTeclado : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void escapeClosesOnlyTheOpenList_data();
    void escapeClosesOnlyTheOpenList();
    void escapeInCheckListWindow();
    void shortcutsWorkAfterEachAction_data();
    void shortcutsWorkAfterEachAction();
    void enterMovesToTheNextField();

private:
    // Created in init and destroyed in cleanup, so every test function and every data row starts
    // from the same three colours.
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
};

namespace {

// A key pressed by the user: to the window that has the keyboard (an open list's own window;
// once the list is closed, the window under it, which the test platform does not refocus).
void tecla(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // After a popup closes, the focus window can be the hidden popup window or none, so the active
    // top-level's window handle is used instead. A failed QVERIFY here only returns from this
    // helper; the test carries on, already marked failed.
    QWindow *janela = QGuiApplication::focusWindow();
    if ((!janela || !janela->isVisible()) && QApplication::activeWindow())
        janela = QApplication::activeWindow()->windowHandle();
    QVERIFY(janela);
    QTest::keyClick(janela, key, mods);
}

// Returns false if the window system does not activate the widget within QTest's default timeout,
// so callers wrap it in QVERIFY.
bool ativa(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Opens the list with the mouse, as the user does.
bool abreLista(QComboBox *c)
{
    QTest::mouseClick(c, Qt::LeftButton);
    // Waits up to 2000 ms for the list's popup to become the active popup widget, and returns
    // false if it never does.
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
}

// The parent must already have a layout, because pai->layout() is used without a check. Three
// items give Key_Down somewhere to move.
QComboBox *novaLista(QWidget *pai)
{
    auto *c = new QComboBox(pai);
    c->addItems({QStringLiteral("un"), QStringLiteral("kg"), QStringLiteral("m")});
    pai->layout()->addWidget(c);
    return c;
}

}

void TestCadSPTeclado::initTestCase()
{
    const QList<ProcParamDef> params{{QStringLiteral("@idCor"), QMetaType::LongLong, false}, {QStringLiteral("@Retorno"), QMetaType::LongLong, true}};
    // Both lambdas only write -1 to Retorno, whatever the inputs are.
    Procedures::add({QStringLiteral("SPDtstCorRecusa"), params, [](ProcContext &c) { c.setOut(QStringLiteral("Retorno"), -1); }});
    const QList<ProcParamDef> insere{{QStringLiteral("@idCor"), QMetaType::LongLong, true},
                                     {QStringLiteral("@nmCor"), QMetaType::QString, false},
                                     {QStringLiteral("@Retorno"), QMetaType::LongLong, true}};
    Procedures::add({QStringLiteral("SPItstCorRecusa"), insere, [](ProcContext &c) { c.setOut(QStringLiteral("Retorno"), -1); }});
}

void TestCadSPTeclado::init()
{
    m_cat = std::make_unique<TestCatalogue>();
    m_svc = std::make_unique<TestServices>();
    m_cat->exec(QStringLiteral("CREATE TABLE tstCor (idCor INTEGER PRIMARY KEY, nmCor VARCHAR(50) NOT NULL)"));
    // The foreign key from tstUso to tstCor lets a test mark a colour as in use by inserting one
    // tstUso row.
    m_cat->exec(QStringLiteral("CREATE TABLE tstUso (idUso INTEGER PRIMARY KEY, idCor INTEGER REFERENCES tstCor(idCor))"));
    m_cat->exec(QStringLiteral("INSERT INTO tstCor (idCor, nmCor) VALUES (1, 'Azul'), (2, 'Verde'), (3, 'Amarelo')"));
}

void TestCadSPTeclado::cleanup()
{
    // The services go first, before the catalogue they may use.
    m_svc.reset();
    m_cat.reset();
}

void TestCadSPTeclado::escapeClosesOnlyTheOpenList_data()
{
    // Every row of this table leaves tstCor at three rows; the rows differ only in window kind,
    // which list is open, and MDI placement.
    QTest::addColumn<int>("tipo");      // 0 first variant, 1 second, 2 master-detail
    QTest::addColumn<bool>("dados");    // a list on the data tab while inserting; else "Localizar por:"
    QTest::addColumn<bool>("mdi");      // inside the main window's MDI area
    QTest::newRow("data tab list") << 0 << true << false;
    QTest::newRow("Localizar por") << 0 << false << false;
    QTest::newRow("second variant") << 1 << true << false;
    QTest::newRow("master-detail") << 2 << true << false;
    QTest::newRow("MDI child") << 0 << true << true;
    QTest::newRow("MDI child, Localizar por") << 0 << false << true;
}

void TestCadSPTeclado::escapeClosesOnlyTheOpenList()
{
    QFETCH(int, tipo);
    QFETCH(bool, dados);
    QFETCH(bool, mdi);
    // tipo picks CoresSP, CoresSP2 or CoresMD. guarda turns null if the window is deleted, which
    // happens if Escape closes the MDI sub-window, since it is marked WA_DeleteOnClose.
    TfrmCad_SP *w = tipo == 0 ? static_cast<TfrmCad_SP *>(new CoresSP) : tipo == 1 ? static_cast<TfrmCad_SP *>(new CoresSP2) : new CoresMD;
    QPointer<TfrmCad_SP> guarda(w);
    w->cmbLocalizaPor->addItem(QStringLiteral("Código"), QStringLiteral("idCor"));
    // The master-detail window keeps its data fields on tbsPrincipal and the others on tbsDados.
    // The extra list goes there, and the first QLineEdit found there is taken as the name edit.
    QWidget *paginaDados = tipo == 2 ? static_cast<CoresMD *>(w)->tbsPrincipal : w->tbsDados;
    QComboBox *unidade = novaLista(paginaDados);
    QLineEdit *edtNome = paginaDados->findChild<QLineEdit *>();

    // Only one of these two is set: in MDI mode the area owns the window through its sub-window,
    // otherwise solta owns it. Both are freed when the test function returns.
    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<QWidget> solta;
    if (mdi) {
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        QMdiSubWindow *sub = area->addSubWindow(w);
        // If Escape reached the sub-window and closed it, w would be deleted and the QVERIFY on
        // guarda below would fail.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        QVERIFY(ativa(area.get()));
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        solta.reset(w);
        QVERIFY(ativa(w));
    }

    QComboBox *lista = unidade;
    if (dados) {
        // Clicking the toolbar's insert button puts the window in insert mode before typing, so
        // the later check can expect TOperacao::i.
        QTest::mouseClick(w->tlbCadastro->widgetForAction(w->tbtInclui), Qt::LeftButton);
        edtNome->setFocus();
        QTest::keyClicks(edtNome, QStringLiteral("Rosa"));
    } else {
        // In the search case the list under test is "Localizar por:" itself, with text already
        // typed in the search edit that Escape must not clear.
        lista = w->cmbLocalizaPor;
        w->EdtTextoLocaliza->setFocus();
        QTest::keyClicks(w->EdtTextoLocaliza, QStringLiteral("Az"));
    }
    QVERIFY(abreLista(lista));
    // The key goes to the popup's own window, so only the list should see it.
    tecla(Qt::Key_Escape);

    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Gives any Escape that leaked past the list time to act before the window, text and mode are
    // checked.
    QTest::qWait(20);
    QVERIFY(guarda);
    QVERIFY(w->isVisible());
    QCOMPARE(dados ? edtNome->text() : w->EdtTextoLocaliza->text(), dados ? QStringLiteral("Rosa") : QStringLiteral("Az"));
    // Insert mode survives the Escape; in the search case the window stays in browse mode b.
    QCOMPARE(w->Op(), dados ? TOperacao::i : TOperacao::b);
    QCOMPARE(m_cat->scalar(QStringLiteral("Select Count(*) From tstCor")).toInt(), 3);

}

// The check-list window closes on Escape too, and leaves an open list alone in the same way.
void TestCadSPTeclado::escapeInCheckListWindow()
{
    // novaLista needs this window to already have a layout.
    TfrmCad_SubDetalhe w;
    QComboBox *lista = novaLista(&w);
    QVERIFY(ativa(&w));
    QVERIFY(abreLista(lista));
    tecla(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::qWait(20);
    QVERIFY(w.isVisible());
    // with no list open Escape closes it
    QTest::keyClick(lista, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestCadSPTeclado::shortcutsWorkAfterEachAction_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("tipo");   // 0 first variant, 2 master-detail
    QTest::newRow("Grava") << "Grava" << 0;
    QTest::newRow("Grava, master-detail") << "Grava" << 2;
    QTest::newRow("Cancela") << "Cancela" << 0;
    QTest::newRow("Cancela, master-detail") << "Cancela" << 2;
    QTest::newRow("delete refused") << "ExcluiRecusado" << 0;
    QTest::newRow("delete of a record in use") << "ExcluiEmUso" << 0;
    QTest::newRow("delete answered No") << "ExcluiNao" << 0;
    QTest::newRow("save refused") << "GravaRecusado" << 0;
}

void TestCadSPTeclado::shortcutsWorkAfterEachAction()
{
    QFETCH(QString, acao);
    QFETCH(int, tipo);
    // Only tipo 0 or 2 is used here, so the cast picks CoresSP or CoresMD.
    std::unique_ptr<TfrmCad_SP> janela(tipo == 0 ? static_cast<TfrmCad_SP *>(new CoresSP) : new CoresMD);
    TfrmCad_SP &w = *janela;
    QLineEdit *edtNome = w.tbsDados->findChild<QLineEdit *>();
    // The delete procedure is replaced before any key is pressed, so the refused delete runs
    // through SPDtstCorRecusa.
    if (acao == QLatin1String("ExcluiRecusado"))
        w.SPD.setProcedureName(QStringLiteral("SPDtstCorRecusa"));
    if (acao == QLatin1String("ExcluiEmUso"))
        m_cat->exec(QStringLiteral("INSERT INTO tstUso (idCor) VALUES (3)"));   // Amarelo, the first row
    QVERIFY(ativa(&w));

    // Grava, GravaRecusado and Cancela go through insert mode; the three delete rows take the else
    // branch.
    if (acao.startsWith(QLatin1String("Grava")) || acao == QLatin1String("Cancela")) {
        tecla(Qt::Key_I, Qt::AltModifier);
        QCOMPARE(w.Op(), TOperacao::i);
        QCOMPARE(QApplication::focusWidget(), edtNome);
        // The refused save types nothing, leaving the name empty, and swaps the insert procedure
        // only after insert mode has started.
        QTest::keyClicks(edtNome, acao == QLatin1String("GravaRecusado") ? QString() : QStringLiteral("Rosa"));
        if (acao == QLatin1String("GravaRecusado"))
            w.SPI.setProcedureName(QStringLiteral("SPItstCorRecusa"));
        tecla(acao == QLatin1String("Cancela") ? Qt::Key_C : Qt::Key_G, Qt::AltModifier);
        // Save, refused save and cancel must all bring the window back to browse mode b.
        QCOMPARE(w.Op(), TOperacao::b);
    } else {
        // The scripted dialog answers No only for ExcluiNao. Each delete row must show at least
        // one message and leave all three colours in place.
        m_svc->dialogs.answer(acao == QLatin1String("ExcluiNao") ? MsgResult::No : MsgResult::Yes);
        tecla(Qt::Key_X, Qt::AltModifier);
        QVERIFY(!m_svc->dialogs.messages.isEmpty());
        QCOMPARE(m_cat->scalar(QStringLiteral("Select Count(*) From tstCor")).toInt(), 3);
    }

    // the focus is inside the window on a control that can take it: the shortcuts work at once
    QWidget *foco = QApplication::focusWidget();
    // If the focus had stayed on a disabled control, or left the window, the Alt shortcuts below
    // would not reach it. The message names the focused widget's class.
    QVERIFY2(foco && w.isAncestorOf(foco) && foco->isEnabled(), foco ? foco->metaObject()->className() : "no focus");
    tecla(Qt::Key_I, Qt::AltModifier);
    QCOMPARE(w.Op(), TOperacao::i);
    tecla(Qt::Key_C, Qt::AltModifier);
    QCOMPARE(w.Op(), TOperacao::b);
    // also after showing the read-only data tab
    tecla(Qt::Key_L, Qt::AltModifier);
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);
    tecla(Qt::Key_D, Qt::AltModifier);
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    tecla(Qt::Key_A, Qt::AltModifier);
    QCOMPARE(w.Op(), TOperacao::u);
    tecla(Qt::Key_C, Qt::AltModifier);
    tecla(Qt::Key_L, Qt::AltModifier);
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);
}

void TestCadSPTeclado::enterMovesToTheNextField()
{
    TfrmSimples w;
    // The form holds a line edit, a combo box, a check box, a search edit with a button, another
    // edit, a multi-line text and a push button, so every kind of Enter handling is covered.
    auto *f = new QFormLayout(&w);
    QLineEdit *nome = Layout::Edit(f, QStringLiteral("Nome"), "edtNome", 50);
    auto *tipo = new QComboBox(&w);
    tipo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    f->addRow(QStringLiteral("Tipo"), tipo);
    QCheckBox *ativo = Layout::Check(&w, "chkAtivo", QStringLiteral("Ativo"));
    f->addRow(QString(), ativo);
    QLineEdit *busca = Layout::Edit(f, QStringLiteral("Fabricante"), "edtFabricante");
    auto *lupa = new QToolButton(&w);
    // After this, Return in busca clicks lupa; the spy counts those clicks.
    BtnEdit(busca, lupa);
    QSignalSpy pesquisou(lupa, &QToolButton::clicked);
    QLineEdit *obs = Layout::Edit(f, QStringLiteral("Obs"), "edtObs");
    auto *texto = new QPlainTextEdit(&w);
    f->addRow(QStringLiteral("Texto"), texto);
    QPushButton *botao = Layout::Botao(&w, "btnFim", QStringLiteral("Fim"));
    f->addRow(botao);
    QSignalSpy clicou(botao, &QPushButton::clicked);
    // Each Return below must move the focus by exactly one field, which shows the second call
    // added no second step.
    Layout::EnterAvanca(&w);
    Layout::EnterAvanca(&w);   // twice is once
    QVERIFY(ativa(&w));

    nome->setFocus();
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), tipo);
    // Keypad Enter counts the same as Return.
    tecla(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), ativo);
    busca->setFocus();
    // the search edit keeps Enter for its button
    tecla(Qt::Key_Return);
    QCOMPARE(pesquisou.count(), 1);
    QCOMPARE(QApplication::focusWidget(), busca);
    obs->setFocus();
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), texto);
    // multi-line text keeps Enter for a new line
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), texto);
    // One Return adds exactly one newline and nothing else.
    QCOMPARE(texto->toPlainText(), QStringLiteral("\n"));
    // an open drop-down list takes Enter itself (the choice), the focus stays
    tipo->setFocus();
    QVERIFY(abreLista(tipo));
    // Down moves the highlight from A to B, so the chosen index becomes 1.
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(tipo->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), tipo);
    // No Return in this test may reach the Fim button.
    QCOMPARE(clicou.count(), 0);
}

VARNELO_TEST_MAIN(TestCadSPTeclado)
#include "tst_cadsp_teclado.moc"
