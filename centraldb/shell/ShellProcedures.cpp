/*
 * Implements the login, main-window and pending-acceptance blocking procedures as C++ handlers and
 * registers them by name with ProcKit. Each handler reads its parameters through ProcKit helpers
 * such as existingKey, text and nonNegative, builds a Row to insert, update or upsert, sets any
 * output parameter and ends with ok(ctx). The blocking procedures share Registration:
 * registration() reads and row-locks the stored record, registrationRow() builds the columns that
 * insert and update both write, and history() stores a JSON summary of each change made through
 * historicoBloqueio.
 */
#include "centraldb/ProcKit.h"
#include "centraldb/shell/ShellData.h"

#include <QJsonDocument>
#include <QJsonObject>

// Procedures of the login, the main window and the pending-acceptance blocking that carry rules
// of their own (the plain SPI/SPU/SPD of the other tables are generated).
namespace ShellDb {

// Serialises one blocking change as compact JSON with keys acao, flApenasNotifica, qtVisto,
// qtBloqueia and nnQtdDias; the flag is written as text rather than as a JSON boolean.
QString historicoBloqueio(const QString &acao, bool apenasNotifica, qint64 qtVisto, qint64 qtBloqueia, qint64 nnQtdDias)
{
    QJsonObject o;
    o.insert(QStringLiteral("acao"), acao);
    o.insert(QStringLiteral("flApenasNotifica"), apenasNotifica ? QStringLiteral("NÃO") : QStringLiteral("SIM"));
    o.insert(QStringLiteral("qtVisto"), qtVisto);
    o.insert(QStringLiteral("qtBloqueia"), qtBloqueia);
    o.insert(QStringLiteral("nnQtdDias"), nnQtdDias);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

namespace {

using namespace ProcKit;

// The three lookups below differ only in table, key column and messages; each passes existingKey
// the parameter, where to look for it, and the messages for a missing and for an unknown key.
qint64 user(ProcContext &ctx, const char *param)
{
    return existingKey(ctx, QLatin1String(param), "segUsuario", "idPessoa", QStringLiteral("Usuário não informado"),
                       QStringLiteral("Usuário não encontrado (código %1)."));
}

qint64 person(ProcContext &ctx, const char *param)
{
    return existingKey(ctx, QLatin1String(param), "tbgPessoa", "idPessoa", QStringLiteral("Pessoa não informada"),
                       QStringLiteral("Pessoa não encontrada (código %1)."));
}

qint64 branch(ProcContext &ctx, const char *param)
{
    return existingKey(ctx, QLatin1String(param), "tbgFilial", "idFilial", QStringLiteral("Filial não informada"),
                       QStringLiteral("Filial não encontrada (código %1)."));
}

// ---------- login and main window ----------

// The branch chosen in the login window becomes the user's branch; only a branch the user may see.
void usuarioFilial(ProcContext &ctx)
{
    const qint64 u = user(ctx, "@idPessoa");
    const qint64 f = branch(ctx, "@idFilial");
    // Access depends on a segVisibilidadeFilial row for the user and branch pair; the message
    // names the branch rather than its code.
    if (!exists(ctx, QStringLiteral("SELECT 1 FROM segVisibilidadeFilial WHERE idUsuario = ? AND idFilial = ?"), {u, f}))
        ctx.fail(QStringLiteral("O usuário não tem acesso à filial %1.")
                     .arg(ctx.scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = ?"), {f}).toString()));
    ctx.exec(QStringLiteral("UPDATE segUsuario SET idFilial = ? WHERE idPessoa = ?"), {f, u});
    ok(ctx);
}

// One row per successful login, stamped with the server's time.
void conexao(ProcContext &ctx)
{
    const qint64 u = user(ctx, "@idPessoa");
    // Optional: when no login is passed, the one stored on the user is recorded instead.
    QVariant login = text(ctx, QStringLiteral("@nmLogin"), 30, QStringLiteral("O login"));
    if (login.isNull())
        login = ctx.scalar(QStringLiteral("SELECT nmLogin FROM segUsuario WHERE idPessoa = ?"), {u});
    Row r;
    r.set("idPessoa", u);
    r.set("nmLogin", login);
    r.set("nmSistema", text(ctx, QStringLiteral("@nmSistema"), 50, QStringLiteral("O nome do sistema"), QStringLiteral("O nome do sistema não foi informado.")));
    r.set("nnVersao", text(ctx, QStringLiteral("@nnVersao"), 20, QStringLiteral("A versão")));
    r.set("dtConexao", now(ctx));
    ctx.setOut(QStringLiteral("idConexao"), r.insert(ctx, "segConexao"));
    ok(ctx);
}

// New password digest; the due date is written as given (NULL = never), kept when not passed.
void alteracaoSenha(ProcContext &ctx)
{
    const qint64 u = user(ctx, "@idPessoa");
    Row r;
    r.set("dsSenha", text(ctx, QStringLiteral("@dsSenha"), 100, QStringLiteral("A senha"), QStringLiteral("A senha não foi informada.")));
    r.setIf(ctx, QStringLiteral("@dtVencimentoSenha"), "dtVencimentoSenha", dateTimeOrNull(ctx, QStringLiteral("@dtVencimentoSenha")));
    // The change time is stamped on every call, whether or not a due date is passed.
    r.set("dtAlteracaoSenha", now(ctx));
    r.update(ctx, "segUsuario", "idPessoa", u);
    ok(ctx);
}

// The person's CPF (11 digits, check digits verified); optionally also on the linked employee.
void cpf(ProcContext &ctx)
{
    const qint64 p = person(ctx, "@idPessoa");
    QString cpf;
    // Everything but digits is dropped before the check, so "123.456.789-09" and "12345678909" are
    // checked and stored as the same digits.
    for (QChar c : ctx.inText(QStringLiteral("@cdCPF")))
        if (c.isDigit())
            cpf += c;
    if (!cpfValido(cpf))
        ctx.fail(QStringLiteral("CPF inválido: %1.").arg(ctx.inText(QStringLiteral("@cdCPF"))));
    Row r;
    r.set("idPessoa", p);
    r.set("cdCPF", cpf);
    // One row per person, matched on idPessoa: inserted when missing, otherwise overwritten.
    r.upsert(ctx, "tbgPessoaFisica", {QStringLiteral("idPessoa")});
    // The employee row in dbFolha is matched by its idUsuario column against the person's key.
    if (flag(ctx, QStringLiteral("@flAtualizaFuncionario")).toInt() != 0)
        ctx.exec(QStringLiteral("UPDATE dbFolha.folFuncionario SET cpf = ? WHERE idUsuario = ?"), {cpf, p});
    ok(ctx);
}

// An event of a customer's record; contract 0 means none.
void eventoContrato(ProcContext &ctx)
{
    const QVariant contrato = keyOrNull(ctx, QStringLiteral("@idContrato"));
    QVariant pessoa;
    // The person is required when passed or when there is no contract; with a contract and no
    // person, idPessoa is written NULL.
    if (!ctx.isNull(QStringLiteral("@idPessoa")) || contrato.isNull())
        pessoa = person(ctx, "@idPessoa");
    const qint64 tipo = existingKey(ctx, QStringLiteral("@idTipoEvento"), "cntTipoEvento", "idTipoEvento", QStringLiteral("Tipo de evento não informado"),
                                    QStringLiteral("Tipo de evento não encontrado (código %1)."));
    Row r;
    r.set("dsSuma", text(ctx, QStringLiteral("@dsSuma"), 500, QStringLiteral("A descrição do evento"), QStringLiteral("A descrição do evento não foi informada.")));
    const QVariant quando = dateTimeOrNull(ctx, QStringLiteral("@dtEvento"));
    // The event time falls back to the server's time when not given, while dtCadastro is always
    // the server's time.
    r.set("dtEvento", quando.isNull() ? now(ctx) : quando);
    r.set("flAvisar", flag(ctx, QStringLiteral("@flAvisar")));
    r.set("idTipoEvento", tipo);
    r.set("idContrato", contrato);
    r.set("idPessoa", pessoa);
    r.set("idMotivoCancelamento", keyOrNull(ctx, QStringLiteral("@idMotivoCancelamento")));
    r.set("dtCadastro", now(ctx));
    ctx.setOut(QStringLiteral("idEventoContrato"), r.insert(ctx, "cntEventoContrato"));
    ok(ctx);
}

// A request for extra working time, pending until a manager approves it (status 3).
void solicitacaoHoraExtra(ProcContext &ctx)
{
    const qint64 u = user(ctx, "@idUsuarioSolicita");
    QVariant f;
    // The branch is optional; when not passed, f stays a null QVariant and the column is written
    // NULL.
    if (!ctx.isNull(QStringLiteral("@idFilialSolicita")))
        f = branch(ctx, "@idFilialSolicita");
    const QVariant tempo = dateTimeOrNull(ctx, QStringLiteral("@tempoSolicitado"));
    if (tempo.isNull())
        ctx.fail(QStringLiteral("O tempo solicitado não foi informado."));
    Row r;
    r.set("dsJustificativa", text(ctx, QStringLiteral("@dsJustificativa"), 300, QStringLiteral("A justificativa"), QStringLiteral("A justificativa é obrigatória.")));
    r.set("dtSolicitacao", now(ctx));
    r.set("tempoSolicitado", tempo);
    r.set("idUsuarioSolicita", u);
    r.set("idFilialSolicita", f);
    r.set("idStatus", 1);
    ctx.setOut(QStringLiteral("idSolicitacao"), r.insert(ctx, "tbgSolicitacaoHoraExtra"));
    ok(ctx);
}

// Marks a message as read by the user; a second mark keeps the first reading.
void mensagemLida(ProcContext &ctx)
{
    const qint64 u = user(ctx, "@idUsuario");
    const qint64 m = existingKey(ctx, QStringLiteral("@idMensagem"), "tbgMensagem", "idMensagem", QStringLiteral("Mensagem não informada"),
                                 QStringLiteral("Mensagem não encontrada (código %1)."));
    const QVariant quando = dateTimeOrNull(ctx, QStringLiteral("@dtLeitura"));
    // one statement: the same reading marked from two workstations at once is kept once, not refused
    ctx.exec(QStringLiteral("INSERT INTO tbgMensagemLida (idMensagem, idUsuario, dtLeitura) VALUES (?, ?, ?) ON CONFLICT (idMensagem, idUsuario) DO NOTHING"),
             {m, u, quando.isNull() ? now(ctx) : quando});
    // Read back after the insert, so the caller gets the row's key whether this call inserted it
    // or an earlier mark did.
    ctx.setOut(QStringLiteral("idMensagemLida"),
               ctx.scalar(QStringLiteral("SELECT idMensagemLida FROM tbgMensagemLida WHERE idMensagem = ? AND idUsuario = ?"), {m, u}));
    ok(ctx);
}

// ---------- pending-acceptance blocking ----------

struct Registration {
    // Mirrors the columns of one segUsuarioBloqueioAvisos row, as read by registration() or filled
    // in by bloqueioInsere.
    qint64 idUsuario = 0, idTipoAviso = 0, qtVisto = 0, qtBloqueia = 0, nnQtdDias = 0;
    bool apenasNotifica = false;
};

Registration registration(ProcContext &ctx)
{
    const qint64 id = requiredParam(ctx, QStringLiteral("@idBloqueio"), QStringLiteral("Cadastro de bloqueio não informado"));
    // locked until the call ends: what the caller leaves out is written back as it is now, not as
    // it was before another workstation's change
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idUsuario, idTipoAviso, qtVisto, qtBloqueia, nnQtdDias, flApenasNotifica "
                                          "FROM segUsuarioBloqueioAvisos WHERE idBloqueio = ?")
                               + dialect(ctx).lockForUpdate(),
                           {id});
    // An unknown key fails with its code in the message.
    if (!q.next())
        ctx.fail(QStringLiteral("Cadastro de bloqueio não encontrado (código %1).").arg(id));
    Registration r;
    r.idUsuario = q.value(0).toLongLong();
    r.idTipoAviso = q.value(1).toLongLong();
    r.qtVisto = q.value(2).toLongLong();
    r.qtBloqueia = q.value(3).toLongLong();
    r.nnQtdDias = q.value(4).toLongLong();
    // The flag column is read as a number; any nonzero value counts as true.
    r.apenasNotifica = q.value(5).toLongLong() != 0;
    return r;
}

// Every change of a registration leaves a history row, kept when the registration goes.
void history(ProcContext &ctx, const QString &acao, const Registration &r, qint64 registeredBy)
{
    Row h;
    h.set("idUsuario", r.idUsuario);
    h.set("idTipoAviso", r.idTipoAviso);
    h.set("idUsuarioRegistro", registeredBy);
    h.set("dtRegistro", now(ctx));
    // The history keeps the values as they stand after the change, or, on deletion, the ones being
    // removed.
    h.set("dsHistorico", historicoBloqueio(acao, r.apenasNotifica, r.qtVisto, r.qtBloqueia, r.nnQtdDias));
    h.insert(ctx, "segUsuarioBloqueioAvisosHistorico");
}

// The columns a registration's insert and update both write.
Row registrationRow(ProcContext &ctx, const Registration &r, qint64 registeredBy)
{
    Row row;
    row.set("qtVisto", r.qtVisto);
    row.set("qtBloqueia", r.qtBloqueia);
    row.set("nnQtdDias", r.nnQtdDias);
    // The boolean is written in the form the database dialect expects.
    row.set("flApenasNotifica", dialect(ctx).boolean(r.apenasNotifica));
    row.set("idUsuarioRegistro", registeredBy);
    // Every insert and update of a registration records who made it and when, using the server's
    // time.
    row.set("dtRegistro", now(ctx));
    return row;
}

void bloqueioInsere(ProcContext &ctx)
{
    Registration r;
    r.idUsuario = user(ctx, "@idUsuario");
    r.idTipoAviso = existingKey(ctx, QStringLiteral("@idTipoAviso"), "estTipoAvisoBloqueio", "idTipoAviso", QStringLiteral("Tipo de pendência não informado"),
                                QStringLiteral("Tipo de pendência não encontrado (código %1)."));
    const qint64 by = user(ctx, "@idUsuarioRegistro");
    // the user's row is held until the call ends, so two workstations cannot both find no registration
    ctx.exec(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE idPessoa = ?") + dialect(ctx).lockForUpdate(), {r.idUsuario});
    // Checked only after the lock, so a second concurrent call waits and then sees the first
    // call's row and fails.
    if (exists(ctx, QStringLiteral("SELECT 1 FROM segUsuarioBloqueioAvisos WHERE idUsuario = ? AND idTipoAviso = ?"), {r.idUsuario, r.idTipoAviso}))
        ctx.fail(QStringLiteral("O usuário já está cadastrado para este tipo de pendência."));
    // Counters not passed start at 0 and the flag at false.
    r.qtVisto = nonNegative(ctx, QStringLiteral("@qtVisto"), 0);
    r.qtBloqueia = nonNegative(ctx, QStringLiteral("@qtBloqueia"), 0);
    r.nnQtdDias = nonNegative(ctx, QStringLiteral("@nnQtdDias"), 0);
    r.apenasNotifica = flagOr(ctx, QStringLiteral("@flApenasNotifica"), false);
    Row row = registrationRow(ctx, r, by);
    row.set("idUsuario", r.idUsuario);
    row.set("idTipoAviso", r.idTipoAviso);
    // The new registration's key is handed back as @idBloqueio.
    ctx.setOut(QStringLiteral("idBloqueio"), row.insert(ctx, "segUsuarioBloqueioAvisos"));
    history(ctx, QStringLiteral("INCLUSÃO"), r, by);
    ok(ctx);
}

// The registration's key decides the row; @idUsuario and @idTipoAviso are carried by the caller only.
void bloqueioAltera(ProcContext &ctx)
{
    // Read under lock first, so values the caller leaves out keep their stored ones: with qtVisto
    // stored as 5 and @qtVisto omitted, 5 is written back.
    Registration r = registration(ctx);
    const qint64 by = user(ctx, "@idUsuarioRegistro");
    r.qtVisto = nonNegative(ctx, QStringLiteral("@qtVisto"), r.qtVisto);
    r.qtBloqueia = nonNegative(ctx, QStringLiteral("@qtBloqueia"), r.qtBloqueia);
    r.nnQtdDias = nonNegative(ctx, QStringLiteral("@nnQtdDias"), r.nnQtdDias);
    r.apenasNotifica = flagOr(ctx, QStringLiteral("@flApenasNotifica"), r.apenasNotifica);
    // The user and type columns are not in this row, so an update never moves a registration to
    // another user or pending type.
    registrationRow(ctx, r, by).update(ctx, "segUsuarioBloqueioAvisos", "idBloqueio", keyOf(ctx, QStringLiteral("@idBloqueio")));
    history(ctx, QStringLiteral("ALTERAÇÃO"), r, by);
    ok(ctx);
}

void bloqueioExclui(ProcContext &ctx)
{
    const Registration r = registration(ctx);
    const qint64 by = user(ctx, "@idUsuarioRegistro");
    // The history row is written before the delete, from the values just read under lock.
    history(ctx, QStringLiteral("EXCLUSÃO"), r, by);
    ctx.exec(QStringLiteral("DELETE FROM segUsuarioBloqueioAvisos WHERE idBloqueio = ?"), {keyOf(ctx, QStringLiteral("@idBloqueio"))});
    ok(ctx);
}

// The warning counters a monitor stores at each session start.
void bloqueioQuantidades(ProcContext &ctx)
{
    // Only the two counters change here: no history row is written and idUsuarioRegistro and
    // dtRegistro keep their stored values.
    const Registration r = registration(ctx);
    Row row;
    row.set("qtVisto", nonNegative(ctx, QStringLiteral("@qtVisto"), r.qtVisto));
    row.set("qtBloqueia", nonNegative(ctx, QStringLiteral("@qtBloqueia"), r.qtBloqueia));
    row.update(ctx, "segUsuarioBloqueioAvisos", "idBloqueio", keyOf(ctx, QStringLiteral("@idBloqueio")));
    ok(ctx);
}

}

void registerProcedures()
{
    // Each entry gives the procedure name, its parameter list in call order (inputs with their
    // kind, outputs and the final retorno()), and the handler that runs it.
    ProcKit::add({
        {"SPUsegUsuario_idFilial", {in("@idPessoa", Int), in("@idFilial", Int), retorno()}, usuarioFilial},
        {"SPIsegConexao", {out("@idConexao"), in("@idPessoa", Int), in("@nmLogin", Text), in("@nmSistema", Text), in("@nnVersao", Text), retorno()}, conexao},
        {"SPUsegUsuarioAlteracaoSenha", {in("@idPessoa", Int), in("@dtVencimentoSenha", Date), in("@dsSenha", Text), retorno()}, alteracaoSenha},
        {"SPUtbgPessoaFisica_cdCPF", {in("@idPessoa", Int), in("@cdCPF", Text), in("@flAtualizaFuncionario", Flag), retorno()}, cpf},
        {"SPIcntEventoContrato2",
         {out("@idEventoContrato"), in("@dtEvento", Date), in("@dsSuma", Text), in("@flAvisar", Flag), in("@idTipoEvento", Int), in("@idContrato", Int),
          in("@idPessoa", Int), in("@idMotivoCancelamento", Int), retorno()},
         eventoContrato},
        {"SPItbgSolicitacaoHoraExtra",
         {out("@idSolicitacao"), in("@tempoSolicitado", Date), in("@idUsuarioSolicita", Int), in("@idFilialSolicita", Int), in("@dsJustificativa", Text), retorno()},
         solicitacaoHoraExtra},
        {"SPItbgMensagemLida", {out("@idMensagemLida"), in("@idUsuario", Int), in("@idMensagem", Int), in("@dtLeitura", Date), retorno()}, mensagemLida},

        {"SPIsegUsuarioBloqueioAvisos",
         {out("@idBloqueio"), in("@idUsuario", Int), in("@idTipoAviso", Int), in("@qtVisto", Int), in("@qtBloqueia", Int), in("@nnQtdDias", Int),
          in("@flApenasNotifica", Flag), in("@idUsuarioRegistro", Int), retorno()},
         bloqueioInsere},
        {"SPUsegUsuarioBloqueioAvisos",
         {in("@idBloqueio", Int), in("@qtVisto", Int), in("@qtBloqueia", Int), in("@nnQtdDias", Int), in("@flApenasNotifica", Flag), in("@idUsuario", Int),
          in("@idTipoAviso", Int), in("@idUsuarioRegistro", Int), retorno()},
         bloqueioAltera},
        {"SPDsegUsuarioBloqueioAvisos2", {in("@idBloqueio", Int), in("@idUsuarioRegistro", Int), retorno()}, bloqueioExclui},
        {"SPUsegUsuarioBloqueioAvisos_Quantidades", {in("@idBloqueio", Int), in("@qtVisto", Int), in("@qtBloqueia", Int), retorno()}, bloqueioQuantidades},
    });
}

}
