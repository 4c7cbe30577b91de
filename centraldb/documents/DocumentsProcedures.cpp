/*
 * Implements the documents area's procedures in C++ on ProcKit. Each handler reads its named
 * parameters from a ProcContext, checks them against the referenced tables, writes with plain SQL
 * and ends with ok or fail. registerProcedures binds each handler to a procedure name and
 * parameter list, so callers reach them by name only. Protocol numbers come from the one-row
 * counter proNumeracaoProtocolo. Status changes first lock the protocol row through situacao, then
 * check that the caller is its requester and that the row still matches what the caller saw.
 * Protocols cannot be deleted through these procedures; attachments can.
 */
#include "centraldb/ProcKit.h"
#include "centraldb/documents/DocumentsInternal.h"

#include <QSqlQuery>

// Hand-written procedures of the documents area: filing a protocol (its number handed out in one
// statement), its attachments, history lines and the requester's status changes, which are
// accepted only from the requester and only while the protocol is as the inbox showed it.
namespace Documents {

namespace {

using namespace ProcKit;

// Every field is validated before the counter is touched, so a call refused by these checks never
// reaches the numbering statements. Optional status ids fall back to Nova and Aberta, but either
// way they are checked against their tables. A missing protocol date becomes the server's current
// time.
void protocoloInsere(ProcContext &ctx)
{
    const qint64 solicitante = existingKey(ctx, "@idSolicitante", "segUsuario", "idPessoa", QStringLiteral("Informe o solicitante"),
                                           QStringLiteral("Usuário %1 não encontrado."));
    const qint64 assunto = rowKey(ctx, "proAssuntoDestino", "idAssunto", QStringLiteral("Escolha o Assunto!"));
    // The lengths passed to text match the column widths in proProtocolo: dsTitulo and dsEmail 50,
    // dsTelefone 30, nmResponsavel 100.
    const QVariant titulo = text(ctx, "@dsTitulo", 50, QStringLiteral("O título"), QStringLiteral("Informe o Título!"));
    const QVariant email = text(ctx, "@dsEMail", 50, QStringLiteral("O e-mail"));
    const QVariant telefone = text(ctx, "@dsTelefone", 30, QStringLiteral("O telefone"), QStringLiteral("Informe o Telefone!"));
    const QVariant solicitacao = textOrNull(ctx, "@dsSolicitacao");
    if (solicitacao.isNull())
        ctx.fail(QStringLiteral("Informe a Descrição do Protocolo!"));
    const QVariant responsavel = text(ctx, "@nmResponsavel", 100, QStringLiteral("O responsável"));
    const qint64 filial = keyOf(ctx, "@idFilial");
    // A filial of zero or less means none: it is not checked, and it is stored as NULL.
    if (filial > 0)
        requireRow(ctx, filial, "tbgFilial", "idFilial", QStringLiteral("Filial não encontrada."));
    const qint64 stSolicitacao = ctx.isNull(QStringLiteral("idStatusSolicitacao")) ? StatusSolicitacao::Nova : keyOf(ctx, "@idStatusSolicitacao");
    const qint64 stProducao = ctx.isNull(QStringLiteral("idStatusProducao")) ? StatusProducao::Aberta : keyOf(ctx, "@idStatusProducao");
    requireRow(ctx, stSolicitacao, "proStatusSolicitacao", "idStatusSolicitacao", QStringLiteral("Status da solicitação não encontrado."));
    requireRow(ctx, stProducao, "proStatusProducao", "idStatusProducao", QStringLiteral("Status de produção não encontrado."));
    QVariant data = dateTimeOrNull(ctx, "@dtProtocolo");
    if (data.isNull())
        data = now(ctx);

    // the next number in one statement: the counter row stays locked until the call ends, and it
    // never falls behind numbers written by other means
    ctx.exec(QStringLiteral("UPDATE proNumeracaoProtocolo SET nnUltimo = CASE"
                            " WHEN nnUltimo >= (SELECT COALESCE(MAX(nnProtocolo), 0) FROM proProtocolo) THEN nnUltimo + 1"
                            " ELSE (SELECT COALESCE(MAX(nnProtocolo), 0) FROM proProtocolo) + 1 END"
                            " WHERE idNumeracao = 1"));
    // When no counter row exists, it is seeded from the current maximum, which gives 1 on an empty
    // proProtocolo. The CASE above keeps the counter past any stored number: nnUltimo 41 with a
    // stored 45 gives 46, and nnUltimo 45 with a stored 45 also gives 46.
    if (ctx.numRowsAffected() == 0)
        ctx.exec(QStringLiteral("INSERT INTO proNumeracaoProtocolo (idNumeracao, nnUltimo) SELECT 1, COALESCE(MAX(nnProtocolo), 0) + 1 FROM proProtocolo"));
    // The counter is read back rather than computed here, so the number used is exactly the one
    // this call's UPDATE or INSERT wrote.
    const QVariant numero = ctx.scalar(QStringLiteral("SELECT nnUltimo FROM proNumeracaoProtocolo WHERE idNumeracao = 1"));

    Row r;
    r.set("nnProtocolo", numero);
    r.set("dtProtocolo", data);
    r.set("dsTitulo", titulo);
    r.set("dsEmail", email);
    r.set("dsTelefone", telefone);
    r.set("dsSolicitacao", solicitacao);
    r.set("idSolicitante", solicitante);
    r.set("idFilial", filial > 0 ? QVariant(filial) : QVariant());
    r.set("idStatusSolicitacao", stSolicitacao);
    r.set("idStatusProducao", stProducao);
    r.set("dtPrevisao", dateTimeOrNull(ctx, "@dtPrevisao"));
    r.set("dtConclusao", dateTimeOrNull(ctx, "@dtConclusao"));
    r.set("nmResponsavel", responsavel);
    r.set("idAssunto", assunto);
    r.set("flRejeicaoLida", flag(ctx, "@flRejeicaoLida"));
    // The new key is returned in @idProtocolo. nnProtocolo also has a unique index, so the
    // database refuses a second row with the same number.
    ctx.setOut(QStringLiteral("idProtocolo"), r.insert(ctx, "proProtocolo"));
    ok(ctx);
}

// Always fails, so SPDproProtocolo never deletes a protocol, whatever id it is given.
void protocoloExclui(ProcContext &ctx) { ctx.fail(QStringLiteral("Não é permitido excluir protocolos.")); }

// The protocol's handling status and requester, locked until the call ends.
struct Situacao {
    qint64 producao = 0;
    qint64 solicitacao = 0;
    qint64 solicitante = 0;
};
// Appends the dialect's row-lock clause so that the checks which follow and the caller's UPDATE
// see the same row. The values are read by position in SELECT order: production status, request
// status, then requester. Everything after the not-found check assumes a row was read.
Situacao situacao(ProcContext &ctx, qint64 protocolo)
{
    QSqlQuery q = ctx.exec(QStringLiteral("SELECT idStatusProducao, idStatusSolicitacao, idSolicitante FROM proProtocolo WHERE idProtocolo = ?")
                               + dialect(ctx).lockForUpdate(),
                           {protocolo});
    if (!q.next())
        ctx.fail(QStringLiteral("Protocolo não encontrado."));
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
}

// The caller's @idUsuario must equal the locked row's idSolicitante; there is no exception for any
// other user.
void exigeSolicitante(ProcContext &ctx, const Situacao &s)
{
    const qint64 usuario = requiredParam(ctx, "@idUsuario", QStringLiteral("Informe o usuário"));
    if (usuario != s.solicitante)
        ctx.fail(QStringLiteral("Somente o solicitante pode responder por este protocolo."));
}

// The requester approves (4/5) or rejects (1/1) a conclusion: only while the handling status is
// still the one the inbox showed, and only a conclusion awaiting approval.
void protocoloAlteraStatus(ProcContext &ctx)
{
    const qint64 protocolo = requiredParam(ctx, "@idProtocolo", QStringLiteral("Informe o protocolo"));
    const qint64 novaSolicitacao = requiredParam(ctx, "@idStatusSolicitacao", QStringLiteral("Informe o status da solicitação"));
    const qint64 novaProducao = requiredParam(ctx, "@idStatusProducao", QStringLiteral("Informe o status de produção"));
    const qint64 anterior = requiredParam(ctx, "@idStatusProducaoAnterior", QStringLiteral("Informe o status de produção mostrado"));
    requireRow(ctx, novaSolicitacao, "proStatusSolicitacao", "idStatusSolicitacao", QStringLiteral("Status da solicitação não encontrado."));
    requireRow(ctx, novaProducao, "proStatusProducao", "idStatusProducao", QStringLiteral("Status de produção não encontrado."));
    // The row is locked before any comparison, so no other call can move the protocol between
    // these checks and the UPDATE below.
    const Situacao s = situacao(ctx, protocolo);
    exigeSolicitante(ctx, s);
    // This compares with the status the inbox showed. If the inbox showed 6 and another user has
    // since set 5, the call fails here, before the check for 6.
    if (s.producao != anterior)
        ctx.fail(QStringLiteral("A situação deste protocolo foi alterada por outro usuário. Atualize a lista e tente novamente."));
    if (s.producao != StatusProducao::AguardandoAprovacao)
        ctx.fail(QStringLiteral("Este protocolo não está aguardando a sua aprovação."));
    ctx.exec(QStringLiteral("UPDATE proProtocolo SET idStatusSolicitacao = ?, idStatusProducao = ? WHERE idProtocolo = ?"),
             {novaSolicitacao, novaProducao, protocolo});
    ok(ctx);
}

void protocoloRejeicaoLida(ProcContext &ctx)
{
    const qint64 protocolo = requiredParam(ctx, "@idProtocolo", QStringLiteral("Informe o protocolo"));
    const Situacao s = situacao(ctx, protocolo);
    exigeSolicitante(ctx, s);
    const QVariant lida = flag(ctx, "@flRejeicaoLida");
    // Setting the flag to 1 requires a rejected request (status 3); clearing it to 0 is allowed
    // whatever the status.
    if (lida.toInt() == 1 && s.solicitacao != StatusSolicitacao::Rejeitada)
        ctx.fail(QStringLiteral("Este protocolo não está rejeitado."));
    ctx.exec(QStringLiteral("UPDATE proProtocolo SET flRejeicaoLida = ? WHERE idProtocolo = ?"), {lida, protocolo});
    ok(ctx);
}

// Adds a history line to an existing protocol. User and equipment are optional, checked only when
// given, and stored as NULL otherwise. A missing date becomes the server's current time.
void historicoInsere(ProcContext &ctx)
{
    const qint64 protocolo = rowKey(ctx, "proProtocolo", "idProtocolo", QStringLiteral("Protocolo não encontrado."));
    const QVariant usuario = keyOrNull(ctx, "@idUsuario");
    if (!usuario.isNull())
        requireRow(ctx, usuario.toLongLong(), "segUsuario", "idPessoa", QStringLiteral("Usuário não encontrado."));
    const QVariant equipamento = keyOrNull(ctx, "@idEquipamento");
    if (!equipamento.isNull())
        requireRow(ctx, equipamento.toLongLong(), "proEquipamento", "idEquipamento", QStringLiteral("Equipamento não encontrado."));
    QVariant data = dateTimeOrNull(ctx, "@dtHistorico");
    if (data.isNull())
        data = now(ctx);
    Row r;
    r.set("dtHistorico", data);
    r.set("dsHistorico", ctx.inText(QStringLiteral("dsHistorico")));
    r.set("idUsuario", usuario);
    r.set("idProtocolo", protocolo);
    r.set("idEquipamento", equipamento);
    ctx.setOut(QStringLiteral("idHistorico"), r.insert(ctx, "proHistorico"));
    ok(ctx);
}

void arquivoInsere(ProcContext &ctx)
{
    const qint64 protocolo = rowKey(ctx, "proProtocolo", "idProtocolo", QStringLiteral("Grave o protocolo antes de anexar arquivos."));
    const QVariant nome = text(ctx, "@nmArquivo", 250, QStringLiteral("O nome do arquivo"), QStringLiteral("Informe o nome do arquivo"));
    // The name is checked across every protocol, not just this one, matching
    // uxArquivoProtocoloNome. A duplicate therefore gets this readable message instead of a
    // constraint error.
    if (exists(ctx, QStringLiteral("SELECT 1 FROM ProArquivoProtocolo WHERE nmArquivo = ?"), {nome}))
        ctx.fail(QStringLiteral("Já existe um anexo com o nome %1.").arg(nome.toString()));
    Row r;
    r.set("idProtocolo", protocolo);
    r.set("nmArquivo", nome);
    r.set("dsTamanho", text(ctx, "@dsTamanho", 30, QStringLiteral("O tamanho")));
    ctx.setOut(QStringLiteral("idArquivoProtocolo"), r.insert(ctx, "ProArquivoProtocolo"));
    ok(ctx);
}

void arquivoExclui(ProcContext &ctx)
{
    // Deletes by attachment key alone; the result then depends, through okIfAffected, on the rows
    // the DELETE touched.
    ctx.exec(QStringLiteral("DELETE FROM ProArquivoProtocolo WHERE idArquivoProtocolo = ?"), {keyOf(ctx, "@idArquivoProtocolo")});
    okIfAffected(ctx);
}

}

void registerProcedures()
{
    // Each entry binds a procedure name to its parameter list and handler, and the handlers read
    // parameters by these names. @nnProtocolo is listed, although protocoloInsere takes the number
    // from the counter instead.
    ProcKit::add({
        {"SPIproProtocolo2",
         {out("@idProtocolo"), in("@nnProtocolo", Int), in("@dtProtocolo", Date), in("@dsTitulo", Text), in("@dsEMail", Text),
          in("@dsTelefone", Text), in("@dsSolicitacao", Text), in("@idSolicitante", Int), in("@idFilial", Int), in("@idStatusSolicitacao", Int),
          in("@idStatusProducao", Int), in("@dtPrevisao", Date), in("@dtConclusao", Date), in("@nmResponsavel", Text), in("@idAssunto", Int),
          in("@flRejeicaoLida", Flag), retorno()},
         protocoloInsere},
        {"SPDproProtocolo", {in("@idProtocolo", Int), retorno()}, protocoloExclui},
        {"SPUproProtocolo_AlteraStatus",
         {in("@idProtocolo", Int), in("@idStatusSolicitacao", Int), in("@idStatusProducao", Int), in("@idStatusProducaoAnterior", Int),
          in("@idUsuario", Int), retorno()},
         protocoloAlteraStatus},
        {"SPUproProtocolo_RejeicaoLida", {in("@idProtocolo", Int), in("@flRejeicaoLida", Flag), in("@idUsuario", Int), retorno()},
         protocoloRejeicaoLida},
        {"SPIproHistorico2",
         {out("@idHistorico"), in("@dtHistorico", Date), in("@dsHistorico", Text), in("@idUsuario", Int), in("@idProtocolo", Int),
          in("@idEquipamento", Int), retorno()},
         historicoInsere},
        {"SPIproArquivoProtocolo", {out("@idArquivoProtocolo"), in("@idProtocolo", Int), in("@nmArquivo", Text), in("@dsTamanho", Text), retorno()},
         arquivoInsere},
        {"SPDproArquivoProtocolo", {in("@idArquivoProtocolo", Int), retorno()}, arquivoExclui},
    });
}

}
