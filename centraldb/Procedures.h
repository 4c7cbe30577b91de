#pragma once
#include "centraldb/DbError.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

// The stored procedures of our two engines, the embedded SQLite catalogue and the PostgreSQL
// server: C++ bodies in a registry keyed by name (letter case ignored), run in the client inside a
// transaction of the engine. Plain SPI/SPU/SPD procedures of a table are generated from the table itself; the
// ones with business rules are registered by hand, per area (centraldb/<area>/), with the
// pieces of centraldb/ProcKit.h.
//
// Rules for writing a procedure:
// - One transaction of its own: Procedures::call opens it (a savepoint when the caller holds a
//   transaction) and undoes every write of a refused call. A body never begins, commits or
//   rolls back by itself, and never leaves half its writes.
// - Inputs checked before the first write: required keys given and naming existing rows, texts
//   trimmed and within their columns, quantities and values not negative, flags as 0/1.
// - A refusal is ctx.fail("message in Portuguese, as the user will read it") — RAISERROR — or
//   @Retorno = -1 when the caller expects a return value for "nothing done"; both undo the call.
//   A call that did its work ends with @Retorno = 1 (ProcKit::ok).
// - Stock and other counters change in one statement ("qtAtual = qtAtual + ?"), never read,
//   computed in C++ and written back. A "still pending?" check and the write it guards belong
//   to the same call, and on the server the check locks what it reads
//   (ProcKit::dialect(ctx).lockForUpdate()), so two workstations never both pass it.
// - Values are always bound ('?'), never pasted into the SQL text.
// - SQL is written once for SQLite and PostgreSQL: the common subset, with the differences (new
//   keys, dates, booleans, upserts) through ProcKit's Dialect — Row::insert for new keys,
//   ProcKit::now and Dialect::dateTime for dates, Dialect::boolean/literal for flags, Row::upsert
//   for "insert or update". No engine `if` in a body. Remember PostgreSQL's strictness: a failed
//   statement spoils the transaction (never "try and carry on"), types are not mixed (text is not
//   compared with numbers), and identifiers are folded to lower case.
// - On the server several workstations run the same procedure at once: a deadlock or a
//   serialization failure undoes the call and runs it again (a few times) before the user hears
//   of it, so a body must be safe to run again from the start.
// - Deleting a row other rows use is refused with a message (ProcKit::refuseIfReferenced), not
//   left to the foreign key's generic text.

struct ProcParamDef {
    QString name;                           // with the leading '@'
    QMetaType::Type type = QMetaType::QString;
    bool output = false;
};

class ProcContext {
public:
    ProcContext(QSqlDatabase db, QMap<QString, QVariant> *values);

    // Parameter values (names with or without '@', letter case ignored). Null when unset.
    QVariant in(const QString &name) const;
    bool isNull(const QString &name) const;
    bool isSet(const QString &name) const;
    qint64 inInt(const QString &name, qint64 fallback = 0) const;
    double inFloat(const QString &name, double fallback = 0) const;
    QString inText(const QString &name) const;
    void setOut(const QString &name, const QVariant &value);

    // SQL in the subset both engines share (SQLite and PostgreSQL), with positional '?' values.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});   // Null when no row
    qint64 lastInsertId();
    int numRowsAffected() const { return m_lastAffected; }

    // RAISERROR: refuses the call; everything it wrote is undone.
    [[noreturn]] void fail(const QString &message) const;

    QSqlDatabase db() const { return m_db; }
    int returnValue = 0;

private:
    QSqlDatabase m_db;
    QMap<QString, QVariant> *m_values;
    int m_lastAffected = 0;
};

using ProcBody = std::function<void(ProcContext &)>;

struct ProcDef {
    QString name;
    QList<ProcParamDef> params;   // in declaration order, outputs included (not the return value)
    ProcBody body;
};

namespace Procedures {
// Hand-written procedures; a later registration under the same name replaces an earlier one.
void add(const ProcDef &def);

// The procedure of that name: a hand-written one, else SPI/SPU/SPD generated from the table
// named after the prefix (in the main catalogue or an attached one). Null when there is none.
const ProcDef *find(QSqlDatabase db, const QString &name);

// Runs a procedure on the embedded engine. `values` holds the caller's parameters (keys in lower
// case with '@'); outputs are written back into it. A transaction of its own, or a savepoint when
// the caller already holds one. @Retorno = -1 undoes the call's writes, as a raised error does.
QVariant call(QSqlDatabase db, const QString &name, QMap<QString, QVariant> &values);

// Value as the embedded engine stores it (dates as text, booleans as 0/1).
QVariant toStorage(const QVariant &v);

// Lower-cased parameter key with the leading '@'.
QString key(const QString &name);
}
