/*
 * Each handler takes a ProcContext, reads named parameters through the ProcKit helpers, refuses
 * bad input through ctx.fail, writes through a Row or a direct statement, and ends with ok or
 * okIfAffected. registerProcedures binds every handler to a procedure name and a parameter list
 * from the *Params builders. An insert and an update of the same register share one handler,
 * switched by a bool. In this file, once an item local exists, its qtAtual changes through
 * movimento, movimentoExclui and transferenciaExclui, and a new item local gets its barcode from
 * barcodeFor as soon as its key exists. Concurrent calls are kept apart by row locks from the
 * dialect's lockForUpdate clause and by UPDATE statements that repeat their own condition, checked
 * through numRowsAffected.
 */
#include "centraldb/ProcKit.h"
#include "centraldb/inventory/InventoryInternal.h"

#include <QSqlQuery>
#include <cmath>

// Hand-written procedures of the inventory area: the ones whose names do not follow a table,
// whose parameters differ from the columns, or that keep a business rule (barcodes, stock
// arithmetic, unique asset codes, asset items held once, refusals with a clear message).
// Every procedure runs all-or-nothing (Procedures::call); a refusal raises its message.
namespace Inventory {

// Worked example: key 1 is padded to "000000001", only the last digit counts (1 × 3 = 3), the
// check digit is (10 − 3) % 10 = 7, and the code is "0000000017". Key 123456789 sums to 95, so its
// check digit is 5 and its code is "1234567895".
QString barcodeFor(qint64 idItemLocal)
{
    // The body has exactly nine digits, so 999999999 is the largest key that fits. Zero and
    // negative keys are refused rather than given a code.
    if (idItemLocal <= 0 || idItemLocal > 999999999)
        throw DbError(QStringLiteral("Não foi possível gerar o código de barras do item local %1.").arg(idItemLocal));
    // Zero-padding to nine characters makes every code the same length, so the weights always fall
    // on the same positions.
    const QString body = QString::number(idItemLocal).rightJustified(9, u'0');
    int sum = 0;
    // The digits are walked from the right. The rightmost digit (i = 0) weighs 3, the next weighs
    // 1, and so on alternately.
    for (int i = 0; i < body.size(); ++i) {
        const int digit = body.at(body.size() - 1 - i).digitValue();
        sum += digit * (i % 2 == 0 ? 3 : 1);
    }
    // The outer % 10 turns a sum that is already a multiple of 10 into check digit 0 instead of
    // 10, so the result is always ten characters.
    return body + QString::number((10 - sum % 10) % 10);
}

namespace {

using namespace ProcKit;

// ---------- item types ----------

void tipoItem(ProcContext &ctx, bool insert)
{
    // The name is read once and serves both the required-name check and the column write.
    const QVariant nome = textOrNull(ctx, "@nmTipoItem");
    // An insert always needs a name. An update needs one only when the caller sends the parameter,
    // so a status-only update can leave the name out.
    if (insert || ctx.isSet(QStringLiteral("nmTipoItem")))
        if (nome.isNull())
            ctx.fail(QStringLiteral("Informe o nome do tipo de item."));
    Row r;
    if (insert) {
        r.set("nmTipoItem", nome);
        // A missing flAtivo on insert creates an active type (1) instead of storing NULL.
        r.set("flAtivo", ctx.isNull(QStringLiteral("flAtivo")) ? 1 : flag(ctx, "@flAtivo"));
        ctx.setOut(QStringLiteral("idTipoItem"), r.insert(ctx, "estTipoItem"));
    } else {
        r.setIf(ctx, "@nmTipoItem", "nmTipoItem", nome);
        r.setIf(ctx, "@flAtivo", "flAtivo", flag(ctx, "@flAtivo"));
        // An update that touches no row means the key is unknown, and that is reported as not
        // found.
        if (r.update(ctx, "estTipoItem", "idTipoItem", keyOf(ctx, "@idTipoItem")) == 0)
            ctx.fail(QStringLiteral("Tipo de item não encontrado."));
    }
    ok(ctx);
}

// ---------- legal entities, makers and suppliers ----------

void pessoaJuridica(ProcContext &ctx, bool insert)
{
    // The trade name and the legal name are both required on insert and on update, because both
    // are written unconditionally below.
    const QVariant fantasia = textOrNull(ctx, "@nmPessoa");
    const QVariant razao = textOrNull(ctx, "@nmRazaoSocial");
    if (fantasia.isNull())
        ctx.fail(QStringLiteral("Informe o Nome Fantasia"));
    if (razao.isNull())
        ctx.fail(QStringLiteral("Informe a Razão Social"));
    QString cnpj;
    // Only digits are kept, so a formatted entry such as "12.345.678/0001-00" becomes 14 digits.
    // An entry made only of punctuation becomes empty and is stored as NULL.
    for (QChar c : ctx.inText(QStringLiteral("cdCNPJ")))
        if (c.isDigit())
            cnpj += c;
    // a wrong check digit is only a warning at the desk; more digits than the column holds is not
    if (cnpj.size() > 14)
        ctx.fail(QStringLiteral("O CNPJ deve ter 14 dígitos."));

    // On insert this key is overwritten by the tbgPessoa insert below. On update it must name an
    // existing legal entity before anything is written.
    qint64 id = keyOf(ctx, "@idPessoa");
    if (!insert)
        requireRow(ctx, id, "tbgPessoaJuridica", "idPessoa", QStringLiteral("Pessoa jurídica não encontrada."));

    // an update writes what the caller sent: a NULL password clears it, an absent one keeps it
    Row p, j;
    // The trade name lives in tbgPessoa and the legal name in tbgPessoaJuridica. Both rows share
    // idPessoa, so a save always writes the pair.
    p.set("nmPessoa", fantasia);
    // The @flPessoaFisica parameter is accepted but ignored: this handler writes 0 in every case.
    p.set("flPessoaFisica", 0);   // this register keeps legal entities only
    p.setFor(insert, ctx, "@cdTelefones", "cdTelefones", textOrNull(ctx, "@cdTelefones"));
    p.setFor(insert, ctx, "@dsEmail", "dsEmail", textOrNull(ctx, "@dsEmail"));
    j.set("nmRazaoSocial", razao);
    j.setFor(insert, ctx, "@cdCNPJ", "cdCNPJ", cnpj.isEmpty() ? QVariant() : QVariant(cnpj));
    j.setFor(insert, ctx, "@dsEmailResponsavel", "dsEmailResponsavel", textOrNull(ctx, "@dsEmailResponsavel"));
    j.setFor(insert, ctx, "@dsSenha", "dsSenha", textOrNull(ctx, "@dsSenha"));
    // On insert the tbgPessoa row is created first, because its generated key becomes the idPessoa
    // of the tbgPessoaJuridica row.
    if (insert) {
        p.set("dtCadastro", now(ctx));
        id = p.insert(ctx, "tbgPessoa");
        j.set("idPessoa", id);
        j.insert(ctx, "tbgPessoaJuridica");
        ctx.setOut(QStringLiteral("idPessoa"), id);
    } else {
        // Who changed the record and when is written only on update and only to the legal-entity
        // row, from the connected user's name the caller passes.
        j.set("nmUsuarioAlteracao", textOrNull(ctx, "@nmUsuarioConectado"));
        j.set("dtAlteracao", now(ctx));
        // The affected-row counts are not checked here, because requireRow above has already
        // proved that the row exists.
        p.update(ctx, "tbgPessoa", "idPessoa", id);
        j.update(ctx, "tbgPessoaJuridica", "idPessoa", id);
    }
    ok(ctx);
}

void pessoaJuridicaExclui(ProcContext &ctx)
{
    // rowKey yields the key and carries the not-found message for a legal entity that does not
    // exist.
    const qint64 id = rowKey(ctx, "tbgPessoaJuridica", "idPessoa", QStringLiteral("Pessoa jurídica não encontrada."));
    // A legal entity still used by a maker or a supplier is refused with the message of the first
    // table that references it.
    refuseIfReferenced(ctx, id,
                       {{"estFabricante", "idPessoaJuridica", QStringLiteral("Esta pessoa jurídica está cadastrada como fabricante e não pode ser excluída.")},
                        {"estFornecedor", "idPessoaJuridica", QStringLiteral("Esta pessoa jurídica está cadastrada como fornecedor e não pode ser excluída.")}});
    // The legal-entity row is removed before the tbgPessoa row whose idPessoa it shares.
    ctx.exec(QStringLiteral("DELETE FROM tbgPessoaJuridica WHERE idPessoa = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa = ?"), {id});
    ok(ctx);
}

// Makers and suppliers are the same shape: one legal entity each, never twice.
void empresaVinculada(ProcContext &ctx, bool insert, const char *table, const char *keyColumn, const QString &papel)
{
    // The chosen person must exist as a legal entity, not just in tbgPessoa.
    const qint64 pessoa = keyOf(ctx, "@idPessoaJuridica");
    requireRow(ctx, pessoa, "tbgPessoaJuridica", "idPessoa", QStringLiteral("Escolha uma pessoa jurídica cadastrada."));
    // On update the record's own key is read from the column-named parameter (idFabricante or
    // idFornecedor). On insert 0 is used.
    const qint64 id = insert ? 0 : ctx.inInt(QString::fromLatin1(keyColumn), 0);
    // The record's own key is excluded from the check, so saving a maker or supplier with its own
    // entity unchanged is not counted as a duplicate. Table and column come from the fixed
    // literals in registerProcedures, not from caller input.
    if (exists(ctx, QStringLiteral("SELECT 1 FROM %1 WHERE idPessoaJuridica = ? AND %2 <> ?").arg(QLatin1String(table), QLatin1String(keyColumn)), {pessoa, id}))
        ctx.fail(QStringLiteral("Esta pessoa jurídica já está cadastrada como %1.").arg(papel));
    Row r;
    r.set("idPessoaJuridica", pessoa);
    if (insert) {
        ctx.setOut(QString::fromLatin1(keyColumn), r.insert(ctx, table));
    } else if (r.update(ctx, table, keyColumn, id) == 0) {
        ctx.fail(QStringLiteral("Cadastro de %1 não encontrado.").arg(papel));
    }
    ok(ctx);
}

// ---------- catalog ----------

void checkPercentuais(ProcContext &ctx, double markup, double imposto)
{
    // Markup has no upper limit, but it cannot be negative.
    if (markup < 0)
        ctx.fail(QStringLiteral("O percentual de markup não pode ser negativo."));
    // The tax percentage must satisfy 0 ≤ tax < 100. For example, 99.9 passes and 100 is refused.
    if (imposto < 0 || imposto >= 100)
        ctx.fail(QStringLiteral("O percentual de impostos deve estar entre 0 e 100 (exclusive)."));
}

void item(ProcContext &ctx, bool insert)
{
    // keyToSave produces the key used by the uniqueness checks and the update below, and it
    // reports the item-not-found message.
    const qint64 id = keyToSave(ctx, insert, "estItem", "idItem", QStringLiteral("Item não encontrado."));

    // The name is trimmed before the length check, so a name of one visible character padded with
    // spaces is still refused.
    const QString nome = ctx.inText(QStringLiteral("nmItem")).trimmed();
    if (nome.size() < 2)
        ctx.fail(QStringLiteral("Informe o nome do Item"));
    // Unit, group, type and maker must all point to existing rows. Note that the type parameter is
    // spelled @IdTipoItem with a capital I.
    requireRow(ctx, keyOf(ctx, "@idUnidade"), "estUnidade", "idUnidade", QStringLiteral("Informe a unidade de medida do item."));
    requireRow(ctx, keyOf(ctx, "@idGrupo"), "estGrupo", "idGrupo", QStringLiteral("Informe o grupo do item."));
    requireRow(ctx, keyOf(ctx, "@IdTipoItem"), "estTipoItem", "idTipoItem", QStringLiteral("Informe o tipo do item."));
    // the catalog lists an item only with its maker
    requireRow(ctx, keyOf(ctx, "@idFabricante"), "estFabricante", "idFabricante", QStringLiteral("Informe o fabricante do item."));

    // An absent flTombamento counts as 0, so an item is an asset only when the caller says so.
    const bool tombamento = ctx.inInt(QStringLiteral("flTombamento"), 0) != 0;
    const QVariant codigo = textOrNull(ctx, "@cdTombamento");
    if (tombamento && codigo.isNull())
        ctx.fail(QStringLiteral("Digite o código de tombamento do item."));
    // An asset code must be unique across the catalog. The item's own key is excluded so that
    // resaving it does not clash with itself.
    if (!codigo.isNull() && exists(ctx, QStringLiteral("SELECT 1 FROM estItem WHERE cdTombamento = ? AND idItem <> ?"), {codigo, id}))
        ctx.fail(QStringLiteral("Já existe Item Cadastrado pro Código Tombamento Informado."));
    // On insert these checks are skipped, because a new item has no item locals yet.
    if (tombamento && !insert) {
        // an asset is unique: quantity 1 in one location at most
        if (exists(ctx, QStringLiteral("SELECT 1 FROM estItemLocal WHERE idItem = ? AND qtAtual > 1"), {id}))
            ctx.fail(QStringLiteral("O Item Informado Não pode estar como Tombamento, Pois tem algum Item Local com Qtd. Atual Maior que \"1\"."));
        // Example: two item locals each holding 1 give a count of 2 and are refused. One holding 1
        // and another holding 0 pass.
        if (ctx.scalar(QStringLiteral("SELECT COUNT(*) FROM estItemLocal WHERE idItem = ? AND qtAtual >= 1"), {id}).toLongLong() > 1)
            ctx.fail(QStringLiteral("O Item Informado Não pode estar como Tombamento, Pois está com quantidade em mais de um local."));
    }

    Row r;
    r.set("nmItem", nome);
    r.set("vlCompra", ctx.inFloat(QStringLiteral("vlCompra")));
    r.set("vlVenda", ctx.inFloat(QStringLiteral("vlVenda")));
    r.set("idUnidade", keyOf(ctx, "@idUnidade"));
    r.set("idGrupo", keyOf(ctx, "@idGrupo"));
    r.set("idTipoItem", keyOf(ctx, "@IdTipoItem"));
    r.set("idFabricante", keyOf(ctx, "@idFabricante"));
    r.set("flSemContagem", flag(ctx, "@flSemContagem"));
    r.set("flDesativado", flag(ctx, "@flItemDesativado"));
    r.set("vlRateio", ctx.inFloat(QStringLiteral("vlRateio")));
    // Each flag is read from the parameter of the same name and written to the column of the same
    // name.
    for (const char *f : {"flLocacao", "flVenda", "flContrato", "flEmbalagem", "flCarne", "flCartao", "flParcelado", "flPermiteCompraEntrada", "flPedido"})
        r.set(f, flag(ctx, QLatin1String(f)));
    r.set("flTombamento", tombamento ? 1 : 0);
    r.set("cdTombamento", codigo);
    // The asset flag and code are written on insert and on update alike, so an update can clear
    // the code by sending nothing.
    if (insert) {
        // percentages are set on the composition page of a saved item only
        r.set("vlPercentualMarkup", 0.0);
        r.set("vlPercentualImposto", 0.0);
        r.set("dtCadastro", now(ctx));
        ctx.setOut(QStringLiteral("idItem"), r.insert(ctx, "estItem"));
    } else {
        // On update the percentages are checked even when the caller does not send them, but they
        // are written only when sent (setIf).
        const double markup = ctx.inFloat(QStringLiteral("vlPercentualMarkup"));
        const double imposto = ctx.inFloat(QStringLiteral("vlPercentualImposto"));
        checkPercentuais(ctx, markup, imposto);
        r.setIf(ctx, "@vlPercentualMarkup", "vlPercentualMarkup", markup);
        r.setIf(ctx, "@vlPercentualImposto", "vlPercentualImposto", imposto);
        r.update(ctx, "estItem", "idItem", id);
    }
    ok(ctx);
}

// Deletion is refused while the item is stocked somewhere or is a component of another item.
void itemExclui(ProcContext &ctx)
{
    const qint64 id = rowKey(ctx, "estItem", "idItem", QStringLiteral("Item não encontrado."));
    refuseIfReferenced(ctx, id,
                       {{"estItemLocal", "idItem", QStringLiteral("Este item está cadastrado em estoques locais e não pode ser excluído. Desative-o.")},
                        {"estComposicaoItem", "idItem", QStringLiteral("Este item faz parte da composição de outro item e não pode ser excluído.")}});
    // its own composition, suppliers and movement blocks go with it
    ctx.exec(QStringLiteral("DELETE FROM estComposicaoItem WHERE idItemPai = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM estItemFornecedor WHERE idItem = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM estTipoMovimentoBloqueiaItem WHERE idItem = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM estItem WHERE idItem = ?"), {id});
    ok(ctx);
}

void itemComposicaoPercentuais(ProcContext &ctx)
{
    // This saves only the two percentages of an existing item, with the same limits the item
    // update applies.
    const qint64 id = rowKey(ctx, "estItem", "idItem", QStringLiteral("Item não encontrado."));
    const double markup = ctx.inFloat(QStringLiteral("vlPercentualMarkup"));
    const double imposto = ctx.inFloat(QStringLiteral("vlPercentualImposto"));
    checkPercentuais(ctx, markup, imposto);
    ctx.exec(QStringLiteral("UPDATE estItem SET vlPercentualMarkup = ?, vlPercentualImposto = ? WHERE idItem = ?"), {markup, imposto, id});
    ok(ctx);
}

void itemFornecedor(ProcContext &ctx)
{
    // A supplier can appear only once in an item's list. Both the item and the supplier must exist
    // before the pair is checked.
    const qint64 item = keyOf(ctx, "@idItem"), fornecedor = keyOf(ctx, "@idFornecedor");
    requireRow(ctx, item, "estItem", "idItem", QStringLiteral("Item não encontrado."));
    requireRow(ctx, fornecedor, "estFornecedor", "idFornecedor", QStringLiteral("Fornecedor não encontrado."));
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estItemFornecedor WHERE idItem = ? AND idFornecedor = ?"), {item, fornecedor}))
        ctx.fail(QStringLiteral("Este fornecedor já está na lista do item."));
    // The last value is stored as sent. The pair is only ever inserted here.
    ctx.exec(QStringLiteral("INSERT INTO estItemFornecedor (idItem, idFornecedor, vlUltValor) VALUES (?, ?, ?)"),
             {item, fornecedor, ctx.inFloat(QStringLiteral("vlUltValor"))});
    ok(ctx);
}

void composicao(ProcContext &ctx, bool insert)
{
    // keyToSave resolves the composition row to save and reports a missing component on update.
    const qint64 id = keyToSave(ctx, insert, "estComposicaoItem", "idComposicaoItem", QStringLiteral("Componente não encontrado."));
    const qint64 pai = keyOf(ctx, "@idItemPai"), componente = keyOf(ctx, "@idItem");
    requireRow(ctx, pai, "estItem", "idItem", QStringLiteral("Item composto não encontrado."));
    requireRow(ctx, componente, "estItem", "idItem", QStringLiteral("Selecione o item."));
    requireRow(ctx, keyOf(ctx, "@idUnidade"), "estUnidade", "idUnidade", QStringLiteral("Selecione a unidade de medida."));
    // An item cannot contain itself directly.
    if (pai == componente)
        ctx.fail(QStringLiteral("Um item não pode fazer parte da sua própria composição."));
    const double qt = ctx.inFloat(QStringLiteral("qtItem"));
    const double custo = ctx.inFloat(QStringLiteral("vlCusto"));
    // Zero is accepted for both quantity and cost. Only negative values are refused.
    if (qt < 0 || custo < 0)
        ctx.fail(QStringLiteral("Quantidade e valor do componente não podem ser negativos."));
    Row r;
    r.set("idItemPai", pai);
    r.set("idItem", componente);
    r.set("qtItem", qt);
    r.set("idUnidade", keyOf(ctx, "@idUnidade"));
    // The cost is rounded to four decimals, so 2.71828 becomes round(27182.8) / 10000 = 2.7183.
    r.set("vlCusto", std::round(custo * 10000.0) / 10000.0);   // unit cost with four decimals
    // save chooses insert or update of estComposicaoItem from the insert flag and the key.
    r.save(ctx, insert, "estComposicaoItem", "idComposicaoItem", id);
    ok(ctx);
}

// ---------- locations ----------

void local(ProcContext &ctx, bool insert)
{
    // keyToSave resolves the location to save. Its not-found message applies to an update.
    const qint64 id = keyToSave(ctx, insert, "estLocal", "idLocal", QStringLiteral("Local não encontrado."));
    const QVariant nome = textOrNull(ctx, "@nmLocal");
    if (nome.isNull())
        ctx.fail(QStringLiteral("Campo Descrição é Obrigatório"));
    // The 50-character limit is checked here, so an overlong description gets a clear message.
    if (nome.toString().size() > 50)
        ctx.fail(QStringLiteral("A descrição do local deve ter no máximo 50 caracteres."));
    // Branch and location type must point to existing rows.
    requireRow(ctx, keyOf(ctx, "@idFilial"), "tbgFilial", "idFilial", QStringLiteral("Escolha a filial do local."));
    requireRow(ctx, keyOf(ctx, "@idTipoLocal"), "estTipoLocal", "idTipoLocal", QStringLiteral("Você deve Escolher um Tipo de Local."));
    Row r;
    r.set("nmLocal", nome);
    r.set("idFilial", keyOf(ctx, "@idFilial"));
    r.set("idTipoLocal", keyOf(ctx, "@idTipoLocal"));
    // Each location flag comes from the parameter of the same name.
    r.set("flTombamento", flag(ctx, "@flTombamento"));
    r.set("flDesativado", flag(ctx, "@flDesativado"));
    r.set("flRepasseFlores", flag(ctx, "@flRepasseFlores"));
    r.set("flCentroDistribuicao", flag(ctx, "@flCentroDistribuicao"));
    r.save(ctx, insert, "estLocal", "idLocal", id);
    ok(ctx);
}

void cpdLocalFilialExclui(ProcContext &ctx)
{
    // The row is addressed by the (location, branch) pair. Whether anything was deleted is left to
    // okIfAffected.
    ctx.exec(QStringLiteral("DELETE FROM estCpdLocalFilial WHERE idLocal = ? AND idFilial = ?"), {keyOf(ctx, "@idLocal"), keyOf(ctx, "@idFilial")});
    okIfAffected(ctx);
}

// ---------- item locals ----------

struct ItemInfo {
    // All three fields stay false when no item matches, so callers test found before reading the
    // others.
    bool found = false, tombamento = false, semContagem = false;
};

// `lock`: the item stays locked until the call ends, so two workstations placing the same asset
// in two locations at once are checked one after the other.
ItemInfo itemInfo(ProcContext &ctx, qint64 idItem, bool lock = false)
{
    // The lock clause is appended only when asked for. Without it this is a plain read of the two
    // flags.
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT flTombamento, flSemContagem FROM estItem WHERE idItem = ?") + (lock ? dialect(ctx).lockForUpdate() : QString()),
                           {idItem});
    ItemInfo i;
    if (q.next()) {
        i.found = true;
        i.tombamento = q.value(0).toInt() != 0;
        i.semContagem = q.value(1).toInt() != 0;
    }
    return i;
}

// The item is locked before any check, so the asset rule below sees the quantities of concurrent
// inserts one after another.
void itemLocalInsere(ProcContext &ctx)
{
    const qint64 idItem = keyOf(ctx, "@idItem"), idLocal = keyOf(ctx, "@idLocal");
    const ItemInfo info = itemInfo(ctx, idItem, true);
    if (!info.found)
        ctx.fail(QStringLiteral("Escolha um item cadastrado no catálogo."));
    requireRow(ctx, idLocal, "estLocal", "idLocal", QStringLiteral("Escolha um local cadastrado."));
    // A given item can have only one item local per location.
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estItemLocal WHERE idItem = ? AND idLocal = ?"), {idItem, idLocal}))
        ctx.fail(QStringLiteral("O item já foi cadastrado neste local. Não é possível gravar mais de uma vez."));

    // Quantities arrive as integers, and an absent value is whatever inInt returns for a missing
    // parameter.
    qint64 atual = ctx.inInt(QStringLiteral("qtAtual")), ideal = ctx.inInt(QStringLiteral("qtIdeal"));
    // For an item that is not counted, the current and ideal quantities are forced to 0 before the
    // negative check, so negative values sent for them are ignored.
    if (info.semContagem)
        atual = ideal = 0;   // items not counted never hold a quantity
    if (atual < 0 || ideal < 0 || ctx.inInt(QStringLiteral("qtSeguranca")) < 0)
        ctx.fail(QStringLiteral("As quantidades não podem ser negativas."));
    // An asset item local holds 0 or 1, and a 1 is refused when any other item local of the same
    // item already holds at least 1.
    if (info.tombamento) {
        if (atual > 1)
            ctx.fail(QStringLiteral("Itens de tombamento são únicos: a quantidade deve ser 0 ou 1."));
        if (atual == 1 && exists(ctx, QStringLiteral("SELECT 1 FROM estItemLocal WHERE idItem = ? AND qtAtual >= 1"), {idItem}))
            ctx.fail(QStringLiteral("Não é permitido cadastrar novamente este item, pois ele já existe em outro local com estoque 1."));
    }

    Row r;
    r.set("idItem", idItem);
    r.set("idLocal", idLocal);
    r.set("qtAtual", atual);
    r.set("qtIdeal", ideal);
    r.set("qtSeguranca", ctx.inInt(QStringLiteral("qtSeguranca")));
    r.set("vlCompra", ctx.inFloat(QStringLiteral("vlCompra")));
    r.set("vlVenda", ctx.inFloat(QStringLiteral("vlVenda")));
    r.set("vlLocacao", ctx.inFloat(QStringLiteral("vlLocacao")));
    r.set("flDesativado", flag(ctx, "@flDesativado"));
    r.set("dtCadastro", now(ctx));
    const QVariant barras = textOrNull(ctx, "@cdBarras");
    if (!barras.isNull())
        r.set("cdBarras", barras);
    // The generated key is known only after the insert. That is why a missing barcode is derived
    // from it in a second statement.
    const qint64 id = r.insert(ctx, "estItemLocal");
    // A barcode sent by the caller is kept as is. Only an empty one is replaced with the generated
    // code.
    if (barras.isNull())
        ctx.exec(QStringLiteral("UPDATE estItemLocal SET cdBarras = ? WHERE idItemLocal = ?"), {barcodeFor(id), id});
    ctx.setOut(QStringLiteral("idItemLocal"), id);
    ok(ctx);
}

// The current quantity is not written here: it changes only through movements, and writing back
// the value a window loaded earlier would undo the movements made since.
void itemLocalAltera(ProcContext &ctx)
{
    // The item local is looked up first to learn its item, whose not-counted flag decides the
    // ideal quantity.
    const qint64 id = keyOf(ctx, "@idItemLocal");
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idItem FROM estItemLocal WHERE idItemLocal = ?"), {id});
    if (!q.next())
        ctx.fail(QStringLiteral("Item local não encontrado."));
    const ItemInfo info = itemInfo(ctx, q.value(0).toLongLong());
    // Ideal and safety quantities are checked for negative values whether or not they are being
    // written.
    if (ctx.inInt(QStringLiteral("qtIdeal")) < 0 || ctx.inInt(QStringLiteral("qtSeguranca")) < 0)
        ctx.fail(QStringLiteral("As quantidades não podem ser negativas."));
    Row r;
    // For an item that is not counted, a sent ideal quantity is stored as 0.
    r.setIf(ctx, "@qtIdeal", "qtIdeal", info.semContagem ? 0 : ctx.inInt(QStringLiteral("qtIdeal")));
    r.setIf(ctx, "@qtSeguranca", "qtSeguranca", ctx.inInt(QStringLiteral("qtSeguranca")));
    r.setIf(ctx, "@vlCompra", "vlCompra", ctx.inFloat(QStringLiteral("vlCompra")));
    r.setIf(ctx, "@vlVenda", "vlVenda", ctx.inFloat(QStringLiteral("vlVenda")));
    r.setIf(ctx, "@vlLocacao", "vlLocacao", ctx.inFloat(QStringLiteral("vlLocacao")));
    r.setIf(ctx, "@flDesativado", "flDesativado", flag(ctx, "@flDesativado"));
    const QVariant barras = textOrNull(ctx, "@cdBarras");
    if (!barras.isNull())   // an empty box never wipes the printed code
        r.set("cdBarras", barras);
    // The update's row count is not checked, because the item local was found above.
    r.update(ctx, "estItemLocal", "idItemLocal", id);
    ok(ctx);
}

// The opening type is recognized by its fixed key or by the name 'CADASTRO INICIAL', so a database
// that gave that type another key still matches.
bool isOpeningType(ProcContext &ctx, qint64 idTipo)
{
    return idTipo == kTipoMovimentoCadastroInicial
        || exists(ctx, QStringLiteral("SELECT 1 FROM estTipoMovimento WHERE idTipoMovimento = ? AND nmMovimento = 'CADASTRO INICIAL'"), {idTipo});
}

void itemLocalExclui(ProcContext &ctx)
{
    // Keys of zero or less are refused without a query.
    const qint64 id = keyOf(ctx, "@idItemLocal");
    // locked first: a movement another workstation is writing now waits, then finds it gone
    if (id <= 0 || !exists(ctx, QStringLiteral("SELECT 1 FROM estItemLocal WHERE idItemLocal = ?") + dialect(ctx).lockForUpdate(), {id}))
        ctx.fail(QStringLiteral("Item local não encontrado."));
    // only its opening record may go with it; real movements keep the history
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idMovimento, idTipoMovimento FROM estMovimento WHERE idItemLocal = ?"), {id});
    // The opening movements are gathered first and deleted only after every movement has been
    // checked, so one non-opening movement refuses the whole deletion.
    QVariantList abertura;
    while (q.next()) {
        if (!isOpeningType(ctx, q.value(1).toLongLong()))
            ctx.fail(QStringLiteral("Este item local já possui movimentos e não pode ser excluído. Desative-o."));
        abertura << q.value(0);
    }
    // The item local's movements are deleted before the item local, since they point to it through
    // idItemLocal.
    for (const QVariant &m : abertura)
        ctx.exec(QStringLiteral("DELETE FROM estMovimento WHERE idMovimento = ?"), {m});
    ctx.exec(QStringLiteral("DELETE FROM estItemLocal WHERE idItemLocal = ?"), {id});
    ok(ctx);
}

void itemLocalStatus(ProcContext &ctx)
{
    // The key is an item key, and the status is written to every item local of that item.
    const qint64 id = rowKey(ctx, "estItem", "idItem", QStringLiteral("Item não encontrado."));
    ctx.exec(QStringLiteral("UPDATE estItemLocal SET flDesativado = ? WHERE idItem = ?"), {flag(ctx, "@Status"), id});
    ok(ctx);
}

void itemLocalLocacao(ProcContext &ctx)
{
    const qint64 id = rowKey(ctx, "estItemLocal", "idItemLocal", QStringLiteral("Item local não encontrado."));
    // A negative rental value is refused. Zero is allowed.
    const double valor = ctx.inFloat(QStringLiteral("vlLocacao"));
    if (valor < 0)
        ctx.fail(QStringLiteral("O valor de locação não pode ser negativo."));
    ctx.exec(QStringLiteral("UPDATE estItemLocal SET vlLocacao = ? WHERE idItemLocal = ?"), {valor, id});
    ok(ctx);
}

// Sale and rental value of an item everywhere: the catalog's sale price and every item local.
void itemLocalValores(ProcContext &ctx)
{
    // The sale price goes to the catalog and to every item local of the item, but the rental value
    // goes only to the item locals.
    const qint64 id = rowKey(ctx, "estItem", "idItem", QStringLiteral("Item não encontrado."));
    const double venda = ctx.inFloat(QStringLiteral("vlVenda")), locacao = ctx.inFloat(QStringLiteral("vlLocacao"));
    if (venda < 0 || locacao < 0)
        ctx.fail(QStringLiteral("Os valores não podem ser negativos."));
    ctx.exec(QStringLiteral("UPDATE estItem SET vlVenda = ? WHERE idItem = ?"), {venda, id});
    ctx.exec(QStringLiteral("UPDATE estItemLocal SET vlVenda = ?, vlLocacao = ? WHERE idItem = ?"), {venda, locacao, id});
    ok(ctx);
}

// ---------- movements ----------

// Movement insert of every kind. An exit that changes the stock is checked and applied in one
// statement, so two workstations moving the same item local never drive it below zero.
void movimento(ProcContext &ctx, bool comValor, bool transferencia = false)
{
    // The item local must exist, and it is joined to its item to learn whether that item is
    // counted.
    const qint64 idItemLocal = keyOf(ctx, "@idItemLocal"), idTipo = keyOf(ctx, "@idTipoMovimento");
    QSqlQuery il = ctx.exec(QStringLiteral("SELECT I.flSemContagem FROM estItemLocal IL JOIN estItem I ON I.idItem = IL.idItem WHERE IL.idItemLocal = ?"),
                            {idItemLocal});
    if (!il.next())
        ctx.fail(QStringLiteral("Item local do movimento não encontrado."));
    const bool semContagem = il.value(0).toInt() != 0;
    // A NULL here means the movement type does not exist. flEntrada then decides between adding
    // and subtracting.
    const QVariant entrada = ctx.scalar(QStringLiteral("SELECT flEntrada FROM estTipoMovimento WHERE idTipoMovimento = ?"), {idTipo});
    if (entrada.isNull())
        ctx.fail(QStringLiteral("Tipo de movimento não encontrado."));
    // The quantity is never negative. The direction comes only from the type's flEntrada.
    const qint64 qt = ctx.inInt(QStringLiteral("qtMovimento"));
    if (qt < 0)
        ctx.fail(QStringLiteral("A quantidade do movimento não pode ser negativa; o tipo de movimento define se é entrada ou saída."));
    // The user is optional, but when given it must exist in segUsuario.
    const QVariant usuario = keyOrNull(ctx, "@idUsuario");
    if (!usuario.isNull())
        requireRow(ctx, usuario.toLongLong(), "segUsuario", "idPessoa", QStringLiteral("Usuário do movimento não encontrado."));

    // the stock of an item that is not counted never changes
    const bool alteraEstoque = ctx.inInt(QStringLiteral("AlteraEstoqueLocal"), 0) != 0 && !semContagem;
    // A value change is recorded only by the variant registered with value parameters (comValor)
    // and only when the caller asks for it.
    const bool alteraValor = comValor && ctx.inInt(QStringLiteral("flAlteraValorItemLocal"), 0) != 0;

    Row r;
    // A missing date is replaced with the current time from the context.
    r.set("dtMovimento", ctx.isNull(QStringLiteral("dtMovimento")) ? now(ctx) : ctx.in(QStringLiteral("dtMovimento")));
    r.set("dsMovimento", text(ctx, QStringLiteral("@dsMovimento"), 250, QStringLiteral("A descrição do movimento")));
    r.set("qtMovimento", qt);
    r.set("vlMovimento", ctx.inFloat(QStringLiteral("vlMovimento")));
    r.set("cdDocumento", textOrNull(ctx, "@cdDocumento"));
    r.set("idItemLocal", idItemLocal);
    r.set("idTipoMovimento", idTipo);
    r.set("idUsuario", usuario);
    for (const char *k : {"idLocalTransferencia", "idOS", "idMovimentoConfirma"})
        r.set(k, keyOrNull(ctx, QLatin1String(k)));
    // The value is stored only when a value change is asked for and a value is sent. Otherwise the
    // column is NULL.
    r.set("vlAlteracaoItemLocal", alteraValor && !ctx.isNull(QStringLiteral("vlAlteracaoItemLocal")) ? ctx.in(QStringLiteral("vlAlteracaoItemLocal")) : QVariant());
    // flAlterouEstoque records whether this movement touched the stock, and the deletions use it
    // later to undo exactly that.
    r.set("flAlterouEstoque", alteraEstoque ? 1 : 0);
    if (transferencia)
        r.set("vlCompraRateio", ctx.isNull(QStringLiteral("vlCompraRateio")) ? QVariant() : QVariant(ctx.inFloat(QStringLiteral("vlCompraRateio"))));
    // The movement row is written before the stock. If the stock update refuses, the
    // all-or-nothing call also discards this row.
    const qint64 id = r.insert(ctx, "estMovimento");
    // A zero quantity or a movement that leaves the stock alone skips the update entirely.
    if (alteraEstoque && qt != 0) {
        if (entrada.toInt() != 0) {
            ctx.exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual + ? WHERE idItemLocal = ?"), {qt, idItemLocal});
        } else {
            // Example: with qtAtual 5, an exit of 3 leaves 2, while an exit of 7 matches no row
            // because 5 >= 7 is false, so the movement is refused.
            ctx.exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual - ? WHERE idItemLocal = ? AND qtAtual >= ?"), {qt, idItemLocal, qt});
            if (ctx.numRowsAffected() == 0)
                ctx.fail(QStringLiteral("Quantidade em estoque insuficiente. Não é possível realizar este movimento."));
        }
    }
    ctx.setOut(QStringLiteral("idMovimento"), id);
    ok(ctx);
}

void movimentoExclui(ProcContext &ctx)
{
    // Only the stored movement is trusted for quantity, item local and whether the stock was
    // changed.
    const qint64 id = keyOf(ctx, "@idMovimento");
    // locked until the call ends: the same movement deleted from two workstations at once is
    // undone in the stock once, and the second call finds it gone
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idItemLocal, qtMovimento, flAlterouEstoque, idTipoMovimento FROM estMovimento WHERE idMovimento = ?")
                               + dialect(ctx).lockForUpdate(),
                           {id});
    if (!q.next())
        ctx.fail(QStringLiteral("Movimento não encontrado."));
    // qt is the stored, non-negative quantity, and the type's flEntrada gives its sign for the
    // undo below.
    const qint64 idItemLocal = q.value(0).toLongLong(), qt = q.value(1).toLongLong(), idTipo = q.value(3).toLongLong();
    const bool alterou = q.value(2).toInt() != 0;
    const bool entrada = ctx.scalar(QStringLiteral("SELECT flEntrada FROM estTipoMovimento WHERE idTipoMovimento = ?"), {idTipo}).toInt() != 0;
    // stock = opening + movements: the opening record goes only with its item local
    if (isOpeningType(ctx, idTipo))
        ctx.fail(QStringLiteral("O movimento de cadastro inicial não pode ser excluído: ele só é removido junto com o item local."));
    // A movement that confirms another, or that has attachments, is kept.
    refuseIfReferenced(ctx, id,
                       {{"estMovimento", "idMovimentoConfirma", QStringLiteral("Este movimento já foi confirmado por outro movimento e não pode ser excluído.")},
                        {"estArquivoMovimento", "idMovimento", QStringLiteral("Este movimento possui anexos. Exclua os anexos antes de excluir o movimento.")}});
    ctx.exec(QStringLiteral("DELETE FROM estMovimento WHERE idMovimento = ?"), {id});
    // undo only what the movement itself did to the stock
    if (alterou && ctx.inInt(QStringLiteral("AlteraEstoqueLocal"), 0) != 0 && qt != 0)
        ctx.exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual + ? WHERE idItemLocal = ?"), {entrada ? -qt : qt, idItemLocal});
    ok(ctx);
}

// ---------- transfers ----------

constexpr int kTipoTransferenciaSaida = 50;

// The transfer-out row, locked until the call ends; refuses when it is no (longer a) transfer.
void transferenciaPendente(ProcContext &ctx, qint64 id, qint64 *remetente = nullptr)
{
    // The locked row is read once for its type, its confirmation and its sender.
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idTipoMovimento, idMovimentoConfirma, idUsuario FROM estMovimento WHERE idMovimento = ?")
                               + dialect(ctx).lockForUpdate(),
                           {id});
    // A missing row and a row of another type give the same message, which covers a transfer
    // deleted from another workstation.
    if (!q.next() || q.value(0).toLongLong() != kTipoTransferenciaSaida)
        ctx.fail(QStringLiteral("Transferência não encontrada. Ela pode ter sido excluída por outro usuário."));
    if (!q.value(1).isNull())
        ctx.fail(QStringLiteral("Esta transferência já foi confirmada."));
    // The sender is filled only when the caller asks for it. A NULL user becomes 0.
    if (remetente)
        *remetente = q.value(2).toLongLong();
}

void transferencia(ProcContext &ctx)
{
    // A transfer must use the kTipoTransferenciaSaida type. Any other type is refused before
    // anything is read.
    if (ctx.inInt(QStringLiteral("idTipoMovimento")) != kTipoTransferenciaSaida)
        ctx.fail(QStringLiteral("Uma transferência é um movimento do tipo %1.").arg(kTipoTransferenciaSaida));
    const qint64 destino = keyOf(ctx, "@idLocalTransferencia");
    requireRow(ctx, destino, "estLocal", "idLocal", QStringLiteral("Informe o local de entrada da transferência."));
    // A transfer needs a positive quantity, whereas a plain movement also accepts 0.
    if (ctx.inInt(QStringLiteral("qtMovimento")) <= 0)
        ctx.fail(QStringLiteral("A Quantidade deve ser maior que 0."));
    // The source item local must not already sit in the destination location.
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estItemLocal WHERE idItemLocal = ? AND idLocal = ?"), {keyOf(ctx, "@idItemLocal"), destino}))
        ctx.fail(QStringLiteral("O local de entrada deve ser diferente do local de saída."));
    // The insert itself goes through the common movement path without value parameters, storing
    // vlCompraRateio as well.
    movimento(ctx, false, true);
}

// Points the transfer-out at its entry. The check and the write are one guarded statement, so a
// transfer is confirmed once even when two receivers accept it at the same moment.
void alteraConfirma(ProcContext &ctx)
{
    // The entry movement must exist before the transfer is pointed at it.
    const qint64 id = keyOf(ctx, "@idMovimento"), entrada = keyOf(ctx, "@idMovimentoConfirma");
    requireRow(ctx, entrada, "estMovimento", "idMovimento", QStringLiteral("Movimento de entrada da transferência não encontrado."));
    // The locked read gives a clear message for a missing or already confirmed transfer before the
    // guarded update runs.
    transferenciaPendente(ctx, id);
    ctx.exec(QStringLiteral("UPDATE estMovimento SET idMovimentoConfirma = ? WHERE idMovimento = ? AND idMovimentoConfirma IS NULL"), {entrada, id});
    if (ctx.numRowsAffected() == 0)
        ctx.fail(QStringLiteral("Esta transferência já foi confirmada."));
    ok(ctx);
}

void itemLocalVlCompra(ProcContext &ctx)
{
    // A negative purchase value is refused. Zero is allowed.
    const qint64 id = rowKey(ctx, "estItemLocal", "idItemLocal", QStringLiteral("Item local não encontrado."));
    const double valor = ctx.inFloat(QStringLiteral("vlCompra"));
    if (valor < 0)
        ctx.fail(QStringLiteral("O valor do item local não pode ser negativo."));
    ctx.exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = ? WHERE idItemLocal = ?"), {valor, id});
    ok(ctx);
}

void transferenciaExclusaoSolicita(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idMovimento");
    // A deletion can be requested only for an unconfirmed transfer, and the row stays locked while
    // the request is written.
    transferenciaPendente(ctx, id);
    // The requesting user is required and must exist in segUsuario.
    const qint64 solicitante = existingKey(ctx, QStringLiteral("@idUsuarioSolicita"), "segUsuario", "idPessoa",
                                           QStringLiteral("Informe o usuário que solicita"), QStringLiteral("Usuário %1 não encontrado."));
    // The justification is required and limited to 500 characters.
    const QVariant justificativa = text(ctx, QStringLiteral("@dsSolicitacao"), 500, QStringLiteral("A justificativa"), QStringLiteral("A justificativa é Obrigatória!"));
    // Only one open request (no approval date) is allowed per transfer.
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estMovimentoTransferenciaExclusao WHERE idMovimento = ? AND dtAprovado IS NULL"), {id}))
        ctx.fail(QStringLiteral("Já existe uma Solicitação Pendente de exclusão!"));
    Row r;
    r.set("idMovimento", id);
    // The movement fields are stored as the caller sends them, as a copy at request time, and are
    // not read from estMovimento.
    r.set("dtMovimento", dateTimeOrNull(ctx, QStringLiteral("@dtMovimento")));
    r.set("qtMovimento", ctx.inInt(QStringLiteral("qtMovimento")));
    r.set("idUsuarioMovimento", keyOrNull(ctx, "@idUsuarioMovimento"));
    r.set("idItemLocal", keyOrNull(ctx, "@idItemLocal"));
    r.set("idLocalTransferencia", keyOrNull(ctx, "@idLocalTransferencia"));
    r.set("idUsuarioSolicita", solicitante);
    r.set("dsSolicitacao", justificativa);
    r.set("dtSolicitacao", now(ctx));
    ctx.setOut(QStringLiteral("idMovimentoExclusao"), r.insert(ctx, "estMovimentoTransferenciaExclusao"));
    ok(ctx);
}

void transferenciaExclusaoFinaliza(ProcContext &ctx)
{
    // The approval date is set only on a request that is still open. A missing or already approved
    // request changes no row, and the result then comes from okIfAffected.
    ctx.exec(QStringLiteral("UPDATE estMovimentoTransferenciaExclusao SET dtAprovado = ? WHERE idMovimentoExclusao = ? AND dtAprovado IS NULL"),
             {now(ctx), keyOf(ctx, "@idMovimentoExclusao")});
    okIfAffected(ctx);
}

// The sender deletes an unaccepted transfer: the quantity goes back to the source and a pending
// deletion request is finished, all in this call. Sender and state are checked here, on the
// locked row, not on what a window read earlier.
void transferenciaExclui(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idMovimento");
    qint64 remetente = 0;
    // The transfer is locked and checked first, so the sender compared below is the stored one.
    transferenciaPendente(ctx, id, &remetente);
    if (remetente != keyOf(ctx, "@idUsuario"))
        ctx.fail(QStringLiteral("Somente o Usuário que fez o movimento pode Excluir"));
    // Any open deletion request for this transfer is approved in the same call, so none is left
    // pointing at a deleted movement.
    ctx.exec(QStringLiteral("UPDATE estMovimentoTransferenciaExclusao SET dtAprovado = ? WHERE idMovimento = ? AND dtAprovado IS NULL"), {now(ctx), id});
    // The stored quantity and stock flag are read after the lock. The row is known to exist
    // because transferenciaPendente did not refuse.
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idItemLocal, qtMovimento, flAlterouEstoque FROM estMovimento WHERE idMovimento = ?"), {id});
    q.next();
    const QVariant idItemLocal = q.value(0);
    const qint64 qt = q.value(1).toLongLong();
    const bool alterou = q.value(2).toInt() != 0;
    ctx.exec(QStringLiteral("DELETE FROM estMovimento WHERE idMovimento = ?"), {id});
    // The quantity is added back to the source item local without consulting flEntrada, and only
    // when the transfer had changed the stock.
    if (alterou && qt != 0)
        ctx.exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual + ? WHERE idItemLocal = ?"), {qt, idItemLocal});
    ok(ctx);
}

// @Tipo 1 (entry) sets the local purchase price, 0 (exit) the local sale price.
void itemLocalValor(ProcContext &ctx)
{
    const qint64 id = rowKey(ctx, "estItemLocal", "idItemLocal", QStringLiteral("Item local não encontrado."));
    // A negative value is refused for either column.
    const double valor = ctx.inFloat(QStringLiteral("valor"));
    if (valor < 0)
        ctx.fail(QStringLiteral("O valor do item local não pode ser negativo."));
    // Any @Tipo other than 1, including an absent one, writes the sale price. The column name
    // comes from these two literals, not from input.
    const char *coluna = ctx.inInt(QStringLiteral("Tipo"), 0) == 1 ? "vlCompra" : "vlVenda";
    ctx.exec(QStringLiteral("UPDATE estItemLocal SET %1 = ? WHERE idItemLocal = ?").arg(QLatin1String(coluna)), {valor, id});
    ok(ctx);
}

void usuarioGrupoExclui(ProcContext &ctx)
{
    // The row is addressed by the (user, group) pair, and okIfAffected reports on whether it was
    // there.
    ctx.exec(QStringLiteral("DELETE FROM estUsuarioGrupo WHERE idUsuario = ? AND idGrupo = ?"), {keyOf(ctx, "@idUsuario"), keyOf(ctx, "@idGrupo")});
    okIfAffected(ctx);
}

QList<ProcParamDef> itemParams(bool insert)
{
    // The insert variant returns the new key as an output, and the update variant takes it as an
    // input. Every list ends with retorno().
    return {insert ? out("@idItem") : in("@idItem", Int),
            in("@nmItem", Text), in("@vlCompra", Float), in("@vlVenda", Float), in("@idUnidade", Int), in("@idGrupo", Int),
            in("@IdTipoItem", Int), in("@idFabricante", Int), in("@flSemContagem", Int), in("@flItemDesativado", Int),
            in("@vlRateio", Float), in("@flLocacao", Int), in("@flVenda", Int), in("@flContrato", Int), in("@flEmbalagem", Int),
            in("@flCarne", Int), in("@flCartao", Int), in("@flParcelado", Int), in("@flPermiteCompraEntrada", Int), in("@flPedido", Int),
            in("@flTombamento", Int), in("@cdTombamento", Text), in("@vlPercentualMarkup", Float), in("@vlPercentualImposto", Float),
            retorno()};
}

QList<ProcParamDef> itemLocalParams(bool insert)
{
    // The same key rule as the item list applies, followed by the item local's own columns.
    return {insert ? out("@idItemLocal") : in("@idItemLocal", Int),
            in("@cdBarras", Text), in("@qtAtual", Int), in("@qtIdeal", Int), in("@vlCompra", Float), in("@vlVenda", Float),
            in("@qtSeguranca", Int), in("@idItem", Int), in("@idLocal", Int), in("@flDesativado", Int), in("@vlLocacao", Float),
            retorno()};
}

QList<ProcParamDef> movimentoParams(bool comValor)
{
    // Every movement procedure returns the new movement key and takes AlteraEstoqueLocal, which
    // decides whether the stock changes.
    QList<ProcParamDef> p{out("@idMovimento"), in("@dtMovimento", Date), in("@dsMovimento", Text), in("@qtMovimento", Int),
                          in("@vlMovimento", Float), in("@cdDocumento", Text), in("@idItemLocal", Int), in("@idTipoMovimento", Int),
                          in("@idUsuario", Int), in("@idLocalTransferencia", Int), in("@idOS", Int), in("@idMovimentoConfirma", Int),
                          in("@AlteraEstoqueLocal", Int)};
    // Only the value variant adds the two value-change parameters.
    if (comValor)
        p << in("@flAlteraValorItemLocal", Int) << in("@vlAlteracaoItemLocal", Float);
    p << retorno();
    return p;
}

QList<ProcParamDef> transferenciaParams()
{
    QList<ProcParamDef> p = movimentoParams(false);
    // The allocation value is inserted just before the last entry, so retorno() stays at the end
    // of the list.
    p.insert(p.size() - 1, in("@vlCompraRateio", Float));
    return p;
}

QList<ProcParamDef> pessoaJuridicaParams(bool insert)
{
    QList<ProcParamDef> p{insert ? out("@idPessoa") : in("@idPessoa", Int), in("@nmPessoa", Text), in("@flPessoaFisica", Int),
                          in("@cdTelefones", Text), in("@dsEmail", Text), in("@nmRazaoSocial", Text), in("@cdCNPJ", Text)};
    // The connected user's name exists only on update, where it is written as the author of the
    // change.
    if (!insert)
        p << in("@nmUsuarioConectado", Text);
    p << in("@dsSenha", Text) << in("@dsEmailResponsavel", Text) << retorno();
    return p;
}

QList<ProcParamDef> localParams(bool insert)
{
    // The key is an output on insert and an input on update, followed by the location columns.
    return {insert ? out("@idLocal") : in("@idLocal", Int), in("@nmLocal", Text), in("@idFilial", Int), in("@idTipoLocal", Int),
            in("@flTombamento", Int), in("@flDesativado", Int), in("@flRepasseFlores", Int), in("@flCentroDistribuicao", Int), retorno()};
}

QList<ProcParamDef> composicaoParams(bool insert)
{
    // The component quantity is a Float here, unlike the integer quantities of item locals and
    // movements.
    return {insert ? out("@idComposicaoItem") : in("@idComposicaoItem", Int), in("@idItemPai", Int), in("@idItem", Int),
            in("@qtItem", Float), in("@idUnidade", Int), in("@vlCusto", Float), retorno()};
}

}

void registerProcedures()
{
    // Each factory captures the insert flag and returns the handler for either the insert or the
    // update procedure of makers.
    const auto fabricante = [](bool insert) {
        return [insert](ProcContext &c) { empresaVinculada(c, insert, "estFabricante", "idFabricante", QStringLiteral("fabricante")); };
    };
    // Suppliers use the same factory pattern with their own table, key column and role word for
    // messages.
    const auto fornecedor = [](bool insert) {
        return [insert](ProcContext &c) { empresaVinculada(c, insert, "estFornecedor", "idFornecedor", QStringLiteral("fornecedor")); };
    };
    // Each entry pairs a procedure name with its parameter list and handler. Insert and update
    // entries of a register share one handler through the bool argument.
    ProcKit::add({
        {"SPIestTipoItem2", {out("@idTipoItem"), in("@nmTipoItem", Text), in("@flAtivo", Int), retorno()}, [](ProcContext &c) { tipoItem(c, true); }},
        {"SPUestTipoItem2", {in("@idTipoItem", Int), in("@nmTipoItem", Text), in("@flAtivo", Int), retorno()}, [](ProcContext &c) { tipoItem(c, false); }},

        {"SPNItbgPessoaJuridica", pessoaJuridicaParams(true), [](ProcContext &c) { pessoaJuridica(c, true); }},
        {"SPNUtbgPessoaJuridica", pessoaJuridicaParams(false), [](ProcContext &c) { pessoaJuridica(c, false); }},
        {"SPNDtbgPessoaJuridica", {in("@idPessoa", Int), retorno()}, pessoaJuridicaExclui},
        {"SPIestFabricante", {out("@idFabricante"), in("@idPessoaJuridica", Int), retorno()}, fabricante(true)},
        {"SPUestFabricante", {in("@idFabricante", Int), in("@idPessoaJuridica", Int), retorno()}, fabricante(false)},
        {"SPIestFornecedor", {out("@idFornecedor"), in("@idPessoaJuridica", Int), retorno()}, fornecedor(true)},
        {"SPUestFornecedor", {in("@idFornecedor", Int), in("@idPessoaJuridica", Int), retorno()}, fornecedor(false)},

        {"SPIestItem", itemParams(true), [](ProcContext &c) { item(c, true); }},
        {"SPUestItem", itemParams(false), [](ProcContext &c) { item(c, false); }},
        {"SPDestItem", {in("@idItem", Int), retorno()}, itemExclui},
        {"SPUestItem_Composicao", {in("@idItem", Int), in("@vlPercentualMarkup", Float), in("@vlPercentualImposto", Float), retorno()}, itemComposicaoPercentuais},
        {"SPIestItemFornecedor", {in("@idItem", Int), in("@idFornecedor", Int), in("@vlUltValor", Float), retorno()}, itemFornecedor},
        {"SPIestComposicaoItem", composicaoParams(true), [](ProcContext &c) { composicao(c, true); }},
        {"SPUestComposicaoItem", composicaoParams(false), [](ProcContext &c) { composicao(c, false); }},

        {"SPIestLocal2", localParams(true), [](ProcContext &c) { local(c, true); }},
        {"SPUestLocal2", localParams(false), [](ProcContext &c) { local(c, false); }},
        {"SPDestCpdLocalFilial", {in("@idLocal", Int), in("@idFilial", Int), retorno()}, cpdLocalFilialExclui},

        {"SPIestItemLocal2", itemLocalParams(true), itemLocalInsere},
        {"SPUestItemLocal2", itemLocalParams(false), itemLocalAltera},
        {"SPDestItemLocal", {in("@idItemLocal", Int), retorno()}, itemLocalExclui},
        {"SPUestItemLocal_Status", {in("@idItem", Int), in("@Status", Int), retorno()}, itemLocalStatus},
        {"SPUestItemLocal_vlLocacao", {in("@idItemLocal", Int), in("@vlLocacao", Float), retorno()}, itemLocalLocacao},
        {"SPUestItemLocalValores2", {in("@idItem", Int), in("@vlVenda", Float), in("@vlLocacao", Float), retorno()}, itemLocalValores},
        {"SPUestItemLocalValor", {in("@idItemLocal", Int), in("@valor", Float), in("@Tipo", Int), retorno()}, itemLocalValor},

        {"SPIestMovimento", movimentoParams(false), [](ProcContext &c) { movimento(c, false); }},
        {"SPIestMovimento4", movimentoParams(true), [](ProcContext &c) { movimento(c, true); }},
        {"SPDestMovimento", {in("@idMovimento", Int), in("@AlteraEstoqueLocal", Int), retorno()}, movimentoExclui},
        {"SPIestMovimentoTransferencia", transferenciaParams(), transferencia},
        {"spAltera_idMovimentoConfirma", {in("@idMovimento", Int), in("@idMovimentoConfirma", Int), retorno()}, alteraConfirma},
        {"SPUestItemLocal_vlCompra", {in("@idItemLocal", Int), in("@vlCompra", Float), retorno()}, itemLocalVlCompra},
        {"SPIestMovimentoTransferenciaExclusao",
         {out("@idMovimentoExclusao"), in("@idMovimento", Int), in("@dtMovimento", Date), in("@qtMovimento", Int), in("@idUsuarioMovimento", Int),
          in("@idItemLocal", Int), in("@idLocalTransferencia", Int), in("@idUsuarioSolicita", Int), in("@dsSolicitacao", Text), retorno()},
         transferenciaExclusaoSolicita},
        {"SPUestMovimentoTransferenciaExclusao", {in("@idMovimentoExclusao", Int), in("@idUsuario", Int), retorno()}, transferenciaExclusaoFinaliza},
        {"SPDestMovimentoTransferencia", {in("@idMovimento", Int), in("@idUsuario", Int), retorno()}, transferenciaExclui},

        {"SPDestUsuarioGrupo_Usuario_grupo", {in("@idUsuario", Int), in("@idGrupo", Int), retorno()}, usuarioGrupoExclui},
    });
}

}
