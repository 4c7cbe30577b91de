/*
 * Implements the save and delete procedures of regions, states, cities, districts, neighbourhoods
 * and streets, and registers each one with ProcKit under a name with its parameter list. A save
 * reads and checks its inputs through ProcKit helpers. An update whose row is missing answers
 * Retorno -1. For cities, neighbourhoods and streets, the save locks the rows holding the parents'
 * names before its duplicate-name query. A delete first refuses when named child tables still
 * refer to the row, then turns a foreign-key failure of the DELETE itself into a message. Street
 * saves and deletes also write a row to tbgLogradouroHistorico.
 */
#include "centraldb/addresses/AddressesInternal.h"
#include "centraldb/ProcKit.h"

#include <QRegularExpression>

// Procedures of the address registers. Cities, neighbourhoods and streets refuse a name that
// already exists under the same parents (accents and letter case ignored), as the windows do, so
// two workstations saving the same name at once cannot both pass: the parents of that name are
// locked first. A system region is never altered or deleted; a row still in use is not deleted.
namespace Enderecos {

namespace {

using namespace ProcKit;

// Shared by the update and the delete of a region whose flSistema is not zero.
const QString kFixoDoSistema = QStringLiteral("Não é permitido alterar este cadastro porque ele é fixo do sistema");

// "incluir" or "alterar" in both sentences of the duplicate refusal.
QString duplicado(const char *modelo, bool insert)
{
    // Each template holds %1 twice, and QString::arg replaces every occurrence of that marker, so
    // with insert true both sentences read "incluir".
    return QString::fromUtf8(modelo).arg(insert ? QStringLiteral("incluir") : QStringLiteral("alterar"));
}

// The two sentences of each message are separated by "\r\r".
const char *kCidadeDuplicada = "Não é permitido %1 esta cidade pois já existe uma cidade com este nome no mesmo estado.\r\r"
                               "Clique no botão 'Cancelar' e depois localize a cidade desejada ao invés de %1.";
const char *kBairroDuplicado = "Não é permitido %1 este bairro pois já existe um bairro com este nome na mesma cidade.\r\r"
                               "Clique no botão 'Cancelar' e depois localize o bairro desejado ao invés de %1.";
const char *kLogradouroDuplicado = "Não é permitido %1 este logradouro pois já existe um logradouro com este nome no mesmo bairro da mesma cidade.\r\r"
                                   "Clique no botão 'Cancelar' e depois localize o logradouro desejado ao invés de %1.";

// The update of a row that is not there answers -1 (the window says the update failed).
bool existe(ProcContext &ctx, const char *table, const char *column, qint64 id)
{
    // A key of 0 or less counts as missing without querying, so an update sent without its key
    // also answers -1.
    return id > 0 && exists(ctx, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(column)), {id});
}

// A delete the database refuses because a row elsewhere (of any area) still points at this one.
void excluiEmUso(ProcContext &ctx, const QString &sql, qint64 id, const QString &emUso)
{
    try {
        ctx.exec(sql, {id});
    } catch (const DbError &e) {
        // 23503 is the PostgreSQL foreign-key violation state and 787 is the SQLite extended
        // foreign-key constraint code; the message test catches engines that give neither.
        const QString estado = e.sqlState();
        if (estado == QLatin1String("23503") || estado == QLatin1String("787") || e.message().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
            ctx.fail(emUso);
        // Any other error is rethrown unchanged.
        throw;
    }
    okIfAffected(ctx);
}

// ---------- regions ----------

void regiao(ProcContext &ctx, bool insert)
{
    // The name is checked for presence and a maximum of 50 characters, with one message naming the
    // field and one asking for it.
    const QVariant nome = text(ctx, "@nmRegiao", 50, QStringLiteral("O nome da região"), QStringLiteral("Informe o nome da região."));
    Row r;
    r.set("nmRegiao", nome);
    r.set("flSistema", flag(ctx, "@flSistema"));
    if (insert) {
        ctx.setOut(QStringLiteral("idRegiao"), r.insert(ctx, "tbgRegiao"));
        ok(ctx);
        return;
    }
    const qint64 id = keyOf(ctx, "@idRegiao");
    // The flag is read with the dialect's row lock appended, so the region stays locked from this
    // check until its update.
    const QVariant sistema = ctx.scalar(QStringLiteral("SELECT flSistema FROM tbgRegiao WHERE idRegiao = ?") + dialect(ctx).lockForUpdate(), {id});
    // A NULL answer, from a missing row or a NULL flSistema, ends with Retorno -1 and writes
    // nothing.
    if (sistema.isNull()) {
        ctx.setOut(QStringLiteral("Retorno"), -1);
        return;
    }
    if (sistema.toInt() != 0)
        ctx.fail(kFixoDoSistema);
    r.update(ctx, "tbgRegiao", "idRegiao", id);
    ok(ctx);
}

void regiaoExclui(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idRegiao");
    // A missing region gives a NULL scalar, and toInt makes it 0, so it passes this check and
    // reaches the DELETE.
    if (ctx.scalar(QStringLiteral("SELECT flSistema FROM tbgRegiao WHERE idRegiao = ?"), {id}).toInt() != 0)
        ctx.fail(kFixoDoSistema);
    refuseIfReferenced(ctx, id, {{"tbgEstado", "idRegiao", QStringLiteral("Esta região tem estados cadastrados e não pode ser excluída.")}});
    // References not listed above are caught by the database's foreign keys in the DELETE.
    excluiEmUso(ctx, QStringLiteral("DELETE FROM tbgRegiao WHERE idRegiao = ?"), id, QStringLiteral("Esta região está em uso e não pode ser excluída."));
}

// ---------- states ----------

void estado(ProcContext &ctx, bool insert)
{
    const QVariant nome = text(ctx, "@nmEstado", 50, QStringLiteral("O nome do estado"), QStringLiteral("Informe o nome do estado."));
    // The abbreviation is limited to 2 characters and is stored in upper case at the next set, so
    // "sp" is saved as "SP".
    const QVariant sigla = text(ctx, "@sgEstado", 2, QStringLiteral("A sigla do estado"), QStringLiteral("Informe a sigla do estado."));
    // The region is optional; it is checked only when a key is given, and a NULL is stored
    // otherwise.
    const QVariant regiao = keyOrNull(ctx, "@idRegiao");
    if (!regiao.isNull())
        requireRow(ctx, regiao.toLongLong(), "tbgRegiao", "idRegiao", QStringLiteral("Região não encontrada."));
    Row r;
    r.set("nmEstado", nome);
    r.set("sgEstado", sigla.toString().toUpper());
    r.set("flHomologado", flag(ctx, "@flHomologado"));
    r.set("idRegiao", regiao);
    if (insert) {
        ctx.setOut(QStringLiteral("idEstado"), r.insert(ctx, "tbgEstado"));
    } else {
        const qint64 id = keyOf(ctx, "@idEstado");
        // The existence check comes after the inputs are read, so a missing row with bad inputs is
        // refused by the inputs first.
        if (!existe(ctx, "tbgEstado", "idEstado", id)) {
            ctx.setOut(QStringLiteral("Retorno"), -1);
            return;
        }
        r.update(ctx, "tbgEstado", "idEstado", id);
    }
    ok(ctx);
}

void estadoExclui(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idEstado");
    refuseIfReferenced(ctx, id, {{"tbgCidade", "idEstado", QStringLiteral("Este estado tem cidades cadastradas e não pode ser excluído.")}});
    excluiEmUso(ctx, QStringLiteral("DELETE FROM tbgEstado WHERE idEstado = ?"), id, QStringLiteral("Este estado está em uso e não pode ser excluído."));
}

// ---------- cities, districts, neighbourhoods ----------

// The parents' names of a state, a city or a neighbourhood, with the rows of the same names
// locked (a duplicate check under them and the write it guards are one): empty when not found.
QVariantList nomesDoEstado(ProcContext &ctx, qint64 idEstado)
{
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT nmEstado, sgEstado FROM tbgEstado WHERE idEstado = ?"), {idEstado});
    if (!q.next())
        return {};
    const QVariantList nomes{q.value(0), q.value(1)};
    // All rows with the same name and abbreviation are locked, not only this key, because the
    // duplicate checks compare parents by name; two state rows named alike are locked and checked
    // as one parent.
    ctx.exec(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE nmEstado = ? AND sgEstado = ?") + dialect(ctx).lockForUpdate(), nomes);
    return nomes;
}

QVariantList nomesDaCidade(ProcContext &ctx, qint64 idCidade)
{
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT C.nmCidade, E.nmEstado, E.sgEstado FROM tbgCidade C JOIN tbgEstado E ON E.idEstado = C.idEstado WHERE C.idCidade = ?"),
                           {idCidade});
    if (!q.next())
        return {};
    const QVariantList nomes{q.value(0), q.value(1), q.value(2)};
    // The lock covers every city of that name in any state row whose name and abbreviation match.
    ctx.exec(QStringLiteral("SELECT C.idCidade FROM tbgCidade C JOIN tbgEstado E ON E.idEstado = C.idEstado WHERE C.nmCidade = ? AND E.nmEstado = ? AND E.sgEstado = ?")
                 + dialect(ctx).lockForUpdate(),
             nomes);
    return nomes;
}

QVariantList nomesDoBairro(ProcContext &ctx, qint64 idBairro)
{
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT B.nmBairro, C.nmCidade, E.nmEstado, E.sgEstado FROM tbgBairro B JOIN tbgCidade C ON C.idCidade = B.idCidade"
                                          " JOIN tbgEstado E ON E.idEstado = C.idEstado WHERE B.idBairro = ?"),
                           {idBairro});
    if (!q.next())
        return {};
    const QVariantList nomes{q.value(0), q.value(1), q.value(2), q.value(3)};
    // The names are returned in the order neighbourhood, city, state, abbreviation, which the
    // street's duplicate query relies on.
    ctx.exec(QStringLiteral("SELECT B.idBairro FROM tbgBairro B JOIN tbgCidade C ON C.idCidade = B.idCidade JOIN tbgEstado E ON E.idEstado = C.idEstado"
                            " WHERE B.nmBairro = ? AND C.nmCidade = ? AND E.nmEstado = ? AND E.sgEstado = ?")
                 + dialect(ctx).lockForUpdate(),
             nomes);
    return nomes;
}

void cidade(ProcContext &ctx, bool insert)
{
    const QVariant nome = text(ctx, "@nmCidade", 100, QStringLiteral("O nome da cidade"), QStringLiteral("Informe o nome da cidade."));
    const qint64 idEstado = keyOf(ctx, "@idEstado");
    // On update the row's own key is excluded from the duplicate search, so saving a city under
    // its unchanged name is not refused; on insert the key is 0.
    const qint64 id = insert ? 0 : keyOf(ctx, "@idCidade");
    if (!insert && !existe(ctx, "tbgCidade", "idCidade", id)) {
        ctx.setOut(QStringLiteral("Retorno"), -1);
        return;
    }
    // A key of 0 or less, or a state that is not found, gives an empty list and the refusal that
    // asks for the state.
    const QVariantList pais = idEstado > 0 ? nomesDoEstado(ctx, idEstado) : QVariantList();
    if (pais.isEmpty())
        ctx.fail(QStringLiteral("Informe o estado da cidade."));
    // The stored name is trimmed and compared under the ci_ai collation, so "sao paulo" matches
    // "São Paulo" in a state with the same name and abbreviation.
    if (exists(ctx,
               QStringLiteral("SELECT 1 FROM tbgCidade C JOIN tbgEstado E ON E.idEstado = C.idEstado"
                              " WHERE TRIM(C.nmCidade) COLLATE ci_ai = ? AND E.nmEstado = ? AND E.sgEstado = ? AND C.idCidade <> ?"),
               {nome, pais[0], pais[1], id}))
        ctx.fail(duplicado(kCidadeDuplicada, insert));
    Row r;
    r.set("nmCidade", nome);
    r.set("idEstado", idEstado);
    r.set("flHomologado", flag(ctx, "@flHomologado"));
    if (insert)
        ctx.setOut(QStringLiteral("idCidade"), r.insert(ctx, "tbgCidade"));
    else
        r.update(ctx, "tbgCidade", "idCidade", id);
    ok(ctx);
}

void cidadeExclui(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idCidade");
    refuseIfReferenced(ctx, id,
                       {{"tbgBairro", "idCidade", QStringLiteral("Esta cidade tem bairros cadastrados e não pode ser excluída.")},
                        {"tbgDistrito", "idCidade", QStringLiteral("Esta cidade tem distritos cadastrados e não pode ser excluída.")}});
    excluiEmUso(ctx, QStringLiteral("DELETE FROM tbgCidade WHERE idCidade = ?"), id, QStringLiteral("Esta cidade está em uso e não pode ser excluída."));
}

// Districts get no duplicate-name check and take no lock on their city.
void distrito(ProcContext &ctx, bool insert)
{
    const QVariant nome = text(ctx, "@nmDistrito", 100, QStringLiteral("O nome do distrito"), QStringLiteral("Informe o nome do distrito."));
    // A missing or absent city key is answered with the message asking for the district's city.
    requireRow(ctx, keyOf(ctx, "@idCidade"), "tbgCidade", "idCidade", QStringLiteral("Informe a cidade do distrito."));
    Row r;
    r.set("nmDistrito", nome);
    r.set("idCidade", keyOf(ctx, "@idCidade"));
    r.set("flHomologado", flag(ctx, "@flHomologado"));
    if (insert) {
        ctx.setOut(QStringLiteral("idDistrito"), r.insert(ctx, "tbgDistrito"));
    } else {
        const qint64 id = keyOf(ctx, "@idDistrito");
        if (!existe(ctx, "tbgDistrito", "idDistrito", id)) {
            ctx.setOut(QStringLiteral("Retorno"), -1);
            return;
        }
        r.update(ctx, "tbgDistrito", "idDistrito", id);
    }
    ok(ctx);
}

void distritoExclui(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idDistrito");
    refuseIfReferenced(ctx, id, {{"tbgLogradouro", "idDistrito", QStringLiteral("Este distrito tem logradouros cadastrados e não pode ser excluído.")}});
    excluiEmUso(ctx, QStringLiteral("DELETE FROM tbgDistrito WHERE idDistrito = ?"), id, QStringLiteral("Este distrito está em uso e não pode ser excluído."));
}

void bairro(ProcContext &ctx, bool insert)
{
    const QVariant nome = text(ctx, "@nmBairro", 100, QStringLiteral("O nome do bairro"), QStringLiteral("Informe o nome do bairro."));
    const qint64 idCidade = keyOf(ctx, "@idCidade");
    const qint64 id = insert ? 0 : keyOf(ctx, "@idBairro");
    if (!insert && !existe(ctx, "tbgBairro", "idBairro", id)) {
        ctx.setOut(QStringLiteral("Retorno"), -1);
        return;
    }
    // A missing city gives an empty list and a refusal; pais then holds city, state and
    // abbreviation for the duplicate query.
    const QVariantList pais = idCidade > 0 ? nomesDaCidade(ctx, idCidade) : QVariantList();
    if (pais.isEmpty())
        ctx.fail(QStringLiteral("Informe a cidade do bairro."));
    if (exists(ctx,
               QStringLiteral("SELECT 1 FROM tbgBairro B JOIN tbgCidade C ON C.idCidade = B.idCidade JOIN tbgEstado E ON E.idEstado = C.idEstado"
                              " WHERE TRIM(B.nmBairro) COLLATE ci_ai = ? AND C.nmCidade = ? AND E.nmEstado = ? AND E.sgEstado = ? AND B.idBairro <> ?"),
               {nome, pais[0], pais[1], pais[2], id}))
        ctx.fail(duplicado(kBairroDuplicado, insert));
    Row r;
    r.set("nmBairro", nome);
    r.set("idCidade", idCidade);
    r.set("flHomologado", flag(ctx, "@flHomologado"));
    if (insert)
        ctx.setOut(QStringLiteral("idBairro"), r.insert(ctx, "tbgBairro"));
    else
        r.update(ctx, "tbgBairro", "idBairro", id);
    ok(ctx);
}

void bairroExclui(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idBairro");
    refuseIfReferenced(ctx, id, {{"tbgLogradouro", "idBairro", QStringLiteral("Este bairro tem logradouros cadastrados e não pode ser excluído.")}});
    excluiEmUso(ctx, QStringLiteral("DELETE FROM tbgBairro WHERE idBairro = ?"), id, QStringLiteral("Este bairro está em uso e não pode ser excluído."));
}

// ---------- streets ----------

// A CEP as its mask shows it (99999-999), not all zeros; blank is "not known".
QVariant cep(ProcContext &ctx)
{
    // Blank text, or just "-", means the CEP is not known and is stored as NULL.
    QString t = ctx.inText(QStringLiteral("cdCEP")).trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return QVariant();
    // "15010-100" passes; "15010100" fails the pattern, and "00000-000" is refused although it
    // matches.
    static const QRegularExpression formato(QStringLiteral("^\\d{5}-\\d{3}$"));
    if (!formato.match(t).hasMatch() || t == QLatin1String("00000-000"))
        ctx.fail(QStringLiteral("CEP incorreto!\r\rQuando um CEP inválido é usado para gerar boleto, vai dar ERRO!\r\r"
                                "Então, para evitar erros futuros, informe o CEP corretamente!"));
    return t;
}

void historico(ProcContext &ctx, qint64 id, const char *operacao)
{
    // The history row is copied from the street as it is in the table at this moment, so it must
    // follow the insert or update and precede the delete; a key with no row copies nothing.
    ctx.exec(QStringLiteral("INSERT INTO tbgLogradouroHistorico (idLogradouro, dsOperacao, nmLogradouro, cdCEP, idBairro, idDistrito, nmLogin, dtOperacao)"
                            " SELECT idLogradouro, ?, nmLogradouro, cdCEP, idBairro, idDistrito, ?, ? FROM tbgLogradouro WHERE idLogradouro = ?"),
             {QString::fromLatin1(operacao), textOrNull(ctx, "@nmLoginConectado"), now(ctx), id});
}

void logradouro(ProcContext &ctx, bool insert)
{
    // The street name is limited to 150 characters.
    const QVariant nome = text(ctx, "@nmLogradouro", 150, QStringLiteral("O nome do logradouro"), QStringLiteral("Informe o nome do logradouro."));
    const QVariant codigo = cep(ctx);
    const qint64 idBairro = keyOf(ctx, "@idBairro");
    const QVariant idDistrito = keyOrNull(ctx, "@idDistrito");
    const qint64 id = insert ? 0 : keyOf(ctx, "@idLogradouro");
    if (!insert && !existe(ctx, "tbgLogradouro", "idLogradouro", id)) {
        ctx.setOut(QStringLiteral("Retorno"), -1);
        return;
    }
    // The district is optional and is checked only when given.
    if (!idDistrito.isNull())
        requireRow(ctx, idDistrito.toLongLong(), "tbgDistrito", "idDistrito", QStringLiteral("Distrito não encontrado."));
    const QVariantList pais = idBairro > 0 ? nomesDoBairro(ctx, idBairro) : QVariantList();
    if (pais.isEmpty())
        ctx.fail(QStringLiteral("Informe o bairro do logradouro."));
    // The duplicate search uses vwEndereco, with the parent names in the order neighbourhood,
    // city, state and abbreviation, as nomesDoBairro returns them.
    if (exists(ctx,
               QStringLiteral("SELECT 1 FROM vwEndereco WHERE TRIM(nmLogradouro) COLLATE ci_ai = ? AND nmBairro = ? AND nmCidade = ? AND nmEstado = ? AND sgEstado = ?"
                              " AND idLogradouro <> ?"),
               {nome, pais[0], pais[1], pais[2], pais[3], id}))
        ctx.fail(duplicado(kLogradouroDuplicado, insert));
    Row r;
    r.set("nmLogradouro", nome);
    r.set("cdCEP", codigo);
    r.set("idBairro", idBairro);
    r.set("idDistrito", idDistrito);
    r.set("flHomologado", flag(ctx, "@flHomologado"));
    // chave keeps the existing key on update and takes the new key on insert, so the history row
    // always points at the saved street.
    qint64 chave = id;
    if (insert) {
        chave = r.insert(ctx, "tbgLogradouro");
        ctx.setOut(QStringLiteral("idLogradouro"), chave);
    } else {
        r.update(ctx, "tbgLogradouro", "idLogradouro", id);
    }
    historico(ctx, chave, insert ? "INCLUSAO" : "ALTERACAO");
    ok(ctx);
}

void logradouroExclui(ProcContext &ctx)
{
    const qint64 id = keyOf(ctx, "@idLogradouro");
    // The history row is written before the DELETE, while the street can still be copied.
    historico(ctx, id, "EXCLUSAO");
    excluiEmUso(ctx, QStringLiteral("DELETE FROM tbgLogradouro WHERE idLogradouro = ?"), id,
                QStringLiteral("Este logradouro está em uso em outros cadastros e não pode ser excluído."));
}

// Puts the key parameter first and the return parameter last around the others, the order every
// save is registered with.
QList<ProcParamDef> com(ProcParamDef chave, QList<ProcParamDef> resto)
{
    resto.prepend(chave);
    resto << retorno();
    return resto;
}

}

// Insert procedures take the key as an output and update procedures take it as an input; each
// delete takes only the key and the return, and the street delete also takes the login for its
// history row.
void registerProcedures()
{
    const auto regiaoParams = [](bool insert) {
        return com(insert ? out("@idRegiao") : in("@idRegiao", Int), {in("@nmRegiao", Text), in("@flSistema", Int)});
    };
    const auto estadoParams = [](bool insert) {
        return com(insert ? out("@idEstado") : in("@idEstado", Int), {in("@nmEstado", Text), in("@sgEstado", Text), in("@flHomologado", Int), in("@idRegiao", Int)});
    };
    const auto cidadeParams = [](bool insert) {
        return com(insert ? out("@idCidade") : in("@idCidade", Int), {in("@nmCidade", Text), in("@idEstado", Int), in("@flHomologado", Int)});
    };
    const auto distritoParams = [](bool insert) {
        return com(insert ? out("@idDistrito") : in("@idDistrito", Int), {in("@nmDistrito", Text), in("@idCidade", Int), in("@flHomologado", Int)});
    };
    const auto bairroParams = [](bool insert) {
        return com(insert ? out("@idBairro") : in("@idBairro", Int), {in("@nmBairro", Text), in("@idCidade", Int), in("@flHomologado", Int)});
    };
    const auto logradouroParams = [](bool insert) {
        return com(insert ? out("@idLogradouro") : in("@idLogradouro", Int),
                   {in("@nmLogradouro", Text), in("@cdCEP", Text), in("@idBairro", Int), in("@flHomologado", Int), in("@nmLoginConectado", Text),
                    in("@idDistrito", Int)});
    };
    // Each name is bound to its parameter list and to the function that runs it, with a bool
    // choosing insert or update.
    ProcKit::add({
        {"SPItbgRegiao", regiaoParams(true), [](ProcContext &c) { regiao(c, true); }},
        {"SPUtbgRegiao", regiaoParams(false), [](ProcContext &c) { regiao(c, false); }},
        {"SPDtbgRegiao", {in("@idRegiao", Int), retorno()}, regiaoExclui},
        {"SPItbgEstado2", estadoParams(true), [](ProcContext &c) { estado(c, true); }},
        {"SPUtbgEstado2", estadoParams(false), [](ProcContext &c) { estado(c, false); }},
        {"SPDtbgEstado", {in("@idEstado", Int), retorno()}, estadoExclui},
        {"SPItbgCidade2", cidadeParams(true), [](ProcContext &c) { cidade(c, true); }},
        {"SPUtbgCidade2", cidadeParams(false), [](ProcContext &c) { cidade(c, false); }},
        {"SPDtbgCidade", {in("@idCidade", Int), retorno()}, cidadeExclui},
        {"SPItbgDistrito", distritoParams(true), [](ProcContext &c) { distrito(c, true); }},
        {"SPUtbgDistrito", distritoParams(false), [](ProcContext &c) { distrito(c, false); }},
        {"SPDtbgDistrito", {in("@idDistrito", Int), retorno()}, distritoExclui},
        {"SPItbgBairro", bairroParams(true), [](ProcContext &c) { bairro(c, true); }},
        {"SPUtbgBairro", bairroParams(false), [](ProcContext &c) { bairro(c, false); }},
        {"SPDtbgBairro", {in("@idBairro", Int), retorno()}, bairroExclui},
        {"SPItbgLogradouro3", logradouroParams(true), [](ProcContext &c) { logradouro(c, true); }},
        {"SPUtbgLogradouro3", logradouroParams(false), [](ProcContext &c) { logradouro(c, false); }},
        {"SPDtbgLogradouro2", {in("@idLogradouro", Int), in("@nmLoginConectado", Text), retorno()}, logradouroExclui},
    });
}

}
