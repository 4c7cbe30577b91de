#pragma once
#include "app/FormSimples.h"

#include <QImage>
#include <QStringList>
#include <QVariant>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPdfDocument;
class QPdfView;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// One file of the cloud browser, held in memory while the window lives.
struct TArquivoNaNuvem {
    QString nmArquivo;          // the name shown
    QString nmArquivoNaNuvem;   // key under the folder, or a full "http(s)://" address
    QString nmArquivoLocal;     // not filled
    QString TipoArquivo;        // "JPG", "PNG", "BMP", "GIF", "PDF", "ZIP", ... or "Desconhecido"
    QByteArray Conteudo;
    QImage Graphic;             // the decoded picture (picture kinds; decoded when first shown)
};

// "Visualizar Arquivos na Nuvem": downloads a list of stored files into memory and shows them:
// thumbnails on the left; on the right the picture (zoom levels, 90° rotation), the PDF pages, or
// "not available". "Download" saves the selected file.
class TfrmVerArquivosNaNuvem : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmVerArquivosNaNuvem(QWidget *owner = nullptr);
    ~TfrmVerArquivosNaNuvem() override;

    // Settings given by the opener before showing (empty: the configured values).
    QString AccountName, AccountKey, AWSRegion, AWSStorageEndpoint, AWSTableEndpoint, BucketName;
    QString Pasta;
    QStringList ListaDeArquivos;
    // A prepared record for the entry of the same index (its shown name), optional.
    QList<TArquivoNaNuvem> Preparados;

    enum TZoom { znLargura, znInteira, zn25, zn50, zn75, zn100, zn150, zn200, zn300 };

    QListWidget *lsvArquivos;
    QStackedWidget *pgcVisualizacao;
    QWidget *tbsImagem, *tbsPDF, *tbsNaoDisponivel, *tbsCarregando;
    QScrollArea *sbxImagem;
    QLabel *imgImagem;
    QPdfView *pdfView;
    QAction *tbtDownload, *tbtDiminuirZoom, *tbtAumentarZoom, *tbtGirarEsquerda, *tbtGirarDireita;
    QToolButton *tbtZoom;

    // Downloads every entry (the first activation does it).
    void Carrega();
    const QList<TArquivoNaNuvem> &Arquivos() const { return m_arquivos; }
    TZoom Zoom() const { return m_zoom; }
    void DefineZoom(TZoom zoom);
    // The displayed picture's size (after zoom and rotation).
    QSize TamanhoExibido() const;
    QImage ImagemAtual() const { return m_imagem; }

    void lsvArquivosSelectItem();
    void tbtDownloadClick();
    void tbtDiminuirZoomClick();
    void tbtAumentarZoomClick();
    void tbtGirarClick(bool direita);

    // Thumbnail size of a picture in a list of `lista` images: the longer side fills the list's.
    static QSize TamanhoMiniatura(const QSize &imagem, const QSize &lista);
    static constexpr int LadoMiniatura = 96;

    // The arguments of RegistroJanelas::chama (see documents/Janelas.h).
    static QVariant Chamada(const QVariantMap &argumentos);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QByteArray Baixa(const QString &chave) const;
    void AplicaZoom();
    void MostraImagem();
    QList<TArquivoNaNuvem> m_arquivos;
    QImage m_imagem;
    QPdfDocument *m_pdf;
    QByteArray m_pdfBytes;
    TZoom m_zoom = zn100;
    bool m_carregado = false;
};
