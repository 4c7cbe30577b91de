#include "addresses/Janelas.h"
#include "app/RegistroForm.h"

namespace Enderecos {

void registraJanelas() {}

}
