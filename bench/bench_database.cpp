// Database layer timings, on the embedded engine and on PostgreSQL side by side
// (BenchEngines.h): a one-value lookup and a procedure round trip, creating a new demo catalogue,
// 10,000 generated inserts in one transaction and 1,000 in one transaction each (each a durable
// commit), and the same lookup with its statement prepared once, to show what the driver's
// prepare-per-query costs.
#include "BenchEngines.h"
#include "TestSupport.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "centraldb/postgres/PgCatalog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// A new catalogue with demo data, made the way the program makes one: every schema step and the
// demo rows (on the server, a new database each time, dropped afterwards).
double newDemoCatalogue(int run)
{
    ConnectionParams p;
    p.appName = QStringLiteral("Varnelo");
    p.database = QStringLiteral("dbMoranzel");
    p.demo = true;
    QTemporaryDir dir;
    if (TestEngine::postgres()) {
        p.server = QStringLiteral("pgsql:%1:%2/vbench_demo_%3").arg(TestEngine::pgHost()).arg(TestEngine::pgPort()).arg(run);
        p.login = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        p.sslMode = QStringLiteral("disable");
    } else {
        p.server = QStringLiteral("embedded:") + dir.path();
    }
    auto drop = [&] {
        if (!TestEngine::postgres())
            return;
        PgCatalog::Options o = PgCatalog::parse(p.server, p.database);
        o.user = p.login;
        o.sslMode = p.sslMode;
        PgCatalog::dropDatabase(o);
    };
    QElapsedTimer t;
    t.start();
    try {
        TADOConnection c;
        c.open(p);
    } catch (...) {
        drop();
        throw;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    drop();
    return ms;
}

}

int main(int argc, char **argv)
{
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    QApplication app(argc, argv);

    try {
        // a failing demo step is reported and the other measures still run
        try {
            QList<double> create;
            for (int i = 0; i < 3; ++i)
                create << newDemoCatalogue(i);
            printf("new demo catalogue: median %.1f ms (3 runs)\n", median(create));
        } catch (const DbError &e) {
            printf("new demo catalogue: falhou: %s\n", qPrintable(e.message()));
        }

        TestCatalogue cat;
        TADOConnection &c = cat.connection();
        cat.exec(QStringLiteral("CREATE TABLE tbgBench (idBench INTEGER PRIMARY KEY, nmBench VARCHAR(60), vlBench REAL, dtBench DATETIME);"
                                "INSERT INTO tbgBench (idBench, nmBench, vlBench) VALUES (1, 'Primeiro', 0);"
                                "INSERT INTO cntParametro (idParametro, nmParametro, vlBoolean) VALUES (8915, 'Medição', 0);"));

        QTemporaryDir dataDir;
        qputenv("VARNELO_DATA_DIR", dataDir.path().toUtf8());
        TLocal local;
        QList<double> lookups;
        for (int i = 0; i < 2000; ++i) {
            QElapsedTimer t;
            t.start();
            const QVariant v = local.Volte(QStringLiteral("Select vlBoolean from cntParametro (NoLock) where idParametro = :id"), QStringLiteral("vlBoolean"),
                                           SqlParams{{QStringLiteral(":id"), 8915}}, 0);
            Q_UNUSED(v);
            lookups << t.nsecsElapsed() / 1e3;
        }
        printf("Volte round trip: median %.1f us (2000 runs)\n", median(lookups));

        // a generated update of one row by its key: the call, its own transaction and the write
        QList<double> calls;
        for (int i = 0; i < 500; ++i) {
            QElapsedTimer t;
            t.start();
            TStoredProc sp(&c, QStringLiteral("SPUtbgBench"));
            sp.setParam(QStringLiteral("@idBench"), 1);
            sp.setParam(QStringLiteral("@vlBench"), i * 0.5);
            sp.execProc();
            calls << t.nsecsElapsed() / 1e3;
        }
        printf("procedure round trip: median %.1f us (500 runs)\n", median(calls));

        // the lookup's statement prepared once and run again and again (the driver prepares and
        // frees it on every query otherwise)
        QList<double> prepared;
        {
            QSqlQuery q(c.database());
            q.prepare(QStringLiteral("SELECT vlBoolean FROM cntParametro WHERE idParametro = ?"));
            for (int i = 0; i < 2000; ++i) {
                QElapsedTimer t;
                t.start();
                q.addBindValue(8915);
                if (!q.exec() || !q.next())
                    throw DbError(q.lastError().text());
                prepared << t.nsecsElapsed() / 1e3;
            }
        }
        printf("lookup prepared once: median %.1f us (2000 runs)\n", median(prepared));

        auto insertAll = [&](bool oneTransaction) {
            QElapsedTimer t;
            t.start();
            if (oneTransaction)
                c.beginTrans();
            for (int i = 0, n = oneTransaction ? 10000 : 1000; i < n; ++i) {
                TStoredProc sp(&c, QStringLiteral("SPItbgBench"));
                sp.setParam(QStringLiteral("@nmBench"), QStringLiteral("Item %1").arg(i));
                sp.setParam(QStringLiteral("@vlBench"), i * 1.5);
                sp.setParam(QStringLiteral("@dtBench"), QDateTime::currentDateTime());
                sp.execProc();
            }
            if (oneTransaction)
                c.commitTrans();
            return t.nsecsElapsed() / 1e6;
        };
        QList<double> one, each;
        for (int r = 0; r < 3; ++r) {
            one << insertAll(true);
            each << insertAll(false);
        }
        printf("10,000 SPI inserts in one transaction: median %.0f ms (3 runs)\n", median(one));
        printf("1,000 SPI inserts, one transaction each: median %.0f ms (3 runs)\n", median(each));
    } catch (const DbError &e) {
        fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
