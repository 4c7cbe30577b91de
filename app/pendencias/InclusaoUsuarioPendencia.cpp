/*
 * Lets several users be registered at once for one notice type. The constructor lists active users
 * without a registration for that type, each as a checkable item that carries its idUsuario.
 * btnGravarClick calls the insert procedure once per checked item. Each call passes the qtBloqueia
 * given to the constructor, the typed day count and the notify-only flag. The dialog then closes
 * with accept.
 */
#include "app/pendencias/InclusaoUsuarioPendencia.h"
#include "app/Geral.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// m_qtBloqueia cannot be edited here: every user inserted from this window gets the same
// allowance.
TfrmInclusaoUsuarioPendencia::TfrmInclusaoUsuarioPendencia(int idTipoAviso, const QString &nmTipoAviso, int qtBloqueia, QWidget *owner)
    : TfrmSimples(owner), m_tipo(idTipoAviso), m_qtBloqueia(qtBloqueia)
{
    setObjectName(QStringLiteral("frmInclusaoUsuarioPendencia"));
    setWindowTitle(QStringLiteral("Inclusão Usuários - Pendência"));
    resize(520, 520);
    auto *layout = new QVBoxLayout(this);
    pnlTipo = new QLabel(nmTipoAviso, this);
    QFont f = pnlTipo->font();
    f.setBold(true);
    pnlTipo->setFont(f);
    layout->addWidget(pnlTipo);
    clbUsuarios = new QListWidget(this);
    layout->addWidget(clbUsuarios, 1);
    chkMarcaTodos = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), this);
    layout->addWidget(chkMarcaTodos);
    // Reacts to clicks only, so it sets every item to the box's new state but does not follow
    // later changes to single items.
    connect(chkMarcaTodos, &QCheckBox::clicked, this, [this](bool marca) {
        for (int i = 0; i < clbUsuarios->count(); ++i)
            clbUsuarios->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    });
    auto *form = new QFormLayout;
    edtQtDia = new QLineEdit(QStringLiteral("0"), this);
    // Limits accepted input to 0..9999. The field can still be left empty, and it then saves as 0
    // through toInt.
    edtQtDia->setValidator(new QIntValidator(0, 9999, edtQtDia));
    edtQtDia->setMaximumWidth(80);
    form->addRow(QStringLiteral("Qt.Dia (Inicia Contagem Bloqueio)"), edtQtDia);
    layout->addLayout(form);
    chkApenasNotifica = new QCheckBox(QStringLiteral("Apenas Notifica Usuário( Sem Bloquear o Mesmo)"), this);
    layout->addWidget(chkApenasNotifica);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmInclusaoUsuarioPendencia::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });

    // The NOT EXISTS leaves out users already registered for this type, so a saved user no longer
    // appears the next time the window opens.
    TQuery q(QStringLiteral("SELECT U.idUsuario, U.Usuario, U.nmFilial FROM vwUsuario U (NoLock) WHERE U.dtInativo IS NULL "
                            "AND NOT EXISTS (SELECT 1 FROM segUsuarioBloqueioAvisos B (NoLock) WHERE B.idUsuario = U.idUsuario AND B.idTipoAviso = :idTipoAviso) "
                            "ORDER BY U.nmLogin"));
    q.bind(QStringLiteral("idTipoAviso"), m_tipo);
    q.open();
    for (; !q.eof(); q.next()) {
        auto *it = new QListWidgetItem(q.field(QStringLiteral("Usuario")).asString().trimmed() + QStringLiteral(" | ")
                                           + q.field(QStringLiteral("nmFilial")).asString().trimmed(),
                                       clbUsuarios);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        // Read back in btnGravarClick as the @idUsuario parameter.
        it->setData(Qt::UserRole, int(q.field(QStringLiteral("idUsuario")).asInteger()));
    }
}

void TfrmInclusaoUsuarioPendencia::btnGravarClick()
{
    TGeral &g = Geral();
    QList<QListWidgetItem *> marcados;
    for (int i = 0; i < clbUsuarios->count(); ++i)
        if (clbUsuarios->item(i)->checkState() == Qt::Checked)
            marcados << clbUsuarios->item(i);
    // With nothing checked the window stays open and nothing is written.
    if (marcados.isEmpty()) {
        g.MSG_OK(QStringLiteral("Selecione os Usuários."), true);
        return;
    }
    QStringList falhas;
    for (QListWidgetItem *it : marcados) {
        try {
            // Each user gets its own procedure call inside its own try, so one failure is recorded
            // and the loop goes on with the rest.
            TStoredProc sp(nullptr, QStringLiteral("SPIsegUsuarioBloqueioAvisos"));
            sp.setParam(QStringLiteral("@idUsuario"), it->data(Qt::UserRole));
            sp.setParam(QStringLiteral("@idTipoAviso"), m_tipo);
            // New registrations start with no warnings seen.
            sp.setParam(QStringLiteral("@qtVisto"), 0);
            sp.setParam(QStringLiteral("@qtBloqueia"), m_qtBloqueia);
            sp.setParam(QStringLiteral("@nnQtdDias"), edtQtDia->text().toInt());
            sp.setParam(QStringLiteral("@flApenasNotifica"), chkApenasNotifica->isChecked());
            sp.setParam(QStringLiteral("@idUsuarioRegistro"), g.idUsuario);
            sp.execProc();
            // Any return other than 1 counts as a failure and lists the item's "user | branch"
            // text.
            if (sp.retorno() != 1)
                falhas << it->text();
        } catch (const std::exception &e) {
            falhas << it->text() + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    // the others were registered: the list behind shows them either way
    if (!falhas.isEmpty())
        g.MSG_OK(QStringLiteral("Não foi possível incluir os usuários:\r") + falhas.join(u'\r'), true);
    // Accepts even when some users failed; those failures were already reported above.
    accept();
}

// Escape cancels, like the Cancelar button.
bool TfrmInclusaoUsuarioPendencia::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}
