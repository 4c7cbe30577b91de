/*
 * Passes seven form classes to RegistroJanelas::registraForm, one template call each with no
 * arguments, in the order listed. Among them are the form that files a transfer request and the
 * list of pending transfers that opens each request for confirmation.
 */
#include "app/RegistroForm.h"
#include "assets/Janelas.h"
#include "assets/relatorios/ImpHistoricoItemTombamento.h"
#include "assets/relatorios/ImpRelatorioPatrimonios.h"
#include "assets/relatorios/ImpRelatorioTombamento.h"
#include "assets/relatorios/ImpTransferenciaTombamento.h"
#include "assets/relatorios/PesquisaEtiqueta.h"
#include "assets/transferencias/ConfirmacaoTransferenciaPatrimonio.h"
#include "assets/transferencias/TransferenciaPatrimonio.h"

namespace Patrimonio {

void registraJanelasTransferencias()
{
    RegistroJanelas::registraForm<TfrmTransferenciaPatrimonio>();
    RegistroJanelas::registraForm<TfrmConfirmacaoTransferenciaPatrimonio>();
    RegistroJanelas::registraForm<TfrmImpRelatorioTombamento>();
    RegistroJanelas::registraForm<TfrmImpRelatorioPatrimonios>();
    RegistroJanelas::registraForm<TfrmImpTransferenciaTombamento>();
    RegistroJanelas::registraForm<TfrmImpHistoricoItemTombamento>();
    RegistroJanelas::registraForm<TfrmPesquisaEtiqueta>();
}

}
