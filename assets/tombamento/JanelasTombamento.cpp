#include "app/RegistroForm.h"
#include "assets/Janelas.h"

namespace Patrimonio {

void registraJanelasTombamento()
{
}

}
