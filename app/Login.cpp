/*
 * Runs the modal login dialog. The constructor builds the widgets, clears the parameters, draws a
 * default picture, reads the company pictures and the connection list, and hides the fields.
 * FormShow schedules Ativa once. Ativa picks the connection (from the command line or the first),
 * connects, checks for an update, and either logs in automatically with the handed-over parameters
 * or shows the fields. btnEntrarClick validates the input, looks up the user, calls
 * Sessao::Fazer_Login and accepts with FecharComOK set. The destructor re-points the session at a
 * file-level copy of the chosen connection, since the list dies with the window.
 */
#include "app/Login.h"
#include "app/Application.h"
#include "app/Atualizacao.h"
#include "app/Geral.h"
#include "app/ImagemProporcional.h"
#include "app/Principal.h"
#include "app/Sessao.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// kTodasAsEmpresas is the trade-name key of a picture used for any company that has none of its
// own. kSelecioneFilial is the placeholder row with key 0.
const QString kTodasAsEmpresas = QStringLiteral("-- TODAS AS EMPRESAS --");
const QString kSelecioneFilial = QStringLiteral("-- Selecione sua filial --");

// The connection the session points at outlives the window that listed it.
TConexao g_conexaoEscolhida;

// The canvas is 360×220, the same as imgLogin's fixed size. A darker 70-pixel band fills the
// bottom, and the text is centred in the upper 150 pixels. It is encoded as PNG so it goes through
// the same MostraImagem path as the database pictures.
QByteArray imagemDesenhada(const QColor &cor, const QString &texto)
{
    QImage img(360, 220, QImage::Format_RGB32);
    img.fill(cor);
    QPainter p(&img);
    p.fillRect(QRect(0, 150, img.width(), 70), cor.darker(130));
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(img.rect().adjusted(0, 0, 0, -70), Qt::AlignCenter, texto);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

}

TfrmLogin::TfrmLogin(TGeral *geral, QWidget *owner) : TfrmSimples(owner), m_geral(geral)
{
    TGeral &g = this->geral();
    setWindowTitle(applicationTitle());
    setWindowModality(Qt::ApplicationModal);

    // a company's picture keeps its proportions inside the designed frame
    imgLogin = new TImagemProporcional(TImagemProporcional::Modo::Ajusta, this);
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    imgLogin->setFixedSize(360, 220);

    lblSistema = new QLabel(this);
    QFont fs = lblSistema->font();
    fs.setPointSize(20);
    fs.setBold(true);
    lblSistema->setFont(fs);
    lblDescricao = new QLabel(this);
    lblVersao = new QLabel(this);

    lblConexao = new QLabel(QStringLiteral("Conexão:"), this);
    cbbConexao = new QComboBox(this);
    lblLogin = new QLabel(QStringLiteral("Login:"), this);
    edtLogin = new QLineEdit(this);
    edtLogin->setMaxLength(30);
    lblSenha = new QLabel(QStringLiteral("Senha:"), this);
    edtSenha = new QLineEdit(this);
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaxLength(50);
    btnMostraSenha = new QToolButton(this);
    btnMostraSenha->setText(QStringLiteral("abc"));
    btnMostraSenha->setToolTip(QStringLiteral("Mostrar a senha"));
    btnMostraSenha->setFocusPolicy(Qt::NoFocus);
    lblFilial = new QLabel(QStringLiteral("Filial:"), this);
    cbbFilial = new QComboBox(this);
    btnEntrar = new QPushButton(QStringLiteral("Entrar"), this);
    // With autoDefault off, the button never becomes the dialog's default, so Return in a field
    // does not press it. Return is handled by FormKeyDown.
    btnEntrar->setAutoDefault(false);
    btnEntrar->setMinimumHeight(34);
    pbDownload = new QProgressBar(this);
    pbDownload->setTextVisible(false);
    lblMensagens = new QLabel(this);
    lblMensagens->setWordWrap(true);

    auto *senha = new QHBoxLayout;
    senha->setContentsMargins(0, 0, 0, 0);
    senha->addWidget(edtSenha, 1);
    senha->addWidget(btnMostraSenha);

    auto *campos = new QFormLayout;
    campos->addRow(lblConexao, cbbConexao);
    campos->addRow(lblLogin, edtLogin);
    campos->addRow(lblSenha, senha);
    campos->addRow(lblFilial, cbbFilial);

    auto *direita = new QVBoxLayout;
    direita->addWidget(lblSistema);
    direita->addWidget(lblDescricao);
    direita->addWidget(lblVersao);
    direita->addSpacing(8);
    direita->addLayout(campos);
    direita->addWidget(btnEntrar);
    direita->addStretch(1);

    auto *topo = new QHBoxLayout;
    topo->addWidget(imgLogin);
    topo->addLayout(direita, 1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(topo);
    main->addWidget(pbDownload);
    main->addWidget(lblMensagens);
    setMinimumWidth(720);

    connect(btnEntrar, &QPushButton::clicked, this, &TfrmLogin::btnEntrarClick);
    connect(btnMostraSenha, &QToolButton::clicked, this, &TfrmLogin::btnMostraSenhaClick);
    // activated fires only on the user's choice, not on setCurrentIndex. The branch combo's
    // currentIndexChanged fires on any change, which is why refills block its signals.
    connect(cbbConexao, &QComboBox::activated, this, &TfrmLogin::cbbConexaoChange);
    connect(cbbFilial, &QComboBox::currentIndexChanged, this, &TfrmLogin::cbbFilialClick);
    // These filters feed focus changes of the login field and mouse hover on the button into
    // eventFilter.
    edtLogin->installEventFilter(this);
    btnEntrar->installEventFilter(this);

    // A. creation
    ParametroLogin.clear();
    ParametroSenha.clear();
    ParametroServidor.clear();
    ParametroDatabase.clear();
    ParametroFilial = 0;
    FecharComOK = false;
    // When CorSistema is invalid, the drawn picture falls back to a fixed red.
    m_imagemPadrao = imagemDesenhada(g.CorSistema.isValid() ? g.CorSistema : QColor(196, 19, 19), g.nmSistema);
    MostraImagem(m_imagemPadrao);
    LeImagens();
    lblMensagens->clear();
    LeConexoes();
    m_corEntrar = g.CorSistema;
    PintaEntrar(m_corEntrar);
    // the fields appear once the connection and the version check are done
    MostraCampos(false);
    pbDownload->hide();
}

// Any session object still pointing into m_conexoes is re-pointed at g_conexaoEscolhida, a copy of
// its entry. m_geral is handled only when it differs from Local, so the same object is not
// processed twice.
TfrmLogin::~TfrmLogin()
{
    // the session keeps pointing at the chosen connection after the list is gone
    if (Local) {
        for (const auto &c : m_conexoes)
            if (Local->Conexao == c.get()) {
                g_conexaoEscolhida = *c;
                Local->Conexao = &g_conexaoEscolhida;
            }
    }
    if (m_geral && m_geral != Local) {
        for (const auto &c : m_conexoes)
            if (m_geral->Conexao == c.get()) {
                g_conexaoEscolhida = *c;
                m_geral->Conexao = &g_conexaoEscolhida;
            }
    }
}

// Without a TGeral given at construction, the window works on the one returned by Geral().
TGeral &TfrmLogin::geral() const { return m_geral ? *m_geral : Geral(); }

// A password passed by the main window takes precedence over the one from the environment. The
// result is true only after a successful login.
bool TfrmLogin::Executa(TfrmPrincipalPai &principal)
{
    // a program that started this one hands the password over in the environment
    const QString senhaDoAmbiente = Sessao::SenhaDoAmbiente();
    TfrmLogin frm;
    frm.ParametroLogin = principal.ParametroLogin;
    frm.ParametroSenha = principal.ParametroSenha.isEmpty() ? senhaDoAmbiente : principal.ParametroSenha;
    frm.ParametroServidor = principal.ParametroServidor;
    frm.ParametroDatabase = principal.ParametroDatabase;
    frm.ParametroFilial = principal.ParametroFilialNumero();
    frm.exec();
    return frm.FecharComOK;
}

// ---------- creation ----------

void TfrmLogin::LeImagens()
{
    // The map is keyed by the trimmed trade name; rows come ordered by name, then idImagem, so a
    // later insert overwrites an earlier one. Nothing is read without an open default connection.
    m_imagensLogin.clear();
    TADOConnection *conn = TADOConnection::defaultConnection();
    if (!conn || !conn->isOpen())
        return;
    try {
        // one picture per trade name; when a name repeats, the newest row wins
        TQuery q(QStringLiteral("select idImagem, imgLogin, nmFantasiaEmpresa from segImagemSistemas (NoLock) "
                                "order by nmFantasiaEmpresa, idImagem"),
                 conn);
        q.open();
        for (; !q.eof(); q.next()) {
            const TField img = q.field(QStringLiteral("imgLogin"));
            if (img.isNull())
                continue;
            const QByteArray bytes = img.value().toByteArray();
            // Null and empty pictures are skipped, so they never hide an older picture of the same
            // name.
            if (!bytes.isEmpty())
                m_imagensLogin.insert(q.field(QStringLiteral("nmFantasiaEmpresa")).asString().trimmed(), bytes);
        }
    } catch (const std::exception &) {
        // without pictures the designed one stays
        m_imagensLogin.clear();
    }
}

void TfrmLogin::LeConexoes()
{
    TGeral &g = geral();
    m_conexoes.clear();
    m_erroConfiguracao.clear();
    // Keeps the combo's signals silent while it is cleared and refilled.
    const QSignalBlocker block(cbbConexao);
    cbbConexao->clear();
    if (!g.Ini)
        return;
    // The demo catalogue belongs to a workstation where nothing is configured yet. Once a
    // company server or another connection is written in Config.ini, "Principal" is only what
    // ServidorPadrao names, and no catalogue is ever created in its place.
    const bool primeira = g.Ini->primeiraExecucao();
    g.CriaCatalogoDemo = primeira;
    QList<TConexaoConfig> lista = g.Ini->conexoes();
    // On a first run, or when a default server exists, "Principal" is written to the file and then
    // forced to the default server and database in the list. It is prepended when the list has no
    // such entry.
    if (primeira || g.Ini->temServidorPadrao()) {
        g.Servidor = g.Ini->servidorPadrao();
        g.DataBase = g.Ini->databasePadrao();
        try {
            g.Ini->gravaConexao({QStringLiteral("Principal"), g.Servidor, g.DataBase});
        } catch (const std::exception &e) {
            // nothing was lost (the file stays as it was); the main connection is offered all the same
            m_erroConfiguracao = QString::fromUtf8(e.what());
        }
        lista = g.Ini->conexoes();
        bool temPrincipal = false;
        for (TConexaoConfig &c : lista)
            if (c.Nome == QLatin1String("Principal")) {
                temPrincipal = true;
                c.Servidor = g.Servidor;
                c.Database = g.DataBase;
            }
        if (!temPrincipal)
            lista.prepend({QStringLiteral("Principal"), g.Servidor, g.DataBase});
    }
    // Combo row i always matches m_conexoes[i]; DefineConexao, cbbConexaoChange and
    // ConexaoDosParametros rely on this pairing.
    for (const TConexaoConfig &c : lista) {
        auto con = std::make_unique<TConexao>();
        con->NomeDaConexao = c.Nome;
        con->Servidor = c.Servidor;
        con->Database = c.Database;
        cbbConexao->addItem(c.Nome);
        m_conexoes.push_back(std::move(con));
    }
    cbbConexao->setCurrentIndex(m_conexoes.empty() ? -1 : 0);
    // The selector shows only with two or more connections.
    const bool varias = m_conexoes.size() >= 2;
    lblConexao->setVisible(varias);
    cbbConexao->setVisible(varias);
}

// Returns -2 when neither server nor database was given, the index of the first connection
// matching both, or -1 when none matches. A blank side matches anything and comparison ignores
// case and surrounding spaces: Database=X alone picks the first connection whose database is X.
int TfrmLogin::ConexaoDosParametros() const
{
    if (ParametroServidor.trimmed().isEmpty() && ParametroDatabase.trimmed().isEmpty())
        return -2;
    for (int i = 0; i < int(m_conexoes.size()); ++i) {
        const TConexao &c = *m_conexoes[i];
        const bool servidor = ParametroServidor.trimmed().isEmpty() || c.Servidor.trimmed().compare(ParametroServidor.trimmed(), Qt::CaseInsensitive) == 0;
        const bool database = ParametroDatabase.trimmed().isEmpty() || c.Database.trimmed().compare(ParametroDatabase.trimmed(), Qt::CaseInsensitive) == 0;
        if (servidor && database)
            return i;
    }
    return -1;
}

// ---------- activation ----------

void TfrmLogin::FormShow()
{
    // The flag keeps later shows from running Ativa again. The zero timer lets the window paint
    // first.
    if (m_ativado)
        return;
    m_ativado = true;
    // once the window is up and painted
    QTimer::singleShot(0, this, &TfrmLogin::Ativa);
}

void TfrmLogin::Ativa()
{
    TGeral &g = geral();
    try {
        lblSistema->setText(g.nmSistema);
        lblDescricao->setText(g.dsSistema);
        lblVersao->setText(QStringLiteral("Versão ") + g.Versao);
        QPalette p = lblSistema->palette();
        p.setColor(QPalette::WindowText, g.CorSistema);
        lblSistema->setPalette(p);
        m_corEntrar = g.CorSistema;
        PintaEntrar(m_corEntrar);
        MostraCampos(false);
        pbDownload->hide();

        // With no connection at all, the program is ended and the dialog rejected before anything
        // else runs.
        if (m_conexoes.empty()) {
            g.MSG_OK(QStringLiteral("Não foi encontrada nenhuma configuração de conexão.\rEntre em contato com o GVX."), true);
            g.EncerraPrograma();
            reject();
            return;
        }

        if (!m_erroConfiguracao.isEmpty())
            g.MSG_OK(m_erroConfiguracao, true);

        // a connection asked for on the command line is that one or none: never another catalogue
        int escolhida = ConexaoDosParametros();
        if (escolhida == -1) {
            g.MSG_OK(QStringLiteral("A conexão pedida na linha de comando (Servidor=%1 Database=%2) não está configurada neste computador.\r\r"
                                    "O programa será encerrado.")
                         .arg(ParametroServidor, ParametroDatabase),
                     true);
            g.EncerraPrograma();
            reject();
            return;
        }
        // -2 (nothing asked for) falls back to the combo's current row, or 0.
        if (escolhida < 0)
            escolhida = qMax(0, cbbConexao->currentIndex());
        {
            // The row is set with signals blocked; DefineConexao applies it directly.
            const QSignalBlocker block(cbbConexao);
            cbbConexao->setCurrentIndex(escolhida);
        }
        DefineConexao(escolhida);

        // A failed connection shows its error and a message, then closes the dialog.
        if (!Conecta(QStringLiteral("Localizando servidor..."), true)) {
            g.MSG_OK(QStringLiteral("ERRO: Não foi possível conectar ao banco de dados."), true);
            reject();
            return;
        }

        // A true result means the update check took over, so the dialog closes with reject.
        if (ProcuraAtualizacao()) {
            reject();
            return;
        }

        // Automatic login needs all three parameters. If the parameter branch is not listed but
        // the login has branches, the first real row (index 1, after the placeholder) is used.
        if (!ParametroLogin.isEmpty() && !ParametroSenha.isEmpty() && ParametroFilial > 0) {
            PreencheFiliais(ParametroLogin, ParametroFilial);
            if (TGeral::CbbChave(cbbFilial) <= 0 && cbbFilial->count() > 1)
                cbbFilial->setCurrentIndex(1);
            btnEntrarClick();
            if (FecharComOK)
                return;
            // a refused automatic login leaves the fields to the user
        }

        // Parameters are cleared here, so later manual logins and update checks use nothing from
        // the command line.
        ParametroLogin.clear();
        ParametroSenha.clear();
        ParametroServidor.clear();
        ParametroDatabase.clear();
        ParametroFilial = 0;
        MostraCampos(true);
        Status(QStringLiteral("Digite seu login e senha para acesso ao sistema"));
        edtLogin->setFocus();
    } catch (const std::exception &e) {
        MostraErro(e);
        MostraCampos(true);
    }
}

void TfrmLogin::MostraCampos(bool visiveis)
{
    // Hidden fields always hide the connection selector, and shown fields show it only when there
    // are two or more connections.
    const bool varias = m_conexoes.size() >= 2;
    lblConexao->setVisible(visiveis && varias);
    cbbConexao->setVisible(visiveis && varias);
    for (QWidget *w : {static_cast<QWidget *>(lblLogin), static_cast<QWidget *>(edtLogin), static_cast<QWidget *>(lblSenha),
                       static_cast<QWidget *>(edtSenha), static_cast<QWidget *>(btnMostraSenha), static_cast<QWidget *>(lblFilial),
                       static_cast<QWidget *>(cbbFilial), static_cast<QWidget *>(btnEntrar)})
        w->setVisible(visiveis);
}

void TfrmLogin::DefineConexao(int index)
{
    // Out-of-range indexes, including -1 from an empty combo, leave the session's connection
    // unchanged.
    if (index < 0 || index >= int(m_conexoes.size()))
        return;
    TGeral &g = geral();
    TConexao *c = m_conexoes[index].get();
    g.Conexao = c;
    g.Servidor = c->Servidor;
    g.DataBase = c->Database;
}

void TfrmLogin::Status(const QString &texto)
{
    lblMensagens->setText(texto);
    // repaint() draws the text at once, since callers go on working without returning to the event
    // loop.
    lblMensagens->repaint();
}

void TfrmLogin::Espera(int ms)
{
    // Does nothing unless PausasAtivas is set. Otherwise it keeps non-input events flowing in
    // about 10 ms steps until `ms` milliseconds have passed, so the window stays painted while
    // user input waits.
    if (!PausasAtivas)
        return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
}

bool TfrmLogin::Conecta(const QString &status, bool mostraErro)
{
    TGeral &g = geral();
    Status(status);
    // Shows the status and pauses a second when pauses are on. The result is ConectaBD's; its
    // error text is shown only when mostraErro is true.
    Espera(1000);
    QString erro;
    const bool ok = g.ConectaBD(erro);
    if (!erro.isEmpty() && mostraErro)
        g.MSG_OK(QStringLiteral("Erro: ") + erro, true);
    return ok;
}

bool TfrmLogin::ProcuraAtualizacao()
{
    TGeral &g = geral();
    Atualizacao::TInterface ui;
    ui.status = [this](const QString &t) { Status(t); };
    ui.progresso = [this](qint64 recebido, qint64 total) {
        // the bar counts kilobytes when the file is too big for it
        const int escala = total > std::numeric_limits<int>::max() ? 1024 : 1;
        pbDownload->setVisible(true);
        pbDownload->setRange(0, total > 0 ? int(total / escala) : 0);
        // The value never exceeds a known total.
        pbDownload->setValue(int(qMin(recebido, total > 0 ? total : recebido) / escala));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ui.pausa = [this](int ms) { Espera(ms); };
    // The branch travels as text, empty when no branch parameter was given.
    const Atualizacao::TRelancamento r{ParametroLogin, ParametroSenha, ParametroFilial > 0 ? QString::number(ParametroFilial) : QString()};
    try {
        return Atualizacao::VerificaAtualizacao(g, r, ui);
    } catch (const std::exception &e) {
        // the version table does not keep anyone from logging in
        MostraErro(e);
        return false;
    }
}

void TfrmLogin::cbbConexaoChange(int index)
{
    TGeral &g = geral();
    if (index < 0 || index >= int(m_conexoes.size()))
        return;
    DefineConexao(index);
    // Connection errors are not shown here, only a generic message. The chosen connection stays
    // defined even when connecting fails.
    if (!Conecta(QStringLiteral("Localizando servidor: ") + m_conexoes[index]->NomeDaConexao, false)) {
        g.MSG_OK(QStringLiteral("Não foi possível conectar! Escolha outro servidor."), true);
        return;
    }
    if (ProcuraAtualizacao()) {
        reject();
        return;
    }
    try {
        // the branches of the login typed so far come from the new database
        if (!edtLogin->text().isEmpty())
            PreencheFiliais(edtLogin->text(), 0);
    } catch (const std::exception &e) {
        MostraErro(e);
    }
    Status(QStringLiteral("Digite seu login e senha para acesso ao sistema"));
}

// ---------- branches and pictures ----------

void TfrmLogin::PreencheFiliais(const QString &login, int idFilial)
{
    // Lists the active branches the login may see, ordered by name. idFilialAtual is the user's
    // own stored branch and is the same on every row.
    TQuery q(QStringLiteral("select F.idFilial, F.nmFilial, U.idFilial AS idFilialAtual, E.nmFantasia "
                            "from tbgFilial F (NoLock) "
                            "inner join segVisibilidadeFilial VF (NoLock) on VF.idFilial = F.idFilial "
                            "inner join segUsuario U (NoLock) on U.idPessoa = VF.idUsuario "
                            "inner join tbgEmpresa E (NoLock) on E.idEmpresa = F.idEmpresa "
                            "where U.nmLogin = :login and ISNULL(F.flDesativada, 0) = 0 "
                            "order by F.nmFilial"));
    q.bind(QStringLiteral("login"), login);
    q.open();
    int idAtual = 0;
    int quantas = 0;
    {
        const QSignalBlocker block(cbbFilial);
        cbbFilial->clear();
        // The placeholder always sits at index 0 with key 0, so a key of 0 means no branch chosen.
        cbbFilial->addItem(kSelecioneFilial, 0);
        for (; !q.eof(); q.next()) {
            const int id = int(q.field(QStringLiteral("idFilial")).asInteger());
            cbbFilial->addItem(q.field(QStringLiteral("nmFilial")).asString().trimmed(), id);
            // m_empresaDaFilial is never cleared, so entries from earlier logins and databases
            // remain.
            m_empresaDaFilial.insert(id, q.field(QStringLiteral("nmFantasia")).asString().trimmed());
            idAtual = int(q.field(QStringLiteral("idFilialAtual")).asInteger());
            ++quantas;
        }
        q.close();
        int indice;
        // Without a requested branch, a single branch is selected directly; otherwise the user's
        // stored branch. A branch not in the list gives -1, which selects the placeholder.
        if (idFilial <= 0)
            indice = quantas == 1 ? 1 : TGeral::RetornaIndexComboBox(cbbFilial, idAtual);
        else
            indice = TGeral::RetornaIndexComboBox(cbbFilial, idFilial);
        cbbFilial->setCurrentIndex(indice < 0 ? 0 : indice);
    }
    // Called explicitly because the blocked signals did not reach cbbFilialClick.
    MostraImagemEmpresa();
}

void TfrmLogin::cbbFilialClick() { MostraImagemEmpresa(); }

void TfrmLogin::MostraImagemEmpresa()
{
    // The picture falls back from the branch's company, to the all-companies picture, to the drawn
    // default.
    const int id = TGeral::CbbChave(cbbFilial);
    QByteArray imagem;
    if (id > 0 && m_empresaDaFilial.contains(id))
        imagem = m_imagensLogin.value(m_empresaDaFilial.value(id));
    if (imagem.isEmpty())
        imagem = m_imagensLogin.value(kTodasAsEmpresas);
    if (imagem.isEmpty())
        imagem = m_imagemPadrao;
    MostraImagem(imagem);
}

void TfrmLogin::MostraImagem(const QByteArray &imagem)
{
    // The same bytes are not reloaded. Bytes that fail to decode leave the current picture and
    // m_imagemMostrada unchanged.
    if (imagem == m_imagemMostrada)
        return;
    QPixmap pix;
    if (!pix.loadFromData(imagem))
        return;
    m_imagemMostrada = imagem;
    imgLogin->setPixmap(pix);
}

// ---------- login ----------

void TfrmLogin::btnEntrarClick()
{
    TGeral &g = geral();
    try {
        const QString campoLogin = edtLogin->text();
        const QString campoSenha = edtSenha->text();
        // Empty fields are accepted when the matching parameter is set, as in the automatic login.
        if (campoLogin.isEmpty() && ParametroLogin.isEmpty()) {
            g.MSG_OK(QStringLiteral("Digite o login do usuário."), true);
            edtLogin->setFocus();
            return;
        }
        if (campoSenha.isEmpty() && ParametroSenha.isEmpty()) {
            g.MSG_OK(QStringLiteral("Digite a senha do usuário."), true);
            edtSenha->setFocus();
            return;
        }
        const int idFilial = TGeral::CbbChave(cbbFilial);
        if (idFilial <= 0) {
            g.MSG_OK(QStringLiteral("Selecione uma filial."), true);
            return;
        }

        // If either field has text, both login and password come from the fields; fields and
        // parameters are never mixed.
        const bool dosCampos = !campoLogin.isEmpty() || !campoSenha.isEmpty();
        const QString login = dosCampos ? campoLogin : ParametroLogin;
        const QString senha = dosCampos ? campoSenha : ParametroSenha;

        // A login with no row gives 0, which is refused before the password is checked.
        const int idPessoa = g.Volte(QStringLiteral("select idPessoa from segUsuario (NoLock) where nmLogin = :login"), QStringLiteral("idPessoa"),
                                     SqlParams{{QStringLiteral(":login"), login}}, 0)
                                 .toInt();
        if (idPessoa <= 0) {
            g.MSG_OK(QStringLiteral("Login ínválido!"), true);
            return;
        }

        // the chosen branch is stored by the login itself, once the password has been verified
        if (Sessao::Fazer_Login(g, login, senha, idFilial)) {
            // On success the fields are hidden and FecharComOK is set before accept(), so Executa
            // returns true. On failure focus returns to the login field.
            MostraCampos(false);
            FecharComOK = true;
            accept();
        } else {
            edtLogin->setFocus();
        }
    } catch (const std::exception &e) {
        MostraErro(e);
    }
}

void TfrmLogin::MostraErro(const std::exception &e) { TApplication::mostraErro(QString::fromUtf8(e.what())); }

// ---------- keys and small controls ----------

void TfrmLogin::btnMostraSenhaClick()
{
    // The button shows "•••" while the password is visible and "abc" while it is hidden.
    const bool oculta = edtSenha->echoMode() == QLineEdit::Password;
    edtSenha->setEchoMode(oculta ? QLineEdit::Normal : QLineEdit::Password);
    btnMostraSenha->setText(oculta ? QStringLiteral("•••") : QStringLiteral("abc"));
    btnMostraSenha->setToolTip(oculta ? QStringLiteral("Ocultar a senha") : QStringLiteral("Mostrar a senha"));
}

QColor TfrmLogin::Clareia(const QColor &cor, double fator)
{
    // Each channel is multiplied and capped at 255, and alpha is dropped. Example: (196,19,19) ×
    // 1.3 gives (255,25,25), since 254.8 rounds to 255 and 24.7 to 25.
    auto c = [fator](int v) { return qMin(255, int(std::lround(v * fator))); };
    return QColor(c(cor.red()), c(cor.green()), c(cor.blue()));
}

void TfrmLogin::PintaEntrar(const QColor &cor)
{
    // Text uses CorFontesLogin when valid, else black. The style sheet replaces the button's
    // platform look.
    const QColor texto = geral().CorFontesLogin.isValid() ? geral().CorFontesLogin : QColor(Qt::black);
    btnEntrar->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; font-weight: bold; padding: 6px; }")
                                 .arg(cor.name(), texto.name()));
}

void TfrmLogin::btnEntrarMouseEnter()
{
    // Hover lightens by 1.3 and leaving by 1.2, so after the first hover the button no longer
    // shows the plain CorSistema.
    m_corEntrar = Clareia(geral().CorSistema, 1.3);
    PintaEntrar(m_corEntrar);
}

void TfrmLogin::btnEntrarMouseLeave()
{
    m_corEntrar = Clareia(geral().CorSistema, 1.2);
    PintaEntrar(m_corEntrar);
}

// Remembers the login on entering the field; leaving it reloads the branches only when the text
// changed.
void TfrmLogin::edtLoginEnter() { m_loginAoEntrar = edtLogin->text(); }

void TfrmLogin::edtLoginExit()
{
    if (edtLogin->text() == m_loginAoEntrar)
        return;
    m_loginAoEntrar = edtLogin->text();
    try {
        // Errors from the branch query are shown, not passed to the event filter.
        PreencheFiliais(edtLogin->text(), 0);
    } catch (const std::exception &e) {
        MostraErro(e);
    }
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLogin) {
        if (event->type() == QEvent::FocusIn)
            edtLoginEnter();
        else if (event->type() == QEvent::FocusOut)
            edtLoginExit();
    } else if (watched == btnEntrar) {
        if (event->type() == QEvent::Enter)
            btnEntrarMouseEnter();
        else if (event->type() == QEvent::Leave)
            btnEntrarMouseLeave();
    }
    // The filter never consumes events; each one still goes to the base class.
    return TfrmSimples::eventFilter(watched, event);
}

bool TfrmLogin::FormKeyDown(QKeyEvent *event)
{
    const int k = event->key();
    // Escape closes without a login. Return moves from login to password to branch, and on the
    // branch combo it tries to log in. Returns true when the key was handled.
    if (k == Qt::Key_Escape) {
        FecharComOK = false;
        reject();
        return true;
    }
    if (k != Qt::Key_Return && k != Qt::Key_Enter)
        return false;
    if (edtLogin->hasFocus())
        edtSenha->setFocus();
    else if (edtSenha->hasFocus())
        cbbFilial->setFocus();
    else if (cbbFilial->hasFocus())
        btnEntrarClick();
    else
        return false;
    return true;
}
