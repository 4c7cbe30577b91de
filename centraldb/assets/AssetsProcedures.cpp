#include "centraldb/assets/AssetsInternal.h"

namespace Assets {

void registerProcedures()
{
}

}
