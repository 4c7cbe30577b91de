/*
 * Opens, creates, upgrades and drops the program's PostgreSQL databases through Qt's QPSQL driver,
 * and reaches libpq through the driver's handles to read the transaction state and where a result
 * column comes from. open is the usual entry: it can create the database through the maintenance
 * database, then connects, checks for the catalogue, registers the procedures, migrates and
 * prepares the session. migrate applies the missing schema steps in one transaction behind an
 * advisory lock. It records each step in its schema's _passo table and keeps the digest of the
 * functions script in main._catalogo. Two process-wide caches, each behind its own mutex, hold the
 * mixed-case names learned from DDL and each database's identity columns.
 */
#include "centraldb/postgres/PgCatalog.h"
#include "centraldb/StepCheck.h"
#include "centraldb/DbError.h"
#include "centraldb/Procedures.h"
#include "centraldb/Schema.h"
#include "centraldb/Steps.h"
#include "centraldb/postgres/PgDirect.h"
#include "centraldb/postgres/PgFunctions.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <libpq-fe.h>

namespace {

// Each catalogue schema keeps its applied step numbers in a table of this name, and its presence
// in main is what marks a database as holding the catalogue.
const QString kSteps = QStringLiteral("_passo");
// Serialises the programs that create or upgrade the same catalogue at once.
constexpr qint64 kMigrationLock = 7613001;

// Example: an empty catalogue or "main" gives main, and "dbTrevamo" gives dbtrevamo. The lower
// case matches how the server stores names that are spliced into SQL without quotes.
QString schemaOf(const SchemaStep &step)
{
    return step.catalogue.isEmpty() || step.catalogue == QLatin1String("main") ? QStringLiteral("main") : step.catalogue.toLower();
}

QString where(QSqlDatabase db) { return QStringLiteral("%1 em %2").arg(db.databaseName(), db.hostName()); }

// The server's own text is preferred over Qt's wrapper text, and the SQLSTATE becomes the error's
// code. With no server given, errorText skips its connection-failure wording.
DbError failure(const QSqlError &e, const QString &server = QString())
{
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return DbError(PgCatalog::errorText(text, e.nativeErrorCode(), server), e.nativeErrorCode());
}

void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw failure(q.lastError());
}

// Returns the first column of the first row, or an invalid QVariant when there is no row;
// databaseExists relies on isValid for exactly that.
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q.lastError());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw failure(q.lastError());
    return q.next() ? q.value(0) : QVariant();
}

bool hasTable(QSqlDatabase db, const QString &schema, const QString &table)
{
    // to_regclass gives NULL instead of an error for a missing relation, which reads back here as
    // an empty string. The table name is lowered the way unquoted names are stored.
    return !scalar(db, QStringLiteral("SELECT to_regclass(?)"), {schema + u'.' + table.toLower()}).toString().isEmpty();
}

// A schema without its _passo table yet, as in a fresh database or a newly added catalogue, has no
// applied steps.
QSet<int> appliedSteps(QSqlDatabase db, const QString &schema)
{
    QSet<int> out;
    if (!hasTable(db, schema, kSteps))
        return out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT nrPasso FROM %1.%2").arg(schema, kSteps)))
        throw failure(q.lastError());
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

void refuseNewer(QSqlDatabase db)
{
    Schema::refuseNewer(schemaOf, [&](const QString &schema) { return appliedSteps(db, schema); }, [&](const QString &) { return where(db); });
}

// Any change to the functions script's text changes this SHA-1, and migrate then runs the whole
// script again.
QByteArray functionsDigest() { return QCryptographicHash::hash(PgFunctions::script().toUtf8(), QCryptographicHash::Sha1).toHex(); }

// Allows 1 to 63 characters starting with a letter or underscore: "erp_2" passes, while "erp-2"
// and "2erp" fail. Database names are checked with it before being put between double quotes in
// CREATE and DROP DATABASE.
bool validIdentifier(const QString &n)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(n).hasMatch();
}

// Example: "ERROR:  relation x does not exist\nLINE 1: ..." becomes "relation x does not exist".
QString firstLine(QString t)
{
    t = t.trimmed();
    static const QRegularExpression prefix(QStringLiteral("^(ERROR|FATAL|ERRO):\\s*"));
    t.remove(prefix);
    const int nl = t.indexOf(u'\n');
    return (nl >= 0 ? t.left(nl) : t).trimmed();
}

}

namespace PgCatalog {

// main always comes first, and the other catalogues follow lower-cased, as schemaOf names them.
QStringList schemas()
{
    QStringList out{QStringLiteral("main")};
    for (const QString &c : Schema::otherCatalogues())
        out << c.toLower();
    return out;
}

bool isServer(const QString &server) { return server.trimmed().startsWith(QLatin1String("pgsql:"), Qt::CaseInsensitive); }

// Example: "pgsql:db1:5433/erp" gives database erp, port 5433 and host db1. Without a slash the
// database is the lower-cased catalogue. Host and port stay as Options has them when absent. The
// caller must have checked the "pgsql:" prefix with isServer, since the first six characters are
// cut unseen.
Options parse(const QString &server, const QString &catalogue)
{
    Options o;
    QString rest = server.trimmed().mid(6).trimmed();
    const int slash = rest.indexOf(u'/');
    o.database = slash >= 0 ? rest.mid(slash + 1).trimmed() : catalogue.toLower();
    if (slash >= 0)
        rest = rest.left(slash);
    const int colon = rest.lastIndexOf(u':');
    // A bracketed host such as "[::1]" ends with ']', so its inner colons are not read as a port;
    // "[::1]:5433" still yields port 5433 before the brackets are stripped.
    if (colon >= 0 && !rest.endsWith(u']')) {
        o.port = rest.mid(colon + 1).toInt();
        rest = rest.left(colon);
    }
    if (rest.startsWith(u'[') && rest.endsWith(u']'))
        rest = rest.mid(1, rest.size() - 2);   // [IPv6]
    if (!rest.isEmpty())
        o.host = rest;
    return o;
}

// Known SQLSTATEs are matched first, then the message text. The connection-failure wordings apply
// only when a server is named, which is connect's path; otherwise the server's first line is
// returned.
QString errorText(const QString &serverText, const QString &sqlState, const QString &server)
{
    const QString t = serverText.trimmed();
    auto has = [&t](const char *s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (sqlState == QLatin1String("23503"))
        return QStringLiteral("Não é possível excluir ou alterar: o registro está em uso por outros cadastros.");
    if (sqlState == QLatin1String("23505")) {
        // Example: "Key (cdOS)=(7) already exists" reports "(cdOS)".
        static const QRegularExpression key(QStringLiteral("Key \\(([^)]*)\\)"));
        const auto m = key.match(t);
        return QStringLiteral("Já existe um registro com estes dados (%1).").arg(m.hasMatch() ? m.captured(1) : firstLine(t));
    }
    if (sqlState == QLatin1String("23502")) {
        static const QRegularExpression col(QStringLiteral("column \"([^\"]+)\" of relation \"([^\"]+)\""));
        const auto m = col.match(t);
        return QStringLiteral("Campo obrigatório não informado (%1).").arg(m.hasMatch() ? m.captured(2) + u'.' + m.captured(1) : firstLine(t));
    }
    if (sqlState == QLatin1String("23514")) {
        // Length limits are expected in constraints named "tl:<table>:<column>:<max>", so
        // "tl:funOS:dsNotaFiscal:10" reports column dsNotaFiscal of table funOS with at most 10
        // characters. Other check failures fall through to the later tests.
        static const QRegularExpression limit(QStringLiteral("constraint \"tl:([^:\"]+):([^:\"]+):(\\d+)\""));
        const auto m = limit.match(t);
        if (m.hasMatch())
            return QStringLiteral("Os dados de texto seriam truncados: coluna %1 da tabela %2 aceita no máximo %3 caracteres.")
                .arg(m.captured(2), m.captured(1), m.captured(3));
    }
    // Both codes get the same advice to try again, since the whole transaction was undone.
    if (sqlState == QLatin1String("40001") || sqlState == QLatin1String("40P01"))
        return QStringLiteral("Outra estação alterou os mesmos dados ao mesmo tempo e a operação não pôde ser concluída: nada foi gravado. Tente novamente.");
    if (sqlState == QLatin1String("42501") || has("permission denied for"))
        return QStringLiteral("O usuário do banco de dados não tem permissão para esta operação (%1).").arg(firstLine(t));
    if (sqlState == QLatin1String("57014"))
        return QStringLiteral("A consulta foi cancelada por exceder o tempo limite do servidor.");
    if (sqlState.startsWith(QLatin1String("08")) || has("server closed the connection") || has("no connection to the server"))
        return QStringLiteral("A conexão com o servidor de banco de dados foi perdida. Verifique a rede e entre novamente.");
    if (!server.isEmpty()) {
        const QString head = QStringLiteral("Não foi possível conectar ao servidor %1").arg(server);
        if (has("password authentication failed") || has("no password supplied") || has("authentication failed") || has("no pg_hba.conf entry"))
            return head + QStringLiteral(": o servidor recusou o usuário ou a senha do banco de dados.");
        if (has("does not exist") && has("database"))
            return head + QStringLiteral(": o banco de dados pedido não existe no servidor ou o usuário não tem acesso a ele.");
        if (has("Connection refused") || has("timeout expired") || has("could not translate host name") || has("could not connect")
            || has("No route to host") || has("Network is unreachable"))
            return head + QStringLiteral(": o servidor não foi encontrado ou não respondeu. Verifique o nome do servidor e a rede.");
        if (has("SSL"))
            return head + QStringLiteral(": falha na conexão segura (SSL): ") + firstLine(t);
        if (has("driver not loaded") || has("Driver not loaded"))
            return QStringLiteral("O driver PostgreSQL do Qt (QPSQL) não está instalado.");
        return head + (t.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + firstLine(t));
    }
    return firstLine(t.isEmpty() ? serverText : t);
}

bool isPostgres(const QSqlDatabase &db) { return db.driverName() == QLatin1String("QPSQL"); }

namespace {
// The connection is reached through the driver's handle, which Qt may name either way. A closed
// database or any other handle gives PQTRANS_UNKNOWN, which inTransaction counts as no
// transaction.
PGTransactionStatusType status(const QSqlDatabase &db)
{
    const QVariant h = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return PQTRANS_UNKNOWN;
    PGconn *conn = *static_cast<PGconn *const *>(h.constData());
    return conn ? PQtransactionStatus(conn) : PQTRANS_UNKNOWN;
}
}

bool inTransaction(const QSqlDatabase &db)
{
    PGTransactionStatusType s = status(db);
    if (s == PQTRANS_ACTIVE) {
        // a forward-only reader left rows unread (also one already closed): the state shows once
        // they are dropped, as the next statement on the connection would drop them anyway
        QSqlQuery(db).exec(QStringLiteral("SELECT 1"));
        s = status(db);
    }
    // INERROR counts as inside a transaction, since only a rollback ends it.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

// After a failed statement the server rejects every further statement in the transaction until it
// is rolled back.
bool transactionSpoiled(const QSqlDatabase &db) { return status(db) == PQTRANS_INERROR; }

namespace {
// Guards the names map after it is first built, because execScript adds to it while canonicalName
// reads it.
QMutex g_namesLock;

// The mixed-case words of DDL text by their lower-case form.
void learnNames(QHash<QString, QString> &out, const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_]*\\b"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured(0);
        // Only mixed-case words are kept: "idComponenteOS" is stored under "idcomponenteos", while
        // "CREATE" and "main" are skipped.
        if (w != w.toLower() && w != w.toUpper())
            out.insert(w.toLower(), w);
    }
}

// Built once, on first use, from the session scripts and every step's DDL.
QHash<QString, QString> &knownNames()
{
    static QHash<QString, QString> names = [] {
        QHash<QString, QString> out;
        for (const QString &t : Schema::sessionScripts())
            learnNames(out, t);
        for (const SchemaStep &step : Schema::steps())
            learnNames(out, step.ddl);
        return out;
    }();
    return names;
}
}

// The server reports unquoted names in lower case, and this gives back the spelling the DDL used.
// An unknown name comes back unchanged, and of two spellings that differ only in case the one
// learned last wins.
QString canonicalName(const QString &name)
{
    QMutexLocker l(&g_namesLock);
    return knownNames().value(name, name);
}

QSqlDatabase connect(const QString &connectionName, const Options &o)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DbError(QStringLiteral("O driver PostgreSQL do Qt (QPSQL) não está instalado."));
    // These are libpq's sslmode values; any other value is refused before connecting.
    static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"), QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!modes.contains(o.sslMode))
        throw DbError(QStringLiteral("Modo SSL inválido: %1 (use %2).").arg(o.sslMode, modes.join(QStringLiteral(", "))));
    const QString server = QStringLiteral("pgsql:%1:%2/%3").arg(o.host).arg(o.port).arg(o.database);
    if (!validIdentifier(o.database))
        throw DbError(QStringLiteral("Nome de banco de dados inválido: %1").arg(o.database));
    // A connection name in use is dropped first, so calling connect again replaces the earlier
    // registration.
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(o.host);
        db.setPort(o.port);
        db.setDatabaseName(o.database);
        db.setUserName(o.user);
        db.setPassword(o.password);
        QString app = o.appName;
        // Characters are stripped so the name cannot break out of the single quotes in the options
        // string.
        app.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_ .-]")));
        // A timeout of zero or less becomes 1 second, because libpq reads 0 as waiting without
        // limit.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;sslmode=%2;application_name='%3';options='-c client_min_messages=warning'")
                                 .arg(qMax(1, o.connectTimeoutSeconds))
                                 .arg(o.sslMode, app.isEmpty() ? QStringLiteral("Varnelo") : app));
        // On failure the local handle is destroyed at the closing brace before removeDatabase, as
        // Qt expects no live handle for a connection it removes.
        if (db.open())
            return db;
        const QSqlError e = db.lastError();
        message = errorText(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode(), server);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    throw DbError(message);
}

// Unknown names are ignored. The same scoping as in connect lets removeDatabase run with no handle
// alive.
void disconnect(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        PgDirect::forget(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

namespace {
// Runs `f` on the server's maintenance database.
template <class F>
auto onMaintenance(const Options &o, F &&f)
{
    // An atomic counter gives each call its own connection name, so concurrent calls never share
    // one. Close's destructor disconnects whether f returns or throws.
    static QAtomicInteger<int> seq;
    const QString name = QStringLiteral("varnelo_pgadmin_%1").arg(++seq);
    Options m = o;
    m.database = QStringLiteral("postgres");
    struct Close {
        QString name;
        ~Close() { disconnect(name); }
    } close{name};
    QSqlDatabase db = connect(name, m);
    return f(db);
}
}

bool databaseExists(const Options &o)
{
    return onMaintenance(o, [&](QSqlDatabase db) { return scalar(db, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {o.database}).isValid(); });
}

// Returns true only when this call created the database; one that already exists, or that another
// program creates meanwhile, gives false.
bool createDatabase(const Options &o)
{
    if (!validIdentifier(o.database))
        throw DbError(QStringLiteral("Nome de banco de dados inválido: %1").arg(o.database));
    return onMaintenance(o, [&](QSqlDatabase db) {
        if (scalar(db, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {o.database}).isValid())
            return false;
        QSqlQuery q(db);
        // UTF-8 whatever the server's default; the text columns carry their own collation
        if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(o.database))) {
            if (q.lastError().nativeErrorCode() == QLatin1String("42P04"))
                return false;   // another program created it meanwhile
            throw failure(q.lastError());
        }
        return true;
    });
}

void dropDatabase(const Options &o)
{
    if (!validIdentifier(o.database))
        throw DbError(QStringLiteral("Nome de banco de dados inválido: %1").arg(o.database));
    onMaintenance(o, [&](QSqlDatabase db) {
        // FORCE ends the other sessions on the database, and IF EXISTS turns a missing database
        // into no error.
        exec(db, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(o.database));
        return true;
    });
}

bool hasCatalogue(QSqlDatabase db) { return hasTable(db, QStringLiteral("main"), kSteps); }

namespace {
// Identity columns of each database, as table oid and column number: results name the table a
// column comes from only by those.
QMutex g_identityLock;
// Keyed by host:port/database; each load replaces that database's whole set.
QHash<QString, QSet<quint64>> g_identities;

// The oid is shifted past a 16-bit column number: table 16384 with column 3 gives 16384 × 65536 +
// 3 = 1073741827.
quint64 columnKey(quint32 table, int column) { return (quint64(table) << 16) | quint64(column & 0xffff); }

PGconn *connectionOf(const QSqlDriver *driver)
{
    const QVariant h = driver ? driver->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

// Gives an empty key when there is no connection, and loadIdentities then records nothing.
QString databaseKey(PGconn *conn)
{
    return conn ? QString::fromUtf8(PQhost(conn)) + u':' + QString::fromUtf8(PQport(conn)) + u'/' + QString::fromUtf8(PQdb(conn)) : QString();
}

void loadIdentities(QSqlDatabase db)
{
    const QString key = databaseKey(connectionOf(db.driver()));
    if (key.isEmpty())
        return;
    QSet<quint64> found;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A non-empty attidentity marks a column declared as an identity.
    if (!q.exec(QStringLiteral("SELECT attrelid::bigint, attnum FROM pg_attribute WHERE attidentity <> '' AND NOT attisdropped")))
        throw failure(q.lastError());
    while (q.next())
        found.insert(columnKey(quint32(q.value(0).toLongLong()), q.value(1).toInt()));
    QMutexLocker l(&g_identityLock);
    g_identities.insert(key, found);
}
}

// Uses PgDirect's result when the query ran there, and otherwise the QPSQL result handle. out is
// returned as constructed when neither is usable or the column is out of range.
ColumnOrigin columnOrigin(const QSqlQuery &q, int column)
{
    ColumnOrigin out;
    const PGresult *res = static_cast<const PGresult *>(PgDirect::resultOf(q));
    if (!res) {
        const QSqlResult *r = q.result();
        const QVariant h = r ? r->handle() : QVariant();
        if (!h.isValid() || (qstrcmp(h.typeName(), "PGresult*") != 0 && qstrcmp(h.typeName(), "pg_result*") != 0))
            return out;
        res = *static_cast<PGresult *const *>(h.constData());
    }
    if (!res || column < 0 || column >= PQnfields(res))
        return out;
    const Oid table = PQftable(res, column);
    const int attnum = PQftablecol(res, column);
    // libpq gives InvalidOid and column 0 for a computed expression, so only real table columns
    // get tableColumn.
    if (table == InvalidOid || attnum <= 0)
        return out;
    out.tableColumn = true;
    const QString key = databaseKey(connectionOf(q.driver()));
    QMutexLocker l(&g_identityLock);
    // Identity is known only for databases that loadIdentities has read; for any other database
    // the lookup finds an empty set and gives false.
    out.identity = g_identities.value(key).contains(columnKey(table, attnum));
    return out;
}

void prepareSession(QSqlDatabase db)
{
    // plans made for the values at hand: LIKE patterns are turned into expressions once per query
    exec(db, QStringLiteral("SET search_path TO main, public; SET plan_cache_mode TO force_custom_plan; SET DateStyle TO ISO, YMD; "
                            "SET client_min_messages TO warning"));
    // A database without the catalogue gets only the SET statements, with no session scripts and
    // no identity cache.
    if (!hasCatalogue(db))
        return;
    for (const QString &script : Schema::sessionScripts())
        for (const QString &s : ddl(script))
            exec(db, s);
    loadIdentities(db);
}

// Each identity column in the program's schemas has its sequence set so the next key is its
// maximum plus one: a maximum of 42 gives 43, and an empty table gives 1.
void resyncKeys(QSqlDatabase db)
{
    QStringList in;
    for (const QString &s : schemas())
        in << u'\'' + s + u'\'';
    exec(db, QStringLiteral(R"(DO $$
DECLARE r record; m bigint;
BEGIN
  FOR r IN SELECT n.nspname AS s, c.relname AS t, a.attname AS k
           FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE a.attidentity <> '' AND NOT a.attisdropped AND n.nspname IN (%1) LOOP
    EXECUTE format('SELECT max(%I) FROM %I.%I', r.k, r.s, r.t) INTO m;
    PERFORM setval(pg_get_serial_sequence(format('%I.%I', r.s, r.t), r.k), coalesce(m, 0) + 1, false);
  END LOOP;
END $$)")
                 .arg(in.join(u',')));
}

void execScript(QSqlDatabase db, const QString &sql)
{
    for (const QString &s : ddl(sql)) {
        // Names from CREATE and ALTER statements are learned before they run, so canonicalName
        // knows tables that this script makes.
        if (s.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)) {
            // tables made here (a later step, a test's own) read back with their names as written
            QMutexLocker l(&g_namesLock);
            learnNames(knownNames(), s);
        }
        exec(db, s);
    }
    loadIdentities(db);   // tables it made may have identity keys
}

void migrate(QSqlDatabase db, bool demoForNew, const std::function<void(int, int)> &progress)
{
    refuseNewer(db);
    const QByteArray digest = functionsDigest();
    // The first check runs without a transaction or lock, so a database already up to date returns
    // before taking any.
    bool work = !hasTable(db, QStringLiteral("main"), QStringLiteral("_catalogo"));
    if (!work) {
        work = scalar(db, QStringLiteral("SELECT dsFuncoes FROM main._catalogo")).toByteArray() != digest;
        QMap<QString, QSet<int>> applied;
        for (const SchemaStep &step : Schema::steps()) {
            if (!applied.contains(schemaOf(step)))
                applied[schemaOf(step)] = appliedSteps(db, schemaOf(step));
            // Work is due when the stored digest differs or any step's version is missing from its
            // schema's _passo.
            work = work || !applied[schemaOf(step)].contains(step.version);
        }
    }
    if (!work)
        return;

    // Everything up to COMMIT is one transaction, so a failing step leaves none of the earlier
    // steps behind.
    exec(db, QStringLiteral("BEGIN"));
    int current = 0;
    try {
        // The lock is released by COMMIT or ROLLBACK, and a second program running migrate waits
        // here until then.
        exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLock));
        refuseNewer(db);   // another program may have upgraded it while we waited
        for (const QString &s : schemas())
            exec(db, QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(s));
        const bool fresh = !hasTable(db, QStringLiteral("main"), QStringLiteral("_catalogo"));
        // flDemo is set only when _catalogo is first created, so demoForNew has no effect on an
        // existing catalogue.
        if (fresh) {
            exec(db, QStringLiteral("CREATE TABLE main._catalogo (flDemo SMALLINT NOT NULL, dtCriacao TIMESTAMP(3) NOT NULL DEFAULT LOCALTIMESTAMP, dsFuncoes TEXT)"));
            exec(db, QStringLiteral("INSERT INTO main._catalogo (flDemo) VALUES (%1)").arg(demoForNew ? 1 : 0));
        }
        // The digest is checked again under the lock, because another program may have run the
        // script meanwhile.
        if (scalar(db, QStringLiteral("SELECT dsFuncoes FROM main._catalogo")).toByteArray() != digest) {
            exec(db, PgFunctions::script());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE main._catalogo SET dsFuncoes = ?"));
            q.addBindValue(QString::fromLatin1(digest));
            if (!q.exec())
                throw failure(q.lastError());
        }
        const bool demo = scalar(db, QStringLiteral("SELECT flDemo FROM main._catalogo")).toInt() == 1;
        QMap<QString, QSet<int>> applied;
        QList<const SchemaStep *> missing;
        for (const SchemaStep &step : Schema::steps()) {
            const QString s = schemaOf(step);
            if (!applied.contains(s)) {
                applied[s] = appliedSteps(db, s);
                // Each schema's _passo table is made the first time the schema comes up, even when
                // none of its steps is missing.
                exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (nrPasso INTEGER PRIMARY KEY)").arg(s, kSteps));
            }
            if (!applied[s].contains(step.version))
                missing << &step;
        }
        int done = 0;
        for (const SchemaStep *step : std::as_const(missing)) {
            current = step->version;
            const QString s = schemaOf(*step);
            // unqualified names of the step belong to its catalogue
            exec(db, QStringLiteral("SET LOCAL search_path TO %1, main, public").arg(s));
            for (const QString &statement : ddl(step->ddl))
                exec(db, statement);
            // A filler runs only on a catalogue created as a demo, and only for a step that has
            // one.
            if (demo && step->demo) {
                resyncKeys(db);   // new keys of the demo rows past the ones earlier steps wrote
                QSqlDatabase handle = db;
                step->demo(handle);
            }
            exec(db, QStringLiteral("INSERT INTO %1.%2 (nrPasso) VALUES (%3)").arg(s, kSteps).arg(step->version));
            exec(db, QStringLiteral("SET LOCAL search_path TO main, public"));
            if (progress)
                progress(++done, int(missing.size()));
        }
        // current is cleared so failures after the step loop are not reported under a step number.
        current = 0;
        resyncKeys(db);
        PgDirect::discard(db);   // the demo's procedure calls end with the transaction
        exec(db, QStringLiteral("COMMIT"));
        PgDirect::forget(db);    // statements prepared before the steps may read other columns now
    } catch (const DbError &e) {
        PgDirect::discard(db);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        if (current == 0)
            throw;
        // Example: a failure in step 5010 reads "Falha ao atualizar o banco de dados erp em db1
        // (passo 5010): ..." followed by the server's message.
        throw DbError(QStringLiteral("Falha ao atualizar o banco de dados %1 (passo %2): %3").arg(where(db)).arg(current).arg(e.message()));
    } catch (...) {
        PgDirect::discard(db);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

QSqlDatabase open(const QString &connectionName, const Options &o)
{
    // With create set, a missing database is created through the maintenance database before
    // connecting.
    if (o.create && !databaseExists(o))
        createDatabase(o);
    QSqlDatabase db = connect(connectionName, o);
    try {
        exec(db, QStringLiteral("SET search_path TO main, public"));
        // Without create, a database lacking the catalogue is refused before anything is written
        // to it.
        if (!hasCatalogue(db) && !o.create)
            throw DbError(QStringLiteral("O banco de dados %1 não tem o catálogo do programa. Crie-o com o comando de administração.").arg(where(db)));
        Schema::registerProcedures();
        migrate(db, o.demo);
        prepareSession(db);
        return db;
    } catch (...) {
        // The handle is released before disconnect, so removeDatabase finds no live copy of it.
        db = QSqlDatabase();
        disconnect(connectionName);
        throw;
    }
}

}
