/*
 * Shows either one web address or a list of document records in an embedded browser that may only
 * go to those addresses. Picture documents are wrapped in a generated HTML page that can rotate
 * them with CSS; documents whose name contains ".pdf" are loaded directly. Previous and next step
 * through Documentos by m_indice, and every download fetches the addresses again into a folder the
 * user picks. The browser is created lazily by Navegador, and only when UsaNavegador is set.
 * m_zoom and m_endereco are kept up to date even while no browser exists.
 */
#include "documents/visualizacao/VisualizaArquivo.h"
#include "app/Geral.h"
#include "documents/FileUtils.h"
#include "documents/Janelas.h"
#include "framework/Cad.h"
#include "documents/StorageError.h"
#include "documents/visualizacao/Enderecos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A page that goes only where the window allows: the generated page and its documents.
class PaginaRestrita : public QWebEnginePage {
public:
    // The allowed list is passed as a function, so it is rebuilt at every request and always
    // reflects the window's current address.
    PaginaRestrita(std::function<QStringList()> permitidos, QObject *parent) : QWebEnginePage(parent), m_permitidos(std::move(permitidos)) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        // Every request is checked, including the generated page itself and links clicked inside
        // it.
        return Visualizacao::NavegacaoPermitida(url.toString(), m_permitidos());
    }

private:
    std::function<QStringList()> m_permitidos;
};

}

TfrmVisualizaArquivo::TfrmVisualizaArquivo(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmVisualizaArquivo"));
    setWindowTitle(QStringLiteral("Arquivo"));
    resize(900, 680);
    auto *v = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    pnlZoom = new QWidget(this);
    auto *z = new QHBoxLayout(pnlZoom);
    z->setContentsMargins(0, 0, 0, 0);
    const auto botao = [](QWidget *pai, QBoxLayout *l, const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, pai);
        b->setObjectName(QLatin1String(nome));
        l->addWidget(b);
        return b;
    };
    btnZoomMenos = botao(pnlZoom, z, "btnZoomMenos", QStringLiteral("Zoom Menos"));
    btnRedefinirZoom = botao(pnlZoom, z, "btnRedefinirZoom", QStringLiteral("Redefinir Zoom"));
    btnZoomMais = botao(pnlZoom, z, "btnZoomMais", QStringLiteral("Zoom Mais"));
    btnRotacionarDireita = botao(pnlZoom, z, "btnRotacionarDireita", QStringLiteral("Rotacionar Direita"));
    btnRotacionarEsquerda = botao(pnlZoom, z, "btnRotacionarEsquerda", QStringLiteral("Rotacionar Esquerda"));
    // This button reloads the bare address without the generated page, which leaves rotation
    // without effect (see btnRotacionarClick).
    btnVisualizarPadrao = botao(pnlZoom, z, "btnVisualizarPadrao", QStringLiteral("Visualizar Padrão Sem Poder Rotacionar"));
    btnVisualizarPadrao->setVisible(false);
    barra->addWidget(pnlZoom);
    barra->addStretch();
    btnAnterior = botao(this, barra, "btnAnterior", QStringLiteral("Anterior Anexo"));
    btnProximo = botao(this, barra, "btnProximo", QStringLiteral("Próximo Anexo"));
    btnBaixarAnexo = botao(this, barra, "btnBaixarAnexo", QStringLiteral("BaixarAnexo"));
    btnBaixarTodos = botao(this, barra, "btnBaixarTodos", QStringLiteral("Baixar Todos"));
    v->addLayout(barra);
    pnlNome = new QWidget(this);
    auto *n = new QHBoxLayout(pnlNome);
    n->setContentsMargins(0, 0, 0, 0);
    lblNome = new QLabel(pnlNome);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    QFont f = lblNome->font();
    f.setBold(true);
    lblNome->setFont(f);
    n->addWidget(lblNome);
    pnlNome->setVisible(false);
    v->addWidget(pnlNome);
    m_areaWeb = new QWidget(this);
    auto *w = new QVBoxLayout(m_areaWeb);
    w->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_areaWeb, 1);
    // Navigation and "download all" stay hidden until MostraDocumento shows a record.
    btnAnterior->setVisible(false);
    btnProximo->setVisible(false);
    btnBaixarTodos->setVisible(false);

    // Zoom steps are 10 percentage points, and 0 means reset to 100.
    connect(btnZoomMenos, &QPushButton::clicked, this, [this] { btnZoomClick(-10); });
    connect(btnZoomMais, &QPushButton::clicked, this, [this] { btnZoomClick(10); });
    connect(btnRedefinirZoom, &QPushButton::clicked, this, [this] { btnZoomClick(0); });
    connect(btnRotacionarDireita, &QPushButton::clicked, this, [this] { btnRotacionarClick(true); });
    connect(btnRotacionarEsquerda, &QPushButton::clicked, this, [this] { btnRotacionarClick(false); });
    connect(btnVisualizarPadrao, &QPushButton::clicked, this, [this] { btnVisualizarPadraoClick(); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { Protegido([this] { btnProximoClick(); }); });
    connect(btnAnterior, &QPushButton::clicked, this, [this] { Protegido([this] { btnAnteriorClick(); }); });
    connect(btnBaixarAnexo, &QPushButton::clicked, this, [this] { Protegido([this] { btnBaixarAnexoClick(); }); });
    connect(btnBaixarTodos, &QPushButton::clicked, this, [this] { Protegido([this] { btnBaixarTodosClick(); }); });
}

void TfrmVisualizaArquivo::FormShow() { Geral().DesabilitaOperacoes(this); }

bool TfrmVisualizaArquivo::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

QWebEngineView *TfrmVisualizaArquivo::Navegador()
{
    // Returns null when UsaNavegador is false. Callers then only record the address, and zoom and
    // rotation do nothing.
    if (!m_web && UsaNavegador) {
#ifdef Q_OS_UNIX
        // Chromium's sandbox refuses to start under root (CI, containers): it is switched off there only
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
        m_web = new QWebEngineView(m_areaWeb);
        m_web->setObjectName(QStringLiteral("webNavegador"));
        // The page is owned by the view, and the view by the window, so the captured this outlives
        // the page.
        m_web->setPage(new PaginaRestrita([this] { return Permitidos(); }, m_web));
        m_areaWeb->layout()->addWidget(m_web);
        // Zoom clicks made before the view existed only changed m_zoom, so the stored level is
        // applied here.
        m_web->setZoomFactor(m_zoom / 100.0);
    }
    return m_web;
}

QStringList TfrmVisualizaArquivo::Permitidos() const
{
    QStringList p;
    if (!m_endereco.isEmpty())
        p << m_endereco;
    // Each document address goes through the same EnderecoDocumento and EnderecoSeguro steps as in
    // MostraDocumento, so the allowed entries match what is actually loaded.
    for (const TArquivoSinistro &d : Documentos)
        p << Visualizacao::EnderecoSeguro(EnderecoDocumento(EnderecoBase, d.Arquivo), ::Documentos::Armazenamento().settings());
    return p;
}

QString TfrmVisualizaArquivo::EnderecoDocumento(const QString &base, const QString &arquivo)
{
    // Only a name starting with "https" counts as a full address. Anything else, including "http"
    // names, gets the base prepended: base "B/" and "doc.jpg" give "B/doc.jpg".
    if (arquivo.startsWith(QLatin1String("https"), Qt::CaseInsensitive))
        return arquivo;
    return base + arquivo;
}

QString TfrmVisualizaArquivo::PaginaImagem(const QString &endereco)
{
    QString estilos;
    for (int a : {90, 180, 270, 360})
        estilos += QStringLiteral(".gira_direita%1 { transform: rotate(%1deg); }\n.gira_esquerda%1 { transform: rotate(-%1deg); }\n").arg(a);
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-br\">\n<head>\n<meta charset=\"UTF-8\">\n<title>Visualizacao</title>\n<style>\n")
           + estilos
           + QStringLiteral("img { transition: transform 0.2s; }\n</style>\n<script>\n"
                            "var angulo = 0;\n"
                            "function gira(prefixo) {\n"
                            "  angulo = angulo + 90;\n"
                            "  if (angulo > 360) angulo = 0;\n"
                            "  document.getElementById('Chave').className = angulo > 0 ? prefixo + angulo : '';\n"
                            "}\n"
                            "function rotaDireita() { gira('gira_direita'); }\n"
                            "function rotaEsquerda() { gira('gira_esquerda'); }\n"
                            "</script>\n</head>\n<body>\n<img id=\"Chave\" alt=\"Minha Figura\" src=\"")
           + endereco.toHtmlEscaped() + QStringLiteral("\">\n</body>\n</html>\n");
}

void TfrmVisualizaArquivo::Navega(const QString &endereco, bool html)
{
    m_endereco = endereco;
    // m_html stays non-empty only while the generated page is shown, and btnRotacionarClick tests
    // it.
    m_html = html ? PaginaImagem(endereco) : QString();
    if (QWebEngineView *web = Navegador()) {
        if (html)
            web->setHtml(m_html, QUrl(QStringLiteral("about:blank")));
        else
            web->setUrl(QUrl(endereco));
    }
}

void TfrmVisualizaArquivo::MostraEndereco(const QString &endereco)
{
    Navega(Visualizacao::EnderecoSeguro(endereco, ::Documentos::Armazenamento().settings()), false);
}

void TfrmVisualizaArquivo::MostraDocumento(int indice)
{
    // An out-of-range index, such as the step past either end, is ignored and keeps the current
    // document.
    if (indice < 0 || indice >= Documentos.size())
        return;
    m_indice = indice;
    const TArquivoSinistro &d = Documentos.at(indice);
    const QString endereco = Visualizacao::EnderecoSeguro(EnderecoDocumento(EnderecoBase, d.Arquivo), ::Documentos::Armazenamento().settings());
    // Any name containing ".pdf" anywhere, in any case, counts as a PDF. It loads directly and
    // gets no zoom or rotation panel.
    const bool pdf = d.Arquivo.contains(QLatin1String(".pdf"), Qt::CaseInsensitive);
    pnlZoom->setVisible(!pdf);
    btnVisualizarPadrao->setVisible(!pdf);
    pnlNome->setVisible(true);
    lblNome->setText(d.TipoDocumento + QStringLiteral(" - ") + d.Status);
    btnAnterior->setVisible(indice > 0);
    btnProximo->setVisible(indice < Documentos.size() - 1);
    btnBaixarTodos->setVisible(true);
    Navega(endereco, !pdf);
}

void TfrmVisualizaArquivo::btnZoomClick(int passo)
{
    // Steps are clamped to 10–1000%: 1000 + 10 stays 1000 and 10 − 10 stays 10.
    m_zoom = passo == 0 ? 100 : std::clamp(m_zoom + passo, 10, 1000);
    if (m_web)
        m_web->setZoomFactor(m_zoom / 100.0);
}

void TfrmVisualizaArquivo::btnProximoClick() { MostraDocumento(m_indice + 1); }

void TfrmVisualizaArquivo::btnAnteriorClick() { MostraDocumento(m_indice - 1); }

void TfrmVisualizaArquivo::btnRotacionarClick(bool direita)
{
    // Rotation only runs script on the generated page, which is the only page that defines
    // rotaDireita and rotaEsquerda.
    if (m_web && !m_html.isEmpty())
        m_web->page()->runJavaScript(direita ? QStringLiteral("rotaDireita()") : QStringLiteral("rotaEsquerda()"));
}

void TfrmVisualizaArquivo::btnVisualizarPadraoClick()
{
    if (!m_endereco.isEmpty())
        Navega(m_endereco, false);
}

void TfrmVisualizaArquivo::btnBaixarAnexoClick()
{
    // With no document shown, the empty list makes Baixa fetch the current bare address instead.
    if (m_indice >= 0)
        Baixa({m_indice}, QStringLiteral("Baixando Arquivo...\rAguarde..."));
    else
        Baixa({}, QStringLiteral("Baixando Arquivo...\rAguarde..."));
}

void TfrmVisualizaArquivo::btnBaixarTodosClick()
{
    QList<int> todos;
    for (int i = 0; i < Documentos.size(); ++i)
        todos << i;
    Baixa(todos, QStringLiteral("Baixando Arquivos...\rAguarde..."));
}

// Every file goes into the chosen folder under its own cleaned bare name; two documents with the
// same name in one download get distinct names instead of overwriting each other.
void TfrmVisualizaArquivo::Baixa(const QList<int> &indices, const QString &aguarde)
{
    TGeral &g = Geral();
    QString pasta;
    // Cancelling the folder choice downloads nothing.
    if (!g.SelectDirectory(QStringLiteral("Selecione um lugar para salvar o arquivo:"), QString(), pasta))
        return;
    QStringList enderecos;
    const StorageSettings settings = ::Documentos::Armazenamento().settings();
    if (indices.isEmpty())
        enderecos << m_endereco;
    for (int i : indices)
        enderecos << Visualizacao::EnderecoSeguro(EnderecoDocumento(EnderecoBase, Documentos.at(i).Arquivo), settings);
    g.MSG_Carregando(aguarde);
    QSet<QString> usados;
    try {
        for (const QString &endereco : enderecos) {
            const QString nome = Visualizacao::NomeArquivoSeguro(Arquivos::ObterNomeArquivoDaUrl(endereco, true));
            QString destino = nome;
            // Names are compared case-insensitively. "a.jpg", "a.jpg" and "A.JPG" are saved as
            // a.jpg, a_2.jpg and A_3.JPG.
            for (int n = 2; usados.contains(destino.toLower()); ++n)
                destino = QFileInfo(nome).completeBaseName() + QStringLiteral("_%1").arg(n)
                          + (QFileInfo(nome).suffix().isEmpty() ? QString() : u'.' + QFileInfo(nome).suffix());
            usados.insert(destino.toLower());
            // Each file is fetched again from its address; nothing is reused from the browser.
            const QByteArray bytes = Visualizacao::BaixaEndereco(endereco, settings);
            QFile f(QDir(pasta).filePath(destino));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                throw StorageError(QStringLiteral("não foi possível gravar %1").arg(f.fileName()));
        }
    } catch (const StorageError &e) {
        g.CarregandoFechar();
        g.MSG_OK(QStringLiteral("Erro: StorageError | Mensagem: ") + e.message() + u'.', true);
        return;
    } catch (const std::exception &e) {
        g.CarregandoFechar();
        g.MSG_OK(QStringLiteral("Erro: Exception | Mensagem: ") + QString::fromUtf8(e.what()) + u'.', true);
        return;
    }
    g.CarregandoFechar();
    g.MSG_OK(QStringLiteral("Arquivo(s) baixado(s) em:\r") + pasta);
}

QVariant TfrmVisualizaArquivo::Chamada(const QVariantMap &argumentos)
{
    auto *frm = new TfrmVisualizaArquivo;
    frm->EnderecoBase = argumentos.value(QStringLiteral("base")).toString();
    // Each map under "documentos" becomes a record built from its "chave", "tipo", "arquivo" and
    // "status" values.
    for (const QVariant &v : argumentos.value(QStringLiteral("documentos")).toList()) {
        const QVariantMap m = v.toMap();
        frm->Documentos << TArquivoSinistro{m.value(QStringLiteral("chave")).toString(), m.value(QStringLiteral("tipo")).toString(),
                                            m.value(QStringLiteral("arquivo")).toString(), m.value(QStringLiteral("status")).toString()};
    }
    // With records, the first one is shown; otherwise the single "endereco" value is shown.
    if (!frm->Documentos.isEmpty())
        frm->MostraDocumento(0);
    else
        frm->MostraEndereco(argumentos.value(QStringLiteral("endereco")).toString());
    if (argumentos.value(QStringLiteral("modal")).toBool()) {
        frm->exec();
        delete frm;
        return QVariant();
    }
    // A window that is not modal deletes itself on close; a modal one is deleted right after exec
    // returns.
    frm->setAttribute(Qt::WA_DeleteOnClose);
    frm->show();
    return QVariant();
}
