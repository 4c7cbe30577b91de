/*
 * Implements the shared helpers that procedure bodies are built from. Readers turn ProcContext
 * parameters into keys, trimmed texts, flags, dates and counts, and refuse bad input through
 * ctx.fail, which throws. Checks run one-row SELECTs to test existence or references. Row gathers
 * column/value pairs in call order and turns them into an INSERT, UPDATE or upsert statement.
 * Wherever SQLite and PostgreSQL differ, the SQL goes through the Dialect that dialect() picks
 * from the connection; both dialects are function statics, so the references handed out stay valid
 * for the life of the program.
 */
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"
#include "centraldb/postgres/PgCatalog.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>

namespace ProcKit {

namespace {

// The embedded engine: dates go through ServerClock's storage form, flags are bound as 1 or 0, and
// a new key is read back after a plain INSERT.
class SqliteDialect final : public Dialect {
public:
    QVariant dateTime(const QDateTime &when) const override { return ServerClock::toStorage(when); }
    QVariant boolean(bool value) const override { return value ? 1 : 0; }
    QString literal(bool value) const override { return value ? QStringLiteral("1") : QStringLiteral("0"); }

    // Trace: table t, columns (a, b, c), keys (a) gives "INSERT INTO t (a, b, c) VALUES (?, ?, ?)
    // ON CONFLICT (a) DO UPDATE SET b = excluded.b, c = excluded.c". When every column is a key
    // there is nothing to replace, so the statement ends with DO NOTHING.
    QString upsert(const QString &table, const QStringList &columns, const QStringList &keys) const override
    {
        QStringList marks, sets;
        for (const QString &c : columns) {
            marks << QStringLiteral("?");
            if (!keys.contains(c))
                sets << QStringLiteral("%1 = excluded.%1").arg(c);
        }
        const QString conflict = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                                     .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), keys.join(QStringLiteral(", ")));
        return conflict + (sets.isEmpty() ? QStringLiteral("DO NOTHING") : QStringLiteral("DO UPDATE SET ") + sets.join(QStringLiteral(", ")));
    }

    // The key column is ignored. ctx.lastInsertId() runs SELECT last_insert_rowid() on the same
    // connection, so it has to follow this INSERT with no other insert in between.
    qint64 insertReturningKey(ProcContext &ctx, const QString &insertSql, const QVariantList &values, const QString &) const override
    {
        ctx.exec(insertSql, values);
        return ctx.lastInsertId();
    }
};

// PostgreSQL: dates and flags bound as the embedded engine binds them (the server reads the
// text as its type), the upsert is the same statement, and a new key comes back with RETURNING.
class PostgresDialect final : public Dialect {
public:
    QVariant dateTime(const QDateTime &when) const override { return ServerClock::toStorage(when); }
    QVariant boolean(bool value) const override { return value ? 1 : 0; }
    QString literal(bool value) const override { return value ? QStringLiteral("1") : QStringLiteral("0"); }
    QString upsert(const QString &table, const QStringList &columns, const QStringList &keys) const override
    {
        // Both engines accept ON CONFLICT ... excluded, so the SQLite text is reused as it is.
        return m_common.upsert(table, columns, keys);
    }

    // Row::insert passes an empty key column, so the key is then looked up in the catalogue. With
    // a key, for example id, the statement becomes "INSERT INTO t (...) VALUES (...) RETURNING id"
    // and the first value of the returned row is the result. A table without a single-column
    // primary key gets a plain INSERT and 0.
    qint64 insertReturningKey(ProcContext &ctx, const QString &insertSql, const QVariantList &values, const QString &keyColumn) const override
    {
        const QString key = keyColumn.isEmpty() ? keyOf(ctx, insertSql) : keyColumn;
        if (key.isEmpty()) {
            ctx.exec(insertSql, values);
            return 0;
        }
        QSqlQuery q = ctx.exec(insertSql + QStringLiteral(" RETURNING ") + key, values);
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    QString lockForUpdate() const override { return QStringLiteral(" FOR UPDATE"); }

private:
    // Held only so that its upsert text can be reused.
    SqliteDialect m_common;

    // The single-column primary key of the table an INSERT writes ("" when it has none).
    static QString keyOf(ProcContext &ctx, const QString &insertSql)
    {
        // Captures the table name after INSERT INTO, including a schema prefix and double quotes.
        // The quotes are stripped and the name is lowercased, so "Estoque" and estoque share one
        // cache entry.
        static const QRegularExpression into(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([\\w.\"]+)"), QRegularExpression::CaseInsensitiveOption);
        const auto m = into.match(insertSql);
        if (!m.hasMatch())
            return QString();
        const QString table = m.captured(1).remove(u'"').toLower();
        // The cache is shared by every thread and guarded by this mutex. The lock is released
        // during the catalogue query, so two threads may both query the same table; the later
        // insert simply overwrites the earlier one.
        static QMutex lock;
        static QHash<QString, QString> known;
        {
            QMutexLocker l(&lock);
            if (known.contains(table))
                return known.value(table);
        }
        // string_agg joins all primary-key column names. A composite key gives "a,b" and an
        // unknown table gives NULL (to_regclass yields NULL); both become "" below. That "" is
        // cached too, so later inserts into that table skip RETURNING without asking again.
        const QVariant k = ctx.scalar(QStringLiteral("SELECT string_agg(a.attname, ',') FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                                     "AND a.attnum = ANY(i.indkey) WHERE i.indisprimary AND i.indrelid = to_regclass(?)"),
                                      {table});
        const QString key = k.toString().contains(u',') ? QString() : k.toString();
        QMutexLocker l(&lock);
        known.insert(table, key);
        return key;
    }
};

}

// PgCatalog::isPostgres decides between the two statics. Any connection that is not PostgreSQL
// gets the SQLite dialect.
const Dialect &dialect(const QSqlDatabase &db)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (PgCatalog::isPostgres(db))
        return postgres;
    return sqlite;
}

const Dialect &dialect(const ProcContext &ctx) { return dialect(ctx.db()); }

// ---------- parameter definitions and the registration table ----------

ProcParamDef in(const char *name, Type type) { return {QString::fromLatin1(name), type, false}; }
// Output parameters default to Int.
ProcParamDef out(const char *name, Type type) { return {QString::fromLatin1(name), type, true}; }
ProcParamDef retorno() { return out("@Retorno"); }

// Procedures::add lowercases each name and replaces an earlier definition with the same name.
void add(std::initializer_list<Entry> table)
{
    for (const Entry &e : table)
        Procedures::add({QString::fromLatin1(e.name), e.params, e.body});
}

// ---------- @Retorno ----------

void ok(ProcContext &ctx) { ctx.setOut(QStringLiteral("Retorno"), 1); }
// numRowsAffected is the count of the last statement run through ctx. A -1 here makes
// Procedures::call roll back the call's writes.
void okIfAffected(ProcContext &ctx) { ctx.setOut(QStringLiteral("Retorno"), ctx.numRowsAffected() > 0 ? 1 : -1); }

// ---------- readers ----------

qint64 keyOf(const ProcContext &ctx, const QString &param) { return ctx.inInt(param, 0); }

// 0, negative values and NULL all give a null QVariant, so an optional reference column is stored
// as NULL, never as 0.
QVariant keyOrNull(const ProcContext &ctx, const QString &param)
{
    const qint64 k = keyOf(ctx, param);
    return k > 0 ? QVariant(k) : QVariant();
}

QVariant textOrNull(const ProcContext &ctx, const QString &param)
{
    // Trimming comes first, so "   " is NULL too.
    const QString t = ctx.inText(param).trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The length is checked after trimming: with max 10, " abcdefghijk " (11 characters once trimmed)
// is refused. ctx.fail throws, so a value is returned only when it fits or when a blank is
// allowed.
QVariant text(ProcContext &ctx, const QString &param, int max, const QString &what, const QString &missing)
{
    const QVariant v = textOrNull(ctx, param);
    if (v.isNull()) {
        if (!missing.isEmpty())
            ctx.fail(missing);
        return v;
    }
    if (v.toString().size() > max)
        ctx.fail(QStringLiteral("%1 deve ter no máximo %2 caracteres.").arg(what).arg(max));
    return v;
}

// Any nonzero input, such as 5 or -1, is stored as 1.
QVariant flag(const ProcContext &ctx, const QString &param) { return ctx.inInt(param, 0) != 0 ? 1 : 0; }

// isNull treats an absent parameter and a NULL one alike, so both keep `current`.
bool flagOr(const ProcContext &ctx, const QString &param, bool current) { return ctx.isNull(param) ? current : ctx.inInt(param) != 0; }

// The text must be in ServerClock's storage form to parse; anything else throws with the parameter
// name and the text.
QVariant dateTimeOrNull(ProcContext &ctx, const QString &param)
{
    if (ctx.isNull(param))
        return QVariant();
    const QDateTime dt = ServerClock::fromStorage(ctx.inText(param));
    if (!dt.isValid())
        ctx.fail(QStringLiteral("Data inválida em %1: %2.").arg(param, ctx.inText(param)));
    return dialect(ctx).dateTime(dt);
}

// Example: with current = 3, an absent @Qtd gives 3, @Qtd = 5 gives 5, and @Qtd = -2 is refused.
qint64 nonNegative(ProcContext &ctx, const QString &param, qint64 current)
{
    const qint64 v = ctx.isNull(param) ? current : ctx.inInt(param);
    if (v < 0)
        ctx.fail(QStringLiteral("As quantidades não podem ser negativas (%1 = %2).").arg(param).arg(v));
    return v;
}

// ---------- checks ----------

bool exists(ProcContext &ctx, const QString &sql, const QVariantList &values) { return !ctx.scalar(sql, values).isNull(); }

namespace {
// The table and column are written into the SQL text as given; only the key is bound.
bool rowExists(ProcContext &ctx, const char *table, const char *column, const QVariant &key)
{
    return exists(ctx, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(column)), {key});
}
}

// A key of 0 or below fails at once, without a query.
void requireRow(ProcContext &ctx, qint64 key, const char *table, const char *column, const QString &message)
{
    if (key <= 0 || !rowExists(ctx, table, column, key))
        ctx.fail(message);
}

// For keyColumn "CodItem" the parameter read is "@CodItem". An absent or 0 value fails with
// `notFound` because requireRow refuses keys not above 0.
qint64 rowKey(ProcContext &ctx, const char *table, const char *keyColumn, const QString &notFound)
{
    const qint64 id = keyOf(ctx, QStringLiteral("@") + QString::fromLatin1(keyColumn));
    requireRow(ctx, id, table, keyColumn, notFound);
    return id;
}

qint64 keyToSave(ProcContext &ctx, bool insert, const char *table, const char *keyColumn, const QString &notFound)
{
    return insert ? 0 : rowKey(ctx, table, keyColumn, notFound);
}

// Absent and NULL are both refused. A given value is converted with toLongLong, so text that is
// not a number gives 0.
qint64 requiredParam(ProcContext &ctx, const QString &param, const QString &missing)
{
    if (ctx.isNull(param))
        ctx.fail(QStringLiteral("%1 (%2).").arg(missing, param));
    return ctx.inInt(param);
}

// `notFound` is expected to hold %1, which receives the key.
qint64 existingKey(ProcContext &ctx, const QString &param, const char *table, const char *column, const QString &missing, const QString &notFound)
{
    const qint64 id = requiredParam(ctx, param, missing);
    if (!rowExists(ctx, table, column, id))
        ctx.fail(notFound.arg(id));
    return id;
}

// References are tried in list order, so the first matching one supplies the message.
void refuseIfReferenced(ProcContext &ctx, const QVariant &key, const QList<Reference> &references)
{
    for (const Reference &r : references)
        if (rowExists(ctx, r.table, r.column, key))
            ctx.fail(r.message);
}

// ---------- the server clock ----------

QVariant now(const ProcContext &ctx)
{
    // a server's own clock, shared by every workstation, unless the program's clock is fixed
    if (PgCatalog::isPostgres(ctx.db()) && !ServerClock::isFixed()) {
        // through the call's own path, so it travels with the call's savepoint
        QSqlQuery q = const_cast<ProcContext &>(ctx).exec(QStringLiteral("SELECT statement_timestamp()::timestamp(3)"));
        // statement_timestamp() is cast to millisecond precision without a zone. If no row comes
        // back, the local ServerClock value below is used instead.
        if (q.next())
            return dialect(ctx).dateTime(q.value(0).toDateTime());
    }
    // SQLite, or a fixed clock on either engine.
    return dialect(ctx).dateTime(ServerClock::now());
}

// ---------- rows ----------

void Row::set(const char *column, const QVariant &value)
{
    // Columns and values are appended in step, so their order is the order of the set calls, and
    // the lists stay the same length.
    m_cols << QString::fromLatin1(column);
    m_vals << value;
}

// isSet tests only whether the parameter is present, so a parameter passed as NULL still writes
// NULL into the column.
void Row::setIf(const ProcContext &ctx, const QString &param, const char *column, const QVariant &value)
{
    if (ctx.isSet(param))
        set(column, value);
}

void Row::setFor(bool insert, const ProcContext &ctx, const QString &param, const char *column, const QVariant &value)
{
    if (insert)
        set(column, value);
    else
        setIf(ctx, param, column, value);
}

// The dialect gets an empty key column, so PostgreSQL looks up the table's primary key, while
// SQLite reads last_insert_rowid().
qint64 Row::insert(ProcContext &ctx, const char *table) const
{
    QStringList marks;
    for (int i = 0; i < m_cols.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(table), m_cols.join(u','), marks.join(u','));
    return dialect(ctx).insertReturningKey(ctx, sql, m_vals, QString());
}

// With nothing to set, no statement runs and 1 is returned, so an update that changes nothing
// counts as done. The key is bound last to match the trailing WHERE placeholder.
int Row::update(ProcContext &ctx, const char *table, const char *keyColumn, const QVariant &key) const
{
    if (m_cols.isEmpty())
        return 1;
    QStringList sets;
    for (const QString &c : m_cols)
        sets << c + QStringLiteral(" = ?");
    ctx.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(QLatin1String(table), sets.join(QStringLiteral(", ")), QLatin1String(keyColumn)),
             m_vals + QVariantList{key});
    return ctx.numRowsAffected();
}

// On insert, the new key is written to the output parameter named keyColumn. On update, the row
// count is not returned here.
void Row::save(ProcContext &ctx, bool insert, const char *table, const char *keyColumn, qint64 key) const
{
    if (insert)
        ctx.setOut(QString::fromLatin1(keyColumn), this->insert(ctx, table));
    else
        update(ctx, table, keyColumn, key);
}

// ON CONFLICT needs `keys` to match a unique or primary-key constraint of the table and to be
// among the row's columns.
void Row::upsert(ProcContext &ctx, const char *table, const QStringList &keys) const
{
    ctx.exec(dialect(ctx).upsert(QLatin1String(table), m_cols, keys), m_vals);
}

}
