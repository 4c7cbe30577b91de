/*
 * Talks to an S3-compatible store through performHttp. Each operation checks its bucket and key,
 * builds the address in path or virtual-host style, and signs the request with curl's SigV4
 * support using the configured keys and the payload's SHA-256. Object calls return true on 2xx and
 * false on any other status, leaving the store's reason in m_lastRefusal, which each of them
 * clears first. Bucket listing and creation throw on refusal instead, and transport or local file
 * failures surface as StorageError.
 */
#include "documents/S3Client.h"

#include "documents/SigV4.h"
#include "documents/StorageError.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// Sent as x-amz-content-sha256 by the requests that carry no body: listing, get and delete.
const QByteArray kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

bool success(long status)
{
    return status >= 200 && status < 300;
}

QByteArray hashOfFile(QFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash goes into a signed header, so it must be known before sending. Hashing reads the
    // file to its end, so the file is rewound before curl streams it.
    if (!hash.addData(&file))
        throw StorageError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(file.fileName(), file.errorString()));
    if (!file.seek(0))
        throw StorageError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(file.fileName(), file.errorString()));
    return hash.result().toHex();
}

} // namespace

S3Client::S3Client(S3Config config) : m_config(std::move(config))
{
    // Trailing slashes are removed so that appending "/bucket" never produces "//".
    while (m_config.endpoint.endsWith(QLatin1Char('/')))
        m_config.endpoint.chop(1);
}

bool S3Client::validBucketName(const QString &bucket)
{
    // A name of 2 to 255 characters starting with a letter or digit, without "..". Rejected names
    // throw before any request is built.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{1,254}$"));
    return re.match(bucket).hasMatch() && !bucket.contains(QLatin1String(".."));
}

QByteArray S3Client::sigv4Parameter() const
{
    return "aws:amz:" + m_config.region.toUtf8() + ":s3";
}

QByteArray S3Client::url(const QString &bucket, const QString &key) const
{
    const QUrl endpoint(m_config.endpoint);
    const QByteArray encodedKey = SigV4::uriEncode(key.toUtf8(), true);
    // With no bucket, the address is the service root, where the bucket listing is read.
    if (bucket.isEmpty())
        return m_config.endpoint.toUtf8() + '/';
    // Path style keeps the endpoint's host and puts the bucket in the path. Otherwise the
    // lower-cased bucket becomes a subdomain and the endpoint's own path is dropped: host h, port
    // 9000 and bucket B give "<scheme>://b.h:9000/<key>".
    if (m_config.pathStyle)
        return m_config.endpoint.toUtf8() + '/' + bucket.toUtf8() + '/' + encodedKey;
    QByteArray authority = bucket.toLower().toUtf8() + '.' + endpoint.host().toUtf8();
    if (endpoint.port() > 0)
        authority += ':' + QByteArray::number(endpoint.port());
    return endpoint.scheme().toUtf8() + "://" + authority + '/' + encodedKey;
}

HttpRequest S3Client::signedRequest(const QByteArray &method, const QByteArray &address, const QByteArray &payloadHash) const
{
    // This is checked before anything is sent, so missing keys fail with a message about settings
    // rather than a refusal from the store.
    if (m_config.accessKey.isEmpty() || m_config.secretKey.isEmpty())
        throw StorageError(QStringLiteral("As chaves de acesso do armazenamento em nuvem não estão configuradas "
                                          "(Config.ini, seção [Armazenamento], ou VARNELO_S3_ACCESS_KEY e "
                                          "VARNELO_S3_SECRET_KEY)."));
    HttpRequest r;
    r.method = method;
    r.url = address;
    r.sigv4 = sigv4Parameter();
    r.user = m_config.accessKey.toUtf8();
    r.password = m_config.secretKey.toUtf8();
    // The encoded key, "/../" included, is sent untouched, so the path curl signs is the path the
    // store receives.
    r.pathAsIs = true;
    r.headers.append("x-amz-content-sha256: " + payloadHash);
    return r;
}

void S3Client::checkKey(const QString &key) const
{
    if (key.isEmpty())
        throw StorageError(QStringLiteral("O nome do arquivo na nuvem não foi informado."));
}

QString S3Client::errorText(const QByteArray &body, long status)
{
    // Only the last Code and Message anywhere in the body are kept. AccessDenied, "Access Denied"
    // and status 403 give "AccessDenied (HTTP 403): Access Denied"; an empty or non-XML body gives
    // just "HTTP 403".
    QString code, message;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Code"))
            code = xml.readElementText();
        else if (xml.name() == QLatin1String("Message"))
            message = xml.readElementText();
    }
    QString text = code.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("%1 (HTTP %2)").arg(code).arg(status);
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

QStringList S3Client::listBuckets() const
{
    HttpRequest r = signedRequest("GET", url(QString()), kEmptyHash);
    const HttpResponse answer = performHttp(r);
    if (!success(answer.status))
        throw StorageError(QStringLiteral("O armazenamento em nuvem recusou a listagem dos buckets: %1")
                               .arg(errorText(answer.body, answer.status)),
                           int(answer.status));
    QStringList names;
    QXmlStreamReader xml(answer.body);
    // Only Name elements inside a Bucket element are collected, and a malformed answer throws
    // instead of returning a partial list.
    bool inBucket = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Bucket"))
            inBucket = true;
        else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("Bucket"))
            inBucket = false;
        else if (token == QXmlStreamReader::StartElement && inBucket && xml.name() == QLatin1String("Name"))
            names.append(xml.readElementText());
    }
    if (xml.hasError())
        throw StorageError(QStringLiteral("Resposta inválida do armazenamento em nuvem ao listar os buckets: %1")
                               .arg(xml.errorString()));
    return names;
}

void S3Client::createBucket(const QString &bucket) const
{
    if (!validBucketName(bucket))
        throw StorageError(QStringLiteral("Nome de bucket inválido: %1").arg(bucket));
    // us-east-1 is the one region that takes no location document.
    QByteArray body;
    if (m_config.region != QLatin1String("us-east-1"))
        body = "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><LocationConstraint>"
               + m_config.region.toUtf8() + "</LocationConstraint></CreateBucketConfiguration>";
    // The location document, which may be empty, is uploaded from memory, and its own hash signs
    // the request.
    QBuffer source(&body);
    source.open(QIODevice::ReadOnly);
    HttpRequest r = signedRequest("PUT", url(bucket), SigV4::sha256Hex(body));
    r.headers.append("x-amz-acl: private");
    r.upload = &source;
    r.uploadSize = body.size();
    const HttpResponse answer = performHttp(r);
    if (success(answer.status))
        return;
    const QString text = errorText(answer.body, answer.status);
    // The text begins with the store's code, so a bucket already owned by these keys counts as
    // created, and repeating the call is not an error.
    if (text.startsWith(QLatin1String("BucketAlreadyOwnedByYou")))
        return;
    throw StorageError(QStringLiteral("O armazenamento em nuvem recusou a criação do bucket %1: %2").arg(bucket, text),
                       int(answer.status));
}

bool S3Client::putObject(const QString &bucket, const QString &key, const QString &localFile,
                         const ProgressoTransferencia &progresso) const
{
    // Cleared first, so a reason from an earlier call never outlives a later success or exception.
    m_lastRefusal.clear();
    checkKey(key);
    if (!validBucketName(bucket))
        throw StorageError(QStringLiteral("Nome de bucket inválido: %1").arg(bucket));
    QFile file(localFile);
    if (!file.exists())
        throw StorageError(QStringLiteral("Arquivo não encontrado: %1").arg(localFile));
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(localFile, file.errorString()));
    const QByteArray hash = hashOfFile(file);

    HttpRequest r = signedRequest("PUT", url(bucket, key), hash);
    r.headers.append("x-amz-acl: private");
    r.headers.append("Content-Type: application/octet-stream");
    r.upload = &file;
    // The size is sent in advance, so curl streams the file with a known length.
    r.uploadSize = file.size();
    r.progresso = progresso;
    const HttpResponse answer = performHttp(r);
    if (success(answer.status))
        return true;
    // On refusal, the reason is kept for the caller and nothing is thrown; transport failures have
    // already been thrown inside performHttp.
    m_lastRefusal = errorText(answer.body, answer.status);
    return false;
}

bool S3Client::getObject(const QString &bucket, const QString &key, QIODevice *destino,
                         const ProgressoTransferencia &progresso) const
{
    m_lastRefusal.clear();
    checkKey(key);
    if (!validBucketName(bucket))
        throw StorageError(QStringLiteral("Nome de bucket inválido: %1").arg(bucket));
    HttpRequest r = signedRequest("GET", url(bucket, key), kEmptyHash);
    // Only a 2xx body reaches destino; an error document goes to answer.body and then to
    // m_lastRefusal.
    r.download = destino;
    r.progresso = progresso;
    const HttpResponse answer = performHttp(r);
    if (success(answer.status))
        return true;
    m_lastRefusal = errorText(answer.body, answer.status);
    return false;
}

bool S3Client::deleteObject(const QString &bucket, const QString &key) const
{
    m_lastRefusal.clear();
    checkKey(key);
    if (!validBucketName(bucket))
        throw StorageError(QStringLiteral("Nome de bucket inválido: %1").arg(bucket));
    // Any 2xx status counts as deleted.
    const HttpResponse answer = performHttp(signedRequest("DELETE", url(bucket, key), kEmptyHash));
    if (success(answer.status))
        return true;
    m_lastRefusal = errorText(answer.body, answer.status);
    return false;
}
