#include "centraldb/inventory/InventoryInternal.h"

// Stock counts and the item access rules (permitted groups, uniform limits per job title).
namespace Inventory {

QList<SchemaStep> stepsBalanco()
{
    return {};
}

void registerProceduresBalanco()
{
}

}
