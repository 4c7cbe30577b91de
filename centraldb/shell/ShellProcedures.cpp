#include "centraldb/Procedures.h"
#include "centraldb/ServerClock.h"
#include "centraldb/shell/ShellData.h"

#include <QJsonDocument>
#include <QJsonObject>

// Procedures of the login, the main window and the pending-acceptance blocking that carry rules
// of their own (the plain SPI/SPU/SPD of the other tables are generated).
namespace {

constexpr auto Int = QMetaType::LongLong;
constexpr auto Text = QMetaType::QString;
constexpr auto Date = QMetaType::QDateTime;
constexpr auto Flag = QMetaType::Bool;

ProcParamDef in(const char *name, QMetaType::Type type) { return {QString::fromLatin1(name), type, false}; }
ProcParamDef out(const char *name) { return {QString::fromLatin1(name), Int, true}; }
const ProcParamDef retorno{QStringLiteral("@Retorno"), Int, true};

QString now() { return ServerClock::toStorage(ServerClock::now()); }

bool exists(ProcContext &ctx, const QString &sql, const QVariantList &values) { return !ctx.scalar(sql, values).isNull(); }

// `missing` names what is missing, e.g. "Usuário não informado"; the parameter is added to it.
qint64 requiredKey(ProcContext &ctx, const QString &param, const QString &missing)
{
    if (ctx.isNull(param))
        ctx.fail(QStringLiteral("%1 (%2).").arg(missing, param));
    return ctx.inInt(param);
}

qint64 user(ProcContext &ctx, const QString &param)
{
    const qint64 id = requiredKey(ctx, param, QStringLiteral("Usuário não informado"));
    if (!exists(ctx, QStringLiteral("SELECT 1 FROM segUsuario WHERE idPessoa = ?"), {id}))
        ctx.fail(QStringLiteral("Usuário não encontrado (código %1).").arg(id));
    return id;
}

qint64 person(ProcContext &ctx, const QString &param)
{
    const qint64 id = requiredKey(ctx, param, QStringLiteral("Pessoa não informada"));
    if (!exists(ctx, QStringLiteral("SELECT 1 FROM tbgPessoa WHERE idPessoa = ?"), {id}))
        ctx.fail(QStringLiteral("Pessoa não encontrada (código %1).").arg(id));
    return id;
}

qint64 branch(ProcContext &ctx, const QString &param)
{
    const qint64 id = requiredKey(ctx, param, QStringLiteral("Filial não informada"));
    if (!exists(ctx, QStringLiteral("SELECT 1 FROM tbgFilial WHERE idFilial = ?"), {id}))
        ctx.fail(QStringLiteral("Filial não encontrada (código %1).").arg(id));
    return id;
}

// Text that must fit its column, as the server refuses a value that would be cut. Blank gives
// Null, or the refusal `missing` when the text is required.
QVariant text(ProcContext &ctx, const QString &param, int max, const QString &what, const QString &missing = QString())
{
    const QString v = ctx.inText(param).trimmed();
    if (v.isEmpty()) {
        if (!missing.isEmpty())
            ctx.fail(missing);
        return QVariant();
    }
    if (v.size() > max)
        ctx.fail(QStringLiteral("%1 deve ter no máximo %2 caracteres.").arg(what).arg(max));
    return v;
}

// A date-time parameter in storage form; Null when not given.
QVariant dateTime(ProcContext &ctx, const QString &param, const QString &what)
{
    if (ctx.isNull(param))
        return QVariant();
    const QDateTime dt = ServerClock::fromStorage(ctx.inText(param));
    if (!dt.isValid())
        ctx.fail(QStringLiteral("Data inválida em %1: %2.").arg(what, ctx.inText(param)));
    return ServerClock::toStorage(dt);
}

qint64 quantity(ProcContext &ctx, const QString &param, qint64 current)
{
    const qint64 v = ctx.isSet(param) && !ctx.isNull(param) ? ctx.inInt(param) : current;
    if (v < 0)
        ctx.fail(QStringLiteral("As quantidades não podem ser negativas (%1 = %2).").arg(param).arg(v));
    return v;
}

struct Registration {
    qint64 idUsuario = 0, idTipoAviso = 0, qtVisto = 0, qtBloqueia = 0, nnQtdDias = 0;
    bool apenasNotifica = false;
};

Registration registration(ProcContext &ctx)
{
    const qint64 id = requiredKey(ctx, QStringLiteral("@idBloqueio"), QStringLiteral("Cadastro de bloqueio não informado"));
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idUsuario, idTipoAviso, qtVisto, qtBloqueia, nnQtdDias, flApenasNotifica "
                                          "FROM segUsuarioBloqueioAvisos WHERE idBloqueio = ?"),
                           {id});
    if (!q.next())
        ctx.fail(QStringLiteral("Cadastro de bloqueio não encontrado (código %1).").arg(id));
    Registration r;
    r.idUsuario = q.value(0).toLongLong();
    r.idTipoAviso = q.value(1).toLongLong();
    r.qtVisto = q.value(2).toLongLong();
    r.qtBloqueia = q.value(3).toLongLong();
    r.nnQtdDias = q.value(4).toLongLong();
    r.apenasNotifica = q.value(5).toLongLong() != 0;
    return r;
}

void history(ProcContext &ctx, const QString &acao, const Registration &r, qint64 registeredBy)
{
    ctx.exec(QStringLiteral("INSERT INTO segUsuarioBloqueioAvisosHistorico (idUsuario, idTipoAviso, idUsuarioRegistro, dtRegistro, dsHistorico) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {r.idUsuario, r.idTipoAviso, registeredBy, now(),
              ShellDb::historicoBloqueio(acao, r.apenasNotifica, r.qtVisto, r.qtBloqueia, r.nnQtdDias)});
}

bool flag(ProcContext &ctx, const QString &param, bool current)
{
    return ctx.isSet(param) && !ctx.isNull(param) ? ctx.inInt(param) != 0 : current;
}

}

namespace ShellDb {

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

void registerProcedures()
{
    // The branch chosen in the login window becomes the user's branch; only a branch the user may see.
    Procedures::add({QStringLiteral("SPUsegUsuario_idFilial"),
                     {in("@idPessoa", Int), in("@idFilial", Int), retorno},
                     [](ProcContext &ctx) {
                         const qint64 u = user(ctx, QStringLiteral("@idPessoa"));
                         const qint64 f = branch(ctx, QStringLiteral("@idFilial"));
                         if (!exists(ctx, QStringLiteral("SELECT 1 FROM segVisibilidadeFilial WHERE idUsuario = ? AND idFilial = ?"), {u, f}))
                             ctx.fail(QStringLiteral("O usuário não tem acesso à filial %1.")
                                          .arg(ctx.scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = ?"), {f}).toString()));
                         ctx.exec(QStringLiteral("UPDATE segUsuario SET idFilial = ? WHERE idPessoa = ?"), {f, u});
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // One row per successful login, stamped with the server's time.
    Procedures::add({QStringLiteral("SPIsegConexao"),
                     {out("@idConexao"), in("@idPessoa", Int), in("@nmLogin", Text), in("@nmSistema", Text), in("@nnVersao", Text), retorno},
                     [](ProcContext &ctx) {
                         const qint64 u = user(ctx, QStringLiteral("@idPessoa"));
                         QVariant login = text(ctx, QStringLiteral("@nmLogin"), 30, QStringLiteral("O login"));
                         if (login.isNull())
                             login = ctx.scalar(QStringLiteral("SELECT nmLogin FROM segUsuario WHERE idPessoa = ?"), {u});
                         const QVariant sistema = text(ctx, QStringLiteral("@nmSistema"), 50, QStringLiteral("O nome do sistema"),
                                                                QStringLiteral("O nome do sistema não foi informado."));
                         const QVariant versao = text(ctx, QStringLiteral("@nnVersao"), 20, QStringLiteral("A versão"));
                         ctx.exec(QStringLiteral("INSERT INTO segConexao (idPessoa, nmLogin, nmSistema, nnVersao, dtConexao) VALUES (?, ?, ?, ?, ?)"),
                                  {u, login, sistema, versao, now()});
                         ctx.setOut(QStringLiteral("idConexao"), ctx.lastInsertId());
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // New password digest; the due date is written as given (NULL = never), kept when not passed.
    Procedures::add({QStringLiteral("SPUsegUsuarioAlteracaoSenha"),
                     {in("@idPessoa", Int), in("@dtVencimentoSenha", Date), in("@dsSenha", Text), retorno},
                     [](ProcContext &ctx) {
                         const qint64 u = user(ctx, QStringLiteral("@idPessoa"));
                         const QVariant senha = text(ctx, QStringLiteral("@dsSenha"), 100, QStringLiteral("A senha"), QStringLiteral("A senha não foi informada."));
                         const QVariant vencimento = dateTime(ctx, QStringLiteral("@dtVencimentoSenha"), QStringLiteral("@dtVencimentoSenha"));
                         if (ctx.isSet(QStringLiteral("@dtVencimentoSenha")))
                             ctx.exec(QStringLiteral("UPDATE segUsuario SET dsSenha = ?, dtVencimentoSenha = ?, dtAlteracaoSenha = ? WHERE idPessoa = ?"),
                                      {senha, vencimento, now(), u});
                         else
                             ctx.exec(QStringLiteral("UPDATE segUsuario SET dsSenha = ?, dtAlteracaoSenha = ? WHERE idPessoa = ?"), {senha, now(), u});
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // The person's CPF (11 digits, check digits verified); optionally also on the linked employee.
    Procedures::add({QStringLiteral("SPUtbgPessoaFisica_cdCPF"),
                     {in("@idPessoa", Int), in("@cdCPF", Text), in("@flAtualizaFuncionario", Flag), retorno},
                     [](ProcContext &ctx) {
                         const qint64 p = person(ctx, QStringLiteral("@idPessoa"));
                         QString cpf;
                         for (QChar c : ctx.inText(QStringLiteral("@cdCPF")))
                             if (c.isDigit())
                                 cpf += c;
                         if (!ShellDb::cpfValido(cpf))
                             ctx.fail(QStringLiteral("CPF inválido: %1.").arg(ctx.inText(QStringLiteral("@cdCPF"))));
                         ctx.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (?, ?) "
                                                 "ON CONFLICT(idPessoa) DO UPDATE SET cdCPF = excluded.cdCPF"),
                                  {p, cpf});
                         if (ctx.inInt(QStringLiteral("@flAtualizaFuncionario")) != 0)
                             ctx.exec(QStringLiteral("UPDATE dbFolha.folFuncionario SET cpf = ? WHERE idUsuario = ?"), {cpf, p});
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // An event of a customer's record; contract 0 means none.
    Procedures::add({QStringLiteral("SPIcntEventoContrato2"),
                     {out("@idEventoContrato"), in("@dtEvento", Date), in("@dsSuma", Text), in("@flAvisar", Flag), in("@idTipoEvento", Int),
                      in("@idContrato", Int), in("@idPessoa", Int), in("@idMotivoCancelamento", Int), retorno},
                     [](ProcContext &ctx) {
                         const qint64 contrato = ctx.inInt(QStringLiteral("@idContrato"));
                         QVariant pessoa;
                         if (!ctx.isNull(QStringLiteral("@idPessoa")) || contrato <= 0)
                             pessoa = person(ctx, QStringLiteral("@idPessoa"));
                         const qint64 tipo = requiredKey(ctx, QStringLiteral("@idTipoEvento"), QStringLiteral("Tipo de evento não informado"));
                         if (!exists(ctx, QStringLiteral("SELECT 1 FROM cntTipoEvento WHERE idTipoEvento = ?"), {tipo}))
                             ctx.fail(QStringLiteral("Tipo de evento não encontrado (código %1).").arg(tipo));
                         const QVariant suma = text(ctx, QStringLiteral("@dsSuma"), 500, QStringLiteral("A descrição do evento"),
                                                             QStringLiteral("A descrição do evento não foi informada."));
                         QVariant quando = dateTime(ctx, QStringLiteral("@dtEvento"), QStringLiteral("@dtEvento"));
                         if (quando.isNull())
                             quando = now();
                         const qint64 motivo = ctx.inInt(QStringLiteral("@idMotivoCancelamento"));
                         ctx.exec(QStringLiteral("INSERT INTO cntEventoContrato (dtEvento, dsSuma, flAvisar, idTipoEvento, idContrato, idPessoa, "
                                                 "idMotivoCancelamento, dtCadastro) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                  {quando, suma, ctx.inInt(QStringLiteral("@flAvisar")) != 0 ? 1 : 0, tipo,
                                   contrato > 0 ? QVariant(contrato) : QVariant(), pessoa, motivo > 0 ? QVariant(motivo) : QVariant(), now()});
                         ctx.setOut(QStringLiteral("idEventoContrato"), ctx.lastInsertId());
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // A request for extra working time, pending until a manager approves it (status 3).
    Procedures::add({QStringLiteral("SPItbgSolicitacaoHoraExtra"),
                     {out("@idSolicitacao"), in("@tempoSolicitado", Date), in("@idUsuarioSolicita", Int), in("@idFilialSolicita", Int),
                      in("@dsJustificativa", Text), retorno},
                     [](ProcContext &ctx) {
                         const qint64 u = user(ctx, QStringLiteral("@idUsuarioSolicita"));
                         QVariant f;
                         if (!ctx.isNull(QStringLiteral("@idFilialSolicita")))
                             f = branch(ctx, QStringLiteral("@idFilialSolicita"));
                         const QVariant tempo = dateTime(ctx, QStringLiteral("@tempoSolicitado"), QStringLiteral("@tempoSolicitado"));
                         if (tempo.isNull())
                             ctx.fail(QStringLiteral("O tempo solicitado não foi informado."));
                         const QVariant justificativa = text(ctx, QStringLiteral("@dsJustificativa"), 300, QStringLiteral("A justificativa"),
                                                                      QStringLiteral("A justificativa é obrigatória."));
                         ctx.exec(QStringLiteral("INSERT INTO tbgSolicitacaoHoraExtra (dtSolicitacao, tempoSolicitado, idUsuarioSolicita, idFilialSolicita, "
                                                 "dsJustificativa, idStatus) VALUES (?, ?, ?, ?, ?, 1)"),
                                  {now(), tempo, u, f, justificativa});
                         ctx.setOut(QStringLiteral("idSolicitacao"), ctx.lastInsertId());
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // Marks a message as read by the user; a second mark keeps the first reading.
    Procedures::add({QStringLiteral("SPItbgMensagemLida"),
                     {out("@idMensagemLida"), in("@idUsuario", Int), in("@idMensagem", Int), in("@dtLeitura", Date), retorno},
                     [](ProcContext &ctx) {
                         const qint64 u = user(ctx, QStringLiteral("@idUsuario"));
                         const qint64 m = requiredKey(ctx, QStringLiteral("@idMensagem"), QStringLiteral("Mensagem não informada"));
                         if (!exists(ctx, QStringLiteral("SELECT 1 FROM tbgMensagem WHERE idMensagem = ?"), {m}))
                             ctx.fail(QStringLiteral("Mensagem não encontrada (código %1).").arg(m));
                         QVariant quando = dateTime(ctx, QStringLiteral("@dtLeitura"), QStringLiteral("@dtLeitura"));
                         if (quando.isNull())
                             quando = now();
                         QVariant id = ctx.scalar(QStringLiteral("SELECT idMensagemLida FROM tbgMensagemLida WHERE idMensagem = ? AND idUsuario = ?"), {m, u});
                         if (id.isNull()) {
                             ctx.exec(QStringLiteral("INSERT INTO tbgMensagemLida (idMensagem, idUsuario, dtLeitura) VALUES (?, ?, ?)"), {m, u, quando});
                             id = ctx.lastInsertId();
                         }
                         ctx.setOut(QStringLiteral("idMensagemLida"), id);
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // Registrations of users watched for pending acceptances; every change leaves a history row.
    Procedures::add({QStringLiteral("SPIsegUsuarioBloqueioAvisos"),
                     {out("@idBloqueio"), in("@idUsuario", Int), in("@idTipoAviso", Int), in("@qtVisto", Int), in("@qtBloqueia", Int),
                      in("@nnQtdDias", Int), in("@flApenasNotifica", Flag), in("@idUsuarioRegistro", Int), retorno},
                     [](ProcContext &ctx) {
                         Registration r;
                         r.idUsuario = user(ctx, QStringLiteral("@idUsuario"));
                         r.idTipoAviso = requiredKey(ctx, QStringLiteral("@idTipoAviso"), QStringLiteral("Tipo de pendência não informado"));
                         if (!exists(ctx, QStringLiteral("SELECT 1 FROM estTipoAvisoBloqueio WHERE idTipoAviso = ?"), {r.idTipoAviso}))
                             ctx.fail(QStringLiteral("Tipo de pendência não encontrado (código %1).").arg(r.idTipoAviso));
                         const qint64 by = user(ctx, QStringLiteral("@idUsuarioRegistro"));
                         if (exists(ctx, QStringLiteral("SELECT 1 FROM segUsuarioBloqueioAvisos WHERE idUsuario = ? AND idTipoAviso = ?"),
                                    {r.idUsuario, r.idTipoAviso}))
                             ctx.fail(QStringLiteral("O usuário já está cadastrado para este tipo de pendência."));
                         r.qtVisto = quantity(ctx, QStringLiteral("@qtVisto"), 0);
                         r.qtBloqueia = quantity(ctx, QStringLiteral("@qtBloqueia"), 0);
                         r.nnQtdDias = quantity(ctx, QStringLiteral("@nnQtdDias"), 0);
                         r.apenasNotifica = flag(ctx, QStringLiteral("@flApenasNotifica"), false);
                         ctx.exec(QStringLiteral("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia, nnQtdDias, "
                                                 "flApenasNotifica, idUsuarioRegistro, dtRegistro) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                  {r.idUsuario, r.idTipoAviso, r.qtVisto, r.qtBloqueia, r.nnQtdDias, r.apenasNotifica ? 1 : 0, by, now()});
                         ctx.setOut(QStringLiteral("idBloqueio"), ctx.lastInsertId());
                         history(ctx, QStringLiteral("INCLUSÃO"), r, by);
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // The registration's key decides the row; @idUsuario and @idTipoAviso are carried by the caller only.
    Procedures::add({QStringLiteral("SPUsegUsuarioBloqueioAvisos"),
                     {in("@idBloqueio", Int), in("@qtVisto", Int), in("@qtBloqueia", Int), in("@nnQtdDias", Int), in("@flApenasNotifica", Flag),
                      in("@idUsuario", Int), in("@idTipoAviso", Int), in("@idUsuarioRegistro", Int), retorno},
                     [](ProcContext &ctx) {
                         Registration r = registration(ctx);
                         const qint64 by = user(ctx, QStringLiteral("@idUsuarioRegistro"));
                         r.qtVisto = quantity(ctx, QStringLiteral("@qtVisto"), r.qtVisto);
                         r.qtBloqueia = quantity(ctx, QStringLiteral("@qtBloqueia"), r.qtBloqueia);
                         r.nnQtdDias = quantity(ctx, QStringLiteral("@nnQtdDias"), r.nnQtdDias);
                         r.apenasNotifica = flag(ctx, QStringLiteral("@flApenasNotifica"), r.apenasNotifica);
                         ctx.exec(QStringLiteral("UPDATE segUsuarioBloqueioAvisos SET qtVisto = ?, qtBloqueia = ?, nnQtdDias = ?, flApenasNotifica = ?, "
                                                 "idUsuarioRegistro = ?, dtRegistro = ? WHERE idBloqueio = ?"),
                                  {r.qtVisto, r.qtBloqueia, r.nnQtdDias, r.apenasNotifica ? 1 : 0, by, now(), ctx.inInt(QStringLiteral("@idBloqueio"))});
                         history(ctx, QStringLiteral("ALTERAÇÃO"), r, by);
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    Procedures::add({QStringLiteral("SPDsegUsuarioBloqueioAvisos2"),
                     {in("@idBloqueio", Int), in("@idUsuarioRegistro", Int), retorno},
                     [](ProcContext &ctx) {
                         const Registration r = registration(ctx);
                         const qint64 by = user(ctx, QStringLiteral("@idUsuarioRegistro"));
                         history(ctx, QStringLiteral("EXCLUSÃO"), r, by);
                         ctx.exec(QStringLiteral("DELETE FROM segUsuarioBloqueioAvisos WHERE idBloqueio = ?"), {ctx.inInt(QStringLiteral("@idBloqueio"))});
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});

    // The warning counters a monitor stores at each session start.
    Procedures::add({QStringLiteral("SPUsegUsuarioBloqueioAvisos_Quantidades"),
                     {in("@idBloqueio", Int), in("@qtVisto", Int), in("@qtBloqueia", Int), retorno},
                     [](ProcContext &ctx) {
                         const Registration r = registration(ctx);
                         const qint64 visto = quantity(ctx, QStringLiteral("@qtVisto"), r.qtVisto);
                         const qint64 bloqueia = quantity(ctx, QStringLiteral("@qtBloqueia"), r.qtBloqueia);
                         ctx.exec(QStringLiteral("UPDATE segUsuarioBloqueioAvisos SET qtVisto = ?, qtBloqueia = ? WHERE idBloqueio = ?"),
                                  {visto, bloqueia, ctx.inInt(QStringLiteral("@idBloqueio"))});
                         ctx.setOut(QStringLiteral("Retorno"), 1);
                     }});
}

}
