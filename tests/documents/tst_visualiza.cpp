#include "app/Geral.h"
#include "documents/visualizacao/Enderecos.h"
#include "documents/visualizacao/VerArquivosNaNuvem.h"
#include "documents/visualizacao/VisualizaArquivo.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPdfView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWebEngineView>

// The attachment viewers over the local store: thumbnails, zoom and rotation of pictures, PDF
// pages, the "not available" page, downloads, and the document viewer's list and addresses.
class TestVisualiza : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void thumbnailSize_data();
    void thumbnailSize();
    void loadsEachKind();
    void zoomAndRotation();
    void download();
    void viewerList();
    void addresses_data();
    void addresses();
    void imagePageEscapesAddress();
    void browserShowsGeneratedPage();

private:
    void grava(const QString &chave, const QByteArray &bytes)
    {
        const QString p = QDir(m_svc->folder()).filePath(QStringLiteral("Armazenamento/quorvel-bucket/varnelo-veiculo/") + chave);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    static QByteArray imagem(int w, int h, const char *formato)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, formato);
        return b;
    }
    static QByteArray pdf()
    {
        // two pages, written by Qt's own PDF writer
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        QPainter p(&w);
        p.drawText(200, 200, QStringLiteral("Página 1"));
        w.newPage();
        p.drawText(200, 200, QStringLiteral("Página 2"));
        p.end();
        return b;
    }
    std::unique_ptr<TfrmVerArquivosNaNuvem> abre(const QStringList &chaves)
    {
        auto w = std::make_unique<TfrmVerArquivosNaNuvem>();
        w->Pasta = QStringLiteral("varnelo-veiculo");
        w->ListaDeArquivos = chaves;
        w->show();   // the first showing loads
        return w;
    }
    static void seleciona(TfrmVerArquivosNaNuvem &w, int linha) { w.lsvArquivos->item(linha)->setSelected(true); }
    std::unique_ptr<TestServices> m_svc;
};

void TestVisualiza::init()
{
    m_svc = std::make_unique<TestServices>();
    m_svc->local().idUsuario = 10;
}

void TestVisualiza::cleanup() { m_svc.reset(); }

void TestVisualiza::thumbnailSize_data()
{
    QTest::addColumn<QSize>("imagem");
    QTest::addColumn<QSize>("miniatura");
    QTest::newRow("wide") << QSize(400, 200) << QSize(96, 48);
    QTest::newRow("tall") << QSize(300, 600) << QSize(48, 96);
    QTest::newRow("square") << QSize(50, 50) << QSize(96, 96);
    QTest::newRow("photo 4000x3000") << QSize(4000, 3000) << QSize(96, 72);
    QTest::newRow("rounding") << QSize(1000, 300) << QSize(96, 29);
}

void TestVisualiza::thumbnailSize()
{
    QFETCH(QSize, imagem);
    QFETCH(QSize, miniatura);
    QCOMPARE(TfrmVerArquivosNaNuvem::TamanhoMiniatura(imagem, QSize(96, 96)), miniatura);
}

void TestVisualiza::loadsEachKind()
{
    grava(QStringLiteral("placa.png"), imagem(400, 200, "PNG"));
    grava(QStringLiteral("quebrada.png"), QByteArray::fromHex("89504E470D0A1A0A") + "not a picture");
    grava(QStringLiteral("doc.pdf"), pdf());
    grava(QStringLiteral("pacote.zip"), QByteArray::fromHex("504B0304") + QByteArray(40, '\0'));
    grava(QStringLiteral("foto.jpg"), imagem(120, 90, "JPG"));
    auto w = abre({QStringLiteral("placa.png"), QStringLiteral("quebrada.png"), QStringLiteral("doc.pdf"), QStringLiteral("pacote.zip"),
                   QStringLiteral("foto.jpg"), QStringLiteral("sumiu.png")});
    QCOMPARE(w->windowTitle(), QStringLiteral("Visualizar Arquivos na Nuvem"));
    // a missing object is reported and the rest still loads
    QVERIFY(m_svc->dialogs.texts().join(u'|').contains(QStringLiteral("Erro ao baixar arquivo para a memória. ERRO: ")));
    QCOMPARE(w->lsvArquivos->count(), 6);
    QCOMPARE(w->Arquivos().at(0).TipoArquivo, QStringLiteral("PNG"));
    QCOMPARE(w->lsvArquivos->item(0)->data(Qt::UserRole + 2).toSize(), QSize(96, 48));
    // a picture that cannot be read says so in its row and does not stop the others
    QVERIFY(w->lsvArquivos->item(1)->text().endsWith(QStringLiteral("Visualização não disponível.")));
    QCOMPARE(w->Arquivos().at(2).TipoArquivo, QStringLiteral("PDF"));
    QCOMPARE(w->lsvArquivos->item(2)->data(Qt::UserRole + 1).toInt(), 1);
    QVERIFY(!w->lsvArquivos->item(2)->data(Qt::UserRole + 2).isValid());
    QCOMPARE(w->Arquivos().at(4).TipoArquivo, QStringLiteral("JPG"));
    QCOMPARE(w->lsvArquivos->item(4)->data(Qt::UserRole + 2).toSize(), QSize(96, 72));
    // nothing selected, no page shown, 100%
    QVERIFY(w->lsvArquivos->selectedItems().isEmpty());
    QVERIFY(!w->pgcVisualizacao->isVisible());
    QCOMPARE(w->Zoom(), TfrmVerArquivosNaNuvem::zn100);

    seleciona(*w, 3);
    QCOMPARE(w->pgcVisualizacao->currentWidget(), w->tbsNaoDisponivel);
    QCOMPARE(w->tbsNaoDisponivel->findChild<QLabel *>()->text(), QStringLiteral("Visualização não disponível.\nSerá necessário baixar o arquivo."));
    w->lsvArquivos->clearSelection();
    seleciona(*w, 2);
    QCOMPARE(w->pgcVisualizacao->currentWidget(), w->tbsPDF);
    QCOMPARE(w->pdfView->document()->status(), QPdfDocument::Status::Ready);
    QCOMPARE(w->pdfView->document()->pageCount(), 2);
    const QImage pagina = w->pdfView->document()->render(0, QSize(200, 280));
    QVERIFY(!pagina.isNull());
    QVERIFY(!w->tbtGirarDireita->isVisible());
    w->DefineZoom(TfrmVerArquivosNaNuvem::znLargura);
    QCOMPARE(w->pdfView->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    w->DefineZoom(TfrmVerArquivosNaNuvem::zn50);
    QCOMPARE(w->pdfView->zoomFactor(), 0.5);
}

void TestVisualiza::zoomAndRotation()
{
    grava(QStringLiteral("placa.png"), imagem(400, 200, "PNG"));
    auto w = abre({QStringLiteral("placa.png")});
    seleciona(*w, 0);
    QCOMPARE(w->pgcVisualizacao->currentWidget(), w->tbsImagem);
    QVERIFY(w->tbtGirarDireita->isVisible());
    QCOMPARE(w->TamanhoExibido(), QSize(400, 200));

    w->DefineZoom(TfrmVerArquivosNaNuvem::zn25);
    QCOMPARE(w->TamanhoExibido(), QSize(100, 50));
    w->tbtDiminuirZoom->trigger();   // already at the smallest
    QCOMPARE(w->Zoom(), TfrmVerArquivosNaNuvem::zn25);
    w->tbtAumentarZoom->trigger();
    QCOMPARE(w->Zoom(), TfrmVerArquivosNaNuvem::zn50);
    w->DefineZoom(TfrmVerArquivosNaNuvem::zn300);
    w->tbtAumentarZoom->trigger();   // already at the largest
    QCOMPARE(w->Zoom(), TfrmVerArquivosNaNuvem::zn300);
    QCOMPARE(w->TamanhoExibido(), QSize(1200, 600));
    QVERIFY(w->tbtAumentarZoom->isEnabled());

    // the fit modes turn both zoom buttons off
    for (auto z : {TfrmVerArquivosNaNuvem::znLargura, TfrmVerArquivosNaNuvem::znInteira}) {
        w->DefineZoom(z);
        QVERIFY(!w->tbtAumentarZoom->isEnabled());
        QVERIFY(!w->tbtDiminuirZoom->isEnabled());
        w->tbtDiminuirZoom->trigger();
        QCOMPARE(w->Zoom(), z);
    }

    // rotation swaps width and height
    w->DefineZoom(TfrmVerArquivosNaNuvem::zn100);
    w->tbtGirarDireita->trigger();
    QCOMPARE(w->ImagemAtual().size(), QSize(200, 400));
    QCOMPARE(w->TamanhoExibido(), QSize(200, 400));
    w->tbtGirarEsquerda->trigger();
    QCOMPARE(w->ImagemAtual().size(), QSize(400, 200));

    // deselecting clears the picture and hides the rotation
    w->lsvArquivos->clearSelection();
    QVERIFY(w->ImagemAtual().isNull());
    QVERIFY(!w->tbtGirarDireita->isVisible());
}

void TestVisualiza::download()
{
    const QByteArray png = imagem(40, 20, "PNG");
    grava(QStringLiteral("placa.png"), png);
    auto w = abre({QStringLiteral("placa.png")});
    w->tbtDownload->trigger();
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Selecione o arquivo que deseja baixar."));
    seleciona(*w, 0);
    const QString destino = QDir(m_svc->folder()).filePath(QStringLiteral("salvo.png"));
    m_svc->dialogs.answerFile(destino);
    w->tbtDownload->trigger();
    QCOMPARE(m_svc->dialogs.fileCaptions.last(), QStringLiteral("Salvar arquivos da nuvem"));
    QFile f(destino);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), png);
}

void TestVisualiza::viewerList()
{
    TfrmVisualizaArquivo w;
    w.UsaNavegador = false;
    w.EnderecoBase = QStringLiteral("https://intranet.example.com/ArquivosAnexados/Sinistro/");
    w.Documentos = {{QStringLiteral("1"), QStringLiteral("Boletim"), QStringLiteral("bo.PDF"), QStringLiteral("RECEBIDO")},
                    {QStringLiteral("2"), QStringLiteral("Foto"), QStringLiteral("frente.jpg"), QStringLiteral("PENDENTE")},
                    {QStringLiteral("3"), QStringLiteral("Laudo"), QStringLiteral("https://outro.example.com/laudo.png"), QStringLiteral("OK")}};
    w.show();
    w.MostraDocumento(0);
    QVERIFY(!w.btnAnterior->isVisible());
    QVERIFY(w.btnProximo->isVisible());
    QVERIFY(!w.pnlZoom->isVisible());   // a PDF: no zoom or rotation
    QCOMPARE(w.lblNome->text(), QStringLiteral("Boletim - RECEBIDO"));
    QCOMPARE(w.EnderecoAtual(), QStringLiteral("https://intranet.example.com/ArquivosAnexados/Sinistro/bo.PDF"));
    QTest::mouseClick(w.btnProximo, Qt::LeftButton);
    QVERIFY(w.pnlZoom->isVisible());
    QVERIFY(w.btnVisualizarPadrao->isVisible());
    QVERIFY(w.btnAnterior->isVisible());
    QTest::mouseClick(w.btnProximo, Qt::LeftButton);
    QCOMPARE(w.Indice(), 2);
    QVERIFY(!w.btnProximo->isVisible());
    QCOMPARE(w.EnderecoAtual(), QStringLiteral("https://outro.example.com/laudo.png"));

    // zoom in steps of 10 between 10 and 1000
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(w.btnZoomMenos, Qt::LeftButton);
    QCOMPARE(w.Zoom(), 10);
    QTest::mouseClick(w.btnRedefinirZoom, Qt::LeftButton);
    QCOMPARE(w.Zoom(), 100);
    for (int i = 0; i < 95; ++i)
        QTest::mouseClick(w.btnZoomMais, Qt::LeftButton);
    QCOMPARE(w.Zoom(), 1000);
}

void TestVisualiza::addresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("permitida");
    QTest::newRow("generated page") << QStringLiteral("about:blank") << true;
    QTest::newRow("the document") << QStringLiteral("https://intranet.example.com/a/b.png") << true;
    QTest::newRow("another site") << QStringLiteral("https://evil.example.com/") << false;
    QTest::newRow("same host, other file") << QStringLiteral("https://intranet.example.com/a/c.png") << false;
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
}

void TestVisualiza::addresses()
{
    QFETCH(QString, url);
    QFETCH(bool, permitida);
    QCOMPARE(Visualizacao::NavegacaoPermitida(url, {QStringLiteral("https://intranet.example.com/a/b.png")}), permitida);

    StorageSettings s;
    QCOMPARE(Visualizacao::EnderecoSeguro(QStringLiteral("http://h/x.pdf"), s), QStringLiteral("https://h/x.pdf"));
    s.webScheme = QStringLiteral("http");
    QCOMPARE(Visualizacao::EnderecoSeguro(QStringLiteral("http://h/x.pdf"), s), QStringLiteral("http://h/x.pdf"));
    QCOMPARE(Visualizacao::NomeArquivoSeguro(QStringLiteral("../../etc/Relatório final.pdf")), QStringLiteral("Relatorio_final.pdf"));
    QCOMPARE(Visualizacao::NomeArquivoSeguro(QStringLiteral("..")), QStringLiteral("arquivo"));
}

void TestVisualiza::imagePageEscapesAddress()
{
    const QString page = TfrmVisualizaArquivo::PaginaImagem(QStringLiteral("https://h/a.png\"><script>alert(1)</script>"));
    QVERIFY(page.contains(QStringLiteral("src=\"https://h/a.png&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"")));
    QVERIFY(!page.contains(QStringLiteral("<script>alert")));
    QVERIFY(page.contains(QStringLiteral("<html lang=\"pt-br\">")));
    QVERIFY(page.contains(QStringLiteral("<title>Visualizacao</title>")));
    QVERIFY(page.contains(QStringLiteral("id=\"Chave\" alt=\"Minha Figura\"")));
    for (int a : {90, 180, 270, 360})
        QVERIFY(page.contains(QStringLiteral(".gira_esquerda%1 { transform: rotate(-%1deg); }").arg(a)));
}

void TestVisualiza::browserShowsGeneratedPage()
{
    TfrmVisualizaArquivo w;
    w.Documentos = {{QStringLiteral("1"), QStringLiteral("Foto"), QStringLiteral("https://127.0.0.1:1/x.png"), QStringLiteral("OK")}};
    w.show();
    QWebEngineView *web = w.Navegador();
    QVERIFY(web);
    QSignalSpy carregou(web, &QWebEngineView::loadFinished);
    w.MostraDocumento(0);
    QVERIFY(carregou.wait(30000));
    QVERIFY(carregou.first().first().toBool());
    QSignalSpy titulo(web, &QWebEngineView::titleChanged);
    if (web->title() != QLatin1String("Visualizacao"))
        QVERIFY(titulo.wait(5000));
    QCOMPARE(web->title(), QStringLiteral("Visualizacao"));
    // rotation runs the page's own functions
    QTest::mouseClick(w.btnRotacionarDireita, Qt::LeftButton);
    bool pronto = false;
    QString classe;
    web->page()->runJavaScript(QStringLiteral("document.getElementById('Chave').className"), [&](const QVariant &v) {
        classe = v.toString();
        pronto = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(pronto, 5000);
    QCOMPARE(classe, QStringLiteral("gira_direita90"));
}

VARNELO_TEST_MAIN(TestVisualiza)
#include "tst_visualiza.moc"
