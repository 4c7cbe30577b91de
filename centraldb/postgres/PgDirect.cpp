/*
 * Runs SQL on the libpq connection behind an open Qt PostgreSQL connection and hands the rows back
 * as a QSqlQuery. Each statement text is prepared once per server session under a generated name,
 * then executed in a pipeline together with any statements queued for that connection. Its result
 * is wrapped in DirectResult, which converts values the way its own comment describes. The
 * per-connection state (prepared names, the queue) sits in a global map keyed by the PGconn and
 * guarded by one mutex, and it is reset whenever the server process behind the connection changes.
 * numbered and numberedNames rewrite `?` or `:name` placeholders as `$n` outside quotes and
 * comments.
 */
#include "centraldb/postgres/PgDirect.h"
#include "centraldb/DbError.h"
#include "centraldb/postgres/PgCatalog.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// type oids of the server's built-in types
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
};

// Maps a column's type oid to the Qt type used for its values; any oid not listed here, text and
// varchar included, becomes QString.
QMetaType::Type typeOf(Oid oid)
{
    switch (oid) {
    case kBool: return QMetaType::Bool;
    case kInt8: return QMetaType::LongLong;
    case kInt2:
    case kInt4: return QMetaType::Int;
    case kOid: return QMetaType::UInt;
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::Double;
    case kDate: return QMetaType::QDate;
    case kTime: return QMetaType::QTime;
    case kTimestamp:
    case kTimestampTz: return QMetaType::QDateTime;
    case kBytea: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

// The server spells float and numeric specials as words, so those three are matched explicitly
// before the ordinary parse.
double toDouble(const char *text)
{
    const QByteArray t(text);
    if (t == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (t == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (t == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return t.toDouble();
}

// Expects at least eleven characters: the space after the date becomes 'T' for the ISO parse. A
// zone of hours only, as in "...09.123+03", gains ":00"; a zone such as "+05:30" has ':' three
// from the end and is left alone.
QDateTime toDateTime(const char *text, bool withZone)
{
    // "2024-05-06 07:08:09.123" (+zone for timestamptz): local time, as the program's clock
    QString t = QString::fromLatin1(text);
    t[10] = u'T';
    if (withZone) {
        // "+03" -> "+03:00"
        const int n = int(t.size());
        if (n > 3 && (t.at(n - 3) == u'+' || t.at(n - 3) == u'-'))
            t += QStringLiteral(":00");
        return QDateTime::fromString(t, Qt::ISODateWithMs).toLocalTime();
    }
    return QDateTime::fromString(t, Qt::ISODateWithMs);
}

// The rows of one statement, read as Qt's PostgreSQL driver reads them.
class DirectResult final : public QSqlResult {
public:
    // Takes ownership of `res` (cleared in the destructor). Only a tuples result with at least one
    // column counts as a select, so a command's result reports size -1.
    DirectResult(const QSqlDriver *driver, PGresult *res) : QSqlResult(driver), m_res(res)
    {
        const bool rows = PQresultStatus(res) == PGRES_TUPLES_OK;
        setSelect(rows && PQnfields(res) > 0);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        setForwardOnly(false);   // every row is here already
    }
    ~DirectResult() override { PQclear(m_res); }

protected:
    // An out-of-range row or field gives an invalid QVariant, and SQL NULL gives a null QVariant
    // of the column's Qt type. Values arrive in text form, so each case parses the server's text.
    QVariant data(int field) override
    {
        const int row = at();
        if (row < 0 || row >= PQntuples(m_res) || field < 0 || field >= PQnfields(m_res))
            return QVariant();
        const Oid oid = PQftype(m_res, field);
        const QMetaType::Type type = typeOf(oid);
        if (PQgetisnull(m_res, row, field))
            return QVariant(QMetaType(type));
        const char *v = PQgetvalue(m_res, row, field);
        switch (type) {
        // The server writes booleans as 't' or 'f'.
        case QMetaType::Bool: return QVariant(v[0] == 't');
        case QMetaType::LongLong:
            // as the driver: unsigned unless negative
            return v[0] == '-' ? QVariant(QByteArray(v).toLongLong()) : QVariant(QByteArray(v).toULongLong());
        case QMetaType::Int: return QVariant(QByteArray(v).toInt());
        case QMetaType::UInt: return QVariant(QByteArray(v).toUInt());
        case QMetaType::Double: return QVariant(toDouble(v));
        case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(v), Qt::ISODate));
        case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(v), Qt::ISODateWithMs));
        case QMetaType::QDateTime: return QVariant(toDateTime(v, oid == kTimestampTz));
        // PQunescapeBytea decodes the text form of bytea into a fresh buffer, which is copied and
        // then freed.
        case QMetaType::QByteArray: {
            size_t len = 0;
            unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &len);
            const QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(len));
            PQfreemem(raw);
            return QVariant(out);
        }
        default: return QVariant(QString::fromUtf8(v, PQgetlength(m_res, row, field)));
        }
    }
    // A row outside the result counts as null.
    bool isNull(int field) override
    {
        const int row = at();
        return row < 0 || row >= PQntuples(m_res) || PQgetisnull(m_res, row, field);
    }
    // Only carries the rows of an already executed statement; it cannot run a statement text
    // itself.
    bool reset(const QString &) override { return false; }
    // Any row index in range may be reached, in any order, because all rows are held in the
    // PGresult.
    bool fetch(int i) override
    {
        if (i < 0 || i >= PQntuples(m_res))
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // On an empty result this asks for row -1, which fetch refuses.
    bool fetchLast() override { return fetch(PQntuples(m_res) - 1); }
    int size() override { return isSelect() ? PQntuples(m_res) : -1; }
    // PQcmdTuples gives an empty string for commands without a row count, which reads as 0.
    int numRowsAffected() override { return QByteArray(PQcmdTuples(m_res)).toInt(); }
    QSqlRecord record() const override
    {
        QSqlRecord r;
        if (!isSelect())
            return r;
        for (int i = 0; i < PQnfields(m_res); ++i)
        {
            QSqlField f(QString::fromUtf8(PQfname(m_res, i)), QMetaType(typeOf(PQftype(m_res, i))));
            // The field's SQL type is the raw type oid, not a Qt type.
            f.setSqlType(int(PQftype(m_res, i)));
            r.append(f);
        }
        return r;
    }
    // The PGresult stays owned by this result; the handle is only valid while the query lives.
    QVariant handle() const override { return QVariant::fromValue(static_cast<void *>(m_res)); }

public:
    static constexpr int kTag = 0x50474431;   // tells this result from the driver's
    int tag = kTag;
    const PGresult *result() const { return m_res; }

private:
    PGresult *m_res;
};

// State of one connection's server session: prepared statement names by SQL text, the counter that
// numbers new names, and statements waiting to be sent ahead of the next statement.
struct Session {
    int backend = 0;                      // the server process: a new session prepares anew
    QHash<QString, QByteArray> prepared;  // SQL text -> statement name
    int seq = 0;
    QStringList queued;
};

// Guards g_sessions and every Session in it; held only while reading or changing them, never
// across network I/O.
QMutex g_lock;
QHash<PGconn *, Session> g_sessions;
// When the session holds this many prepared texts and a new one arrives, send queues DEALLOCATE
// ALL and empties the map.
constexpr int kMaxPrepared = 300;

// Null unless the connection is open, is PostgreSQL and its driver handle is typed as a libpq
// connection pointer; the pointer is then read out of the QVariant.
PGconn *connectionOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !PgCatalog::isPostgres(db))
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

// Call with g_lock held. The entry is created on first use. A different backend PID means a new
// server session in which earlier prepared names do not exist, so the whole entry, queue included,
// starts again.
Session &sessionOf(PGconn *conn)
{
    Session &s = g_sessions[conn];
    const int pid = PQbackendPID(conn);
    if (s.backend != pid) {
        s = Session();
        s.backend = pid;
    }
    return s;
}

// Parameters are sent as text: booleans as "1"/"0", doubles in shortest round-trip form, byte
// arrays in bytea's "\x" hex form, anything else through its string form in UTF-8.
QByteArray textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    default: return v.toString().toUtf8();
    }
}

// Takes the SQLSTATE from the result; the message falls back to the connection's when there is no
// result or its message is blank.
DbError failureOf(const PGresult *res, PGconn *conn)
{
    const QString state = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    QString text = res ? QString::fromUtf8(PQresultErrorMessage(res)) : QString();
    if (text.trimmed().isEmpty())
        text = QString::fromUtf8(PQerrorMessage(conn));
    return DbError(PgCatalog::errorText(text, state), state);
}

// One pipeline: the queued statements, a prepare when the text is new, the statement itself, a
// sync; then every answer read. Returns the statement's result (owned by the caller).
PGresult *send(QSqlDatabase db, PGconn *conn, const QString &sql, const QVariantList &values)
{
    // a forward-only reader of Qt's driver left rows unread: the driver drops them first
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        QSqlQuery(db).exec(QStringLiteral("SELECT 1"));

    // The queue is taken whole here, so whatever happens below, those statements are no longer
    // queued.
    QMutexLocker l(&g_lock);
    Session &s = sessionOf(conn);
    QStringList queued;
    queued.swap(s.queued);
    // a release left waiting by an earlier call means nothing once its transaction ended (those
    // queued after a rollback to a savepoint are sent: the rollback makes the transaction usable)
    if (PQtransactionStatus(conn) != PQTRANS_INTRANS)
        while (!queued.isEmpty() && queued.first().startsWith(QLatin1String("RELEASE ")))
            queued.removeFirst();
    QByteArray name;
    bool prepare = false;
    int count = 0;
    QByteArray text;
    // An empty `sql` only sends the queued statements.
    if (!sql.isEmpty()) {
        name = s.prepared.value(sql);
        if (name.isEmpty() && s.prepared.size() >= kMaxPrepared) {
            // texts built with different filters add up: start the session's list again
            queued.append(QStringLiteral("DEALLOCATE ALL"));
            s.prepared.clear();
        }
        if (name.isEmpty()) {
            // The counter is not reset by DEALLOCATE ALL, so a new name never repeats an earlier
            // one of the same server session.
            name = "vd_" + QByteArray::number(++s.seq);
            text = PgDirect::numbered(sql, &count).toUtf8();
            prepare = true;
        }
    }
    l.unlock();

    // Nothing queued and no statement: no pipeline is opened and the caller gets null.
    if (queued.isEmpty() && sql.isEmpty())
        return nullptr;

    std::vector<QByteArray> texts;
    std::vector<const char *> params;
    // The reserve keeps `texts` from reallocating, which would leave the pointers stored in
    // `params` dangling; a null value is sent as a null pointer, i.e. SQL NULL.
    texts.reserve(size_t(values.size()));
    for (const QVariant &v : values) {
        texts.push_back(v.isNull() ? QByteArray() : textOf(v));
        params.push_back(v.isNull() ? nullptr : texts.back().constData());
    }

    if (!PQenterPipelineMode(conn))
        throw failureOf(nullptr, conn);
    // Leaves pipeline mode on every throw below.
    auto leave = qScopeGuard([conn] { PQexitPipelineMode(conn); });
    bool sent = true;
    for (const QString &q : queued)
        sent = sent && PQsendQueryParams(conn, q.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (prepare)
        sent = sent && PQsendPrepare(conn, name.constData(), text.constData(), count, nullptr);
    if (!sql.isEmpty())
        sent = sent && PQsendQueryPrepared(conn, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
    sent = sent && PQpipelineSync(conn);
    if (!sent)
        throw failureOf(nullptr, conn);

    // answers in order: each command's results then a null, the sync last
    const int first = int(queued.size()), prepareAt = prepare ? first : -1, execAt = first + (prepare ? 1 : 0);
    const int commands = execAt + (sql.isEmpty() ? 0 : 1);
    PGresult *mine = nullptr, *error = nullptr;
    bool prepared = false;
    // Each command's results end with a null from PQgetResult. The first error is kept and later
    // ones are cleared; after an error the server reports the following commands as aborted, and
    // those are cleared too. The first result of the statement itself is kept.
    for (int k = 0; k < commands; ++k) {
        while (PGresult *r = PQgetResult(conn)) {
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE || st == PGRES_NONFATAL_ERROR) {
                if (!error) {
                    error = r;
                    continue;
                }
            } else if (st != PGRES_PIPELINE_ABORTED) {
                if (k == prepareAt)
                    prepared = true;
                if (k == execAt && !mine) {
                    mine = r;
                    continue;
                }
            }
            PQclear(r);
        }
    }
    // the sync point
    while (PGresult *r = PQgetResult(conn)) {
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
    leave.dismiss();
    PQexitPipelineMode(conn);

    // The name is recorded only when the prepare succeeded, so a failed prepare is retried next
    // time under a new name.
    if (prepare && prepared) {
        QMutexLocker again(&g_lock);
        sessionOf(conn).prepared.insert(sql, name);
    }
    // An error from any command, queued ones included, discards the statement's result and throws.
    if (error) {
        PQclear(mine);
        const DbError e = failureOf(error, conn);
        PQclear(error);
        if (e.sqlState() == QLatin1String("0A000") || e.sqlState() == QLatin1String("26000")) {
            // the statement's plan no longer fits the tables (or the session lost it): prepare it
            // again the next time
            QMutexLocker again(&g_lock);
            sessionOf(conn).prepared.remove(sql);
        }
        throw e;
    }
    // Owned by the caller; null when only queued statements were sent.
    return mine;
}

}

namespace PgDirect {

bool available(const QSqlDatabase &db) { return connectionOf(db) != nullptr; }

// Throws DbError when there is no libpq connection; failures from send propagate. The returned
// query takes the DirectResult, which owns the PGresult.
QSqlQuery exec(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        throw DbError(QStringLiteral("A conexão com o servidor de banco de dados não está aberta."));
    PGresult *res = send(db, conn, sql, values);
    return QSqlQuery(new DirectResult(db.driver(), res));
}

// Does nothing without a libpq connection; the statement is sent ahead of the next statement on
// this connection.
void queue(QSqlDatabase db, const QString &sql)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return;
    QMutexLocker l(&g_lock);
    sessionOf(conn).queued.append(sql);
}

// Removes the first queued entry equal to `sql`; false when none matched or there is no
// connection.
bool unqueue(QSqlDatabase db, const QString &sql)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return false;
    QMutexLocker l(&g_lock);
    return sessionOf(conn).queued.removeOne(sql);
}

// Sends the queued statements at once, if there are any.
void flush(QSqlDatabase db)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return;
    {
        QMutexLocker l(&g_lock);
        if (sessionOf(conn).queued.isEmpty())
            return;
    }
    PQclear(send(db, conn, QString(), {}));
}

// Queued RELEASE statements alone are left waiting: [RELEASE a] sends nothing, while [RELEASE a,
// INSERT ...] sends both.
void settle(QSqlDatabase db)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return;
    {
        QMutexLocker l(&g_lock);
        const QStringList &q = sessionOf(conn).queued;
        if (std::none_of(q.cbegin(), q.cend(), [](const QString &s) { return !s.startsWith(QLatin1String("RELEASE ")); }))
            return;
    }
    PQclear(send(db, conn, QString(), {}));
}

// Drops every queued RELEASE and keeps the other queued statements.
void discard(QSqlDatabase db)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return;
    QMutexLocker l(&g_lock);
    sessionOf(conn).queued.removeIf([](const QString &q) { return q.startsWith(QLatin1String("RELEASE ")); });
}

// Drops all state kept for this connection; names already prepared on the server are not touched.
void forget(const QSqlDatabase &db)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return;
    QMutexLocker l(&g_lock);
    g_sessions.remove(conn);
}

// The PGresult behind a query run by exec, or null for a query run by Qt's own driver.
const void *resultOf(const QSqlQuery &q)
{
    const auto *r = dynamic_cast<const DirectResult *>(q.result());
    return r ? static_cast<const void *>(r->result()) : nullptr;
}

// Rewrites `:name` placeholders as `$n`, giving a repeated name the same number; names are stored
// with their colon. "a = :id OR b = :id AND c = :x" becomes "a = $1 OR b = $1 AND c = $2" with
// names [":id", ":x"]. Quoted text, comments and "::" casts are copied unchanged, and an unclosed
// quote or comment copies the rest of the text.
QString numberedNames(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size() + 16);
    names->clear();
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype k = 0; k < sql.size(); ++k) {
        const QChar c = sql.at(k);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, k + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += QStringView(sql).mid(k, stop - k);
            k = stop - 1;
        } else if (c == u'-' && k + 1 < sql.size() && sql.at(k + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', k);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(k, stop - k);
            k = stop - 1;
        } else if (c == u'/' && k + 1 < sql.size() && sql.at(k + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), k + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            out += QStringView(sql).mid(k, stop - k);
            k = stop - 1;
        } else if (c == u':' && k + 1 < sql.size() && sql.at(k + 1) == u':') {
            out += QStringLiteral("::");
            ++k;
        } else if (c == u':' && k + 1 < sql.size() && (sql.at(k + 1).isLetter() || sql.at(k + 1) == u'_')) {
            qsizetype e = k + 1;
            while (e < sql.size() && isNameChar(sql.at(e)))
                ++e;
            const QString name = sql.mid(k, e - k);
            qsizetype at = names->indexOf(name);
            if (at < 0) {
                names->append(name);
                at = names->size() - 1;
            }
            out += u'$' + QString::number(at + 1);
            k = e - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// Numbers each `?` outside quotes and comments in order: "a = ? AND b = ?" becomes "a = $1 AND b =
// $2" with count 2. `count` may be null.
QString numbered(const QString &sql, int *count)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (qsizetype k = 0; k < sql.size(); ++k) {
        const QChar c = sql.at(k);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, k + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += QStringView(sql).mid(k, stop - k);
            k = stop - 1;
        } else if (c == u'-' && k + 1 < sql.size() && sql.at(k + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', k);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(k, stop - k);
            k = stop - 1;
        } else if (c == u'/' && k + 1 < sql.size() && sql.at(k + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), k + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            out += QStringView(sql).mid(k, stop - k);
            k = stop - 1;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
        } else {
            out += c;
        }
    }
    if (count)
        *count = n;
    return out;
}

}
