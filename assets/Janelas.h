#pragma once

namespace Patrimonio {
// Registers the fixed-asset windows for the menu and for the windows that open them by class name.
void registraJanelas();
// Tagging records, patrimony items and registries (assets/tombamento/).
void registraJanelasTombamento();
// Asset transfers, asset reports and the tag search (assets/transferencias/, assets/relatorios/).
void registraJanelasTransferencias();
}
