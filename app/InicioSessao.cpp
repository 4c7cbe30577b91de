/*
 * Carries out the start-of-session sequence. Executa first drops a limit left by a different user,
 * then runs each step in turn and returns as soon as TApplication reports that the program is
 * ending. The limited use is tracked across logins through idUsuarioLimitado and
 * estado.FinalBloqueio, which keeps the earliest end. The fleet-contract step runs at most once
 * per TEstado.
 */
#include "app/InicioSessao.h"
#include "app/Application.h"
#include "app/AtualizaCPF.h"
#include "app/Geral.h"
#include "app/RegistroJanelas.h"

#include <QMap>

namespace InicioSessao {

namespace {
bool encerrado() { return TApplication::terminated(); }
}

void Executa(TGeral &g, TEstado &estado)
{
    if (!g.Logado)
        return;
    // A different user clears the flag, the end and the owner; the same user logging in again
    // keeps all three.
    if (g.idUsuario != idUsuarioLimitado) {
        // the limit belonged to the user logged in before
        g.flLimitaFunerarioGestorPendencias = false;
        estado.FinalBloqueio = QDateTime();
        idUsuarioLimitado = 0;
    }
    if (RevisaoProtocolos)
        RevisaoProtocolos();
    if (encerrado())
        return;
    VerificaPendenciasDeAceite(g);
    if (encerrado())
        return;
    // Example: an end already set at 10:30 stays when a later login computes 10:45, but is
    // replaced by 10:20.
    if (const QDateTime fim = LimitaUso(g); fim.isValid()) {
        // the same user logging in again keeps the end already running
        if (!estado.FinalBloqueio.isValid() || fim < estado.FinalBloqueio)
            estado.FinalBloqueio = fim;
        idUsuarioLimitado = g.idUsuario;
    }
    if (encerrado())
        return;
    VerificaCPF(g);
    if (encerrado())
        return;
    VerificaContratosFrota(g, estado);
}

void VerificaPendenciasDeAceite(TGeral &g)
{
    if (!MonitorPendencias)
        return;
    // Rows come in idBloqueio order, so when a type repeats, the QMap keeps the flag of its last
    // row.
    TQuery q(QStringLiteral("select idTipoAviso, flApenasNotifica from segUsuarioBloqueioAvisos (NoLock) where idUsuario = :idUsuario order by idBloqueio"));
    q.bind(QStringLiteral("idUsuario"), g.idUsuario);
    q.open();
    QMap<int, bool> tipos;   // the last row of a type wins
    for (; !q.eof(); q.next())
        tipos.insert(int(q.field(QStringLiteral("idTipoAviso")).asInteger()), q.field(QStringLiteral("flApenasNotifica")).asBoolean());
    q.close();
    // Only these types are run, and in this order; a registered type outside the list, such as 7,
    // is ignored.
    for (int tipo : {1, 2, 3, 4, 5, 6, 8}) {
        if (!tipos.contains(tipo))
            continue;
        try {
            MonitorPendencias(tipo, tipos.value(tipo));
        } catch (...) {
            // one monitor's failure must not spare the user the others
            TApplication::mostraErro(TApplication::mensagemDe(std::current_exception()));
        }
        if (encerrado())
            return;
    }
}

QDateTime LimitaUso(TGeral &g)
{
    if (!g.flLimitaFunerarioGestorPendencias)
        return QDateTime();
    // The number of minutes comes from a parameter row and is 0 when the row is missing. The end
    // is server time plus those minutes: 30 minutes adds 1800 seconds.
    const int minutos = g.Volte(QStringLiteral("select vlInteger from cntParametro (noLock) Where idParametro = 9239"), QStringLiteral("vlInteger"), 0)
                            .toInt();
    g.MSG_OK(QStringLiteral("Você Possui Pendências de Aceite.\rVocê Terá Apenas ") + QString::number(minutos)
             + QStringLiteral(" Mintuos de Uso do sistema.") + u'\r' + QStringLiteral("Corrija as pendências para se ter o uso liberado sem restrições"));
    return g.DataServidor().addSecs(qint64(minutos) * 60);
}

void VerificaCPF(TGeral &g)
{
    // Runs only for a logged-in user whose CPF is blank. The CPF is stored only when the dialog
    // closes with OK.
    if (!g.CPF.trimmed().isEmpty() || !g.Logado)
        return;
    TfrmAtualizaCPF frm;
    if (frm.exec() == ModalResult::OK)
        g.CPF = frm.CPFFormatado();
}

// December of a year gives year*12+12 and January of the next gives year*12+13, so the earlier
// month always compares lower. An invalid date never counts.
bool ContratoNoMes(const QDate &dtFinal, const QDate &hoje)
{
    // the month as one number: a contract that ended last December is before this January
    return dtFinal.isValid() && dtFinal.year() * 12 + dtFinal.month() <= hoje.year() * 12 + hoje.month();
}

int ContaContratosFrota(TGeral &g)
{
    // The same month arithmetic is done in SQL against the server's current date, counting only
    // contracts not finalised.
    return g.Volte(QStringLiteral("SELECT COUNT(*) Qtd FROM frtContratoFrota (NoLock) "
                                  "WHERE YEAR(dtFinal) * 12 + MONTH(dtFinal) <= YEAR(GETDATE()) * 12 + MONTH(GETDATE()) AND flFinalizado = 0"),
                   QStringLiteral("Qtd"), 0)
        .toInt();
}

void VerificaContratosFrota(TGeral &g, TEstado &estado)
{
    if (!estado.ContratosFrotaPendentes)
        return;
    // Cleared before any check, so a missing window or a user outside the groups is not retried
    // later in this program run.
    estado.ContratosFrotaPendentes = false;
    // nothing to show before the fleet library registers its window
    const RegistroJanelas::Abridor *abrir = RegistroJanelas::abridor(QString::fromLatin1(ClasseContratosFrota));
    if (!abrir)
        return;
    // Counts the user's memberships in the listed groups; with none, the window is not opened.
    const int grupos = g.Volte(QStringLiteral("SELECT COUNT(*) Qtd FROM segUsuarioGrupo WHERE idGrupo IN (75,76, 190) AND idPessoa = :idPessoa"),
                               QStringLiteral("Qtd"), SqlParams{{QStringLiteral(":idPessoa"), g.idUsuario}}, 0)
                           .toInt();
    if (grupos <= 0)
        return;
    if (ContaContratosFrota(g) > 0)
        (*abrir)();
}

}
