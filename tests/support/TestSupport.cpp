/*
 * Gives database tests a fresh catalogue with the real schema, either embedded in a temporary
 * folder or as a new database on the test PostgreSQL server. The engine is chosen once from the
 * environment. On the server, each schema and demo variant is built once as a template, serialized
 * across processes by an advisory lock, and each TestCatalogue copies it under a name unique to
 * the process. TestCatalogue installs its connection as the default while it lives and drops its
 * database afterwards.
 */
#include "TestSupport.h"
#include "centraldb/DbError.h"
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/ServerClock.h"
#include "centraldb/Steps.h"
#include "centraldb/postgres/PgCatalog.h"
#include "centraldb/postgres/PgFunctions.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace TestEngine {

namespace {
QString address()
{
    static const QString a = [] {
        const QString file = qEnvironmentVariable("VARNELO_TEST_PG_FILE");
        if (!file.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                return QStringLiteral("127.0.0.1:") + QString::fromUtf8(f.readAll()).trimmed();
            qFatal("VARNELO_TEST_PG_FILE: %s não pôde ser lido (o servidor de testes não foi iniciado?)", qPrintable(file));
        }
        return qEnvironmentVariable("VARNELO_TEST_PG");
    }();
    return a;
}
}

bool postgres() { return !address().isEmpty(); }
QString pgHost() { return address().section(u':', 0, 0); }
int pgPort() { return address().section(u':', 1).toInt(); }

}

namespace {

PgCatalog::Options serverOptions(const QString &database)
{
    PgCatalog::Options o;
    o.host = TestEngine::pgHost();
    o.port = TestEngine::pgPort();
    o.user = QStringLiteral("postgres");
    o.database = database;
    o.sslMode = QStringLiteral("disable");
    return o;
}

// Catalogues made from a template built once per server and program version: a copy takes a
// fraction of what running every step takes.
QString templateFor(bool demo)
{
    // The key covers the function script and every step's version and DDL, so any schema change
    // hashes to a new template name instead of reusing a stale one.
    QByteArray key = PgFunctions::script().toUtf8();
    for (const SchemaStep &s : Schema::steps())
        key += QByteArray::number(s.version) + s.ddl.toUtf8();
    // demo rows are dated from the server clock: a test that fixes it gets its own template
    if (demo && ServerClock::isFixed())
        key += ServerClock::toStorage(ServerClock::now()).toUtf8();
    // Gives, for example, "vt_tpl_vazio_" followed by the first 10 hex digits of the SHA-1.
    const QString name = QStringLiteral("vt_tpl_%1_%2").arg(demo ? QStringLiteral("demo") : QStringLiteral("vazio"),
                                                            QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(10)));
    const QString admin = QStringLiteral("vt_admin_%1").arg(QCoreApplication::applicationPid());
    QSqlDatabase db = PgCatalog::connect(admin, serverOptions(QStringLiteral("postgres")));
    auto run = [&](const QString &sql) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw DbError(q.lastError().databaseText());
        return q.next() ? q.value(0) : QVariant();
    };
    // tests running side by side take turns building it
    run(QStringLiteral("SELECT pg_advisory_lock(7613002)"));
    try {
        // A database with this name that is not yet flagged as a template is a leftover of an
        // interrupted build, so it is dropped and rebuilt. Opening it with these options creates
        // the schema, plus demo rows when asked.
        if (!run(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1' AND datistemplate").arg(name)).isValid()) {
            run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            PgCatalog::Options o = serverOptions(name);
            o.demo = demo;
            {
                PgCatalog::open(QStringLiteral("vt_build"), o);
                // Disconnected right away because PostgreSQL refuses to copy a template that still
                // has sessions on it.
                PgCatalog::disconnect(QStringLiteral("vt_build"));
            }
            run(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(name));
        }
    } catch (...) {
        // The lock is released and the admin connection is closed before rethrowing, so other test
        // processes waiting on the lock are not left blocked.
        run(QStringLiteral("SELECT pg_advisory_unlock(7613002)"));
        db = QSqlDatabase();
        PgCatalog::disconnect(admin);
        throw;
    }
    run(QStringLiteral("SELECT pg_advisory_unlock(7613002)"));
    // The handle is cleared before disconnecting so no copy of the connection is still in use when
    // it is removed.
    db = QSqlDatabase();
    PgCatalog::disconnect(admin);
    return name;
}

QString newDatabase(bool demo)
{
    static QAtomicInteger<int> seq;
    const QString tpl = templateFor(demo);
    // The process id plus a per-process counter keeps names apart between parallel test processes
    // and between catalogues in one process.
    const QString name = QStringLiteral("vt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++seq);
    const QString admin = QStringLiteral("vt_admin_%1").arg(QCoreApplication::applicationPid());
    QSqlDatabase db = PgCatalog::connect(admin, serverOptions(QStringLiteral("postgres")));
    QSqlQuery q(db);
    // Clears any leftover from an earlier run that had the same process id.
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    const bool ok = q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, tpl));
    // The error text is captured before the query and handle are released, and the throw waits
    // until the admin connection is closed.
    const QString error = q.lastError().databaseText();
    q = QSqlQuery();
    db = QSqlDatabase();
    PgCatalog::disconnect(admin);
    if (!ok)
        throw DbError(error);
    return name;
}

}

// Opens with create set, then makes this connection the default, remembering the previous default
// for the destructor.
TestCatalogue::TestCatalogue(bool demo, const QString &database)
    : m_database(database), m_previousDefault(TADOConnection::defaultConnection())
{
    m_conn = std::make_unique<TADOConnection>();
    ConnectionParams p;
    p.appName = QStringLiteral("Varnelo");
    p.database = database;
    if (TestEngine::postgres()) {
        m_pgDatabase = newDatabase(demo);
        m_server = QStringLiteral("pgsql:%1:%2/%3").arg(TestEngine::pgHost()).arg(TestEngine::pgPort()).arg(m_pgDatabase);
        p.login = QStringLiteral("postgres");
        p.sslMode = QStringLiteral("disable");
    } else {
        m_server = QStringLiteral("embedded:") + m_dir.path();
    }
    p.server = m_server;
    p.create = true;
    p.demo = demo;
    m_conn->open(p);
    TADOConnection::setDefaultConnection(m_conn.get());
}

TestCatalogue::~TestCatalogue()
{
    // The previous default is restored only if no one has replaced this connection as the default
    // in the meantime.
    if (TADOConnection::defaultConnection() == m_conn.get())
        TADOConnection::setDefaultConnection(m_previousDefault);
    // Closed before the drop, since the server will not drop a database with an open session.
    m_conn.reset();
    // VARNELO_TEST_PG_KEEP keeps the database for a look at its plans after the run
    if (!m_pgDatabase.isEmpty() && !qEnvironmentVariableIsSet("VARNELO_TEST_PG_KEEP")) {
        try {
            PgCatalog::dropDatabase(serverOptions(m_pgDatabase));
        } catch (...) {
            // the cluster is thrown away at the end of the run anyway
        }
    }
}

void TestCatalogue::exec(const QString &sql)
{
    if (m_conn->isPostgres()) {
        PgCatalog::execScript(m_conn->database(), sql);
        // Keys are resynced after fixtures insert explicit key values, so later generated keys
        // don't collide with them.
        PgCatalog::resyncKeys(m_conn->database());   // fixtures write their own keys
        return;
    }
    EmbeddedCatalog::execScript(m_conn->database(), sql);
}

QVariant TestCatalogue::scalar(const QString &tsql)
{
    TQuery q(tsql, m_conn.get());
    q.open();
    // Returns the first column of the first row, or an invalid QVariant when there are no rows.
    return q.eof() ? QVariant() : q.field(0).value();
}
