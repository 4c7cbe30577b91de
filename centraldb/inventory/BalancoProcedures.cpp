#include "centraldb/ProcKit.h"
#include "centraldb/inventory/BalancoInternal.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

// Stock counts: the header of a count and its counted lines. A count is a record only: nothing
// here writes a movement or touches qtAtual.
namespace Inventory {

namespace {

using namespace ProcKit;

void balanco(ProcContext &ctx, bool insert)
{
    const qint64 id = insert ? 0 : keyOf(ctx, "@idBalanco");
    if (!insert)
        requireRow(ctx, id, "estBalanco", "idBalanco", QStringLiteral("Balanço não encontrado."));
    const qint64 local = rowKey(ctx, "estLocal", "idLocal", QStringLiteral("Escolha o local do balanço."));
    const QVariant data = dateTimeOrNull(ctx, "@dtBalanco");
    if (data.isNull())
        ctx.fail(QStringLiteral("Informe a data do balanço."));
    Row r;
    r.set("nmBalanco", textOrNull(ctx, "@nmBalanco"));
    r.set("idUsuario", keyOrNull(ctx, "@idUsuario"));
    r.set("idLocal", local);
    r.set("dtBalanco", data);
    r.set("dtFim", dateTimeOrNull(ctx, "@dtFim"));
    if (insert) {
        ctx.setOut(QStringLiteral("idBalanco"), r.insert(ctx, "estBalanco"));
    } else {
        r.update(ctx, "estBalanco", "idBalanco", id);
        // a count holds lines of its own location only: moved to another one, the old lines go
        ctx.exec(QStringLiteral("DELETE FROM estItemBalanco WHERE idBalanco = ? AND idItemLocal NOT IN"
                                " (SELECT IL.idItemLocal FROM estItemLocal IL WHERE IL.idLocal = ?)"),
                 {id, local});
    }
    ok(ctx);
}

void balancoExclui(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idBalanco");
    ctx.exec(QStringLiteral("DELETE FROM estItemBalanco WHERE idBalanco = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM estBalanco WHERE idBalanco = ?"), {id});
    okIfAffected(ctx);
}

// One line per count and item local: a second save of the same pair replaces the quantity.
void itemBalanco(ProcContext &ctx)
{
    const qint64 balanco = keyOf(ctx, "@idBalanco");
    const qint64 itemLocal = keyOf(ctx, "@idItemLocal");
    if (ctx.isNull(QStringLiteral("qtBalanco")))
        ctx.fail(QStringLiteral("Informe a quantidade do balanço."));
    const qint64 qt = ctx.inInt(QStringLiteral("qtBalanco"));
    if (qt < 0)
        ctx.fail(QStringLiteral("A quantidade do balanço não pode ser negativa."));
    // the location is not compared here: a count moved to another location sends its new lines
    // before the header's update, which then drops the lines of the old location
    requireRow(ctx, balanco, "estBalanco", "idBalanco", QStringLiteral("Balanço não encontrado."));
    requireRow(ctx, itemLocal, "estItemLocal", "idItemLocal", QStringLiteral("Item local %1 não encontrado.").arg(itemLocal));
    Row r;
    r.set("idBalanco", balanco);
    r.set("idItemLocal", itemLocal);
    r.set("qtBalanco", qt);
    r.upsert(ctx, "estItemBalanco", {QStringLiteral("idBalanco"), QStringLiteral("idItemLocal")});
    ctx.setOut(QStringLiteral("idItemBalanco"),
               ctx.scalar(QStringLiteral("SELECT idItemBalanco FROM estItemBalanco WHERE idBalanco = ? AND idItemLocal = ?"), {balanco, itemLocal}));
    ok(ctx);
}

// Every line of a count in one call: "idItemLocal:qtBalanco" pairs joined by ','. Written a few
// hundred rows per statement (a call per line costs a round trip each on a server); the same rule
// as SPIestItemBalanco: one line per pair, the last quantity given wins.
void itensBalancoLote(ProcContext &ctx)
{
    const qint64 balanco = rowKey(ctx, "estBalanco", "idBalanco", QStringLiteral("Balanço não encontrado."));
    QMap<qint64, qint64> linhas;
    for (const QString &par : ctx.inText(QStringLiteral("dsItens")).split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = par.split(u':');
        bool okItem = false, okQt = false;
        const qint64 item = p.value(0).trimmed().toLongLong(&okItem);
        const qint64 qt = p.size() == 2 ? p.at(1).trimmed().toLongLong(&okQt) : 0;
        if (!okItem || !okQt || item <= 0)
            ctx.fail(QStringLiteral("Linha do balanço inválida: %1.").arg(par));
        if (qt < 0)
            ctx.fail(QStringLiteral("A quantidade do balanço não pode ser negativa."));
        linhas.insert(item, qt);
    }
    const QList<qint64> chaves = linhas.keys();
    constexpr int kPorComando = 400;
    const QString um = dialect(ctx).upsert(QStringLiteral("estItemBalanco"),
                                           {QStringLiteral("idBalanco"), QStringLiteral("idItemLocal"), QStringLiteral("qtBalanco")},
                                           {QStringLiteral("idBalanco"), QStringLiteral("idItemLocal")});
    for (int i = 0; i < chaves.size(); i += kPorComando) {
        const QList<qint64> parte = chaves.mid(i, kPorComando);
        QStringList marcas;
        QVariantList chavesParte, valores;
        for (qint64 k : parte) {
            marcas << QStringLiteral("?");
            chavesParte << k;
            valores << balanco << k << linhas.value(k);
        }
        QSqlQuery achados = ctx.exec(QStringLiteral("SELECT idItemLocal FROM estItemLocal WHERE idItemLocal IN (%1)").arg(marcas.join(u',')), chavesParte);
        QSet<qint64> existem;
        while (achados.next())
            existem.insert(achados.value(0).toLongLong());
        for (qint64 k : parte)
            if (!existem.contains(k))
                ctx.fail(QStringLiteral("Item local %1 não encontrado.").arg(k));
        QStringList grupos(parte.size(), QStringLiteral("(?, ?, ?)"));
        ctx.exec(QString(um).replace(QStringLiteral("VALUES (?, ?, ?)"), QStringLiteral("VALUES ") + grupos.join(QStringLiteral(", "))), valores);
    }
    ok(ctx);
}

QList<ProcParamDef> balancoParams(bool insert)
{
    return {insert ? out("@idBalanco") : in("@idBalanco", Int), in("@nmBalanco", Text), in("@idUsuario", Int), in("@dtBalanco", Date),
            in("@dtFim", Date), in("@idLocal", Int), retorno()};
}

}

void registerProceduresContagem()
{
    ProcKit::add({
        {"SPIestBalanco", balancoParams(true), [](ProcContext &c) { balanco(c, true); }},
        {"SPUestBalanco", balancoParams(false), [](ProcContext &c) { balanco(c, false); }},
        {"SPDestBalanco", {in("@idBalanco", Int), retorno()}, balancoExclui},
        {"SPIestItemBalanco", {out("@idItemBalanco"), in("@idBalanco", Int), in("@idItemLocal", Int), in("@qtBalanco", Int), retorno()}, itemBalanco},
        {"SPIestItemBalancoLote", {in("@idBalanco", Int), in("@dsItens", Text), retorno()}, itensBalancoLote},
    });
}

}
