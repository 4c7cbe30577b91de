#pragma once
#include "centraldb/Procedures.h"

#include <QDateTime>
#include <QStringList>
#include <initializer_list>

// The pieces every hand-written procedure is made of, whatever its area: parameter definitions,
// the registration table, @Retorno, readers of keys, texts and flags, existence and reference
// checks, the insert/update row builder, the server clock and the dialect seam. An area file
// writes `using namespace ProcKit;`, its procedures as named bodies, and one table of them.
//
// Parameter names are given with or without '@' (letter case ignored), as ProcContext reads them.
namespace ProcKit {

// ---------- parameter definitions and the registration table ----------

using Type = QMetaType::Type;
inline constexpr Type Int = QMetaType::LongLong;
inline constexpr Type Float = QMetaType::Double;
inline constexpr Type Text = QMetaType::QString;
inline constexpr Type Date = QMetaType::QDateTime;
inline constexpr Type Flag = QMetaType::Bool;

ProcParamDef in(const char *name, Type type);
ProcParamDef out(const char *name, Type type = Int);
ProcParamDef retorno();   // @Retorno, last of every list

struct Entry {
    const char *name;
    QList<ProcParamDef> params;   // in declaration order, outputs and @Retorno included
    ProcBody body;
};
// Registers an area's table of procedures.
void add(std::initializer_list<Entry> table);

// ---------- @Retorno ----------

void ok(ProcContext &ctx);              // 1: done
void okIfAffected(ProcContext &ctx);    // 1 when the last statement changed a row, else -1 (nothing to do)

// ---------- readers ----------

// A key the windows send as 0 or NULL when nothing was chosen: 0 then.
qint64 keyOf(const ProcContext &ctx, const QString &param);
// The key, or NULL when it is not above 0 (optional references).
QVariant keyOrNull(const ProcContext &ctx, const QString &param);
// Trimmed text; NULL when blank.
QVariant textOrNull(const ProcContext &ctx, const QString &param);
// Trimmed text that must fit `max` characters ("<what> deve ter no máximo <max> caracteres.").
// Blank gives NULL, or the refusal `missing` when one is given (the text is required).
QVariant text(ProcContext &ctx, const QString &param, int max, const QString &what, const QString &missing = QString());
// A flag as stored: 1 or 0 (NULL and absent are 0).
QVariant flag(const ProcContext &ctx, const QString &param);
// A flag the caller may leave out: `current` when absent or NULL.
bool flagOr(const ProcContext &ctx, const QString &param, bool current);
// A date-time in storage form; NULL when not given; refuses text that is not a date.
QVariant dateTimeOrNull(ProcContext &ctx, const QString &param);
// A count that may not be negative; `current` when absent or NULL.
qint64 nonNegative(ProcContext &ctx, const QString &param, qint64 current);

// ---------- checks ----------

// Whether the query returns a row.
bool exists(ProcContext &ctx, const QString &sql, const QVariantList &values);
// Refuses with `message` unless `key` is above 0 and names a row of table.column.
void requireRow(ProcContext &ctx, qint64 key, const char *table, const char *column, const QString &message);
// The key in the parameter named after keyColumn ("@" + keyColumn), which must name a row of the
// table (else the refusal `notFound`).
qint64 rowKey(ProcContext &ctx, const char *table, const char *keyColumn, const QString &notFound);
// The key an insert-or-update body works on: 0 on insert; on update rowKey().
qint64 keyToSave(ProcContext &ctx, bool insert, const char *table, const char *keyColumn, const QString &notFound);
// A parameter that must be given: refuses "<missing> (<param>)." when NULL.
qint64 requiredParam(ProcContext &ctx, const QString &param, const QString &missing);
// A required key that must name a row: "<missing> (<param>)." or `notFound` with %1 = the key.
qint64 existingKey(ProcContext &ctx, const QString &param, const char *table, const char *column, const QString &missing, const QString &notFound);

// Rows elsewhere that keep a row from being deleted, each with the refusal that explains it.
struct Reference {
    const char *table;
    const char *column;
    QString message;
};
// Refuses with the first reference that still points at `key`.
void refuseIfReferenced(ProcContext &ctx, const QVariant &key, const QList<Reference> &references);

// ---------- the server clock ----------

// GETDATE() of the engine (ServerClock, which tests fix), as a bound value of the dialect.
QVariant now(const ProcContext &ctx);

// ---------- rows ----------

// Columns written by one call: collects (column, value) pairs, then inserts, updates or upserts.
class Row {
public:
    void set(const char *column, const QVariant &value);
    // Only when the caller set the parameter: an update leaves the others as they are.
    void setIf(const ProcContext &ctx, const QString &param, const char *column, const QVariant &value);
    // On an insert always; on an update only when the caller set the parameter.
    void setFor(bool insert, const ProcContext &ctx, const QString &param, const char *column, const QVariant &value);
    bool isEmpty() const { return m_cols.isEmpty(); }

    // Inserts the row; returns the new key (the table's INTEGER PRIMARY KEY).
    qint64 insert(ProcContext &ctx, const char *table) const;
    // Updates the row of that key; returns the rows changed (1 when there was nothing to set).
    int update(ProcContext &ctx, const char *table, const char *keyColumn, const QVariant &key) const;
    // The end of an insert-or-update body: inserts the row and hands its new key out as
    // keyColumn, or updates the row of that key.
    void save(ProcContext &ctx, bool insert, const char *table, const char *keyColumn, qint64 key) const;
    // Inserts, or updates the other columns of the row with the same `keys`.
    void upsert(ProcContext &ctx, const char *table, const QStringList &keys) const;

private:
    QStringList m_cols;
    QVariantList m_vals;
};

// ---------- the dialect seam ----------

// What SQLite and PostgreSQL write differently in procedure bodies and schema steps: new keys,
// dates, booleans, upserts and row locks. Everything else is written once, in the common subset;
// the implementation is chosen by the connection's driver.
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual QVariant dateTime(const QDateTime &when) const = 0;   // a date-time as a bound value
    virtual QVariant boolean(bool value) const = 0;               // a flag as a bound value
    virtual QString literal(bool value) const = 0;                // a flag written in SQL text
    // INSERT ... that replaces the non-key columns of an existing row with the same keys.
    virtual QString upsert(const QString &table, const QStringList &columns, const QStringList &keys) const = 0;
    // Runs an INSERT and returns the key it created in `keyColumn`.
    virtual qint64 insertReturningKey(ProcContext &ctx, const QString &insertSql, const QVariantList &values, const QString &keyColumn) const = 0;
    // Appended to a SELECT whose rows the call writes back or decides on ("still there?"): a
    // server locks them until the call ends; SQLite has one writer at a time and needs nothing.
    virtual QString lockForUpdate() const { return QString(); }
};

const Dialect &dialect(const QSqlDatabase &db);
const Dialect &dialect(const ProcContext &ctx);

}
