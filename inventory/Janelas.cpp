#include "Janelas.h"
#include "CadCatalogo.h"
#include "CadEstoqueLocal.h"
#include "CadLocal.h"
#include "CadRegistros.h"
#include "CadUnidade.h"
#include "ItensLocalMultiplos.h"
#include "Geral.h"
#include "RegistroJanelas.h"

namespace {
template <class T>
void registra(const char *classe)
{
    RegistroJanelas::registra(QLatin1String(classe), [] {
        T *frm = nullptr;
        Geral().CriaForm(frm, false);
    });
}
}

namespace Inventario {

void registraJanelas()
{
    registra<TfrmCadUnidade>("TfrmCadUnidade");
    registra<TfrmCadGrupoItem>("TfrmCadGrupoItem");
    registra<TfrmCadTipoItem>("TfrmCadTipoItem");
    registra<TfrmCadFabricante>("TfrmCadFabricante");
    registra<TfrmCadFornecedor>("TfrmCadFornecedor");
    registra<TfrmCadPessoaJuridica>("TfrmCadPessoaJuridica");
    registra<TfrmCadCatalogo>("TfrmCadCatalogo");
    registra<TfrmCadLocal>("TfrmCadLocal");
    registra<TfrmCadTipoLocal>("TfrmCadTipoLocal");
    registra<TfrmCadEstoqueLocal2>("TfrmCadEstoqueLocal2");
    registra<TfrmIncluirItensLocal>("TfrmIncluirItensLocal");
    registra<TfrmDefinirValores>("TfrmDefinirValores");
    registra<TfrmCadLocalFilial>("TfrmCadLocalFilial");
    registra<TfrmCadUsuarioLocal>("TfrmCadUsuarioLocal");
}

}
