/*
 * Defines the stored procedures of the fleet area and registers them with ProcKit under their
 * SPI/SPU/SPD names when registerProcedures runs. Vehicle insert and update share one body, driven
 * by a column table that gives both the parameter list and the columns written, and by a table of
 * the keys that must exist. Each body follows the same path: it validates inputs through the
 * ProcKit helpers, and any check that fails stops it through ctx.fail with a Portuguese message.
 * It then builds a Row and inserts or updates it, and finishes with ok(ctx). Deletions of lookup
 * records come from one factory, exclui, which refuses while listed tables still point at the row.
 */
#include "centraldb/ProcKit.h"
#include "centraldb/fleet/FleetInternal.h"

#include <QSqlQuery>

// Hand-written procedures of the fleet area: the vehicle record (a unique fleet number, every
// key it points at checked, the columns the caller leaves unset kept on an update), its
// document rows, the fleet types (a numeric number used once), the visibility grants (one row
// per user and type) and the deletions that other rows would leave dangling.
namespace Fleet {

namespace {

using namespace ProcKit;

// ---------- vehicles ----------

enum class K { Text, Key, Flag, Float, Date, Int };
// One vehicle column: its name, used both as the parameter name (with '@') and as the table
// column, how its value is read and typed, and the limits that apply to it.
struct Coluna {
    const char *nome;
    K tipo;
    int max;                 // texts: the column's size
    const char *rotulo;      // what the refusal names
};

// In the order of the procedures' parameters (after @idVeiculo).
const Coluna kColunas[] = {
    {"nnVeiculo", K::Text, 20, "O número do veículo"},
    {"dsPlaca", K::Text, 10, "A placa"},
    {"dsRenavam", K::Text, 20, "O Renavam"},
    {"idTipoFrota", K::Key, 0, nullptr},
    {"idSubTipoFrota", K::Key, 0, nullptr},
    {"dsChassi", K::Text, 20, "O chassi"},
    {"idMarca", K::Key, 0, nullptr},
    {"idModelo", K::Key, 0, nullptr},
    {"nnAnoFabricacao", K::Text, 4, "O ano de fabricação"},
    {"nnAnoModelo", K::Text, 4, "O ano do modelo"},
    {"dsTipoCombustivel", K::Text, 50, "O tipo de combustível"},
    {"dsCor", K::Text, 20, "A cor"},
    {"idCidadePlaca", K::Key, 0, nullptr},
    {"dsMotor", K::Text, 50, "O número do motor"},
    {"idTipoVeiculo", K::Key, 0, nullptr},
    {"dsEspecie", K::Text, 50, "A espécie"},
    {"nmNacionalidade", K::Text, 50, "A nacionalidade"},
    {"nmCategoriaPlaca", K::Text, 50, "A categoria da placa"},
    {"flRastreado", K::Flag, 0, nullptr},
    {"flPadronizado", K::Flag, 0, nullptr},
    {"idFilial", K::Key, 0, nullptr},
    {"idEmpresa", K::Key, 0, nullptr},
    {"nmProprietario", K::Text, 50, "O proprietário"},
    {"flGravame", K::Flag, 0, nullptr},
    {"cdSNGCPFCNPJ", K::Text, 14, "O CPF/CNPJ do gravame"},
    {"nmFinanceira", K::Text, 50, "A financeira"},
    {"dsSNG", K::Text, 50, "O número do gravame"},
    {"dsStatus", K::Text, 50, "O status do gravame"},
    {"vlLimiteCombustivel", K::Float, 0, "O limite de combustível"},
    {"vlVeiculo", K::Float, 0, "O valor do veículo"},
    {"flInativo", K::Flag, 0, nullptr},
    {"dtInativo", K::Date, 0, nullptr},
    {"dsInativo", K::Text, 250, "A descrição da inativação"},
    {"cdStatusVeiculo", K::Int, 0, nullptr},
    {"flTransferenciaTemporaria", K::Flag, 0, nullptr},
    {"dtGravame", K::Date, 0, nullptr},
    {"dsPlotagem", K::Text, 50, "A plotagem"},
    {"dsObservacao", K::Text, 250, "A observação"},
    {"vlRastreamento", K::Float, 0, "O valor do rastreamento"},
    {"nnCRV", K::Text, 20, "O número do CRV"},
    {"nnSegCRV", K::Text, 20, "O código de segurança do CRV"},
    {"dtAquisicao", K::Date, 0, nullptr},
    {"vlCompra", K::Float, 0, "O valor de compra"},
    {"cdNotaFiscal", K::Text, 100, "A nota fiscal"},
    {"cdCNPJ", K::Text, 20, "O CNPJ"},
    {"cdTipoVeiculoFIPE", K::Int, 0, nullptr},
    {"dsTipoVeiculoFIPE", K::Text, 30, "O tipo de veículo FIPE"},
    {"cdMarcaFIPE", K::Int, 0, nullptr},
    {"dsMarcaFIPE", K::Text, 100, "A marca FIPE"},
    {"cdModeloFIPE", K::Int, 0, nullptr},
    {"dsModeloFIPE", K::Text, 100, "O modelo FIPE"},
    {"cdAnoCombustivelFIPE", K::Text, 20, "O ano/combustível FIPE"},
    {"dsAnoCombustivelFIPE", K::Text, 30, "O ano/combustível FIPE"},
    {"cdMesReferenciaFIPE", K::Int, 0, nullptr},
    {"dsMesReferenciaFIPE", K::Text, 30, "O mês de referência FIPE"},
    {"idFuncionarioCondutor", K::Key, 0, nullptr},
};

// Builds the parameter list of SPIfrtVeiculo (insert true) or SPUfrtVeiculo (insert false) from
// kColunas, so adding a column there adds its parameter in the same position.
QList<ProcParamDef> veiculoParams(bool insert)
{
    // On insert @idVeiculo is the output carrying the new key; on update it is the input naming
    // the row.
    QList<ProcParamDef> p{insert ? out("@idVeiculo") : in("@idVeiculo", Int)};
    // Keys, flags and plain integers all travel as Int; only floats, dates and texts keep a type
    // of their own.
    for (const Coluna &c : kColunas) {
        const QByteArray n = QByteArray("@") + c.nome;
        Type t = Text;
        switch (c.tipo) {
        case K::Key:
        case K::Int:
        case K::Flag:
            t = Int;
            break;
        case K::Float:
            t = Float;
            break;
        case K::Date:
            t = Date;
            break;
        case K::Text:
            break;
        }
        p.append({QString::fromLatin1(n), t, false});
    }
    // Every list here ends with retorno(), as does every parameter list passed to ProcKit::add
    // below.
    p.append(retorno());
    return p;
}

// A key parameter of the vehicle, the table and column it must be found in, and the refusal for a
// key that is not found there.
struct Referencia {
    const char *param;
    const char *tabela;
    const char *coluna;
    const char *falta;   // the key is required: the refusal when it is missing or 0
    const char *inexistente;
};

// A placeholder (0) for any of these would leave a vehicle that no list joins to.
const Referencia kReferencias[] = {
    {"idTipoVeiculo", "frtTipoVeiculo", "idTipoVeiculo", "Selecione o tipo de veículo.", "Tipo de veículo não encontrado."},
    {"idTipoFrota", "frtTipoFrota", "idTipoFrota", "Selecione o tipo de frota.", "Tipo de frota não encontrado."},
    {"idSubTipoFrota", "frtSubTipoFrota", "idSubTipoFrota", "Selecione o subtipo de frota.", "Subtipo de frota não encontrado."},
    {"idMarca", "frtMarca", "idMarca", "Selecione a marca.", "Marca não encontrada."},
    {"idModelo", "frtModelo", "idModelo", "Selecione o modelo.", "Modelo não encontrado."},
    {"idFilial", "tbgFilial", "idFilial", "Selecione a filial.", "Filial não encontrada."},
    {"idCidadePlaca", "tbgCidade", "idCidade", "Selecione a cidade da placa.", "Cidade não encontrada."},
    {"idEmpresa", "tbgEmpresa", "idEmpresa", nullptr, "Empresa não encontrada."},
    {"idFuncionarioCondutor", "dbFolha.folFuncionario", "idFuncionario", nullptr, "Funcionário condutor não encontrado."},
};

// Shared body of vehicle insert and update: the current row is read and locked first, then the
// keys, the model/brand pair and the fleet number are checked, then the row is built from
// kColunas, and the status is derived last.
void veiculo(ProcContext &ctx, bool insert)
{
    // id stays 0 on insert, so the duplicate-number query below (idVeiculo <> 0) compares against
    // every vehicle.
    qint64 id = 0;
    QVariant statusAtual, inativoAtual;
    if (!insert) {
        id = keyOf(ctx, "@idVeiculo");
        // Reads the stored status and inactive flag with a row lock; both feed the status rules
        // further down, for example keeping a status of 2 or 3.
        QSqlQuery q = ctx.exec(QStringLiteral("SELECT cdStatusVeiculo, flInativo FROM frtVeiculo WHERE idVeiculo = ?") + dialect(ctx).lockForUpdate(), {id});
        if (!q.next())
            ctx.fail(QStringLiteral("Veículo não encontrado."));
        statusAtual = q.value(0);
        inativoAtual = q.value(1);
    }

    // every key it points at: required ones given on an insert (and never cleared by an update)
    for (const Referencia &r : kReferencias) {
        const QString p = QString::fromLatin1(r.param);
        // On update a key the caller did not set is neither required nor checked, since the stored
        // value is left as it is.
        if (!insert && !ctx.isSet(p))
            continue;
        const qint64 k = keyOf(ctx, p);
        // A key of 0 or below counts as missing: it is refused when the entry has a falta message,
        // and otherwise it is accepted without a lookup (idEmpresa, idFuncionarioCondutor).
        if (k <= 0) {
            if (r.falta)
                ctx.fail(QString::fromUtf8(r.falta));
            continue;
        }
        // The table and column names come only from kReferencias, never from the caller; only the
        // key value is bound.
        if (!exists(ctx, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(r.tabela), QLatin1String(r.coluna)), {k}))
            ctx.fail(QString::fromUtf8(r.inexistente));
    }
    // a model belongs to the brand chosen with it
    if (ctx.isSet(QStringLiteral("idModelo")) && ctx.isSet(QStringLiteral("idMarca"))
        && !exists(ctx, QStringLiteral("SELECT 1 FROM frtModelo WHERE idModelo = ? AND idMarca = ?"), {keyOf(ctx, "@idModelo"), keyOf(ctx, "@idMarca")}))
        ctx.fail(QStringLiteral("O modelo escolhido não pertence à marca."));

    // the fleet number: required, one vehicle per number (compared as stored, trimmed)
    if (insert || ctx.isSet(QStringLiteral("nnVeiculo"))) {
        // Read with size 20 and a missing-value message, so an absent number on insert is refused
        // here.
        const QVariant numero = text(ctx, "@nnVeiculo", 20, QStringLiteral("O número do veículo"), QStringLiteral("Informe o número do veículo."));
        // The number "0" skips the duplicate check, so any number of vehicles may carry it; any
        // other number must not belong to a vehicle other than this one.
        if (numero.toString() != QLatin1String("0")
            && exists(ctx, QStringLiteral("SELECT 1 FROM frtVeiculo WHERE nnVeiculo = ? AND idVeiculo <> ?"), {numero, id}))
            ctx.fail(QStringLiteral("Já existe um veículo cadastrado com o número %1.").arg(numero.toString()));
    }

    // Holds only the columns to write; on update an unset parameter adds nothing, so the UPDATE
    // leaves that column untouched.
    Row r;
    for (const Coluna &c : kColunas) {
        const QString p = QString::fromLatin1(c.nome);
        if (!insert && !ctx.isSet(p))
            continue;   // what the caller leaves unset stays as it is
        QVariant v;
        switch (c.tipo) {
        case K::Text:
            // Checked against the column's size and labelled by rotulo; no missing-value message
            // is passed here.
            v = text(ctx, u'@' + p, c.max, QString::fromUtf8(c.rotulo));
            break;
        case K::Key:
            v = keyOrNull(ctx, u'@' + p);
            break;
        case K::Flag:
            v = flag(ctx, u'@' + p);
            break;
        case K::Float:
            // A negative amount is refused; a null one is accepted and stored as null rather than
            // 0.
            if (!ctx.isNull(p) && ctx.inFloat(p) < 0)
                ctx.fail(QStringLiteral("%1 não pode ser negativo.").arg(QString::fromUtf8(c.rotulo)));
            v = ctx.isNull(p) ? QVariant() : QVariant(ctx.inFloat(p));
            break;
        case K::Date:
            v = dateTimeOrNull(ctx, u'@' + p);
            break;
        case K::Int:
            v = ctx.isNull(p) ? QVariant() : QVariant(ctx.inInt(p));
            break;
        }
        // On insert an unset flag is written as 0 rather than null; on update an unset flag is
        // already skipped above.
        if (insert && v.isNull() && (c.tipo == K::Flag))
            v = 0;
        // The value was still read through the switch, but the status column is written only after
        // the inactivation rules below.
        if (p == QLatin1String("cdStatusVeiculo"))
            continue;   // below, from the inactivation
        r.set(c.nome, v);
    }

    // status: 4 while inactive; 2 and 3 belong to the maintenance flow and survive a save
    const bool inativo = flagOr(ctx, QStringLiteral("flInativo"), inativoAtual.toInt() != 0);
    // Starting point: the caller's status, else 1 on insert or the stored status on update. For
    // example, an update with no status on a row holding 1 starts from 1.
    qint64 status = ctx.isNull(QStringLiteral("cdStatusVeiculo")) ? (insert ? 1 : statusAtual.toLongLong()) : ctx.inInt(QStringLiteral("cdStatusVeiculo"));
    // Inactive overrides everything: an update passing status 1 with flInativo 1 stores 4.
    if (inativo)
        status = 4;
    else if (!insert && (statusAtual.toInt() == 2 || statusAtual.toInt() == 3))
        status = statusAtual.toLongLong();
    else if (status == 4 || status < 1 || status > 4)
        status = 1;
    r.set("cdStatusVeiculo", status);

    // The insert's new key goes back through the @idVeiculo output.
    if (insert)
        ctx.setOut(QStringLiteral("idVeiculo"), r.insert(ctx, "frtVeiculo"));
    else
        r.update(ctx, "frtVeiculo", "idVeiculo", id);
    ok(ctx);
}

// Deletes a vehicle only when no transfer, maintenance, history or insurance row refers to it; its
// observations and files are removed first, then the vehicle row itself.
void veiculoExclui(ProcContext &ctx)
{
    // Reads the key from the procedure's parameter and refuses when no vehicle has it.
    const qint64 id = rowKey(ctx, "frtVeiculo", "idVeiculo", QStringLiteral("Veículo não encontrado."));
    refuseIfReferenced(ctx, id,
                       {{"frtTransferenciaVeiculo", "idVeiculo", QStringLiteral("O veículo tem transferências e não pode ser excluído.")},
                        {"frtManutencaoVeiculo", "idVeiculo", QStringLiteral("O veículo tem manutenções e não pode ser excluído.")},
                        {"frtHistoricoVeiculo", "idVeiculo", QStringLiteral("O veículo tem histórico e não pode ser excluído.")},
                        {"frtSeguro", "idVeiculo", QStringLiteral("O veículo tem seguros e não pode ser excluído.")}});
    ctx.exec(QStringLiteral("DELETE FROM frtObservacaoVeiculo WHERE idVeiculo = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM frtArquivoVeiculo WHERE idVeiculo = ?"), {id});
    ctx.exec(QStringLiteral("DELETE FROM frtVeiculo WHERE idVeiculo = ?"), {id});
    ok(ctx);
}

// ---------- the vehicle's files ----------

void arquivoInsere(ProcContext &ctx)
{
    // Requires an existing vehicle: the first message is for a missing key and the second for a
    // key not found in frtVeiculo.
    const qint64 veiculo = existingKey(ctx, "@idVeiculo", "frtVeiculo", "idVeiculo", QStringLiteral("Informe o veículo"),
                                       QStringLiteral("Veículo %1 não encontrado."));
    Row r;
    r.set("idVeiculo", veiculo);
    r.set("nmArquivo", text(ctx, "@nmArquivo", 250, QStringLiteral("O nome do arquivo"), QStringLiteral("Informe o nome do arquivo.")));
    r.set("dsTamanho", text(ctx, "@dsTamanho", 150, QStringLiteral("O tamanho do arquivo")));
    r.set("flDocumentoVeiculo", flag(ctx, "@flDocumentoVeiculo"));
    ctx.setOut(QStringLiteral("idArquivoVeiculo"), r.insert(ctx, "frtArquivoVeiculo"));
    ok(ctx);
}

// Renames an existing file row and marks it as a vehicle document; unlike the insert, the caller
// cannot choose the flag.
void arquivoDocumento(ProcContext &ctx)
{
    const qint64 id = rowKey(ctx, "frtArquivoVeiculo", "idArquivoVeiculo", QStringLiteral("Arquivo do veículo não encontrado."));
    Row r;
    r.set("nmArquivo", text(ctx, "@nmArquivo", 250, QStringLiteral("O nome do arquivo"), QStringLiteral("Informe o nome do arquivo.")));
    r.set("dsTamanho", text(ctx, "@dsTamanho", 150, QStringLiteral("O tamanho do arquivo")));
    r.set("flDocumentoVeiculo", 1);
    r.update(ctx, "frtArquivoVeiculo", "idArquivoVeiculo", id);
    ok(ctx);
}

// ---------- audit and observations ----------

void veiculoBak(ProcContext &ctx)
{
    // Trimmed and upper-cased before the check, so " u" is accepted and stored as "U"; anything
    // other than I, U or D is refused.
    const QString op = ctx.inText(QStringLiteral("cdOperacao")).trimmed().toUpper();
    if (op != QLatin1String("I") && op != QLatin1String("U") && op != QLatin1String("D"))
        ctx.fail(QStringLiteral("Operação de auditoria inválida."));
    // Only a positive key is required here; the vehicle is not looked up, so an audit row can name
    // a vehicle that is already gone.
    const qint64 veiculo = keyOf(ctx, "@idVeiculo");
    if (veiculo <= 0)
        ctx.fail(QStringLiteral("Informe o veículo"));
    Row r;
    const QVariant quando = dateTimeOrNull(ctx, "@dtBak");
    // With no @dtBak the audit row is stamped with the current time from now(ctx).
    r.set("dtBak", quando.isNull() ? now(ctx) : quando);
    r.set("cdOperacao", op);
    r.set("nmLogin", text(ctx, "@nmLogin", 50, QStringLiteral("O login")));
    r.set("idVeiculo", veiculo);
    // A null before/after text stays null instead of becoming an empty string.
    r.set("dsAntes", ctx.in(QStringLiteral("dsAntes")).isNull() ? QVariant() : QVariant(ctx.inText(QStringLiteral("dsAntes"))));
    r.set("dsDepois", ctx.in(QStringLiteral("dsDepois")).isNull() ? QVariant() : QVariant(ctx.inText(QStringLiteral("dsDepois"))));
    // Written to a table in another database, dbSeguranca, qualified by name.
    ctx.setOut(QStringLiteral("idBak"), r.insert(ctx, "dbSeguranca.frtVeiculoBAK"));
    ok(ctx);
}

// Insert or update of a vehicle observation; both the vehicle and the user must exist, and the
// user is looked up by idPessoa in segUsuario.
void observacao(ProcContext &ctx, bool insert)
{
    const qint64 veiculo = existingKey(ctx, "@idVeiculo", "frtVeiculo", "idVeiculo", QStringLiteral("Informe o veículo"),
                                       QStringLiteral("Veículo %1 não encontrado."));
    const qint64 usuario = existingKey(ctx, "@idUsuario", "segUsuario", "idPessoa", QStringLiteral("Informe o usuário"),
                                       QStringLiteral("Usuário %1 não encontrado."));
    Row r;
    r.set("idVeiculo", veiculo);
    r.set("idUsuario", usuario);
    const QVariant quando = dateTimeOrNull(ctx, "@dtRegistro");
    // With no @dtRegistro the time is now, on update too, so an update that omits the date
    // replaces the stored one.
    r.set("dtRegistro", quando.isNull() ? now(ctx) : quando);
    r.set("dsOBS", text(ctx, "@dsOBS", 250, QStringLiteral("A observação"), QStringLiteral("Informe o texto da Observação!")));
    if (insert) {
        ctx.setOut(QStringLiteral("idObsVeiculo"), r.insert(ctx, "frtObservacaoVeiculo"));
        ok(ctx);
    } else {
        // The observation key is not looked up beforehand; okIfAffected decides the result from
        // how many rows the UPDATE touched.
        r.update(ctx, "frtObservacaoVeiculo", "idObsVeiculo", keyOf(ctx, "@idObsVeiculo"));
        okIfAffected(ctx);
    }
}

// ---------- fleet types ----------

void tipoFrota(ProcContext &ctx, bool insert)
{
    // Insert or update of a fleet type; on update the row must exist before anything else is
    // checked.
    const qint64 id = insert ? 0 : keyOf(ctx, "@idTipoFrota");
    if (!insert)
        requireRow(ctx, id, "frtTipoFrota", "idTipoFrota", QStringLiteral("Tipo de frota não encontrado."));
    Row r;
    if (insert || ctx.isSet(QStringLiteral("nnTipoFrota"))) {
        const QVariant numero = text(ctx, "@nnTipoFrota", 20, QStringLiteral("O número do tipo de frota"), QStringLiteral("Informe o número do tipo de frota."));
        bool numerico = false;
        // The number must parse as a whole number above zero: "abc" and "-3" are refused.
        const qint64 n = numero.toString().toLongLong(&numerico);
        if (!numerico || n <= 0)
            ctx.fail(QStringLiteral("O número do tipo de frota deve ser um número inteiro maior que zero."));
        // compared as numbers: "07" and "7" would give the same vehicle numbers
        const QString texto = QString::number(n);
        // Both the normalised and the raw text are compared against other types; for input "07" a
        // stored "7" or "07" counts as a duplicate.
        if (exists(ctx, QStringLiteral("SELECT 1 FROM frtTipoFrota WHERE (nnTipoFrota = ? OR nnTipoFrota = ?) AND idTipoFrota <> ?"), {texto, numero, id}))
            ctx.fail(QStringLiteral("Já existe um tipo de frota com o número %1.").arg(texto));
        r.set("nnTipoFrota", texto);
    }
    if (insert || ctx.isSet(QStringLiteral("nmTipoFrota")))
        r.set("nmTipoFrota", text(ctx, "@nmTipoFrota", 50, QStringLiteral("O nome do tipo de frota"), QStringLiteral("Informe o nome do tipo de frota.")));
    r.setFor(insert, ctx, "@flDesativado", "flDesativado", flag(ctx, "@flDesativado"));
    r.setFor(insert, ctx, "@flMonitoramento", "flMonitoramento", flag(ctx, "@flMonitoramento"));
    r.setFor(insert, ctx, "@flObrigatorioCondutor", "flObrigatorioCondutor", flag(ctx, "@flObrigatorioCondutor"));
    if (insert)
        ctx.setOut(QStringLiteral("idTipoFrota"), r.insert(ctx, "frtTipoFrota"));
    else
        r.update(ctx, "frtTipoFrota", "idTipoFrota", id);
    ok(ctx);
}

// ---------- grants ----------

struct Concessao {
    // A grant kind: the grant table, the key column shared by the grant table and the type table,
    // the type table the key must exist in, and the refusal for an unknown type.
    const char *tabela, *coluna, *tabelaTipo, *falta;
};
const Concessao kTipo{"estUsuarioTipoFrota", "idTipoFrota", "frtTipoFrota", "Tipo de frota não encontrado."};
const Concessao kSubTipo{"estUsuarioSubTipoFrota", "idSubTipoFrota", "frtSubTipoFrota", "Subtipo de frota não encontrado."};

// Grants a fleet type or subtype to a user: both must exist, and the id of the grant row goes back
// through @idRegistro.
void concede(ProcContext &ctx, const Concessao &c)
{
    const QString col = QString::fromLatin1(c.coluna);
    const qint64 usuario = keyOf(ctx, "@idUsuario");
    const qint64 tipo = keyOf(ctx, u'@' + col);
    requireRow(ctx, usuario, "segUsuario", "idPessoa", QStringLiteral("Usuário não encontrado."));
    requireRow(ctx, tipo, c.tabelaTipo, c.coluna, QString::fromUtf8(c.falta));
    // one row per user and type: granting again keeps the row there is
    const QVariant ja = ctx.scalar(QStringLiteral("SELECT idRegistro FROM %1 WHERE idUsuario = ? AND %2 = ?").arg(QLatin1String(c.tabela), col), {usuario, tipo});
    // An existing grant returns its own idRegistro and no second row is inserted, so calling twice
    // gives the same id.
    if (!ja.isNull()) {
        ctx.setOut(QStringLiteral("idRegistro"), ja);
    } else {
        Row r;
        r.set("idUsuario", usuario);
        r.set(c.coluna, tipo);
        ctx.setOut(QStringLiteral("idRegistro"), r.insert(ctx, c.tabela));
    }
    ok(ctx);
}

// Removes the user's grant for that type or subtype; the keys are not checked, and a grant that is
// already absent still ends in ok.
void revoga(ProcContext &ctx, const Concessao &c)
{
    const QString col = QString::fromLatin1(c.coluna);
    ctx.exec(QStringLiteral("DELETE FROM %1 WHERE idUsuario = ? AND %2 = ?").arg(QLatin1String(c.tabela), col),
             {keyOf(ctx, "@idUsuario"), keyOf(ctx, u'@' + col)});
    ok(ctx);   // nothing granted is what was asked
}

// ---------- deletions of registers other rows use ----------

ProcBody exclui(const char *tabela, const char *chave, QList<Reference> refs)
{
    // The table and key names are captured as given and later spliced into SQL; they come only
    // from the literals in registerProcedures.
    return [tabela, chave, refs](ProcContext &ctx) {
        const qint64 id = keyOf(ctx, u'@' + QString::fromLatin1(chave));
        // An unknown key is refused with the same generic message for every table.
        requireRow(ctx, id, tabela, chave, QStringLiteral("Registro não encontrado."));
        // Refuses while any table listed in refs still has a row with this key; an empty refs list
        // checks nothing.
        refuseIfReferenced(ctx, id, refs);
        ctx.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(tabela), QLatin1String(chave)), {id});
        ok(ctx);
    };
}

// Builds the in-use refusal; for example, usadoPor("A marca", "modelos") gives "A marca está em
// uso por modelos e não pode ser excluído.".
QString usadoPor(const char *oque, const char *por) { return QStringLiteral("%1 está em uso por %2 e não pode ser excluído.").arg(QString::fromUtf8(oque), QString::fromUtf8(por)); }

}

// Adds every procedure of this file to ProcKit: each entry gives the procedure name, its parameter
// list and the body run for a call.
void registerProcedures()
{
    ProcKit::add({
        {"SPIfrtVeiculo", veiculoParams(true), [](ProcContext &c) { veiculo(c, true); }},
        {"SPUfrtVeiculo", veiculoParams(false), [](ProcContext &c) { veiculo(c, false); }},
        {"SPDfrtVeiculo", {in("@idVeiculo", Int), retorno()}, veiculoExclui},
        {"SPIfrtArquivoVeiculo2",
         {out("@idArquivoVeiculo"), in("@idVeiculo", Int), in("@nmArquivo", Text), in("@dsTamanho", Text), in("@flDocumentoVeiculo", Int), retorno()},
         arquivoInsere},
        {"SPUfrtArquivoVeiculo_Documento", {in("@idArquivoVeiculo", Int), in("@nmArquivo", Text), in("@dsTamanho", Text), retorno()}, arquivoDocumento},
        {"SPIfrtVeiculoBAK",
         {out("@idBak"), in("@dtBak", Date), in("@cdOperacao", Text), in("@nmLogin", Text), in("@idVeiculo", Int), in("@dsAntes", Text), in("@dsDepois", Text),
          retorno()},
         veiculoBak},
        {"SPIfrtObservacaoVeiculo",
         {out("@idObsVeiculo"), in("@idVeiculo", Int), in("@idUsuario", Int), in("@dtRegistro", Date), in("@dsOBS", Text), retorno()},
         [](ProcContext &c) { observacao(c, true); }},
        {"SPUfrtObservacaoVeiculo",
         {in("@idObsVeiculo", Int), in("@idVeiculo", Int), in("@idUsuario", Int), in("@dtRegistro", Date), in("@dsOBS", Text), retorno()},
         [](ProcContext &c) { observacao(c, false); }},
        {"SPIfrtTipoFrota2",
         {out("@idTipoFrota"), in("@nnTipoFrota", Text), in("@nmTipoFrota", Text), in("@flDesativado", Int), in("@flMonitoramento", Int),
          in("@flObrigatorioCondutor", Int), retorno()},
         [](ProcContext &c) { tipoFrota(c, true); }},
        {"SPUfrtTipoFrota2",
         {in("@idTipoFrota", Int), in("@nnTipoFrota", Text), in("@nmTipoFrota", Text), in("@flDesativado", Int), in("@flMonitoramento", Int),
          in("@flObrigatorioCondutor", Int), retorno()},
         [](ProcContext &c) { tipoFrota(c, false); }},
        {"SPDfrtTipoFrota", {in("@idTipoFrota", Int), retorno()},
         [](ProcContext &c) {
             // Grants on the fleet type are removed only when no vehicle uses it; when vehicles
             // do, the grants stay and exclui then refuses the deletion.
             c.exec(QStringLiteral("DELETE FROM estUsuarioTipoFrota WHERE idTipoFrota = ? AND NOT EXISTS (SELECT 1 FROM frtVeiculo WHERE idTipoFrota = ?)"),
                    {keyOf(c, "@idTipoFrota"), keyOf(c, "@idTipoFrota")});
             // Builds the deleter and runs it at once with this call's context.
             exclui("frtTipoFrota", "idTipoFrota", {{"frtVeiculo", "idTipoFrota", usadoPor("O tipo de frota", "veículos")}})(c);
         }},
        {"SPDfrtSubTipoFrota", {in("@idSubTipoFrota", Int), retorno()},
         [](ProcContext &c) {
             // Same order as for fleet types: grants on an unused subtype go first, then the
             // subtype itself through exclui.
             c.exec(QStringLiteral("DELETE FROM estUsuarioSubTipoFrota WHERE idSubTipoFrota = ? AND NOT EXISTS (SELECT 1 FROM frtVeiculo WHERE idSubTipoFrota = ?)"),
                    {keyOf(c, "@idSubTipoFrota"), keyOf(c, "@idSubTipoFrota")});
             exclui("frtSubTipoFrota", "idSubTipoFrota", {{"frtVeiculo", "idSubTipoFrota", usadoPor("O subtipo de frota", "veículos")}})(c);
         }},
        {"SPDfrtMarca", {in("@idMarca", Int), retorno()},
         exclui("frtMarca", "idMarca",
                {{"frtModelo", "idMarca", usadoPor("A marca", "modelos")}, {"frtVeiculo", "idMarca", usadoPor("A marca", "veículos")}})},
        {"SPDfrtModelo", {in("@idModelo", Int), retorno()}, exclui("frtModelo", "idModelo", {{"frtVeiculo", "idModelo", usadoPor("O modelo", "veículos")}})},
        {"SPDfrtTipoVeiculo", {in("@idTipoVeiculo", Int), retorno()},
         exclui("frtTipoVeiculo", "idTipoVeiculo", {{"frtVeiculo", "idTipoVeiculo", usadoPor("O tipo de veículo", "veículos")}})},
        {"SPDfrtTipoManutencao", {in("@idTipoManutencao", Int), retorno()},
         exclui("frtTipoManutencao", "idTipoManutencao", {{"frtManutencaoVeiculo", "idTipoManutencao", usadoPor("O tipo de manutenção", "manutenções")}})},
        {"SPDfrtTipoHistorico", {in("@idTipoHistorico", Int), retorno()},
         exclui("frtTipoHistorico", "idTipoHistorico", {{"frtHistoricoVeiculo", "idTipoHistorico", usadoPor("O tipo de histórico", "históricos de veículos")}})},
        {"SPDfrtSeguradora", {in("@idSeguradora", Int), retorno()},
         exclui("frtSeguradora", "idSeguradora", {{"frtSeguro", "idSeguradora", usadoPor("A seguradora", "seguros")}})},
        {"SPDestlocalServico", {in("@idLocalServico", Int), retorno()},
         [](ProcContext &c) {
             // The place with key 1 can never be deleted; any other is deleted with no references
             // checked.
             if (keyOf(c, "@idLocalServico") == 1)
                 c.fail(QStringLiteral("O local \"outro local\" não pode ser excluído."));
             exclui("estLocalServico", "idLocalServico", {})(c);
         }},
        {"SPIestUsuarioTipoFrota", {out("@idRegistro"), in("@idUsuario", Int), in("@idTipoFrota", Int), retorno()}, [](ProcContext &c) { concede(c, kTipo); }},
        {"SPDestUsuarioTipoFrota", {in("@idUsuario", Int), in("@idTipoFrota", Int), retorno()}, [](ProcContext &c) { revoga(c, kTipo); }},
        {"SPIestUsuarioSubTipoFrota", {out("@idRegistro"), in("@idUsuario", Int), in("@idSubTipoFrota", Int), retorno()},
         [](ProcContext &c) { concede(c, kSubTipo); }},
        {"SPDestUsuarioSubTipoFrota", {in("@idUsuario", Int), in("@idSubTipoFrota", Int), retorno()}, [](ProcContext &c) { revoga(c, kSubTipo); }},
    });
}

}
