#include "app/pendencias/Pendencias.h"

namespace Pendencias {

void registra() {}

}
