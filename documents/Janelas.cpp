#include "documents/Janelas.h"
#include "app/RegistroForm.h"

namespace Documentos {

void registraJanelas() {}

}
