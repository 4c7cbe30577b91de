#pragma once

namespace Frota {
// Registers the fleet windows for the menu and for the windows that open them by class name.
void registraJanelas();
}
