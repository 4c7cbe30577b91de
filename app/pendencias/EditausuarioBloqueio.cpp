/*
 * Edits one user's blocking entry for a warning type, received as a Registro copy from the list
 * window. The name is shown as a heading, the day count and block count can be changed, the seen
 * count is shown read-only and the notify-only flag is a check box. "Liberar acesso" writes them
 * through a stored procedure and accepts the dialog only when it returns 1, so the caller rereads
 * its list only then.
 */
#include "app/pendencias/EditausuarioBloqueio.h"
#include "app/Geral.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditausuarioBloqueio::TfrmEditausuarioBloqueio(const Registro &r, QWidget *owner) : TfrmSimples(owner), m_r(r)
{
    setObjectName(QStringLiteral("frmEditausuarioBloqueio"));
    setWindowTitle(QStringLiteral("Editar Usuário Bloqueio"));
    resize(420, 240);
    auto *layout = new QVBoxLayout(this);
    pnlUsuario = new QLabel(r.nmUsuario, this);
    QFont f = pnlUsuario->font();
    f.setBold(true);
    pnlUsuario->setFont(f);
    layout->addWidget(pnlUsuario);
    auto *form = new QFormLayout;
    auto numero = [this](int v) {
        auto *e = new QLineEdit(QString::number(v), this);
        // Each field accepts integers from -9999 to 9999; the validator is owned by its field and
        // deleted with it.
        e->setValidator(new QIntValidator(-9999, 9999, e));
        e->setMaximumWidth(80);
        return e;
    };
    edtQtDia = numero(r.nnQtdDias);
    edtQtBloqueia = numero(r.qtBloqueia);
    edtQtVisto = numero(r.qtVisto);
    // Display only: the update sends the seen count from the record received, never this field's
    // text.
    edtQtVisto->setReadOnly(true);
    form->addRow(QStringLiteral("Qt.Dia (Inicia Contagem)"), edtQtDia);
    form->addRow(QStringLiteral("Qt. Bloqueia"), edtQtBloqueia);
    form->addRow(QStringLiteral("Qt. Visto"), edtQtVisto);
    layout->addLayout(form);
    chkApenasNotifica = new QCheckBox(QStringLiteral("Apenas Notifica Usuário( Sem Bloquear o Mesmo)"), this);
    chkApenasNotifica->setChecked(r.flApenasNotifica);
    layout->addWidget(chkApenasNotifica);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnLiberar = new QPushButton(QStringLiteral("Liberar acesso"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botoes->addWidget(btnLiberar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnLiberar, &QPushButton::clicked, this, &TfrmEditausuarioBloqueio::btnLiberarClick);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmEditausuarioBloqueio::btnLiberarClick()
{
    TGeral &g = Geral();
    // An empty or partial field such as "-" converts to 0 and is refused below, as is any negative
    // number.
    const int bloqueia = edtQtBloqueia->text().toInt();
    if (bloqueia <= 0) {
        g.MSG_OK(QStringLiteral("A Qtd. informada não pode ser menor ou igual a zero"), true);
        edtQtBloqueia->setFocus();
        return;
    }
    bool gravou = false;
    try {
        TStoredProc sp(nullptr, QStringLiteral("SPUsegUsuarioBloqueioAvisos"));
        sp.setParam(QStringLiteral("@idBloqueio"), m_r.idBloqueio);
        sp.setParam(QStringLiteral("@qtVisto"), m_r.qtVisto);
        sp.setParam(QStringLiteral("@qtBloqueia"), bloqueia);
        // The day count is not checked; an empty field is sent as 0.
        sp.setParam(QStringLiteral("@nnQtdDias"), edtQtDia->text().toInt());
        sp.setParam(QStringLiteral("@flApenasNotifica"), chkApenasNotifica->isChecked());
        sp.setParam(QStringLiteral("@idUsuario"), m_r.idUsuario);
        sp.setParam(QStringLiteral("@idTipoAviso"), m_r.idTipoAviso);
        sp.setParam(QStringLiteral("@idUsuarioRegistro"), g.idUsuario);
        sp.execProc();
        // An exception counts as a failed update and, like a return other than 1, keeps the dialog
        // open for another try.
        gravou = sp.retorno() == 1;
    } catch (const std::exception &) {
        gravou = false;
    }
    if (!gravou) {
        g.MSG_OK(QStringLiteral("Erro ao Atualizar"), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Dado Alterado com Sucesso"));
    accept();
}

bool TfrmEditausuarioBloqueio::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}
