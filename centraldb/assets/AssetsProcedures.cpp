/*
 * Implements the assets area's procedure bodies and registers each under its name with its
 * parameter list. Each body reads parameters from a ProcContext and checks them with ProcKit
 * helpers that refuse with the given message. It then fills a Row with the columns to write, saves
 * it and ends with ok. Item writes go through patrimonio, which also compares old and new values
 * and appends a history line through historico. Deletes refuse while rows elsewhere still point at
 * the record; the three registries share one delete body built by exclui.
 */
#include "centraldb/ProcKit.h"
#include "centraldb/assets/AssetsInternal.h"

#include <QSqlQuery>

// Tagging records, patrimony items, their photos, history and attachments, and the three
// registries that classify an item. The rules the windows also check are kept here as well, so
// another workstation or a stale list cannot get round them: one tagging record per location
// (flagged for tagging, in the record's branch), one item per tag (equality, never a pattern),
// and every item write leaves its line in the item's history.
namespace Assets {

namespace {

using namespace ProcKit;

// Movement codes written to cdMovimento: inclusion on insert, correction on update.
const char *kInclusao = "INCLUSÃO";
const char *kCorrecao = "CORREÇÃO";

QString estadoTexto(qint64 estado)
{
    // 0 reads Bom and 1 reads Regular. Any other value reads Ruim, and patrimonio accepts only 0
    // to 2.
    return estado == 0 ? QStringLiteral("Bom") : estado == 1 ? QStringLiteral("Regular") : QStringLiteral("Ruim");
}

void requireUser(ProcContext &ctx, const char *param)
{
    // The user key must name a segUsuario row by idPessoa, whatever the parameter is called.
    requireRow(ctx, keyOf(ctx, QLatin1String(param)), "segUsuario", "idPessoa", QStringLiteral("Informe o usuário."));
}

// ---------- tagging records ----------

void tombamento(ProcContext &ctx, bool insert)
{
    // The key keyToSave resolves for this insert or update. It is excluded from the
    // duplicate-location check below, so an update that keeps its own location does not clash with
    // itself.
    const qint64 id = keyToSave(ctx, insert, "estTombamento", "idTombamento", QStringLiteral("Tombamento não encontrado."));
    const qint64 filial = rowKey(ctx, "tbgFilial", "idFilial", QStringLiteral("Campo filial é obrigatório"));
    requireRow(ctx, keyOf(ctx, "@idPessoa"), "tbgPessoa", "idPessoa", QStringLiteral("Campo responsável é obrigatório"));
    requireRow(ctx, keyOf(ctx, "@idLogradouro"), "tbgLogradouro", "idLogradouro", QStringLiteral("Campo logradouro é obrigatório"));
    const qint64 local = rowKey(ctx, "estLocal", "idLocal", QStringLiteral("Campo local é obrigatório"));
    requireUser(ctx, "@idUsuarioCadastro");
    // One query checks both that the location belongs to the chosen branch and that it is flagged
    // for tagging. A flagged location of another branch is therefore refused.
    if (!exists(ctx, QStringLiteral("SELECT 1 FROM estLocal WHERE idLocal = ? AND idFilial = ? AND flTombamento = 1"), {local, filial}))
        ctx.fail(QStringLiteral("O local escolhido não é um local de tombamento desta filial."));
    // the unique index decides in the end; this gives its refusal the words the user knows
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estTombamento WHERE idLocal = ? AND idTombamento <> ?"), {local, id}))
        ctx.fail(QStringLiteral("Local selecionado já está em uso"));

    Row r;
    r.set("idFilial", filial);
    r.set("idLocal", local);
    r.set("idPessoa", keyOf(ctx, "@idPessoa"));
    r.set("idLogradouro", keyOf(ctx, "@idLogradouro"));
    r.set("nnNumeroLogradouro", text(ctx, "@nnNumeroLogradouro", 20, QStringLiteral("O número")));
    r.set("dsComplementoLogradouro", text(ctx, "@dsComplementoLogradouro", 100, QStringLiteral("O complemento")));
    r.set("idUsuarioCadastro", keyOf(ctx, "@idUsuarioCadastro"));
    // dtCadastro comes from now(ctx) on both insert and update.
    r.set("dtCadastro", now(ctx));
    r.save(ctx, insert, "estTombamento", "idTombamento", id);
    ok(ctx);
}

void tombamentoExclui(ProcContext &ctx)
{
    const qint64 id = rowKey(ctx, "estTombamento", "idTombamento", QStringLiteral("Tombamento não encontrado."));
    // Items, attachments and item history all point at the record, and any of them blocks the
    // delete with its own message.
    refuseIfReferenced(ctx, id,
                       {{"estPatrimonio", "idTombamento", QStringLiteral("O tombamento tem patrimônios cadastrados e não pode ser excluído.")},
                        {"estArquivoTombamento", "idTombamento", QStringLiteral("O tombamento tem anexos e não pode ser excluído.")},
                        {"estHistoricoPatrimonio", "idTombamento", QStringLiteral("O tombamento tem histórico de patrimônios e não pode ser excluído.")}});
    ctx.exec(QStringLiteral("DELETE FROM estTombamento WHERE idTombamento = ?"), {id});
    ok(ctx);
}

// ---------- attachments of a tagging record ----------

void arquivoInsere(ProcContext &ctx)
{
    const qint64 tomb = rowKey(ctx, "estTombamento", "idTombamento", QStringLiteral("Tombamento não encontrado."));
    requireUser(ctx, "@idUsuario");
    Row r;
    r.set("idTombamento", tomb);
    r.set("nmArquivo", text(ctx, "@nmArquivo", 250, QStringLiteral("O nome do arquivo"), QStringLiteral("Informe o nome do arquivo.")));
    r.set("dsTamanho", text(ctx, "@dsTamanho", 30, QStringLiteral("O tamanho")));
    r.set("idUsuario", keyOf(ctx, "@idUsuario"));
    r.set("dtEnviado", now(ctx));
    // The generated key goes back through the out parameter idArquivoTombamento.
    ctx.setOut(QStringLiteral("idArquivoTombamento"), r.insert(ctx, "estArquivoTombamento"));
    ok(ctx);
}

void arquivoExclui(ProcContext &ctx)
{
    // There is no lookup first; okIfAffected decides the outcome from the rows the delete touched.
    ctx.exec(QStringLiteral("DELETE FROM estArquivoTombamento WHERE idArquivoTombamento = ?"), {keyOf(ctx, "@idArquivoTombamento")});
    okIfAffected(ctx);
}

// ---------- patrimony items ----------

struct CampoItem {
    const char *coluna;
    const char *rotulo;
};
// What a correction compares, in the words of the item window.
const CampoItem kCamposItem[] = {
    {"cdEtiqueta", "Etiqueta"},  {"dsDescricao", "Descrição"},       {"cdReferencia", "Referência"}, {"dsMarca", "Marca"},
    {"cdDocumento", "Documento"}, {"cdEstado", "Estado"},           {"dtAquisicao", "Aquisição"},   {"dtVidaUtil", "Vida útil"},
    {"vlValor", "Valor"},        {"idAmbiente", "Ambiente"},        {"idStatus", "Status"},         {"idGrupoConta", "Grupo de contas"},
};

// Appends one history line for an item. The user comes from @idUsuarioCadastro and the time from
// now(ctx), and the description is cut to 500 characters. tomb may be a null variant.
void historico(ProcContext &ctx, qint64 item, const QVariant &tomb, const char *movimento, const QString &descricao)
{
    Row h;
    h.set("idPatrimonio", item);
    h.set("idTombamento", tomb);
    h.set("idUsuario", keyOf(ctx, "@idUsuarioCadastro"));
    h.set("dtMovimento", now(ctx));
    h.set("cdMovimento", QString::fromUtf8(movimento));
    h.set("dsDescricao", descricao.left(500));
    h.insert(ctx, "estHistoricoPatrimonio");
}

void patrimonio(ProcContext &ctx, bool insert)
{
    // On insert id is 0, so the tag check below ("idPatrimonio <> 0") compares the tag against
    // every item.
    const qint64 id = insert ? 0 : keyOf(ctx, "@idPatrimonio");
    qint64 tomb = 0;
    if (insert) {
        tomb = keyOf(ctx, "@idTombamento");
        requireRow(ctx, tomb, "estTombamento", "idTombamento", QStringLiteral("Tombamento não encontrado."));
    } else {
        // an item changes record only through an accepted transfer
        tomb = ctx.scalar(QStringLiteral("SELECT idTombamento FROM estPatrimonio WHERE idPatrimonio = ?") + dialect(ctx).lockForUpdate(), {id}).toLongLong();
        if (id <= 0 || !exists(ctx, QStringLiteral("SELECT 1 FROM estPatrimonio WHERE idPatrimonio = ?"), {id}))
            ctx.fail(QStringLiteral("Patrimônio não encontrado."));
    }
    requireRow(ctx, keyOf(ctx, "@idGrupoConta"), "estGrupoConta", "idConta", QStringLiteral("Campo grupo de conta é obrigatório"));
    const QVariant etiqueta = text(ctx, "@cdEtiqueta", 20, QStringLiteral("A etiqueta"), QStringLiteral("Campo etiqueta é obrigatório"));
    // equality on the bound tag (the unique index backs it): "A_1" is not "AB1", a quote is a character
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estPatrimonio WHERE cdEtiqueta = ? AND idPatrimonio <> ?"), {etiqueta, id}))
        ctx.fail(QStringLiteral("Código de Etiqueta '%1' em uso.").arg(etiqueta.toString()));
    const QVariant descricao = text(ctx, "@dsDescricao", 250, QStringLiteral("A descrição"), QStringLiteral("Campo descrição é obrigatório"));
    const QVariant referencia = text(ctx, "@cdReferencia", 50, QStringLiteral("A referência"), QStringLiteral("Campo referência é obrigatório"));
    const QVariant marca = text(ctx, "@dsMarca", 100, QStringLiteral("A marca"), QStringLiteral("Campo marca é obrigatório"));
    const QVariant documento = text(ctx, "@cdDocumento", 50, QStringLiteral("O documento"));
    // cdEstado, dtVidaUtil and vlValor are read by name without '@'. A null condition and one
    // outside 0-2 get the same message.
    if (ctx.isNull(QStringLiteral("cdEstado")))
        ctx.fail(QStringLiteral("Campo estado é obrigatório"));
    const qint64 estado = ctx.inInt(QStringLiteral("cdEstado"));
    if (estado < 0 || estado > 2)
        ctx.fail(QStringLiteral("Campo estado é obrigatório"));
    // Useful life and value must both be above zero, e.g. a value of 0 or -1 is refused.
    const qint64 vida = ctx.inInt(QStringLiteral("dtVidaUtil"));
    if (vida <= 0)
        ctx.fail(QStringLiteral("Campo Vida útil é obrigatório!"));
    const double valor = ctx.inFloat(QStringLiteral("vlValor"));
    if (valor <= 0)
        ctx.fail(QStringLiteral("Campo valor é obrigatório"));
    requireRow(ctx, keyOf(ctx, "@idAmbiente"), "estAmbiente", "idAmbiente", QStringLiteral("Campo ambiente é obrigatório"));
    requireRow(ctx, keyOf(ctx, "@idStatus"), "estStatus", "idStatus", QStringLiteral("Campo status é obrigatório"));
    requireUser(ctx, "@idUsuarioCadastro");
    const QVariant aquisicao = dateTimeOrNull(ctx, "@dtAquisicao");

    Row r;
    r.set("cdEtiqueta", etiqueta);
    r.set("dsDescricao", descricao);
    r.set("cdReferencia", referencia);
    r.set("dsMarca", marca);
    r.set("cdDocumento", documento);
    r.set("cdEstado", estado);
    r.set("dtAquisicao", aquisicao);
    r.set("dtVidaUtil", vida);
    r.set("vlValor", valor);
    r.set("idAmbiente", keyOf(ctx, "@idAmbiente"));
    r.set("idStatus", keyOf(ctx, "@idStatus"));
    r.set("idGrupoConta", keyOf(ctx, "@idGrupoConta"));
    r.set("idUsuarioCadastro", keyOf(ctx, "@idUsuarioCadastro"));
    // Only an insert sets idTombamento and dtCadastro, so an update keeps the item's record and
    // registration date.
    if (insert) {
        r.set("idTombamento", tomb);
        r.set("dtCadastro", now(ctx));
        const qint64 novo = r.insert(ctx, "estPatrimonio");
        ctx.setOut(QStringLiteral("idPatrimonio"), novo);
        // The inclusion line reads like "Item incluído: CADEIRA GIRATÓRIA (Bom)".
        historico(ctx, novo, tomb, kInclusao, QStringLiteral("Item incluído: %1 (%2)").arg(descricao.toString(), estadoTexto(estado)));
    } else {
        // what changed, for the history line
        QStringList cols;
        // The comparison relies on kCamposItem's order: novos follows it, and so do the index
        // cases below (5 condition, 6 acquisition date, 7 useful life, 8 value, 9-11 keys).
        for (const CampoItem &c : kCamposItem)
            cols << QLatin1String(c.coluna);
        // The old values are read before the update, in the same column order, so each pairs with
        // novos by index.
        QSqlQuery antes = ctx.exec(QStringLiteral("SELECT %1 FROM estPatrimonio WHERE idPatrimonio = ?").arg(cols.join(QStringLiteral(", "))), {id});
        antes.next();
        const QVariantList novos = {etiqueta, descricao, referencia, marca, documento, estado, aquisicao, vida, valor,
                                    keyOf(ctx, "@idAmbiente"), keyOf(ctx, "@idStatus"), keyOf(ctx, "@idGrupoConta")};
        QStringList mudou;
        // Condition, useful life and the three keys compare as integers. The acquisition date
        // compares by day and by whether it is null, and the value within 0.005, so 350.5 against
        // 350.504 counts as equal. Texts compare after trimming the stored value. A changed
        // condition is named with both words and any other field by its label, e.g. "Alterado:
        // Marca; Estado: Bom -> Ruim".
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant a = antes.value(i);
            const QVariant n = novos.at(i);
            bool igual;
            if (i == 5)
                igual = a.toLongLong() == n.toLongLong();
            else if (i == 6)
                igual = a.toDateTime().date() == n.toDateTime().date() && a.isNull() == n.isNull();
            else if (i == 8)
                igual = qAbs(a.toDouble() - n.toDouble()) < 0.005;
            else if (i >= 9 || i == 7)
                igual = a.toLongLong() == n.toLongLong();
            else
                igual = a.toString().trimmed() == n.toString();
            if (igual)
                continue;
            if (i == 5)
                mudou << QStringLiteral("Estado: %1 -> %2").arg(estadoTexto(a.toLongLong()), estadoTexto(estado));
            else
                mudou << QString::fromUtf8(kCamposItem[i].rotulo);
        }
        r.update(ctx, "estPatrimonio", "idPatrimonio", id);
        // A zero record key goes to the history as NULL. An update that changed nothing still
        // leaves a line saying so.
        historico(ctx, id, tomb > 0 ? QVariant(tomb) : QVariant(),
                  kCorrecao, mudou.isEmpty() ? QStringLiteral("Item corrigido sem alterações") : QStringLiteral("Alterado: ") + mudou.join(QStringLiteral("; ")));
    }
    ok(ctx);
}

void patrimonioExclui(ProcContext &ctx)
{
    const qint64 id = rowKey(ctx, "estPatrimonio", "idPatrimonio", QStringLiteral("Patrimônio não encontrado."));
    refuseIfReferenced(ctx, id, {{"estTransferencia", "idPatrimonio", QStringLiteral("O patrimônio tem transferências e não pode ser excluído.")}});
    // The item's photos and history lines are deleted before the item itself, once transfers have
    // been ruled out.
    ctx.exec(QStringLiteral("DELETE FROM estPatrimonioAnexos WHERE idPatrimonio = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM estHistoricoPatrimonio WHERE idPatrimonio = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM estPatrimonio WHERE idPatrimonio = ?"), {id});
    ok(ctx);
}

void anexoPatrimonio(ProcContext &ctx)
{
    // Adds a photo row to an item and returns its key as idAnexo. The file name (up to 150
    // characters) and the address (up to 250) are both required.
    const qint64 item = rowKey(ctx, "estPatrimonio", "idPatrimonio", QStringLiteral("Patrimônio não encontrado."));
    requireUser(ctx, "@idUsuario");
    Row r;
    r.set("idPatrimonio", item);
    r.set("nmArquivo", text(ctx, "@nmArquivo", 150, QStringLiteral("O nome do arquivo"), QStringLiteral("Informe o nome do arquivo.")));
    r.set("dsURL", text(ctx, "@dsURL", 250, QStringLiteral("O endereço do arquivo"), QStringLiteral("Informe o endereço do arquivo.")));
    r.set("idUsuario", keyOf(ctx, "@idUsuario"));
    r.set("dtEnviado", now(ctx));
    ctx.setOut(QStringLiteral("idAnexo"), r.insert(ctx, "estPatrimonioAnexos"));
    ok(ctx);
}

// ---------- registries ----------

void ambiente(ProcContext &ctx, bool insert)
{
    const qint64 id = keyToSave(ctx, insert, "estAmbiente", "idAmbiente", QStringLiteral("Ambiente não encontrado."));
    Row r;
    r.set("nmAmbiente", text(ctx, "@nmAmbiente", 100, QStringLiteral("O ambiente"), QStringLiteral("Campo Ambiente é Obrigatório")));
    r.set("flInativo", flag(ctx, "@flInativo"));
    r.save(ctx, insert, "estAmbiente", "idAmbiente", id);
    ok(ctx);
}

void grupoConta(ProcContext &ctx, bool insert)
{
    const qint64 id = keyToSave(ctx, insert, "estGrupoConta", "idConta", QStringLiteral("Grupo de contas não encontrado."));
    // The account number must be positive and unique among the other groups. The row's own key is
    // excluded, so an update may keep its number.
    const qint64 numero = ctx.inInt(QStringLiteral("cdConta"));
    if (numero <= 0)
        ctx.fail(QStringLiteral("Campo Número é Obrigatório"));
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estGrupoConta WHERE cdConta = ? AND idConta <> ?"), {numero, id}))
        ctx.fail(QStringLiteral("Número já cadastrado"));
    Row r;
    r.set("cdConta", numero);
    r.set("nmGrupoConta", text(ctx, "@nmGrupoConta", 100, QStringLiteral("O grupo de contas"), QStringLiteral("Campo Grupo de Contas é Obrigatório")));
    r.set("dsAbreviacao", text(ctx, "@dsAbreviacao", 20, QStringLiteral("A abreviação"), QStringLiteral("Campo Abreviação é Obrigatório")));
    r.set("flDesativado", flag(ctx, "@flDesativado"));
    r.save(ctx, insert, "estGrupoConta", "idConta", id);
    ok(ctx);
}

void status(ProcContext &ctx, bool insert)
{
    const qint64 id = keyToSave(ctx, insert, "estStatus", "idStatus", QStringLiteral("Status não encontrado."));
    Row r;
    r.set("nmStatus", text(ctx, "@nmStatus", 100, QStringLiteral("O status"), QStringLiteral("Campo Nome do Status é Obrigatório")));
    r.set("flDesativado", flag(ctx, "@flDesativado"));
    r.save(ctx, insert, "estStatus", "idStatus", id);
    ok(ctx);
}

ProcBody exclui(const char *tabela, const char *chave, const char *oque)
{
    // Builds one delete body per registry: the row must exist and no item may use it. The captured
    // strings are literals at every call site, so they outlive the closure.
    return [tabela, chave, oque](ProcContext &ctx) {
        const qint64 id = rowKey(ctx, tabela, chave, QStringLiteral("Registro não encontrado."));
        // Items call the account group idGrupoConta while its table keys it as idConta, so only
        // that key is renamed for the usage check. idAmbiente and idStatus match as they are.
        const char *coluna = QByteArray(chave) == "idConta" ? "idGrupoConta" : chave;
        refuseIfReferenced(ctx, id, {{"estPatrimonio", coluna, QStringLiteral("%1 está em uso por patrimônios e não pode ser excluído.").arg(QString::fromUtf8(oque))}});
        ctx.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(tabela), QLatin1String(chave)), {id});
        ok(ctx);
    };
}

// The bulk window's catalog item: the catalog's own insert with its rules (one code per item).
void itemTombamento(ProcContext &ctx)
{
    // SPIestItem is looked up in this database at call time. Its body runs with this same context,
    // so it reads the parameters SPIestItem2 was called with.
    const ProcDef *item = Procedures::find(ctx.db(), QStringLiteral("SPIestItem"));
    if (!item)
        ctx.fail(QStringLiteral("Procedimento SPIestItem não encontrado."));
    item->body(ctx);
}

QList<ProcParamDef> tombamentoParams(bool insert)
{
    QList<ProcParamDef> p;
    // Insert returns @idTombamento as an out parameter while update takes it as input; the rest of
    // the list is the same for both.
    p << (insert ? out("@idTombamento") : in("@idTombamento", Int));
    p << in("@idPessoa", Int) << in("@idLogradouro", Int) << in("@nnNumeroLogradouro", Text) << in("@dsComplementoLogradouro", Text)
      << in("@idLocal", Int) << in("@idUsuarioCadastro", Int) << in("@dtCadastro", Date) << in("@idFilial", Int) << retorno();
    return p;
}

QList<ProcParamDef> patrimonioParams(bool insert)
{
    // As with the tagging record, only the first parameter differs between insert and update.
    return {insert ? out("@idPatrimonio") : in("@idPatrimonio", Int), in("@idTombamento", Int), in("@cdEtiqueta", Text), in("@dsDescricao", Text),
            in("@cdReferencia", Text), in("@dsMarca", Text), in("@cdDocumento", Text), in("@cdEstado", Int), in("@dtAquisicao", Date),
            in("@dtVidaUtil", Int), in("@vlValor", Float), in("@idAmbiente", Int), in("@idStatus", Int), in("@idUsuarioCadastro", Int),
            in("@dtCadastro", Date), in("@idGrupoConta", Int), retorno()};
}

QList<ProcParamDef> item2Params()
{
    // The catalog item's parameter list, read by the SPIestItem body that itemTombamento runs.
    return {out("@idItem"), in("@nmItem", Text), in("@vlCompra", Float), in("@vlVenda", Float), in("@idUnidade", Int), in("@idGrupo", Int),
            in("@IdTipoItem", Int), in("@idFabricante", Int), in("@flSemContagem", Int), in("@flItemDesativado", Int), in("@vlRateio", Float),
            in("@flLocacao", Int), in("@flVenda", Int), in("@flContrato", Int), in("@flEmbalagem", Int), in("@flCarne", Int), in("@flCartao", Int),
            in("@flParcelado", Int), in("@flPermiteCompraEntrada", Int), in("@flPedido", Int), in("@flTombamento", Int), in("@cdTombamento", Text),
            retorno()};
}

}

void registerProcedures()
{
    // Each entry pairs a procedure name with its parameter list and body. Insert and update of one
    // table share a function told apart by a flag.
    ProcKit::add({
        {"SPIestTombamento", tombamentoParams(true), [](ProcContext &c) { tombamento(c, true); }},
        {"SPUestTombamento", tombamentoParams(false), [](ProcContext &c) { tombamento(c, false); }},
        {"SPDestTombamento", {in("@idTombamento", Int), retorno()}, tombamentoExclui},
        {"SPIestArquivoTombamento",
         {out("@idArquivoTombamento"), in("@idTombamento", Int), in("@nmArquivo", Text), in("@dsTamanho", Text), in("@idUsuario", Int),
          in("@dtEnviado", Date), retorno()},
         arquivoInsere},
        {"SPDestArquivoTombamento", {in("@idArquivoTombamento", Int), retorno()}, arquivoExclui},

        {"SPIestPatrimonio", patrimonioParams(true), [](ProcContext &c) { patrimonio(c, true); }},
        {"SPUestPatrimonio", patrimonioParams(false), [](ProcContext &c) { patrimonio(c, false); }},
        {"SPDestPatrimonio", {in("@idPatrimonio", Int), retorno()}, patrimonioExclui},
        {"SPIestPatrimonioAnexos", {out("@idAnexo"), in("@idPatrimonio", Int), in("@nmArquivo", Text), in("@dsURL", Text), in("@idUsuario", Int), retorno()},
         anexoPatrimonio},

        {"SPIestAmbiente", {out("@idAmbiente"), in("@nmAmbiente", Text), in("@flInativo", Int), retorno()}, [](ProcContext &c) { ambiente(c, true); }},
        {"SPUestAmbiente", {in("@idAmbiente", Int), in("@nmAmbiente", Text), in("@flInativo", Int), retorno()}, [](ProcContext &c) { ambiente(c, false); }},
        {"SPDestAmbiente", {in("@idAmbiente", Int), retorno()}, exclui("estAmbiente", "idAmbiente", "O ambiente")},
        {"SPIestGrupoConta",
         {out("@idConta"), in("@cdConta", Int), in("@nmGrupoConta", Text), in("@flDesativado", Int), in("@dsAbreviacao", Text), retorno()},
         [](ProcContext &c) { grupoConta(c, true); }},
        {"SPUestGrupoConta",
         {in("@idConta", Int), in("@cdConta", Int), in("@nmGrupoConta", Text), in("@flDesativado", Int), in("@dsAbreviacao", Text), retorno()},
         [](ProcContext &c) { grupoConta(c, false); }},
        {"SPDestGrupoConta", {in("@idConta", Int), retorno()}, exclui("estGrupoConta", "idConta", "O grupo de contas")},
        {"SPIestStatus", {out("@idStatus"), in("@nmStatus", Text), in("@flDesativado", Int), retorno()}, [](ProcContext &c) { status(c, true); }},
        {"SPUestStatus", {in("@idStatus", Int), in("@nmStatus", Text), in("@flDesativado", Int), retorno()}, [](ProcContext &c) { status(c, false); }},
        {"SPDestStatus", {in("@idStatus", Int), retorno()}, exclui("estStatus", "idStatus", "O status")},

        {"SPIestItem2", item2Params(), itemTombamento},
    });
}

}
