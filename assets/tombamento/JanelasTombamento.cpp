/*
 * Passes five form classes of the tagging area, TfrmCadastroMultiploItemTombamento among them, to
 * RegistroJanelas::registraForm, one template call each with no arguments, in the order listed.
 */
#include "app/RegistroForm.h"
#include "assets/Janelas.h"
#include "assets/registros/CadAmbiente.h"
#include "assets/registros/CadGrupoContas.h"
#include "assets/registros/CadStatus.h"
#include "assets/tombamento/CadTombamento.h"
#include "assets/tombamento/CadastroMultiploItemTombamento.h"

using RegistroJanelas::registraForm;

namespace Patrimonio {

void registraJanelasTombamento()
{
    registraForm<TfrmCadTombamento>();
    registraForm<TfrmCadastroMultiploItemTombamento>();
    registraForm<TfrmCadAmbiente>();
    registraForm<TfrmCadGrupoContas>();
    registraForm<TfrmCadStatus>();
}

}
