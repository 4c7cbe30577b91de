#pragma once
#include "centraldb/DbError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

// What every area's demo rows go through: one statement with its values bound, a failure thrown
// with the statement that caused it (a demo step that fails names its row).
namespace Schema {
inline QSqlQuery demoExec(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw DbError(q.lastError().databaseText() + QStringLiteral(" [") + sql + u']');
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().databaseText() + QStringLiteral(" [") + sql + u']');
    return q;
}
}
