#pragma once
#include "app/Database.h"

#include <QTemporaryDir>
#include <memory>

// The engine the database tests run on: the embedded one, or the throwaway PostgreSQL server of
// the test run when VARNELO_TEST_PG_FILE (a file holding its port) or VARNELO_TEST_PG
// ("host:port") is set.
namespace TestEngine {
bool postgres();
QString pgHost();
int pgPort();
}

// Skips a check that only means something on one engine (files, pragmas, the server's locks).
#define EMBEDDED_ONLY(why)                                                                                                   \
    do {                                                                                                                     \
        if (TestEngine::postgres())                                                                                          \
            QSKIP("só no banco embutido: " why);                                                                             \
    } while (0)

// A fresh catalogue with the real schema: an embedded one in a temporary folder, or a new
// database on the test run's PostgreSQL server. Demo data only when asked; most tests add the few
// rows they need.
class TestCatalogue {
public:
    explicit TestCatalogue(bool demo = false, const QString &database = QStringLiteral("dbMoranzel"));
    ~TestCatalogue();
    TADOConnection &connection() { return *m_conn; }
    // A folder of the test's own (the embedded catalogue's files live there).
    QString folder() const { return m_dir.path(); }
    // The server text that opens this catalogue ("embedded:<folder>" or "pgsql:...").
    QString server() const { return m_server; }
    QString database() const { return m_database; }
    // Runs fixture SQL directly (SQLite DDL is turned into the server's form).
    void exec(const QString &sql);
    QVariant scalar(const QString &tsql);

private:
    QTemporaryDir m_dir;
    QString m_server;
    QString m_database;
    QString m_pgDatabase;
    std::unique_ptr<TADOConnection> m_conn;
    TADOConnection *m_previousDefault;
};
