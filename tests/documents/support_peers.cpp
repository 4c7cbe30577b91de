/*
 * Helpers for tests that run external server programs and check their results. PeerProcess starts
 * a node or python3 script as a child process and reads its merged output until a port banner
 * appears. It then serves that port through port() and baseUrl(), and stops the child when asked
 * or when destroyed. The free functions fetch URLs with libcurl, read the web peer's request log,
 * report peak memory, write and read patterned files, and find a loopback port with nothing
 * listening on it. sourceDir() roots every script path.
 */
#include "support_peers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <cctype>
#include <curl/curl.h>
#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

QString sourceDir()
{
    // Falls back to the working directory when the variable is unset or empty, so tests run from
    // the source tree without it.
    const QString fromEnv = qEnvironmentVariable("VARNELO_SOURCE_DIR");
    return fromEnv.isEmpty() ? QDir::currentPath() : fromEnv;
}

bool s3PeerInstalled(bool *mustRun)
{
    *mustRun = !qEnvironmentVariable("CI").isEmpty();
    // Only the file's presence is checked. The script is not started here.
    return QFile::exists(sourceDir() + QStringLiteral("/tests/peers/node_modules/s3rver/bin/s3rver.js"));
}

PeerProcess::~PeerProcess()
{
    // Stops the child before m_data is destroyed, so the child does not outlive the folder it
    // writes into.
    stop();
}

void PeerProcess::stop()
{
    // Returns at once when no child was started or it has already exited, so stop() can be called
    // twice.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();   // the peers end when their input closes
    // Gives the peer 3 s to exit on its own. Only after that does the code escalate to terminate()
    // and then kill().
    if (m_process.waitForFinished(3000))
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PeerProcess::waitForPort(const QByteArray &marker, QString *why)
{
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Polls in 200 ms slices for up to 30 s, so a child that exits early is noticed within one
    // slice.
    while (clock.elapsed() < 30000) {
        if (m_process.state() == QProcess::NotRunning) {
            // Drains what is left of the output so the error text shows the child's last words.
            output += m_process.readAll();
            *why = QStringLiteral("o processo terminou: ") + QString::fromUtf8(output);
            return false;
        }
        m_process.waitForReadyRead(200);
        output += m_process.readAll();
        const int at = output.indexOf(marker);
        if (at >= 0) {
            int end = at + marker.size();
            // Scans the digits that follow the marker. For example, "LISTENING 8123\n" gives end
            // at the newline and a port of 8123.
            while (end < output.size() && isdigit(static_cast<unsigned char>(output.at(end))))
                ++end;
            // Requires a byte after the digits, so a number cut across two reads ("LISTENING 81")
            // is not taken early. The loop keeps reading instead.
            if (end < output.size()) {
                m_port = quint16(output.mid(at + marker.size(), end - at - marker.size()).toUInt());
                // A marker followed directly by a non-digit gives 0, which counts as failure.
                return m_port != 0;
            }
        }
    }
    *why = QStringLiteral("sem resposta em 30 s: ") + QString::fromUtf8(output);
    return false;
}

bool PeerProcess::startS3(QString *why)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        *why = QStringLiteral("node não encontrado");
        return false;
    }
    // Merging stderr into stdout lets waitForPort find the banner and report errors whichever
    // stream carries them.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The temporary folder is passed as the server's data folder and is removed with this object.
    m_process.start(node, {sourceDir() + QStringLiteral("/tests/peers/s3_server.js"), m_data.path()});
    return waitForPort("S3rver listening on 127.0.0.1:", why);
}

bool PeerProcess::startWeb(const QString &root, QString *why)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *why = QStringLiteral("python3 não encontrado");
        return false;
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(python, {sourceDir() + QStringLiteral("/tests/peers/upload_server.py"), QStringLiteral("--root"), root});
    return waitForPort("LISTENING ", why);
}

static size_t collect(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * count));
    // Returning the full count tells curl every byte was taken. A smaller value would make curl
    // abort the transfer.
    return size * count;
}

QByteArray httpGet(const QString &url)
{
    QByteArray body;
    CURL *c = curl_easy_init();
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    // The transfer's result is not checked, so a failed request simply yields whatever body
    // arrived, possibly empty.
    curl_easy_perform(c);
    curl_easy_cleanup(c);
    return body;
}

QJsonArray webPeerLog(const QString &baseUrl)
{
    // A body that is not a JSON array gives an empty array.
    return QJsonDocument::fromJson(httpGet(baseUrl + QStringLiteral("/__log"))).array();
}

qint64 peakRss()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Returns 0 where /proc is unavailable.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

void writeTestFile(const QString &path, qint64 size, char seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Builds one 1 MiB pattern block that depends on seed, so files written with different seeds
    // differ.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 31 + seed + i / 251) & 0xff);
    qint64 left = size;
    while (left > 0) {
        const qint64 n = qMin<qint64>(left, block.size());
        f.write(block.constData(), n);
        // Bumps the first byte after each block, so consecutive megabytes are not identical. A 2.5
        // MiB file is written as 1 MiB, 1 MiB and 0.5 MiB.
        block[0] = char(block[0] + 1);
        left -= n;
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint16 closedPort()
{
#ifndef Q_OS_WIN
    // Bind an ephemeral port, read its number and release it without listening.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Port 1 is the fallback when the socket cannot be made or bound, and also the only result on
    // Windows.
    quint16 port = 1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    // Closing without listen() releases the port, so a connection to it is refused.
    if (fd >= 0)
        ::close(fd);
    return port;
#else
    return 1;
#endif
}
