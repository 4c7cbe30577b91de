/*
 * Lists pending asset transfer requests in two grids: those bound for one of the current user's
 * locations, and those the user filed. Both grids read the shared kLista query, each with a
 * different condition appended, and MontaListas rebuilds both together. A double-click opens
 * TfrmConfirmaTransferenciaP for the current row, with confirming allowed only from the first
 * grid. Both lists are reread only when that dialog ends with OK.
 */
#include "assets/transferencias/ConfirmacaoTransferenciaPatrimonio.h"
#include "app/DbGrid.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "assets/transferencias/ConfirmaTransferenciaP.h"
#include "framework/Layout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// One pending request per row; the condition that picks the list's rows is appended.
const char *kLista = "Select T.idTransferencia, P.dsDescricao, P.cdEtiqueta, P.vlValor, CONCAT(LS.nmLocal, ' - ', FS.nmFilial) As nmLocalSaida,"
                     " CONCAT(LE.nmLocal, ' - ', FE.nmFilial) As nmLocalEntrada, T.dtCadastro, U.nmLogin"
                     " From estTransferencia T (NoLock)"
                     " Inner Join estPatrimonio P (NoLock) On P.idPatrimonio = T.idPatrimonio"
                     " Inner Join estLocal LS (NoLock) On LS.idLocal = T.idLocalSaida Inner Join tbgFilial FS (NoLock) On FS.idFilial = LS.idFilial"
                     " Inner Join estLocal LE (NoLock) On LE.idLocal = T.idLocalEntrada Inner Join tbgFilial FE (NoLock) On FE.idFilial = LE.idFilial"
                     " Left Join segUsuario U (NoLock) On U.idPessoa = T.idUsuarioCadastro"
                     " Where T.cdStatus = 0 ";

// The field names must match the aliases in kLista. vlValor and dtCadastro get number and
// date-time column types, and the other five columns get none.
void colunas(TDBGrid *g)
{
    AdicionaColuna(QStringLiteral("dsDescricao"), QStringLiteral("Descrição do Patrimônio"), 220, g, TSemFormato);
    AdicionaColuna(QStringLiteral("cdEtiqueta"), QStringLiteral("Etiqueta"), 80, g, TSemFormato);
    AdicionaColuna(QStringLiteral("vlValor"), QStringLiteral("Valor (R$)"), 90, g, TFloatColumn);
    AdicionaColuna(QStringLiteral("nmLocalSaida"), QStringLiteral("Local de Saída"), 180, g, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocalEntrada"), QStringLiteral("Local de Entrada"), 180, g, TSemFormato);
    AdicionaColuna(QStringLiteral("dtCadastro"), QStringLiteral("Data da Solicitação"), 120, g, TDateTimeColumn);
    AdicionaColuna(QStringLiteral("nmLogin"), QStringLiteral("Usuário Solicitante"), 120, g, TSemFormato);
}
}

TfrmConfirmacaoTransferenciaPatrimonio::TfrmConfirmacaoTransferenciaPatrimonio(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Confirmação de Transferência"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    qryConfirmar = new TQueryModel(this);
    qrySolicitadas = new TQueryModel(this);
    v->addWidget(new QLabel(QStringLiteral("Transferências a Confirmar:"), this));
    dbgConfirmar = Layout::Grade(this, "dbgConfirmar", qryConfirmar);
    // Both grids get stretch 1, so they share any extra height equally.
    v->addWidget(dbgConfirmar, 1);
    v->addWidget(new QLabel(QStringLiteral("Solicitações Feitas:"), this));
    dbgSolicitadas = Layout::Grade(this, "dbgSolicitadas", qrySolicitadas);
    v->addWidget(dbgSolicitadas, 1);
    resize(1050, 560);

    // The incoming list opens requests with confirming allowed; the user's own list opens them
    // with Confirma disabled.
    connect(dbgConfirmar, &TDBGrid::DblClick, this, [this] { Abre(dbgConfirmar, true); });
    connect(dbgSolicitadas, &TDBGrid::DblClick, this, [this] { Abre(dbgSolicitadas, false); });
    MontaListas();
}

TfrmConfirmacaoTransferenciaPatrimonio::~TfrmConfirmacaoTransferenciaPatrimonio() = default;

bool TfrmConfirmacaoTransferenciaPatrimonio::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

void TfrmConfirmacaoTransferenciaPatrimonio::MontaListas()
{
    // kLista ends with a space after cdStatus = 0, so each appended condition can begin with And.
    // Both queries bind the same user id, so a request the user filed toward one of their own
    // locations shows in both grids. Rows come newest first, with ties broken by the higher id.
    const int usuario = Geral().idUsuario;
    // bound for one of the user's locations (the pending-acceptance watch reads the same rows)
    qryConfirmar->setSql(QLatin1String(kLista)
                         + QStringLiteral("And Exists (Select 1 From estUsuarioLocal UL (NoLock) Where UL.idLocal = T.idLocalEntrada And UL.idUsuario = :idUsuario)"
                                          " Order By T.dtCadastro Desc, T.idTransferencia Desc"));
    qryConfirmar->bind(QStringLiteral(":idUsuario"), usuario);
    qryConfirmar->open();
    qrySolicitadas->setSql(QLatin1String(kLista) + QStringLiteral("And T.idUsuarioCadastro = :idUsuario Order By T.dtCadastro Desc, T.idTransferencia Desc"));
    qrySolicitadas->bind(QStringLiteral(":idUsuario"), usuario);
    qrySolicitadas->open();
    // The column list is cleared before colunas adds its seven columns, so reloading after a
    // confirmation starts from an empty column set.
    for (TDBGrid *g : {dbgConfirmar, dbgSolicitadas}) {
        g->dataSet()->clearColumns();
        colunas(g);
        g->aplicaLarguras();
    }
}

void TfrmConfirmacaoTransferenciaPatrimonio::Abre(TDBGrid *grade, bool podeConfirmar)
{
    TQueryModel *q = grade->dataSet();
    // An empty list or no current row (recNo below 0) opens nothing. The dialog is a modal local,
    // and only an OK result triggers MontaListas.
    if (q->isEmpty() || q->recNo() < 0)
        return;
    TfrmConfirmaTransferenciaP frm(int(q->field(QStringLiteral("idTransferencia")).asInteger()), podeConfirmar);
    if (frm.exec() == ModalResult::OK)
        MontaListas();
}
