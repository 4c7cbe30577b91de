/*
 * Hooks the pending-acceptance check into session start: a handler runs a TfrmPendencia check for
 * known notice types only, and the blocking window is registered.
 */
#include "app/pendencias/Pendencias.h"
#include "app/InicioSessao.h"
#include "app/RegistroForm.h"
#include "app/pendencias/BloquearUsuariosPorPendenciaDeAceite.h"
#include "app/pendencias/Pendencia.h"

namespace Pendencias {

void registra()
{
    InicioSessao::MonitorPendencias = [](int idTipoAviso, bool flApenasNotifica) {
        if (!TfrmPendencia::tipoConhecido(idTipoAviso))
            return;
        // The window lives only for this one check, with the notify-only flag set before it runs.
        TfrmPendencia frm(idTipoAviso);
        frm.flApenasNotifica = flApenasNotifica;
        frm.VerificaPendencias();
    };
    RegistroJanelas::registraForm<TfrmBloquearUsuariosPorPendenciaDeAceite>();
}

}
