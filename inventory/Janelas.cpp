/*
 * Collects the registration of every stock window. Each registraForm call names one window class
 * from the headers included above. The last three calls register the service-order, purchase and
 * stock-count windows through the functions declared beside this one in Janelas.h. A new stock
 * window needs both its header here and its own line below, because registraForm is given the type
 * itself.
 */
#include "inventory/Janelas.h"
#include "app/RegistroForm.h"
#include "inventory/catalogo/CadCatalogo.h"
#include "inventory/locais/CadEstoqueLocal2.h"
#include "inventory/locais/CadLocal.h"
#include "inventory/locais/CadLocalFilial.h"
#include "inventory/locais/CadTipoLocal.h"
#include "inventory/locais/CadUsuarioLocal.h"
#include "inventory/locais/DefinirValores.h"
#include "inventory/locais/IncluirItensLocal.h"
#include "inventory/movimentos/CadMovimento.h"
#include "inventory/movimentos/CadTipoMovimento.h"
#include "inventory/movimentos/MovimentoDescricao.h"
#include "inventory/movimentos/TipoMovimentoBloqueiaItem.h"
#include "inventory/registros/CadFabricante.h"
#include "inventory/registros/CadFornecedor.h"
#include "inventory/registros/CadGrupoItem.h"
#include "inventory/registros/CadPessoaJuridica.h"
#include "inventory/registros/CadTipoItem.h"
#include "inventory/registros/CadUnidade.h"
#include "inventory/transferencias/MonitoraTransferencias.h"
#include "inventory/transferencias/Transferencia.h"

using RegistroJanelas::registraForm;

namespace Inventario {

void registraJanelas()
{
    // Twenty classes are registered directly, from units and item groups through locations and
    // movements to transfers.
    registraForm<TfrmCadUnidade>();
    registraForm<TfrmCadGrupoItem>();
    registraForm<TfrmCadTipoItem>();
    registraForm<TfrmCadFabricante>();
    registraForm<TfrmCadFornecedor>();
    registraForm<TfrmCadPessoaJuridica>();
    registraForm<TfrmCadCatalogo>();
    registraForm<TfrmCadLocal>();
    registraForm<TfrmCadTipoLocal>();
    registraForm<TfrmCadEstoqueLocal2>();
    registraForm<TfrmIncluirItensLocal>();
    registraForm<TfrmDefinirValores>();
    registraForm<TfrmCadLocalFilial>();
    registraForm<TfrmCadUsuarioLocal>();
    registraForm<TfrmCadMovimento>();
    registraForm<TfrmCadTipoMovimento>();
    registraForm<TfrmTipoMovimentoBloqueiaItem>();
    registraForm<TfrmMovimentoDescricao>();
    registraForm<TfrmTransferencia>();
    registraForm<TfrmMonitoraTransferencias>();
    // The remaining groups are registered after the windows above, each through its own function.
    registraJanelasOrdens();
    registraJanelasCompras();
    registraJanelasBalanco();
}

}
