/*
 * Exercises TfrmCadTombamento on a TestCatalogue holding demo data, with TestServices recording
 * every dialog and supplying scripted answers. init logs in user 1 with a fixed set of permission
 * codes. cleanup clears the report preview hook and spreadsheet opener before releasing services
 * and catalogue. The helpers click toolbar buttons, select combo entries by id and fire the
 * activated signal, and read single values by SQL. Tests compare what the window offers, shows or
 * saves against direct queries. Some call the window's static SQL and sheet-filling functions
 * without the window.
 */
#include "app/Geral.h"
#include "app/RegistroJanelas.h"
#include "assets/tombamento/CadTombamento.h"
#include "documents/StorageSettings.h"
#include "reports/ExcelExport.h"
#include "reports/Report.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

// The tagging-record window on the demo catalogue: which locations it offers, one record per
// location, the street picker, the items' tag search, the history, attachments and the prints.
class TestTombamento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void locaisOferecidos();
    void incluiComLogradouroDoLocalizador();
    void localEmUso();
    void pesquisaEtiqueta_data();
    void pesquisaEtiqueta();
    void historico();
    void anexos();
    void impressoesSemItens();
    void impressoes();
    void inventarioComEnderecoIncompleto();

private:
    // Clicks the toolbar button that shows the action, so the click goes through the widget as a
    // user's would.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    // setCurrentIndex does not emit activated, so it is emitted by hand. Handlers tied to
    // activated, such as the company, branch and location cascade, then run.
    static void escolhe(QComboBox *c, int id)
    {
        c->setCurrentIndex(TGeral::RetornaIndexComboBox(c, id));
        emit c->activated(c->currentIndex());
    }
    // All item texts of the combo, prompt included, in display order.
    static QStringList textos(const QComboBox *c)
    {
        QStringList t;
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
        return t;
    }
    // One value from the catalogue; tests use it to compute expectations from the same data the
    // window reads.
    QVariant valor(const QString &sql) { return m_cat->scalar(sql); }
    // Opens the window on the record of this location name in this branch's order.
    void abre(TfrmCadTombamento &w, int idTombamento)
    {
        w.show();
        QVERIFY(w.QRY->locate(QStringLiteral("idTombamento"), idTombamento));
        w.SetFields();
        w.PGC->setCurrentWidget(w.tbsDados);
    }
    // The lowest record id, used as the demo record most tests open.
    int primeiro() { return valor(QStringLiteral("SELECT MIN(idTombamento) FROM estTombamento")).toInt(); }
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
};

// Places HistoricoTombamento.fr3 in the Relatorios folder beside the test program. The old copy is
// removed first because QFile::copy does not overwrite.
void TestTombamento::initTestCase()
{
    // the report template beside the test program, as beside the real one
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/Relatorios");
    QDir().mkpath(pasta);
    QFile::remove(pasta + QStringLiteral("/HistoricoTombamento.fr3"));
    QVERIFY(QFile::copy(QFINDTESTDATA("../../Relatorios/HistoricoTombamento.fr3"), pasta + QStringLiteral("/HistoricoTombamento.fr3")));
}

void TestTombamento::init()
{
    // The catalogue is built before the services and, in cleanup, released after them.
    m_cat = std::make_unique<TestCatalogue>(true);
    m_svc = std::make_unique<TestServices>();
    TLocal &l = m_svc->local();
    l.idUsuario = 1;
    l.nmLogin = QStringLiteral("admin");
    l.Nome = QStringLiteral("ADMINISTRADOR DO SISTEMA");
    // Permissoes holds each code as a decimal string.
    for (int c : {105240007, 105240016, 105240017, 105240018, 105240019, 105240020, 105240021, 105240022, 105240023})
        l.Permissoes << QString::number(c);
}

void TestTombamento::cleanup()
{
    // The hooks are cleared first, because impressoes installs lambdas that capture its locals by
    // reference and must not outlive that test.
    Report::setPreviewHook({});
    setSpreadsheetOpener({});
    m_svc.reset();
    m_cat.reset();
}

// Inserting offers the branch's flagged, linked, untagged locations; editing adds the record's own.
void TestTombamento::locaisOferecidos()
{
    // The lowest branch that has a flagged location not yet used by any record.
    const int filialLivre = valor(QStringLiteral("SELECT MIN(L.idFilial) FROM estLocal L WHERE L.flTombamento = 1"
                                                 " AND NOT EXISTS (SELECT 1 FROM estTombamento T WHERE T.idLocal = L.idLocal)")).toInt();
    // Adds three locations to that branch: a flagged one not linked to the user, a flagged one
    // linked below, and an unflagged one linked below. Only the flagged, linked one should be
    // offered.
    m_cat->exec(QStringLiteral("INSERT INTO estLocal (nmLocal, idFilial, idTipoLocal, flTombamento, flDesativado) VALUES ('SALA SEM VÍNCULO', %1, 8, 1, 0);"
                               "INSERT INTO estLocal (nmLocal, idFilial, idTipoLocal, flTombamento, flDesativado) VALUES ('AUDITÓRIO', %1, 8, 1, 0);"
                               "INSERT INTO estLocal (nmLocal, idFilial, idTipoLocal, flTombamento, flDesativado) VALUES ('ESTOQUE COMUM', %1, 1, 0, 0);")
                    .arg(filialLivre));
    m_cat->exec(QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) SELECT 1, idLocal FROM estLocal WHERE nmLocal IN ('AUDITÓRIO', 'ESTOQUE COMUM')"));

    TfrmCadTombamento w;
    w.show();
    clica(w, w.tbtInclui);
    QCOMPARE(w.Op(), TOperacao::i);
    escolhe(w.cbbEmpresa, 1);
    escolhe(w.cbbFilial, filialLivre);
    // The offered list is the prompt plus flagged, linked, unused locations of the branch: the new
    // AUDITÓRIO and the free PATRIMÔNIO.
    QCOMPARE(textos(w.cbbLocal), (QStringList{QStringLiteral("-- SELECIONE UM LOCAL --"), QStringLiteral("AUDITÓRIO"), QStringLiteral("PATRIMÔNIO")}));
    const int filialTomada = valor(QStringLiteral("SELECT idFilial FROM estTombamento WHERE idTombamento = %1").arg(primeiro())).toInt();
    // The first record's branch has no free flagged location left, so only the prompt remains.
    escolhe(w.cbbFilial, filialTomada);
    QCOMPARE(textos(w.cbbLocal), QStringList{QStringLiteral("-- SELECIONE UM LOCAL --")});
    clica(w, w.tbtCancela);

    // Editing offers the record's own location even though it is taken.
    abre(w, primeiro());
    QCOMPARE(w.cbbLocal->currentText(), QStringLiteral("PATRIMÔNIO"));
    QCOMPARE(textos(w.cbbLocal), (QStringList{QStringLiteral("-- SELECIONE UM LOCAL --"), QStringLiteral("PATRIMÔNIO")}));
    QCOMPARE(w.cbbFilial->currentData().toInt(), filialTomada);
    // The CNPJ field is masked; keeping only digits allows comparing it with the stored value.
    QCOMPARE(w.edtCNPJ->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))),
             valor(QStringLiteral("SELECT cdCNPJ FROM tbgFilial WHERE idFilial = %1").arg(filialTomada)).toString());
}

// A new record with the street chosen in the street picker: the cascade shows it and it is saved.
void TestTombamento::incluiComLogradouroDoLocalizador()
{
    const int rua = valor(QStringLiteral("SELECT MAX(idLogradouro) FROM tbgLogradouro")).toInt();
    // Replaces the street-picker window. It returns the last street id when opened with a parent
    // widget and an empty value otherwise, standing in for the user's choice.
    RegistroJanelas::registraChamada(QStringLiteral("TfrmCadLogradouro"), [rua](const QVariantMap &args) -> QVariant {
        return args.value(QStringLiteral("parent")).value<QWidget *>() ? QVariant(rua) : QVariant();
    });
    // The same kind of free flagged location, and its branch, so the new record can be saved.
    const int local = valor(QStringLiteral("SELECT MIN(L.idLocal) FROM estLocal L WHERE L.flTombamento = 1"
                                           " AND NOT EXISTS (SELECT 1 FROM estTombamento T WHERE T.idLocal = L.idLocal)")).toInt();
    const int filial = valor(QStringLiteral("SELECT idFilial FROM estLocal WHERE idLocal = %1").arg(local)).toInt();
    TfrmCadTombamento w;
    w.show();
    clica(w, w.tbtInclui);
    escolhe(w.cbbEmpresa, 1);
    escolhe(w.cbbFilial, filial);
    escolhe(w.cbbResponsavel, 1);
    // Choosing the responsible person fills the CPF, 11 digits once the mask is removed.
    QCOMPARE(w.edtCPF->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).size(), 11);
    escolhe(w.cbbLocal, local);
    clica(w, w.tbtGrava);
    // Saving without a street is refused with this message.
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Campo logradouro é obrigatório"));
    // The picker's id drives the cascade: state and neighbourhood are expected to match the
    // street's row in vwEndereco.
    QTest::mouseClick(w.btnLogradouro, Qt::LeftButton);
    QCOMPARE(w.cbbLogradouro->currentData().toInt(), rua);
    QCOMPARE(w.cbbEstado->currentData().toInt(), valor(QStringLiteral("SELECT idEstado FROM vwEndereco WHERE idLogradouro = %1").arg(rua)).toInt());
    QCOMPARE(w.cbbBairro->currentData().toInt(), valor(QStringLiteral("SELECT idBairro FROM vwEndereco WHERE idLogradouro = %1").arg(rua)).toInt());
    w.edtNumero->setText(QStringLiteral("77"));
    // Cleared so any message from the second save is caught.
    m_svc->dialogs.clear();
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(valor(QStringLiteral("SELECT idLogradouro FROM estTombamento WHERE idLocal = %1").arg(local)).toInt(), rua);
    QCOMPARE(valor(QStringLiteral("SELECT nnNumeroLogradouro FROM estTombamento WHERE idLocal = %1").arg(local)).toString(), QStringLiteral("77"));
    // After saving, the window's query row shows the new record's location.
    QCOMPARE(w.QRY->field(QStringLiteral("nmLocal")).asString(), QStringLiteral("PATRIMÔNIO"));
}

// A record moved to a location another record uses is refused, by the window and by the
// database; keeping its own location saves.
void TestTombamento::localEmUso()
{
    const int a = primeiro();
    const int filial = valor(QStringLiteral("SELECT idFilial FROM estTombamento WHERE idTombamento = %1").arg(a)).toInt();
    // A second flagged location in the same branch, then a second record on it, so that location
    // is in use.
    m_cat->exec(QStringLiteral("INSERT INTO estLocal (nmLocal, idFilial, idTipoLocal, flTombamento, flDesativado) VALUES ('AUDITÓRIO', %1, 8, 1, 0)").arg(filial));
    const int auditorio = valor(QStringLiteral("SELECT idLocal FROM estLocal WHERE nmLocal = 'AUDITÓRIO'")).toInt();
    m_cat->exec(QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (1, %1);"
                               "INSERT INTO estTombamento (idFilial, idLocal, idPessoa, idUsuarioCadastro, dtCadastro) VALUES (%2, %1, 1, 1, '2024-01-01 10:00:00')")
                    .arg(auditorio)
                    .arg(filial));

    TfrmCadTombamento w;
    abre(w, a);
    clica(w, w.tbtAltera);
    escolhe(w.cbbLocal, auditorio);
    // Saving the first record on the used location is refused, and the window stays in update
    // mode.
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Local selecionado já está em uso"));
    QCOMPARE(w.Op(), TOperacao::u);
    // Moving back to its own location lets the save go through, with the complement stored.
    escolhe(w.cbbLocal, valor(QStringLiteral("SELECT idLocal FROM estTombamento WHERE idTombamento = %1").arg(a)).toInt());
    w.edtComplemento->setText(QStringLiteral("SALA 9"));
    m_svc->dialogs.clear();
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(valor(QStringLiteral("SELECT dsComplementoLogradouro FROM estTombamento WHERE idTombamento = %1").arg(a)).toString(), QStringLiteral("SALA 9"));

    // past the window: the procedure and then the unique index
    TStoredProc sp;
    sp.setProcedureName(QStringLiteral("SPUestTombamento"));
    const QList<std::pair<const char *, QVariant>> valores = {
        {"@idTombamento", a}, {"@idPessoa", 1}, {"@idLogradouro", valor(QStringLiteral("SELECT idLogradouro FROM estTombamento WHERE idTombamento = %1").arg(a))},
        {"@idLocal", auditorio}, {"@idUsuarioCadastro", 1}, {"@idFilial", filial}};
    // Each pair's name, including its "@", becomes the parameter name.
    for (const auto &[n, v] : valores)
        sp.setParam(QLatin1String(n), v);
    try {
        sp.execProc();
        // Reached only if the procedure accepted the used location.
        QFAIL("a used location was accepted");
    } catch (const DbError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("Local selecionado já está em uso")), e.what());
    }
    bool recusado = false;
    try {
        // A plain UPDATE skips the procedure; any exception counts as the database refusing a
        // second record on one location.
        m_cat->exec(QStringLiteral("UPDATE estTombamento SET idLocal = %1 WHERE idTombamento = %2").arg(auditorio).arg(a));
    } catch (const std::exception &) {
        recusado = true;
    }
    QVERIFY(recusado);
}

void TestTombamento::pesquisaEtiqueta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("etiqueta");
    // The text is searched inside the tags. When several tags match, the first in list order
    // becomes current; with no match or empty text, nothing is selected.
    QTest::newRow("no meio da etiqueta") << "0003" << "100003";
    QTest::newRow("duas etiquetas: a primeira da lista") << "10003" << "100030";
    QTest::newRow("nenhuma") << "XYZ" << "";
    QTest::newRow("vazio") << "" << "";
}

void TestTombamento::pesquisaEtiqueta()
{
    QFETCH(QString, texto);
    QFETCH(QString, etiqueta);
    TfrmCadTombamento w;
    abre(w, primeiro());
    w.pgcDados->setCurrentWidget(w.tbsPatrimonio);
    QCOMPARE(w.lsvPatrimonio->topLevelItemCount(), valor(QStringLiteral("SELECT COUNT(*) FROM estPatrimonio WHERE idTombamento = %1").arg(primeiro())).toInt());
    // Column 5 of the item list is titled "Estado do Item".
    QCOMPARE(w.lsvPatrimonio->headerItem()->text(5), QStringLiteral("Estado do Item"));
    // Clears the current row so that a search that finds nothing leaves no row selected.
    w.lsvPatrimonio->setCurrentItem(nullptr);
    w.edtPesquisaEtiqueta->setText(texto);
    QTest::keyClick(w.edtPesquisaEtiqueta, Qt::Key_Return);
    QTreeWidgetItem *atual = w.lsvPatrimonio->currentItem();
    QCOMPARE(atual ? atual->text(1) : QString(), etiqueta);
    // With no row selected, asking to correct an item shows this message.
    if (etiqueta.isEmpty()) {
        m_svc->dialogs.clear();
        QTest::mouseClick(w.btnCorrigirItem, Qt::LeftButton);
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Selecione uma linha"));
    }
}

// The history lists the record's lines newest first, all items or the chosen one.
void TestTombamento::historico()
{
    const int a = primeiro();
    TfrmCadTombamento w;
    abre(w, a);
    w.pgcDados->setCurrentWidget(w.tbsHistorico);
    const int itens = valor(QStringLiteral("SELECT COUNT(*) FROM estPatrimonio WHERE idTombamento = %1").arg(a)).toInt();
    // One combo entry per item plus the all-items prompt.
    QCOMPARE(w.cbbItemHistorico->count(), itens + 1);
    QCOMPARE(w.cbbItemHistorico->itemText(0), QStringLiteral("-- Todos os itens --"));
    // With all items chosen, every history line of the record is listed.
    QCOMPARE(w.lsvHistorico->topLevelItemCount(), valor(QStringLiteral("SELECT COUNT(*) FROM estHistoricoPatrimonio WHERE idTombamento = %1").arg(a)).toInt());
    // an item corrected once: its two lines, the correction first
    const int item = valor(QStringLiteral("SELECT MIN(idPatrimonio) FROM estPatrimonio WHERE idTombamento = %1 AND cdEstado = 1").arg(a)).toInt();
    escolhe(w.cbbItemHistorico, item);
    QCOMPARE(w.lsvHistorico->topLevelItemCount(), 2);
    QCOMPARE(w.lsvHistorico->topLevelItem(0)->text(2), QStringLiteral("CORREÇÃO"));
    QCOMPARE(w.lsvHistorico->topLevelItem(1)->text(2), QStringLiteral("INCLUSÃO"));
    QCOMPARE(w.lsvHistorico->topLevelItem(0)->text(4), QStringLiteral("admin"));
    // Column 1 shows date and time as dd/MM/yyyy hh:mm.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(w.lsvHistorico->topLevelItem(0)->text(1)).hasMatch());
}

// Several files at once, one of them failing; names listed without their stamp; download and
// delete through the store.
void TestTombamento::anexos()
{
    const int a = primeiro();
    TfrmCadTombamento w;
    abre(w, a);
    w.pgcDados->setCurrentWidget(w.tbsAnexos);
    // The demo record starts with two attachments.
    QCOMPARE(w.lsvAnexos->topLevelItemCount(), 2);
    // in the order of the stored names, the older stamp first
    QCOMPARE(w.lsvAnexos->topLevelItem(0)->text(0), QStringLiteral("termo_responsabilidade.txt"));

    const QString pasta = m_svc->folder() + QStringLiteral("/meus");
    QDir().mkpath(pasta);
    // Writes two real files to upload; sumiu.txt is never created, so its upload must fail.
    for (const QString &n : {QStringLiteral("foto 1.jpg"), QStringLiteral("nota.pdf")}) {
        QFile f(pasta + u'/' + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("conteudo de " + n.toUtf8());
    }
    m_svc->dialogs.answerFiles({pasta + QStringLiteral("/foto 1.jpg"), pasta + QStringLiteral("/sumiu.txt"), pasta + QStringLiteral("/nota.pdf")});
    // One click uploads the three answered paths. The single message names the failing file, the
    // other two are stored (two to four), and the button text is restored.
    QTest::mouseClick(w.btnAnexar, Qt::LeftButton);
    QCOMPARE(m_svc->dialogs.messages.size(), 1);
    QVERIFY(m_svc->dialogs.last().text.startsWith(QStringLiteral("Falha ao anexar arquivos!")));
    QVERIFY(m_svc->dialogs.last().text.contains(QStringLiteral("sumiu.txt")));
    QCOMPARE(w.btnAnexar->text(), QStringLiteral("Anexar"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estArquivoTombamento WHERE idTombamento = %1").arg(a)).toInt(), 4);
    QCOMPARE(w.lsvAnexos->topLevelItemCount(), 4);
    // The space in the name is shown as an underscore.
    QTreeWidgetItem *foto = w.lsvAnexos->findItems(QStringLiteral("foto_1.jpg"), Qt::MatchExactly, 0).value(0);
    QVERIFY(foto);
    // Column 4 holds the stored key, expected to be 15 + 1 + 10 characters long.
    QCOMPARE(foto->text(4).size(), 15 + 1 + 10);
    // The uploaded object must exist in the local folder of the storage settings under that key.
    const QString objeto = StorageSettings::load(*Geral().Ini, Geral().PastaTemporaria).localFolder() + QStringLiteral("/quorvel-bucket/varnelo-tombamento/")
                           + foto->text(4);
    QVERIFY2(QFile::exists(objeto), qPrintable(objeto));

    // download: the stored object under the shown name
    const QString destino = m_svc->folder() + QStringLiteral("/baixados");
    QDir().mkpath(destino);
    w.lsvAnexos->setCurrentItem(foto);
    m_svc->dialogs.answerFolder(destino);
    // Double-click asks for a folder, answered by the script, and writes the stored bytes under
    // the shown name.
    emit w.lsvAnexos->itemDoubleClicked(foto, 0);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Download Concluído!"));
    QFile baixado(destino + QStringLiteral("/foto_1.jpg"));
    QVERIFY(baixado.open(QIODevice::ReadOnly));
    QCOMPARE(baixado.readAll(), QByteArray("conteudo de foto 1.jpg"));

    // a download the store refuses (the demo row's object is not in this store) is an error
    QTreeWidgetItem *semObjeto = w.lsvAnexos->topLevelItem(0);
    w.lsvAnexos->setCurrentItem(semObjeto);
    m_svc->dialogs.answerFolder(destino);
    emit w.lsvAnexos->itemDoubleClicked(semObjeto, 0);
    QVERIFY2(m_svc->dialogs.last().text.startsWith(QStringLiteral("ERRO: ")), qPrintable(m_svc->dialogs.last().text));
    QVERIFY(!QFile::exists(destino + QStringLiteral("/termo_responsabilidade.txt")));

    // delete: asks, then the row and the object go together
    w.lsvAnexos->setCurrentItem(nullptr);
    w.lsvAnexos->clearSelection();
    QTest::mouseClick(w.btnExcluirAnexo, Qt::LeftButton);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Selecione o Anexo que deseja excluir!"));
    foto = w.lsvAnexos->findItems(QStringLiteral("foto_1.jpg"), Qt::MatchExactly, 0).value(0);
    w.lsvAnexos->setCurrentItem(foto);
    // The Yes answer is queued before the click that asks the question.
    m_svc->dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(w.btnExcluirAnexo, Qt::LeftButton);
    // After the confirmation, the row leaves the table and the list, and the stored object is
    // deleted, leaving three.
    QCOMPARE(m_svc->dialogs.messages.at(m_svc->dialogs.messages.size() - 1).text, QStringLiteral("Deseja realmente excluir o anexo selecionado?"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estArquivoTombamento WHERE idTombamento = %1").arg(a)).toInt(), 3);
    QVERIFY(!QFile::exists(objeto));
    QCOMPARE(w.lsvAnexos->topLevelItemCount(), 3);
}

// A record without items: each print entry says so and produces nothing.
void TestTombamento::impressoesSemItens()
{
    // A new record on a free flagged location, with no items.
    const int local = valor(QStringLiteral("SELECT MIN(L.idLocal) FROM estLocal L WHERE L.flTombamento = 1"
                                           " AND NOT EXISTS (SELECT 1 FROM estTombamento T WHERE T.idLocal = L.idLocal)")).toInt();
    m_cat->exec(QStringLiteral("INSERT INTO estTombamento (idFilial, idLocal, idPessoa, idUsuarioCadastro, dtCadastro)"
                               " SELECT idFilial, idLocal, 1, 1, '2030-01-01 10:00:00' FROM estLocal WHERE idLocal = %1").arg(local));
    const int vazio = valor(QStringLiteral("SELECT idTombamento FROM estTombamento WHERE idLocal = %1").arg(local)).toInt();
    int previas = 0, planilhas = 0;
    // Counters instead of real previews and spreadsheet openings; both must stay zero.
    Report::setPreviewHook([&previas](Report &) { ++previas; });
    setSpreadsheetOpener([&planilhas](const QString &) { ++planilhas; });
    TfrmCadTombamento w;
    abre(w, vazio);
    // Each of the three print actions shows only the no-items message.
    for (QAction *a : {w.actImpressaoLista, w.actImpressaoListaExcel, w.actImpressaoResumoExcel}) {
        m_svc->dialogs.clear();
        a->trigger();
        QCOMPARE(m_svc->dialogs.texts(), QStringList{QStringLiteral("Nenhum patrimônio cadastrado para esse tombamento!")});
    }
    QCOMPARE(previas, 0);
    QCOMPARE(planilhas, 0);
}

// The list report on the template and the two spreadsheets with their closing formulas.
void TestTombamento::impressoes()
{
    // The hook prepares the list report, counts Relatorio rows and reads the Usuario variable,
    // which must be the logged-in user's name.
    const int a = primeiro();
    const int itens = valor(QStringLiteral("SELECT COUNT(*) FROM estPatrimonio WHERE idTombamento = %1").arg(a)).toInt();
    int linhas = -1;
    QString usuario;
    Report::setPreviewHook([&](Report &r) {
        r.prepare();
        TReportDataSet *d = r.dataSet(QStringLiteral("Relatorio"));
        linhas = 0;
        for (d->first(); !d->eof(); d->next())
            ++linhas;
        usuario = r.variableValue(QStringLiteral("Usuario")).toString();
        QVERIFY(r.preparedPageCount() >= 1);
    });
    QStringList abertas;
    // Collects the paths of the spreadsheets written, instead of opening them.
    setSpreadsheetOpener([&abertas](const QString &p) { abertas << p; });
    TfrmCadTombamento w;
    abre(w, a);
    m_svc->dialogs.clear();
    w.actImpressaoLista->trigger();
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(linhas, itens);
    QCOMPARE(usuario, QStringLiteral("ADMINISTRADOR DO SISTEMA"));
    w.actImpressaoListaExcel->trigger();
    w.actImpressaoResumoExcel->trigger();
    QCOMPARE(abertas.size(), 2);
    for (const QString &p : abertas)
        QVERIFY(QFile::exists(p));

    // Runs the inventory SQL bound to user 1 and this record, the same query used for the list
    // sheet.
    TQuery q;
    q.setSql(TfrmCadTombamento::SqlInventario());
    q.bind(QStringLiteral(":usuario"), 1).bind(QStringLiteral(":id"), a);
    q.open();
    TPlanilhaExcel lista;
    // Returns the last item row. Headings occupy rows up to 7 and items start at row 8, so with
    // three items the last row is 10, and row 11 holds TOTAL and =SUM(J8:J10).
    const int ultima = TfrmCadTombamento::PreenchePlanilhaLista(lista, q);
    QCOMPARE(ultima, 7 + itens);
    QCOMPARE(lista.nome(), QStringLiteral("Tombamento"));
    QCOMPARE(lista.value(1, 1).toString(), QStringLiteral("Razão Social: "));
    QCOMPARE(lista.value(7, 3).toString(), QStringLiteral("Etiqueta"));
    QCOMPARE(lista.value(7, 11).toString(), QStringLiteral("Vida Útil em Ano(s)"));
    QCOMPARE(lista.value(ultima + 1, 9).toString(), QStringLiteral("TOTAL"));
    QCOMPARE(lista.formula(ultima + 1, 10), QStringLiteral("=SUM(J8:J%1)").arg(ultima));
    // The first item's state appears in column 7 as one of the three state names.
    QVERIFY(QStringList({QStringLiteral("BOM"), QStringLiteral("REGULAR"), QStringLiteral("RUIM")}).contains(lista.value(8, 7).toString()));

    TQuery r;
    r.setSql(TfrmCadTombamento::SqlResumo());
    r.bind(QStringLiteral(":id"), a);
    r.open();
    TPlanilhaExcel resumo;
    const int fim = TfrmCadTombamento::PreenchePlanilhaResumo(resumo, r);
    QCOMPARE(resumo.value(fim + 1, 8).toString(), QStringLiteral("TOTAL"));
    QCOMPARE(resumo.formula(fim + 1, 9), QStringLiteral("=SUM(I8:I%1)").arg(fim));
    QCOMPARE(resumo.formula(fim + 1, 10), QStringLiteral("=SUM(J8:J%1)").arg(fim));
    int soma = 0;
    for (int l = 8; l <= fim; ++l)
        soma += resumo.value(l, 9).toInt();
    QCOMPARE(soma, itens);
}

// A record without a street and saved by a user without a natural-person row still lists its items.
void TestTombamento::inventarioComEnderecoIncompleto()
{
    const int a = primeiro();
    // Removes the record's street and makes user 6, whose person row is deleted, its registering
    // user.
    m_cat->exec(QStringLiteral("UPDATE estTombamento SET idLogradouro = NULL, idUsuarioCadastro = 6 WHERE idTombamento = %1;"
                               "DELETE FROM tbgPessoaFisica WHERE idPessoa = 6")
                    .arg(a));
    TQuery q;
    q.setSql(TfrmCadTombamento::SqlInventario());
    q.bind(QStringLiteral(":usuario"), 1).bind(QStringLiteral(":id"), a);
    q.open();
    int n = 0;
    // The inventory must still return one row per item.
    for (; !q.eof(); q.next())
        ++n;
    QCOMPARE(n, valor(QStringLiteral("SELECT COUNT(*) FROM estPatrimonio WHERE idTombamento = %1").arg(a)).toInt());
}

VARNELO_TEST_MAIN(TestTombamento)
#include "tst_tombamento.moc"
