/*
 * Registers the fixed-asset windows, tagging ones first, then transfer ones.
 */
#include "assets/Janelas.h"

namespace Patrimonio {

void registraJanelas()
{
    registraJanelasTombamento();
    registraJanelasTransferencias();
}

}
