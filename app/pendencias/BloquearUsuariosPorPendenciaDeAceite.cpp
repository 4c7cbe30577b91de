/*
 * Administers which users are blocked, or only warned, when they leave pending items of a given
 * type unaccepted. On first show it reads the default block count and the active warning types,
 * then lists the users watched for the chosen type with their seen and allowed counts, an icon for
 * how close each is to the block, and the row's database values kept as item data. The buttons add
 * a user or edit one entry through child dialogs, or remove the checked entries through a stored
 * procedure, and each rereads the list afterwards. A double-click opens a user's history beside
 * the window.
 */
#include "app/pendencias/BloquearUsuariosPorPendenciaDeAceite.h"
#include "app/Geral.h"
#include "app/pendencias/EditausuarioBloqueio.h"
#include "app/pendencias/HistoricoBloqueioAviso.h"
#include "app/pendencias/InclusaoUsuarioPendencia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Icon of an entry by the warnings left before the block.
QIcon iconeRestante(const QStyle *s, int restante)
{
    // The argument is allowed minus seen: 1 or more shows the apply icon, exactly 0 the warning
    // (blocked at the next login) and below 0 the critical icon. Example: qtBloqueia 3 and qtVisto
    // 3 give 0.
    if (restante > 0)
        return s->standardIcon(QStyle::SP_DialogApplyButton);
    if (restante == 0)
        return s->standardIcon(QStyle::SP_MessageBoxWarning);
    return s->standardIcon(QStyle::SP_MessageBoxCritical);
}
}

TfrmBloquearUsuariosPorPendenciaDeAceite::TfrmBloquearUsuariosPorPendenciaDeAceite(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmBloquearUsuariosPorPendenciaDeAceite"));
    setWindowTitle(QStringLiteral("Bloqueio de usuários"));
    resize(780, 520);
    auto *layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Bloquear Usuários por pendência de aceite"), this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lblTitulo->setFont(f);
    layout->addWidget(lblTitulo);

    auto *linhaTipo = new QHBoxLayout;
    linhaTipo->addWidget(new QLabel(QStringLiteral("Tipo de Pendência"), this));
    cmbTipo = new QComboBox(this);
    linhaTipo->addWidget(cmbTipo, 1);
    layout->addLayout(linhaTipo);
    // re-read whenever a type is picked
    connect(cmbTipo, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ListaUsuarios(); });

    lsvUsuarios = new QTreeWidget(this);
    lsvUsuarios->setRootIsDecorated(false);
    lsvUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvUsuarios->setHeaderLabels({QStringLiteral("Usuário"), QStringLiteral("Bloqueia"), QStringLiteral("Qt. Visto"), QStringLiteral("Qt. Bloqueia"),
                                  QStringLiteral("Qt. Dia (inicia Contagem)")});
    lsvUsuarios->header()->resizeSection(0, 300);
    layout->addWidget(lsvUsuarios, 1);
    connect(lsvUsuarios, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { lsvUsuariosDblClick(); });

    chkMarcaTodos = new QCheckBox(QStringLiteral("Marca Todos/nenhum"), this);
    layout->addWidget(chkMarcaTodos);
    // clicked fires only on a user's click, so the setChecked(false) in ListaUsuarios resets the
    // box without touching the new rows.
    connect(chkMarcaTodos, &QCheckBox::clicked, this, [this](bool marca) {
        for (int i = 0; i < lsvUsuarios->topLevelItemCount(); ++i)
            lsvUsuarios->topLevelItem(i)->setCheckState(0, marca ? Qt::Checked : Qt::Unchecked);
    });

    auto *legenda = new QGridLayout;
    legenda->addWidget(new QLabel(QStringLiteral("Legenda:"), this), 0, 0, 1, 2);
    const QStringList textos = {QStringLiteral("---> Falta 1 ou mais logins para o bloqueio do sistema"), QStringLiteral("---> O sistema será bloqueado no próximo login"),
                                QStringLiteral("---> Bloqueado")};
    for (int i = 0; i < 3; ++i) {
        auto *icone = new QLabel(this);
        // 1 - i gives 1, 0 and -1, so each legend line shows the icon the list uses for that
        // state.
        icone->setPixmap(iconeRestante(style(), 1 - i).pixmap(16, 16));
        legenda->addWidget(icone, i + 1, 0);
        legenda->addWidget(new QLabel(textos.at(i), this), i + 1, 1);
    }
    legenda->setColumnStretch(1, 1);
    layout->addLayout(legenda);

    auto *botoes = new QHBoxLayout;
    btnAdicionar = new QPushButton(QStringLiteral("Adicionar Usuário"), this);
    btnRemover = new QPushButton(QStringLiteral("Remover Usuário"), this);
    btnLiberar = new QPushButton(QStringLiteral("Liberar acesso"), this);
    for (QPushButton *b : {btnAdicionar, btnRemover, btnLiberar})
        botoes->addWidget(b);
    botoes->addStretch();
    layout->addLayout(botoes);
    connect(btnAdicionar, &QPushButton::clicked, this, &TfrmBloquearUsuariosPorPendenciaDeAceite::btnAdicionarClick);
    connect(btnRemover, &QPushButton::clicked, this, &TfrmBloquearUsuariosPorPendenciaDeAceite::btnRemoverClick);
    connect(btnLiberar, &QPushButton::clicked, this, &TfrmBloquearUsuariosPorPendenciaDeAceite::btnLiberarClick);
}

void TfrmBloquearUsuariosPorPendenciaDeAceite::FormShow()
{
    // Loads only on the first show, so showing the window again keeps the chosen type and list.
    if (m_mostrada)
        return;
    m_mostrada = true;
    TGeral &g = Geral();
    // A missing parameter gives 0 as the default block count handed to the add dialog.
    m_qtBloqueiaPadrao = g.Volte(QStringLiteral("SELECT vlInteger FROM cntParametro (NoLock) WHERE idParametro = 9044"), QStringLiteral("vlInteger"), 0).toInt();
    cmbTipo->clear();
    TQuery q(QStringLiteral("SELECT idTipoAviso, nmTipoAviso FROM estTipoAvisoBloqueio (NoLock) WHERE flDesativado = 0 ORDER BY idTipoAviso"));
    q.open();
    for (; !q.eof(); q.next())
        cmbTipo->addItem(q.field(QStringLiteral("nmTipoAviso")).asString().trimmed(), int(q.field(QStringLiteral("idTipoAviso")).asInteger()));
    if (cmbTipo->count() > 0)
        cmbTipo->setCurrentIndex(0);
    ListaUsuarios();
}

// With no type in the combo box the list is read for type 0.
int TfrmBloquearUsuariosPorPendenciaDeAceite::tipoEscolhido() const { return cmbTipo->currentIndex() < 0 ? 0 : cmbTipo->currentData().toInt(); }
QString TfrmBloquearUsuariosPorPendenciaDeAceite::nomeTipoEscolhido() const { return cmbTipo->currentText(); }

void TfrmBloquearUsuariosPorPendenciaDeAceite::ListaUsuarios()
{
    // Clearing deletes the previous items, so no item pointer kept from before a reload stays
    // valid.
    lsvUsuarios->clear();
    chkMarcaTodos->setChecked(false);
    TQuery q(QStringLiteral("SELECT B.idBloqueio, B.idUsuario, B.qtVisto, B.qtBloqueia, B.nnQtdDias, B.flApenasNotifica, U.nmUsuario "
                            "FROM segUsuarioBloqueioAvisos B (NoLock) INNER JOIN vwUsuario U (NoLock) ON U.idUsuario = B.idUsuario "
                            "WHERE B.idTipoAviso = :idTipoAviso ORDER BY U.nmUsuario"));
    q.bind(QStringLiteral("idTipoAviso"), tipoEscolhido());
    q.open();
    for (; !q.eof(); q.next()) {
        const int visto = int(q.field(QStringLiteral("qtVisto")).asInteger()), bloqueia = int(q.field(QStringLiteral("qtBloqueia")).asInteger());
        const int dias = int(q.field(QStringLiteral("nnQtdDias")).asInteger());
        const bool notifica = q.field(QStringLiteral("flApenasNotifica")).asBoolean();
        const QString nome = q.field(QStringLiteral("nmUsuario")).asString().trimmed();
        // The "Bloqueia" column reads "NÃO" when the entry only notifies and "SIM" when it blocks.
        auto *it = new QTreeWidgetItem({nome, notifica ? QStringLiteral("NÃO") : QStringLiteral("SIM"), QString::number(visto), QString::number(bloqueia),
                                        QString::number(dias)});
        it->setCheckState(0, Qt::Unchecked);
        it->setIcon(0, iconeRestante(style(), bloqueia - visto));
        // The row's values are stored under the Dado roles so the edit and history dialogs are
        // built from the item without another query.
        it->setData(0, idBloqueio, int(q.field(QStringLiteral("idBloqueio")).asInteger()));
        it->setData(0, idUsuario, int(q.field(QStringLiteral("idUsuario")).asInteger()));
        it->setData(0, flApenasNotifica, notifica);
        it->setData(0, nnQtdDias, dias);
        it->setData(0, qtVisto, visto);
        it->setData(0, qtBloqueia, bloqueia);
        it->setData(0, nmUsuario, nome);
        lsvUsuarios->addTopLevelItem(it);
    }
}

void TfrmBloquearUsuariosPorPendenciaDeAceite::btnAdicionarClick()
{
    // The add dialog is modal and the list is reread whatever it returns.
    TfrmInclusaoUsuarioPendencia frm(tipoEscolhido(), nomeTipoEscolhido(), m_qtBloqueiaPadrao);
    frm.exec();
    ListaUsuarios();
}

void TfrmBloquearUsuariosPorPendenciaDeAceite::btnRemoverClick()
{
    TGeral &g = Geral();
    QList<QTreeWidgetItem *> marcados;
    // Checked rows are gathered before any removal, since ListaUsuarios at the end rebuilds the
    // list; each is removed by its own procedure call.
    for (int i = 0; i < lsvUsuarios->topLevelItemCount(); ++i)
        if (lsvUsuarios->topLevelItem(i)->checkState(0) == Qt::Checked)
            marcados << lsvUsuarios->topLevelItem(i);
    if (marcados.isEmpty()) {
        g.MSG_OK(QStringLiteral("Marque os usuários a serem removidos da lista."), true);
        return;
    }
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja realmente remover os usuários selecionados?")) != MsgResult::Yes)
        return;
    QStringList falhas;
    for (QTreeWidgetItem *it : marcados) {
        try {
            TStoredProc sp(nullptr, QStringLiteral("SPDsegUsuarioBloqueioAvisos2"));
            sp.setParam(QStringLiteral("@idBloqueio"), it->data(0, idBloqueio));
            sp.setParam(QStringLiteral("@idUsuarioRegistro"), g.idUsuario);
            sp.execProc();
            // A return other than 1, or an exception, records the user's name; the remaining users
            // are still tried and the names are shown together.
            if (sp.retorno() != 1)
                falhas << it->data(0, nmUsuario).toString();
        } catch (const std::exception &) {
            falhas << it->data(0, nmUsuario).toString();
        }
    }
    if (!falhas.isEmpty())
        g.MSG_OK(QStringLiteral("Não foi possível remover os usuários:\r") + falhas.join(u'\r'), true);
    ListaUsuarios();
}

void TfrmBloquearUsuariosPorPendenciaDeAceite::btnLiberarClick()
{
    QTreeWidgetItem *it = lsvUsuarios->currentItem();
    // Needs a current item that is also selected; a current item left after the selection is
    // cleared is not enough.
    if (!it || !it->isSelected()) {
        Geral().MSG_OK(QStringLiteral("Selecione o Usuário que deseja liberar a visualização antes do bloqueio novamente!"), true);
        lsvUsuarios->setFocus();
        return;
    }
    TfrmEditausuarioBloqueio::Registro r;
    r.idBloqueio = it->data(0, idBloqueio).toInt();
    r.idUsuario = it->data(0, idUsuario).toInt();
    r.idTipoAviso = tipoEscolhido();
    r.qtVisto = it->data(0, qtVisto).toInt();
    r.qtBloqueia = it->data(0, qtBloqueia).toInt();
    r.nnQtdDias = it->data(0, nnQtdDias).toInt();
    r.flApenasNotifica = it->data(0, flApenasNotifica).toBool();
    r.nmUsuario = it->data(0, nmUsuario).toString();
    TfrmEditausuarioBloqueio frm(r);
    // The list is reread only when the edit dialog ends with OK.
    if (frm.exec() == ModalResult::OK)
        ListaUsuarios();
}

void TfrmBloquearUsuariosPorPendenciaDeAceite::lsvUsuariosDblClick()
{
    QTreeWidgetItem *it = lsvUsuarios->currentItem();
    if (!it) {
        Geral().MSG_OK(QStringLiteral("Selecione o Usuário que deseja ver o Histócio"));
        return;
    }
    // not modal: the administration window stays usable beside it
    auto *frm = new TfrmHistoricoBloqueioAviso(it->data(0, idUsuario).toInt(), tipoEscolhido(),
                                               it->data(0, nmUsuario).toString() + u'\n' + nomeTipoEscolhido());
    // Created on the heap with no owner and deleted by Qt when closed, since this method returns
    // while the window stays open.
    frm->setAttribute(Qt::WA_DeleteOnClose);
    frm->show();
}

bool TfrmBloquearUsuariosPorPendenciaDeAceite::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape closes the window with close(), where the dialogs of this group reject instead.
        close();
        return true;
    }
    return false;
}
