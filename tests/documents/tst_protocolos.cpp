/*
 * Drives the protocol filing form and the requester's inbox form against a seeded catalogue, and
 * also calls the status-change and insert procedures directly. Each test gets a fresh catalogue
 * and services object from init. The seed holds one branch, two people with users, three
 * destinations, subjects, and the request and handling statuses, and the session is person 10.
 * Form tests queue scripted dialog answers before the click that asks for them, then check the
 * last dialog text and the rows written. Each data-driven test pairs a _data slot that fills
 * columns with a slot that fetches them.
 */
#include "app/Geral.h"
#include "centraldb/ServerClock.h"
#include "documents/protocolos/CadProtocolo.h"
#include "documents/protocolos/ProtocolosConcluidosOuRejeitados.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

// Document protocols on the real schema and procedures: filing one, its attachments in the local
// store, the requester's inbox and the procedures' refusals.
class TestProtocolos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nomeArmazenado_data();
    void nomeArmazenado();
    void filingAndAttachments();
    void failedRowLeavesNoObject();
    void search();
    void inbox();
    void statusRefusals_data();
    void statusRefusals();
    void demo();

private:
    // Clicks the widget the form's toolbar made for the action, so the click takes the same route
    // as a user's.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    // Path where the local store keeps an attachment: the services' folder, the storage subfolder,
    // the bucket and the protocol prefix, then the stored name.
    QString objeto(const QString &chave) const { return QDir(m_svc->folder()).filePath(QStringLiteral("Armazenamento/quorvel-bucket/protocolo/") + chave); }
    // Writes the bytes to a new file in a subfolder of the services' folder and returns its path,
    // to be offered as a picked file.
    QString arquivo(const QString &pasta, const QString &nome, const QByteArray &bytes)
    {
        QDir(m_svc->folder()).mkpath(pasta);
        const QString p = QDir(m_svc->folder()).filePath(pasta + u'/' + nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
    // Runs one query on the catalogue and returns its single value, used to check the rows the
    // forms or procedures wrote.
    QVariant valor(const QString &sql) { return m_cat->scalar(sql); }
    // Built in init and released in cleanup; demo replaces it with a catalogue built with the demo
    // data.
    std::unique_ptr<TestCatalogue> m_cat;
    // Holds the dialog script and the local session; cleanup releases it before the catalogue.
    std::unique_ptr<TestServices> m_svc;
};

void TestProtocolos::init()
{
    m_cat = std::make_unique<TestCatalogue>();
    m_svc = std::make_unique<TestServices>();
    // Person 10 has telephones but no SMS phone and person 11 the reverse, which the telephone
    // field check relies on. Destination 3 has no subject. Status ids skip numbers: 6 and 11 are
    // the two finished handling states the inbox tests use.
    m_cat->exec(QStringLiteral(
        "INSERT INTO tbgFilial (idFilial, nmFilial) VALUES (1, 'MATRIZ');"
        "INSERT INTO tbgPessoa (idPessoa, nmPessoa, dsEmail, cdTelefones, cdFoneSMS) VALUES (10, 'RAFAEL COSTA', 'rafael@x.com', '(11) 3333-0000', NULL),"
        " (11, 'OUTRA PESSOA', 'outra@x.com', NULL, '(11) 9999-0000');"
        "INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (10, 'rafael', 1), (11, 'outra', 1);"
        "INSERT INTO proDestino (idDestino, nmDestino) VALUES (1, 'TI'), (2, 'MANUTENÇÃO'), (3, 'INTERNO');"
        "INSERT INTO proAssuntoDestino (idAssunto, dsAssunto, idDestino) VALUES (1, 'Impressora', 1), (2, 'Acesso', 1), (3, 'Elétrica', 2);"
        "INSERT INTO proStatusSolicitacao (idStatusSolicitacao, nmStatusSolicitacao) VALUES (1, 'NOVA'), (3, 'REJEITADA'), (4, 'APROVADA');"
        "INSERT INTO proStatusProducao (idStatusProducao, nmStatusProducao) VALUES (1, 'ABERTA'), (2, 'EM ATENDIMENTO'), (5, 'ENCERRADA'),"
        " (6, 'CONCLUÍDA - AGUARDANDO'), (11, 'CONCLUÍDA')"));
    // The session is person 10 at branch 1, so the forms see RAFAEL COSTA as requester and list
    // his protocols.
    TLocal &l = m_svc->local();
    l.idUsuario = 10;
    l.idFilialUsuario = 1;
    l.Nome = QStringLiteral("RAFAEL COSTA");
}

void TestProtocolos::cleanup()
{
    // Passes an empty QDateTime to the server clock, so a time fixed by one test is not seen by
    // the next.
    ServerClock::setFixed(QDateTime());
    m_svc.reset();
    m_cat.reset();
}

// Each row gives the picked path, the stored names already taken, and the expected name: the
// moment as yyMMddhhmmss, a dash, then the file name with accents dropped and spaces turned into
// underscores. For example, 2025-07-01 09:03:04 gives 250701090304.
void TestProtocolos::nomeArmazenado_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QStringList>("ocupados");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("picked at 09:03:04") << QStringLiteral("/home/u/Relatório final.pdf") << QStringList() << QStringLiteral("250701090304-Relatorio_final.pdf");
    // The cleaned name is already taken at 090304, so it moves one second to 090305.
    QTest::newRow("same second, same cleaned name")
        << QStringLiteral("/outra/Relatorio final.pdf") << QStringList{QStringLiteral("250701090304-Relatorio_final.pdf")}
        << QStringLiteral("250701090305-Relatorio_final.pdf");
    // With 04 and 05 both taken, the next free second is 06. A backslash path still yields only
    // the file name.
    QTest::newRow("two taken") << QStringLiteral("C:\\docs\\Relatório final.pdf")
                               << QStringList{QStringLiteral("250701090304-Relatorio_final.pdf"), QStringLiteral("250701090305-Relatorio_final.pdf")}
                               << QStringLiteral("250701090306-Relatorio_final.pdf");
    // Only the whole name collides, so a different cleaned name keeps the original second; nº
    // becomes no.
    QTest::newRow("same second, other name") << QStringLiteral("/x/Ofício nº 1.docx") << QStringList{QStringLiteral("250701090304-Relatorio_final.pdf")}
                                             << QStringLiteral("250701090304-Oficio_no_1.docx");
}

void TestProtocolos::nomeArmazenado()
{
    QFETCH(QString, local);
    QFETCH(QStringList, ocupados);
    QFETCH(QString, esperado);
    const QDateTime momento(QDate(2025, 7, 1), QTime(9, 3, 4));
    // The lambda is the taken-name test, which NomeLivre consults for each candidate second.
    QCOMPARE(TfrmCadProtocolo::NomeLivre(local, momento, [&](const QString &n) { return ocupados.contains(n); }), esperado);
}

void TestProtocolos::filingAndAttachments()
{
    // The server clock gives the protocol its date and time (09:00), and the station clock gives
    // the stored names their moment (09:03:04). The two are told apart in the checks below.
    ServerClock::setFixed(QDateTime(QDate(2025, 7, 1), QTime(9, 0, 0)));
    TfrmCadProtocolo w;
    w.RelogioEstacao = [] { return QDateTime(QDate(2025, 7, 1), QTime(9, 3, 4)); };
    w.show();
    // Including fills the header from the server clock, the session and the seed.
    clica(w, w.tbtInclui);
    QCOMPARE(w.edtData->text(), QStringLiteral("01/07/2025"));
    QCOMPARE(w.edtHora->text(), QStringLiteral("09:00"));
    QCOMPARE(w.edtFilial->text(), QStringLiteral("MATRIZ"));
    QCOMPARE(w.edtSolicitante->text(), QStringLiteral("RAFAEL COSTA"));
    QCOMPARE(w.edtStatus->text(), QStringLiteral("NOVA"));
    QCOMPARE(w.edtEmail->text(), QStringLiteral("rafael@x.com"));
    QCOMPARE(w.edtTelefone->text(), QStringLiteral("(11) 3333-0000"));   // no SMS phone: the telephones
    // destination 3 is never offered; nothing to attach to while typing
    QCOMPARE(w.cmbDestino->count(), 3);
    QCOMPARE(w.cmbDestino->itemText(0), QStringLiteral("-- Selecione um destino --"));
    // Attaching needs a saved protocol, so the button is off while typing.
    QVERIFY(!w.btnAnexar->isEnabled());

    // the checks in order, each on its field
    w.edtTelefone->clear();
    // Each save stops at the first missing field and shows its message. Filling one field at a
    // time walks the checks in order: destination, subject, telephone, title, description.
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Escolha o Destino!"));
    w.cmbDestino->setCurrentIndex(w.cmbDestino->findText(QStringLiteral("TI")));
    // The slot is called by hand after setting the index, so the chosen destination's subjects
    // load.
    w.cmbDestinoChange();
    QCOMPARE(w.cmbAssunto->itemText(0), QStringLiteral("-- Selecione um Assunto --"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Escolha o Assunto!"));
    w.cmbAssunto->setCurrentIndex(w.cmbAssunto->findText(QStringLiteral("Impressora")));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe o Telefone!"));
    w.edtTelefone->setText(QStringLiteral("(11) 3333-0000"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe o Título!"));
    w.edtTitulo->setText(QStringLiteral("Impressora sem toner"));
    clica(w, w.tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe a Descrição do Protocolo!"));
    // No row is written while any check fails.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM proProtocolo")).toInt(), 0);
    w.mmoTexto->setPlainText(QStringLiteral("Sem toner desde segunda."));
    // Counting messages before the last save shows that a complete save raises no dialog at all.
    const int antes = int(m_svc->dialogs.messages.size());
    clica(w, w.tbtGrava);
    QCOMPARE(int(m_svc->dialogs.messages.size()), antes);
    // The saved row is number 1 with status ids 1 and 1 (NOVA, ABERTA), requester 10, subject 1,
    // and flRejeicaoLida 0.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM proProtocolo WHERE nnProtocolo = 1 AND idStatusSolicitacao = 1 AND idStatusProducao = 1"
                                  " AND idSolicitante = 10 AND idAssunto = 1 AND flRejeicaoLida = 0")).toInt(), 1);
    QCOMPARE(w.edtNumero->text(), QStringLiteral("1"));
    // Once saved, the form shows the number and allows attaching.
    QVERIFY(w.btnAnexar->isEnabled());

    // altering and deleting are refused
    clica(w, w.tbtAltera);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Não é permitido alterar nesta tela, apenas incluir."));
    clica(w, w.tbtExclui);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Não é permitido excluir nesta tela, apenas incluir."));

    // two files picked in the same second whose cleaned names coincide
    const QString a = arquivo(QStringLiteral("a"), QStringLiteral("Relatório final.pdf"), "%PDF-1.4 um");
    const QString b = arquivo(QStringLiteral("b"), QStringLiteral("Relatorio final.pdf"), "%PDF-1.4 dois");
    // Queues both paths as the answer to the next file dialog.
    m_svc->dialogs.answerFiles({a, b});
    QTest::mouseClick(w.btnAnexar, Qt::LeftButton);
    // The caption reads Anexar again once the upload is done.
    QCOMPARE(w.btnAnexar->text(), QStringLiteral("Anexar"));
    QFile o1(objeto(QStringLiteral("250701090304-Relatorio_final.pdf"))), o2(objeto(QStringLiteral("250701090305-Relatorio_final.pdf")));
    QVERIFY(o1.open(QIODevice::ReadOnly));
    QVERIFY(o2.open(QIODevice::ReadOnly));
    QCOMPARE(o1.readAll(), QByteArray("%PDF-1.4 um"));
    QCOMPARE(o2.readAll(), QByteArray("%PDF-1.4 dois"));
    // The list shows the cleaned name without its time prefix, plus the size; "%PDF-1.4 um" is 11
    // bytes.
    QCOMPARE(w.clbAnexos->topLevelItemCount(), 2);
    QCOMPARE(w.clbAnexos->topLevelItem(0)->text(0), QStringLiteral("Relatorio_final.pdf"));
    QCOMPARE(w.clbAnexos->topLevelItem(0)->text(1), QStringLiteral("11 bytes"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ProArquivoProtocolo")).toInt(), 2);

    // download: nothing checked, then the first into a folder under its stored name
    QTest::mouseClick(w.btnDownload, Qt::LeftButton);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Selecione os arquivos para fazer o download."));
    w.clbAnexos->topLevelItem(0)->setCheckState(0, Qt::Checked);
    const QString destino = QDir(m_svc->folder()).filePath(QStringLiteral("baixados"));
    QDir().mkpath(destino);
    // Queues the folder as the answer to the directory dialog; the file lands there under its
    // stored, prefixed name.
    m_svc->dialogs.answerFolder(destino);
    QTest::mouseClick(w.btnDownload, Qt::LeftButton);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Operação concluída!"));
    QVERIFY(QFile::exists(QDir(destino).filePath(QStringLiteral("250701090304-Relatorio_final.pdf"))));

    // delete: confirmed, the object and its row go
    m_svc->dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(w.btnExcluirAnexo, Qt::LeftButton);
    QCOMPARE(w.clbAnexos->topLevelItemCount(), 1);
    QVERIFY(!QFile::exists(objeto(QStringLiteral("250701090304-Relatorio_final.pdf"))));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ProArquivoProtocolo")).toInt(), 1);
}

void TestProtocolos::failedRowLeavesNoObject()
{
    // An existing protocol by person 10, so the form has a record to open.
    m_cat->exec(QStringLiteral("INSERT INTO proProtocolo (idProtocolo, nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idStatusSolicitacao, idStatusProducao)"
                               " VALUES (1, 1, '2025-07-01 08:00:00.000', 'Um', 10, 1, 1)"));
    TfrmCadProtocolo w;
    w.RelogioEstacao = [] { return QDateTime(QDate(2025, 7, 1), QTime(9, 3, 4)); };
    w.show();
    // Switching to the data tab shows the current record; ChaveID 1 proves it is protocol 1.
    w.PGC->setCurrentWidget(w.tbsDados);
    QCOMPARE(w.ChaveID, 1);
    // the protocol went away meanwhile: the row is refused and the store keeps nothing
    m_cat->exec(QStringLiteral("DELETE FROM proProtocolo"));
    m_svc->dialogs.answerFiles({arquivo(QStringLiteral("c"), QStringLiteral("nota.txt"), "x")});
    QTest::mouseClick(w.btnAnexar, Qt::LeftButton);
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Falha ao anexar arquivos!"));
    // This is the name the upload would have used: station moment 09:03:04 plus nota.txt.
    QVERIFY(!QFile::exists(objeto(QStringLiteral("250701090304-nota.txt"))));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ProArquivoProtocolo")).toInt(), 0);
}

void TestProtocolos::search()
{
    // Four rows for person 10 around midnight of 5 March and one for person 11; the times bracket
    // both ends of that day.
    m_cat->exec(QStringLiteral("INSERT INTO proProtocolo (nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idStatusSolicitacao, idStatusProducao) VALUES "
                               "(1, '2025-03-04 23:59:59.000', 'Véspera', 10, 1, 1), (2, '2025-03-05 00:00:00.000', 'Meia-noite', 10, 1, 1),"
                               " (3, '2025-03-05 18:30:00.000', 'Tarde', 10, 1, 1), (4, '2025-03-06 00:00:00.000', 'Dia seguinte', 10, 1, 1),"
                               " (5, '2025-03-05 10:00:00.000', 'De outra pessoa', 11, 1, 1)"));
    TfrmCadProtocolo w;
    w.show();
    // Only the session user's four rows are listed, and the first one is the latest, 6 March.
    QCOMPARE(w.QRY->fetchedRows(), 4);   // his own only
    QCOMPARE(w.QRY->field(QStringLiteral("dsTitulo")).asString(), QStringLiteral("Dia seguinte"));

    w.cmbLocalizaPor->setCurrentIndex(0);   // Número
    w.EdtTextoLocaliza->setText(QStringLiteral("abc"));
    // Return runs the search.
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    // A number search rejects non-digits before querying.
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Informe somente números para localizar pelo Número."));
    w.EdtTextoLocaliza->setText(QStringLiteral("3"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    QCOMPARE(w.QRY->fetchedRows(), 1);
    QCOMPARE(w.QRY->field(QStringLiteral("dsTitulo")).asString(), QStringLiteral("Tarde"));

    w.cmbLocalizaPor->setCurrentIndex(3);   // Data, with its mask
    // Digits typed through the date mask get their slashes inserted.
    QTest::keyClicks(w.EdtTextoLocaliza, QStringLiteral("05032025"));
    QCOMPARE(w.EdtTextoLocaliza->text(), QStringLiteral("05/03/2025"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    // The date covers the whole day. 00:00:00 and 18:30 on the 5th count; 23:59:59 the day before
    // and 00:00 on the 6th do not; person 11's row is out.
    QCOMPARE(w.QRY->fetchedRows(), 2);

    w.cmbLocalizaPor->setCurrentIndex(1);   // Título, text taken literally
    // The trailing quote is searched as a character of the title, so nothing matches.
    w.EdtTextoLocaliza->setText(QStringLiteral("noite'"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    QCOMPARE(w.QRY->fetchedRows(), 0);
}

void TestProtocolos::inbox()
{
    // Person 10's rows cover each case: handling 6 awaiting approval (1 and 7), handling 11
    // concluded (2), rejected and unread (3), rejected and read (4), and open (5). Row 6 belongs
    // to person 11.
    m_cat->exec(QStringLiteral(
        "INSERT INTO proProtocolo (idProtocolo, nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idStatusSolicitacao, idStatusProducao, flRejeicaoLida) VALUES "
        "(1, 1, '2025-03-01 10:00:00.000', 'Aguardando', 10, 1, 6, 0),"
        " (2, 2, '2025-03-02 10:00:00.000', 'Concluído sem aprovação', 10, 1, 11, 0),"
        " (3, 3, '2025-03-03 10:00:00.000', 'Rejeitado', 10, 3, 1, 0),"
        " (4, 4, '2025-03-04 10:00:00.000', 'Rejeitado e lido', 10, 3, 1, 1),"
        " (5, 5, '2025-03-05 10:00:00.000', 'Aberto', 10, 1, 1, 0),"
        " (6, 6, '2025-03-06 10:00:00.000', 'De outra pessoa', 11, 1, 6, 0),"
        " (7, 7, '2025-03-07 10:00:00.000', 'Para aprovar', 10, 1, 6, 0)"));
    // Collects the first column of each row, the number padded with zeros to six digits.
    const auto linhas = [](TfrmProtocolosConcluidosOuRejeitados &w) {
        QStringList l;
        for (int i = 0; i < w.lsvProtocolos->topLevelItemCount(); ++i)
            l << w.lsvProtocolos->topLevelItem(i)->text(0);
        return l;
    };
    {
        TfrmProtocolosConcluidosOuRejeitados w;
        // Carrega returns how many it listed: 7, 3, 2 and 1, newest first. Rows 4 and 5 and person
        // 11's row 6 stay out.
        QCOMPARE(w.Carrega(), 4);
        QCOMPARE(linhas(w), (QStringList{QStringLiteral("000007"), QStringLiteral("000003"), QStringLiteral("000002"), QStringLiteral("000001")}));
        // The second column is the date and time as dd/MM/yyyy hh:mm.
        QCOMPARE(w.lsvProtocolos->topLevelItem(0)->text(1), QStringLiteral("07/03/2025 10:00"));
        // With nothing selected, no action button is on.
        QVERIFY(!w.btnAprovar->isEnabled());

        // handling status 11: listed, but neither approved nor rejected here
        w.lsvProtocolos->topLevelItem(2)->setSelected(true);
        w.lsvProtocolos->setCurrentItem(w.lsvProtocolos->topLevelItem(2));
        QVERIFY(!w.btnAprovar->isEnabled());
        QVERIFY(!w.btnReprovar->isEnabled());
        QVERIFY(!w.btnMarcarComoLido->isEnabled());

        // rejected with a reason: back to 1/1, a history line, out of the inbox
        w.lsvProtocolos->setCurrentItem(w.lsvProtocolos->topLevelItem(3));
        QVERIFY(w.btnReprovar->isEnabled());
        // Two answers are queued: Yes to the confirmation, then OK with the reason text.
        m_svc->dialogs.answer(MsgResult::Yes);
        m_svc->dialogs.answerText(true, QStringLiteral("falta a peça"));
        QTest::mouseClick(w.btnReprovar, Qt::LeftButton);
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("O protocolo nº 1 foi reprovado por você!"));
        // The status is packed as request*10 + handling, so 11 means request 1 and handling 1: new
        // and open again.
        QCOMPARE(valor(QStringLiteral("SELECT idStatusSolicitacao * 10 + idStatusProducao FROM proProtocolo WHERE idProtocolo = 1")).toInt(), 11);
        QCOMPARE(valor(QStringLiteral("SELECT dsHistorico FROM proHistorico WHERE idProtocolo = 1")).toString(),
                 QStringLiteral("Protocolo reprovado. MOTIVO: falta a peça"));
        // Protocol 1 leaves the list now that its handling is no longer 6.
        QCOMPARE(linhas(w), (QStringList{QStringLiteral("000007"), QStringLiteral("000003"), QStringLiteral("000002")}));

        // approved after the sector changed it meanwhile: refused, nothing written
        m_cat->exec(QStringLiteral("UPDATE proProtocolo SET idStatusProducao = 2 WHERE idProtocolo = 7"));
        w.lsvProtocolos->setCurrentItem(w.lsvProtocolos->topLevelItem(0));
        m_svc->dialogs.answer(MsgResult::Yes);
        QTest::mouseClick(w.btnAprovar, Qt::LeftButton);
        QVERIFY(m_svc->dialogs.last().text.startsWith(QStringLiteral("ERRO: ")));
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM proHistorico WHERE idProtocolo = 7")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("SELECT idStatusSolicitacao FROM proProtocolo WHERE idProtocolo = 7")).toInt(), 1);
        // After restoring handling 6 and reloading, the same approval goes through.
        m_cat->exec(QStringLiteral("UPDATE proProtocolo SET idStatusProducao = 6 WHERE idProtocolo = 7"));
        w.Carrega();
        w.lsvProtocolos->setCurrentItem(w.lsvProtocolos->topLevelItem(0));
        m_svc->dialogs.answer(MsgResult::Yes);
        QTest::mouseClick(w.btnAprovar, Qt::LeftButton);
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("O protocolo nº 7 foi aprovado por você!"));
        // 45 is request 4 (APROVADA) with handling 5 (ENCERRADA).
        QCOMPARE(valor(QStringLiteral("SELECT idStatusSolicitacao * 10 + idStatusProducao FROM proProtocolo WHERE idProtocolo = 7")).toInt(), 45);
        QCOMPARE(valor(QStringLiteral("SELECT dsHistorico FROM proHistorico WHERE idProtocolo = 7")).toString(), QStringLiteral("Protocolo aprovado."));
    }
    // the unread rejection is there again at the next login, until marked as read
    TfrmProtocolosConcluidosOuRejeitados w;
    QCOMPARE(w.Carrega(), 2);
    w.lsvProtocolos->setCurrentItem(w.lsvProtocolos->topLevelItem(0));
    QCOMPARE(w.lsvProtocolos->topLevelItem(0)->text(0), QStringLiteral("000003"));
    // On an unread rejection, only marking as read is offered.
    QVERIFY(w.btnMarcarComoLido->isEnabled());
    QVERIFY(!w.btnAprovar->isEnabled());
    m_svc->dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(w.btnMarcarComoLido, Qt::LeftButton);
    // Marking as read drops the item, and a fresh form then lists only protocol 2.
    QCOMPARE(w.lsvProtocolos->topLevelItemCount(), 1);
    TfrmProtocolosConcluidosOuRejeitados depois;
    QCOMPARE(depois.Carrega(), 1);
}

void TestProtocolos::statusRefusals_data()
{
    // Each row names the protocol, the handling the caller believes is current, the calling user,
    // and whether the change to 4/5 must be accepted.
    QTest::addColumn<int>("protocolo");
    QTest::addColumn<int>("anterior");
    QTest::addColumn<int>("usuario");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("as shown, by the requester") << 1 << 6 << 10 << true;
    // Protocol 1 is at 6, so a stale 2 is refused.
    QTest::newRow("status changed since shown") << 1 << 2 << 10 << false;
    // Person 11 is not the requester.
    QTest::newRow("another user") << 1 << 6 << 11 << false;
    // Protocol 2 at 11 is refused even with a matching previous handling.
    QTest::newRow("handling status 11") << 2 << 11 << 10 << false;
}

void TestProtocolos::statusRefusals()
{
    QFETCH(int, protocolo);
    QFETCH(int, anterior);
    QFETCH(int, usuario);
    QFETCH(bool, aceito);
    // Protocol 1 awaits approval at handling 6 and protocol 2 is concluded at 11; both belong to
    // person 10.
    m_cat->exec(QStringLiteral("INSERT INTO proProtocolo (idProtocolo, nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idStatusSolicitacao, idStatusProducao) VALUES "
                               "(1, 1, '2025-03-01 10:00:00.000', 'Aguardando', 10, 1, 6), (2, 2, '2025-03-02 10:00:00.000', 'Concluído', 10, 1, 11)"));
    // The procedure is called directly, with no form involved.
    TStoredProc sp(nullptr, QStringLiteral("SPUproProtocolo_AlteraStatus"));
    sp.setParam(QStringLiteral("@idProtocolo"), protocolo);
    sp.setParam(QStringLiteral("@idStatusSolicitacao"), 4);
    sp.setParam(QStringLiteral("@idStatusProducao"), 5);
    sp.setParam(QStringLiteral("@idStatusProducaoAnterior"), anterior);
    sp.setParam(QStringLiteral("@idUsuario"), usuario);
    // A refusal may come back as a return other than 1 or as a DbError; both count as not
    // accepted.
    bool ok = true;
    try {
        sp.execProc();
        ok = sp.retorno() == 1;
    } catch (const DbError &) {
        ok = false;
    }
    QCOMPARE(ok, aceito);
    // One row at handling 5 when accepted and none otherwise, so a refusal writes nothing.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM proProtocolo WHERE idStatusProducao = 5")).toInt(), aceito ? 1 : 0);
}

void TestProtocolos::demo()
{
    // the demo requester finds his inbox at login; the users the other tests drive find nothing
    m_svc.reset();
    m_cat.reset();
    m_cat = std::make_unique<TestCatalogue>(true);
    m_svc = std::make_unique<TestServices>();
    // Ids are looked up by login, since they come from the demo data.
    const int rafael = valor(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'rafael'")).toInt();
    QVERIFY(rafael > 0);
    // Each of these demo users gets an empty inbox.
    for (const char *login : {"maria", "joao", "carlos", "admin"}) {
        m_svc->local().idUsuario = valor(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = '%1'").arg(QLatin1String(login))).toInt();
        TfrmProtocolosConcluidosOuRejeitados w;
        QCOMPARE(w.Carrega(), 0);
    }
    m_svc->local().idUsuario = rafael;
    TfrmProtocolosConcluidosOuRejeitados w;
    // The demo requester sees three protocols, and the demo holds four attachment rows in all.
    QCOMPARE(w.Carrega(), 3);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ProArquivoProtocolo")).toInt(), 4);
    // a new protocol takes the number after the demo's
    TStoredProc sp(nullptr, QStringLiteral("SPIproProtocolo2"));
    sp.setParam(QStringLiteral("@dsTitulo"), QStringLiteral("Novo"));
    sp.setParam(QStringLiteral("@dsTelefone"), QStringLiteral("1"));
    sp.setParam(QStringLiteral("@dsSolicitacao"), QStringLiteral("Texto"));
    sp.setParam(QStringLiteral("@idSolicitante"), rafael);
    sp.setParam(QStringLiteral("@idAssunto"), 1);
    sp.execProc();
    QCOMPARE(valor(QStringLiteral("SELECT nnProtocolo FROM proProtocolo WHERE dsTitulo = 'Novo'")).toInt(), 7);
}

VARNELO_TEST_MAIN(TestProtocolos)
#include "tst_protocolos.moc"
