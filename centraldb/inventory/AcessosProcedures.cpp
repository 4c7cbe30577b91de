#include "centraldb/ProcKit.h"
#include "centraldb/inventory/BalancoInternal.h"

// Item access rules: the item groups a user may see (withdrawn by SPDestUsuarioGrupo_Usuario_grupo
// of InventoryProcedures.cpp) and the uniform limits per job title kept in the payroll catalogue.
// A row that is already as asked (granted twice, limited twice) answers @Retorno = -1, so that
// the window can name it among the rows it did not write.
namespace Inventory {

namespace {

using namespace ProcKit;

void usuarioGrupo(ProcContext &ctx)
{
    const qint64 usuario = keyOf(ctx, "@idUsuario");
    const qint64 grupo = keyOf(ctx, "@idGrupo");
    requireRow(ctx, usuario, "segUsuario", "idPessoa", QStringLiteral("Selecione o Usuário!"));
    requireRow(ctx, grupo, "estGrupo", "idGrupo", QStringLiteral("Grupo de itens não encontrado."));
    if (exists(ctx, QStringLiteral("SELECT 1 FROM estUsuarioGrupo WHERE idUsuario = ? AND idGrupo = ?"), {usuario, grupo})) {
        ctx.setOut(QStringLiteral("Retorno"), -1);
        return;
    }
    ctx.exec(QStringLiteral("INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) VALUES (?, ?)"), {usuario, grupo});
    ok(ctx);
}

void limiteFardamento(ProcContext &ctx)
{
    const qint64 cargo = keyOf(ctx, "@idCargo");
    const qint64 item = keyOf(ctx, "@idItem");
    requireRow(ctx, cargo, "dbFolha.folCargo", "idCargo", QStringLiteral("Escolha um cargo."));
    requireRow(ctx, item, "estItem", "idItem", QStringLiteral("Item não encontrado."));
    const qint64 qt = ctx.inInt(QStringLiteral("qtLimite"));
    if (qt <= 0)
        ctx.fail(QStringLiteral("Digite a quantidade limnite dos itens."));
    if (exists(ctx, QStringLiteral("SELECT 1 FROM dbFolha.folFardamentoLimiteCargo WHERE idCargo = ? AND idItem = ?"), {cargo, item})) {
        ctx.setOut(QStringLiteral("Retorno"), -1);
        return;
    }
    Row r;
    r.set("idCargo", cargo);
    r.set("idItem", item);
    r.set("qtLimite", qt);
    ctx.setOut(QStringLiteral("idLimite"), r.insert(ctx, "dbFolha.folFardamentoLimiteCargo"));
    ok(ctx);
}

void limiteFardamentoExclui(ProcContext &ctx)
{
    ctx.exec(QStringLiteral("DELETE FROM dbFolha.folFardamentoLimiteCargo WHERE idLimite = ?"), {keyOf(ctx, "@idLimite")});
    okIfAffected(ctx);
}

}

void registerProceduresAcessos()
{
    ProcKit::add({
        {"SPIestUsuarioGrupo", {in("@idUsuario", Int), in("@idGrupo", Int), retorno()}, usuarioGrupo},
        {"SPIfolFardamentoLimiteCargo2", {out("@idLimite"), in("@idCargo", Int), in("@idItem", Int), in("@qtLimite", Int), retorno()}, limiteFardamento},
        {"SPDfolFardamentoLimiteCargo", {in("@idLimite", Int), retorno()}, limiteFardamentoExclui},
    });
}

}
