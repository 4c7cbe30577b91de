#include "inventory/Janelas.h"
#include "app/RegistroForm.h"

namespace Inventario {

// Issuing stock against service orders.
void registraJanelasOrdens() {}

}
