/*
 * Registers with Atualizacao a downloader that streams a URL through performHttp into a QSaveFile.
 * It reports every failure as a false return plus optional erro text, so no StorageError escapes
 * to the caller.
 */
#include "documents/DownloadAtualizacao.h"
#include "app/Atualizacao.h"
#include "documents/HttpTransfer.h"
#include "documents/StorageError.h"

#include <QSaveFile>
#include <curl/curl.h>

namespace DownloadAtualizacao {

void instala()
{
    Atualizacao::setDownloader([](const QString &url, const QString &destino, Atualizacao::Progresso progresso, QString *erro) {
        // the target is replaced only when the whole file arrived
        QSaveFile f(destino);
        if (!f.open(QIODevice::WriteOnly)) {
            if (erro)
                *erro = f.errorString();
            return false;
        }
        HttpRequest r;
        r.url = url.toUtf8();
        r.download = &f;
        r.followRedirects = true;
        // Always answers true, so the caller's progress callback can watch the download but never
        // cancel it; a null progresso is skipped.
        r.progresso = [progresso](qint64 feito, qint64 total) {
            if (progresso)
                progresso(feito, total);
            return true;
        };
        if (url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive))   // never redirected down to plain http
            r.configure = [](void *c) { curl_easy_setopt(static_cast<CURL *>(c), CURLOPT_REDIR_PROTOCOLS_STR, "https"); };
        try {
            const HttpResponse resp = performHttp(r);
            if (resp.status < 200 || resp.status >= 300) {
                // Discards the temporary file, so any file already at destino is left as it was.
                f.cancelWriting();
                if (erro)
                    *erro = QStringLiteral("HTTP %1").arg(resp.status);
                return false;
            }
            if (!f.commit()) {
                if (erro)
                    *erro = f.errorString();
                return false;
            }
            return true;
        } catch (const StorageError &e) {
            f.cancelWriting();
            if (erro)
                *erro = e.message();
            return false;
        }
    });
}

}
