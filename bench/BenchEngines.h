#pragma once
// Database benchmarks on both engines side by side, in one run. The test support picks the engine
// once per process, so the program starts itself once per engine: first on the embedded engine,
// then on a PostgreSQL server (VARNELO_BENCH_PG="host:port" when given, else a throwaway cluster
// of scripts/pg-cluster.sh in /tmp/varnelo-pg-bench, when PostgreSQL is installed). The throwaway
// cluster is made durable first (fsync and synchronous commit on, as a real server runs and as
// the embedded catalogue writes), so commits cost on both sides what they cost in use. Each child's
// lines "<what>: median <v> <unit> ..." come out as "embutido <what>: ..." and
// "postgres <what>: ...", then one line per measure found on both:
// "postgres/embutido <what>: ratio <r>x".
//
//     int main(int argc, char **argv)
//     {
//         if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
//             return status;
//         ...   // the child: measures on the engine of this process
//     }
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

#include "TestSupport.h"

// The median of a set of timings, and the median of running f several times (milliseconds).
inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

template <class F>
double mede(F &&f, int vezes = 9)
{
    QList<double> t;
    for (int k = 0; k < vezes; ++k) {
        QElapsedTimer e;
        e.start();
        f();
        t << e.nsecsElapsed() / 1e6;
    }
    return median(t);
}

// INSERT ... SELECT over i = 1..n, in the form of the engine being measured.
inline QString serie(int n, const QString &insert, const QString &select)
{
    if (TestEngine::postgres())
        return insert + QStringLiteral(" SELECT ") + select + QStringLiteral(" FROM generate_series(1, %1) AS n(i);\n").arg(n);
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n) + insert + QStringLiteral(" SELECT ")
           + select + QStringLiteral(" FROM n;\n");
}

namespace BenchEngines {

inline const char *kEngineVar = "VARNELO_BENCH_ENGINE";

// The engine this child measures ("embutido" or "postgres"); empty in the parent.
inline QString engine() { return qEnvironmentVariable(kEngineVar); }

namespace detail {

inline QString sourceDir()
{
    const QString env = qEnvironmentVariable("VARNELO_SOURCE_DIR");
#ifdef VARNELO_SOURCE_DIR_DEFAULT
    return env.isEmpty() ? QStringLiteral(VARNELO_SOURCE_DIR_DEFAULT) : env;
#else
    return env;
#endif
}

inline bool postgresInstalled()
{
    const QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &v : bins)
        if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
            return true;
    return false;
}

// A throwaway cluster, stopped (and its folder removed) when the parent ends.
struct Cluster {
    QString folder = QStringLiteral("/tmp/varnelo-pg-bench");
    QString address, user = QStringLiteral("postgres");
    bool started = false;

    bool start()
    {
        QProcess p;
        p.start(sourceDir() + QStringLiteral("/scripts/pg-cluster.sh"), {QStringLiteral("restart"), folder});
        if (!p.waitForFinished(180000) || p.exitCode() != 0) {
            std::fprintf(stderr, "servidor PostgreSQL de medição não iniciou: %s\n", p.readAllStandardError().constData());
            return false;
        }
        static const QRegularExpression re(QStringLiteral("port=(\\d+) user=(\\S+)"));
        const auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
        if (!m.hasMatch())
            return false;
        address = QStringLiteral("127.0.0.1:") + m.captured(1);
        user = m.captured(2);
        started = true;
        return durable(m.captured(1).toInt());
    }

    // The test clusters trade durability for speed; a benchmark measures the real thing.
    bool durable(int port)
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(port);
            db.setUserName(user);
            db.setDatabaseName(QStringLiteral("postgres"));
            if (db.open()) {
                QSqlQuery q(db);
                ok = q.exec(QStringLiteral("ALTER SYSTEM SET fsync = on")) && q.exec(QStringLiteral("ALTER SYSTEM SET synchronous_commit = on"))
                    && q.exec(QStringLiteral("ALTER SYSTEM SET full_page_writes = on")) && q.exec(QStringLiteral("SELECT pg_reload_conf()"));
                if (!ok)
                    std::fprintf(stderr, "servidor de medição: %s\n", qPrintable(q.lastError().text()));
            } else {
                std::fprintf(stderr, "servidor de medição: %s\n", qPrintable(db.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
        return ok;
    }
    ~Cluster()
    {
        if (started)
            QProcess::execute(sourceDir() + QStringLiteral("/scripts/pg-cluster.sh"), {QStringLiteral("stop"), folder});
    }
};

struct Measure {
    QString what, value, unit, rest;
};

// Runs this program as a child on one engine; echoes its lines with the engine in front and
// collects its measures. False when it failed.
inline bool runChild(const QString &name, const QProcessEnvironment &env, const QStringList &args, QMap<QString, Measure> &measures)
{
    static const QRegularExpression line(QStringLiteral("^(.*\\S)\\s*: +median ([0-9.,]+) *([^ (]*)(.*)$"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForStarted()) {
        std::fprintf(stderr, "%s: não iniciou\n", qPrintable(name));
        return false;
    }
    QByteArray pending;
    auto echo = [&](bool all) {
        pending += p.readAllStandardOutput();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0 || (all && !pending.isEmpty())) {
            const QString text = QString::fromUtf8(nl >= 0 ? pending.left(nl) : pending);
            pending = nl >= 0 ? pending.mid(nl + 1) : QByteArray();
            const auto m = line.match(text);
            if (m.hasMatch()) {
                measures.insert(m.captured(1), {m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
                std::printf("%s %s: median %s %s%s\n", qPrintable(name), qPrintable(m.captured(1)), qPrintable(m.captured(2)), qPrintable(m.captured(3)),
                            qPrintable(m.captured(4)));
            } else {
                std::printf("[%s] %s\n", qPrintable(name), qPrintable(text));
            }
            std::fflush(stdout);
        }
    };
    while (!p.waitForFinished(500))
        echo(false);
    echo(true);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "!! %s: a medição falhou (código %d)\n", qPrintable(name), p.exitCode());
        return false;
    }
    return true;
}

}

// In the parent: runs the children on both engines and prints the ratios; returns the exit
// status. In a child: returns -1 (the caller measures).
inline int runBoth(int argc, char **argv)
{
    if (!engine().isEmpty()) {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);   // the parent echoes each line as it comes
        return -1;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.remove(QStringLiteral("VARNELO_TEST_PG"));
    base.remove(QStringLiteral("VARNELO_TEST_PG_FILE"));
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcessEnvironment embutido = base;
    embutido.insert(QString::fromLatin1(kEngineVar), QStringLiteral("embutido"));
    QMap<QString, detail::Measure> e, p;
    bool ok = detail::runChild(QStringLiteral("embutido"), embutido, args, e);

    detail::Cluster cluster;
    QString address = qEnvironmentVariable("VARNELO_BENCH_PG"), user = qEnvironmentVariable("VARNELO_BENCH_PG_USER", QStringLiteral("postgres"));
    if (address.isEmpty() && detail::postgresInstalled() && cluster.start()) {
        address = cluster.address;
        user = cluster.user;
    }
    if (address.isEmpty()) {
        std::printf("[postgres] PostgreSQL não está instalado: só o banco embutido foi medido\n");
        return ok ? 0 : 1;
    }
    QProcessEnvironment postgres = base;
    postgres.insert(QString::fromLatin1(kEngineVar), QStringLiteral("postgres"));
    postgres.insert(QStringLiteral("VARNELO_TEST_PG"), address);
    postgres.insert(QStringLiteral("PGUSER"), user);
    ok = detail::runChild(QStringLiteral("postgres"), postgres, args, p) && ok;

    for (auto it = e.cbegin(); it != e.cend(); ++it) {
        const auto q = p.constFind(it.key());
        if (q == p.cend())
            continue;
        const double a = it->value.toDouble(), b = q->value.toDouble();
        if (a > 0)
            std::printf("postgres/embutido %s: ratio %.2fx\n", qPrintable(it.key()), b / a);
    }
    return ok ? 0 : 1;
}

}
