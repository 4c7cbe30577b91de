#include "centraldb/DbError.h"
#include "centraldb/Schema.h"
#include "centraldb/SqliteHandle.h"
#include "centraldb/postgres/PgCatalog.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

// SQLite keeps any text in any column; SQL Server refuses a text longer than its VARCHAR(n). The
// declared lengths are enforced by a pair of triggers per table, made from the columns the table
// has now. A trigger's name carries a digest of the columns it checks, so a table changed by a
// later step gets new triggers and an unchanged catalogue is only read.
namespace Schema {

namespace {

struct Limit {
    QString column;
    int max;
};

QString engineText(const QSqlError &e) { return e.databaseText().isEmpty() ? e.text() : e.databaseText(); }

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"'); }

QString literal(const QString &text) { return QLatin1Char('\'') + QString(text).replace(u'\'', QStringLiteral("''")) + QLatin1Char('\''); }

// Tables of one catalogue with their sized text columns.
QMap<QString, QList<Limit>> limitsOf(QSqlDatabase db, const QString &schema)
{
    static const QRegularExpression sized(QStringLiteral("^\\s*N?(VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QList<Limit>> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT m.name, p.name, p.type FROM %1.sqlite_master m JOIN pragma_table_info(m.name, %2) p "
                               "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND m.name NOT LIKE '\\_%' ESCAPE '\\' "
                               "AND p.type LIKE '%CHAR%(%' ORDER BY m.name, p.cid")
                    .arg(quoted(schema), literal(schema))))
        throw DbError(engineText(q.lastError()));
    while (q.next()) {
        const auto m = sized.match(q.value(2).toString());
        if (m.hasMatch())
            out[q.value(0).toString()].append({q.value(1).toString(), m.captured(2).toInt()});
    }
    return out;
}

QString digest(const QList<Limit> &limits)
{
    QByteArray limites;
    for (const Limit &l : limits)
        limites += l.column.toUtf8() + ':' + QByteArray::number(l.max) + ',';
    return QString::fromLatin1(QCryptographicHash::hash(limites, QCryptographicHash::Md5).toHex().left(8));
}

QString triggerSql(const QString &schema, const QString &table, const QString &name, bool insert, const QList<Limit> &limits)
{
    QStringList when, raises, columns;
    for (const Limit &l : limits) {
        // an update checks only the texts it changes: a row kept from before the limits is not
        // refused for a column nobody touched
        QString test = QStringLiteral("length(NEW.%1) > %2").arg(quoted(l.column)).arg(l.max);
        if (!insert)
            test += QStringLiteral(" AND NEW.%1 IS NOT OLD.%1").arg(quoted(l.column));
        when << test;
        columns << quoted(l.column);
        raises << QStringLiteral("  SELECT RAISE(ABORT, %1) WHERE %2;\n")
                      .arg(literal(QStringLiteral("Os dados de texto seriam truncados: coluna %1 da tabela %2 aceita no máximo %3 caracteres.")
                                       .arg(l.column, table)
                                       .arg(l.max)),
                           test);
    }
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 BEFORE %3 ON %4\nWHEN %5\nBEGIN\n%6END;\n")
        .arg(quoted(schema), quoted(name), insert ? QStringLiteral("INSERT") : QStringLiteral("UPDATE OF ") + columns.join(QStringLiteral(", ")), quoted(table),
             when.join(QStringLiteral(" OR ")), raises.join(QString()));
}

void run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(engineText(q.lastError()));
}

}

void ensureTextLimits(QSqlDatabase db)
{
    if (PgCatalog::isPostgres(db))
        return;   // a server's columns carry their limits as named checks from their own step
    QStringList schemas;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA database_list")))
            throw DbError(engineText(q.lastError()));
        while (q.next())
            if (q.value(1).toString() != QLatin1String("temp"))
                schemas << q.value(1).toString();
    }
    for (const QString &schema : schemas) {
        // the triggers wanted, by name
        QMap<QString, QString> wanted;
        const QMap<QString, QList<Limit>> limits = limitsOf(db, schema);
        for (auto it = limits.cbegin(); it != limits.cend(); ++it) {
            const QString d = digest(it.value());
            for (bool insert : {true, false}) {
                const QString name = QStringLiteral("_tam_%1_%2_%3").arg(it.key(), insert ? QStringLiteral("i") : QStringLiteral("u"), d);
                wanted.insert(name, triggerSql(schema, it.key(), name, insert, it.value()));
            }
        }
        QSet<QString> present;
        {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' AND name LIKE '\\_tam\\_%' ESCAPE '\\'").arg(quoted(schema))))
                throw DbError(engineText(q.lastError()));
            while (q.next())
                present.insert(q.value(0).toString());
        }
        QStringList script;
        for (const QString &name : std::as_const(present))
            if (!wanted.contains(name))
                script << QStringLiteral("DROP TRIGGER IF EXISTS %1.%2;\n").arg(quoted(schema), quoted(name));
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
            if (!present.contains(it.key()))
                script << it.value();
        if (script.isEmpty())
            continue;

        // all of a catalogue's triggers change together (a savepoint inside the caller's transaction)
        const bool nested = sqliteAutocommit(db.driver()->handle()) == 0;
        run(db, nested ? QStringLiteral("SAVEPOINT tam") : QStringLiteral("BEGIN IMMEDIATE"));
        try {
            for (const QString &sql : std::as_const(script))
                run(db, sql);
            run(db, nested ? QStringLiteral("RELEASE tam") : QStringLiteral("COMMIT"));
        } catch (...) {
            QSqlQuery q(db);
            if (nested) {
                q.exec(QStringLiteral("ROLLBACK TO tam"));
                q.exec(QStringLiteral("RELEASE tam"));
            } else {
                q.exec(QStringLiteral("ROLLBACK"));
            }
            throw;
        }
    }
}

}
