/*
 * Registers three form types with RegistroJanelas: TfrmCadBalanco, TfrmPermissaoUsuarioGrupo and
 * TfrmDefinirLimiteSolicitacaoFardamento.
 */
#include "app/RegistroForm.h"
#include "inventory/Janelas.h"
#include "inventory/acessos/DefinirLimiteSolicitacaoFardamento.h"
#include "inventory/acessos/PermissaoUsuarioGrupo.h"
#include "inventory/balanco/CadBalanco.h"

using RegistroJanelas::registraForm;

namespace Inventario {

void registraJanelasBalanco()
{
    registraForm<TfrmCadBalanco>();
    registraForm<TfrmPermissaoUsuarioGrupo>();
    registraForm<TfrmDefinirLimiteSolicitacaoFardamento>();
}

}
