/*
 * Provides the database layer used for every query, transaction and stored procedure, over one of
 * three engines picked when a connection opens. The engine is PostgreSQL when PgCatalog recognises
 * the server, an embedded SQLite catalogue for "embedded" or "embedded:<folder>", and SQL Server
 * through ODBC otherwise. TADOConnection owns a named QSqlDatabase, translates T-SQL text for the
 * other engines and tracks transaction state. TTransacao nests on top of it with savepoints and
 * keeps the nesting depth on the connection. TQuery and TStoredProc run statements and fall back
 * to the process-wide default connection when given null. TField converts one column value,
 * turning nulls into empty, zero or false.
 */
#include "app/Database.h"
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/Procedures.h"
#include "centraldb/ServerClock.h"
#include "centraldb/SqliteHandle.h"
#include "centraldb/SqlTranslate.h"
#include "centraldb/postgres/PgCatalog.h"
#include "centraldb/postgres/PgDirect.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {

// This is the connection taken when a query, procedure or transaction is given null. It is cleared
// when that connection is destroyed.
TADOConnection *g_default = nullptr;

// ODBC prefixes every message with the driver's path: keep the server's own words
QString withoutDriverPrefix(QString t)
{
    // One or more leading bracketed groups are removed together with the spaces after them. For
    // example, "[A][B][C]Login failed" becomes "Login failed".
    static const QRegularExpression prefix(QStringLiteral("^(\\[[^\\]]*\\])+\\s*"));
    return t.remove(prefix).trimmed();
}

QString driverText(const QSqlError &e)
{
    QString t = withoutDriverPrefix(e.databaseText().trimmed());
    // When the server text is empty after stripping, Qt's combined error text is used instead.
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

QString knownText(const QString &t)
{
    // Translates the SQLite foreign-key failure into a Portuguese message. Every other text passes
    // through unchanged.
    if (t.contains(QLatin1String("FOREIGN KEY constraint failed")))
        return QStringLiteral("Não é possível excluir ou alterar: o registro está em uso por outros cadastros.");
    return t;
}

QString odbcValue(const QString &v)
{
    // A value holding ';', '{' or '}', or with outer spaces, is wrapped in braces with each '}'
    // doubled. For example, a;b}c becomes {a;b}}c}. Other values are written as they are.
    if (v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v != v.trimmed())
        return u'{' + QString(v).replace(u'}', QStringLiteral("}}")) + u'}';
    return v;
}

bool validName(const QString &n)
{
    // Accepts one to three dot-separated identifiers, such as proc, schema.proc or db.schema.proc.
    // Brackets, spaces and quotes are refused, which is what lets sqlServerBatch paste these names
    // into SQL text.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*){0,2}$"));
    return re.match(n).hasMatch();
}

QString paramName(const QString &n)
{
    return n.startsWith(u'@') ? n : u'@' + n;
}

}

// ---------- connection ----------

TADOConnection::TADOConnection(QObject *parent) : QObject(parent)
{
    // A process-wide atomic counter gives each connection its own QSqlDatabase name, so two
    // connections never share one Qt connection.
    static QAtomicInteger<int> seq;
    m_name = QStringLiteral("varnelo_%1").arg(++seq);
}

TADOConnection::~TADOConnection()
{
    close();
    if (g_default == this)
        g_default = nullptr;
}

TADOConnection *TADOConnection::defaultConnection() { return g_default; }
void TADOConnection::setDefaultConnection(TADOConnection *c) { g_default = c; }

QString TADOConnection::embeddedFolder(const QString &server, const QString &defaultFolder)
{
    // "embedded" (any case) gives the default folder. "embedded:/data" gives "/data", because
    // mid(9) drops the 9-character prefix. Any other server gives an empty string.
    const QString s = server.trimmed();
    if (s.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0)
        return defaultFolder;
    if (s.startsWith(QLatin1String("embedded:"), Qt::CaseInsensitive))
        return s.mid(9);
    return QString();
}

QString TADOConnection::odbcConnectionString(const ConnectionParams &p)
{
    // "host\instance,port": a port wins over the instance name (no browser service needed)
    QString host = p.server.trimmed(), port;
    // Examples: "srv\inst,1500" gives SERVER=srv and PORT=1500. "srv\inst" keeps the instance and
    // sends no PORT. "srv" gets PORT=1433, the SQL Server default.
    const int comma = host.lastIndexOf(u',');
    if (comma >= 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
        const int slash = host.indexOf(u'\\');
        if (slash >= 0)
            host = host.left(slash);
    } else if (!host.contains(u'\\')) {
        port = QStringLiteral("1433");
    }
    QString s = QStringLiteral("DRIVER={%1};TDS_Version=7.4;ClientCharset=UTF-8;").arg(p.odbcDriver);
    s += QStringLiteral("APP=") + odbcValue(p.appName) + u';';
    s += QStringLiteral("DATABASE=") + odbcValue(p.database) + u';';
    s += QStringLiteral("SERVER=") + odbcValue(host) + u';';
    if (!port.isEmpty())
        s += QStringLiteral("PORT=") + port + u';';
    s += QStringLiteral("UID=") + odbcValue(p.login) + u';';
    s += QStringLiteral("PWD=") + odbcValue(p.password);
    return s;
}

void TADOConnection::open(const ConnectionParams &p)
{
    // Any earlier connection held by this object is closed first, so reopening with new
    // parameters, such as the login's chosen server, starts from a clean state.
    close();
    m_params = p;
    m_postgres = PgCatalog::isServer(p.server);
    if (m_postgres) {
        m_embedded = false;
        PgCatalog::Options o = PgCatalog::parse(p.server, p.database);
        o.user = p.login;
        o.password = p.password;
        o.connectTimeoutSeconds = p.loginTimeoutSeconds;
        o.sslMode = p.sslMode.isEmpty() ? QStringLiteral("prefer") : p.sslMode;
        o.appName = p.appName;
        // A missing catalogue is created only when the caller asks for it and setCreateAllowed has
        // allowed it.
        o.create = p.create && m_createAllowed;
        o.demo = p.demo;
        try {
            PgCatalog::open(m_name, o);   // leaves no connection behind when it throws
        } catch (...) {
            // Clearing the flag keeps isPostgres from reporting an engine this object did not
            // manage to connect to.
            m_postgres = false;
            throw;
        }
        return;
    }
    const QString folder = embeddedFolder(p.server, p.dataFolder);
    // A plain "embedded" counts as embedded even with no data folder. It then fails with the
    // folder message below instead of falling through to ODBC.
    m_embedded = !folder.isEmpty() || p.server.trimmed().compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0;
    if (m_embedded) {
        if (folder.isEmpty())
            throw DbError(QStringLiteral("Pasta do banco de dados embutido não definida."));
        EmbeddedCatalog::Options o;
        o.folder = folder;
        o.database = p.database;
        o.create = p.create && m_createAllowed;
        o.demo = p.demo;
        EmbeddedCatalog::open(m_name, o);   // leaves no connection behind when it throws
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        throw DbError(QStringLiteral("O driver ODBC do Qt (QODBC) não está instalado."));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setDatabaseName(odbcConnectionString(p));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=0").arg(p.loginTimeoutSeconds));
    if (!db.open()) {
        const QString msg = withoutDriverPrefix(db.lastError().databaseText());
        // The local handle is released before removeDatabase, so no copy of the connection is
        // still alive while Qt removes the name.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(serverErrorText(msg, p.server));
    }
}

void TADOConnection::close()
{
    // Transaction state and the cached clock value are reset even when nothing is open. A reopened
    // connection therefore starts outside any transaction, and syncClock sends the clock again.
    m_clock.clear();
    m_inTransaction = false;
    m_depth = 0;
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // This copy lives in its own block so it is destroyed before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        PgDirect::forget(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QString TADOConnection::serverErrorText(const QString &driverText, const QString &server)
{
    const QString t = withoutDriverPrefix(driverText.trimmed());
    const QString head = QStringLiteral("Não foi possível conectar ao servidor %1").arg(server);
    // Common driver messages are recognised by case-insensitive substring and mapped to
    // Portuguese. An unmatched message is appended after the head, or the head just ends with a
    // period when the text is empty.
    auto has = [&t](const char *s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (has("Login failed"))
        return head + QStringLiteral(": o servidor recusou o usuário ou a senha do banco de dados.");
    if (has("Cannot open database"))
        return head + QStringLiteral(": o banco de dados pedido não existe no servidor ou o usuário não tem acesso a ele.");
    if (has("Data source name not found") || has("Can't open lib") || has("driver not loaded") || has("Driver not loaded"))
        return QStringLiteral("O driver ODBC do SQL Server não está instalado (%1).").arg(t);
    if (has("Unable to connect") || has("unavailable or does not exist") || has("timeout expired") || has("Timeout expired")
        || has("Connection refused") || has("server was not found") || has("Unknown host") || has("not accessible"))
        return head + QStringLiteral(": o servidor não foi encontrado ou não respondeu. Verifique o nome do servidor e a rede.");
    return head + (t.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + t);
}

QString TADOConnection::catalogueFile() const
{
    if (!m_embedded)
        return QString();
    // The file of the open connection is preferred. When the connection is closed, the path is
    // rebuilt from the saved parameters as <folder>/<database>.db.
    if (QSqlDatabase::contains(m_name))
        return EmbeddedCatalog::fileOf(QSqlDatabase::database(m_name, false));
    return QDir(embeddedFolder(m_params.server, m_params.dataFolder)).filePath(m_params.database + QStringLiteral(".db"));
}

QString TADOConnection::errorText(const QSqlError &e) const
{
    if (m_postgres)
        return PgCatalog::errorText(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode());
    const QString t = driverText(e);
    return knownText(m_embedded ? EmbeddedCatalog::errorText(t, catalogueFile()) : t);
}

bool TADOConnection::inTransaction() const
{
    // The flag alone can be out of date. For the embedded engine, autocommit being on again means
    // the engine already ended the transaction.
    if (m_inTransaction && m_embedded && QSqlDatabase::contains(m_name)) {
        const QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen() && sqliteAutocommit(db.driver()->handle()) != 0)
            return false;   // the engine already rolled it back
    }
    // For PostgreSQL the catalogue is asked whether the session is still inside a transaction.
    if (m_inTransaction && m_postgres && QSqlDatabase::contains(m_name) && !PgCatalog::inTransaction(QSqlDatabase::database(m_name, false)))
        return false;   // the connection was lost with it
    return m_inTransaction;
}

bool TADOConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TADOConnection::database() const
{
    if (!QSqlDatabase::contains(m_name))
        throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return QSqlDatabase::database(m_name, false);
}

QString TADOConnection::translate(const QString &tsql) const
{
    if (m_postgres)
        return SqlTranslate::toPostgres(tsql, m_params.database);
    return m_embedded ? SqlTranslate::toSqlite(tsql, m_params.database) : tsql;
}

QString TADOConnection::translate(const QString &tsql, const QHash<QString, QMetaType::Type> &bound) const
{
    if (m_postgres)
        return SqlTranslate::toPostgres(tsql, m_params.database, bound);
    return translate(tsql);
}

QString TADOConnection::columnName(const QString &engineName) const
{
    return m_postgres ? PgCatalog::canonicalName(engineName) : engineName;
}

void TADOConnection::syncClock()
{
    // Only PostgreSQL gets the clock. It receives the fixed clock value, or an empty string when
    // the clock is not fixed, as a session setting (set_config with false lasts beyond the
    // transaction). The round trip is skipped when the value equals the last one sent.
    if (!m_postgres)
        return;
    const QString now = ServerClock::isFixed() ? ServerClock::toStorage(ServerClock::now()) : QString();
    if (now == m_clock)
        return;
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT set_config('varnelo.agora', ?, false)"));
    q.addBindValue(now);
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    m_clock = now;
}

void TADOConnection::trace(const QString &line) const
{
    // The trace path is read once per process, and an empty or unset variable turns tracing off.
    // Newlines are flattened so each statement takes one line, and the mutex keeps lines written
    // by different threads whole.
    static const QString file = qEnvironmentVariable("VARNELO_SQL_TRACE");
    if (file.isEmpty())
        return;
    static QMutex lock;
    QMutexLocker l(&lock);
    QFile f(file);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write(QString(line).replace(u'\n', u' ').append(u'\n').toUtf8());
}

namespace {
const char *kDesfeita = "A transação foi desfeita pelo banco de dados depois de uma falha: nada dela foi gravado.";

// A transaction statement on the server: it goes with a procedure call's release still waiting
// (PgDirect), in one round trip.
void control(QSqlDatabase db, const QString &sql)
{
    PgDirect::queue(db, sql);
    PgDirect::flush(db);
}
}

void TADOConnection::beginTrans()
{
    // A second begin on the same connection throws. Nested work goes through TTransacao, which
    // uses savepoints instead.
    if (inTransaction())
        throw DbError(QStringLiteral("Já existe uma transação aberta nesta conexão."));
    // The flag is cleared first, so a stale true left by a transaction the engine already ended
    // does not survive a begin that fails.
    m_inTransaction = false;
    trace(QStringLiteral("BEGIN TRANSACTION"));
    QSqlDatabase db = database();
    if (m_postgres) {
        PgDirect::discard(db);   // a release left from an earlier transaction means nothing now
        control(db, QStringLiteral("BEGIN"));
    } else if (m_embedded) {
        QSqlQuery q(db);
        // embedded: take the write lock now, so no reader turns writer into a deadlock later
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw DbError(errorText(q.lastError()));
    } else if (!db.transaction()) {
        throw DbError(errorText(db.lastError()));
    }
    m_inTransaction = true;
}

void TADOConnection::commitTrans()
{
    if (!inTransaction()) {
        // When the flag was set but the engine no longer holds the transaction, the message says
        // the work was undone rather than that no transaction was open.
        const bool lost = m_inTransaction;
        m_inTransaction = false;
        throw DbError(lost ? QString::fromUtf8(kDesfeita) : QStringLiteral("Não há transação aberta nesta conexão."));
    }
    trace(QStringLiteral("COMMIT TRANSACTION"));
    QSqlDatabase db = database();
    if (m_postgres) {
        // the server answers COMMIT of a transaction a failed statement spoiled with a silent
        // rollback: that must not pass for a save
        if (PgCatalog::transactionSpoiled(db)) {
            // The flag and the queued releases are dropped before the explicit ROLLBACK, so the
            // connection ends outside a transaction even if that statement fails.
            m_inTransaction = false;
            PgDirect::discard(db);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw DbError(QString::fromUtf8(kDesfeita));
        }
        control(db, QStringLiteral("COMMIT"));
        m_inTransaction = false;
        return;
    }
    if (m_embedded) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("COMMIT")))
            throw DbError(errorText(q.lastError()));
    } else if (!db.commit()) {
        throw DbError(errorText(db.lastError()));
    }
    m_inTransaction = false;
}

void TADOConnection::rollbackTrans()
{
    if (!inTransaction()) {
        m_inTransaction = false;   // nothing left to undo: the failure that ended it is the message
        return;
    }
    trace(QStringLiteral("ROLLBACK TRANSACTION"));
    // The flag is cleared before the engine call, so a rollback that throws still leaves the
    // connection outside a transaction.
    m_inTransaction = false;
    QSqlDatabase db = database();
    if (m_postgres) {
        PgDirect::discard(db);
        control(db, QStringLiteral("ROLLBACK"));
    } else if (m_embedded) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("ROLLBACK")))
            throw DbError(errorText(q.lastError()));
    } else if (!db.rollback()) {
        throw DbError(errorText(db.lastError()));
    }
}

void TADOConnection::savepoint(const QString &name)
{
    trace(QStringLiteral("SAVE TRANSACTION ") + name);
    if (m_postgres) {
        control(database(), QStringLiteral("SAVEPOINT ") + name);
        return;
    }
    QSqlQuery q(database());
    // A connection that runs procedures itself uses the standard SAVEPOINT form. SQL Server uses
    // SAVE TRANSACTION.
    const QString sql = ownsProcedures() ? QStringLiteral("SAVEPOINT ") + name : QStringLiteral("SAVE TRANSACTION ") + name;
    if (!q.exec(sql))
        throw DbError(errorText(q.lastError()));
}

void TADOConnection::releaseSavepoint(const QString &name)
{
    if (!ownsProcedures())
        return;   // SQL Server keeps the work in the outer transaction; nothing to release
    // A transaction the engine has already ended cannot release its savepoint, so this is reported
    // as undone.
    if (!inTransaction())
        throw DbError(QString::fromUtf8(kDesfeita));
    if (m_postgres) {
        control(database(), QStringLiteral("RELEASE SAVEPOINT ") + name);
        return;
    }
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("RELEASE SAVEPOINT ") + name))
        throw DbError(errorText(q.lastError()));
}

void TADOConnection::rollbackToSavepoint(const QString &name)
{
    if (!inTransaction())
        return;
    trace(QStringLiteral("ROLLBACK TRANSACTION ") + name);
    if (m_postgres) {
        // the releases waiting inside it go with it (the rollback ends those savepoints anyway)
        PgDirect::discard(database());
        control(database(), QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        control(database(), QStringLiteral("RELEASE SAVEPOINT ") + name);
        return;
    }
    QSqlQuery q(database());
    if (ownsProcedures()) {
        // In the standard form, ROLLBACK TO leaves the savepoint in place, so it is released right
        // after and the name can be used again.
        if (!q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name) || !q.exec(QStringLiteral("RELEASE SAVEPOINT ") + name))
            throw DbError(errorText(q.lastError()));
    } else if (!q.exec(QStringLiteral("ROLLBACK TRANSACTION ") + name)) {
        throw DbError(errorText(q.lastError()));
    }
}

// ---------- client transaction ----------

TTransacao::TTransacao(TADOConnection *connection)
    : m_conn(connection ? connection : TADOConnection::defaultConnection())
{
    if (!m_conn)
        throw DbError(QStringLiteral("Nenhuma conexão com o banco de dados."));
    // Inside an open transaction it becomes a savepoint named after the next depth, e.g. cli_2
    // when one client transaction is already open. Otherwise it begins the real transaction. Depth
    // grows in both cases and shrinks again on commit or rollback.
    if (m_conn->inTransaction()) {
        m_savepoint = QStringLiteral("cli_%1").arg(m_conn->m_depth + 1);
        m_conn->savepoint(m_savepoint);
    } else {
        m_conn->beginTrans();
    }
    ++m_conn->m_depth;
    m_open = true;
}

TTransacao::~TTransacao()
{
    try {
        // A transaction that was never committed is rolled back when it leaves scope. After commit
        // this does nothing, because m_open is already false.
        rollback();
    } catch (...) {
        // a destructor must not throw; the connection reports the failure on its next use
    }
}

void TTransacao::exec(TStoredProc &sp)
{
    sp.execProc();
    // Only a procedure that has @Retorno and returns -1 in it marks the transaction refused. Other
    // procedures never clear the flag once it is set.
    if (sp.hasParam(QStringLiteral("@Retorno")) && sp.retorno() == -1)
        m_refused = true;
}

void TTransacao::exige(TStoredProc &sp, const QString &recusa)
{
    // The caller's message is thrown once the transaction is refused, and the destructor then
    // undoes the work.
    exec(sp);
    if (m_refused)
        throw DbError(recusa);
}

bool TTransacao::commit()
{
    if (!m_open)
        throw DbError(QStringLiteral("A transação já foi encerrada."));
    // A refused transaction is rolled back and commit returns false instead of throwing.
    if (m_refused) {
        rollback();
        return false;
    }
    if (nested())
        m_conn->releaseSavepoint(m_savepoint);
    else
        m_conn->commitTrans();
    m_open = false;
    // qMax keeps the depth from going below zero after close() has already reset it.
    m_conn->m_depth = qMax(0, m_conn->m_depth - 1);
    return true;
}

void TTransacao::rollback()
{
    if (!m_open)
        return;
    // m_open is cleared before the engine call, so a rollback that throws leaves this object
    // closed and the destructor does not try again.
    m_open = false;
    m_conn->m_depth = qMax(0, m_conn->m_depth - 1);   // close() may have reset it already
    // both return at once when the engine already ended the transaction (disk full, connection
    // lost): the failure that ended it stays the one reported
    if (nested())
        m_conn->rollbackToSavepoint(m_savepoint);
    else
        m_conn->rollbackTrans();
}

// ---------- fields ----------

QString TField::asString() const
{
    if (m_value.isNull())
        return QString();
    // A date-time is formatted by ServerClock::toStorage, the same form that asDateTime parses
    // with fromStorage.
    if (m_value.typeId() == QMetaType::QDateTime)
        return ServerClock::toStorage(m_value.toDateTime());
    return m_value.toString();
}

qint64 TField::asInteger() const
{
    if (m_value.isNull())
        return 0;
    // Tries an integer first, then a double truncated toward zero, so "12.9" gives 12. Text that
    // is neither throws with the column name.
    bool ok = false;
    const qint64 v = m_value.toLongLong(&ok);
    if (ok)
        return v;
    const double d = m_value.toDouble(&ok);
    if (ok)
        return qint64(d);
    throw DbError(QStringLiteral("'%1' não é um valor inteiro válido (campo %2).").arg(m_value.toString(), m_name));
}

double TField::asFloat() const
{
    if (m_value.isNull())
        return 0;
    bool ok = false;
    const double d = m_value.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' não é um valor numérico válido (campo %2).").arg(m_value.toString(), m_name));
    return d;
}

bool TField::asBoolean() const
{
    if (m_value.isNull())
        return false;
    if (m_value.typeId() == QMetaType::QString) {
        // "true" in any case, or any non-zero integer text, is true. "false", "0", "yes" and empty
        // text are all false.
        const QString s = m_value.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s.toLongLong() != 0);
    }
    return m_value.toBool();
}

QDateTime TField::asDateTime() const
{
    if (m_value.isNull())
        return QDateTime();
    switch (m_value.typeId()) {
    case QMetaType::QDateTime: return m_value.toDateTime();
    // A date becomes midnight of that day. Any other type is parsed as server-clock storage text.
    case QMetaType::QDate: return m_value.toDate().startOfDay();
    default: return ServerClock::fromStorage(m_value.toString());
    }
}

// ---------- query ----------

TQuery::TQuery(TADOConnection *connection) : m_conn(connection ? connection : TADOConnection::defaultConnection()) {}

TQuery::TQuery(const QString &sql, TADOConnection *connection) : TQuery(connection) { m_sql = sql; }

void TQuery::setSql(const QString &tsql)
{
    // Setting new SQL closes the old result and drops every bind, so values from the previous
    // statement never carry over.
    close();
    m_sql = tsql;
    m_binds.clear();
}

TQuery &TQuery::bind(const QString &name, const QVariant &value)
{
    // The name gets a ':' prefix when it lacks one. Binding the same exact name again replaces the
    // value instead of adding a duplicate.
    const QString n = name.startsWith(u':') ? name : u':' + name;
    for (auto &b : m_binds)
        if (b.first == n) {
            b.second = value;
            return *this;
        }
    m_binds.append({n, value});
    return *this;
}

void TQuery::run(bool select)
{
    // Each run closes the previous result first, so one TQuery can be opened again.
    close();
    if (!m_conn)
        throw DbError(QStringLiteral("Nenhuma conexão com o banco de dados."));
    m_conn->trace(m_sql);
    // The clock is synchronised before every statement, so server-side time reads see the
    // program's fixed clock.
    m_conn->syncClock();
    m_q = QSqlQuery(m_conn->database());
    // a server's forward-only reader loses its unread rows to the next statement on the
    // connection (the clock of a report, a procedure called for each row): there rows come whole
    m_q.setForwardOnly(!m_conn->isPostgres());
    QHash<QString, QMetaType::Type> bound;
    // For PostgreSQL the types of non-null binds, keyed by lowercase name without the colon, guide
    // the translation. Null values carry no type and are left out.
    if (m_conn->isPostgres())
        for (const auto &b : m_binds)
            if (!b.second.isNull())
                bound.insert(b.first.mid(1).toLower(), QMetaType::Type(b.second.typeId()));
    QString sql = m_conn->translate(m_sql, bound);
    m_pageApplied = false;
    // Paging is applied only when rows > 0 and the connection runs procedures itself.
    // m_pageApplied records whether pagedSql accepted the statement.
    if (m_pageRows > 0 && m_conn->ownsProcedures())
        sql = pagedSql(sql, m_pageOffset, m_pageRows, &m_pageApplied);
    if (m_conn->isPostgres() && PgDirect::available(m_conn->database())) {
        // prepared once per session: one round trip instead of the driver's three
        QStringList names;
        const QString numbered = PgDirect::numberedNames(sql, &names);
        QVariantList values;
        for (const QString &n : std::as_const(names)) {
            QVariant v;
            // Names match without case. An exact-case match wins and ends the search, otherwise
            // the last case-insensitive match is used. A placeholder with no bind is sent as null.
            for (const auto &b : m_binds)
                if (b.first.compare(n, Qt::CaseInsensitive) == 0) {
                    v = Procedures::toStorage(b.second);
                    if (b.first == n)
                        break;
                }
            values << v;
        }
        m_q = PgDirect::exec(m_conn->database(), numbered, values);
    } else {
        if (!m_q.prepare(sql))
            throw DbError(m_conn->errorText(m_q.lastError()));
        for (const auto &b : m_binds)
            m_q.bindValue(b.first, m_conn->ownsProcedures() ? Procedures::toStorage(b.second) : b.second);
        if (!m_q.exec())
            throw DbError(m_conn->errorText(m_q.lastError()));
    }
    m_rowsAffected = m_q.numRowsAffected();
    if (select) {
        m_active = true;
        const QSqlRecord r = m_q.record();
        m_fieldNames.clear();
        m_fieldNames.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            m_fieldNames << (m_conn ? m_conn->columnName(r.fieldName(i)) : r.fieldName(i));
        // The first row is fetched at once. m_eof is true right away for an empty result, and
        // field() reads the current row without a prior next().
        m_eof = !m_q.next();
    } else {
        // A non-select statement releases its result immediately, after the affected-row count has
        // been taken.
        m_q.finish();
    }
}

void TQuery::setPage(int offset, int rows)
{
    // Negative values clamp to 0, and a row count of 0 turns paging off, because run pages only
    // when rows > 0.
    m_pageOffset = qMax(0, offset);
    m_pageRows = qMax(0, rows);
}

QString TQuery::pagedSql(const QString &engineSql, int offset, int rows, bool *applied)
{
    if (applied)
        *applied = false;
    // Trailing semicolons are stripped so that one statement ending in ';' is not mistaken for
    // several.
    QString sql = engineSql.trimmed();
    while (sql.endsWith(u';'))
        sql = sql.left(sql.size() - 1).trimmed();
    // one statement, a query, and whether it limits itself already (TOP became LIMIT)
    int depth = 0;
    bool limited = false;
    QString firstWord;
    for (qsizetype k = 0; k < sql.size(); ++k) {
        const QChar c = sql.at(k);
        // Quoted strings and bracketed or quoted names are skipped whole. An unterminated one
        // returns the SQL unchanged.
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            const qsizetype end = sql.indexOf(close, k + 1);
            if (end < 0)
                return engineSql;
            k = end;
        } else if (c == u'-' && sql.mid(k, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(u'\n', k);
            k = end < 0 ? sql.size() : end;
        } else if (c == u'/' && sql.mid(k, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), k + 2);
            if (end < 0)
                return engineSql;
            k = end + 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u';') {
            return engineSql;   // several statements
        } else if (c.isLetter() && (k == 0 || !(sql.at(k - 1).isLetterOrNumber() || sql.at(k - 1) == u'_' || sql.at(k - 1) == u'.'))) {
            qsizetype e = k;
            while (e < sql.size() && (sql.at(e).isLetterOrNumber() || sql.at(e) == u'_'))
                ++e;
            const QStringView word = QStringView(sql).mid(k, e - k);
            if (firstWord.isEmpty())
                firstWord = word.toString().toLower();
            // Only keywords outside parentheses count, so a LIMIT inside a subquery leaves the
            // outer statement unlimited.
            if (depth == 0 && (word.compare(QLatin1String("limit"), Qt::CaseInsensitive) == 0 || word.compare(QLatin1String("offset"), Qt::CaseInsensitive) == 0
                               || word.compare(QLatin1String("fetch"), Qt::CaseInsensitive) == 0))
                limited = true;
            if (depth == 0 && (word.compare(QLatin1String("for"), Qt::CaseInsensitive) == 0 || word.compare(QLatin1String("into"), Qt::CaseInsensitive) == 0))
                return engineSql;   // a locking read or SELECT INTO: left as written
            k = e - 1;
        }
    }
    // Only statements starting with SELECT or WITH are paged, and any other statement comes back
    // as written.
    if (firstWord != QLatin1String("select") && firstWord != QLatin1String("with"))
        return engineSql;
    // For example, rows 50 and offset 100 give "LIMIT 50 OFFSET 100".
    const QString page = QStringLiteral("LIMIT %1 OFFSET %2").arg(rows).arg(offset);
    if (applied)
        *applied = true;
    // a statement that limits its own rows keeps its limit inside, with its order
    if (limited)
        return QStringLiteral("SELECT * FROM (\n%1\n) AS pagina %2").arg(sql, page);
    // Otherwise the page clause is appended on a new line, after any ORDER BY.
    return sql + u'\n' + page;
}

void TQuery::open() { run(true); }
void TQuery::execSql() { run(false); }

void TQuery::close()
{
    if (m_active)
        m_q.finish();
    m_active = false;
    m_eof = true;
}

void TQuery::next()
{
    // Calling next on a closed query or past the end does nothing.
    if (!m_active || m_eof)
        return;
    m_eof = !m_q.next();
}

int TQuery::fieldCount() const { return m_active ? int(m_fieldNames.size()) : 0; }
QString TQuery::fieldName(int i) const { return m_active ? m_fieldNames.value(i) : QString(); }

int TQuery::fieldIndex(const QString &name) const
{
    if (!m_active)
        return -1;
    // Column names are compared without case, and the first match wins.
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TQuery::hasField(const QString &name) const { return fieldIndex(name) >= 0; }

TField TQuery::field(const QString &name) const
{
    const int i = fieldIndex(name);
    // Asking for a column the result lacks throws. hasField is the way to test for it.
    if (i < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return field(i);
}

TField TQuery::field(int i) const
{
    // Outside a row, the field keeps its name but holds null, so its as-conversions give empty, 0
    // or false.
    if (!m_active || m_eof)
        return TField(fieldName(i), QVariant());
    const QVariant v = m_q.value(i);
    return TField(fieldName(i), v.isNull() ? QVariant() : v);
}

// ---------- stored procedures ----------

TStoredProc::TStoredProc(TADOConnection *connection, const QString &name)
    : m_conn(connection ? connection : TADOConnection::defaultConnection())
{
    if (!name.isEmpty())
        setProcedureName(name);
}

void TStoredProc::setProcedureName(const QString &name)
{
    // The name is trimmed and validated. A new name drops the described parameters and the last
    // return value.
    if (!validName(name.trimmed()))
        throw DbError(QStringLiteral("Nome de procedimento inválido: %1").arg(name));
    m_name = name.trimmed();
    m_params.clear();
    m_described = false;
    m_return = QVariant();
}

void TStoredProc::describe()
{
    // The parameter list is described once per procedure name and then reused.
    if (m_described)
        return;
    if (!m_conn)
        throw DbError(QStringLiteral("Nenhuma conexão com o banco de dados."));
    m_params.clear();
    if (m_conn->ownsProcedures()) {
        // Procedures run by the program itself take their parameters from the Procedures registry.
        const ProcDef *def = Procedures::find(m_conn->database(), m_name);
        if (!def)
            throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(m_name));
        for (const ProcParamDef &p : def->params)
            m_params.append({p.name, QString(), p.output, false, QVariant()});
    } else {
        // ADO's Parameters.Refresh: the server describes the procedure
        QSqlQuery q(m_conn->database());
        q.prepare(QStringLiteral(
            "SELECT p.name, t.name, p.max_length, p.precision, p.scale, p.is_output FROM sys.parameters p "
            "JOIN sys.types t ON t.user_type_id = p.user_type_id WHERE p.object_id = OBJECT_ID(?) ORDER BY p.parameter_id"));
        q.addBindValue(m_name);
        if (!q.exec())
            throw DbError(m_conn->errorText(q.lastError()));
        while (q.next()) {
            QString type = q.value(1).toString();
            const int len = q.value(2).toInt();
            // Examples: nvarchar with max_length 100 bytes becomes nvarchar(50), and -1 becomes
            // (max). decimal becomes decimal(precision,scale).
            if (type.endsWith(QLatin1String("char")) || type.endsWith(QLatin1String("binary")))
                type += len < 0 ? QStringLiteral("(max)") : QStringLiteral("(%1)").arg(type.startsWith(u'n') ? len / 2 : len);
            else if (type == QLatin1String("decimal") || type == QLatin1String("numeric"))
                type += QStringLiteral("(%1,%2)").arg(q.value(3).toInt()).arg(q.value(4).toInt());
            m_params.append({q.value(0).toString(), type, q.value(5).toBool(), false, QVariant()});
        }
        // A procedure without parameters also returns no rows. OBJECT_ID tells it apart from one
        // that does not exist.
        if (m_params.isEmpty()) {
            QSqlQuery e(m_conn->database());
            e.prepare(QStringLiteral("SELECT OBJECT_ID(?)"));
            e.addBindValue(m_name);
            if (!e.exec() || !e.next() || e.value(0).isNull())
                throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(m_name));
        }
    }
    m_described = true;
}

ProcParam *TStoredProc::find(const QString &name)
{
    // The '@' is added when missing, and names are compared without case.
    const QString n = paramName(name.trimmed());
    for (ProcParam &p : m_params)
        if (p.name.compare(n, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const ProcParam *TStoredProc::find(const QString &name) const { return const_cast<TStoredProc *>(this)->find(name); }

TStoredProc &TStoredProc::setParam(const QString &name, const QVariant &value)
{
    // The procedure is described first, so an unknown parameter name is refused instead of
    // silently added.
    describe();
    ProcParam *p = find(name);
    if (!p)
        throw DbError(QStringLiteral("O procedimento %1 não tem o parâmetro %2.").arg(m_name, paramName(name)));
    p->value = value;
    p->assigned = true;
    return *this;
}

bool TStoredProc::hasParam(const QString &name) const
{
    const_cast<TStoredProc *>(this)->describe();
    return find(name) != nullptr;
}

QVariant TStoredProc::param(const QString &name) const
{
    const ProcParam *p = find(name);
    if (!p)
        throw DbError(QStringLiteral("O procedimento %1 não tem o parâmetro %2.").arg(m_name, paramName(name)));
    return p->value;
}

int TStoredProc::retorno() const
{
    const ProcParam *p = find(QStringLiteral("@Retorno"));
    // A missing @Retorno, or a null one, reads as 0.
    return p && !p->value.isNull() ? p->value.toInt() : 0;
}

TStoredProc::Batch TStoredProc::sqlServerBatch(const QString &procedure, const QList<ProcParam> &params)
{
    if (!validName(procedure))
        throw DbError(QStringLiteral("Nome de procedimento inválido: %1").arg(procedure));
    Batch b;
    // Example: dbo.X with @A = 5 assigned and @B int OUTPUT gives "SET NOCOUNT ON; DECLARE
    // @RETURN_VALUE int, @B int = ?; EXEC @RETURN_VALUE = dbo.X @A = ?, @B = @B OUTPUT; SELECT
    // @RETURN_VALUE AS RETURN_VALUE, @B AS [@B]".
    QStringList declares{QStringLiteral("@RETURN_VALUE int")}, args, selects{QStringLiteral("@RETURN_VALUE AS RETURN_VALUE")};
    QVariantList declValues, argValues;
    for (const ProcParam &p : params) {
        if (!validName(p.name.mid(1)) || !p.name.startsWith(u'@'))
            throw DbError(QStringLiteral("Nome de parâmetro inválido: %1").arg(p.name));
        if (p.output) {
            // OUTPUT parameters go through a variable that also carries the input value
            static const QRegularExpression typeRe(QStringLiteral("^[A-Za-z0-9_]+(\\((\\d+|max)(,\\d+)?\\))?$"));
            const QString type = p.sqlType.isEmpty() ? QStringLiteral("sql_variant") : p.sqlType;
            if (!typeRe.match(type).hasMatch())
                throw DbError(QStringLiteral("Tipo de parâmetro inválido: %1").arg(type));
            declares << QStringLiteral("%1 %2 = ?").arg(p.name, type);
            declValues << (p.assigned ? p.value : QVariant());
            args << QStringLiteral("%1 = %1 OUTPUT").arg(p.name);
            selects << QStringLiteral("%1 AS [%1]").arg(p.name);
        } else if (p.assigned) {
            args << QStringLiteral("%1 = ?").arg(p.name);
            argValues << p.value;
        }
    }
    b.sql = QStringLiteral("SET NOCOUNT ON; DECLARE %1; EXEC @RETURN_VALUE = %2%3%4; SELECT %5")
                .arg(declares.join(QStringLiteral(", ")), procedure, args.isEmpty() ? QString() : QStringLiteral(" "),
                     args.join(QStringLiteral(", ")), selects.join(QStringLiteral(", ")));
    // The declared values come first because their placeholders precede those of the EXEC.
    b.values = declValues + argValues;
    return b;
}

void TStoredProc::execProc()
{
    describe();
    QStringList traced;
    for (const ProcParam &p : m_params)
        if (p.assigned || p.output)
            traced << p.name + (p.output ? QStringLiteral(" OUTPUT") : QString());
    m_conn->trace(QStringLiteral("EXEC ") + m_name + (traced.isEmpty() ? QString() : u' ' + traced.join(QStringLiteral(", "))));
    m_return = QVariant();

    // The procedure is run through the Procedures registry with the assigned values, keyed by
    // Procedures::key.
    if (m_conn->ownsProcedures()) {
        m_conn->syncClock();
        QMap<QString, QVariant> values;
        for (const ProcParam &p : m_params)
            if (p.assigned)
                values.insert(Procedures::key(p.name), p.value);
        try {
            m_return = Procedures::call(m_conn->database(), m_name, values);
        } catch (const DbError &e) {
            // the engine's own failures (disk full, locked, damaged file) said in Portuguese
            if (m_conn->isPostgres())
                throw;
            throw DbError(EmbeddedCatalog::errorText(e.message(), m_conn->catalogueFile()));
        }
        // Outputs are read back from the same map after the call, and an output missing from the
        // map becomes null.
        for (ProcParam &p : m_params)
            if (p.output) {
                const QString k = Procedures::key(p.name);
                p.value = values.contains(k) ? values.value(k) : QVariant();
            }
        return;
    }

    const Batch b = sqlServerBatch(m_name, m_params);
    QSqlQuery q(m_conn->database());
    q.setForwardOnly(true);
    if (!q.prepare(b.sql))
        throw DbError(m_conn->errorText(q.lastError()));
    for (const QVariant &v : b.values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(m_conn->errorText(q.lastError()));
    // the procedure may return result sets of its own: the last one is ours
    do {
        // Only a result set whose first column is RETURN_VALUE is taken as the batch's own final
        // SELECT.
        if (q.isSelect() && q.next()) {
            const QSqlRecord r = q.record();
            if (r.count() > 0 && r.fieldName(0) == QLatin1String("RETURN_VALUE")) {
                m_return = q.value(0);
                // Output columns follow RETURN_VALUE in parameter order, which is the order the
                // SELECT list was built in.
                int col = 1;
                for (ProcParam &p : m_params)
                    if (p.output)
                        p.value = q.value(col++);
            }
        }
    } while (q.nextResult());
}

QString likeEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // '[', '%' and '_' are each wrapped in brackets so they match literally in a T-SQL LIKE
    // pattern. For example, "50%_a" becomes "50[%][_]a".
    for (QChar c : text) {
        if (c == u'[')
            out += QStringLiteral("[[]");
        else if (c == u'%')
            out += QStringLiteral("[%]");
        else if (c == u'_')
            out += QStringLiteral("[_]");
        else
            out += c;
    }
    return out;
}

// Surrounds the escaped text with '%', so the pattern matches it anywhere in the value.
QString likeContains(const QString &text) { return u'%' + likeEscape(text) + u'%'; }
