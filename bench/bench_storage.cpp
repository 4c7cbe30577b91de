// Upload and download through the S3 test peer: throughput, and the process's peak resident
// memory before and after, to show that transfers stream instead of holding the file.
#include "documents/FileStorage.h"
#include "documents/StorageError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Reads the kernel's high-water mark of resident memory (the VmHWM line of /proc/self/status, in
// kB). It returns 0 when the file cannot be read or has no such line, and then every printed
// difference is 0. Because it is a peak it never falls, so "after" minus "before" is only what the
// transfers added above the earlier peak.
qint64 peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Writes the file one 1 MiB block of a repeating pattern at a time, with the last write cut to
// what is left. For 20 MB that is 20 full blocks, and memory stays at one block whatever the size.
void writeFile(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131) >> 3);
    for (qint64 left = size; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
}

// Takes the upper middle element of a sorted copy. With the three runs used here it is the second
// smallest, so one slow run does not move it.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The S3 test server runs as a child node process. Its port is known only after start() has read
// it from the server's output.
struct Peer {
    QProcess process;
    quint16 port = 0;
    ~Peer()
    {
        // Closes the server's input and gives it 3 s to end before calling terminate, and then
        // kill if it is still running.
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            if (process.waitForFinished(3000))
                return;
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
    }
    bool start(const QString &sourceDir, const QString &dataDir)
    {
        // Returns false, and the benchmark is skipped, when node or the s3rver package under
        // tests/peers is absent.
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (!QFile::exists(sourceDir + QStringLiteral("/tests/peers/node_modules/s3rver/package.json")) || node.isEmpty())
            return false;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(node, {sourceDir + QStringLiteral("/tests/peers/s3_server.js"), dataDir});
        const QByteArray marker = "S3rver listening on 127.0.0.1:";
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            out += process.readAll();
            // Output may arrive in pieces, so the port is parsed only once the marker and a
            // newline after it are both in the buffer, within 30 s.
            const int at = out.indexOf(marker);
            const int end = out.indexOf('\n', at);
            if (at >= 0 && end > at) {
                port = quint16(out.mid(at + marker.size(), end - at - marker.size()).trimmed().toUInt());
                // A port text that does not parse gives 0, which counts as a failed start.
                return port != 0;
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString sourceDir = qEnvironmentVariable("VARNELO_SOURCE_DIR", QDir::currentPath());
    QTemporaryDir work;
    Peer peer;
    // A missing peer ends with exit code 0 and a message, so the benchmark is skipped rather than
    // failed.
    if (!peer.start(sourceDir, work.filePath(QStringLiteral("s3")))) {
        std::printf("bench_storage: S3 peer not available (tests/peers/node_modules); skipped\n");
        return 0;
    }

    StorageSettings s = StorageSettings::defaults(work.path());
    s.backend = QStringLiteral("s3");
    s.s3Endpoint = QStringLiteral("http://127.0.0.1:%1").arg(peer.port);
    // Path-style addressing and the fixed S3RVER credentials point the storage at the local peer.
    s.addressing = QStringLiteral("path");
    s.accessKey = s.secretKey = QStringLiteral("S3RVER");
    const TArmazenamento storage(s);
    const QString bucket = QStringLiteral("quorvel-bucket");

    std::printf("peak RSS at start: %lld KB\n", peakRssKb());
    const int runs = 3;
    // The file grows tenfold from 20 to 200 MB. If the transfers held the whole file, the peak RSS
    // rise would grow about tenfold too.
    for (const qint64 mb : {20LL, 200LL}) {
        const qint64 size = mb * 1024 * 1024;
        const QString source = work.filePath(QStringLiteral("origem.bin"));
        const QString target = work.filePath(QStringLiteral("destino.bin"));
        writeFile(source, size);
        const QString key = QStringLiteral("bench/%1MB.bin").arg(mb);
        std::vector<double> up, down;
        const qint64 before = peakRssKb();
        try {
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                if (!storage.AWS_S3_EnviarArquivo(bucket, source, key))
                    qFatal("upload refused");
                // Throughput is MiB over seconds: for example, 200 MiB uploaded in 2.5 s gives
                // 80.0 MB/s.
                up.push_back(double(size) / (1024.0 * 1024.0) / (double(t.nsecsElapsed()) / 1e9));
                t.restart();
                if (!storage.AWS_S3_BaixarArquivo(bucket, key, target))
                    qFatal("download refused");
                down.push_back(double(size) / (1024.0 * 1024.0) / (double(t.nsecsElapsed()) / 1e9));
            }
            // Each upload overwrites the same key, so the object is deleted once after all runs.
            storage.AWS_S3_DeletarArquivo(bucket, key);
        } catch (const StorageError &e) {
            std::printf("bench_storage: %s\n", qPrintable(e.message()));
            return 1;
        }
        const qint64 after = peakRssKb();
        std::printf("%4lld MB: upload median %.1f MB/s, download median %.1f MB/s (%d runs); "
                    "peak RSS before %lld KB, after %lld KB (+%lld KB)\n",
                    mb, median(up), median(down), runs, before, after, after - before);
        // Removing both files lets the next size start from a new source and an empty target.
        QFile::remove(source);
        QFile::remove(target);
    }
    return 0;
}
