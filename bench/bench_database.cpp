// Database layer timings on the embedded engine: one-value lookup round trip, creating a new
// demo catalogue, and 10,000 generated inserts (one transaction, and one transaction each).
#include "app/Database.h"
#include "centraldb/EmbeddedCatalog.h"
#include "app/Geral.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

ConnectionParams params(const QString &folder, bool demo)
{
    ConnectionParams p;
    p.appName = QStringLiteral("Varnelo");
    p.database = QStringLiteral("dbMoranzel");
    p.server = QStringLiteral("embedded:") + folder;
    p.demo = demo;
    return p;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QList<double> create;
    for (int i = 0; i < 5; ++i) {
        QTemporaryDir dir;
        QElapsedTimer t;
        t.start();
        TADOConnection c;
        c.open(params(dir.path(), true));
        create << t.nsecsElapsed() / 1e6;
    }
    printf("new demo catalogue: median %.1f ms (5 runs)\n", median(create));

    QTemporaryDir dir;
    TADOConnection c;
    c.open(params(dir.path(), true));
    EmbeddedCatalog::execScript(c.database(), QStringLiteral("CREATE TABLE tbgBench (idBench INTEGER PRIMARY KEY, nmBench VARCHAR(60), vlBench REAL, dtBench DATETIME);"));

    QTemporaryDir dataDir;
    qputenv("VARNELO_DATA_DIR", dataDir.path().toUtf8());
    TADOConnection::setDefaultConnection(&c);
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

    auto insertAll = [&](bool oneTransaction) {
        QElapsedTimer t;
        t.start();
        if (oneTransaction)
            c.beginTrans();
        for (int i = 0; i < 10000; ++i) {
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
    printf("10,000 SPI inserts, one transaction each: median %.0f ms (3 runs)\n", median(each));
    return 0;
}
