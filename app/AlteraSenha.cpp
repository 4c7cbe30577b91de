/*
 * Dialog that changes a user's password. FormShow chooses the user (the session's, unless
 * DefineUsuario came first) and reads the required complexity and minimum length from
 * cntParametro. Each edit of the new password is rated by NivelSenha, and the marker's label and
 * colour are updated. Alterar runs Verifica, then Grava, which reads the due date and calls the
 * stored procedure with the digest of the password. On success the services object takes the new
 * password and the dialog is accepted. FormShow must run before Verifica; otherwise both
 * parameters stay -1 and every attempt is refused.
 */
#include "app/AlteraSenha.h"
#include "app/Geral.h"
#include "app/Sessao.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These names are the keys looked up in cntParametro; Verifica's error messages quote them in
// full, so a rename must change both.
const QString kParamComplexidade = QStringLiteral("SENHA - Nivel de Complexidade");
const QString kParamTamanho = QStringLiteral("SENHA - Tamanho Minimo");

// All three fields share the 50-character cap and hide what is typed.
QLineEdit *campoSenha(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(50);
    return e;
}

}

TfrmAlteraSenha::TfrmAlteraSenha(TGeral *geral, QWidget *owner) : TfrmSimples(owner), m_geral(geral)
{
    setWindowTitle(QStringLiteral("Alterar Senha"));
    setWindowModality(Qt::ApplicationModal);

    lblTitulo = new QLabel(this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    lblTitulo->setFont(f);

    edtSenhaAtual = campoSenha(this);
    edtNovaSenha = campoSenha(this);
    edtRepeteSenha = campoSenha(this);

    lblNivel = new QLabel(this);
    shpNivel = new QFrame(this);
    shpNivel->setFixedSize(60, 12);
    shpNivel->setFrameShape(QFrame::Box);
    shpNivel->setAutoFillBackground(true);

    btnAlterar = new QPushButton(QStringLiteral("Alterar Senha"), this);
    btnFechar = new QPushButton(QStringLiteral("Fechar sem alterar"), this);
    // Buttons never become default on focus, so Enter is left to FormKeyDown, which steps through
    // the fields.
    btnAlterar->setAutoDefault(false);
    btnFechar->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Senha atual:"), this), 0, 0);
    grid->addWidget(edtSenhaAtual, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nova senha:"), this), 1, 0);
    grid->addWidget(edtNovaSenha, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Repita a nova senha:"), this), 2, 0);
    grid->addWidget(edtRepeteSenha, 2, 1);
    auto *nivel = new QHBoxLayout;
    nivel->addWidget(new QLabel(QStringLiteral("Nível da senha:"), this));
    nivel->addWidget(shpNivel);
    nivel->addWidget(lblNivel, 1);
    grid->addLayout(nivel, 3, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnAlterar);
    botoes->addWidget(btnFechar);

    auto *main = new QVBoxLayout(this);
    main->addWidget(lblTitulo);
    main->addLayout(grid);
    main->addLayout(botoes);

    connect(btnAlterar, &QPushButton::clicked, this, &TfrmAlteraSenha::btnAlterarClick);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmAlteraSenha::btnFecharClick);
    connect(edtNovaSenha, &QLineEdit::textChanged, this, &TfrmAlteraSenha::edtNovaSenhaChange);
    // Paints the marker once for the empty field: level 0, an empty label and the window's own
    // colour.
    edtNovaSenhaChange();
}

TGeral &TfrmAlteraSenha::geral() const { return m_geral ? *m_geral : Geral(); }

void TfrmAlteraSenha::DefineUsuario(int idPessoa, const QString &login, const QString &nome)
{
    m_usuarioDefinido = true;
    m_idPessoa = idPessoa;
    m_login = login;
    m_nome = nome;
}

// Example: "abc1!" has a letter, a digit and another character, so 3; "12345" gives 1; empty gives
// 0. Accented letters outside the list, such as 'ç', count as other characters.
int TfrmAlteraSenha::NivelSenha(const QString &senha)
{
    static const QString acentuadas = QStringLiteral("ÀÁÂÃÉÊÍÓÔÕÚÜàáâãéêíóôõúü");
    bool letra = false, digito = false, outro = false;
    for (QChar c : senha) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || acentuadas.contains(c))
            letra = true;
        else if (u >= u'0' && u <= u'9')
            digito = true;
        else
            outro = true;
    }
    return int(letra) + int(digito) + int(outro);
}

QString TfrmAlteraSenha::NomeNivel(int nivel)
{
    switch (nivel) {
    case 1: return QStringLiteral("FÁCIL");
    case 2: return QStringLiteral("MÉDIO");
    case 3: return QStringLiteral("DIFÍCIL");
    default: return QString();
    }
}

QColor TfrmAlteraSenha::CorNivel(int nivel)
{
    switch (nivel) {
    case 1: return QColor(Qt::red);
    case 2: return QColor(Qt::yellow);
    case 3: return QColor(0, 255, 0);   // lime
    default: return QColor();
    }
}

void TfrmAlteraSenha::FormShow()
{
    TGeral &g = geral();
    // A user set through DefineUsuario before the window shows wins over the session's user.
    if (!m_usuarioDefinido)
        DefineUsuario(g.idUsuario, g.nmLogin, g.Nome);
    lblTitulo->setText(m_login.toUpper() + QStringLiteral(" - ") + m_nome);

    // -1 is what Verifica reads as "parameter not found". A query that throws leaves this value in
    // place, including for the second parameter when the first read fails.
    m_nivelExigido = -1;
    m_tamanhoMinimo = -1;
    try {
        const QString sql = QStringLiteral("select vlInteger from cntParametro (NoLock) where nmParametro = :nmParametro");
        m_nivelExigido = g.Volte(sql, QStringLiteral("vlInteger"), SqlParams{{QStringLiteral(":nmParametro"), kParamComplexidade}}, -1).toInt();
        m_tamanhoMinimo = g.Volte(sql, QStringLiteral("vlInteger"), SqlParams{{QStringLiteral(":nmParametro"), kParamTamanho}}, -1).toInt();
    } catch (const DbError &e) {
        // The window stays open after the message; Verifica then refuses every attempt, naming the
        // missing parameter.
        g.MSG_OK(QStringLiteral("ACONTECEU UM ERRO: \r") + e.message(), true);
    }
    edtSenhaAtual->setFocus();
}

void TfrmAlteraSenha::edtNovaSenhaChange()
{
    const int nivel = NivelSenha(edtNovaSenha->text());
    lblNivel->setText(NomeNivel(nivel));
    QPalette p = shpNivel->palette();
    const QColor cor = CorNivel(nivel);
    // Level 0 has an invalid colour, so the marker takes the dialog's window colour.
    p.setColor(QPalette::Window, cor.isValid() ? cor : palette().color(QPalette::Window));
    shpNivel->setPalette(p);
}

QString TfrmAlteraSenha::Verifica() const
{
    const QString atual = edtSenhaAtual->text();
    const QString nova = edtNovaSenha->text();
    // The checks run in a fixed order (parameters, current password, new password, length, level),
    // and only the first failure is reported.
    if (m_nivelExigido == -1)
        return QStringLiteral("ERRO: Não foi encontrado o parâmetro 'SENHA - Nivel de Complexidade' na tabela de parâmetros. "
                              "Informe ao programador do sistema.");
    if (m_tamanhoMinimo == -1)
        return QStringLiteral("ERRO: Não foi encontrado o parâmetro 'SENHA - Tamanho Minimo' na tabela de parâmetros. "
                              "Informe ao programador do sistema.");
    if (atual.isEmpty())
        return QStringLiteral("Você deve digitar a senha atual!");
    // The current password is compared with the one held by the services object, not with the
    // database.
    if (atual != geral().dsSenha)
        return QStringLiteral("A senha atual está incorreta!");
    if (nova.isEmpty())
        return QStringLiteral("Você deve digitar a nova senha!");
    if (nova != edtRepeteSenha->text())
        return QStringLiteral("As Novas Senhas que foram digitadas estão diferentes!");
    if (nova == atual)
        return QStringLiteral("A Nova Senha não pode ser igual à senha atual.");
    // Example: with a minimum of 8, "abc12" (5 characters) is refused. size() counts UTF-16 units.
    if (nova.size() < m_tamanhoMinimo)
        return QStringLiteral("ERRO: A senha deve conter no mínimo ") + QString::number(m_tamanhoMinimo) + QStringLiteral(" caracteres.");
    const int nivel = NivelSenha(nova);
    // Example: required level 3, "abc123" is level 2, so the message names DIFÍCIL as required and
    // MÉDIO as typed.
    if (nivel < m_nivelExigido)
        return QStringLiteral("A senha deve ter no mínimo o nível ") + NomeNivel(m_nivelExigido)
               + QStringLiteral(" de complexidade. Foi digitada uma senha de nível ") + NomeNivel(nivel) + u'.';
    return QString();
}

bool TfrmAlteraSenha::Grava()
{
    TGeral &g = geral();
    const QString nova = edtNovaSenha->text();

    TQuery q(QStringLiteral("select dtVencimentoSenha from segUsuario (NoLock) where idPessoa = :idPessoa"));
    q.bind(QStringLiteral("idPessoa"), m_idPessoa);
    q.open();
    // A missing user throws before anything is written.
    if (q.eof())
        throw DbError(QStringLiteral("Usuário não encontrado."));
    const TField venc = q.field(QStringLiteral("dtVencimentoSenha"));
    // A null due date stays null, and for a voluntary change the date read is sent back unchanged.
    QVariant vencimento = venc.isNull() ? VarNull() : QVariant(venc.asDateTime());
    q.close();

    if (AlteracaoObrigatoria && !venc.isNull()) {
        // a forced change buys twelve months: a due date long past must not stay past
        QDateTime novo = venc.asDateTime().addMonths(12);
        // A date far in the past plus 12 months can still be in the past; the new date then
        // becomes the server's current time plus 12 months.
        const QDateTime agora = g.DataServidor();
        if (novo <= agora)
            novo = agora.addMonths(12);
        vencimento = novo;
    }

    TStoredProc sp(nullptr, QStringLiteral("SPUsegUsuarioAlteracaoSenha"));
    sp.setParam(QStringLiteral("@idPessoa"), m_idPessoa);
    sp.setParam(QStringLiteral("@dtVencimentoSenha"), vencimento);
    // The procedure receives the digest of the new password, never its text.
    sp.setParam(QStringLiteral("@dsSenha"), Sessao::DigestSenha(nova));
    sp.execProc();
    // Always true; a failure arrives as an exception instead.
    return true;
}

void TfrmAlteraSenha::btnAlterarClick()
{
    TGeral &g = geral();
    const QString erro = Verifica();
    if (!erro.isEmpty()) {
        g.MSG_OK(erro, true);
        return;
    }
    try {
        // On any exception, two messages are shown and the dialog is rejected; the services object
        // keeps the old password.
        Grava();
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("Houve um erro: ") + QString::fromUtf8(e.what()), true);
        g.MSG_OK(QStringLiteral("Não foi possível alterar a sua senha!"), true);
        reject();
        return;
    }
    m_novaSenha = edtNovaSenha->text();
    // the session now knows the new password (the next change and a restart rely on it)
    g.dsSenha = m_novaSenha;
    g.MSG_OK(QStringLiteral("A sua senha foi alterada com sucesso!"), false);
    accept();
}

void TfrmAlteraSenha::btnFecharClick() { reject(); }

// Escape rejects. Enter moves from the current password to the new one, then to the repeat field,
// and from there submits. Enter anywhere else, such as on a button, is left unhandled (false).
bool TfrmAlteraSenha::FormKeyDown(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (k != Qt::Key_Return && k != Qt::Key_Enter)
        return false;
    if (edtSenhaAtual->hasFocus())
        edtNovaSenha->setFocus();
    else if (edtNovaSenha->hasFocus())
        edtRepeteSenha->setFocus();
    else if (edtRepeteSenha->hasFocus())
        btnAlterarClick();
    else
        return false;
    return true;
}
