#include "centraldb/ProcKit.h"
#include "centraldb/Steps.h"
#include "centraldb/assets/AssetsInternal.h"

#include <QSqlQuery>

// Asset transfers between tagging records, the rentals the item history reads.
//
// A request (estTransferencia, cdStatus 0) names the item, the location it leaves and the one it
// goes to; a user of the entry location accepts it (cdStatus 1), which moves the item to the entry
// location's tagging record and writes its history. Deleting a pending request removes the row.
namespace Assets {

void fillDemoTransferencias(QSqlDatabase &db);   // TransferDemo.cpp

namespace {

using namespace ProcKit;

const char *kLocacao = R"(
-- rentals of catalog items, one row per rental movement (the item history shows them)
CREATE TABLE cnvLocacao (
  idLocacao INTEGER PRIMARY KEY,
  idMovimento INTEGER NOT NULL REFERENCES estMovimento(idMovimento),
  cdContrato VARCHAR(20),
  cdLocacao VARCHAR(20),
  dtLocacao DATETIME
);
CREATE INDEX ixLocacaoMovimento ON cnvLocacao (idMovimento);
)";

const char *kTransferencias = R"(
-- the requester's open requests, newest first
CREATE INDEX ixTransferenciaSolicitante ON estTransferencia (idUsuarioCadastro, dtCadastro) WHERE cdStatus = 0;
-- "is this item waiting for an acceptance?"
CREATE INDEX ixTransferenciaItemPendente ON estTransferencia (idPatrimonio) WHERE cdStatus = 0;
)";

// History rows written by an acceptance (cdMovimento as the tagging window shows it).
const char *kMovimentoSaida = "TRANSFERÊNCIA - SAÍDA";
const char *kMovimentoEntrada = "TRANSFERÊNCIA - ENTRADA";

struct Tombamento {
    qint64 id = 0;
    QString local;
};

// The tagging record of a location (none: id 0), with the location's name.
Tombamento tombamentoDoLocal(ProcContext &ctx, qint64 idLocal)
{
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT T.idTombamento, L.nmLocal FROM estLocal L LEFT JOIN estTombamento T ON T.idLocal = L.idLocal"
                                          " WHERE L.idLocal = ?"),
                           {idLocal});
    Tombamento t;
    if (q.next()) {
        t.id = q.value(0).toLongLong();
        t.local = q.value(1).toString();
    }
    return t;
}

void requireUser(ProcContext &ctx, const QString &param, const QString &missing)
{
    const qint64 id = keyOf(ctx, param);
    if (id <= 0)
        ctx.fail(missing);
    requireRow(ctx, id, "segUsuario", "idPessoa", QStringLiteral("Usuário %1 não encontrado.").arg(id));
}

// The request: one pending request per item, for an item of the exit location's tagging record,
// to another location that has a tagging record.
void solicita(ProcContext &ctx)
{
    const qint64 item = keyOf(ctx, "@idPatrimonio");
    const qint64 saida = keyOf(ctx, "@idLocalSaida");
    const qint64 entrada = keyOf(ctx, "@idLocalEntrada");
    if (saida <= 0)
        ctx.fail(QStringLiteral("Local de saída é um campo obrigatório."));
    if (entrada <= 0)
        ctx.fail(QStringLiteral("Local de entrada é um campo obrigatório."));
    if (item <= 0)
        ctx.fail(QStringLiteral("Etiqueta é um campo obrigatório."));
    if (saida == entrada)
        ctx.fail(QStringLiteral("O local de entrada deve ser diferente do local de saída."));
    requireUser(ctx, "@idUsuarioCadastro", QStringLiteral("Informe o usuário que solicita a transferência."));
    if (ctx.isSet(QStringLiteral("cdStatus")) && ctx.inInt(QStringLiteral("cdStatus")) != 0)
        ctx.fail(QStringLiteral("Uma solicitação de transferência é gravada pendente."));
    const QVariant observacao = text(ctx, "@dsObservacao", 250, QStringLiteral("O comentário"));

    // the item is locked first: two requests for it from two workstations are decided one after the other
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idTombamento FROM estPatrimonio WHERE idPatrimonio = ?") + dialect(ctx).lockForUpdate(), {item});
    if (!q.next())
        ctx.fail(QStringLiteral("Item de patrimônio não encontrado."));
    const qint64 tombamentoItem = q.value(0).toLongLong();
    const Tombamento deSaida = tombamentoDoLocal(ctx, saida);
    if (deSaida.id <= 0)
        ctx.fail(QStringLiteral("O local de saída não possui tombamento."));
    if (tombamentoItem != deSaida.id)
        ctx.fail(QStringLiteral("O item não pertence ao tombamento do local de saída."));
    if (tombamentoDoLocal(ctx, entrada).id <= 0)
        ctx.fail(QStringLiteral("O local de entrada não possui tombamento."));
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estTransferencia WHERE idPatrimonio = ? AND cdStatus = 0"), {item}))
        ctx.fail(QStringLiteral("Já existe uma solicitação de transferência pendente para este item."));

    Row r;
    r.set("idPatrimonio", item);
    r.set("idLocalSaida", saida);
    r.set("idLocalEntrada", entrada);
    r.set("dsObservacao", observacao);
    r.set("idUsuarioCadastro", keyOf(ctx, "@idUsuarioCadastro"));
    r.set("dtCadastro", now(ctx));
    r.set("cdStatus", 0);
    ctx.setOut(QStringLiteral("idTransferencia"), r.insert(ctx, "estTransferencia"));
    ok(ctx);
}

struct Pendente {
    qint64 item = 0, saida = 0, entrada = 0, solicitante = 0;
};

// The request, locked, still pending; refuses otherwise.
Pendente pendente(ProcContext &ctx, qint64 id)
{
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idPatrimonio, idLocalSaida, idLocalEntrada, idUsuarioCadastro, cdStatus FROM estTransferencia"
                                          " WHERE idTransferencia = ?")
                               + dialect(ctx).lockForUpdate(),
                           {id});
    if (id <= 0 || !q.next())
        ctx.fail(QStringLiteral("Esta solicitação de transferência não existe mais."));
    if (q.value(4).toLongLong() != 0)
        ctx.fail(QStringLiteral("Esta transferência já foi confirmada."));
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()};
}

// The acceptance: the request, still pending, is marked accepted; the item goes to the entry
// location's tagging record and both records get a history line.
void aceita(ProcContext &ctx)
{
    const Pendente p = pendente(ctx, keyOf(ctx, "@idTransferencia"));
    if (ctx.isSet(QStringLiteral("cdStatus")) && ctx.inInt(QStringLiteral("cdStatus")) != 1)
        ctx.fail(QStringLiteral("Uma solicitação de transferência só pode ser confirmada."));
    // what the window showed must still be the request
    const QList<std::pair<const char *, qint64>> mostrados = {{"idLocalSaida", p.saida}, {"idLocalEntrada", p.entrada}, {"idPatrimonio", p.item}};
    for (const auto &[param, valor] : mostrados)
        if (ctx.isSet(QLatin1String(param)) && keyOf(ctx, QLatin1String(param)) != valor)
            ctx.fail(QStringLiteral("A solicitação de transferência foi alterada. Abra-a novamente."));
    requireUser(ctx, "@idUsuarioTransferencia", QStringLiteral("Informe o usuário que confirma a transferência."));
    const qint64 usuario = keyOf(ctx, "@idUsuarioTransferencia");

    const Tombamento deSaida = tombamentoDoLocal(ctx, p.saida);
    const Tombamento deEntrada = tombamentoDoLocal(ctx, p.entrada);
    if (deEntrada.id <= 0)
        ctx.fail(QStringLiteral("O local de entrada não possui tombamento."));
    if (!exists(ctx, QStringLiteral("SELECT 1 FROM estPatrimonio WHERE idPatrimonio = ?") + dialect(ctx).lockForUpdate(), {p.item}))
        ctx.fail(QStringLiteral("Item de patrimônio não encontrado."));

    const QVariant agora = now(ctx);
    ctx.exec(QStringLiteral("UPDATE estTransferencia SET cdStatus = 1, idUsuarioTransferencia = ?, dtTransferencia = ? WHERE idTransferencia = ? AND cdStatus = 0"),
             {usuario, agora, keyOf(ctx, "@idTransferencia")});
    if (ctx.numRowsAffected() != 1)
        ctx.fail(QStringLiteral("Esta transferência já foi confirmada."));
    ctx.exec(QStringLiteral("UPDATE estPatrimonio SET idTombamento = ? WHERE idPatrimonio = ?"), {deEntrada.id, p.item});

    auto historico = [&](qint64 tombamento, const char *movimento, const QString &descricao) {
        Row h;
        h.set("idPatrimonio", p.item);
        h.set("idTombamento", tombamento);
        h.set("idUsuario", usuario);
        h.set("dtMovimento", agora);
        h.set("cdMovimento", QString::fromUtf8(movimento));
        h.set("dsDescricao", descricao.left(250));
        h.insert(ctx, "estHistoricoPatrimonio");
    };
    if (deSaida.id > 0 && deSaida.id != deEntrada.id)
        historico(deSaida.id, kMovimentoSaida, QStringLiteral("Transferido para %1").arg(deEntrada.local));
    historico(deEntrada.id, kMovimentoEntrada, QStringLiteral("Recebido de %1").arg(deSaida.local));
    ok(ctx);
}

// Deleting a request: only while it is pending, and only by the user who filed it.
void exclui(ProcContext &ctx)
{
    const Pendente p = pendente(ctx, keyOf(ctx, "@idTransferencia"));
    requireUser(ctx, "@idUsuario", QStringLiteral("Informe o usuário que exclui a solicitação."));
    if (keyOf(ctx, "@idUsuario") != p.solicitante)
        ctx.fail(QStringLiteral("Somente o usuário que fez a solicitação pode excluí-la."));
    ctx.exec(QStringLiteral("DELETE FROM estTransferencia WHERE idTransferencia = ? AND cdStatus = 0"), {keyOf(ctx, "@idTransferencia")});
    okIfAffected(ctx);
}

QList<ProcParamDef> transferenciaParams()
{
    return {out("@idTransferencia"), in("@idUsuarioTransferencia", Int), in("@dtTransferencia", Date), in("@idLocalSaida", Int),
            in("@idLocalEntrada", Int), in("@idPatrimonio", Int), in("@dsObservacao", Text), in("@idUsuarioCadastro", Int),
            in("@dtCadastro", Date), in("@cdStatus", Int), retorno()};
}

}

QList<SchemaStep> stepsTransferencias()
{
    const QString main = QStringLiteral("main");
    return {{4050, main, Schema::ddl({kLocacao, kTransferencias}), nullptr}, {4095, main, QString(), fillDemoTransferencias}};
}

void registerProceduresTransferencias()
{
    QList<ProcParamDef> spu = transferenciaParams();
    spu[0] = in("@idTransferencia", Int);
    ProcKit::add({
        {"SPIestTransferencia", transferenciaParams(), solicita},
        {"SPUestTransferencia", spu, aceita},
        {"SPDestTransferencia", {in("@idTransferencia", Int), in("@idUsuario", Int), retorno()}, exclui},
    });
}

}
