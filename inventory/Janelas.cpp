#include "inventory/Janelas.h"
#include "app/Geral.h"
#include "app/RegistroJanelas.h"
#include "inventory/catalogo/CadCatalogo.h"
#include "inventory/locais/CadEstoqueLocal2.h"
#include "inventory/locais/CadLocal.h"
#include "inventory/locais/CadLocalFilial.h"
#include "inventory/locais/CadTipoLocal.h"
#include "inventory/locais/CadUsuarioLocal.h"
#include "inventory/locais/DefinirValores.h"
#include "inventory/locais/IncluirItensLocal.h"
#include "inventory/registros/CadFabricante.h"
#include "inventory/registros/CadFornecedor.h"
#include "inventory/registros/CadGrupoItem.h"
#include "inventory/registros/CadPessoaJuridica.h"
#include "inventory/registros/CadTipoItem.h"
#include "inventory/registros/CadUnidade.h"

namespace {
// The menu opens a window by its class name, taken from the class itself.
template <class T>
void registra()
{
    RegistroJanelas::registra(QLatin1String(T::staticMetaObject.className()), [] {
        T *frm = nullptr;
        Geral().CriaForm(frm, false);
    });
}
}

namespace Inventario {

void registraJanelas()
{
    registra<TfrmCadUnidade>();
    registra<TfrmCadGrupoItem>();
    registra<TfrmCadTipoItem>();
    registra<TfrmCadFabricante>();
    registra<TfrmCadFornecedor>();
    registra<TfrmCadPessoaJuridica>();
    registra<TfrmCadCatalogo>();
    registra<TfrmCadLocal>();
    registra<TfrmCadTipoLocal>();
    registra<TfrmCadEstoqueLocal2>();
    registra<TfrmIncluirItensLocal>();
    registra<TfrmDefinirValores>();
    registra<TfrmCadLocalFilial>();
    registra<TfrmCadUsuarioLocal>();
}

}
