/*
 * Downloads every listed stored file into memory the first time the window is shown, lists them as
 * thumbnails, and shows the selected one as a zoomable, rotatable picture, as PDF pages read from
 * memory, or as a "not available" page. Chamada fills Pasta, BucketName, ListaDeArquivos and
 * Preparados before showing, and FormShow then runs Carrega once. Carrega builds m_arquivos and
 * stores each record's index in its list item's Qt::UserRole. A selection change runs
 * lsvArquivosSelectItem, which copies the picture into m_imagem or loads the PDF from m_pdfBytes,
 * then calls AplicaZoom. AplicaZoom sends the shared m_zoom level either to the PDF view or to
 * MostraImagem.
 */
#include "documents/visualizacao/VerArquivosNaNuvem.h"
#include "app/AreaMDI.h"
#include "app/Geral.h"
#include "documents/FileUtils.h"
#include "documents/StorageError.h"
#include "documents/Janelas.h"
#include "framework/Cad.h"
#include "documents/visualizacao/Enderecos.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {
// Both tables are indexed by TZoom, so their order must match the enum. The two fit modes have
// factor 0 because their size is computed from the viewport and never read from this table.
const char *const kZoomTextos[] = {"Largura da imagem", "Imagem inteira", "25%", "50%", "75%", "100%", "150%", "200%", "300%"};
const double kZoomFatores[] = {0, 0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0};
bool ehImagem(const QString &tipo)
{
    // Compares against the exact upper-case kind names that DetectarTipoDeArquivo_EmMemoria
    // returns; no other picture kind gets a thumbnail or the picture page.
    return tipo == QLatin1String("JPG") || tipo == QLatin1String("PNG") || tipo == QLatin1String("GIF") || tipo == QLatin1String("BMP");
}
// Icons of the list: 0 any file, 1 PDF (pictures get their thumbnail).
QIcon iconeGenerico(bool pdf)
{
    // The 60x80 page is placed at (18, 8) on the 96-pixel square, leaving 18 pixels on each side
    // and 8 above and below, so it sits centred like the picture thumbnails.
    QPixmap p(TfrmVerArquivosNaNuvem::LadoMiniatura, TfrmVerArquivosNaNuvem::LadoMiniatura);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(pdf ? QColor(0xC6, 0x28, 0x28) : QColor(0x90, 0x90, 0x90));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRect(18, 8, 60, 80), 6, 6);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(18);
    g.setFont(f);
    g.drawText(QRect(18, 8, 60, 80), Qt::AlignCenter, pdf ? QStringLiteral("PDF") : QStringLiteral("?"));
    return QIcon(p);
}
}

// m_pdf is parented to the window, so Qt deletes it with the window; the destructor only closes
// it.
TfrmVerArquivosNaNuvem::TfrmVerArquivosNaNuvem(QWidget *owner) : TfrmSimples(owner), m_pdf(new QPdfDocument(this))
{
    setObjectName(QStringLiteral("frmVerArquivosNaNuvem"));
    setWindowTitle(QStringLiteral("Visualizar Arquivos na Nuvem"));
    resize(980, 640);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *tlb = new QToolBar(this);
    tlb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbtDownload = tlb->addAction(QStringLiteral("Download"));
    tlb->addSeparator();
    tbtDiminuirZoom = tlb->addAction(QStringLiteral("Diminuir zoom"));
    tbtZoom = new QToolButton(tlb);
    tbtZoom->setText(QStringLiteral("Zoom"));
    tbtZoom->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(tbtZoom);
    // Menu entries 0 to zn300 map one-to-one onto TZoom values. DefineZoom ignores them while
    // nothing is selected.
    for (int i = 0; i <= zn300; ++i)
        menu->addAction(QString::fromUtf8(kZoomTextos[i]), this, [this, i] { DefineZoom(TZoom(i)); });
    tbtZoom->setMenu(menu);
    tlb->addWidget(tbtZoom);
    tbtAumentarZoom = tlb->addAction(QStringLiteral("Aumentar zoom"));
    tlb->addSeparator();
    tbtGirarEsquerda = tlb->addAction(QStringLiteral("Girar p/ Esquerda"));
    tbtGirarDireita = tlb->addAction(QStringLiteral("Girar p/ Direita"));
    v->addWidget(tlb);

    auto *split = new QSplitter(this);
    lsvArquivos = new QListWidget(split);
    lsvArquivos->setObjectName(QStringLiteral("lsvArquivos"));
    lsvArquivos->setViewMode(QListView::IconMode);
    lsvArquivos->setIconSize(QSize(LadoMiniatura, LadoMiniatura));
    lsvArquivos->setResizeMode(QListView::Adjust);
    lsvArquivos->setMovement(QListView::Static);
    // Each grid cell is 136 pixels (96 + 40), so the minimum width of 2 × 136 + 24 = 296 always
    // fits two thumbnail columns.
    lsvArquivos->setGridSize(QSize(LadoMiniatura + 40, LadoMiniatura + 40));
    lsvArquivos->setWordWrap(true);
    lsvArquivos->setMinimumWidth(2 * (LadoMiniatura + 40) + 24);

    pgcVisualizacao = new QStackedWidget(split);
    tbsImagem = new QWidget;
    sbxImagem = new QScrollArea(tbsImagem);
    imgImagem = new QLabel;
    imgImagem->setObjectName(QStringLiteral("imgImagem"));
    // Scaled contents let MostraImagem zoom by resizing the label alone, while the pixmap stays at
    // full resolution.
    imgImagem->setScaledContents(true);
    sbxImagem->setWidget(imgImagem);
    sbxImagem->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(tbsImagem))->addWidget(sbxImagem);
    tbsPDF = new QWidget;
    pdfView = new QPdfView(tbsPDF);
    pdfView->setObjectName(QStringLiteral("pdfView"));
    pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView->setDocument(m_pdf);
    (new QVBoxLayout(tbsPDF))->addWidget(pdfView);
    tbsNaoDisponivel = new QWidget;
    auto *nd = new QLabel(QStringLiteral("Visualização não disponível.\nSerá necessário baixar o arquivo."), tbsNaoDisponivel);
    nd->setObjectName(QStringLiteral("lblNaoDisponivel"));
    nd->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(tbsNaoDisponivel))->addWidget(nd);
    tbsCarregando = new QWidget;
    auto *ca = new QLabel(QStringLiteral("Carregando... Aguarde."), tbsCarregando);
    ca->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(tbsCarregando))->addWidget(ca);
    for (QWidget *w : {tbsImagem, tbsPDF, tbsNaoDisponivel, tbsCarregando})
        pgcVisualizacao->addWidget(w);
    // The view pane stays hidden until loading starts, and again after loading until a file is
    // picked.
    pgcVisualizacao->setVisible(false);
    split->setStretchFactor(1, 1);
    v->addWidget(split, 1);

    // The filter is installed on the viewport because the viewport, not the scroll area, receives
    // the wheel events.
    sbxImagem->viewport()->installEventFilter(this);
    connect(lsvArquivos, &QListWidget::itemSelectionChanged, this, [this] { Protegido([this] { lsvArquivosSelectItem(); }); });
    connect(tbtDownload, &QAction::triggered, this, [this] { Protegido([this] { tbtDownloadClick(); }); });
    connect(tbtDiminuirZoom, &QAction::triggered, this, [this] { Protegido([this] { tbtDiminuirZoomClick(); }); });
    connect(tbtAumentarZoom, &QAction::triggered, this, [this] { Protegido([this] { tbtAumentarZoomClick(); }); });
    connect(tbtGirarEsquerda, &QAction::triggered, this, [this] { Protegido([this] { tbtGirarClick(false); }); });
    connect(tbtGirarDireita, &QAction::triggered, this, [this] { Protegido([this] { tbtGirarClick(true); }); });
    // The rotation actions are shown only while a decoded picture is displayed (see
    // lsvArquivosSelectItem).
    tbtGirarEsquerda->setVisible(false);
    tbtGirarDireita->setVisible(false);
}

TfrmVerArquivosNaNuvem::~TfrmVerArquivosNaNuvem()
{
    // This runs while m_pdfBytes, which the document's buffer reads, still exists. The document
    // itself, as a child object, is destroyed later by the base class, after the members.
    m_pdf->close();
}

void TfrmVerArquivosNaNuvem::FormShow()
{
    Geral().DesabilitaOperacoes(this);
    // m_carregado stops a second showing from downloading everything again. Carrega sets it first,
    // so even a load that failed partway is not repeated.
    if (!m_carregado)
        Protegido([this] { Carrega(); });
}

bool TfrmVerArquivosNaNuvem::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

bool TfrmVerArquivosNaNuvem::eventFilter(QObject *watched, QEvent *event)
{
    // the wheel scrolls the picture by its own delta
    if (watched == sbxImagem->viewport() && event->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = sbxImagem->verticalScrollBar();
        // angleDelta is positive when the wheel turns away from the user, so one notch of 120
        // moves the bar up by 120 units, whatever the zoom level.
        bar->setValue(bar->value() - w->angleDelta().y());
        return true;
    }
    return TfrmSimples::eventFilter(watched, event);
}

QSize TfrmVerArquivosNaNuvem::TamanhoMiniatura(const QSize &imagem, const QSize &lista)
{
    // An unreadable or empty picture header yields an invalid size, which makes Carrega skip
    // decoding.
    if (imagem.width() <= 0 || imagem.height() <= 0)
        return QSize();
    // The longer side fills the square. Example: 4000x3000 gives r = 1.333 and 96x72; 1000x2000
    // gives r = 0.5 and 48x96.
    const double r = double(imagem.width()) / imagem.height();
    if (r >= 1)
        return QSize(lista.width(), int(std::lround(lista.width() / r)));
    return QSize(int(std::lround(r * lista.height())), lista.height());
}

QByteArray TfrmVerArquivosNaNuvem::Baixa(const QString &chave) const
{
    const TArmazenamento armazenamento = Documentos::Armazenamento();
    // Any entry that starts with "http", in any case, is a full address. Any other entry is an S3
    // key under Pasta.
    if (chave.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return Visualizacao::BaixaEndereco(chave, armazenamento.settings());
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    // An empty BucketName falls back to the configured bucket. The account and endpoint fields are
    // passed as they are, so empty values are left to AWS_S3_BaixarParaDispositivo.
    const QString bucket = BucketName.isEmpty() ? armazenamento.settings().bucket : BucketName;
    if (!armazenamento.AWS_S3_BaixarParaDispositivo(bucket, Pasta + chave, &destino, AccountName, AccountKey, AWSRegion, AWSStorageEndpoint))
        throw StorageError(QStringLiteral("o arquivo %1 não foi encontrado.").arg(chave));
    return bytes;
}

void TfrmVerArquivosNaNuvem::Carrega()
{
    // The flag is set before anything can fail, so FormShow never retries a load.
    m_carregado = true;
    // Normalising the folder lets Pasta + key form a path: "docs" and "a.jpg" give "docs/a.jpg".
    // An empty Pasta stays empty, so keys are used as given.
    if (!Pasta.isEmpty() && !Pasta.endsWith(u'/'))
        Pasta += u'/';
    pgcVisualizacao->setVisible(true);
    pgcVisualizacao->setCurrentWidget(tbsCarregando);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lsvArquivos->clear();
    m_arquivos.clear();
    for (int i = 0; i < ListaDeArquivos.size(); ++i) {
        const QString entrada = ListaDeArquivos.at(i);
        // Preparados is optional and may be shorter than the list; missing or empty fields fall
        // back to the entry itself and the name derived from it.
        TArquivoNaNuvem a = i < Preparados.size() ? Preparados.at(i) : TArquivoNaNuvem{};
        if (a.nmArquivoNaNuvem.isEmpty())
            a.nmArquivoNaNuvem = entrada;
        if (a.nmArquivo.isEmpty())
            a.nmArquivo = Arquivos::ObterNomeArquivoDaUrl(entrada, true);
        // A failed download is reported and leaves the content empty. The entry is still listed,
        // so indices stay aligned with ListaDeArquivos.
        try {
            a.Conteudo = Baixa(a.nmArquivoNaNuvem);
        } catch (const std::exception &e) {
            a.Conteudo.clear();
            // The wait cursor is lifted while the message box is open and set again afterwards for
            // the remaining downloads.
            QApplication::restoreOverrideCursor();
            Geral().MSG_OK(QStringLiteral("Erro ao baixar arquivo para a memória. ERRO: ") + QString::fromUtf8(e.what()), true);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        a.TipoArquivo = Arquivos::DetectarTipoDeArquivo_EmMemoria(a.Conteudo);
        const bool pdf = a.TipoArquivo == QLatin1String("PDF");
        auto *item = new QListWidgetItem(iconeGenerico(pdf), a.nmArquivo, lsvArquivos);
        item->setToolTip(a.nmArquivoNaNuvem);
        // The index is taken before the record is appended, so it equals the record's final
        // position in m_arquivos.
        item->setData(Qt::UserRole, int(m_arquivos.size()));
        item->setData(Qt::UserRole + 1, pdf ? 1 : 0);   // image index
        if (ehImagem(a.TipoArquivo)) {
            // the thumbnail is decoded straight at its size (a photo's full picture would cost
            // tens of megabytes each); the full picture is decoded when the file is selected
            QBuffer origem(&a.Conteudo);
            origem.open(QIODevice::ReadOnly);
            QImageReader leitor(&origem);
            const QSize lado(LadoMiniatura, LadoMiniatura);
            // QImageReader::size reads only the header, so the thumbnail size is known before any
            // pixels are decoded.
            const QSize t = TamanhoMiniatura(leitor.size(), lado);
            QImage reduzida;
            if (t.isValid()) {
                leitor.setScaledSize(t);
                reduzida = leitor.read();
            }
            if (reduzida.isNull()) {
                // one picture that cannot be read does not stop the others
                item->setText(a.nmArquivo + QStringLiteral("\nVisualização não disponível."));
            } else {
                QPixmap miniatura(lado);
                miniatura.fill(Qt::transparent);
                QPainter g(&miniatura);
                g.setRenderHint(QPainter::SmoothPixmapTransform);
                // The scaled picture is centred in the square: 96x72 is drawn at (0, 12).
                g.drawImage(QRect(QPoint((lado.width() - t.width()) / 2, (lado.height() - t.height()) / 2), t), reduzida);
                g.end();
                item->setIcon(QIcon(miniatura));
                item->setData(Qt::UserRole + 2, t);   // the thumbnail's scaled size
            }
        }
        m_arquivos << a;
    }
    QApplication::restoreOverrideCursor();
    // Nothing starts selected, so no picture is decoded until the user picks one.
    lsvArquivos->clearSelection();
    lsvArquivos->setCurrentItem(nullptr, QItemSelectionModel::Clear);
    pgcVisualizacao->setVisible(false);
    // Every load starts at 100%.
    m_zoom = zn100;
    tbtZoom->setText(QString::fromUtf8(kZoomTextos[m_zoom]));
}

void TfrmVerArquivosNaNuvem::lsvArquivosSelectItem()
{
    const QList<QListWidgetItem *> sel = lsvArquivos->selectedItems();
    // Closing first means m_pdfBytes is never replaced under an open document.
    m_pdf->close();
    if (sel.isEmpty()) {
        pgcVisualizacao->setCurrentWidget(tbsImagem);
        m_imagem = QImage();
        imgImagem->clear();
        tbtGirarEsquerda->setVisible(false);
        tbtGirarDireita->setVisible(false);
        return;
    }
    // The item's Qt::UserRole holds the record's index in m_arquivos, as set by Carrega.
    TArquivoNaNuvem &a = m_arquivos[sel.first()->data(Qt::UserRole).toInt()];
    if (ehImagem(a.TipoArquivo) && a.Graphic.isNull())
        a.Graphic = QImage::fromData(a.Conteudo);
    pgcVisualizacao->setVisible(true);
    // A picture kind that fails to decode falls through to the "not available" page.
    const bool imagem = ehImagem(a.TipoArquivo) && !a.Graphic.isNull();
    tbtGirarEsquerda->setVisible(imagem);
    tbtGirarDireita->setVisible(imagem);
    if (imagem) {
        // Rotation changes only m_imagem, so selecting the file again shows the cached, unrotated
        // Graphic.
        m_imagem = a.Graphic;
        pgcVisualizacao->setCurrentWidget(tbsImagem);
    } else if (a.TipoArquivo == QLatin1String("PDF")) {
        // read from memory: no copy of the file is left on the workstation
        m_pdfBytes = a.Conteudo;
        // The buffer is owned by the document and reads the window's copy of the bytes, so the
        // record's content can stay as it is.
        auto *buffer = new QBuffer(&m_pdfBytes, m_pdf);
        buffer->open(QIODevice::ReadOnly);
        m_pdf->load(buffer);
        pgcVisualizacao->setCurrentWidget(tbsPDF);
    } else {
        pgcVisualizacao->setCurrentWidget(tbsNaoDisponivel);
        // Returning here skips AplicaZoom, so the zoom actions keep whatever enabled state they
        // had.
        return;
    }
    AplicaZoom();
}

void TfrmVerArquivosNaNuvem::DefineZoom(TZoom zoom)
{
    // Without a selection the level is not changed at all, including the button text.
    if (lsvArquivos->selectedItems().isEmpty())
        return;
    m_zoom = zoom;
    tbtZoom->setText(QString::fromUtf8(kZoomTextos[m_zoom]));
    AplicaZoom();
}

void TfrmVerArquivosNaNuvem::AplicaZoom()
{
    // The step buttons are disabled in the fit modes; both click handlers also refuse those modes.
    const bool ajuste = m_zoom == znLargura || m_zoom == znInteira;
    tbtDiminuirZoom->setEnabled(!ajuste);
    tbtAumentarZoom->setEnabled(!ajuste);
    if (pgcVisualizacao->currentWidget() == tbsPDF) {
        if (m_zoom == znLargura)
            pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        else if (m_zoom == znInteira)
            pdfView->setZoomMode(QPdfView::ZoomMode::FitInView);
        else {
            pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
            pdfView->setZoomFactor(kZoomFatores[m_zoom]);
        }
    } else if (pgcVisualizacao->currentWidget() == tbsImagem) {
        MostraImagem();
    }
}

void TfrmVerArquivosNaNuvem::MostraImagem()
{
    if (m_imagem.isNull())
        return;
    const QSize natural = m_imagem.size();
    const QSize area = sbxImagem->viewport()->size();
    QSize s;
    if (m_zoom == znLargura) {
        // The fit modes leave a 20-pixel margin. Example: an 800x600 viewport and a 4000x3000
        // picture give 780x585 for width, and 773x580 (4000·580/3000) for whole picture. The
        // max(1, …) keeps sizes positive in a tiny viewport.
        const int w = std::max(1, area.width() - 20);
        s = QSize(w, int(std::lround(double(natural.height()) * w / natural.width())));
    } else if (m_zoom == znInteira) {
        const int h = std::max(1, area.height() - 20);
        s = QSize(int(std::lround(double(natural.width()) * h / natural.height())), h);
    } else {
        const double f = kZoomFatores[m_zoom];
        // Fixed levels scale the current, possibly rotated, size: 150% of 3000x4000 is 4500x6000.
        s = QSize(int(std::lround(natural.width() * f)), int(std::lround(natural.height() * f)));
    }
    imgImagem->setPixmap(QPixmap::fromImage(m_imagem));
    imgImagem->resize(s);
}

QSize TfrmVerArquivosNaNuvem::TamanhoExibido() const { return imgImagem->size(); }

void TfrmVerArquivosNaNuvem::tbtDiminuirZoomClick()
{
    // The first step level is zn25, so nothing goes below 25%, and the fit modes cannot step down.
    if (lsvArquivos->selectedItems().isEmpty() || m_zoom < zn50)
        return;
    DefineZoom(TZoom(m_zoom - 1));
}

void TfrmVerArquivosNaNuvem::tbtAumentarZoomClick()
{
    // The steps stop at zn300, and the fit modes cannot step up.
    if (lsvArquivos->selectedItems().isEmpty() || m_zoom < zn25 || m_zoom >= zn300)
        return;
    DefineZoom(TZoom(m_zoom + 1));
}

void TfrmVerArquivosNaNuvem::tbtGirarClick(bool direita)
{
    if (m_imagem.isNull() || pgcVisualizacao->currentWidget() != tbsImagem)
        return;
    // Converting to RGB888 drops any alpha channel before the ±90° turn. The turn swaps width and
    // height, which MostraImagem then uses.
    m_imagem = m_imagem.convertToFormat(QImage::Format_RGB888).transformed(QTransform().rotate(direita ? 90 : -90));
    MostraImagem();
}

void TfrmVerArquivosNaNuvem::tbtDownloadClick()
{
    TGeral &g = Geral();
    const QList<QListWidgetItem *> sel = lsvArquivos->selectedItems();
    if (sel.isEmpty()) {
        g.MSG_OK(QStringLiteral("Selecione o arquivo que deseja baixar."));
        return;
    }
    // Saves the bytes already held in memory; nothing is downloaded again.
    const TArquivoNaNuvem &a = m_arquivos.at(sel.first()->data(Qt::UserRole).toInt());
    const QString destino = g.Dialogos().saveFileName(QStringLiteral("Salvar arquivos da nuvem"), Visualizacao::NomeArquivoSeguro(a.nmArquivo),
                                                      QStringLiteral("Todos os arquivos (*.*)"));
    if (destino.isEmpty())
        return;
    QFile f(destino);
    // Both a failed open and a short write raise StorageError.
    if (!f.open(QIODevice::WriteOnly) || f.write(a.Conteudo) != a.Conteudo.size())
        throw StorageError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(destino));
}

QVariant TfrmVerArquivosNaNuvem::Chamada(const QVariantMap &argumentos)
{
    auto *frm = new TfrmVerArquivosNaNuvem;
    frm->Pasta = argumentos.value(QStringLiteral("pasta")).toString();
    frm->BucketName = argumentos.value(QStringLiteral("bucket")).toString();
    frm->ListaDeArquivos = argumentos.value(QStringLiteral("arquivos")).toStringList();
    const QStringList nomes = argumentos.value(QStringLiteral("nomes")).toStringList();
    for (int i = 0; i < nomes.size(); ++i)
        frm->Preparados << TArquivoNaNuvem{nomes.at(i), frm->ListaDeArquivos.value(i), QString(), QString(), {}, {}};
    // A modal window is deleted right after exec returns. Otherwise the window is handed to
    // AreaMDI::Mostra, and loading waits for the first FormShow.
    if (argumentos.value(QStringLiteral("modal")).toBool()) {
        frm->exec();
        delete frm;
        return QVariant();
    }
    AreaMDI::Mostra(frm);
    return QVariant();
}
