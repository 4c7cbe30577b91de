#include "Procedures.h"
#include "Steps.h"

// Units, item catalog and registries, stock locations and local stock.
namespace Schema {

QList<SchemaStep> inventorySteps() { return {}; }

void registerInventoryProcedures() {}

QStringList inventorySessionScripts() { return {}; }

}
