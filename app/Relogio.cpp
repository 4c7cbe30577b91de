// The main window's clock: limited use and working hours. Everything is judged by the session's
// server time (dtServidor), read from the server at login and advanced by the clock itself;
// the workstation's clock is never consulted.
#include "app/Geral.h"
#include "app/Principal.h"
#include "app/SolicitarTempoExtra.h"

#include <QLabel>
#include <QTimer>

namespace {
QString hora(const QDateTime &dt) { return dt.toString(QStringLiteral("hh:mm")); }

// A span of time as "hh:mm:ss" (hours may pass 24).
QString duracao(qint64 segundos)
{
    if (segundos < 0)
        segundos = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg((segundos / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}
}

void TfrmPrincipal::PerguntaTempoExtra()
{
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja Solicitar Tempo Extra?")) != MsgResult::Yes)
        return;
    TfrmSolicitarTempoExtra frm;
    frm.exec();
}

void TfrmPrincipal::TickRelogio()
{
    if (!Local)
        return;
    TGeral &g = *Local;

    // 1. limited use because of pending acceptances
    if (g.flLimitaFunerarioGestorPendencias && DataHoraFinalBloqueio.isValid() && g.DataServidor() >= DataHoraFinalBloqueio) {
        g.MSG_OK(QStringLiteral("O Limite Definido Para Uso devido ter Bloqueio de Pendências Foi Atingido.\rO Sistema Será Fechado a seguir.\r"
                                "Regularize as Pendências para Utilizar o Sistema Normalmente!"),
                 true);
        g.EncerraPrograma();
        return;
    }

    const bool controla = g.Logado && g.FuncionarioTemHorario;
    if (controla) {
        // 2.1 no working day today
        if (!g.DiaComRegraDefinida) {
            g.ShowMessage(QStringLiteral("Você não possui expediente cadastrado para o dia de hoje.\r\rO Sistema será fechado!"));
            g.EncerraPrograma();
            return;
        }
        // 2.2 before the start
        if (g.dtServidor < g.DataHoraInicioExpediente) {
            if (!AvisoFechamento) {
                AvisoFechamento = true;
                g.MSG_OK(QStringLiteral("Faltam ") + duracao(g.dtServidor.secsTo(g.DataHoraInicioExpediente))
                         + QStringLiteral(" para começar seu expediente.") + QStringLiteral("\r\r") + QStringLiteral("O início está cadastrado para ")
                         + hora(g.DataHoraInicioExpediente) + QStringLiteral("\r\r") + QStringLiteral("O Sistema será fechado!"));
            }
            g.EncerraPrograma();
            return;
        }
        // 2.3 after the end: an approved extra time for today moves the end
        if (g.dtServidor > g.DataHoraFimExpediente) {
            const QDate hoje = g.dtServidor.date();
            TQuery q(QStringLiteral("select MAX(tempoSolicitado) tempoSolicitado from tbgSolicitacaoHoraExtra (NoLock) "
                                    "where idStatus = 3 and idUsuarioSolicita = :idUsuario "
                                    "and tempoSolicitado >= :inicioDia and tempoSolicitado < :fimDia"));
            q.bind(QStringLiteral("idUsuario"), g.idUsuario);
            q.bind(QStringLiteral("inicioDia"), hoje.startOfDay());
            q.bind(QStringLiteral("fimDia"), hoje.addDays(1).startOfDay());
            q.open();
            if (!q.eof() && !q.field(QStringLiteral("tempoSolicitado")).isNull()) {
                const QDateTime aprovado = q.field(QStringLiteral("tempoSolicitado")).asDateTime();
                if (aprovado.isValid())
                    g.DataHoraFimExpediente = aprovado;
            }
            q.close();
        }
        // 2.4 still after the end: the program closes whatever the answer
        if (g.dtServidor > g.DataHoraFimExpediente) {
            if (!AvisoFechamento) {
                AvisoFechamento = true;
                g.MSG_OK(QStringLiteral("O horário do seu expediente encerrou às ") + hora(g.DataHoraFimExpediente) + QStringLiteral("\r\r")
                         + QStringLiteral("O Sistema será fechado!"));
                PerguntaTempoExtra();
            }
            g.EncerraPrograma();
            return;
        }
        // 2.5 the last ten minutes: warned on every tick inside them
        if (g.dtServidor.secsTo(g.DataHoraFimExpediente) < 600 && !AvisoFechamento) {
            AvisouTempo = true;
            g.MSG_OK(QStringLiteral("Faltam menos de 10 minutos para encerrar o seu expediente.\r\r") + hora(g.DataHoraFimExpediente)
                     + QStringLiteral(" O sistema será FECHADO automaticamente!") + QStringLiteral("\r\r")
                     + QStringLiteral("Finalize e salve suas atividades."));
            PerguntaTempoExtra();
        }
        // 2.6 the clock panel, then the session's time moves on by one interval
        pnlStatus[5]->setText(hora(g.dtServidor));
        g.dtServidor = g.dtServidor.addSecs(IntervaloRelogio / 1000);
    }

    // 3. the clock runs while working hours are enforced, and also while a limited use is counting
    //    down (otherwise that limit would never end the session)
    if (!controla)
        pnlStatus[5]->clear();
    const bool limitado = g.flLimitaFunerarioGestorPendencias && DataHoraFinalBloqueio.isValid();
    if (controla || limitado) {
        if (!tmrRelogio->isActive())
            tmrRelogio->start();
    } else {
        tmrRelogio->stop();
    }
}
