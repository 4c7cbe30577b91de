#include "centraldb/DemoRows.h"
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"
#include "centraldb/Steps.h"
#include "centraldb/inventory/ComprasChaves.h"
#include "centraldb/inventory/InventoryInternal.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

// Purchase invoices, corrections, apportionment values and instalment prices.
namespace Inventory {

namespace {

// Instalment prices: the total price of an item for a number of instalments, once per pair.
// The indexes serve the apportionment windows: transfers of a period (the report) and transfers
// still without their apportionment value (the update list and its procedure).
const char *kCompras = R"(
CREATE TABLE estItemParcela (
  idParcelamento INTEGER PRIMARY KEY,
  idItem INTEGER NOT NULL REFERENCES estItem(idItem),
  qtdParcela INTEGER NOT NULL,
  vlTotal REAL NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX uxItemParcela ON estItemParcela (idItem, qtdParcela);
CREATE INDEX ixMovimentoTransferenciaPeriodo ON estMovimento (dtMovimento) WHERE idTipoMovimento = 50;
CREATE INDEX ixMovimentoRateioSemValor ON estMovimento (idItemLocal) WHERE idTipoMovimento = 50 AND (vlCompraRateio IS NULL OR vlCompraRateio = 0);
)";

// The apportionment reads the accepted transfers of a period; the pending ones of a period are few
// and found through the pending-transfer indexes. The index over every transfer of step 500 drew
// the server's planner away from those indexes in the pending-transfer side bar.
const char *kTransferenciaAceita = R"(
DROP INDEX ixMovimentoTransferenciaPeriodo;
CREATE INDEX ixMovimentoTransferenciaAceita ON estMovimento (dtMovimento) WHERE idTipoMovimento = 50 AND idMovimentoConfirma IS NOT NULL;
)";

using namespace ProcKit;

// The distribution locations as the parameter table says (the historic set when it says nothing).
QList<qint64> locaisDistribuicao(ProcContext &ctx)
{
    const QVariant v = ctx.scalar(QStringLiteral("SELECT vlString FROM cntParametro WHERE nmParametro = ?"), {ComprasChaves::ParamLocaisDistribuicao});
    const QList<qint64> lidos = ComprasChaves::LeChaves(v.toString());
    return lidos.isEmpty() ? ComprasChaves::PadraoLocaisDistribuicao : lidos;
}

// @Tipo 1 sets the catalog's purchase price, anything else its sale price.
void itemValor(ProcContext &ctx)
{
    const qint64 id = rowKey(ctx, "estItem", "idItem", QStringLiteral("Item não encontrado."));
    const double valor = ctx.inFloat(QStringLiteral("valor"));
    if (valor < 0)
        ctx.fail(QStringLiteral("O valor do item não pode ser negativo."));
    const char *coluna = ctx.inInt(QStringLiteral("Tipo"), 0) == 1 ? "vlCompra" : "vlVenda";
    ctx.exec(QStringLiteral("UPDATE estItem SET %1 = ? WHERE idItem = ?").arg(QLatin1String(coluna)), {valor, id});
    ok(ctx);
}

// Fills the apportionment value (purchase price of the source item local x quantity) of exactly
// the transfers the update window lists; success only when it wrote some.
void movimentoVlCompra(ProcContext &ctx)
{
    existingKey(ctx, QStringLiteral("@idUsuario"), "segUsuario", "idPessoa", QStringLiteral("Informe o usuário"),
                QStringLiteral("Usuário %1 não encontrado."));
    const QList<qint64> locais = locaisDistribuicao(ctx);
    QStringList marcas;
    QVariantList valores;
    for (qint64 l : locais) {
        marcas << QStringLiteral("?");
        valores << l;
    }
    ctx.exec(QStringLiteral("UPDATE estMovimento SET vlCompraRateio = qtMovimento *"
                            " (SELECT IL.vlCompra FROM estItemLocal IL WHERE IL.idItemLocal = estMovimento.idItemLocal)"
                            " WHERE idMovimento IN (SELECT M.idMovimento FROM estMovimento M JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal WHERE ")
                 + ComprasChaves::CriterioSemValorRateio(marcas) + QStringLiteral(")"),
             valores);
    okIfAffected(ctx);
}

// Writes the price of an item for a number of instalments: one row per item and number.
void itemParcela(ProcContext &ctx)
{
    const qint64 item = rowKey(ctx, "estItem", "idItem", QStringLiteral("Item não encontrado."));
    const qint64 parcelas = ctx.inInt(QStringLiteral("qtdParcela"));
    if (parcelas <= 0)
        ctx.fail(QStringLiteral("A quantidade de parcelas deve ser maior que 0."));
    if (ctx.isNull(QStringLiteral("vlTotal")))
        ctx.fail(QStringLiteral("Informe o valor do parcelamento."));
    const double total = ctx.inFloat(QStringLiteral("vlTotal"));
    if (total < 0 || !std::isfinite(total))
        ctx.fail(QStringLiteral("O valor do parcelamento não pode ser negativo."));
    Row r;
    r.set("idItem", item);
    r.set("qtdParcela", parcelas);
    r.set("vlTotal", total);
    r.upsert(ctx, "estItemParcela", {QStringLiteral("idItem"), QStringLiteral("qtdParcela")});
    ctx.setOut(QStringLiteral("idParcelamento"),
               ctx.scalar(QStringLiteral("SELECT idParcelamento FROM estItemParcela WHERE idItem = ? AND qtdParcela = ?"), {item, parcelas}));
    ok(ctx);
}

// ---------- demo rows ----------

QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {}) { return Schema::demoExec(db, sql, values); }

qint64 insertKey(QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &keyColumn)
{
    QMap<QString, QVariant> none;
    ProcContext ctx(db, &none);
    try {
        return ProcKit::dialect(db).insertReturningKey(ctx, sql, values, keyColumn);
    } catch (const DbError &e) {
        throw DbError(e.message() + QStringLiteral(" [") + sql + u']');
    }
}

bool hasTable(QSqlDatabase &db, const QString &table) { return !db.record(table.toLower()).isEmpty(); }

double money(double v) { return std::round(v * 100.0) / 100.0; }

// The demo's distribution centre is the apportionment's only source; transfers out of it to the
// other branches, accepted last month and this month (some without their apportionment value, for
// the update window), one still unaccepted this month into a room only the administrator works in
// (so the demo users' first logins meet nothing pending); the instalment keys at the demo's
// convalescent items (the uniforms keep the default group, where the demo's uniforms are); the
// stock clerks' rights.
void fillDemoCompras(QSqlDatabase &db)
{
    if (!hasTable(db, QStringLiteral("cntParametro")) || !hasTable(db, QStringLiteral("segUsuario")))
        return;
    QSqlQuery a = run(db, QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'"));
    QSqlQuery c = run(db, QStringLiteral("SELECT idLocal FROM estLocal WHERE flCentroDistribuicao = 1 AND flDesativado = 0 ORDER BY idLocal"));
    if (!a.next() || !c.next())
        return;
    const qint64 admin = a.value(0).toLongLong(), cd = c.value(0).toLongLong();

    const QString parametro = QStringLiteral("INSERT INTO cntParametro (nmParametro, vlInteger, vlString) VALUES (?, ?, ?)");
    run(db, parametro, {ComprasChaves::ParamLocaisDistribuicao, QVariant(), QString::number(cd)});
    run(db, parametro, {ComprasChaves::ParamGrupoParcelamento, ComprasChaves::PadraoGrupoParcelamento, QVariant()});
    run(db, parametro, {ComprasChaves::ParamTipoParcelamento, ComprasChaves::PadraoTipoParcelamento, QVariant()});

    // destinations: the first general store of every other branch; the unaccepted one goes to the
    // administrator's receiving room
    QList<qint64> destinos;
    QSqlQuery d = run(db, QStringLiteral("SELECT L.idLocal FROM estLocal L WHERE L.idTipoLocal = 1 AND L.flDesativado = 0 AND L.nmLocal = 'ALMOXARIFADO'"
                                         " AND L.idFilial <> (SELECT idFilial FROM estLocal WHERE idLocal = ?) ORDER BY L.idLocal"),
                      {cd});
    while (d.next())
        destinos << d.value(0).toLongLong();
    QSqlQuery r = run(db, QStringLiteral("SELECT idLocal FROM estLocal WHERE nmLocal = 'RECEBIMENTO' ORDER BY idLocal"));
    const QVariant recebimento = r.next() ? r.value(0) : QVariant();
    if (destinos.isEmpty())
        return;

    struct Origem {
        qint64 itemLocal, item;
        double compra, venda;
    };
    QList<Origem> origens;
    QSqlQuery o = run(db, QStringLiteral("SELECT IL.idItemLocal, IL.idItem, IL.vlCompra, IL.vlVenda FROM estItemLocal IL JOIN estItem I ON I.idItem = IL.idItem"
                                         " WHERE IL.idLocal = ? AND IL.qtAtual >= 10 AND IL.vlCompra > 0 AND I.flSemContagem = 0 AND I.flTombamento = 0"
                                         " ORDER BY IL.idItemLocal"),
                      {cd});
    while (o.next() && origens.size() < 6)
        origens.append({o.value(0).toLongLong(), o.value(1).toLongLong(), o.value(2).toDouble(), o.value(3).toDouble()});

    const QString mov = QStringLiteral("INSERT INTO estMovimento (dtMovimento, dsMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento, idUsuario,"
                                       " idLocalTransferencia, idMovimentoConfirma, flAlterouEstoque, vlCompraRateio) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    const QDateTime agora = ServerClock::now();
    const QDate inicioMes(agora.date().year(), agora.date().month(), 1);
    auto destinoItemLocal = [&](qint64 item, qint64 local, double compra, double venda, const QVariant &quando) {
        QSqlQuery e = run(db, QStringLiteral("SELECT idItemLocal FROM estItemLocal WHERE idItem = ? AND idLocal = ?"), {item, local});
        if (e.next())
            return e.value(0).toLongLong();
        const qint64 id = insertKey(db, QStringLiteral("INSERT INTO estItemLocal (idItem, idLocal, qtAtual, vlCompra, vlVenda, vlVendaVista, flDesativado, dtCadastro)"
                                                       " VALUES (?, ?, 0, ?, ?, ?, 0, ?)"),
                                    {item, local, compra, venda, venda, quando}, QStringLiteral("idItemLocal"));
        run(db, QStringLiteral("UPDATE estItemLocal SET cdBarras = ? WHERE idItemLocal = ?"), {barcodeFor(id), id});
        return id;
    };
    auto transfere = [&](const Origem &de, qint64 para, int qt, const QDateTime &quando, bool aceita, bool comValor) {
        const QVariant q = ServerClock::toStorage(quando);
        const double venda = money(qt * de.venda);
        const qint64 saida = insertKey(db, mov, {q, QStringLiteral("Abastecimento da filial"), qt, venda, de.itemLocal, 50, admin, para, QVariant(), 1,
                                                 comValor ? QVariant(money(qt * de.compra)) : QVariant()},
                                       QStringLiteral("idMovimento"));
        run(db, QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual - ? WHERE idItemLocal = ?"), {qt, de.itemLocal});
        if (!aceita)
            return;
        const qint64 alvo = destinoItemLocal(de.item, para, de.compra, de.venda, q);
        const QVariant q2 = ServerClock::toStorage(quando.addSecs(3 * 3600));
        const qint64 entrada = insertKey(db, mov, {q2, QStringLiteral("Transferência recebida"), qt, venda, alvo, 6, admin, QVariant(), QVariant(), 1, QVariant()},
                                         QStringLiteral("idMovimento"));
        run(db, QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual + ? WHERE idItemLocal = ?"), {qt, alvo});
        run(db, QStringLiteral("UPDATE estMovimento SET idMovimentoConfirma = ? WHERE idMovimento = ?"), {entrada, saida});
    };
    for (int k = 0; k < origens.size(); ++k) {
        const qint64 para = destinos.at(k % destinos.size());
        // last month: accepted, every other one still without its apportionment value
        transfere(origens.at(k), para, 2, QDateTime(inicioMes.addMonths(-1).addDays(3 + 3 * k), QTime(9, 0)), true, k % 2 == 0);
        // this month, before today: accepted
        if (k < 3 && agora.date().day() > 1)
            transfere(origens.at(k), para, 1, QDateTime(inicioMes, QTime(10 + k, 0)), true, k != 1);
    }
    if (!recebimento.isNull() && !origens.isEmpty())
        transfere(origens.first(), recebimento.toLongLong(), 1, agora.addSecs(-3600), false, true);

    // instalment prices of two of the convalescent items
    QSqlQuery p = run(db, QStringLiteral("SELECT idItem, vlVenda FROM estItem WHERE idGrupo = ? AND idTipoItem = ? AND flParcelado = 1 AND flDesativado = 0"
                                         " ORDER BY nmItem"),
                      {ComprasChaves::PadraoGrupoParcelamento, ComprasChaves::PadraoTipoParcelamento});
    for (int n = 0; n < 2 && p.next(); ++n)
        run(db, QStringLiteral("INSERT INTO estItemParcela (idItem, qtdParcela, vlTotal) VALUES (?, 1, ?)"), {p.value(0), money(p.value(1).toDouble())});

    // the stock clerks: purchase invoice, corrections, instalment prices and both apportionment windows
    if (hasTable(db, QStringLiteral("SegOperacaoGrupo")) && run(db, QStringLiteral("SELECT 1 FROM segGrupo WHERE idGrupo = 2")).next())
        for (int codigo : {105240111, 105240211, 105240006, 105240218, 105240110})
            run(db, QStringLiteral("INSERT INTO SegOperacaoGrupo (idGrupo, idOperacao) SELECT 2, idOperacao FROM SegOperacao O WHERE cdOperacao = ?"
                                   " AND NOT EXISTS (SELECT 1 FROM SegOperacaoGrupo G WHERE G.idGrupo = 2 AND G.idOperacao = O.idOperacao)"),
                {codigo});
}

}

QList<SchemaStep> stepsCompras()
{
    const QString main = QStringLiteral("main");
    return {
        {500, main, Schema::ddl({kCompras}), nullptr},
        {501, main, Schema::ddl({kTransferenciaAceita}), nullptr},
        {590, main, QString(), fillDemoCompras},
    };
}

void registerProceduresCompras()
{
    ProcKit::add({
        {"SPUestItemValor", {in("@idItem", Int), in("@valor", Float), in("@Tipo", Int), retorno()}, itemValor},
        {"SPUestMovvlCompra", {in("@idUsuario", Int), retorno()}, movimentoVlCompra},
        {"SPestItemParcela", {out("@idParcelamento"), in("@idItem", Int), in("@qtdParcela", Int), in("@vlTotal", Float), retorno()}, itemParcela},
    });
}

}
