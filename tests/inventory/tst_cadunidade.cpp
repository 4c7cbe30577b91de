/*
 * Drives the units-of-measure register window against a fresh TestCatalogue database, with
 * TestServices recording every dialog the window raises. init seeds two units before each test,
 * and cleanup drops both fixtures so that no test sees another's rows. Each test grants its codes
 * through concede, opens a TfrmCadUnidade, presses toolbar buttons through clica and then checks
 * both the widgets and the table, reading the table through valor. Dialog answers are queued on
 * the services before the click that asks the question.
 */
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "inventory/registros/CadUnidade.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

// The units-of-measure register on the real schema and its generated procedures.
class TestCadUnidade : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void endToEnd();
    void requiredFields();
    void failures();
    void permissionCodes();

private:
    // Clicks the toolbar button that carries the action, so the click takes the same path as a
    // user's mouse click instead of triggering the action directly.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    void concede()
    {
        // The offsets 0, 1, 2 and 5 match the tags that permissionCodes expects for the window and
        // for the include, alter and delete buttons.
        for (int c : {0, 1, 2, 5})
            m_svc->local().Permissoes << QString::number(TfrmCadUnidade::CodigoJanela + c);
    }
    QVariant valor(const QString &sql) { return m_cat->scalar(sql); }
    // Both fixtures are rebuilt in init for every test function.
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
};

void TestCadUnidade::init()
{
    m_cat = std::make_unique<TestCatalogue>();
    m_svc = std::make_unique<TestServices>();
    // Unit 2 ('Caixa') is the one that failures ties to an item. It also sorts before 'Unidade',
    // which is why endToEnd finds Caixa at row 0 of the list.
    m_cat->exec(QStringLiteral("INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'Unidade', 'UN'), (2, 'Caixa', 'CX')"));
}

void TestCadUnidade::cleanup()
{
    // The fixtures are released in the reverse order of their creation.
    m_svc.reset();
    m_cat.reset();
}

void TestCadUnidade::endToEnd()
{
    concede();
    TfrmCadUnidade w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro de Unidades de Medida"));
    QCOMPARE(w.cmbLocalizaPor->currentText(), QStringLiteral("Nome"));
    QCOMPARE(w.QRY->fetchedRows(), 2);
    QCOMPARE(w.QRY->columnCount(), 2);
    QCOMPARE(w.QRY->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(w.QRY->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sigla"));
    QCOMPARE(w.QRY->index(0, 0).data().toString(), QStringLiteral("Caixa"));

    clica(w, w.tbtInclui);
    // The surrounding blanks are typed on purpose: the check below expects the name to be stored
    // trimmed, as 'Quilograma'.
    QTest::keyClicks(w.edtNome, QStringLiteral("  Quilograma "));
    QTest::keyClicks(w.edtSigla, QStringLiteral("KG"));
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    const int id = valor(QStringLiteral("Select idUnidade From estUnidade Where sgUnidade = 'KG'")).toInt();
    // Ids 1 and 2 are taken by the seeded rows, so a newly generated id has to be above 2.
    QVERIFY(id > 2);
    QCOMPARE(w.ChaveID, id);
    QCOMPARE(valor(QStringLiteral("Select nmUnidade From estUnidade Where idUnidade = %1").arg(id)).toString(), QStringLiteral("Quilograma"));
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));

    // search by abbreviation, letter case ignored
    w.PGC->setCurrentWidget(w.tbsLista);
    // Index 1 of the search-by combo searches by abbreviation. Lowercase 'kg' finding the stored
    // 'KG' shows that the search ignores letter case, and pressing Return starts the search
    // without the search button.
    w.cmbLocalizaPor->setCurrentIndex(1);
    w.EdtTextoLocaliza->setText(QStringLiteral("kg"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));
    QCOMPARE(w.QRY->field(QStringLiteral("nmUnidade")).asString(), QStringLiteral("Quilograma"));

    clica(w, w.tbtAltera);
    QCOMPARE(w.edtSigla->text(), QStringLiteral("KG"));
    w.edtNome->setText(QStringLiteral("Quilo"));
    clica(w, w.tbtGrava);
    QCOMPARE(valor(QStringLiteral("Select nmUnidade From estUnidade Where idUnidade = %1").arg(id)).toString(), QStringLiteral("Quilo"));

    // The Yes answer is queued before the click, so it answers the delete confirmation. Afterwards
    // only the two seeded rows remain and the counter drops to 0.
    m_svc->dialogs.answer(MsgResult::Yes);
    clica(w, w.tbtExclui);
    QCOMPARE(valor(QStringLiteral("Select Count(*) From estUnidade")).toInt(), 2);
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 0"));
}

void TestCadUnidade::requiredFields()
{
    concede();
    TfrmCadUnidade w;
    w.show();
    clica(w, w.tbtInclui);
    // A name made only of blanks counts as empty. The name is checked before the abbreviation, so
    // each field gets its own message.
    w.edtNome->setText(QStringLiteral("   "));
    w.edtSigla->setText(QStringLiteral("M"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe o nome da unidade de medida."));
    w.edtNome->setText(QStringLiteral("Metro"));
    w.edtSigla->clear();
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe a sigla da unidade de medida."));
    // After both refusals the window is still in include mode and nothing has been written.
    QCOMPARE(w.Op(), TOperacao::i);
    QCOMPARE(valor(QStringLiteral("Select Count(*) From estUnidade")).toInt(), 2);
}

void TestCadUnidade::failures()
{
    // Caixa is used by an item: the database refuses to delete it
    m_cat->exec(QStringLiteral("INSERT INTO estGrupo (idGrupo, nmGrupo) VALUES (1, 'Geral');"
                               "INSERT INTO estTipoItem (idTipoItem, nmTipoItem) VALUES (1, 'Consumo');"
                               "INSERT INTO estItem (nmItem, idUnidade, idGrupo, idTipoItem) VALUES ('Parafuso', 2, 1, 1)"));
    concede();
    TfrmCadUnidade w;
    w.show();
    // With no search applied the first record is Caixa, the unit that the inserted item
    // references.
    QCOMPARE(w.QRY->field(QStringLiteral("nmUnidade")).asString(), QStringLiteral("Caixa"));
    m_svc->dialogs.answer(MsgResult::Yes);
    clica(w, w.tbtExclui);
    QVERIFY(m_svc->dialogs.last().text.startsWith(QStringLiteral("ACONTECEU UM ERRO: \r")));
    QCOMPARE(m_svc->dialogs.last().icon, TIconeMsg::Erro);
    QCOMPARE(valor(QStringLiteral("Select Count(*) From estUnidade")).toInt(), 2);
    // After the refused delete the window goes back to browse mode and both rows still exist.
    QCOMPARE(w.Op(), TOperacao::b);

    // altering a unit removed meanwhile: the procedure answers -1
    clica(w, w.tbtAltera);
    // The row is removed after alter mode has loaded it. The item goes first because it references
    // unit 2.
    m_cat->exec(QStringLiteral("DELETE FROM estItem; DELETE FROM estUnidade WHERE idUnidade = 2"));
    w.edtNome->setText(QStringLiteral("Caixa grande"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Tentativa de Alterar falhou!"));
    QCOMPARE(valor(QStringLiteral("Select Count(*) From estUnidade Where nmUnidade = 'Caixa grande'")).toInt(), 0);

    // a procedure the catalogue does not have raises: the typing stays for another try
    w.SPI.setProcedureName(QStringLiteral("SPIestUnidadeInexistente"));
    // The procedure is renamed before include mode starts, so the save that follows calls a
    // procedure the database does not have.
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Litro"));
    w.edtSigla->setText(QStringLiteral("L"));
    clica(w, w.tbtGrava);
    QVERIFY(m_svc->dialogs.last().text.startsWith(QStringLiteral("Aconteceu um erro ao tentar gravar: \r\r")));
    QCOMPARE(w.Op(), TOperacao::i);
    QCOMPARE(w.edtNome->text(), QStringLiteral("Litro"));
}

void TestCadUnidade::permissionCodes()
{
    TfrmCadUnidade w;
    // Each tag is the window's base number plus a fixed offset per button.
    QCOMPARE(Permissoes::tag(&w), 102080000);
    QCOMPARE(Permissoes::tag(w.tbtInclui), 102080001);
    QCOMPARE(Permissoes::tag(w.tbtAltera), 102080002);
    QCOMPARE(Permissoes::tag(w.tbtExclui), 102080005);
    // only the window is granted: the list opens, the buttons refuse
    m_svc->local().Permissoes << QStringLiteral("102080000");
    // Only the window code is granted, so the list opens but the include button is refused and the
    // window stays on the list tab.
    w.show();
    clica(w, w.tbtInclui);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Sem permissão para Incluir nesta janela!"));
    QCOMPARE(w.PGC->currentWidget(), w.tbsLista);
}

VARNELO_TEST_MAIN(TestCadUnidade)
#include "tst_cadunidade.moc"
