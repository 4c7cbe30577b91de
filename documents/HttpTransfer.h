#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class QIODevice;

// Progress of a transfer: bytes done and expected (0 while unknown). Returning false cancels.
using ProgressoTransferencia = std::function<bool(qint64 feito, qint64 total)>;

// One HTTP exchange over libcurl with both bodies streamed: the request body is read from a
// device and a successful answer is written to a device as it arrives, so no file is ever held
// in memory whole.
struct HttpRequest {
    QByteArray method = "GET";
    QByteArray url;
    QList<QByteArray> headers;             // "Name: value"
    QIODevice *upload = nullptr;           // request body (sent with its size)
    qint64 uploadSize = -1;
    QIODevice *download = nullptr;         // where a 2xx body goes; otherwise kept in `body`
    QByteArray sigv4;                      // "aws:amz:<region>:s3" to sign with AWS SigV4
    QByteArray user;
    QByteArray password;
    bool followRedirects = false;
    bool pathAsIs = false;                 // send "/../" in a path untouched (object keys)
    QByteArray userAgent;
    ProgressoTransferencia progresso;
    std::function<void(void *curl)> configure;   // extra options on the easy handle (multipart)
};

struct HttpResponse {
    long status = 0;
    QByteArray body;                       // the answer when no sink took it (error texts, listings)
    qint64 received = 0;                   // bytes written to the sink
};

// Throws StorageError when the exchange fails (no connection, dropped connection, local write
// error, cancel). An HTTP error status is not a failure here: the caller reads `status`.
HttpResponse performHttp(const HttpRequest &request);

// Host part of an address, for messages.
QString hostOf(const QByteArray &url);
