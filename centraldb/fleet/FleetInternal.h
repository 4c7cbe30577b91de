#pragma once
#include <QSqlDatabase>

// What the fleet area's schema, procedures and demo rows share.
namespace Fleet {
void registerProcedures();
void fillDemo(QSqlDatabase &db);
}
