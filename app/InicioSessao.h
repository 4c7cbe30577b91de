#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>

class TGeral;

// What a session must go through once, at its start, after the welcome window and the messages,
// in this order: the protocol review, the pending-acceptance monitors (which may limit the use),
// the limited use itself, the CPF of a user who has none and the fleet contracts ending this
// month. Each step stops the rest when the program is ending.
namespace InicioSessao {

// Steps that windows of other libraries provide; each runs only when set.
// The protocol review: prepares its list and shows itself modally when the list has rows.
inline std::function<void()> RevisaoProtocolos;
// The pending-acceptance monitor of one notice type (it may set the limited use).
inline std::function<void(int idTipoAviso, bool flApenasNotifica)> MonitorPendencias;
// The ending fleet contracts window is opened through RegistroJanelas under this class name; its
// opener shows it modally.
inline constexpr const char *ClasseContratosFrota = "TfrmVisualizaContratosFrotaEncerra";

// The user whose pending items limited the use in this program run (0: none). A login as another
// user through "Fazer Login" starts without the limit and runs that user's own checks.
inline int idUsuarioLimitado = 0;

struct TEstado {
    bool ContratosFrotaPendentes = true;   // shown once per program run, at the first session
    QDateTime FinalBloqueio;               // end of the limited use; invalid while there is none
};

// Runs every step for the session of `g`.
void Executa(TGeral &g, TEstado &estado);

// The steps, each on its own.
// Runs the monitor of each notice type the user is registered for, in the fixed order 1, 2, 3, 4,
// 5, 6, 8. An error in one monitor is shown and the next monitors still run.
void VerificaPendenciasDeAceite(TGeral &g);
// Warns of the limited use and returns when it ends (invalid when the use is not limited).
QDateTime LimitaUso(TGeral &g);
void VerificaCPF(TGeral &g);
void VerificaContratosFrota(TGeral &g, TEstado &estado);

// Fleet contracts of the month: a contract counts when its final month, as year * 12 + month, is
// not after the current one and it is not finalised.
bool ContratoNoMes(const QDate &dtFinal, const QDate &hoje);
int ContaContratosFrota(TGeral &g);

}
