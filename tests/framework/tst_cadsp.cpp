/*
 * Qt Test suite for the record windows built on TfrmCad_SP, TfrmCad_SP2 and the master-detail
 * base, driven by clicks and key presses on their toolbar, search panel and grid. Before each test
 * function, init makes a new catalogue in which tstCor holds Azul, Verde and Amarelo and tstUso is
 * empty, plus a services object whose scripted dialogs record each message and return queued
 * answers. initTestCase registers two extra insert procedures for the failure paths. After each
 * step the tests compare the toolbar string, Op(), the current tab, the table's row count and the
 * dialog texts.
 */
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "centraldb/Procedures.h"
#include "framework/CadMestreDetalhe.h"
#include "framework/CadSP.h"
#include "framework/NumericEdits.h"
#include "support_cores.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

// Extra list conditions with bound values: one that always holds, one only for the list.
class CoresFiltradas : public CoresSP {
public:
    // Adds a search-by-code entry and a list check box on top of the plain color window.
    CoresFiltradas()
    {
        // Becomes search entry index 1, which searchHookAndListCheckBox selects so that
        // FiltroLocaliza searches by code.
        cmbLocalizaPor->addItem(QStringLiteral("Código"), QStringLiteral("idCor"));
        // The test expects this box between the search button and the counter, and expects a click
        // on it to list again.
        chkComA = CheckLista(QStringLiteral("Só com A"), false, "chkComA");
    }
    void MontaQry(bool PreencherCampos) override
    {
        TFiltros f;
        // A Sempre condition applies both to the list and to the single-record query, so the key
        // in escondida stays hidden even when ChaveID points at it; its value goes as a bound
        // parameter.
        f.Sempre(QStringLiteral("idCor <> :escondida"), {{QStringLiteral(":escondida"), escondida}});
        // NaLista conditions narrow only the list; an empty fora adds no condition at all.
        if (!fora.isEmpty())
            f.NaLista(QStringLiteral("nmCor <> :fora"), {{QStringLiteral(":fora"), fora}});
        if (chkComA->isChecked())
            f.NaLista(QStringLiteral("nmCor like :comA"), {{QStringLiteral(":comA"), QStringLiteral("A%")}});
        // The filter set goes last, after the same field list, table, key and order that
        // JanelaCores uses.
        MontaQryPadrao(PreencherCampos, QStringLiteral("idCor, nmCor"), QStringLiteral("tstCor (NoLock)"), QStringLiteral("idCor"),
                       QStringLiteral("nmCor"), f);
    }
    // the code is searched exactly
    TFiltro FiltroLocaliza() const override
    {
        // For the code entry, the text is trimmed and converted with toInt, so 1 matches key 1
        // only and not 11 or 21; text that is not a number converts to 0.
        if (CampoLocaliza() == QLatin1String("idCor"))
            return LocalizaIgual(QStringLiteral("idCor"), EdtTextoLocaliza->text().trimmed().toInt());
        return CoresSP::FiltroLocaliza();
    }
    // Key excluded by the Sempre condition; listFiltersCarryBoundValues sets 2 to hide Verde.
    int escondida = 0;
    // Name excluded from the list only; when it is empty, no condition is added.
    QString fora;
    QCheckBox *chkComA;
};

// Checks in the validation hook, one of them on the second fixed tab.
class CoresValidadas : public CoresMD {
public:
    // Puts a second required edit on tbsComplemento, so that a failed check can be seen to switch
    // tabs before focusing.
    CoresValidadas()
    {
        auto *v = new QVBoxLayout(tbsComplemento);
        edtObs = new QLineEdit(tbsComplemento);
        v->addWidget(edtObs);
    }
    // Counts each call, so tests can tell whether the hook ran. The && stops at the first failure,
    // so a missing name is reported alone, and edtObs is checked only once the name is filled.
    bool Valida() override
    {
        ++validacoes;
        return Obrigatorio(edtNome, QStringLiteral("Informe o nome da cor.")) && Obrigatorio(edtObs, QStringLiteral("Informe a observação."));
    }
    QLineEdit *edtObs;
    int validacoes = 0;
};

// A list column that is a sum over another table.
class CoresComUso : public CoresSP {
public:
    // qtUso is a subquery count over tstUso: it changes when a use is added even though the tstCor
    // row does not, and computedColumnsAreNotCompared relies on that.
    void MontaQry(bool PreencherCampos) override
    {
        MontaQryPadrao(PreencherCampos, QStringLiteral("idCor, nmCor, (Select Count(*) From tstUso U Where U.idCor = tstCor.idCor) As qtUso"),
                       QStringLiteral("tstCor"), QStringLiteral("idCor"), QStringLiteral("nmCor"));
    }
};

// Each slot runs against the m_cat and m_svc created in init and dropped in cleanup, so no test
// sees another's rows or dialogs.
class TestCadSP : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolbarCaptions();
    void toolbarStates_data();
    void toolbarStates();
    void refusedButtonLeavesWindowAlone_data();
    void refusedButtonLeavesWindowAlone();
    void limpa();
    void insertAlterDelete();
    void secondVariantFlow();
    void searchWithoutMatch();
    void searchBindsTheText();
    void secondaryInsertHandsBackKey();
    void secondaryKeepsOpenWhenInsertRefused();
    void lookupOnly_data();
    void lookupOnly();
    void escapeClosesWithoutSaving();
    void deleteAnsweredNo();
    void procedureRefusals();
    void raisedErrorKeepsTyping();
    void deleteErrorCancels();
    void masterDetailTabs();
    void minimiseAndRestoreKeepsTyping();

    void listFiltersCarryBoundValues();
    void searchHookAndListCheckBox();
    void maskedSearchText();
    void validationHook();
    void requiredField_data();
    void requiredField();
    void updateOverAnotherUsersChange_data();
    void updateOverAnotherUsersChange();
    void computedColumnsAreNotCompared();
    void lookupOkNeverHandsBackAnotherRecord();

private:
    // The tests expect the list to be loaded once the window is shown, and read QRY only after
    // this call.
    void prepara(TfrmCad_SP &w) { w.show(); }
    // Clicks the tool button that Qt made for the action rather than triggering the action
    // directly, so the same path as a user's press runs, permission check included.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    static QString toolbar(const TfrmCad &w);
    // Counts rows in the catalogue itself, whatever the window's query currently shows.
    int linhas() { return m_cat->scalar(QStringLiteral("Select Count(*) From tstCor")).toInt(); }
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
};

// One digit per button, in the order Inclui, Altera, Cancela, Grava, Exclui, with 1 for enabled;
// browsing gives 11001 and typing gives 00110.
QString TestCadSP::toolbar(const TfrmCad &w)
{
    QString s;
    for (QAction *a : {w.tbtInclui, w.tbtAltera, w.tbtCancela, w.tbtGrava, w.tbtExclui})
        s += a->isEnabled() ? u'1' : u'0';
    return s;
}

void TestCadSP::initTestCase()
{
    // procedures that refuse (@Retorno -1) or raise, for the failure paths
    const QList<ProcParamDef> params{{QStringLiteral("@idCor"), QMetaType::LongLong, true},
                                     {QStringLiteral("@nmCor"), QMetaType::QString, false},
                                     {QStringLiteral("@Retorno"), QMetaType::LongLong, true}};
    // Writes -1 to Retorno and touches no row, so the window must report a failed insert.
    Procedures::add({QStringLiteral("SPItstCorRecusa"), params, [](ProcContext &c) { c.setOut(QStringLiteral("Retorno"), -1); }});
    // Writes a row and then fails; raisedErrorKeepsTyping expects the table still at 3 rows, so
    // the half-done write must not stay.
    Procedures::add({QStringLiteral("SPItstCorErro"), params, [](ProcContext &c) {
                         c.exec(QStringLiteral("INSERT INTO tstCor (nmCor) VALUES ('meio caminho')"));
                         c.fail(QStringLiteral("Cor já cadastrada."));
                     }});
}

void TestCadSP::init()
{
    m_cat = std::make_unique<TestCatalogue>();
    m_svc = std::make_unique<TestServices>();
    // tstUso references tstCor: deleteErrorCancels uses it to make a delete fail, and CoresComUso
    // counts its rows.
    m_cat->exec(QStringLiteral("CREATE TABLE tstCor (idCor INTEGER PRIMARY KEY, nmCor VARCHAR(50) NOT NULL)"));
    m_cat->exec(QStringLiteral("CREATE TABLE tstUso (idUso INTEGER PRIMARY KEY, idCor INTEGER REFERENCES tstCor(idCor))"));
    // Fixed keys 1 to 3, so the next insert without a key gets 4, the value the tests expect in
    // ChaveID and Coringa.
    m_cat->exec(QStringLiteral("INSERT INTO tstCor (idCor, nmCor) VALUES (1, 'Azul'), (2, 'Verde'), (3, 'Amarelo')"));
}

void TestCadSP::cleanup()
{
    // Released in the reverse order of their creation in init.
    m_svc.reset();
    m_cat.reset();
}

void TestCadSP::toolbarCaptions()
{
    // The first flavour uses present-tense captions (Inclui) and the second uses infinitives
    // (Incluir); the Inclui tooltip is the same in both.
    CoresSP primeira;
    CoresSP2 segunda;
    // Joins each action as text=tooltip, writes a separator as |, and puts ; between entries.
    auto legendas = [](const TfrmCad &w) {
        QStringList l;
        for (QAction *a : w.tlbCadastro->actions())
            l << (a->isSeparator() ? QStringLiteral("|") : a->text() + u'=' + a->toolTip());
        return l.join(u';');
    };
    QCOMPARE(legendas(primeira), QStringLiteral("&Inclui=Inclui um Novo Cadastro;&Altera=Altera o Cadastro Selecionado;"
                                                "&Cancela=Cancela a Alteração/Digitação Atual;&Grava=Grava a Alteração/Digitação Atual;|;"
                                                "E&xclui=Exclui o Cadastro Selecionado"));
    QVERIFY(legendas(segunda).startsWith(QStringLiteral("&Incluir=Inclui um Novo Cadastro;&Alterar=")));
    QVERIFY(legendas(segunda).contains(QStringLiteral("&Cancelar=")));
    QVERIFY(legendas(segunda).contains(QStringLiteral("&Gravar=")));
    QVERIFY(legendas(segunda).contains(QStringLiteral("E&xcluir=")));
    QCOMPARE(primeira.tlbCadastro->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(primeira.btnLocaliza->text(), QStringLiteral("Localiza"));
    QCOMPARE(segunda.btnLocaliza->text(), QStringLiteral("Localizar"));
    // The second flavour offers two names for the search edit, and both must be the same widget;
    // the same holds for DBG and dbg in the master-detail one.
    QCOMPARE(segunda.edtTextoLocaliza, segunda.EdtTextoLocaliza);
    QCOMPARE(primeira.PGC->tabText(0), QStringLiteral("&Lista"));
    QCOMPARE(primeira.PGC->tabText(1), QStringLiteral("&Dados"));
    QCOMPARE(TfrmCad_SPMestreDetalhe().windowTitle(), QStringLiteral("Cadastro"));
    TfrmCAD_SPMestreDetalhe2 md2;
    QVERIFY(legendas(md2).startsWith(QStringLiteral("&Incluir=")));
    QCOMPARE(md2.DBG, md2.dbg);
    QCOMPARE(md2.pgcDados->tabPosition(), QTabWidget::South);
}

void TestCadSP::toolbarStates_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("botoes");   // Inclui Altera Cancela Grava Exclui
    QTest::addColumn<int>("guardado");     // the state kept afterwards (from b)
    QTest::newRow("b") << int(TOperacao::b) << "11001" << int(TOperacao::b);
    QTest::newRow("s") << int(TOperacao::s) << "11001" << int(TOperacao::b);
    QTest::newRow("i") << int(TOperacao::i) << "00110" << int(TOperacao::i);
    QTest::newRow("u") << int(TOperacao::u) << "00110" << int(TOperacao::u);
    QTest::newRow("d") << int(TOperacao::d) << "00000" << int(TOperacao::d);
    QTest::newRow("c") << int(TOperacao::c) << "00110" << int(TOperacao::b);
    QTest::newRow("l") << int(TOperacao::l) << "00110" << int(TOperacao::b);
}

void TestCadSP::toolbarStates()
{
    QFETCH(int, estado);
    QFETCH(QString, botoes);
    QFETCH(int, guardado);
    TfrmCad w;
    w.show();
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(toolbar(w), QStringLiteral("11001"));
    // The window starts in b with 11001, so each row is reached from browsing.
    w.Operacao(TOperacao(estado));
    QCOMPARE(toolbar(w), botoes);
    QCOMPARE(int(w.Op()), guardado);
    // Also pins the relative order of the TOperacao values, so reordering the enum fails here.
    QVERIFY(TOperacao::i < TOperacao::u && TOperacao::u < TOperacao::b && TOperacao::b < TOperacao::d && TOperacao::d < TOperacao::s
            && TOperacao::s < TOperacao::c && TOperacao::c < TOperacao::l);
}

void TestCadSP::refusedButtonLeavesWindowAlone_data()
{
    QTest::addColumn<int>("botao");   // 0 Inclui, 1 Altera, 2 Exclui
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("negado");   // granted and denied at once
    QTest::newRow("Inclui not granted") << 0 << "Sem permissão para Incluir nesta janela!" << false;
    QTest::newRow("Altera not granted") << 1 << "Sem permissão para Alterar nesta janela!" << false;
    QTest::newRow("Exclui not granted") << 2 << "Sem permissão para Excluir nesta janela!" << false;
    QTest::newRow("Inclui granted and denied") << 0 << "Sem permissão para Incluir nesta janela!" << true;
}

void TestCadSP::refusedButtonLeavesWindowAlone()
{
    QFETCH(int, botao);
    QFETCH(QString, mensagem);
    QFETCH(bool, negado);
    CoresSP w;
    QAction *a = botao == 0 ? w.tbtInclui : botao == 1 ? w.tbtAltera : w.tbtExclui;
    // Gives the chosen action a permission code; with no matching entry in Permissoes, a press is
    // refused.
    Permissoes::setTag(a, 500000001);
    if (negado) {
        m_svc->local().Permissoes << QStringLiteral("500000001");
        m_svc->local().Negacoes << QStringLiteral("500000001");
    }
    prepara(w);
    const QString antes = toolbar(w);
    QCOMPARE(antes, QStringLiteral("11001"));   // the buttons stay enabled: the press is what is refused
    clica(w, a);
    // Exactly one informational message with the fixed caption, and the state, the tab and the
    // rows are all left as they were.
    QCOMPARE(m_svc->dialogs.messages.size(), 1);
    QCOMPARE(m_svc->dialogs.last().text, mensagem);
    QCOMPARE(m_svc->dialogs.last().icon, TIconeMsg::Informacao);
    QCOMPARE(m_svc->dialogs.last().caption, QStringLiteral("Varnelo"));
    QCOMPARE(toolbar(w), antes);
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);
    QCOMPARE(linhas(), 3);

    // granted: the same press goes through; a button without code is never refused
    m_svc->local().Permissoes << QStringLiteral("500000001");
    m_svc->local().Negacoes.clear();
    // Once granted, Exclui still asks for confirmation; answering No keeps the three rows.
    if (botao == 2)
        m_svc->dialogs.answer(MsgResult::No);
    clica(w, a);
    if (botao == 2)
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Deseja realmente excluir este cadastro?"));
    else
        QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    Permissoes::setTag(a, 0);
    m_svc->local().Permissoes.clear();
    // After a granted Inclui or Altera the window is typing and that button is disabled, so it is
    // put back in b before the next press.
    w.Operacao(TOperacao::b);
    // Cleared so that the check below only sees messages from the last press.
    m_svc->dialogs.clear();
    if (botao == 2)
        m_svc->dialogs.answer(MsgResult::No);
    clica(w, a);
    QVERIFY(m_svc->dialogs.texts().filter(QStringLiteral("Sem permissão")).isEmpty());
}

void TestCadSP::limpa()
{
    TfrmCad w;
    auto *corpo = new QWidget(&w);
    auto *v = new QVBoxLayout(corpo);
    auto *edit = new QLineEdit(QStringLiteral("texto"), corpo);
    auto *comVazio = new QComboBox(corpo);
    auto *comItens = new QComboBox(corpo);
    comItens->addItems({QStringLiteral("-- Selecione --"), QStringLiteral("Um"), QStringLiteral("Dois")});
    comItens->setCurrentIndex(2);
    auto *editavel = new QComboBox(corpo);
    editavel->setEditable(true);
    editavel->addItems({QStringLiteral("A"), QStringLiteral("B")});
    editavel->setCurrentIndex(1);
    auto *marca = new QCheckBox(corpo);
    marca->setChecked(true);
    auto *grupo = new QGroupBox(corpo);
    auto *r1 = new QRadioButton(QStringLiteral("1"), grupo);
    auto *r2 = new QRadioButton(QStringLiteral("2"), grupo);
    r2->setChecked(true);
    for (QWidget *x : std::initializer_list<QWidget *>{edit, comVazio, comItens, editavel, marca, grupo})
        v->addWidget(x);
    // Expected results: line edits emptied, a combo with no items at -1, any other combo at index
    // 0 even when that item is a placeholder, check boxes off, and the first radio of the group
    // checked.
    w.Limpa();
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(comVazio->currentIndex(), -1);
    QCOMPARE(comItens->currentIndex(), 0);   // even a placeholder
    QCOMPARE(editavel->currentIndex(), 0);
    QCOMPARE(editavel->currentText(), QStringLiteral("A"));
    QVERIFY(!marca->isChecked());
    QVERIFY(r1->isChecked());
}

void TestCadSP::insertAlterDelete()
{
    CoresSP w;
    prepara(w);
    // The counter label stays blank until a search or a save sets it.
    QCOMPARE(w.QRY->fetchedRows(), 3);
    QVERIFY(w.lblQtdResultado->text().isEmpty());
    QCOMPARE(w.QRY->field(QStringLiteral("nmCor")).asString(), QStringLiteral("Amarelo"));   // ordered by name

    // Inclui: the data tab, editable and empty
    clica(w, w.tbtInclui);
    QCOMPARE(w.Op(), TOperacao::i);
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    QVERIFY(w.tbsDados->isEnabled());
    QVERIFY(w.edtNome->text().isEmpty());
    QCOMPARE(toolbar(w), QStringLiteral("00110"));
    QTest::keyClicks(w.edtNome, QStringLiteral("Vermelho"));
    // After the save the list is narrowed to the saved key, so it holds one row and the counter
    // reads 1.
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(linhas(), 4);
    // 4 is the next key after the three fixed rows, read back by SetKey from @idCor.
    QCOMPARE(w.ChaveID, 4);
    QCOMPARE(w.QRY->fetchedRows(), 1);   // the saved record alone
    QCOMPARE(w.QRY->field(QStringLiteral("nmCor")).asString(), QStringLiteral("Vermelho"));
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(toolbar(w), QStringLiteral("11001"));
    QVERIFY(!w.tbsDados->isEnabled());

    // Altera: the record, editable
    clica(w, w.tbtAltera);
    QCOMPARE(w.Op(), TOperacao::u);
    QVERIFY(w.tbsDados->isEnabled());
    QCOMPARE(w.edtNome->text(), QStringLiteral("Vermelho"));
    w.edtNome->setText(QStringLiteral("Vermelho Escuro"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_cat->scalar(QStringLiteral("Select nmCor From tstCor Where idCor = 4")).toString(), QStringLiteral("Vermelho Escuro"));

    // Cancela: back to browsing, the tab stays
    clica(w, w.tbtAltera);
    w.edtNome->setText(QStringLiteral("não gravar"));
    clica(w, w.tbtCancela);
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    QVERIFY(!w.tbsDados->isEnabled());
    QCOMPARE(m_cat->scalar(QStringLiteral("Select nmCor From tstCor Where idCor = 4")).toString(), QStringLiteral("Vermelho Escuro"));

    // Exclui answered yes
    m_svc->dialogs.onMessage = [&](const ScriptedDialogs::Message &) {
        QCOMPARE(w.Op(), TOperacao::d);
        QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
        QVERIFY(!w.tbsDados->isEnabled());
        QCOMPARE(toolbar(w), QStringLiteral("00000"));
    };
    m_svc->dialogs.answer(MsgResult::Yes);
    clica(w, w.tbtExclui);
    // Removed so that later messages do not run these checks against a window that has moved on.
    m_svc->dialogs.onMessage = nullptr;
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Deseja realmente excluir este cadastro?"));
    QCOMPARE(linhas(), 3);
    // The list held only the deleted record, so it is now empty and the window returns to the list
    // tab.
    QVERIFY(w.QRY->isEmpty());
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 0"));
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);

    // double-click on a row shows it read-only
    QTest::keyClicks(w.EdtTextoLocaliza, QStringLiteral("a"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    // Case is ignored: Azul has only a capital A and still matches, while Verde has no a at all.
    QCOMPARE(w.QRY->fetchedRows(), 2);   // Amarelo, Azul
    w.dbg->selectRow(1);
    // Row 1 is Azul; a double-click opens it on the data tab without enabling editing.
    QTest::mouseDClick(w.dbg->viewport(), Qt::LeftButton, {}, w.dbg->visualRect(w.QRY->index(1, 0)).center());
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    QCOMPARE(w.edtNome->text(), QStringLiteral("Azul"));
    QVERIFY(!w.tbsDados->isEnabled());
}

void TestCadSP::secondVariantFlow()
{
    CoresSP2 w;
    w.show();
    QCOMPARE(w.QRY->fetchedRows(), 3);
    // This flavour hides the counter.
    QVERIFY(!w.lblQtdResultado->isVisible());
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Roxo"));
    clica(w, w.tbtGrava);
    QVERIFY(m_svc->dialogs.messages.isEmpty());
    QCOMPARE(linhas(), 4);
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(toolbar(w), QStringLiteral("11001"));
    // no SetKey in this variant: the list shows the row of the key the window kept
    QCOMPARE(w.ChaveID, 0);
    // ChaveID stayed 0 and no row has key 0, so the list comes back empty.
    QVERIFY(w.QRY->isEmpty());

    // A -1 in Retorno is reported as a failed insert in this flavour too, and the rows stay at 4.
    w.SPI.setProcedureName(QStringLiteral("SPItstCorRecusa"));
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Cinza"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Tentativa de Inserir falhou!"));
    QCOMPARE(linhas(), 4);
}

void TestCadSP::searchWithoutMatch()
{
    CoresSP w;
    prepara(w);
    // An empty search text is refused with a message, and the list is left as it was.
    QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe o que se desejar Pesquisar."));
    QCOMPARE(m_svc->dialogs.last().icon, TIconeMsg::Informacao);
    QCOMPARE(w.QRY->fetchedRows(), 3);

    QTest::keyClicks(w.EdtTextoLocaliza, QStringLiteral("zzz"));
    QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
    QVERIFY(w.QRY->isEmpty());
    QCOMPARE(w.QRY->rowCount(), 0);
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 0"));
    QCOMPARE(w.Op(), TOperacao::b);
    // Neither a double-click nor Enter on an empty grid may open the data tab.
    QTest::mouseDClick(w.dbg->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClick(w.dbg, Qt::Key_Return);
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);

    w.EdtTextoLocaliza->setText(QStringLiteral("VER"));   // letter case ignored
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Enter);
    // VER matches Verde only.
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));
}

void TestCadSP::searchBindsTheText()
{
    m_cat->exec(QStringLiteral("INSERT INTO tstCor (nmCor) VALUES ('Desconto 50% off'), ('Tom 500'), ('O''Brien [azul]')"));
    CoresSP w;
    prepara(w);
    // Each pair is a search text and its expected count. The text is bound as a plain value: 50%
    // finds only Desconto 50% off and not Tom 500, and [azul] finds the O'Brien row. Because no
    // name contains an underscore, _ finds none, and the quoted clause finds nothing; the empty
    // dialog list shows that no error was raised.
    const QList<QPair<QString, int>> casos{{QStringLiteral("50%"), 1}, {QStringLiteral("O'Brien"), 1}, {QStringLiteral("[azul]"), 1},
                                            {QStringLiteral("_"), 0}, {QStringLiteral("' or 1=1 --"), 0}};
    for (const auto &c : casos) {
        w.EdtTextoLocaliza->setText(c.first);
        QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
        QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
        QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: %1").arg(c.second));
    }
}

void TestCadSP::secondaryInsertHandsBackKey()
{
    auto *w = new CoresSP;
    QPointer<CoresSP> guarda(w);
    // As a secondary window, it shows the bottom panel and ends with OK once a record is saved or
    // chosen.
    w->Secundaria = true;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QVERIFY(w->pnlBaixo->isVisible());
    QVERIFY(w->tlbCadastro->isVisible());   // secondary, not lookup-only
    clica(*w, w->tbtInclui);
    w->edtNome->setText(QStringLiteral("Laranja"));
    clica(*w, w->tbtGrava);
    // The saved key is handed back as text in Coringa.
    QCOMPARE(m_svc->local().Coringa, QStringLiteral("4"));
    QCOMPARE(w->result(), int(ModalResult::OK));
    // Lets the window finish closing and then runs its deferred delete, so the QPointer can show
    // that WA_DeleteOnClose freed it.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guarda.isNull());

    // choosing a row with a double-click hands back its key
    CoresSP e;
    e.Secundaria = true;
    e.show();
    e.dbg->selectRow(2);
    // Ordered by name, the rows are now Amarelo, Azul, Laranja and Verde, so index 2 is Laranja,
    // key 4, and the window hides with OK.
    QTest::mouseDClick(e.dbg->viewport(), Qt::LeftButton, {}, e.dbg->visualRect(e.QRY->index(2, 0)).center());
    QCOMPARE(e.result(), int(ModalResult::OK));
    QCOMPARE(m_svc->local().Coringa, QStringLiteral("4"));   // Amarelo, Azul, Laranja
    QVERIFY(!e.isVisible());
}

void TestCadSP::secondaryKeepsOpenWhenInsertRefused()
{
    CoresSP w;
    w.Secundaria = true;
    w.SPI.setProcedureName(QStringLiteral("SPItstCorRecusa"));
    w.show();
    // A marker value that must survive, which shows that the refused insert handed back nothing.
    m_svc->local().Coringa = QStringLiteral("antes");
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Preto"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Tentativa de Inserir falhou!"));
    QCOMPARE(m_svc->dialogs.last().icon, TIconeMsg::Erro);
    // Unlike a successful save, the refusal leaves the window open, back in b.
    QVERIFY(w.isVisible());
    QCOMPARE(m_svc->local().Coringa, QStringLiteral("antes"));
    QCOMPARE(w.Op(), TOperacao::b);
}

void TestCadSP::lookupOnly_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("concedido");
    QTest::addColumn<bool>("secundaria");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("consulta");
    QTest::newRow("code not granted") << "Cadastro de Cores" << 500000000 << false << true << "Localizar Cores" << true;
    QTest::newRow("other letter case after the match") << "Cadastro de cores" << 500000000 << false << true << "Localizar cores" << true;
    QTest::newRow("upper-case caption untouched") << "CADASTRO DE CORES" << 500000000 << false << true << "CADASTRO DE CORES" << true;
    QTest::newRow("caption without it") << "Cores" << 500000000 << false << true << "Cores" << true;
    QTest::newRow("code granted") << "Cadastro de Cores" << 500000000 << true << true << "Cadastro de Cores" << false;
    QTest::newRow("opened from the menu") << "Cadastro de Cores" << 500000000 << false << false << "Cadastro de Cores" << false;
}

void TestCadSP::lookupOnly()
{
    QFETCH(QString, titulo);
    QFETCH(int, codigo);
    QFETCH(bool, concedido);
    QFETCH(bool, secundaria);
    QFETCH(QString, esperado);
    QFETCH(bool, consulta);
    CoresSP w;
    w.setWindowTitle(titulo);
    Permissoes::setTag(&w, codigo);
    if (concedido)
        m_svc->local().Permissoes << QString::number(codigo);
    w.Secundaria = secundaria;
    w.Consulta = true;   // the opening check decides
    w.show();
    QCOMPARE(w.windowTitle(), esperado);
    // The window is lookup-only only when it is both secondary and not granted; the bottom panel
    // follows Secundaria alone.
    const bool soLista = secundaria && consulta;
    QCOMPARE(w.tlbCadastro->isVisible(), !soLista);
    QCOMPARE(w.PGC->tabBar()->isVisible(), !soLista);
    QCOMPARE(w.pnlBaixo->isVisible(), secundaria);
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);
}

void TestCadSP::escapeClosesWithoutSaving()
{
    // Pass 0 presses Escape in the grid on the list tab and pass 1 in the edit on the data tab;
    // both close the window mid-typing without saving or asking.
    for (int aba = 0; aba < 2; ++aba) {
        CoresSP w;
        prepara(w);
        clica(w, w.tbtInclui);
        w.edtNome->setText(QStringLiteral("Rosa"));
        if (aba == 0)
            w.PGC->setCurrentWidget(w.tbsLista);
        // The cast gives both branches of the ternary the same QWidget pointer type.
        QTest::keyClick(aba == 0 ? static_cast<QWidget *>(w.dbg) : w.edtNome, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(linhas(), 3);
        QVERIFY(m_svc->dialogs.messages.isEmpty());
    }
}

void TestCadSP::deleteAnsweredNo()
{
    CoresSP w;
    prepara(w);
    clica(w, w.tbtExclui);   // no answer queued: No
    // The confirmation offers Yes and No; the No answer brings the window back to browsing on the
    // list with all rows.
    QCOMPARE(m_svc->dialogs.last().buttons, TBotoesMsg::SimNao);
    QCOMPARE(linhas(), 3);
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);
    QCOMPARE(toolbar(w), QStringLiteral("11001"));
    QCOMPARE(w.QRY->fetchedRows(), 3);
}

void TestCadSP::procedureRefusals()
{
    CoresSP w;
    prepara(w);
    w.SPI.setProcedureName(QStringLiteral("SPItstCorRecusa"));
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Branco"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Tentativa de Inserir falhou!"));
    QCOMPARE(m_svc->dialogs.last().icon, TIconeMsg::Erro);
    QCOMPARE(linhas(), 3);
    QCOMPARE(w.Op(), TOperacao::b);   // the list is still reloaded
    // The reload finds no row, so the counter reads 0.
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 0"));

    // an update that changes no row comes back -1
    w.PGC->setCurrentWidget(w.tbsLista);
    w.EdtTextoLocaliza->setText(QStringLiteral("Azul"));
    QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
    clica(w, w.tbtAltera);
    // Azul is deleted behind the window after Altera, so the update has nothing to change.
    m_cat->exec(QStringLiteral("DELETE FROM tstCor WHERE nmCor = 'Azul'"));
    w.edtNome->setText(QStringLiteral("Azul Claro"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Tentativa de Alterar falhou!"));

    // a delete of a row that is gone
    m_svc->dialogs.answer(MsgResult::Yes);
    clica(w, w.tbtExclui);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Tentativa de Excluir falhou!"));
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);
}

void TestCadSP::raisedErrorKeepsTyping()
{
    CoresSP w;
    prepara(w);
    w.SPI.setProcedureName(QStringLiteral("SPItstCorErro"));
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Azul"));
    clica(w, w.tbtGrava);
    // A raised error is shown with its own text after a fixed prefix. Unlike a refusal, the window
    // stays in i with the typed name, so the user can correct it.
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Aconteceu um erro ao tentar gravar: \r\rCor já cadastrada."));
    QCOMPARE(m_svc->dialogs.last().icon, TIconeMsg::Erro);
    QCOMPARE(linhas(), 3);   // nothing of the call stays
    QCOMPARE(w.Op(), TOperacao::i);
    QCOMPARE(toolbar(w), QStringLiteral("00110"));
    QVERIFY(w.tbsDados->isEnabled());
    QCOMPARE(w.edtNome->text(), QStringLiteral("Azul"));

    // corrected and saved again
    w.SPI.setProcedureName(QStringLiteral("SPItstCor"));
    w.edtNome->setText(QStringLiteral("Azul Marinho"));
    clica(w, w.tbtGrava);
    QCOMPARE(linhas(), 4);
    QCOMPARE(w.Op(), TOperacao::b);
}

void TestCadSP::deleteErrorCancels()
{
    m_cat->exec(QStringLiteral("INSERT INTO tstUso (idCor) VALUES (3)"));   // Amarelo is in use
    CoresSP w;
    prepara(w);
    // Amarelo, key 3, is the current row because the list is ordered by name.
    QCOMPARE(w.QRY->field(QStringLiteral("idCor")).asInteger(), 3);
    m_svc->dialogs.answer(MsgResult::Yes);
    clica(w, w.tbtExclui);
    // The tstUso reference makes the delete fail; the message is in capitals and carries the error
    // text, and the window goes back to browsing with nothing deleted.
    QVERIFY(m_svc->dialogs.last().text.startsWith(QStringLiteral("ACONTECEU UM ERRO: \r")));
    QVERIFY(m_svc->dialogs.last().text.contains(QStringLiteral("em uso")));
    QCOMPARE(linhas(), 3);
    QCOMPARE(w.Op(), TOperacao::b);
    QCOMPARE(toolbar(w), QStringLiteral("11001"));
    QVERIFY(!w.tbsDados->isEnabled());
}

void TestCadSP::masterDetailTabs()
{
    CoresMD w;
    w.show();
    const int detalhe = w.pgcDados->indexOf(w.tbsDetalhe);
    // The window starts on the first data tab.
    QCOMPARE(w.pgcDados->currentIndex(), 0);

    clica(w, w.tbtInclui);
    QVERIFY(!w.pgcDados->isTabVisible(detalhe));   // details hidden while the master is typed
    QVERIFY(w.tbsPrincipal->isEnabled() && w.tbsComplemento->isEnabled());
    w.edtNome->setText(QStringLiteral("Lilás"));
    clica(w, w.tbtGrava);
    QVERIFY(m_svc->dialogs.messages.isEmpty());
    QVERIFY(w.pgcDados->isTabVisible(detalhe));    // and shown once it is saved
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    // After the save, the first data tab is shown with the master pages disabled while the detail
    // page stays enabled.
    QCOMPARE(w.pgcDados->currentIndex(), 0);
    QVERIFY(!w.tbsPrincipal->isEnabled());
    QVERIFY(w.tbsDetalhe->isEnabled());
    QCOMPARE(w.edtNome->text(), QStringLiteral("Lilás"));
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));

    // an update started on the second fixed tab stays there...
    w.pgcDados->setCurrentWidget(w.tbsComplemento);
    clica(w, w.tbtAltera);
    QCOMPARE(w.pgcDados->currentWidget(), w.tbsComplemento);
    QVERIFY(w.tbsComplemento->isEnabled());
    QVERIFY(!w.pgcDados->isTabVisible(detalhe));
    clica(w, w.tbtCancela);
    // Cancel returns to the first tab and shows the detail tab again.
    QCOMPARE(w.pgcDados->currentIndex(), 0);
    QVERIFY(w.pgcDados->isTabVisible(detalhe));
    QVERIFY(!w.tbsPrincipal->isEnabled());
    // ...one started on a detail tab moves to the first
    w.pgcDados->setCurrentWidget(w.tbsDetalhe);
    clica(w, w.tbtAltera);
    QCOMPARE(w.pgcDados->currentIndex(), 0);
    QVERIFY(w.tbsPrincipal->isEnabled());
    clica(w, w.tbtCancela);

    // deleting ends on the list, details visible again
    m_svc->dialogs.answer(MsgResult::Yes);
    clica(w, w.tbtExclui);
    // Deleting ends on the list tab, with pgcDados back at index 0 and the detail tab visible.
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);
    QCOMPARE(w.pgcDados->currentIndex(), 0);
    QVERIFY(w.pgcDados->isTabVisible(detalhe));
    QCOMPARE(linhas(), 3);
}

void TestCadSP::minimiseAndRestoreKeepsTyping()
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto *w = new CoresSP;
    QMdiSubWindow *sub = area.addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    clica(*w, w->tbtInclui);
    w->edtNome->setText(QStringLiteral("Turquesa"));
    sub->showMinimized();
    sub->showNormal();
    // Minimising and restoring the MDI subwindow must not reset the operation, the tab or the
    // typed text.
    QCOMPARE(w->Op(), TOperacao::i);
    QCOMPARE(w->PGC->currentWidget(), w->tbsDados);
    QCOMPARE(w->edtNome->text(), QStringLiteral("Turquesa"));
    clica(*w, w->tbtGrava);
    QCOMPARE(linhas(), 4);

    // closed and shown again (a lookup window reused by its opener): opened afresh
    CoresSP e;
    e.show();
    clica(e, e.tbtInclui);
    e.close();
    m_cat->exec(QStringLiteral("INSERT INTO tstCor (nmCor) VALUES ('Cobre')"));
    e.show();
    // Closing and showing again resets the window to b on the list and reloads it: 3 fixed rows
    // plus Turquesa plus Cobre gives 5.
    QCOMPARE(e.Op(), TOperacao::b);
    QCOMPARE(e.PGC->currentWidget(), e.tbsLista);
    QCOMPARE(e.QRY->fetchedRows(), 5);
}

void TestCadSP::listFiltersCarryBoundValues()
{
    CoresFiltradas w;
    w.escondida = 2;                                  // Verde is never shown
    w.fora = QStringLiteral("Azul");                  // Azul is left out of the list
    prepara(w);
    QCOMPARE(w.QRY->fetchedRows(), 1);                // first rows: Amarelo
    QCOMPARE(w.QRY->field(QStringLiteral("nmCor")).asString(), QStringLiteral("Amarelo"));

    // searching keeps both conditions
    w.EdtTextoLocaliza->setText(QStringLiteral("a"));
    QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
    // a matches Amarelo and Azul, and fora still removes Azul, leaving 1.
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));

    // the one record keeps only the condition that always holds: a record saved under a name
    // the list leaves out still shows after saving
    w.EdtTextoLocaliza->clear();
    clica(w, w.tbtAltera);                            // Amarelo
    w.edtNome->setText(QStringLiteral("Azul"));
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(w.QRY->fetchedRows(), 1);
    // Key 3 is now named Azul and is still found, because the single-record query skips the
    // NaLista condition.
    QCOMPARE(w.QRY->field(QStringLiteral("idCor")).asInteger(), 3);
    w.ChaveID = 2;                                    // never shown, even by its key
    // The query is closed before its text is rebuilt and then opened to run it with ChaveID 2; the
    // Sempre condition leaves it empty.
    w.QRY->close();
    w.MontaQry(true);
    w.QRY->open();
    QVERIFY(w.QRY->isEmpty());

    // values are bound, never pasted into the text
    w.fora = QStringLiteral("x' Or 1=1 --");
    w.EdtTextoLocaliza->setText(QStringLiteral("' or ''='"));
    QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 0"));
    QVERIFY(!w.QRY->sql().contains(QLatin1String("1=1")));
    QVERIFY(!w.QRY->sql().contains(QLatin1String("''")));
}

void TestCadSP::searchHookAndListCheckBox()
{
    // Keys 11 and 21 let the code search show an exact match rather than a prefix.
    m_cat->exec(QStringLiteral("INSERT INTO tstCor (idCor, nmCor) VALUES (11, 'Anil'), (21, 'Bege')"));
    CoresFiltradas w;
    prepara(w);
    QCOMPARE(w.QRY->fetchedRows(), 5);
    // the check box sits on the search panel, after the button and before the counter
    auto *busca = qobject_cast<QHBoxLayout *>(w.tbsLista->layout()->itemAt(0)->layout());
    QVERIFY(busca);
    QCOMPARE(busca->indexOf(w.chkComA), busca->indexOf(w.btnLocaliza) + 1);
    QCOMPARE(busca->indexOf(w.lblQtdResultado), busca->indexOf(w.chkComA) + 1);

    // clicking it lists again
    QTest::mouseClick(w.chkComA, Qt::LeftButton);
    QCOMPARE(w.QRY->fetchedRows(), 3);   // Amarelo, Anil, Azul

    // the window's own search condition: the code exactly (11 is not 1)
    w.cmbLocalizaPor->setCurrentIndex(1);
    w.EdtTextoLocaliza->setText(QStringLiteral("1"));
    QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));
    QCOMPARE(w.QRY->field(QStringLiteral("nmCor")).asString(), QStringLiteral("Azul"));

    // with a text typed, the check box searches again
    w.EdtTextoLocaliza->setText(QStringLiteral("21"));
    QTest::mouseClick(w.chkComA, Qt::LeftButton);   // off: Bege is back
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));
    QCOMPARE(w.QRY->field(QStringLiteral("nmCor")).asString(), QStringLiteral("Bege"));
}

void TestCadSP::maskedSearchText()
{
    CoresSP w;
    prepara(w);
    w.EdtTextoLocaliza->setInputMask(QStringLiteral("99.999;_"));
    w.EdtTextoLocaliza->setFocus();
    // the mask's literals alone are an empty search
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe o que se desejar Pesquisar."));
    QCOMPARE(w.QRY->fetchedRows(), 3);
    // a partly filled mask still searches on Enter
    m_svc->dialogs.clear();
    // One digit leaves the mask incomplete, yet Enter still searches, without a message, and finds
    // 0.
    w.EdtTextoLocaliza->setCursorPosition(0);
    QTest::keyClicks(w.EdtTextoLocaliza, QStringLiteral("1"));
    QVERIFY(!w.EdtTextoLocaliza->hasAcceptableInput());
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Enter);
    QVERIFY(m_svc->dialogs.messages.isEmpty());
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 0"));
}

void TestCadSP::validationHook()
{
    CoresValidadas w;
    w.show();
    clica(w, w.tbtInclui);
    // Valida does not run when insert starts, only on save.
    QCOMPARE(w.validacoes, 0);
    clica(w, w.tbtGrava);
    QCOMPARE(w.validacoes, 1);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe o nome da cor."));
    QCOMPARE(m_svc->dialogs.last().icon, TIconeMsg::Informacao);
    // The first failing field gets the focus, and the window stays in i with nothing written.
    QCOMPARE(w.focusWidget(), w.edtNome);
    QCOMPARE(linhas(), 3);
    QCOMPARE(w.Op(), TOperacao::i);
    QVERIFY(w.tbsPrincipal->isEnabled());

    // the field on another tab is brought into view, and nothing typed is lost on the way
    w.edtNome->setText(QStringLiteral("Ocre"));
    w.PGC->setCurrentWidget(w.tbsLista);   // Grava pressed from the list tab
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe a observação."));
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    // The window switches to the data tab and to the tab holding edtObs before focusing it.
    QCOMPARE(w.pgcDados->currentWidget(), w.tbsComplemento);
    QCOMPARE(w.focusWidget(), w.edtObs);
    QCOMPARE(w.edtNome->text(), QStringLiteral("Ocre"));
    QCOMPARE(linhas(), 3);

    w.edtObs->setText(QStringLiteral("terra"));
    m_svc->dialogs.clear();
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(linhas(), 4);
    QCOMPARE(w.Op(), TOperacao::b);

    // not while browsing or deleting
    const int antes = w.validacoes;
    m_svc->dialogs.answer(MsgResult::No);
    clica(w, w.tbtExclui);
    QCOMPARE(w.validacoes, antes);
}

void TestCadSP::requiredField_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("vazio");
    QTest::newRow("blank text") << 0 << true;
    QTest::newRow("spaces") << 1 << true;
    QTest::newRow("text") << 2 << false;
    QTest::newRow("mask literals alone") << 3 << true;
    QTest::newRow("mask partly filled") << 4 << false;
    QTest::newRow("integer 0") << 5 << true;
    QTest::newRow("integer 7") << 6 << false;
    QTest::newRow("decimal 0") << 7 << true;
    QTest::newRow("list with nothing chosen") << 8 << true;
    QTest::newRow("list on the key-0 entry") << 9 << true;
    QTest::newRow("list on a record") << 10 << false;
    QTest::newRow("editable list left blank") << 11 << true;
    QTest::newRow("multi-line blank") << 12 << true;
    QTest::newRow("check box is never empty") << 13 << false;
}

void TestCadSP::requiredField()
{
    QFETCH(int, caso);
    QFETCH(bool, vazio);
    CoresSP w;
    QWidget *campo = nullptr;
    auto *pai = w.tbsDados;
    // The mask is set before the text so the text is read through the mask.
    auto edit = [&](const QString &mascara, const QString &texto) {
        auto *e = new QLineEdit(pai);
        e->setInputMask(mascara);
        e->setText(texto);
        return e;
    };
    // Item 0 is a placeholder with data 0 and item 1 has data 2. An editable combo then has its
    // edit text cleared, so only that blank text is left to judge.
    auto lista = [&](int indice, bool editavel) {
        auto *c = new QComboBox(pai);
        c->setEditable(editavel);
        c->addItem(QStringLiteral("-- Selecione --"), 0);
        c->addItem(QStringLiteral("Verde"), 2);
        c->setCurrentIndex(indice);
        if (editavel)
            c->setEditText(QString());
        return c;
    };
    switch (caso) {
    case 0: campo = edit({}, {}); break;
    case 1: campo = edit({}, QStringLiteral("   ")); break;
    case 2: campo = edit({}, QStringLiteral("x")); break;
    case 3: campo = edit(QStringLiteral("99.999.999/9999-99;_"), {}); break;
    case 4: campo = edit(QStringLiteral("99.999.999/9999-99;_"), QStringLiteral("11")); break;
    case 5: campo = new TIntegerEdt(pai); break;
    case 6: {
        auto *n = new TIntegerEdt(pai);
        n->SetValor(7);
        campo = n;
        break;
    }
    case 7: campo = new TFloatEdt(pai); break;
    case 8: campo = lista(-1, false); break;
    case 9: campo = lista(0, false); break;
    case 10: campo = lista(1, false); break;
    case 11: campo = lista(-1, true); break;
    case 12: campo = new QPlainTextEdit(QStringLiteral(" \n "), pai); break;
    default: campo = new QCheckBox(pai); break;
    }
    // Shown so the field can take focus when Obrigatorio fails.
    w.show();
    QCOMPARE(TfrmCad::Vazio(campo), vazio);
    // Obrigatorio returns the opposite of Vazio; on an empty field it shows one message and
    // focuses that field.
    QCOMPARE(w.Obrigatorio(campo, QStringLiteral("Preencha.")), !vazio);
    QCOMPARE(m_svc->dialogs.messages.size(), vazio ? 1 : 0);
    if (vazio)
        QCOMPARE(w.focusWidget(), campo);
}

void TestCadSP::updateOverAnotherUsersChange_data()
{
    QTest::addColumn<int>("tipo");          // 0 first variant, 1 second, 2 master-detail
    QTest::addColumn<bool>("antesDeAlterar");   // the other change came before "Altera" (after the list was read)
    QTest::newRow("first variant") << 0 << false;
    QTest::newRow("second variant") << 1 << false;
    QTest::newRow("master-detail") << 2 << false;
    // This row runs the first variant only.
    QTest::newRow("changed while the list was shown") << 0 << true;
}

void TestCadSP::updateOverAnotherUsersChange()
{
    QFETCH(int, tipo);
    QFETCH(bool, antesDeAlterar);
    std::unique_ptr<TfrmCad_SP> janela;
    if (tipo == 0)
        janela = std::make_unique<CoresSP>();
    else if (tipo == 1)
        janela = std::make_unique<CoresSP2>();
    else
        janela = std::make_unique<CoresMD>();
    // All three flavours are driven through the shared TfrmCad_SP interface.
    TfrmCad_SP &w = *janela;
    // findChild searches all descendants, so it finds the edit whether it sits directly on
    // tbsDados or on the master-detail page below it.
    QLineEdit *edtNome = w.tbsDados->findChild<QLineEdit *>();
    w.show();
    w.EdtTextoLocaliza->setText(QStringLiteral("Azul"));
    QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
    const QString outro = QStringLiteral("UPDATE tstCor SET nmCor = 'Azul Royal' WHERE idCor = 1");
    if (antesDeAlterar)
        m_cat->exec(outro);   // another workstation, after this one read the list
    clica(w, w.tbtAltera);
    // Even when the row has already changed, Altera shows the copy from the list, Azul, and the
    // save is checked against that copy.
    QCOMPARE(edtNome->text(), QStringLiteral("Azul"));
    if (!antesDeAlterar)
        m_cat->exec(outro);   // another workstation, while this one types
    edtNome->setText(QStringLiteral("Azul Claro"));
    clica(w, w.tbtGrava);

    // refused, nothing written, the record as it is now, still editable
    QCOMPARE(m_svc->dialogs.messages.size(), 1);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("O registro foi alterado por outro usuário depois de aberto. Os dados foram recarregados."));
    QCOMPARE(m_cat->scalar(QStringLiteral("Select nmCor From tstCor Where idCor = 1")).toString(), QStringLiteral("Azul Royal"));
    QCOMPARE(edtNome->text(), QStringLiteral("Azul Royal"));
    QCOMPARE(w.Op(), TOperacao::u);
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    QVERIFY(edtNome->isEnabled());
    QCOMPARE(linhas(), 3);

    // saved over what the user has now seen
    edtNome->setText(QStringLiteral("Azul Claro"));
    clica(w, w.tbtGrava);
    // Still one message, so this second save raised none.
    QCOMPARE(m_svc->dialogs.messages.size(), 1);
    QCOMPARE(m_cat->scalar(QStringLiteral("Select nmCor From tstCor Where idCor = 1")).toString(), QStringLiteral("Azul Claro"));
    QCOMPARE(w.Op(), TOperacao::b);

    // a later update that nobody else touched goes through
    clica(w, w.tbtAltera);
    edtNome->setText(QStringLiteral("Azul Escuro"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.messages.size(), 1);
    QCOMPARE(m_cat->scalar(QStringLiteral("Select nmCor From tstCor Where idCor = 1")).toString(), QStringLiteral("Azul Escuro"));
}

void TestCadSP::computedColumnsAreNotCompared()
{
    CoresComUso w;
    // qtUso is left out of the change check, so a new use of Verde between Altera and Grava is not
    // taken as another user's edit.
    w.CamposSemConferencia << QStringLiteral("qtUso");
    prepara(w);
    w.EdtTextoLocaliza->setText(QStringLiteral("Verde"));
    QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
    clica(w, w.tbtAltera);
    m_cat->exec(QStringLiteral("INSERT INTO tstUso (idCor) VALUES (2)"));   // the sum changes, the record does not
    w.edtNome->setText(QStringLiteral("Verde Musgo"));
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(m_cat->scalar(QStringLiteral("Select nmCor From tstCor Where idCor = 2")).toString(), QStringLiteral("Verde Musgo"));
}

void TestCadSP::lookupOkNeverHandsBackAnotherRecord()
{
    m_svc->local().Coringa = QStringLiteral("antes");
    {
        // typing a new record on the data tab: "OK" saves it and hands it back
        CoresSP w;
        w.Secundaria = true;
        w.show();
        // A highlighted row does not replace the record being typed; OK saves the new one and
        // hands back key 4.
        w.dbg->selectRow(1);
        clica(w, w.tbtInclui);
        w.edtNome->setText(QStringLiteral("Prata"));
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        QCOMPARE(linhas(), 4);
        QCOMPARE(m_svc->local().Coringa, QStringLiteral("4"));
        QCOMPARE(w.result(), int(ModalResult::OK));
        QVERIFY(!w.isVisible());
    }
    m_svc->local().Coringa = QStringLiteral("antes");
    {
        // a refused save hands back nothing
        CoresSP w;
        w.Secundaria = true;
        w.SPI.setProcedureName(QStringLiteral("SPItstCorRecusa"));
        w.show();
        clica(w, w.tbtInclui);
        w.edtNome->setText(QStringLiteral("Bronze"));
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Tentativa de Inserir falhou!"));
        QCOMPARE(m_svc->local().Coringa, QStringLiteral("antes"));
        QVERIFY(w.isVisible());
    }
    {
        // typing, with the list shown: a highlighted row is not handed back over the typed record
        CoresSP w;
        w.Secundaria = true;
        w.show();
        clica(w, w.tbtInclui);
        w.edtNome->setText(QStringLiteral("Ouro"));
        w.PGC->setCurrentWidget(w.tbsLista);
        w.dbg->selectRow(1);
        // OK while typing, with a row highlighted on the list, is refused with a message, and a
        // double-click on that row neither hands it back nor drops the typing.
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Grave ou cancele o cadastro em digitação antes de escolher outro registro."));
        QTest::mouseDClick(w.dbg->viewport(), Qt::LeftButton, {}, w.dbg->visualRect(w.QRY->index(1, 0)).center());
        QCOMPARE(m_svc->local().Coringa, QStringLiteral("antes"));
        QVERIFY(w.isVisible());
        QCOMPARE(w.Op(), TOperacao::i);
        QCOMPARE(w.edtNome->text(), QStringLiteral("Ouro"));
        // 4 rows: Prata was saved in the first block, Bronze was refused and Ouro is still
        // unsaved.
        QCOMPARE(linhas(), 4);

        // an empty list hands back nothing (not the key last shown)
        clica(w, w.tbtCancela);
        w.EdtTextoLocaliza->setText(QStringLiteral("zzz"));
        QTest::mouseClick(w.btnLocaliza, Qt::LeftButton);
        QVERIFY(w.QRY->isEmpty());
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Nenhum registro foi selecionado."));
        QCOMPARE(m_svc->local().Coringa, QStringLiteral("antes"));
        QVERIFY(w.isVisible());
    }
}

VARNELO_TEST_MAIN(TestCadSP)
#include "tst_cadsp.moc"
