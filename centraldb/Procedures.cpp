/*
 * Keeps the registry of procedures and runs calls to them. Hand-written procedures arrive through
 * add. A name that is not registered but has the form SPI, SPU or SPD followed by a table name is
 * generated on first request from the table's columns and cached in a second map; g_lock guards
 * both maps. ProcContext is a body's view of one call: it reads and writes parameters in the
 * caller's value map under normalized keys, and runs statements that raise DbError with readable
 * text. call() finds the definition, wraps the body in a transaction or savepoint, ends or undoes
 * it, and retries on server conflicts.
 */
#include "centraldb/Procedures.h"
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"
#include "centraldb/SqliteHandle.h"
#include "centraldb/postgres/PgCatalog.h"
#include "centraldb/postgres/PgDirect.h"

#include <QRandomGenerator>
#include <QThread>

#include <optional>

#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// Both maps are function statics created on first use; every access in add and find holds g_lock.
QMutex g_lock;
QMap<QString, ProcDef> &handWritten()
{
    static QMap<QString, ProcDef> m;
    return m;
}
QMap<QString, ProcDef> &generated()
{
    static QMap<QString, ProcDef> m;
    return m;
}

// PostgreSQL errors, recognised by a native code and a driver text starting with QPSQL, go to
// PgCatalog. SQLite messages are matched by their text: "UNIQUE constraint failed: t.c" yields
// "t.c" from the part after the colon.
QString sqlErrorText(const QSqlError &e)
{
    const QString t = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (!e.nativeErrorCode().isEmpty() && e.driverText().startsWith(QLatin1String("QPSQL")))
        return PgCatalog::errorText(t, e.nativeErrorCode());
    if (t.contains(QLatin1String("FOREIGN KEY constraint failed")))
        return QStringLiteral("Não é possível excluir ou alterar: o registro está em uso por outros cadastros.");
    if (t.contains(QLatin1String("UNIQUE constraint failed")))
        return QStringLiteral("Já existe um registro com estes dados (%1).").arg(t.section(QLatin1Char(':'), 1).trimmed());
    if (t.contains(QLatin1String("NOT NULL constraint failed")))
        return QStringLiteral("Campo obrigatório não informado (%1).").arg(t.section(QLatin1Char(':'), 1).trimmed());
    return t;
}

// Matching is by substring, in this order: "BIGINT" gives LongLong, "NUMERIC(10,2)" gives Double,
// "timestamp without time zone" gives QDateTime, and "character varying(50)" falls through to
// QString. BIT matches only as the whole declaration.
QMetaType::Type typeOfDecl(const QString &decl)
{
    const QString d = decl.toUpper();
    if (d.contains(QLatin1String("INT")) || d == QLatin1String("BIT"))
        return QMetaType::LongLong;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("MONEY"))
        || d.contains(QLatin1String("DECIMAL")) || d.contains(QLatin1String("NUMERIC")))
        return QMetaType::Double;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIMESTAMP")))
        return QMetaType::QDateTime;
    if (d.contains(QLatin1String("BYTEA")) || d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("IMAGE")) || d.contains(QLatin1String("BINARY")))
        return QMetaType::QByteArray;
    return QMetaType::QString;
}

// pk is the 1-based position of the column within the primary key, or 0 when the column is not
// part of it, as both catalogue readers fill it.
struct Column {
    QString name, decl;
    int pk = 0;
};

// The same on a PostgreSQL catalogue: the schemas in the same order; an identity key reads as
// the embedded engine's INTEGER key.
bool readPgTable(QSqlDatabase db, const QString &table, QString *qualified, QList<Column> *cols)
{
    // Schemas are tried in PgCatalog::schemas() order, and the first one holding the table wins.
    // indkey positions are rebased so that the first key column is 1, matching SQLite's
    // table_info.
    for (const QString &s : PgCatalog::schemas()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT a.attname, CASE WHEN a.attidentity <> '' THEN 'INTEGER' ELSE format_type(a.atttypid, a.atttypmod) END, "
            "CASE WHEN a.attnum = ANY(i.indkey) THEN array_position(i.indkey::int2[], a.attnum) - array_lower(i.indkey::int2[], 1) + 1 ELSE 0 END "
            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
            "WHERE n.nspname = ? AND c.relname = lower(?) AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
        q.addBindValue(s);
        q.addBindValue(table);
        // A failed query ends the search instead of trying the next schema.
        if (!q.exec())
            return false;
        while (q.next())
            cols->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
        if (!cols->isEmpty()) {
            *qualified = s + u'.' + table.toLower();
            return true;
        }
    }
    return false;
}

// Finds the table (main catalogue first, then every attached one) and reads its columns.
bool readTable(QSqlDatabase db, const QString &table, QString *qualified, QList<Column> *cols)
{
    if (PgCatalog::isPostgres(db))
        return readPgTable(db, table, qualified, cols);
    QStringList schemas{QStringLiteral("main")};
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA database_list")))
        while (q.next())
            if (q.value(1).toString() != QLatin1String("main") && q.value(1).toString() != QLatin1String("temp"))
                schemas << q.value(1).toString();
    for (const QString &s : schemas) {
        QSqlQuery t(db);
        // COLLATE NOCASE lets any spelling of the name match; the stored name is used from here
        // on.
        t.prepare(QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE").arg(s));
        t.addBindValue(table);
        if (!t.exec() || !t.next())
            continue;
        const QString real = t.value(0).toString();
        QSqlQuery info(db);
        // table_info columns: 1 is the name, 2 the declared type, 5 the key position.
        if (!info.exec(QStringLiteral("PRAGMA \"%1\".table_info(\"%2\")").arg(s, real)))
            return false;
        while (info.next())
            cols->append({info.value(1).toString(), info.value(2).toString(), info.value(5).toInt()});
        *qualified = QStringLiteral("\"%1\".\"%2\"").arg(s, real);
        return true;
    }
    return false;
}

// Only the sole key column declared exactly INTEGER (any letter case) counts. A composite key of
// two INTEGER columns has no auto key, and neither has a BIGINT key. PostgreSQL identity columns
// are reported as INTEGER by readPgTable, so they qualify.
bool isAutoKey(const QList<Column> &cols, const Column &c)
{
    int pks = 0;
    for (const Column &x : cols)
        pks += x.pk > 0;
    return c.pk > 0 && pks == 1 && c.decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
}

// Catalogue names are double-quoted in the generated SQL.
QString quoted(const QString &n) { return QLatin1Char('"') + n + QLatin1Char('"'); }

std::optional<ProcDef> generate(QSqlDatabase db, const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^SP([IUD])(.+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QChar op = m.captured(1).toUpper().at(0);
    QString table;
    QList<Column> cols;
    if (!readTable(db, m.captured(2), &table, &cols) || cols.isEmpty())
        return std::nullopt;

    ProcDef def;
    def.name = name;
    QList<Column> keys, rest;
    for (const Column &c : cols)
        (c.pk > 0 ? keys : rest).append(c);
    if (keys.isEmpty())
        return std::nullopt;

    if (op == u'I') {
        // Every column is a parameter; the auto key is an output that receives the new key.
        for (const Column &c : cols)
            def.params.append({u'@' + c.name, typeOfDecl(c.decl), isAutoKey(cols, c)});
        def.params.append({QStringLiteral("@Retorno"), QMetaType::LongLong, true});
        def.body = [table, cols](ProcContext &ctx) {
            QStringList names, marks;
            QVariantList values;
            QString autoKey;
            for (const Column &c : cols) {
                if (isAutoKey(cols, c)) {
                    autoKey = c.name;
                    continue;
                }
                // Absent columns are left out of the statement, but a column passed as NULL is
                // written as NULL.
                if (!ctx.isSet(c.name))
                    continue;   // the column's default applies
                names << quoted(c.name);
                marks << QStringLiteral("?");
                values << ctx.in(c.name);
            }
            // When no column was given, DEFAULT VALUES inserts a row made of defaults.
            const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
            // autoKey is empty when the table has no auto key; the output is then skipped.
            const qint64 id = ProcKit::dialect(ctx).insertReturningKey(ctx, sql, values, autoKey);
            if (!autoKey.isEmpty())
                ctx.setOut(autoKey, id);
            ctx.setOut(QStringLiteral("Retorno"), 1);
        };
    } else if (op == u'U') {
        for (const Column &c : cols)
            def.params.append({u'@' + c.name, typeOfDecl(c.decl), false});
        def.params.append({QStringLiteral("@Retorno"), QMetaType::LongLong, true});
        def.body = [table, keys, rest](ProcContext &ctx) {
            QStringList sets, where;
            QVariantList values, keyValues;
            for (const Column &c : rest)
                if (ctx.isSet(c.name)) {
                    sets << quoted(c.name) + QStringLiteral(" = ?");
                    values << ctx.in(c.name);
                }
            // Every key column must be given; ctx.fail throws before any statement runs.
            for (const Column &k : keys) {
                if (ctx.isNull(k.name))
                    ctx.fail(QStringLiteral("Chave não informada: @%1.").arg(k.name));
                where << quoted(k.name) + QStringLiteral(" = ?");
                keyValues << ctx.in(k.name);
            }
            // The keys are checked first, so a call without keys still fails even when there is
            // nothing to set.
            if (sets.isEmpty()) {
                ctx.setOut(QStringLiteral("Retorno"), 1);
                return;
            }
            ctx.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                     values + keyValues);
            ctx.setOut(QStringLiteral("Retorno"), ctx.numRowsAffected() > 0 ? 1 : -1);
        };
    } else {
        // A delete takes only the key columns.
        for (const Column &k : keys)
            def.params.append({u'@' + k.name, typeOfDecl(k.decl), false});
        def.params.append({QStringLiteral("@Retorno"), QMetaType::LongLong, true});
        def.body = [table, keys](ProcContext &ctx) {
            QStringList where;
            QVariantList values;
            for (const Column &k : keys) {
                if (ctx.isNull(k.name))
                    ctx.fail(QStringLiteral("Chave não informada: @%1.").arg(k.name));
                where << quoted(k.name) + QStringLiteral(" = ?");
                values << ctx.in(k.name);
            }
            ctx.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))), values);
            ctx.setOut(QStringLiteral("Retorno"), ctx.numRowsAffected() > 0 ? 1 : -1);
        };
    }
    return def;
}

// sqliteAutocommit returning 0 means a transaction is open on the connection.
bool inTransaction(QSqlDatabase db)
{
    if (PgCatalog::isPostgres(db))
        return PgCatalog::inTransaction(db);
    // autocommit off means a transaction is open on this connection
    return sqliteAutocommit(db.driver()->handle()) == 0;
}

void run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(sqlErrorText(q.lastError()), q.lastError().nativeErrorCode());
}

}

// ---------- ProcContext ----------

ProcContext::ProcContext(QSqlDatabase db, QMap<QString, QVariant> *values) : m_db(db), m_values(values) {}

// An absent parameter and one stored as a typed null both come back as an invalid QVariant, so
// isNull covers both.
QVariant ProcContext::in(const QString &name) const
{
    const QVariant v = m_values->value(Procedures::key(name));
    return v.isNull() ? QVariant() : v;
}
bool ProcContext::isNull(const QString &name) const { return in(name).isNull(); }
// Presence only: a parameter passed as NULL is set.
bool ProcContext::isSet(const QString &name) const { return m_values->contains(Procedures::key(name)); }
qint64 ProcContext::inInt(const QString &name, qint64 fallback) const
{
    const QVariant v = in(name);
    return v.isNull() ? fallback : v.toLongLong();
}
double ProcContext::inFloat(const QString &name, double fallback) const
{
    const QVariant v = in(name);
    return v.isNull() ? fallback : v.toDouble();
}
QString ProcContext::inText(const QString &name) const { return in(name).toString(); }
// Writes into the map the caller gave to call, so outputs reach the caller; "Retorno" is stored as
// "@retorno".
void ProcContext::setOut(const QString &name, const QVariant &value) { m_values->insert(Procedures::key(name), value); }

// Values are converted to storage form on both paths, and the affected count is kept for
// numRowsAffected.
QSqlQuery ProcContext::exec(const QString &sql, const QVariantList &values)
{
    if (PgDirect::available(m_db)) {
        // prepared once per session, and sent with the call's savepoint in one round trip
        QVariantList stored;
        stored.reserve(values.size());
        for (const QVariant &v : values)
            stored << Procedures::toStorage(v);
        QSqlQuery q = PgDirect::exec(m_db, sql, stored);
        m_lastAffected = q.numRowsAffected();
        return q;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Prepare and execution failures both throw DbError with the translated text and the native
    // code.
    if (!q.prepare(sql))
        throw DbError(sqlErrorText(q.lastError()), q.lastError().nativeErrorCode());
    for (const QVariant &v : values)
        q.addBindValue(Procedures::toStorage(v));
    if (!q.exec())
        throw DbError(sqlErrorText(q.lastError()), q.lastError().nativeErrorCode());
    m_lastAffected = q.numRowsAffected();
    return q;
}

QVariant ProcContext::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = exec(sql, values);
    // The first column of the first row, or null when there is no row.
    return q.next() ? q.value(0) : QVariant();
}

qint64 ProcContext::lastInsertId()
{
    // On PostgreSQL, lastval() gives the last sequence value this session produced.
    return scalar(PgCatalog::isPostgres(m_db) ? QStringLiteral("SELECT lastval()") : QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

// Throws, so a body stops here and call undoes its writes.
void ProcContext::fail(const QString &message) const { throw DbError(message); }

// ---------- registry ----------

namespace Procedures {

// " Retorno " becomes "@retorno" and "@CodItem" becomes "@coditem", so callers may use either
// form.
QString key(const QString &name)
{
    QString k = name.trimmed().toLower();
    if (!k.startsWith(u'@'))
        k.prepend(u'@');
    return k;
}

void add(const ProcDef &def)
{
    QMutexLocker l(&g_lock);
    // A later add with the same lowercased name replaces the earlier one.
    handWritten().insert(def.name.toLower(), def);
}

// Hand-written definitions win over generated ones. The returned pointer refers into the map, and
// generation runs its catalogue queries while holding the lock.
const ProcDef *find(QSqlDatabase db, const QString &name)
{
    const QString k = name.trimmed().toLower();
    QMutexLocker l(&g_lock);
    auto it = handWritten().constFind(k);
    if (it != handWritten().constEnd())
        return &it.value();
    auto g = generated().constFind(k);
    if (g != generated().constEnd())
        return &g.value();
    // A name that cannot be generated is not cached, so each later find tries again.
    auto def = generate(db, name.trimmed());
    if (!def)
        return nullptr;
    return &generated().insert(k, *def).value();
}

// Example: true becomes 1, and a QTime of 9:05:03 becomes "09:05:03".
QVariant toStorage(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDateTime: return ServerClock::toStorage(v.toDateTime());
    case QMetaType::QDate: return ServerClock::toStorage(v.toDate());
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v;
    }
}

QVariant call(QSqlDatabase db, const QString &name, QMap<QString, QVariant> &values)
{
    const ProcDef *def = find(db, name);
    if (!def)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    // Inputs are converted in place in the caller's map, which the body then reads and writes.
    for (auto it = values.begin(); it != values.end(); ++it)
        it.value() = toStorage(it.value());

    const bool server = PgCatalog::isPostgres(db);
    // on the server the statements that open, end and undo the call travel with the body's own
    // (PgDirect): a call whose body wrote nothing sends none of them
    const bool direct = server && PgDirect::available(db);
    if (direct)
        PgDirect::settle(db);   // a caller's BEGIN still waiting decides whether this call nests
    // Inside a caller's transaction the call opens a savepoint; otherwise it opens its own
    // transaction. BEGIN IMMEDIATE takes SQLite's write lock at once.
    const bool nested = inTransaction(db);
    static QAtomicInteger<int> seq;
    // The atomic counter gives each call its own name (proc_1, proc_2, …), so nested calls never
    // share a savepoint.
    const QString sp = QStringLiteral("proc_%1").arg(++seq);
    const QString open = nested ? QStringLiteral("SAVEPOINT ") + sp : server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
    // On the server two workstations may collide (a deadlock, a serialization failure): the
    // call is undone and run again a few times before the user hears of it.
    const int attempts = server ? 6 : 1;
    // A copy of the converted inputs, restored before each retry so that outputs from a failed
    // attempt do not carry over.
    const QMap<QString, QVariant> given = values;
    auto send = [&](const QStringList &statements) {
        if (direct) {
            for (const QString &s : statements)
                PgDirect::queue(db, s);
            PgDirect::flush(db);
        } else {
            for (const QString &s : statements)
                run(db, s);
        }
    };
    // the call's writes go; the caller's transaction stays usable
    auto rollback = [&] {
        // unqueue succeeds while the opening statement is still queued, which means nothing was
        // sent.
        if (direct && PgDirect::unqueue(db, open))
            return;   // nothing reached the server
        // Rolling back to the savepoint and releasing it leaves the caller's own transaction open.
        send(nested ? QStringList{QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp, QStringLiteral("RELEASE SAVEPOINT ") + sp} : QStringList{QStringLiteral("ROLLBACK")});
    };
    // after a failure: also when the server refuses the rollback itself (a lost connection)
    auto undo = [&] {
        // A failing rollback is swallowed so that the body's original error is the one rethrown.
        try {
            rollback();
        } catch (const DbError &) {
        }
    };
    bool retriedPlan = false;
    for (int attempt = 1;; ++attempt) {
        if (direct)
            PgDirect::queue(db, open);
        else
            run(db, open);
        ProcContext ctx(db, &values);
        try {
            def->body(ctx);
            const QVariant ret = values.value(QStringLiteral("@retorno"));
            // A @Retorno of -1 undoes the writes, but the call still returns normally.
            if (!ret.isNull() && ret.toInt() == -1) {
                rollback();
            } else if (direct && PgDirect::unqueue(db, open)) {
                // nothing was sent: nothing to end
            } else if (direct && nested) {
                PgDirect::queue(db, QStringLiteral("RELEASE SAVEPOINT ") + sp);   // goes with the next statement
            } else {
                send({nested ? QStringLiteral("RELEASE SAVEPOINT ") + sp : QStringLiteral("COMMIT")});
            }
            // The transaction or savepoint has been ended or queued before the value is returned.
            return ctx.returnValue;
        } catch (const DbError &e) {
            undo();
            // a statement prepared before a schema change may need preparing anew: once
            const bool replan = e.sqlState() == QLatin1String("0A000") && !retriedPlan;
            // Only one replan per call; a second 0A000 error is treated like any other error.
            retriedPlan = retriedPlan || replan;
            // Retries happen only for conflicts (on the server, up to 6 attempts) and for the
            // single replan. A replan still uses up an attempt number.
            if (!replan && (!e.isConflict() || attempt >= attempts))
                throw;
            values = given;
            if (!replan)
                QThread::msleep(QRandomGenerator::global()->bounded(5, 20 * attempt));
        } catch (...) {
            // Any other exception is undone and rethrown without a retry.
            undo();
            throw;
        }
    }
}

}
