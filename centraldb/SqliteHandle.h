#pragma once
#include <QVariant>
struct sqlite3;

// The raw handle behind Qt's QSQLITE connection (QSqlDriver::handle()).
sqlite3 *sqliteHandle(const QVariant &h);
int sqliteAutocommit(const QVariant &h);
