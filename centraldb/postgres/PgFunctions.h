#pragma once
#include <QString>

// What a PostgreSQL catalogue adds so that the client's T-SQL behaves as on the embedded engine:
// the collations and the functions the translation writes. One idempotent script, run when a
// catalogue is created or the script changes.
namespace PgFunctions {
QString script();
}
