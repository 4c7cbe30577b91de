#pragma once

// Registers the stock windows with the main window's menu (see RegistroJanelas).
namespace Inventario {
void registraJanelas();
// The service-order windows (inventory/ordens/), called by registraJanelas.
void registraJanelasOrdens();
}
