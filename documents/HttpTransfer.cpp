/*
 * Runs one blocking HTTP exchange on a fresh libcurl easy handle per call. performHttp turns an
 * HttpRequest into handle options and passes a Context, held on its stack for the whole transfer,
 * to the write, read, seek and progress callbacks. Those callbacks stream bodies through the
 * request's devices, fill the HttpResponse and record a local error message that wins when curl
 * fails. Every curl failure becomes a StorageError, while any HTTP status is returned for the
 * caller to judge.
 */
#include "documents/HttpTransfer.h"

#include "documents/StorageError.h"

#include <QIODevice>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// Error answers and listings are small; anything bigger without a sink is not what we asked for.
constexpr qint64 kMaxBodyInMemory = 16 * 1024 * 1024;

// sinkError records a local read, write or size failure, so the caller sees that message instead
// of curl's generic abort code.
struct Context {
    const HttpRequest *request = nullptr;
    CURL *curl = nullptr;
    HttpResponse *response = nullptr;
    QString sinkError;
};

bool success(long status)
{
    return status >= 200 && status < 300;
}

size_t onWrite(char *data, size_t size, size_t count, void *user)
{
    auto *ctx = static_cast<Context *>(user);
    const qint64 len = qint64(size * count);
    long status = 0;
    // The status is checked on every chunk because error answers arrive through the same callback.
    // Only a 2xx body goes to the sink, so an error document never lands in the destination file.
    curl_easy_getinfo(ctx->curl, CURLINFO_RESPONSE_CODE, &status);
    if (success(status) && ctx->request->download) {
        if (ctx->request->download->write(data, len) != len) {
            ctx->sinkError = QStringLiteral("Não foi possível gravar o arquivo recebido: %1")
                                 .arg(ctx->request->download->errorString());
            return 0;
        }
        ctx->response->received += len;
        return size_t(len);
    }
    // Bodies kept in memory stop at 16 MiB (16,777,216 bytes) across all chunks. Returning 0 makes
    // curl abort, and the message set here is what gets thrown.
    if (ctx->response->body.size() + len > kMaxBodyInMemory) {
        ctx->sinkError = QStringLiteral("A resposta do servidor é grande demais.");
        return 0;
    }
    ctx->response->body.append(data, len);
    return size_t(len);
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *ctx = static_cast<Context *>(user);
    const qint64 n = ctx->request->upload->read(buffer, qint64(size * count));
    // A read error aborts the upload, which keeps it apart from a 0 read that curl takes as the
    // end of the body.
    if (n < 0) {
        ctx->sinkError = QStringLiteral("Não foi possível ler o arquivo a enviar: %1")
                             .arg(ctx->request->upload->errorString());
        return CURL_READFUNC_ABORT;
    }
    return size_t(n);
}

int onSeek(void *user, curl_off_t offset, int origin)
{
    auto *ctx = static_cast<Context *>(user);
    // Curl rewinds the body when it must send it again. Only a seek from the start is supported;
    // anything else tells curl it cannot rewind.
    if (origin != SEEK_SET || !ctx->request->upload->seek(offset))
        return CURL_SEEKFUNC_CANTSEEK;
    return CURL_SEEKFUNC_OK;
}

int onProgress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto *ctx = static_cast<Context *>(user);
    // Uploads and POSTs report bytes sent, and downloads report bytes received. A false answer
    // returns 1, which curl turns into CURLE_ABORTED_BY_CALLBACK, reported below as a cancel.
    const bool sending = ctx->request->upload || ctx->request->method == "POST";
    const bool keepGoing = sending ? ctx->request->progresso(qint64(ulnow), qint64(ultotal))
                                   : ctx->request->progresso(qint64(dlnow), qint64(dltotal));
    return keepGoing ? 0 : 1;
}

void globalInit()
{
    static std::once_flag once;
    // curl_global_init must run once before any handle is made, and call_once keeps that true when
    // transfers start from several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

QString hostOf(const QByteArray &url)
{
    const QUrl u(QString::fromUtf8(url));
    // The port is shown only when the address states one: host h with port 9000 gives "h:9000",
    // and without a port just "h".
    return u.port() > 0 ? QStringLiteral("%1:%2").arg(u.host()).arg(u.port()) : u.host();
}

HttpResponse performHttp(const HttpRequest &r)
{
    globalInit();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        throw StorageError(QStringLiteral("Não foi possível iniciar a transferência."));
    CURL *c = handle.get();

    HttpResponse response;
    Context ctx;
    ctx.request = &r;
    ctx.curl = c;
    ctx.response = &response;
    // Curl writes its detailed message here; if it stays empty, the generic text for the error
    // code is used instead.
    char errbuf[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, r.url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Only http and https are allowed, for redirect targets as well.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled peer must not freeze the window forever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A rate below 1 byte per second for 120 seconds ends in a timeout, which is reported as an
    // interrupted transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &ctx);
    if (r.followRedirects) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    }
    if (r.pathAsIs)
        curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    if (!r.userAgent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, r.userAgent.constData());
    if (!r.sigv4.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_AWS_SIGV4, r.sigv4.constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, r.user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, r.password.constData());
    }

    // With an upload, curl sends PUT unless another verb is forced. HEAD uses NOBODY so curl waits
    // for no body. A POST without an upload is left to the options set by configure.
    if (r.upload) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(c, CURLOPT_READDATA, &ctx);
        curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, onSeek);
        curl_easy_setopt(c, CURLOPT_SEEKDATA, &ctx);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.uploadSize));
        if (r.method != "PUT")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.method.constData());
    } else if (r.method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (r.method != "GET" && r.method != "POST") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.method.constData());
    }

    // After the first append, curl_slist_append returns the same head pointer, so release() stops
    // reset() from freeing the live list. The list outlives curl_easy_perform and is freed on
    // return or throw.
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const QByteArray &h : r.headers) {
        curl_slist *next = curl_slist_append(headers.get(), h.constData());
        if (!next)
            throw StorageError(QStringLiteral("Memória insuficiente para a transferência."));
        headers.release();
        headers.reset(next);
    }
    if (headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    if (r.progresso) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &ctx);
    }
    // This runs last, so its options override the ones set above.
    if (r.configure)
        r.configure(c);

    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    if (rc != CURLE_OK) {
        // A local sink error outranks curl's code, which in that case only says that a callback
        // aborted.
        if (!ctx.sinkError.isEmpty())
            throw StorageError(ctx.sinkError);
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            throw StorageError(QStringLiteral("Transferência cancelada."));
        const QString detail = errbuf[0] ? QString::fromLocal8Bit(errbuf) : QString::fromLatin1(curl_easy_strerror(rc));
        if (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR || rc == CURLE_OPERATION_TIMEDOUT)
            throw StorageError(QStringLiteral("A transferência com %1 foi interrompida antes do fim: %2")
                                   .arg(hostOf(r.url), detail));
        throw StorageError(QStringLiteral("Falha na comunicação com %1: %2").arg(hostOf(r.url), detail));
    }
    return response;
}
