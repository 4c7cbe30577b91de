#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Statements on a PostgreSQL connection without Qt's per-query PREPARE/EXECUTE/DEALLOCATE: each
// SQL text is prepared once per session and then only executed, and short control statements
// (BEGIN, SAVEPOINT, RELEASE) wait in a queue and travel in the same round trip as the next
// statement. On loopback a round trip costs far more than the work of a small statement, so a
// procedure call inside a transaction is one round trip instead of five.
//
// The rows come back as a QSqlQuery, read as Qt's driver reads them (same value types).
namespace PgDirect {

// Runs one statement with positional '?' values (bound, never pasted). Throws DbError with the
// server's SQLSTATE; on 0A000 (a cached plan whose result changed after DDL) the statement is
// forgotten first, so running it again prepares it anew.
QSqlQuery exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// Sends `sql` (no values) before the next statement on the connection, in the same round trip.
void queue(QSqlDatabase db, const QString &sql);
// Takes `sql` back when it is still waiting; true when it was (it never reached the server).
bool unqueue(QSqlDatabase db, const QString &sql);
// Sends whatever waits now (before the connection is used another way where order matters).
void flush(QSqlDatabase db);
// Sends the queue now when it opens a transaction or a savepoint (BEGIN, SAVEPOINT), so that the
// server's transaction state is what the caller is about to ask.
void settle(QSqlDatabase db);
// Drops the releases left waiting: whoever begins, commits or rolls back a transaction, or rolls
// back to or releases an outer savepoint, calls this first (each of those ends the savepoints a
// waiting release names, and a release sent later would name a savepoint that no longer exists).
void discard(QSqlDatabase db);
// Whether the connection's statements go through here (a QPSQL connection with its handle).
bool available(const QSqlDatabase &db);

// Forgets the session's prepared statements and queue: before the connection is closed, and after
// schema changes that may change a statement's result.
void forget(const QSqlDatabase &db);

// '?' placeholders as $1, $2, ... (quoted text, identifiers and comments left alone).
QString numbered(const QString &sql, int *count = nullptr);
// ':name' placeholders as $1, $2, ... in order of first use (a name used twice is one value);
// `names` lists them in that order. Casts ('::') are not placeholders.
QString numberedNames(const QString &sql, QStringList *names);
// The server's own result of a query run here (for the column origins); null otherwise.
const void *resultOf(const QSqlQuery &q);
}
