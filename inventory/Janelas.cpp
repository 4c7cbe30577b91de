#include "Janelas.h"
#include "CadUnidade.h"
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
}

}
