#pragma once

// Registers the address windows (look-ups opened by class name from other areas).
namespace Enderecos {
void registraJanelas();
}
