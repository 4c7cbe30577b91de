// Start-up time: from starting the program to the first window on screen (the login window).
// Runs the real executable (VARNELO_BUILD_DIR/varnelo, else ../varnelo beside this benchmark) with
// VARNELO_EXIT_AFTER_SHOW=first on a fresh data folder: the first run creates the demo catalogue
// (cold), the next ones open it (warm). Prints the medians. Also reads a Config.ini with many
// connection sections, as the login window does (its cost grows with the file, once).
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

struct Run {
    bool ok = false;
    qint64 wallMs = 0;      // process start to the line printed at the first exposed frame
    qint64 insideMs = 0;    // as measured by the program from its start-up code
};

Run runOnce(const QString &exe, const QString &dataDir)
{
    Run r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNELO_DATA_DIR"), dataDir);
    env.insert(QStringLiteral("VARNELO_EXIT_AFTER_SHOW"), QStringLiteral("first"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(exe, {});
    if (!p.waitForStarted(30000))
        return r;
    QByteArray out;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
        const int at = out.indexOf("VARNELO_SHOWN_MS=");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            r.wallMs = t.elapsed();
            r.insideMs = out.mid(at + 17, out.indexOf('\n', at) - at - 17).trimmed().toLongLong();
            r.ok = true;
            break;
        }
        if (t.elapsed() > 120000)
            break;
    }
    if (!p.waitForFinished(30000))
        p.kill();
    return r;
}

// Reading every connection of a Config.ini with `secoes` sections, as the login window does.
qint64 leConfiguracao(int secoes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Config.ini"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return -1;
        QByteArray texto;
        for (int i = 0; i < secoes; ++i)
            texto += "[Conexao.Filial" + QByteArray::number(i) + "]\nServidor=srv" + QByteArray::number(i) + "\\SQL,1433\nDatabase=dbMoranzel\n\n";
        f.write(texto);
    }
    QElapsedTimer t;
    t.start();
    const TSettings ini(file);
    const qsizetype n = ini.conexoes().size();
    const qint64 ms = t.elapsed();
    return n == secoes ? ms : -1;
}

qint64 median(QList<qint64> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int secoes : {1000, 16000, 300000})
        std::printf("startup Config.ini with %d connection sections: %lld ms to list them\n", secoes,
                    static_cast<long long>(leConfiguracao(secoes)));
    QString exe = qEnvironmentVariable("VARNELO_BUILD_DIR");
    exe = exe.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../varnelo") : exe + QStringLiteral("/varnelo");
    if (!QFileInfo(exe).isExecutable()) {
        std::printf("startup: program not found at %s\n", qPrintable(QDir::cleanPath(exe)));
        return 1;
    }
    const int runs = qMax(3, qEnvironmentVariableIntValue("VARNELO_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("VARNELO_BENCH_RUNS") : 11);
    QTemporaryDir dir;

    const Run cold = runOnce(exe, dir.path());
    if (!cold.ok) {
        std::printf("startup: the main window was not shown\n");
        return 1;
    }
    QList<qint64> wall, inside;
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(exe, dir.path());
        if (!r.ok) {
            std::printf("startup: run %d failed\n", i + 1);
            return 1;
        }
        wall << r.wallMs;
        inside << r.insideMs;
    }
    std::printf("startup cold (new demo catalogue): %lld ms to the first frame (%lld ms inside the program)\n",
                static_cast<long long>(cold.wallMs), static_cast<long long>(cold.insideMs));
    std::printf("startup warm median of %d: %lld ms to the first frame (%lld ms inside the program)\n", runs,
                static_cast<long long>(median(wall)), static_cast<long long>(median(inside)));
    return 0;
}
