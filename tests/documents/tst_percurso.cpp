// The document windows as the demo requester meets them: filing a protocol with an attachment from
// the menu, the inbox that opens at the next login once the handling sector concluded it, approving
// it there, and the cloud browser over a picture, a PDF and a ZIP.
#include "app/Geral.h"
#include "app/RegistroJanelas.h"
#include "documents/Janelas.h"
#include "documents/protocolos/CadProtocolo.h"
#include "documents/protocolos/ProtocolosConcluidosOuRejeitados.h"
#include "documents/visualizacao/VerArquivosNaNuvem.h"
#include "Percurso.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

class TestPercursoDocumentos : public QObject {
    Q_OBJECT
private slots:
    // Registers the document windows once, so the menu and RegistroJanelas::chama can open them by
    // name.
    void initTestCase() { Documentos::registraJanelas(); }
    void protocoloAteAprovacao();
    void navegadorDeArquivos();

private:
    // Writes bytes at a path relative to the services folder, creating missing parent folders, and
    // returns the full path.
    static QString arquivo(TestServices &svc, const QString &relativo, const QByteArray &bytes)
    {
        const QString p = QDir(svc.folder()).filePath(relativo);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
    static QByteArray pdf()
    {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("Sans"), 28));
        p.drawText(400, 900, QStringLiteral("Orçamento de cadeiras — página 1"));
        w.newPage();
        p.drawText(400, 900, QStringLiteral("Página 2"));
        // Ending the painter finishes the PDF into b before it is returned. Without this the bytes
        // would be incomplete.
        p.end();
        return b;
    }
};

void TestPercursoDocumentos::protocoloAteAprovacao()
{
    TestCatalogue cat(true);
    TestServices svc;
    Percurso p(cat, svc);

    // first login: the demo protocols waiting for him open the inbox, which he closes
    QStringList primeiraVez;
    QString aprovado;
    // Counts inbox openings, because the handler records titles on the first opening and approves
    // on later ones.
    int vez = 0;
    AoAbrir<TfrmProtocolosConcluidosOuRejeitados> caixa([&](TfrmProtocolosConcluidosOuRejeitados &w) {
        ++vez;
        Percurso::foto(&w, QStringLiteral("protocolos_caixa_%1").arg(vez));
        if (vez == 1) {
            // Column 2 holds the protocol title.
            for (int i = 0; i < w.lsvProtocolos->topLevelItemCount(); ++i)
                primeiraVez << w.lsvProtocolos->topLevelItem(i)->text(2);
        } else {
            // the newest first: his new protocol, concluded by the sector
            QTreeWidgetItem *novo = w.lsvProtocolos->topLevelItem(0);
            // Approval happens only when the top row is the new protocol. Otherwise aprovado stays
            // empty and the later compare fails.
            if (novo && novo->text(2) == QLatin1String("Monitor piscando")) {
                w.lsvProtocolos->setCurrentItem(novo);
                // The Yes answer is queued before the click, so the confirmation dialog is
                // answered.
                svc.dialogs.answer(MsgResult::Yes);
                QTest::mouseClick(w.btnAprovar, Qt::LeftButton);
                aprovado = svc.dialogs.last().text;
            }
        }
        // The window is closed in every case so the login flow can continue.
        w.close();
    });
    QVERIFY(p.entra(QStringLiteral("rafael"), QStringLiteral("1234"), 2));
    // QTRY waits because the inbox opens after entra returns.
    QTRY_COMPARE(vez, 1);
    QVERIFY2(primeiraVez.contains(QStringLiteral("Ar-condicionado da sala 2")), qPrintable(primeiraVez.join(u'|')));

    // he files a protocol from the menu and attaches a PDF to it
    QVERIFY(p.menu(QStringLiteral("Cadastro de Protocolo")));
    auto *w = p.janela<TfrmCadProtocolo>();
    QVERIFY(w);
    // Starting a new record fills the requester from the logged-in user.
    QTest::mouseClick(w->tlbCadastro->widgetForAction(w->tbtInclui), Qt::LeftButton);
    QCOMPARE(w->edtSolicitante->text(), QStringLiteral("RAFAEL MENDES COSTA"));
    w->cmbDestino->setCurrentIndex(w->cmbDestino->findText(QStringLiteral("TECNOLOGIA DA INFORMAÇÃO")));
    // Runs the destination handler before the subject is looked up in cmbAssunto.
    w->cmbDestinoChange();
    w->cmbAssunto->setCurrentIndex(w->cmbAssunto->findText(QStringLiteral("Computador não liga")));
    w->edtTitulo->setText(QStringLiteral("Monitor piscando"));
    w->mmoTexto->setPlainText(QStringLiteral("O monitor do caixa pisca e apaga a cada poucos minutos."));
    QTest::mouseClick(w->tlbCadastro->widgetForAction(w->tbtGrava), Qt::LeftButton);
    // This passes when no message appeared or the last one does not start with "ERRO". On failure,
    // every message text is shown.
    QVERIFY2(svc.dialogs.messages.isEmpty() || !svc.dialogs.last().text.startsWith(QStringLiteral("ERRO")), qPrintable(svc.dialogs.texts().join(u'|')));
    const int numero = w->edtNumero->text().toInt();
    QCOMPARE(numero, 7);   // after the six of the demo
    // The file answer is queued before Anexar is clicked, so the file dialog returns this path.
    svc.dialogs.answerFiles({arquivo(svc, QStringLiteral("meus/Foto do monitor.pdf"), pdf())});
    QTest::mouseClick(w->btnAnexar, Qt::LeftButton);
    QCOMPARE(w->clbAnexos->topLevelItemCount(), 1);
    // The attached name is cleaned: directory dropped and spaces replaced by underscores.
    QCOMPARE(w->clbAnexos->topLevelItem(0)->text(0), QStringLiteral("Foto_do_monitor.pdf"));
    Percurso::foto(&p.principal(), QStringLiteral("protocolos_cadastro"));
    const QVariant id = cat.scalar(QStringLiteral("SELECT idProtocolo FROM proProtocolo WHERE nnProtocolo = 7"));
    // Exactly one attachment row is stored for the new protocol.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM ProArquivoProtocolo WHERE idProtocolo = %1").arg(id.toInt())).toInt(), 1);

    // the handling sector concludes it and waits for his approval
    cat.exec(QStringLiteral("UPDATE proProtocolo SET idStatusProducao = 6, nmResponsavel = 'SUPORTE TÉCNICO' WHERE nnProtocolo = 7"));

    // next login: the inbox opens with it on top and he approves it
    p.sai();
    QVERIFY(p.entra(QStringLiteral("rafael"), QStringLiteral("1234"), 2));
    QTRY_COMPARE(vez, 2);
    QCOMPARE(aprovado, QStringLiteral("O protocolo nº 7 foi aprovado por você!"));
    // The two statuses are packed into one number, so one compare checks both. 45 means request
    // status 4 and production status 5.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT idStatusSolicitacao * 10 + idStatusProducao FROM proProtocolo WHERE nnProtocolo = 7")).toInt(), 45);
    p.sai();
}

void TestPercursoDocumentos::navegadorDeArquivos()
{
    TestCatalogue cat(true);
    TestServices svc;
    Percurso p(cat, svc);
    // This inbox handler only closes the window, so it cannot block the browser test.
    AoAbrir<TfrmProtocolosConcluidosOuRejeitados> caixa([](TfrmProtocolosConcluidosOuRejeitados &w) { w.close(); });
    QVERIFY(p.entra(QStringLiteral("rafael"), QStringLiteral("1234"), 2));
    // The files go under the local storage folder, inside the bucket folder and the prefix passed
    // to the browser as "pasta".
    const QString pasta = QStringLiteral("Armazenamento/quorvel-bucket/varnelo-veiculo/");
    QImage img(800, 400, QImage::Format_RGB32);
    img.fill(QColor(0x1F, 0x3A, 0x5F));
    {
        QPainter pt(&img);
        pt.setPen(Qt::white);
        pt.setFont(QFont(QStringLiteral("Sans"), 60, QFont::Bold));
        pt.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("ABC-1D23"));
    }
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    arquivo(svc, pasta + QStringLiteral("placa.png"), png);
    arquivo(svc, pasta + QStringLiteral("documento.pdf"), pdf());
    // The archive is 22 bytes: four header bytes followed by 18 zero bytes.
    arquivo(svc, pasta + QStringLiteral("arquivos.zip"), QByteArray::fromHex("504B0506") + QByteArray(18, '\0'));

    // another window asks for the browser by its class name, as the vehicle record does
    RegistroJanelas::chama(QStringLiteral("TfrmVerArquivosNaNuvem"),
                           {{QStringLiteral("arquivos"), QStringList{QStringLiteral("placa.png"), QStringLiteral("documento.pdf"), QStringLiteral("arquivos.zip")}},
                            {QStringLiteral("pasta"), QStringLiteral("varnelo-veiculo/")}});
    auto *w = p.janela<TfrmVerArquivosNaNuvem>();
    QVERIFY(w);
    // Waits until all three files are listed.
    QTRY_COMPARE(w->lsvArquivos->count(), 3);
    // Each row is paired with the page it must show. The ZIP maps to the not-available page.
    const QList<std::pair<int, QWidget *>> paginas{{0, w->tbsImagem}, {1, w->tbsPDF}, {2, w->tbsNaoDisponivel}};
    for (const auto &[linha, pagina] : paginas) {
        // Clearing first leaves exactly one selected item, so the selection change picks the page.
        w->lsvArquivos->clearSelection();
        w->lsvArquivos->item(linha)->setSelected(true);
        QCOMPARE(w->pgcVisualizacao->currentWidget(), pagina);
        // Gives the preview time to paint before the snapshot.
        QTest::qWait(100);
        Percurso::foto(&p.principal(), QStringLiteral("navegador_%1").arg(linha));
    }
    // No message means none of the three files produced a dialog.
    QVERIFY(svc.dialogs.messages.isEmpty());
    p.sai();
}

VARNELO_TEST_MAIN(TestPercursoDocumentos)
#include "tst_percurso.moc"
