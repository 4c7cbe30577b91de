/*
 * Supplies the shell area's schema: step 100 creates the parameter table cntParametro in the main
 * catalogue with no demo rows, while registration and session scripts add nothing.
 */
#include "Procedures.h"
#include "Steps.h"

// Security, people, companies, branches and parameters.
namespace Schema {

QList<SchemaStep> shellSteps()
{
    QList<SchemaStep> s;
    s.append({100, QStringLiteral("main"), QStringLiteral(R"(
CREATE TABLE cntParametro (
  idParametro INTEGER PRIMARY KEY,
  nmParametro VARCHAR(100),
  vlInteger INTEGER,
  vlFloat REAL,
  vlBoolean INTEGER,
  vlString VARCHAR(500),
  vlData VARCHAR(23)
);
)"), nullptr});
    return s;
}

void registerShellProcedures() {}

QStringList shellSessionScripts() { return {}; }

}
