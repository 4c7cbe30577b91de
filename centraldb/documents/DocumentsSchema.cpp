#include "centraldb/Steps.h"

namespace Schema {

// The area's step table; its tables, procedures and demo rows are added here as they come.
AreaParts documentsArea()
{
    return {Area::Documents, {}, nullptr, {}};
}

}
