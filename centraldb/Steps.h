#pragma once
#include "centraldb/Schema.h"

// One pair per area of the central database (each in its own source file).
namespace Schema {
QList<SchemaStep> shellSteps();       // security, people, companies, branches, parameters, messages
void registerShellProcedures();
QStringList shellSessionScripts();
QList<SchemaStep> inventorySteps();   // units, item catalog, stock locations, local stock
void registerInventoryProcedures();
QStringList inventorySessionScripts();

// Registers every hand-written procedure (idempotent; open() calls it).
void registerProcedures();
}
