/*
 * Shows one message in a window. Carrega reads the text and the attachment list from the database
 * into the widgets. A double-click on an attachment downloads it into a folder the user picks, and
 * the button records the message as read and closes with OK. The read mark uses m_idMensagem,
 * which only Carrega sets, so Carrega must run first. The list hides the stored prefix of each
 * attachment name but keeps the full stored name on the item for the download.
 */
#include "app/ExibirMensagem.h"
#include "app/Atualizacao.h"
#include "app/Geral.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Attachments are stored with a unique prefix of this length before the original name.
constexpr int TamanhoPrefixo = 16;
}

TfrmExibirMensagem::TfrmExibirMensagem(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmExibirMensagem"));
    setWindowTitle(QStringLiteral("Mensagem"));
    resize(620, 460);

    auto *layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    QFont f = lblTitulo->font();
    f.setPointSize(14);
    f.setBold(true);
    lblTitulo->setFont(f);
    lblTitulo->setWordWrap(true);
    layout->addWidget(lblTitulo);

    mmoMensagem = new QPlainTextEdit(this);
    mmoMensagem->setReadOnly(true);
    // Stretch factor 1 gives the text all spare height.
    layout->addWidget(mmoMensagem, 1);

    lblAnexos = new QLabel(QStringLiteral("Anexos (clique duas vezes para baixar):"), this);
    layout->addWidget(lblAnexos);
    lsbArquivos = new QListWidget(this);
    lsbArquivos->setMaximumHeight(90);
    // The lambda turns the item into a row index, so the handler can also be called directly with
    // a row.
    connect(lsbArquivos, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { lsbArquivosDblClick(lsbArquivos->row(item)); });
    layout->addWidget(lsbArquivos);

    auto *rodape = new QHBoxLayout;
    lblStatus = new QLabel(this);
    rodape->addWidget(lblStatus, 1);
    btnMarcarLida = new QPushButton(QStringLiteral("Marcar como lida"), this);
    connect(btnMarcarLida, &QPushButton::clicked, this, &TfrmExibirMensagem::btnMarcarLidaClick);
    rodape->addWidget(btnMarcarLida);
    layout->addLayout(rodape);
}

// Kind 2 and any unknown value share the orange default.
QColor TfrmExibirMensagem::CorTitulo(int nnTipoMensagem)
{
    switch (nnTipoMensagem) {
    case 1: return QColor(Qt::red);
    case 3: return QColor(Qt::green).darker(140);
    default: return QColor(250, 177, 27);
    }
}

QString TfrmExibirMensagem::EnderecoAnexo(const QString &nmArquivo)
{
    // An empty attachment directory means no server is configured; the empty result is reported as
    // an error by the download.
    const QString base = Geral().DiretorioAnexos;
    if (base.isEmpty())
        return QString();
    QString nome = nmArquivo.trimmed();
    // Only spaces are encoded. For example, " a b.pdf " trims to "a b.pdf" and gives the base
    // directly followed by "MensagensUsuario/a%20b.pdf".
    nome.replace(u' ', QLatin1String("%20"));
    return base + QStringLiteral("MensagensUsuario/") + nome;
}

void TfrmExibirMensagem::Carrega(int idMensagem, const QString &titulo, int nnTipoMensagem)
{
    m_idMensagem = idMensagem;
    lblTitulo->setText(titulo.trimmed());
    // The colour enters the style sheet by name; red gives "color: #ff0000;".
    lblTitulo->setStyleSheet(QStringLiteral("color: %1;").arg(CorTitulo(nnTipoMensagem).name()));
    // Clears any download status left from a message shown earlier in this window.
    lblStatus->clear();

    TGeral &g = Geral();
    QString texto = g.Volte(QStringLiteral("select dsMensagem from tbgMensagem (noLock) where idMensagem = :idMensagem"), QStringLiteral("dsMensagem"),
                            SqlParams{{QStringLiteral(":idMensagem"), idMensagem}}, QString())
                        .toString();
    // Line breaks are normalized the same way TQtDialogs::displayText does it, since a plain-text
    // edit would not treat a lone "\r" as a break.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(u'\r', u'\n');
    mmoMensagem->setPlainText(texto);

    lsbArquivos->clear();
    TQuery q(QStringLiteral("select idArquivoMensagem, nmArquivo from tbgArquivoMensagem (NoLock) where idMensagem = :idMensagem order by nmArquivo"));
    q.bind(QStringLiteral("idMensagem"), idMensagem);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString armazenado = q.field(QStringLiteral("nmArquivo")).asString().trimmed();
        // The first TamanhoPrefixo (16) characters are hidden from the list. A stored name shorter
        // than that shows as empty.
        auto *item = new QListWidgetItem(armazenado.mid(TamanhoPrefixo), lsbArquivos);
        item->setData(Qt::UserRole, armazenado);
    }
    q.close();
    // The label and the list are both hidden when the message has no attachments.
    const bool temAnexos = lsbArquivos->count() > 0;
    lblAnexos->setVisible(temAnexos);
    lsbArquivos->setVisible(temAnexos);
}

void TfrmExibirMensagem::lsbArquivosDblClick(int linha)
{
    QListWidgetItem *item = lsbArquivos->item(linha);
    // A row outside the list gives no item, and nothing happens.
    if (!item)
        return;
    TGeral &g = Geral();
    const QString armazenado = item->data(Qt::UserRole).toString();
    QString pasta;
    // When SelectDirectory returns false, nothing is downloaded and no error is shown.
    if (!g.SelectDirectory(QStringLiteral("Selecione uma pasta para baixar os arquivos:"), QString(), pasta))
        return;

    const auto erro = [&](const QString &classe, const QString &mensagem) {
        lblStatus->clear();
        g.MSG_OK(QStringLiteral("Erro: ") + classe + QStringLiteral(" | Mensagem: ") + mensagem + u'.', true);
    };
    // the stored name comes from the database: it may only name a file inside the chosen folder
    const QString nomeArquivo = QFileInfo(QString(armazenado).replace(u'\\', u'/')).fileName();
    // The name must come back unchanged after reduction to its last path component. So any slash
    // or backslash, an empty name or ".." is refused; "abc/x.pdf" reduces to "x.pdf" and fails.
    if (nomeArquivo.isEmpty() || nomeArquivo == QLatin1String("..") || nomeArquivo != armazenado) {
        erro(QStringLiteral("EArquivoInvalido"), QStringLiteral("Nome de arquivo inválido: ") + armazenado);
        return;
    }
    const QString url = EnderecoAnexo(armazenado);
    if (url.isEmpty()) {
        erro(QStringLiteral("EConfiguracao"), QStringLiteral("O endereço do servidor web não está configurado"));
        return;
    }
    // The downloader tests false when no download method is available.
    const Atualizacao::Downloader &baixa = Atualizacao::downloader();
    if (!baixa) {
        erro(QStringLiteral("EConfiguracao"), QStringLiteral("Nenhum meio de download disponível"));
        return;
    }

    // The file is saved under its full stored name, prefix included. It is written first to a
    // ".part" file, and any partial file left by an earlier attempt is removed.
    const QString destino = QDir(pasta).filePath(nomeArquivo);
    const QString parcial = destino + QStringLiteral(".part");
    QFile::remove(parcial);
    const auto progresso = [this](qint64 recebido, qint64 total) {
        // The percentage comes from the bytes so far: 512 of 2048 gives 25. A total of zero or
        // less shows 0%.
        const int pct = total > 0 ? int(recebido * 100 / total) : 0;
        lblStatus->setText(QStringLiteral("Anexando... ") + QString::number(pct) + u'%');
        lblStatus->repaint();
        // Handles pending events other than user input, so the label can update before baixa
        // returns while clicks and keys stay queued.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QString mensagem;
    bool ok = false;
    // An exception from the downloader counts as a failure, and its text becomes the message.
    try {
        ok = baixa(url, parcial, progresso, &mensagem);
    } catch (const std::exception &e) {
        ok = false;
        mensagem = QString::fromUtf8(e.what());
    }
    // a file of the same name in that folder is replaced only by a whole download
    if (ok) {
        QFile::remove(destino);
        // A failed rename turns the success into an error that names the destination.
        ok = QFile::rename(parcial, destino);
        if (!ok)
            mensagem = QStringLiteral("Não foi possível gravar ") + destino;
    }
    if (!ok) {
        QFile::remove(parcial);
        // A failure without text from the downloader reports the address instead.
        erro(QStringLiteral("EDownload"), mensagem.isEmpty() ? QStringLiteral("Falha ao baixar ") + url : mensagem);
        return;
    }
    lblStatus->setText(QStringLiteral("Download Concluído!"));
    g.MSG_OK(QStringLiteral("Download Concluído!"));
}

void TfrmExibirMensagem::btnMarcarLidaClick()
{
    TGeral &g = Geral();
    // Records the reading for the current user, this message and the server's date, then closes
    // with ModalResult::OK.
    TStoredProc sp(nullptr, QStringLiteral("SPItbgMensagemLida"));
    sp.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
    sp.setParam(QStringLiteral("@idMensagem"), m_idMensagem);
    sp.setParam(QStringLiteral("@dtLeitura"), g.DataServidor());
    sp.execProc();
    accept();
}

bool TfrmExibirMensagem::FormKeyDown(QKeyEvent *event)
{
    // Escape closes with Cancel and leaves the message unread; other keys go on to the focused
    // control.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}
