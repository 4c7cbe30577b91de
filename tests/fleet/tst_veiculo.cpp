/*
 * Exercises the vehicle form and the vehicle history window through their widgets and public
 * methods, building a new catalogue and services object for each test function. Helpers select
 * combo entries by id, switch the session user, fill every field a new vehicle needs, and count
 * files under the configured local storage folder, which is how uploads are measured around a
 * save. Several cases first seed or change rows with SQL, then compare what the form shows or what
 * the save wrote, including audit rows in dbSeguranca.frtVeiculoBAK. The history cases feed JSON
 * before/after snapshots to DescreveAlteracoes and read the rows that MontaHistorico builds.
 */
#include "app/Application.h"
#include "app/Geral.h"
#include "documents/StorageSettings.h"
#include "fleet/veiculos/CadVeiculo.h"
#include "fleet/veiculos/HistoricoVeiculo.h"
#include "framework/NumericEdits.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QImage>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

// The vehicle record and its history on the demo catalogue: fleet numbers, the save's checks and
// its one transaction with the document and the audit row, costs, visibility.
class TestVeiculo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numeroNovo_data();
    void numeroNovo();
    void numeroTomadoNoMeioTempo();
    void trocaTipoFrotaRenumera();
    void condutorObrigatorio();
    void alteracaoMantemDocumento();
    void custos();
    void visibilidade_data();
    void visibilidade();
    void descreveAlteracoes_data();
    void descreveAlteracoes();
    void historicoDoDemo();

private:
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    // Maps the id to its combo index through TGeral::RetornaIndexComboBox. setCurrentIndex does
    // not emit activated, so callers run cmbTipoFrotaChange or emit activated themselves.
    static void escolhe(QComboBox *c, int id) { c->setCurrentIndex(TGeral::RetornaIndexComboBox(c, id)); }
    QVariant valor(const QString &sql) { return m_cat->scalar(sql); }
    void usuario(int id, const QString &login)
    {
        m_svc->local().idUsuario = id;
        m_svc->local().nmLogin = login;
        // Nome is the login in upper case, so carlos becomes CARLOS.
        m_svc->local().Nome = login.toUpper();
    }
    // fills a new vehicle of fleet type `tipoFrota` (the demo's keys) and chooses a document
    void preenche(TfrmCadVeiculo &w, int tipoFrota)
    {
        escolhe(w.cmbTipoFrota, tipoFrota);
        // cmbTipoFrotaChange is called right after the fleet type is chosen. The number tests read
        // edtNumero after this call.
        w.cmbTipoFrotaChange();
        w.edtPlaca->setText(QStringLiteral("XYZ9K88"));
        w.edtRenavam->setText(QStringLiteral("1234567890"));
        w.edtChassi->setText(QStringLiteral("9BWZZZ377VT004251"));
        w.edtAnoFabricacao->setText(QStringLiteral("2022"));
        w.edtAnoModelo->setText(QStringLiteral("2023"));
        w.cmbCor->setCurrentText(QStringLiteral("AZUL"));
        escolhe(w.cmbTipoVeiculo, 1);
        escolhe(w.cmbSubTipoFrota, 1);
        escolhe(w.cmbMarca, 1);
        // Emits cmbMarca's activated signal with its current index before model 1 is chosen, since
        // escolhe only changes the index.
        QMetaObject::invokeMethod(w.cmbMarca, "activated", Q_ARG(int, w.cmbMarca->currentIndex()));
        escolhe(w.cmbModelo, 1);
        escolhe(w.cmbFilial, 1);
        // The plate city is the first entry, whatever its id.
        w.cmbCidade->setCurrentIndex(0);
        w.edtNotaFiscal->setText(QStringLiteral("NF 123"));
        w.edtDataAquisicao->setText(QStringLiteral("10/05/2024"));
        w.edtVlCompra->SetValor(80000);
        // Writes a small file with a PDF header into the services folder and chooses it as the
        // document. A successful save adds one file to the count that objetos returns.
        QFile f(m_svc->folder() + QStringLiteral("/CRLV novo.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 documento");
        f.close();
        w.EscolheDocumento(f.fileName());
    }
    int objetos() const
    {
        int n = 0;
        // Counts files recursively under the local folder read from the ini storage settings. Only
        // differences before and after a save are compared, so files already there do not matter.
        const QString pasta = StorageSettings::load(*Geral().Ini, Geral().PastaTemporaria).localFolder();
        for (QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++n;
        return n;
    }
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
};

void TestVeiculo::init()
{
    m_cat = std::make_unique<TestCatalogue>(true);
    m_svc = std::make_unique<TestServices>();
    // Every case starts as user 1, admin, with permission codes CodigoJanela plus 0, 1, 2 and 5.
    usuario(1, QStringLiteral("admin"));
    for (int c : {0, 1, 2, 5})
        m_svc->local().Permissoes << QString::number(TfrmCadVeiculo::CodigoJanela + c);
}

void TestVeiculo::cleanup()
{
    m_svc.reset();
    m_cat.reset();
}

void TestVeiculo::numeroNovo_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("numero");
    // A type with no vehicles starts from its own number followed by 001, so type number 30 gives
    // 30001.
    QTest::newRow("tipo sem veículos") << "INSERT INTO frtTipoFrota (idTipoFrota, nnTipoFrota, nmTipoFrota) VALUES (9, '30', 'NOVA');"
                                          " INSERT INTO estUsuarioTipoFrota (idUsuario, idTipoFrota) VALUES (1, 9)"
                                       << 9 << "30001";
    // Deletes the file rows of every type-2 vehicle numbered above '12007' as text, then renumbers
    // those vehicles to '0' plus their id and moves them to type 3. 12007 is left the highest, so
    // 12008 follows.
    QTest::newRow("maior 12007") << "DELETE FROM frtArquivoVeiculo WHERE idVeiculo IN (SELECT idVeiculo FROM frtVeiculo WHERE idTipoFrota = 2 AND nnVeiculo > '12007');"
                                    " UPDATE frtVeiculo SET nnVeiculo = CONCAT('0', idVeiculo), idTipoFrota = 3 WHERE idTipoFrota = 2 AND nnVeiculo > '12007'"
                                 << 2 << "12008";
    // Counting goes on past three digits: 101000 is followed by 101001.
    QTest::newRow("além de 999") << "UPDATE frtVeiculo SET nnVeiculo = '101000' WHERE idVeiculo = 3" << 1 << "101001";
    // A number with a non-numeric tail is skipped, so type 1 still proposes 10011.
    QTest::newRow("sufixo não numérico ignorado") << "UPDATE frtVeiculo SET nnVeiculo = '10ABC' WHERE idVeiculo = 3" << 1 << "10011";
}

void TestVeiculo::numeroNovo()
{
    QFETCH(QString, fixture);
    QFETCH(int, tipo);
    QFETCH(QString, numero);
    m_cat->exec(fixture);
    TfrmCadVeiculo w;
    w.show();
    clica(w, w.tbtInclui);
    escolhe(w.cmbTipoFrota, tipo);
    w.cmbTipoFrotaChange();
    // The number is read right after the type change, with no save.
    QCOMPARE(w.edtNumero->text(), numero);
    // the fleet type's prefix is drawn in red
    const QImage img = w.edtNumero->grab().toImage();
    bool vermelho = false;
    for (int y = 0; y < img.height() && !vermelho; ++y)
        for (int x = 0; x < img.width() && !vermelho; ++x) {
            const QColor c = img.pixelColor(x, y);
            vermelho = c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    QVERIFY(vermelho);
}

void TestVeiculo::numeroTomadoNoMeioTempo()
{
    TfrmCadVeiculo w;
    w.show();
    clica(w, w.tbtInclui);
    preenche(w, 1);
    const QString numero = w.edtNumero->text();
    // The form proposes 10011 for type 1 before anything is saved.
    QCOMPARE(numero, QStringLiteral("10011"));
    // another workstation saves that number first
    m_cat->exec(QStringLiteral("UPDATE frtVeiculo SET nnVeiculo = '10011' WHERE idVeiculo = 30"));
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM frtVeiculo")).toInt();
    const int objetosAntes = objetos();
    // The save must stop with a notice and move the form to 10012, adding neither a vehicle row
    // nor a stored file.
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Já existe um veículo cadastrado com esse número.\rUm novo numero será gerado!"));
    QCOMPARE(w.edtNumero->text(), QStringLiteral("10012"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM frtVeiculo")).toInt(), antes);
    QCOMPARE(objetos(), objetosAntes);   // nothing uploaded for a save that stopped
    m_svc->dialogs.clear();
    // The second save, now with 10012, must finish without any dialog.
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    const int id = valor(QStringLiteral("SELECT idVeiculo FROM frtVeiculo WHERE nnVeiculo = '10012'")).toInt();
    QVERIFY(id > 0);
    // After the save, ChaveID holds the new vehicle's id.
    QCOMPARE(w.ChaveID, id);
    // the document row and the audit row came with it
    QVERIFY(valor(QStringLiteral("SELECT nmArquivo FROM frtArquivoVeiculo WHERE flDocumentoVeiculo = 1 AND idVeiculo = %1").arg(id)).toString().contains(QLatin1String("CRLV")));
    // The audit row records operation I, and its after snapshot is JSON that holds the plate.
    QCOMPARE(valor(QStringLiteral("SELECT cdOperacao FROM dbSeguranca.frtVeiculoBAK WHERE idVeiculo = %1").arg(id)).toString(), QStringLiteral("I"));
    QVERIFY(valor(QStringLiteral("SELECT dsDepois FROM dbSeguranca.frtVeiculoBAK WHERE idVeiculo = %1").arg(id)).toString().contains(QLatin1String("\"Placa\":\"XYZ9K88\"")));
    // Exactly one file, the chosen document, was stored by the successful save.
    QCOMPARE(objetos(), objetosAntes + 1);
}

void TestVeiculo::trocaTipoFrotaRenumera()
{
    TfrmCadVeiculo w;
    w.show();
    // locate returns false when the row is absent, which fails the test before SetFields.
    QVERIFY(w.QRY->locate(QStringLiteral("idVeiculo"), 3));   // type 10, "10001"
    w.SetFields();
    clica(w, w.tbtAltera);
    const QString proprio = w.edtNumero->text();
    QCOMPARE(proprio, QStringLiteral("10001"));
    escolhe(w.cmbTipoFrota, 2);
    w.cmbTipoFrotaChange();
    // Changing to type 2 proposes that type's next number, 12011.
    QCOMPARE(w.edtNumero->text(), QStringLiteral("12011"));
    escolhe(w.cmbTipoFrota, 1);
    w.cmbTipoFrotaChange();
    // Changing back to the vehicle's own type restores 10001 instead of proposing a new number.
    QCOMPARE(w.edtNumero->text(), proprio);
}

void TestVeiculo::condutorObrigatorio()
{
    TfrmCadVeiculo w;
    w.show();
    clica(w, w.tbtInclui);
    // Fills the form with type 2 but leaves the driver empty.
    preenche(w, 2);   // operational: a driver is required
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM frtVeiculo")).toInt();
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("O Funcionário Condutor é Obrigatório pro Tipo de Frota Selecionado!"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM frtVeiculo")).toInt(), antes);
    // Sets the driver id field directly; with it, the same save adds one vehicle.
    w.idFuncionarioCondutor = 901;
    clica(w, w.tbtGrava);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM frtVeiculo")).toInt(), antes + 1);
}

void TestVeiculo::alteracaoMantemDocumento()
{
    TfrmCadVeiculo w;
    w.show();
    QVERIFY(w.QRY->locate(QStringLiteral("idVeiculo"), 1));
    w.SetFields();
    // The history shows the old plate with a dash after three characters, so ABC1234 appears as
    // ABC-1234.
    const QString placa = valor(QStringLiteral("SELECT dsPlaca FROM frtVeiculo WHERE idVeiculo = 1")).toString().insert(3, u'-');
    const QString documento = valor(QStringLiteral("SELECT nmArquivo FROM frtArquivoVeiculo WHERE idVeiculo = 1 AND flDocumentoVeiculo = 1")).toString();
    const int objetosAntes = objetos();
    clica(w, w.tbtAltera);
    w.edtPlaca->setText(QStringLiteral("NEW1A11"));
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    // Changing only the plate uploads nothing and keeps the document row's file name.
    QCOMPARE(objetos(), objetosAntes);
    QCOMPARE(valor(QStringLiteral("SELECT nmArquivo FROM frtArquivoVeiculo WHERE idVeiculo = 1 AND flDocumentoVeiculo = 1")).toString(), documento);
    // the history reads the change from the audit row
    TfrmHistoricoVeiculo h;
    h.idVeiculo = 1;
    h.MontaHistorico();
    // The last history row is read as the change this save added.
    const QTreeWidgetItem *ultimo = h.lsvHistorico->topLevelItem(h.lsvHistorico->topLevelItemCount() - 1);
    QCOMPARE(ultimo->text(2), QStringLiteral("Alteração"));
    // The new plate NEW1A11 is shown as NEW-1A11.
    QVERIFY2(ultimo->text(3).contains(QStringLiteral("Placa: De %1 Para NEW-1A11 | ").arg(placa)), qPrintable(ultimo->text(3)));
}

void TestVeiculo::custos()
{
    // Vehicle 20 is valued at 50000, with entries on accounts 1 and 1003 totalling 20000. The 7000
    // entry on account 999 is expected to be left out of the costs.
    m_cat->exec(QStringLiteral("UPDATE frtVeiculo SET vlVeiculo = 50000 WHERE idVeiculo = 20;"
                               " INSERT INTO dbTALMUR.tlmLANCAMENTO (idCONTADEBITO, idVeiculo, vlLANCAMENTO) VALUES (1, 20, 15000), (1003, 20, 5000), (999, 20, 7000)"));
    TfrmCadVeiculo w;
    w.show();
    QVERIFY(w.QRY->locate(QStringLiteral("idVeiculo"), 20));
    w.SetFields();
    QCOMPARE(w.edtGastos->Valor(), 20000.0);
    // The result is 50000 - 20000 = 30000, and 30000 / 50000 gives 60,00% with a comma decimal.
    QCOMPARE(w.edtResultado->Valor(), 30000.0);
    QCOMPARE(w.edtPercentual->text(), QStringLiteral("60,00%"));
}

void TestVeiculo::visibilidade_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("ve");
    // vehicle 4 in the demo: branch 2, fleet type 12, subtype heavy — all granted to carlos
    QTest::newRow("tudo concedido") << QString() << true;
    // Each refusing row removes one grant that user 4, carlos, holds for vehicle 4.
    QTest::newRow("sem a filial") << "DELETE FROM segVisibilidadeFilial WHERE idUsuario = 4 AND idFilial = 2" << false;
    QTest::newRow("sem o tipo de frota") << "DELETE FROM estUsuarioTipoFrota WHERE idUsuario = 4 AND idTipoFrota = 2" << false;
    QTest::newRow("sem o subtipo") << "DELETE FROM estUsuarioSubTipoFrota WHERE idUsuario = 4 AND idSubTipoFrota = 2" << false;
}

void TestVeiculo::visibilidade()
{
    QFETCH(QString, fixture);
    QFETCH(bool, ve);
    // Checks the premise that vehicle 4 sits at branch 2 before any fixture runs.
    QCOMPARE(valor(QStringLiteral("SELECT idFilial FROM frtVeiculo WHERE idVeiculo = 4")).toInt(), 2);
    if (!fixture.isEmpty())
        m_cat->exec(fixture);
    // The form is opened as carlos, so only vehicles visible to user 4 should load.
    usuario(4, QStringLiteral("carlos"));
    TfrmCadVeiculo w;
    w.show();
    const QString placa = valor(QStringLiteral("SELECT dsPlaca FROM frtVeiculo WHERE idVeiculo = 4")).toString();
    // neither the first rows nor a search show it
    w.QRY->fetchAll();
    QCOMPARE(w.QRY->locate(QStringLiteral("idVeiculo"), 4), ve);
    // Searches for the vehicle's stored plate using the first search option.
    w.cmbLocalizaPor->setCurrentIndex(0);
    w.EdtTextoLocaliza->setText(placa);
    w.btnLocalizaClick();
    QCOMPARE(w.QRY->locate(QStringLiteral("idVeiculo"), 4), ve);
}

void TestVeiculo::descreveAlteracoes_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("descricao");
    QTest::newRow("placa") << R"({"Placa":"ABC1234","Cor":"AZUL"})" << R"({"Placa":"XYZ9876","Cor":"AZUL"})" << "Placa: De ABC1234 Para XYZ9876 | ";
    // Changes follow the key order of the before object, not of the after object.
    QTest::newRow("ordem do antes") << R"({"Cor":"AZUL","Placa":"A"})" << R"({"Placa":"B","Cor":"PRETA"})" << "Cor: De AZUL Para PRETA | Placa: De A Para B | ";
    // idMarca differs but yields nothing; only the Marca text is compared, and it is unchanged.
    QTest::newRow("id ignorado") << R"({"idMarca":1,"Marca":"X"})" << R"({"idMarca":2,"Marca":"X"})" << "";
    // A key missing from the after object yields nothing.
    QTest::newRow("ausente depois") << R"({"Motor":"M1"})" << R"({})" << "";
    // Numbers print as written, and null prints as empty, which gives two spaces in "De  Para".
    QTest::newRow("números e nulos") << R"({"Valor":50000,"Placa":null})" << R"({"Valor":50000.5,"Placa":"A"})" << "Valor: De 50000 Para 50000.5 | Placa: De  Para A | ";
    // Malformed JSON, an empty string or a non-object top level all give an empty description.
    QTest::newRow("malformado") << R"({"Placa": "ABC)" << R"({"Placa":"X"})" << "";
    QTest::newRow("vazio") << "" << R"({"Placa":"X"})" << "";
    QTest::newRow("não objeto") << "[1]" << "[2]" << "";
}

void TestVeiculo::descreveAlteracoes()
{
    QFETCH(QString, antes);
    QFETCH(QString, depois);
    QFETCH(QString, descricao);
    QCOMPARE(TfrmHistoricoVeiculo::DescreveAlteracoes(antes, depois), descricao);
}

void TestVeiculo::historicoDoDemo()
{
    // vehicle 1: insertion, a plate change, a malformed snapshot, a change by a login since removed, a transfer
    TfrmHistoricoVeiculo h;
    h.idVeiculo = 1;
    h.show();
    // show builds five rows. Row 0 is expected to be the insertion, row 1 the transfer, and row 4
    // the change by jose.antigo.
    QCOMPARE(h.lsvHistorico->topLevelItemCount(), 5);
    QCOMPARE(h.lsvHistorico->topLevelItem(0)->text(2), QStringLiteral("Inclusão"));
    QCOMPARE(h.lsvHistorico->topLevelItem(0)->text(3), QStringLiteral("Inclusão de Veiculo"));
    // The insertion row's user column shows a full name instead of a login.
    QCOMPARE(h.lsvHistorico->topLevelItem(0)->text(1), QStringLiteral("ADMINISTRADOR DO SISTEMA"));
    QCOMPARE(h.lsvHistorico->topLevelItem(1)->text(2), QStringLiteral("TRANSFERÊNCIA"));
    QVERIFY(h.lsvHistorico->topLevelItem(2)->text(3).startsWith(QLatin1String("Placa: De QWE1234 Para ")));
    // The row whose snapshot cannot be parsed has an empty description.
    QCOMPARE(h.lsvHistorico->topLevelItem(3)->text(3), QString());
    // This row's user column shows the login jose.antigo.
    QCOMPARE(h.lsvHistorico->topLevelItem(4)->text(1), QStringLiteral("jose.antigo"));
    QCOMPARE(h.lsvHistorico->topLevelItem(4)->text(3), QStringLiteral("Cor: De PRATA Para BRANCA | "));

    // The header labels are set by hand before GeraPlanilha, which returns the path of the
    // spreadsheet it wrote.
    h.lblNumero->setText(QStringLiteral("Nº  10001"));
    h.lblPlaca->setText(QStringLiteral("Placa:  ABC"));
    const QString arquivo = h.GeraPlanilha(m_svc->folder() + QStringLiteral("/h.xlsx"));
    QVERIFY(QFile::exists(arquivo));
}

VARNELO_TEST_MAIN(TestVeiculo)
#include "tst_veiculo.moc"
