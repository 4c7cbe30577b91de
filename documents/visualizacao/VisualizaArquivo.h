#pragma once
#include "app/FormSimples.h"

#include <QStringList>
#include <QVariant>

class QLabel;
class QPushButton;
class QWebEngineView;
class QWidget;

// One document of the viewer's list.
struct TArquivoSinistro {
    QString CampoChave;      // document id
    QString TipoDocumento;   // shown name
    QString Arquivo;         // file name under the base address, or a full "https://..." address
    QString Status;
};

// "Arquivo": documents shown inside the program in an embedded browser (PDFs as they are,
// pictures in a generated page that can zoom and rotate them), stepping through a list, and
// downloads of one or all of them.
class TfrmVisualizaArquivo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmVisualizaArquivo(QWidget *owner = nullptr);

    QString EnderecoBase;                 // base address of the list's file names
    QList<TArquivoSinistro> Documentos;

    QWidget *pnlZoom, *pnlNome;
    QLabel *lblNome;
    QPushButton *btnZoomMenos, *btnRedefinirZoom, *btnZoomMais, *btnRotacionarDireita, *btnRotacionarEsquerda, *btnVisualizarPadrao;
    QPushButton *btnProximo, *btnAnterior, *btnBaixarTodos, *btnBaixarAnexo;

    int Zoom() const { return m_zoom; }
    int Indice() const { return m_indice; }
    // The address shown (one document given alone, or the current one of the list).
    QString EnderecoAtual() const { return m_endereco; }

    // One address alone (the contract window's use).
    void MostraEndereco(const QString &endereco);
    // Document `indice` of the list.
    void MostraDocumento(int indice);

    void btnZoomClick(int passo);   // +10, -10, 0 = back to 100
    void btnProximoClick();
    void btnAnteriorClick();
    void btnRotacionarClick(bool direita);
    void btnVisualizarPadraoClick();
    void btnBaixarAnexoClick();
    void btnBaixarTodosClick();

    // The address of a list document: `arquivo` when it is a full "https" address, else the base
    // followed by it.
    static QString EnderecoDocumento(const QString &base, const QString &arquivo);
    // The generated page that shows a picture and rotates it (the address HTML-escaped).
    static QString PaginaImagem(const QString &endereco);

    static QVariant Chamada(const QVariantMap &argumentos);

    // The browser, created on first use (tests of the controls run without it).
    QWebEngineView *Navegador();
    bool UsaNavegador = true;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void Navega(const QString &endereco, bool html);
    void Baixa(const QList<int> &indices, const QString &aguarde);
    QStringList Permitidos() const;
    QWebEngineView *m_web = nullptr;
    QWidget *m_areaWeb;
    int m_zoom = 100;
    int m_indice = -1;
    QString m_endereco;
    QString m_html;
};
