/*
 * Adapts in-memory rows and open SQL queries to the report data-set interface. It decides a
 * FieldKind for each column and converts raw values into that kind's typed form. TMemoryDataSet
 * keeps its field list and row lists as given and reads the row at m_pos. TQueryDataSet describes
 * its query lazily through describeQuery, caches the result in mutable members and applies display
 * labels over it. first() may run the query again and then forces a whole-result description.
 * describeQuery reads kinds from the embedded engine's declared types, from PostgreSQL type ids,
 * or from the driver's Qt metatypes, and typedValue normalises every value that value() returns.
 */
#include "reports/ReportDataSet.h"
#include "app/Database.h"
#include "reports/ReportFormat.h"
#include "centraldb/postgres/PgCatalog.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

int TReportDataSet::fieldIndex(const QString &name) const
{
    // Scans the columns in order, so when two names differ only in letter case the first one wins.
    // Each call asks fieldInfo once per column; in TQueryDataSet that can trigger the lazy
    // describe().
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (fieldInfo(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------- memory ----------

TMemoryDataSet &TMemoryDataSet::addField(const QString &name, FieldKind kind, const QString &label)
{
    // An empty label falls back to the field name, so every FieldInfo carries a label to print.
    m_fields.append({name, label.isEmpty() ? name : label, kind});
    return *this;
}

TMemoryDataSet &TMemoryDataSet::appendRow(const QVariantList &values)
{
    // Rows are stored as given, with no check against the field count. In value() a short row
    // reads as Null for its missing trailing columns, and extra values are never read.
    m_rows.append(values);
    return *this;
}

void TMemoryDataSet::clearRows()
{
    m_rows.clear();
    // Rewinding to 0 with no rows makes eof() true at once (0 >= 0).
    m_pos = 0;
}

QVariant TMemoryDataSet::value(int i) const
{
    // Reading past the last row, or with a column outside the field list, gives Null rather than
    // failing; a row list too short for the column gives Null as well.
    if (m_pos >= m_rows.size() || i < 0 || i >= m_fields.size())
        return QVariant();
    const QVariantList &r = m_rows[m_pos];
    return i < r.size() ? typedValue(r[i], m_fields[i].kind) : QVariant();
}

// ---------- query ----------

namespace {

// The tests run in order and the first match decides. 'TINYINT' and 'BIGINT' contain INT and
// become Integer. 'BIT' is caught as Boolean before the INT test, and 'DATETIME' falls through to
// DateTime. *known is false only for an empty declaration, which marks a computed column; any
// other unmatched type is String.
FieldKind kindFromDeclType(const QString &decl, bool *known)
{
    const QString t = decl.trimmed().toUpper();
    *known = !t.isEmpty();
    if (t.isEmpty())
        return FieldKind::String;
    if (t.startsWith(QLatin1String("BIT")) || t.startsWith(QLatin1String("BOOL")))
        return FieldKind::Boolean;
    if (t.contains(QLatin1String("INT")))
        return FieldKind::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return FieldKind::String;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return FieldKind::DateTime;
    if (t.startsWith(QLatin1String("DEC")) || t.startsWith(QLatin1String("NUMERIC")))
        return FieldKind::Bcd;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))
        || t.contains(QLatin1String("MONEY")))
        return FieldKind::Float;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY")) || t.contains(QLatin1String("IMAGE")))
        return FieldKind::Blob;
    if (t.contains(QLatin1String("GUID")) || t.contains(QLatin1String("UNIQUEIDENTIFIER")))
        return FieldKind::Other;
    return FieldKind::String;
}

// Maps a sample value's Qt type to a kind; describeQuery uses it for columns the embedded engine
// declares no type for.
FieldKind kindFromValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return FieldKind::Integer;
    case QMetaType::Double: return FieldKind::Float;
    case QMetaType::Bool: return FieldKind::Boolean;
    case QMetaType::QByteArray: return FieldKind::Blob;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: return FieldKind::DateTime;
    case QMetaType::QString: {
        // computed columns keep the engine's date text: recognise exactly that form
        const QString s = v.toString();
        // A text counts as a date only when it is exactly 23 characters long, has '-' at index 4,
        // a blank at 10 and '.' at 19, and parseStoredDateTime also accepts it. The cheap position
        // checks reject most texts before any parsing is done.
        if (s.size() == 23 && s[4] == QLatin1Char('-') && s[10] == QLatin1Char(' ') && s[19] == QLatin1Char('.')
            && ReportFormat::parseStoredDateTime(s).isValid())
            return FieldKind::DateTime;
        return FieldKind::String;
    }
    default: return FieldKind::String;
    }
}

// Reaches the embedded engine's statement through Qt's driver handle, and only when the handle's
// type name matches exactly. Other drivers give null here, which sends describeQuery to its
// PostgreSQL and metatype paths.
sqlite3_stmt *statementOf(const QSqlQuery &q)
{
    const QSqlResult *r = q.result();
    if (!r)
        return nullptr;
    const QVariant h = r->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt *const *>(h.data());
    return nullptr;
}

// PostgreSQL: the schema's flags are its only SMALLINT columns, its exact decimals NUMERIC
// columns; identity keys are known by the table and column a result column comes from. False
// for the types the driver's own kinds describe.
bool pgKind(const QSqlQuery &q, const QSqlField &fld, int i, FieldKind *kind)
{
    // fld.typeID() is the driver's PostgreSQL type id. Every int2 result column is read as a flag,
    // whether or not it comes from a table.
    switch (fld.typeID()) {
    case 21:   // int2
        *kind = FieldKind::Boolean;
        return true;
    case 20:   // int8
    case 23:   // int4
        *kind = PgCatalog::columnOrigin(q, i).identity ? FieldKind::AutoInc : FieldKind::Integer;
        return true;
    case 1700:   // numeric: a computed one (a SUM of integers) is an ordinary number
        *kind = PgCatalog::columnOrigin(q, i).tableColumn ? FieldKind::Bcd : FieldKind::Float;
        return true;
    default: return false;
    }
}

// INTEGER PRIMARY KEY columns are the embedded engine's identity columns.
bool isRowIdAlias(sqlite3_stmt *st, int i)
{
    // For expression columns the engine reports no origin table or column, so computed values are
    // never taken as identity keys.
    const char *table = sqlite3_column_table_name(st, i);
    const char *column = sqlite3_column_origin_name(st, i);
    const char *dbName = sqlite3_column_database_name(st, i);
    if (!table || !column)
        return false;
    const char *decl = nullptr;
    const char *coll = nullptr;
    int notNull = 0, pk = 0, autoinc = 0;
    if (sqlite3_table_column_metadata(sqlite3_db_handle(st), dbName, table, column, &decl, &coll, &notNull, &pk, &autoinc) != SQLITE_OK)
        return false;
    // Only a declared type spelled INTEGER (any case) on a primary key makes a rowid alias; an INT
    // or BIGINT primary key stays Integer.
    return pk && decl && qstricmp(decl, "INTEGER") == 0;
}

}

namespace {

// The kind that holds both: integers and fractions make fractions, anything else mixed is text.
FieldKind widen(FieldKind a, FieldKind b)
{
    // Example: Integer with Float gives Float, Integer with DateTime gives String, and Float with
    // Float stays Float.
    if (a == b)
        return a;
    const auto numeric = [](FieldKind k) { return k == FieldKind::Integer || k == FieldKind::Float; };
    if (numeric(a) && numeric(b))
        return FieldKind::Float;
    return FieldKind::String;
}

}

QVector<FieldInfo> describeQuery(TQuery &q, bool wholeResult)
{
    QVector<FieldInfo> out;
    // An inactive query has no record to describe, so the result is empty and TQueryDataSet will
    // try again on its next call.
    if (!q.active())
        return out;
    QSqlQuery &raw = q.raw();
    const QSqlRecord rec = raw.record();
    sqlite3_stmt *st = statementOf(raw);
    // On the non-embedded path the PostgreSQL type ids take precedence; pgKind returning false
    // falls back to the driver's metatypes.
    const bool pg = q.connection() && q.connection()->isPostgres();
    QVector<int> computed;   // embedded columns without a declared type
    out.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        FieldInfo f;
        f.name = q.fieldName(i);
        f.label = f.name;
        // The embedded engine's declared types win over the sample values, because those values
        // carry only the storage class of one row.
        if (st) {
            bool known = false;
            const char *decl = sqlite3_column_decltype(st, i);
            f.kind = kindFromDeclType(QString::fromUtf8(decl ? decl : ""), &known);
            if (!known) {
                // With no current row there is no value to inspect, so an untyped column starts as
                // String. Its index is still recorded so that a whole-result scan can refine it.
                f.kind = q.eof() ? FieldKind::String : kindFromValue(raw.value(i));
                computed << i;
            } else if (f.kind == FieldKind::Integer && isRowIdAlias(st, i))
                f.kind = FieldKind::AutoInc;
        } else if (!(pg && pgKind(raw, rec.field(i), i, &f.kind))) {
            const QSqlField fld = rec.field(i);
            switch (fld.metaType().id()) {
            case QMetaType::Bool: f.kind = FieldKind::Boolean; break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar:
                // isAutoValue comes from the driver; it turns an integer column into AutoInc on
                // SQL Server and similar back ends.
                f.kind = fld.isAutoValue() ? FieldKind::AutoInc : FieldKind::Integer;
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // ODBC SQL_NUMERIC (2) and SQL_DECIMAL (3): exact decimals
                f.kind = (fld.typeID() == 2 || fld.typeID() == 3) ? FieldKind::Bcd : FieldKind::Float;
                break;
            case QMetaType::QDateTime:
            case QMetaType::QDate:
            case QMetaType::QTime: f.kind = FieldKind::DateTime; break;
            case QMetaType::QByteArray: f.kind = FieldKind::Blob; break;
            case QMetaType::QString: f.kind = FieldKind::String; break;
            default: f.kind = FieldKind::Other; break;
            }
        }
        out.append(f);
    }
    // This scan reads from the current row to the end of the result, consuming it. It runs only
    // when there are untyped columns and at least one row.
    if (wholeResult && !computed.isEmpty() && !q.eof()) {
        // a computed column's kind from every row (its first may be NULL); then run the query
        // again so it stands on its first row
        QVector<int> seen(out.size(), -1);
        for (; !q.eof(); q.next())
            for (int i : computed) {
                const QVariant v = raw.value(i);
                if (v.isNull())
                    continue;
                const FieldKind k = kindFromValue(v);
                // seen holds -1 until a non-NULL value appears, then the widened kind as an int.
                // Example: values 1, NULL, 2.5 give Integer, are skipped, then widen(Integer,
                // Float) = Float.
                seen[i] = seen[i] < 0 ? int(k) : int(widen(FieldKind(seen[i]), k));
            }
        for (int i : computed)
            out[i].kind = seen[i] < 0 ? FieldKind::String : FieldKind(seen[i]);
        // Opening again runs the query a second time so that the caller's cursor stands on the
        // first row once more.
        q.open();
    }
    return out;
}

QVariant typedValue(const QVariant &raw, FieldKind kind)
{
    // NULL and invalid values both come out as an invalid QVariant, so callers test for only one
    // empty form.
    if (raw.isNull() || !raw.isValid())
        return QVariant();
    switch (kind) {
    case FieldKind::DateTime:
        switch (raw.typeId()) {
        case QMetaType::QDateTime: return raw;
        case QMetaType::QDate: return raw.toDate().startOfDay();
        // A time without a date gets the fixed date 1899-12-30, so that every DateTime value is a
        // QDateTime.
        case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), raw.toTime());
        case QMetaType::QString: {
            // Text that parseStoredDateTime rejects becomes Null rather than being printed as raw
            // text.
            const QDateTime dt = ReportFormat::parseStoredDateTime(raw.toString());
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        default: return raw;
        }
    case FieldKind::Boolean:
        if (raw.typeId() == QMetaType::Bool)
            return raw;
        if (raw.typeId() == QMetaType::QString) {
            const QString s = raw.toString().trimmed();
            // Text is true for "true" in any case or for a nonzero integer. Example: "yes" parses
            // as 0, so it is false.
            return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toLongLong() != 0;
        }
        // Other types go through toLongLong: a double 0.0 is false and 2.0 is true.
        return raw.toLongLong() != 0;
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        if (raw.typeId() == QMetaType::LongLong)
            return raw;
        // Narrow integer types are widened to qint64. ULongLong, text and other types pass through
        // unchanged.
        if (raw.typeId() == QMetaType::Int || raw.typeId() == QMetaType::UInt || raw.typeId() == QMetaType::Short)
            return QVariant(raw.toLongLong());
        return raw;
    case FieldKind::Float:
        if (raw.typeId() == QMetaType::Double)
            return raw;
        // Only LongLong and Int are converted to double; text and other numeric types pass through
        // as they are.
        if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int)
            return QVariant(raw.toDouble());
        return raw;
    default: return raw;
    }
}

TQueryDataSet::TQueryDataSet(TQuery &q, const QHash<QString, QString> &displayLabels) : m_q(q)
{
    // Keys are lowercased so that describe() can match field names case-insensitively. When two
    // given names differ only in case, which label wins depends on hash order.
    for (auto it = displayLabels.begin(); it != displayLabels.end(); ++it)
        m_labels.insert(it.key().toLower(), it.value());
}

void TQueryDataSet::describe(bool wholeResult) const
{
    // const because the description is a lazily filled cache held in mutable members. A query that
    // is not active leaves m_described false, so a later call retries.
    if (m_described || !m_q.active())
        return;
    m_fields = describeQuery(m_q, wholeResult);
    m_wholeResult = wholeResult;
    for (FieldInfo &f : m_fields) {
        const auto it = m_labels.constFind(f.name.toLower());
        if (it != m_labels.constEnd())
            f.label = it.value();
    }
    m_described = true;
}

int TQueryDataSet::fieldCount() const
{
    // Without first() the kinds of computed columns come from the current row only (wholeResult
    // false).
    describe();
    return int(m_fields.size());
}

FieldInfo TQueryDataSet::fieldInfo(int i) const
{
    describe();
    // An index out of range gives a default FieldInfo (empty name, String) instead of failing.
    return m_fields.value(i);
}

bool TQueryDataSet::active() const { return m_q.active(); }

void TQueryDataSet::first()
{
    // a query that was just opened stands on its first row: no need to run it again, nor to
    // read its kinds again
    const bool rerun = !m_q.active() || m_q.raw().at() != 0;
    // at() != 0 means the cursor has moved off the first row, so it runs again to restart from it.
    if (rerun)
        m_q.open();
    // A description already taken from every row survives only when the query was not run again;
    // otherwise kinds are read afresh.
    if (rerun || !m_wholeResult)
        m_described = false;
    // describe(true) may itself run the query a second time when there are computed columns, so
    // first() can cost two executions.
    describe(true);
}

bool TQueryDataSet::eof() const { return m_q.eof(); }
void TQueryDataSet::next() { m_q.next(); }

QVariant TQueryDataSet::value(int i) const
{
    describe();
    // Reads use the cached kinds, so the description is built before the first value is converted.
    if (!m_q.active() || m_q.eof() || i < 0 || i >= m_fields.size())
        return QVariant();
    return typedValue(m_q.raw().value(i), m_fields[i].kind);
}

QVariant TQueryDataSet::rawValue(int i) const
{
    if (!m_q.active() || m_q.eof() || i < 0)
        return QVariant();
    const QVariant v = m_q.raw().value(i);
    // NULL values are turned into an invalid QVariant, matching the empty form that typedValue
    // gives.
    return v.isNull() ? QVariant() : v;
}
