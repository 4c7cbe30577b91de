/*
 * Turns addresses and names that come from outside into forms the viewer can use. Plain http
 * addresses are upgraded to https before download, downloads land in memory and fail on any
 * non-2xx status, navigation is checked against an exact list, and file names are cut down to a
 * non-empty final segment.
 */
#include "documents/visualizacao/Enderecos.h"
#include "documents/FileUtils.h"
#include "documents/HttpTransfer.h"
#include "documents/StorageError.h"

#include <QBuffer>
#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>

namespace Visualizacao {

QString EnderecoSeguro(const QString &endereco, const StorageSettings &settings)
{
    const QString e = endereco.trimmed();
    if (e.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) && settings.webScheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("https://") + e.mid(7);
    return e;
}

QByteArray BaixaEndereco(const QString &endereco, const StorageSettings &settings)
{
    const QString url = EnderecoSeguro(endereco, settings);
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    HttpRequest r;
    r.url = QUrl(url, QUrl::TolerantMode).toEncoded();
    r.download = &destino;
    r.followRedirects = true;
    r.userAgent = "Mozilla/5.0";
    const bool seguro = url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    r.configure = [seguro](void *curl) {
        // For https addresses, redirects are limited to https, so following a redirect cannot fall
        // back to plain http.
        if (seguro)
            curl_easy_setopt(static_cast<CURL *>(curl), CURLOPT_REDIR_PROTOCOLS_STR, "https");
    };
    const HttpResponse answer = performHttp(r);
    if (answer.status < 200 || answer.status >= 300)
        throw StorageError(QStringLiteral("o servidor respondeu HTTP %1.").arg(answer.status), int(answer.status));
    return bytes;
}

bool NavegacaoPermitida(const QString &url, const QStringList &permitidos)
{
    const QUrl u(url);
    if (u.scheme() == QLatin1String("about") || u.scheme() == QLatin1String("data"))
        return true;
    for (const QString &p : permitidos)
        if (QUrl(p).adjusted(QUrl::StripTrailingSlash) == u.adjusted(QUrl::StripTrailingSlash))
            return true;
    return false;
}

QString NomeArquivoSeguro(const QString &nome)
{
    QString bare = nome;
    bare.replace(u'\\', u'/');
    bare = bare.section(u'/', -1);
    bare = Arquivos::LimparNomeArquivo(bare);
    bare.remove(u'/');
    // Empty names and dot names become "arquivo", so the result never names the current or parent
    // directory.
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        bare = QStringLiteral("arquivo");
    return bare;
}

}
