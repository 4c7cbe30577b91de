#include "centraldb/Schema.h"
#include "centraldb/Steps.h"

#include <algorithm>

// Every area of the central database contributes its steps and procedures here. Version ranges:
//   100-199 security, people, companies, branches, parameters, login and main window
//   200-299 record-editing framework and units
//   300-399 item catalog, stock locations and local stock
//   400-499 reports
//   500-599 file storage
namespace Schema {

const QList<SchemaStep> &steps()
{
    static const QList<SchemaStep> all = [] {
        QList<SchemaStep> s;
        s += shellSteps();
        s += inventorySteps();
        std::sort(s.begin(), s.end(), [](const SchemaStep &a, const SchemaStep &b) { return a.version < b.version; });
        return s;
    }();
    return all;
}

QStringList sessionScripts()
{
    return shellSessionScripts() + inventorySessionScripts();
}

void registerProcedures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerShellProcedures();
    registerInventoryProcedures();
}

}
