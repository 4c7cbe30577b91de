/*
 * Unwraps the sqlite3 pointer carried by a Qt driver handle QVariant, and reads that connection's
 * autocommit state.
 */
#include "centraldb/SqliteHandle.h"
#include <QVariant>
#include <sqlite3.h>

// The raw handle behind Qt's QSQLITE connection.
sqlite3 *sqliteHandle(const QVariant &h)
{
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.data());
    return nullptr;
}

int sqliteAutocommit(const QVariant &h)
{
    sqlite3 *db = sqliteHandle(h);
    // With no handle, this reports autocommit (1).
    return db ? sqlite3_get_autocommit(db) : 1;
}
