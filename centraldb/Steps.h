#pragma once
#include "centraldb/Schema.h"

#include <initializer_list>

// The areas of the central database and the step numbers each may use. This table is the one
// place that says them: every area lives in centraldb/<folder>/ with its schema steps (named DDL
// blocks and a short step table), its procedures (named bodies and one registration table) and
// its demo rows, and numbers its steps inside its own range. Steps::areas() refuses a step outside
// its area's range, and a number used twice, when the program starts.
//
// A shipped step is never renumbered or changed: a change of schema is a new step.
namespace Schema {

enum class Area { Shell, Inventory, Documents, Addresses, Fleet, Assets, Orders };

struct AreaRange {
    Area area;
    const char *folder;   // centraldb/<folder>/
    int first, last;      // step numbers, both included
    const char *holds;
};

inline constexpr AreaRange kAreaRanges[] = {
    {Area::Shell, "shell", 100, 299, "security, people, companies, branches, parameters, login, main window, payroll base"},
    {Area::Inventory, "inventory", 300, 999, "units, item catalog, locations, local stock, movements, transfers, maintenance"},
    {Area::Documents, "documents", 1000, 1999, "document protocols, attachments, file storage, reports"},
    {Area::Addresses, "addresses", 2000, 2999, "addresses and their look-ups (below the business areas)"},
    {Area::Fleet, "fleet", 3000, 3999, "vehicles, fuel, fleet maintenance"},
    {Area::Assets, "assets", 4000, 4999, "fixed assets, tagging, asset transfers"},
    {Area::Orders, "orders", 5000, 5999, "orders, snack-bar sales, shipping manifests"},
};

const AreaRange &rangeOf(Area area);

// What one area contributes; each area's <Area>Schema.cpp defines its function.
struct AreaParts {
    Area area;
    QList<SchemaStep> steps;
    void (*registerProcedures)() = nullptr;
    QStringList sessionScripts;
};
AreaParts shellArea();
AreaParts inventoryArea();
AreaParts documentsArea();
AreaParts addressesArea();
AreaParts fleetArea();
AreaParts assetsArea();
AreaParts ordersArea();

// Every area that has parts, checked (Steps.cpp lists them). Throws DbError when a step lies
// outside its area's range or two steps share a number.
const QList<AreaParts> &areas();

// The check areas() makes, for any list of parts: DbError naming the first offending step.
void checkSteps(const QList<AreaParts> &parts);

// A step's DDL from named blocks, in order.
QString ddl(std::initializer_list<const char *> blocks);

// The dialect seam of the schema steps: a step only the server engine runs (planner statistics,
// index kinds the embedded engine lacks), written in the server's SQL. It may change speed, never
// a result; the embedded engine only records it as applied, so both keep one list of steps. The
// server runs its DDL as any step's (the statements the step conversion does not know pass as written).
SchemaStep serverOnly(int version, const QString &catalogue, const QString &serverDdl);
bool isServerOnly(const SchemaStep &step);

// Registers every hand-written procedure (idempotent; open() calls it).
void registerProcedures();
}
