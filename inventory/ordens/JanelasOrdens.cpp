#include "inventory/Janelas.h"
#include "app/RegistroForm.h"
#include "inventory/ordens/BaixaItensOS.h"

namespace Inventario {

// Issuing stock against service orders.
void registraJanelasOrdens() { RegistroJanelas::registraForm<TfrmBaixaItensOS>(); }

}
