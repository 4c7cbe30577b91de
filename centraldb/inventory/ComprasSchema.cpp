#include "centraldb/inventory/InventoryInternal.h"

// Purchase invoices, corrections, apportionment values and instalment prices.
namespace Inventory {

QList<SchemaStep> stepsCompras()
{
    return {};
}

void registerProceduresCompras()
{
}

}
