#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Real programs the storage tests talk to, started on 127.0.0.1 on a free port inside a
// temporary folder and stopped with the object.
class PeerProcess {
public:
    ~PeerProcess();
    // s3rver from tests/peers/node_modules (credentials S3RVER / S3RVER).
    bool startS3(QString *why);
    // tests/peers/upload_server.py serving `root`.
    bool startWeb(const QString &root, QString *why);
    void stop();

    quint16 port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString dataFolder() const { return m_data.path(); }

private:
    bool waitForPort(const QByteArray &marker, QString *why);
    QProcess m_process;
    QTemporaryDir m_data;
    quint16 m_port = 0;
};

QString sourceDir();
// Whether the npm peers are installed; when not, `mustRun` tells whether that is a failure (CI).
bool s3PeerInstalled(bool *mustRun);
// Every request the web peer has seen.
QJsonArray webPeerLog(const QString &baseUrl);
// A plain GET with the peer, for control paths.
QByteArray httpGet(const QString &url);
// A loopback port with nothing listening on it.
quint16 closedPort();
// Peak resident memory of this process so far, in bytes (0 where unknown).
qint64 peakRss();
// A file of `size` bytes with varying content.
void writeTestFile(const QString &path, qint64 size, char seed = 0);
QByteArray fileBytes(const QString &path);
