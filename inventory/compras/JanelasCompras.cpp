#include "app/RegistroForm.h"
#include "inventory/Janelas.h"

namespace Inventario {

void registraJanelasCompras()
{
}

}
