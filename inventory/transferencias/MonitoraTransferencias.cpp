/*
 * Builds the stock side bar's three lists of pending transfers and opens the decision window for
 * the row the user picks. The three SQL texts are put together from shared fragments: kPendente
 * and kSemSolicitacao select unaccepted type-50 movements and split them by whether a deletion
 * request is still open, and the join fragments add the item and place names. The constructor lays
 * out the toolbar and three grid/model pairs and wires the timer, the buttons and the
 * double-clicks. FormShow positions and loads the lists once, then restarts the timer, and
 * FormClose stops the timer and closes the models. Each double-click opens
 * TfrmConfirmaTransferencia modally in the mode that matches its list and reloads all three lists
 * when it returns OK.
 */
#include "inventory/transferencias/MonitoraTransferencias.h"
#include "app/DbGrid.h"
#include "app/Geral.h"
#include "app/Principal.h"
#include "inventory/transferencias/ConfirmaTransferencia.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// unconfirmed transfer-out movements; a pending deletion request moves one to the request list
const char *kPendente = " M.idTipoMovimento = 50 And M.idMovimentoConfirma Is Null ";
// A request counts as open only while its dtAprovado is null, so a request with dtAprovado set no
// longer hides its movement from the lists that append this fragment.
const char *kSemSolicitacao = " And Not Exists (Select 1 From estMovimentoTransferenciaExclusao X (NoLock)"
                              " Where X.idMovimento = M.idMovimento And X.dtAprovado Is Null) ";

// Makes the bold caption placed above each grid.
QLabel *titulo(QWidget *pai, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
}

// The item and both places read from their tables, not from the item-local and location views:
// with the views a list joins more tables than the server's planner reorders, and it then builds
// every item local's row before keeping the few pending ones.
namespace {
// Defines the aliases IL, I, LO and FO that every list selects from. Because these are inner
// joins, a movement whose item local, item, location or branch row is missing never reaches any
// list.
const char *kItemEOrigem = " Inner Join estItemLocal IL (NoLock) On IL.idItemLocal = M.idItemLocal"
                           " Inner Join estItem I (NoLock) On I.idItem = IL.idItem"
                           " Inner Join estLocal LO (NoLock) On LO.idLocal = IL.idLocal"
                           " Inner Join tbgFilial FO (NoLock) On FO.idFilial = LO.idFilial";
// The destination place comes from M.idLocalTransferencia, the location the transfer was sent to,
// not from the item local.
const char *kDestino = " Inner Join estLocal LE (NoLock) On LE.idLocal = M.idLocalTransferencia"
                       " Inner Join tbgFilial FE (NoLock) On FE.idFilial = LE.idFilial";
}

// Lists transfers addressed to any location linked to the user, whoever sent them. The sender's
// person row is left-joined, so a transfer whose user has no person row still appears, with an
// empty nmUsuario.
QString TfrmMonitoraTransferencias::SqlConfirmar()
{
    return QStringLiteral("Select M.idMovimento, I.nmItem, CONCAT(FO.nmFilial, ' - ', LO.nmLocal) As nmLocalOrigem,"
                          " CONCAT(FE.nmFilial, ' - ', LE.nmLocal) As nmLocalTransferencia,"
                          " M.dsMovimento, M.dtMovimento, M.vlMovimento, P.nmPessoa As nmUsuario"
                          " From estMovimento M (NoLock)")
        + QLatin1String(kItemEOrigem) + QLatin1String(kDestino)
        + QStringLiteral(" Left Join tbgPessoa P (NoLock) On P.idPessoa = M.idUsuario"
                         // the user's locations as a list: the pending transfers are read through their
                         // destination index, never through the type's (a fifth of every movement)
                         " Where M.idLocalTransferencia In (Select UL.idLocal From estUsuarioLocal UL (NoLock) Where UL.idUsuario = :idUsuario) And")
        + QLatin1String(kPendente) + QLatin1String(kSemSolicitacao) + QStringLiteral(" Order By M.dtMovimento Desc, M.idMovimento Desc");
}

// Lists what the user created (M.idUsuario), whatever the locations involved, until it is accepted
// or a deletion request for it opens.
QString TfrmMonitoraTransferencias::SqlEnviadas()
{
    return QStringLiteral("Select M.idMovimento, I.nmItem, CONCAT(FE.nmFilial, ' - ', LE.nmLocal) As nmLocalDestino, M.dsMovimento, M.dtMovimento, M.vlMovimento"
                          " From estMovimento M (NoLock)")
        + QLatin1String(kItemEOrigem) + QLatin1String(kDestino) + QStringLiteral(" Where M.idUsuario = :idUsuario And") + QLatin1String(kPendente)
        + QLatin1String(kSemSolicitacao) + QStringLiteral(" Order By M.dtMovimento Desc, M.idMovimento Desc");
}

// Starts from the request table, so a movement with two open requests gives two rows. The
// estUsuarioLocal join has to follow kItemEOrigem because it refers to IL, and it keeps only
// transfers out of the user's locations. There is no kSemSolicitacao here, because an open request
// is what this list needs.
QString TfrmMonitoraTransferencias::SqlSolicitacoes()
{
    return QStringLiteral("Select M.idMovimento, I.nmItem, CONCAT(FE.nmFilial, ' - ', LE.nmLocal) As nmLocalDestino, X.dsSolicitacao, X.dtSolicitacao,"
                          " PS.nmPessoa As nmUsuarioSolicita, M.dsMovimento, M.dtMovimento, M.vlMovimento, M.idUsuario"
                          " From estMovimentoTransferenciaExclusao X (NoLock)"
                          " Inner Join estMovimento M (NoLock) On M.idMovimento = X.idMovimento")
        + QLatin1String(kItemEOrigem)
        + QStringLiteral(" Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = IL.idLocal And UL.idUsuario = :idUsuario")
        + QLatin1String(kDestino)
        + QStringLiteral(" Left Join tbgPessoa PS (NoLock) On PS.idPessoa = X.idUsuarioSolicita"
                         " Where X.dtAprovado Is Null And")
        + QLatin1String(kPendente) + QStringLiteral(" Order By M.dtMovimento Desc, M.idMovimento Desc");
}

TfrmMonitoraTransferencias::TfrmMonitoraTransferencias(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Monitora Transferências"));
    auto *v = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar a lista"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnPosicaoPadrao = new QPushButton(QStringLiteral("Posição padrão"), this);
    btnPosicaoPadrao->setObjectName(QStringLiteral("btnPosicaoPadrao"));
    spnMinutos = new QSpinBox(this);
    spnMinutos->setObjectName(QStringLiteral("spnMinutos"));
    spnMinutos->setRange(1, 60);
    // The spin box counts minutes, so 60000 ms gives 1 here.
    spnMinutos->setValue(IntervaloPadrao / 60000);
    barra->addWidget(btnAtualizar);
    barra->addWidget(btnPosicaoPadrao);
    barra->addStretch();
    barra->addWidget(new QLabel(QStringLiteral("Qtd minutos:"), this));
    barra->addWidget(spnMinutos);
    v->addLayout(barra);

    // Captures the member pointers by reference, so each call fills in the model and grid it is
    // given. Each grid is added with stretch 1, so the three grids share the leftover height
    // equally.
    auto grade = [this, v](const QString &texto, const char *nome, TQueryModel *&q, TDBGrid *&g) {
        v->addWidget(titulo(this, texto));
        q = new TQueryModel(this);
        g = new TDBGrid(this);
        g->setObjectName(QLatin1String(nome));
        g->setDataSet(q);
        v->addWidget(g, 1);
    };
    grade(QStringLiteral("TRANSFERÊNCIAS A CONFIRMAR"), "dbgConfirmar", qryConfirmar, dbgConfirmar);
    grade(QStringLiteral("TRANSFERÊNCIAS ENVIADAS"), "dbgEnviadas", qryEnviadas, dbgEnviadas);
    grade(QStringLiteral("SOLICITAÇÃO DE EXCLUSÃO"), "dbgSolicitacoes", qrySolicitacoes, dbgSolicitacoes);

    tmrAtualiza = new QTimer(this);
    tmrAtualiza->setInterval(IntervaloPadrao);
    connect(tmrAtualiza, &QTimer::timeout, this, &TfrmMonitoraTransferencias::Atualiza);
    // Converts minutes to milliseconds. The range 1..60 gives 60000..3600000, and 5 gives 300000.
    // A running timer takes the new interval without a restart.
    connect(spnMinutos, &QSpinBox::valueChanged, this, [this](int minutos) { tmrAtualiza->setInterval(minutos * 60000); });
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmMonitoraTransferencias::Atualiza);
    connect(btnPosicaoPadrao, &QPushButton::clicked, this, &TfrmMonitoraTransferencias::PosicaoPadrao);
    connect(dbgConfirmar, &TDBGrid::DblClick, this, &TfrmMonitoraTransferencias::dbgConfirmarDblClick);
    connect(dbgEnviadas, &TDBGrid::DblClick, this, &TfrmMonitoraTransferencias::dbgEnviadasDblClick);
    connect(dbgSolicitacoes, &TDBGrid::DblClick, this, &TfrmMonitoraTransferencias::dbgSolicitacoesDblClick);
}

TfrmMonitoraTransferencias::~TfrmMonitoraTransferencias() = default;

// Only the first show positions the window and loads the lists. A later show only restarts the
// timer, so the lists stay as they were until the first tick or a click on "Atualizar a lista".
void TfrmMonitoraTransferencias::FormShow()
{
    if (!m_posicionada) {
        m_posicionada = true;
        PosicaoPadrao();
        Atualiza();
    }
    tmrAtualiza->start();
}

// Stops the timer before closing the models, so a tick cannot reopen them after the window closes.
void TfrmMonitoraTransferencias::FormClose()
{
    tmrAtualiza->stop();
    for (TQueryModel *q : {qryConfirmar, qryEnviadas, qrySolicitacoes})
        q->close();
}

// Each of the three SQL texts uses :idUsuario exactly once, and this binds it to the logged-in
// user before the query runs.
void TfrmMonitoraTransferencias::Abre(TQueryModel *q, const QString &sql)
{
    q->setSql(sql);
    q->bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    q->open();
}

// Each list is reopened with fresh SQL and then given its columns. The column names must match the
// aliases that the matching Sql* method selects.
void TfrmMonitoraTransferencias::Atualiza()
{
    Abre(qryConfirmar, SqlConfirmar());
    AdicionaColuna(QStringLiteral("nmItem"), QStringLiteral("Item"), 150, dbgConfirmar, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocalOrigem"), QStringLiteral("Local de Origem"), 150, dbgConfirmar, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocalTransferencia"), QStringLiteral("Local Transferência"), 150, dbgConfirmar, TSemFormato);
    AdicionaColuna(QStringLiteral("dsMovimento"), QStringLiteral("Descrição"), 150, dbgConfirmar, TSemFormato);
    AdicionaColuna(QStringLiteral("dtMovimento"), QStringLiteral("Data"), 100, dbgConfirmar, TDateTimeColumn);
    AdicionaColuna(QStringLiteral("vlMovimento"), QStringLiteral("Valor"), 70, dbgConfirmar, TFloatColumn);
    AdicionaColuna(QStringLiteral("nmUsuario"), QStringLiteral("Usuário"), 120, dbgConfirmar, TSemFormato);

    Abre(qryEnviadas, SqlEnviadas());
    AdicionaColuna(QStringLiteral("nmItem"), QStringLiteral("Item"), 150, dbgEnviadas, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocalDestino"), QStringLiteral("Local de Destino"), 150, dbgEnviadas, TSemFormato);
    AdicionaColuna(QStringLiteral("dsMovimento"), QStringLiteral("Descrição"), 150, dbgEnviadas, TSemFormato);
    AdicionaColuna(QStringLiteral("dtMovimento"), QStringLiteral("Data"), 100, dbgEnviadas, TDateTimeColumn);
    AdicionaColuna(QStringLiteral("vlMovimento"), QStringLiteral("Valor"), 70, dbgEnviadas, TFloatColumn);

    Abre(qrySolicitacoes, SqlSolicitacoes());
    AdicionaColuna(QStringLiteral("nmItem"), QStringLiteral("Item"), 150, dbgSolicitacoes, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocalDestino"), QStringLiteral("Local de Destino"), 150, dbgSolicitacoes, TSemFormato);
    AdicionaColuna(QStringLiteral("dsSolicitacao"), QStringLiteral("Justificativa"), 150, dbgSolicitacoes, TSemFormato);
    AdicionaColuna(QStringLiteral("dtSolicitacao"), QStringLiteral("dt. Solicitação"), 100, dbgSolicitacoes, TDateTimeColumn);
    AdicionaColuna(QStringLiteral("nmUsuarioSolicita"), QStringLiteral("Usuário Solicita"), 120, dbgSolicitacoes, TSemFormato);
    AdicionaColuna(QStringLiteral("dsMovimento"), QStringLiteral("Descrição"), 150, dbgSolicitacoes, TSemFormato);
    AdicionaColuna(QStringLiteral("dtMovimento"), QStringLiteral("Data"), 100, dbgSolicitacoes, TDateTimeColumn);
    AdicionaColuna(QStringLiteral("vlMovimento"), QStringLiteral("Valor"), 70, dbgSolicitacoes, TFloatColumn);
}

// Docked at the right of the main window: a quarter of its client width, its client height less
// its tool and status bars and 10 pixels, at the top.
void TfrmMonitoraTransferencias::PosicaoPadrao()
{
    // Returns without moving anything when the form is not inside an MDI sub-window or there is no
    // MDI area. The geometry is applied to the sub-window frame, not to the form itself.
    QMdiSubWindow *sub = subJanelaMDI();
    QMdiArea *area = TfrmSimples::areaMDI();
    if (!sub || !area)
        return;
    const QRect r = TfrmPrincipalPai::RetanguloBarraLateral(area);
    sub->setGeometry(r);
}

void TfrmMonitoraTransferencias::dbgConfirmarDblClick()
{
    // A negative record number means the list has no current row, for example when it is empty.
    if (qryConfirmar->recNo() < 0) {
        Geral().MSG_OK(QStringLiteral("Selecione o Movimento que Deseja Analisar!"));
        return;
    }
    TfrmConfirmaTransferencia w(int(qryConfirmar->field(QStringLiteral("idMovimento")).asInteger()), TfrmConfirmaTransferencia::TModo::Confirmar);
    if (w.exec() == ModalResult::OK)
        Atualiza();
}

// Unlike the other two lists, an empty sent list ignores the double-click without showing a
// message.
void TfrmMonitoraTransferencias::dbgEnviadasDblClick()
{
    if (qryEnviadas->recNo() < 0)
        return;
    TfrmConfirmaTransferencia w(int(qryEnviadas->field(QStringLiteral("idMovimento")).asInteger()), TfrmConfirmaTransferencia::TModo::Excluir);
    if (w.exec() == ModalResult::OK)
        Atualiza();
}

// Only a result of OK means the dialog changed something, so only then are all three lists
// reloaded, including this one.
void TfrmMonitoraTransferencias::dbgSolicitacoesDblClick()
{
    if (qrySolicitacoes->recNo() < 0) {
        Geral().MSG_OK(QStringLiteral("Selecione o Movimento que Deseja Excluir!"));
        return;
    }
    TfrmConfirmaTransferencia w(int(qrySolicitacoes->field(QStringLiteral("idMovimento")).asInteger()),
                                TfrmConfirmaTransferencia::TModo::ExcluirSolicitacao);
    if (w.exec() == ModalResult::OK)
        Atualiza();
}
