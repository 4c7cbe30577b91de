/*
 * Maintains which item groups each user is linked to in estUsuarioGrupo, the link that
 * CondicaoItemVisivel checks. Two check lists side by side hold the groups the user lacks and
 * those the user has. Liberar sends the checked lacking groups to its stored procedure, and
 * Bloquear sends the checked granted ones to its own, each as one Acessos::GravaLote batch.
 * FormShow runs the permission check once and fills the user box. A change of user, and every
 * batch whatever its outcome, rebuilds both lists.
 */
#include "inventory/acessos/PermissaoUsuarioGrupo.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "framework/Layout.h"
#include "inventory/acessos/Acessos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Turns each checked row into a batch row named by its text, with idGrupo taken from its UserRole
// and the user key captured by value for when GravaLote runs it.
QList<Acessos::TLinhaLote> marcados(const QListWidget *l, int usuario)
{
    QList<Acessos::TLinhaLote> r;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) {
            const int grupo = l->item(i)->data(Qt::UserRole).toInt();
            r.append({l->item(i)->text(), [usuario, grupo](TStoredProc &sp) {
                          sp.setParam(QStringLiteral("@idUsuario"), usuario);
                          sp.setParam(QStringLiteral("@idGrupo"), grupo);
                      }});
        }
    return r;
}
}

TfrmPermissaoUsuarioGrupo::TfrmPermissaoUsuarioGrupo(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Permissão Usuário - Grupo do Item"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Usuário"), this));
    cbbUsuario = new QComboBox(this);
    cbbUsuario->setObjectName(QStringLiteral("cbbUsuario"));
    v->addWidget(cbbUsuario);
    auto *g = new QGridLayout;
    v->addLayout(g, 1);
    // Builds one grid column: title in row 0, mark-all box in row 1 and list in row 2. lista and
    // chk are references, so the members passed in are the ones set.
    auto coluna = [this, g](int c, const QString &titulo, const char *nomeLista, const char *nomeChk, QListWidget *&lista, QCheckBox *&chk) {
        g->addWidget(new QLabel(titulo, this), 0, c);
        chk = Layout::Check(this, nomeChk, QStringLiteral("Marcar / Desmarcar Todos"));
        g->addWidget(chk, 1, c);
        lista = new QListWidget(this);
        lista->setObjectName(QLatin1String(nomeLista));
        g->addWidget(lista, 2, c);
        // Captures the list pointer assigned just above, so each box marks only its own list.
        connect(chk, &QCheckBox::clicked, this, [lista](bool m) { Acessos::MarcaTodos(lista, m); });
    };
    coluna(0, QStringLiteral("GRUPOS NÃO PERMITIDOS"), "clbNaoPermitidos", "chkNaoPermitidos", clbNaoPermitidos, chkNaoPermitidos);
    coluna(1, QStringLiteral("GRUPOS PERMITIDOS"), "clbPermitidos", "chkPermitidos", clbPermitidos, chkPermitidos);
    btnLiberar = Layout::Botao(this, "btnLiberar", QStringLiteral("Liberar"));
    btnBloquear = Layout::Botao(this, "btnBloquear", QStringLiteral("Bloquear"));
    // Each button sits under the list it takes rows from: Liberar under the lacking groups,
    // Bloquear under the granted ones.
    g->addWidget(btnLiberar, 3, 0);
    g->addWidget(btnBloquear, 3, 1);
    resize(620, 480);

    connect(cbbUsuario, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { MontaListas(); }); });
    connect(btnBloquear, &QPushButton::clicked, this, [this] { Protegido([this] { btnBloquearClick(); }); });
    connect(btnLiberar, &QPushButton::clicked, this, [this] { Protegido([this] { btnLiberarClick(); }); });
}

void TfrmPermissaoUsuarioGrupo::FormShow()
{
    // The permission check and the loading happen only on the first show.
    if (m_aberta)
        return;
    m_aberta = true;
    if (!Acessos::AbreComPermissao(this, CodigoJanela))
        return;
    // Only users with no inactivation date, ordered by login name.
    TQuery u(QStringLiteral("Select idPessoa, Usuario From vwUsuario (NoLock) Where dtInativo Is Null Order By nmLogin"));
    TGeral::MontaCbb(QStringLiteral("--SELECIONE UM USUÁRIO"), QStringLiteral("idPessoa"), QStringLiteral("Usuario"), cbbUsuario, u, true);
    MontaListas();
}

bool TfrmPermissaoUsuarioGrupo::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

// Granted groups whether active or not (a deactivated one can still be withdrawn); the others
// only while active.
void TfrmPermissaoUsuarioGrupo::MontaListas()
{
    const int usuario = TGeral::CbbChave(cbbUsuario);
    // Both mark-all boxes are cleared, because both lists are refilled.
    for (QCheckBox *c : {chkNaoPermitidos, chkPermitidos})
        c->setChecked(false);
    TQuery p(QStringLiteral("Select G.idGrupo, G.nmGrupo From estGrupo G (NoLock) Where Exists"
                            " (Select 1 From estUsuarioGrupo UG (NoLock) Where UG.idGrupo = G.idGrupo And UG.idUsuario = :idUsuario)"
                            " Order By G.nmGrupo"));
    p.bind(QStringLiteral(":idUsuario"), usuario);
    TGeral::MontaClb(QStringLiteral("idGrupo"), QStringLiteral("nmGrupo"), clbPermitidos, p, true, true);
    TQuery n(QStringLiteral("Select G.idGrupo, G.nmGrupo From estGrupo G (NoLock) Where G.flDesativado = 0 And Not Exists"
                            " (Select 1 From estUsuarioGrupo UG (NoLock) Where UG.idGrupo = G.idGrupo And UG.idUsuario = :idUsuario)"
                            " Order By G.nmGrupo"));
    n.bind(QStringLiteral(":idUsuario"), usuario);
    TGeral::MontaClb(QStringLiteral("idGrupo"), QStringLiteral("nmGrupo"), clbNaoPermitidos, n, true, true);
}

// Guard for both buttons: a key above zero counts as a chosen user; otherwise focus returns to the
// box.
bool TfrmPermissaoUsuarioGrupo::UsuarioEscolhido()
{
    if (TGeral::CbbChave(cbbUsuario) > 0)
        return true;
    Geral().MSG_OK(QStringLiteral("Selecione o Usuário!"));
    cbbUsuario->setFocus();
    return false;
}

void TfrmPermissaoUsuarioGrupo::btnBloquearClick()
{
    if (!UsuarioEscolhido())
        return;
    // The lists are reloaded whether the batch was written, refused or thrown; an exception is
    // rethrown after the reload.
    try {
        // Bloquear takes the checked rows of the granted list, with the user key read again at
        // click time.
        Acessos::GravaLote(QStringLiteral("SPDestUsuarioGrupo_Usuario_grupo"), marcados(clbPermitidos, TGeral::CbbChave(cbbUsuario)),
                           QStringLiteral("Nenhum grupo foi bloqueado."), QStringLiteral("Não foi possível bloquear:"));
    } catch (...) {
        MontaListas();
        throw;
    }
    MontaListas();
}

void TfrmPermissaoUsuarioGrupo::btnLiberarClick()
{
    if (!UsuarioEscolhido())
        return;
    try {
        // Liberar takes the checked rows of the lacking list.
        Acessos::GravaLote(QStringLiteral("SPIestUsuarioGrupo"), marcados(clbNaoPermitidos, TGeral::CbbChave(cbbUsuario)),
                           QStringLiteral("Nenhum grupo foi liberado."), QStringLiteral("Não foi possível liberar:"));
    } catch (...) {
        MontaListas();
        throw;
    }
    MontaListas();
}
