#pragma once

// Registers the stock windows with the main window's menu (see RegistroJanelas).
namespace Inventario {
void registraJanelas();
// The service-order windows (inventory/ordens/), called by registraJanelas.
void registraJanelasOrdens();
// Purchases, corrections and apportionment (inventory/compras/).
void registraJanelasCompras();
// Stock counts and item access rules (inventory/balanco/, inventory/acessos/).
void registraJanelasBalanco();
}
