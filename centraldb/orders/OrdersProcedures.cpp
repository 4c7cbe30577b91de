/*
 * Implements the stored procedures the client calls to take funeral stock out against service
 * orders and component sales. registerProcedures binds six procedure names, each with its
 * parameter list, to the handlers here. baixaOS validates the item local, the movement type and
 * the quantity, then writes the exit through SPIestMovimento4 and hands back the new movement id.
 * The link procedures write that id into the order's or sale's component row through
 * ligaMovimento, and statusOS moves an order to a new status with a history row. The row locks
 * come from lockForUpdate and are held only for the caller's transaction.
 */
#include "centraldb/ProcKit.h"
#include "centraldb/orders/OrdersInternal.h"

// Issuing stock against funeral service orders and component sales: the exit movement of one
// component and its link back to the order's (or sale's) row, and the order's status. The client
// runs one row's calls in one transaction; each call locks the row it decides on, so two clerks
// never issue the same component twice.
namespace Orders {

namespace {

using namespace ProcKit;

// Exit of one component from its item local, through the stock's movement procedure. The stock
// is read locked before the exit, so two clerks cannot both take the last unit.
void baixaOS(ProcContext &ctx)
{
    const qint64 idItemLocal = keyOf(ctx, QStringLiteral("@idItemLocal"));
    // The item local and its item are read together in one locked query: qtAtual is the balance
    // checked below and nmItem names the item in the shortage message.
    QSqlQuery il = ctx.exec(QStringLiteral("SELECT IL.qtAtual, I.flSemContagem, I.nmItem FROM estItemLocal IL JOIN estItem I ON I.idItem = IL.idItem "
                                           "WHERE IL.idItemLocal = ?")
                                + dialect(ctx).lockForUpdate(),
                            {idItemLocal});
    if (!il.next())
        ctx.fail(QStringLiteral("Item local do movimento não encontrado."));
    const qint64 qtAtual = il.value(0).toLongLong();
    // A non-zero flSemContagem marks an item whose balance is not counted, so the shortage check
    // below is skipped for it.
    const bool semContagem = il.value(1).toInt() != 0;
    const QString nmItem = il.value(2).toString().trimmed();

    const qint64 idTipo = keyOf(ctx, QStringLiteral("@idTipoMovimento"));
    // A null flEntrada means the movement type does not exist, and any non-zero flEntrada marks an
    // entry type, which cannot issue stock.
    const QVariant entrada = ctx.scalar(QStringLiteral("SELECT flEntrada FROM estTipoMovimento WHERE idTipoMovimento = ?"), {idTipo});
    if (entrada.isNull())
        ctx.fail(QStringLiteral("Tipo de movimento não encontrado."));
    if (entrada.toInt() != 0)
        ctx.fail(QStringLiteral("A baixa de uma OS ou venda exige um tipo de movimento de saída."));
    const qint64 qt = ctx.inInt(QStringLiteral("qtMovimento"));
    if (qt <= 0)
        ctx.fail(QStringLiteral("A quantidade a baixar deve ser maior que zero."));
    // With qtAtual 3, a qt of 3 passes and a qt of 4 is refused; for an uncounted item both pass.
    if (!semContagem && qtAtual < qt)
        ctx.fail(nmItem + QStringLiteral(" com quantidade insuficiente em estoque."));
    const QVariant descricao = text(ctx, QStringLiteral("@dsMovimento"), 250, QStringLiteral("A descrição do movimento"));
    const QVariant documento = text(ctx, QStringLiteral("@cdDocumento"), 20, QStringLiteral("O documento do movimento"));

    // SPIestMovimento4's parameters are passed by their lower-case names, and the map is read
    // again after the call for @idmovimento and @retorno.
    QMap<QString, QVariant> m;
    m.insert(QStringLiteral("@idmovimento"), QVariant());
    m.insert(QStringLiteral("@dtmovimento"), ctx.in(QStringLiteral("dtMovimento")));
    m.insert(QStringLiteral("@dsmovimento"), descricao);
    m.insert(QStringLiteral("@qtmovimento"), qt);
    m.insert(QStringLiteral("@vlmovimento"), ctx.inFloat(QStringLiteral("vlMovimento")));
    m.insert(QStringLiteral("@cddocumento"), documento);
    m.insert(QStringLiteral("@iditemlocal"), idItemLocal);
    m.insert(QStringLiteral("@idtipomovimento"), idTipo);
    m.insert(QStringLiteral("@idusuario"), keyOrNull(ctx, QStringLiteral("@idUsuario")));
    m.insert(QStringLiteral("@idlocaltransferencia"), QVariant());
    m.insert(QStringLiteral("@idos"), keyOrNull(ctx, QStringLiteral("@idOS")));
    m.insert(QStringLiteral("@idmovimentoconfirma"), QVariant());
    m.insert(QStringLiteral("@alteraestoquelocal"), 1);
    m.insert(QStringLiteral("@flalteravaloritemlocal"), 0);
    m.insert(QStringLiteral("@vlalteracaoitemlocal"), QVariant());
    Procedures::call(ctx.db(), QStringLiteral("SPIestMovimento4"), m);
    const QVariant id = m.value(QStringLiteral("@idmovimento"));
    // A @retorno other than 1 and a null movement id are both treated as a failed write.
    if (m.value(QStringLiteral("@retorno")).toInt() != 1 || id.isNull())
        ctx.fail(QStringLiteral("O movimento de baixa não foi gravado."));
    // vlCompraRateio is not one of SPIestMovimento4's parameters, so it is written onto the new
    // movement row by its id after the call.
    ctx.exec(QStringLiteral("UPDATE estMovimento SET vlCompraRateio = ? WHERE idMovimento = ?"), {ctx.inFloat(QStringLiteral("vlCompraRateio")), id});
    ctx.setOut(QStringLiteral("idMovimento"), id);
    ok(ctx);
}

// Points an order's or sale's row at the movement that issued it. The row is locked first: a row
// already issued by another movement is refused, so the caller's movement is undone with it.
void ligaMovimento(ProcContext &ctx, const char *table, const char *keyColumn, const QString &keyParam, const QString &missing,
                   const std::function<void(Row &)> &more = {})
{
    const qint64 id = requiredParam(ctx, keyParam, missing);
    // table and keyColumn are spliced into the SQL text rather than bound, so callers pass fixed
    // names only, as the four below do.
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idMovimento FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(keyColumn))
                               + dialect(ctx).lockForUpdate(),
                           {id});
    if (!q.next())
        ctx.fail(missing + QStringLiteral(" não encontrado (código %1).").arg(id));
    const QVariant atual = q.value(0);
    // Example: a row holding movement 17 accepts 17 again and refuses 18. A null @idMovimento
    // clears the link without checking what the row holds.
    const QVariant movimento = keyOrNull(ctx, QStringLiteral("@idMovimento"));
    if (!movimento.isNull()) {
        if (!atual.isNull() && atual.toLongLong() != movimento.toLongLong())
            ctx.fail(QStringLiteral("Este componente já foi baixado (movimento %1).").arg(atual.toLongLong()));
        // A non-null movement must exist in estMovimento before the row points at it.
        requireRow(ctx, movimento.toLongLong(), "estMovimento", "idMovimento", QStringLiteral("Movimento de baixa não encontrado."));
    }
    // The update sets only idMovimento plus whatever more adds, so the row's other columns keep
    // their values.
    Row r;
    r.set("idMovimento", movimento);
    if (more)
        more(r);
    r.update(ctx, table, keyColumn, id);
    ok(ctx);
}

// The column is set only when the parameter is given and not null, so an absent quantity leaves
// the stored one as it is. Zero is accepted and a negative value is refused.
void quantidade(ProcContext &ctx, Row &r, const QString &param, const char *column)
{
    if (!ctx.isSet(param) || ctx.isNull(param))
        return;
    const qint64 qt = ctx.inInt(param);
    if (qt < 0)
        ctx.fail(QStringLiteral("A quantidade não pode ser negativa."));
    r.set(column, qt);
}

// Order components also update quantity, value and discount in the same locked update as the
// movement link.
void componenteOS(ProcContext &ctx)
{
    ligaMovimento(ctx, "funComponenteOS", "idComponenteOS", QStringLiteral("@idComponenteOs"), QStringLiteral("Componente da OS"), [&ctx](Row &r) {
        quantidade(ctx, r, QStringLiteral("@qtComponente"), "qtComponente");
        r.setIf(ctx, QStringLiteral("@vlComponente"), "vlComponente", ctx.inFloat(QStringLiteral("vlComponente")));
        r.setIf(ctx, QStringLiteral("@vlDesconto"), "vlDesconto", ctx.inFloat(QStringLiteral("vlDesconto")));
    });
}

void subComponenteOS(ProcContext &ctx)
{
    ligaMovimento(ctx, "funSubComponenteOS", "idSubComponenteOS", QStringLiteral("@idSubComponenteOs"), QStringLiteral("Subcomponente da OS"),
                  [&ctx](Row &r) { quantidade(ctx, r, QStringLiteral("@qtSubComponenteOS"), "qtSubComponenteOS"); });
}

// Sale component and sub-component links write only the movement id.
void componenteVenda(ProcContext &ctx)
{
    ligaMovimento(ctx, "funComponenteVenda", "idComponenteVenda", QStringLiteral("@idComponenteVenda"), QStringLiteral("Componente da venda"));
}

void subComponenteVenda(ProcContext &ctx)
{
    ligaMovimento(ctx, "funSubComponenteVenda", "idSubComponenteVenda", QStringLiteral("@idSubComponenteVenda"), QStringLiteral("Subcomponente da venda"));
}

// An order's new status, with a history row of who changed it and why.
void statusOS(ProcContext &ctx)
{
    // The order row is locked while its current status is read, so the previous status written to
    // the history is the one being replaced.
    const qint64 id = requiredParam(ctx, QStringLiteral("@idOS"), QStringLiteral("OS não informada"));
    const QVariant anterior = ctx.scalar(QStringLiteral("SELECT idStatusOS FROM funOS WHERE idOS = ?") + dialect(ctx).lockForUpdate(), {id});
    if (anterior.isNull())
        ctx.fail(QStringLiteral("OS não encontrada (código %1).").arg(id));
    // The new status must exist in funStatusOs.
    const qint64 status = existingKey(ctx, QStringLiteral("@idStatusOS"), "funStatusOs", "idStatusOS", QStringLiteral("Status da OS não informado"),
                                      QStringLiteral("Status da OS não encontrado (código %1)."));
    ctx.exec(QStringLiteral("UPDATE funOS SET idStatusOS = ? WHERE idOS = ?"), {status, id});
    Row h;
    h.set("idOS", id);
    h.set("idStatusOSAnterior", anterior);
    h.set("idStatusOS", status);
    // The parameter names here must match the ones registered below, spelling included.
    h.set("dsAlteracaoStatus", text(ctx, QStringLiteral("@dsAteracaoStatus"), 250, QStringLiteral("A descrição da alteração")));
    h.set("nmUsuario", text(ctx, QStringLiteral("@nmUsuarioConectado"), 100, QStringLiteral("O nome do usuário")));
    h.set("idUsuario", keyOrNull(ctx, QStringLiteral("@idUsuarioConectado")));
    h.set("dtAlteracao", now(ctx));
    h.insert(ctx, "funOSHistoricoStatus");
    ok(ctx);
}

}

// Each entry gives a procedure name, its parameters in order, ending with retorno(), and its
// handler. The handlers read their parameters by these same names, so a rename must be made in
// both places.
void registerProcedures()
{
    ProcKit::add({
        {"SPIestMovimento_BaixaOS",
         {out("@idMovimento"), in("@dtMovimento", Date), in("@dsMovimento", Text), in("@qtMovimento", Int), in("@vlMovimento", Float),
          in("@cdDocumento", Text), in("@idItemLocal", Int), in("@idTipoMovimento", Int), in("@idUsuario", Int), in("@idOS", Int),
          in("@vlCompraRateio", Float), retorno()},
         baixaOS},
        {"SPUfunComponenteOs",
         {in("@idComponenteOs", Int), in("@idComponente", Int), in("@idOS", Int), in("@qtComponente", Int), in("@vlComponente", Float),
          in("@vlDesconto", Float), in("@idMovimento", Int), retorno()},
         componenteOS},
        {"SPUfunSubComponenteOs",
         {in("@idSubComponenteOs", Int), in("@idComponenteOS", Int), in("@idSubComponente", Int), in("@idMovimento", Int), in("@qtSubComponenteOS", Int),
          retorno()},
         subComponenteOS},
        {"SPUfunComponenteVendaMovimento", {in("@idComponenteVenda", Int), in("@idMovimento", Int), retorno()}, componenteVenda},
        {"SPUfunSubComponenteVenda_idMovimento", {in("@idSubComponenteVenda", Int), in("@idMovimento", Int), retorno()}, subComponenteVenda},
        {"SPUfunOS_idStatus",
         {in("@idOS", Int), in("@idStatusOS", Int), in("@dsAteracaoStatus", Text), in("@nmUsuarioConectado", Text), in("@idUsuarioConectado", Int),
          retorno()},
         statusOS},
    });
}

}
