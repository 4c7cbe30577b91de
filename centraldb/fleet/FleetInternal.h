#pragma once
#include <QSqlDatabase>

// What the fleet area's schema, procedures and demo rows share.
namespace Fleet {
void registerProcedures();
void fillDemo(QSqlDatabase &db);
// a branch of its own with a vehicle transfer waiting for it (the pending-acceptance watch)
void fillDemoTransferencias(QSqlDatabase &db);
}
