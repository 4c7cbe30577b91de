/*
 * Moves files between local paths and three kinds of remote: an S3 object store, a local folder
 * that mimics buckets, and a web server over HTTP. Each storage method asks the settings whether
 * the local back end is active. If so, caminhoLocal maps bucket and key to a path and copiar does
 * the copy. Otherwise cliente builds an S3Client, preferring per-call credentials over the
 * configured ones. Files written to disk go through a QSaveFile opened by abrirDestino and
 * finished by concluir, so a failure or exception never leaves a half-written target. Problems are
 * thrown as StorageError, while a missing object in a download is reported as false.
 */
#include "documents/FileStorage.h"

#include "documents/StorageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>
#include <memory>

namespace {

QString arquivoNaoEncontrado(const QString &path)
{
    return QStringLiteral("Arquivo não encontrado: %1").arg(QDir::toNativeSeparators(path));
}

// Checks the parent folder first so a missing folder gets its own message instead of the generic
// open error. It never creates the folder; the local upload path calls mkpath itself before
// getting here.
void abrirDestino(QSaveFile &out)
{
    const QFileInfo info(out.fileName());
    if (!info.absoluteDir().exists())
        throw StorageError(QStringLiteral("A pasta de destino não existe: %1")
                               .arg(QDir::toNativeSeparators(info.absolutePath())));
    if (!out.open(QIODevice::WriteOnly))
        throw StorageError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                               .arg(QDir::toNativeSeparators(out.fileName()), out.errorString()));
}

// The target name only receives the new content here. A failed flush or rename becomes a
// StorageError instead of a silent false.
void concluir(QSaveFile &out)
{
    if (!out.commit())
        throw StorageError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                               .arg(QDir::toNativeSeparators(out.fileName()), out.errorString()));
}

// Block-by-block copy for the local back end, with the same progress and cancel as a transfer.
void copiar(QIODevice &origem, QIODevice &destino, qint64 total, const ProgressoTransferencia &progresso)
{
    // 256 KiB per block. The buffer is left uninitialized because only the n bytes just read are
    // ever written out.
    QByteArray bloco(256 * 1024, Qt::Uninitialized);
    qint64 feito = 0;
    for (;;) {
        const qint64 n = origem.read(bloco.data(), bloco.size());
        if (n < 0)
            throw StorageError(QStringLiteral("Não foi possível ler o arquivo: %1").arg(origem.errorString()));
        // A read of 0 ends the copy. For a 600 KiB file the reads return 256, 256, 88 and then 0
        // KiB, and progress sees 256, 512 and 600 of 600.
        if (n == 0)
            break;
        if (destino.write(bloco.constData(), n) != n)
            throw StorageError(QStringLiteral("Não foi possível gravar o arquivo: %1").arg(destino.errorString()));
        feito += n;
        // Cancelling throws. With a QSaveFile destination the uncommitted temporary is then
        // dropped when it goes out of scope. With a caller's device, the bytes already written
        // stay in it.
        if (progresso && !progresso(feito, total))
            throw StorageError(QStringLiteral("Transferência cancelada."));
    }
}

bool enderecoCompleto(const QString &endereco)
{
    return endereco.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || endereco.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Lets the unique_ptr in EnviarArquivoServidorWeb free the libcurl MIME handle whether the upload
// returns or throws.
struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};

// libcurl read callback for the file part, where arg is the opened QFile. It returns the bytes
// read, 0 at end of file, and aborts the transfer on a read error.
size_t lerParte(char *buffer, size_t size, size_t count, void *arg)
{
    const qint64 n = static_cast<QFile *>(arg)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Lets libcurl rewind the file part when it has to send the body again. Only absolute positions
// are supported; any other origin reports that seeking is impossible.
int posicionarParte(void *arg, curl_off_t offset, int origin)
{
    auto *file = static_cast<QFile *>(arg);
    if (origin != SEEK_SET || !file->seek(offset))
        return CURL_SEEKFUNC_CANTSEEK;
    return CURL_SEEKFUNC_OK;
}

} // namespace

TArmazenamento::TArmazenamento(StorageSettings settings) : m_settings(std::move(settings))
{
}

// Empty per-call values fall back to the settings. Region is trimmed first, so "  " also falls
// back, while AccountName and AccountKey are used untrimmed. The endpoint is derived from
// StorageEndpoint and the region finally chosen.
S3Client TArmazenamento::cliente(const QString &AccountName, const QString &AccountKey, const QString &Region,
                                 const QString &StorageEndpoint) const
{
    S3Config c;
    c.region = Region.trimmed().isEmpty() ? m_settings.region : Region.trimmed();
    c.endpoint = m_settings.endpointUrl(StorageEndpoint, c.region);
    c.accessKey = AccountName.isEmpty() ? m_settings.accessKey : AccountName;
    c.secretKey = AccountKey.isEmpty() ? m_settings.secretKey : AccountKey;
    c.pathStyle = m_settings.pathStyle();
    return S3Client(c);
}

// Maps bucket "anexos" and key "notas/a.pdf" to localFolder/anexos/notas/a.pdf. Keys such as "/a",
// "a/", "a//b", "../x", "a\\b" or "c:x" are rejected, because every slash-separated part must be a
// plain, non-empty name.
QString TArmazenamento::caminhoLocal(const QString &bucket, const QString &chave) const
{
    if (!S3Client::validBucketName(bucket))
        throw StorageError(QStringLiteral("Nome de bucket inválido: %1").arg(bucket));
    if (chave.isEmpty())
        throw StorageError(QStringLiteral("O nome do arquivo na nuvem não foi informado."));
    // Keys are names inside the bucket, never a way out of the storage folder.
    const QStringList partes = chave.split(QLatin1Char('/'));
    for (const QString &parte : partes) {
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String("..")
            || parte.contains(QLatin1Char('\\')) || parte.contains(QLatin1Char(':')))
            throw StorageError(QStringLiteral("Nome de arquivo inválido para o armazenamento: %1").arg(chave));
    }
    return QDir(m_settings.localFolder()).filePath(bucket + QLatin1Char('/') + chave);
}

bool TArmazenamento::AWS_S3_EnviarArquivo(const QString &BucketName, const QString &nmArquivoLocal,
                                          const QString &nmArquivoNaNuvem, const QString &AccountName,
                                          const QString &AccountKey, const QString &Region,
                                          const QString &StorageEndpoint, const ProgressoTransferencia &progresso) const
{
    // Checked before choosing a back end, so both report a missing source with the same message.
    if (!QFileInfo(nmArquivoLocal).isFile())
        throw StorageError(arquivoNaoEncontrado(nmArquivoLocal));

    if (m_settings.isLocal()) {
        const QString destino = caminhoLocal(BucketName, nmArquivoNaNuvem);
        QFile origem(nmArquivoLocal);
        if (!origem.open(QIODevice::ReadOnly))
            throw StorageError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                   .arg(QDir::toNativeSeparators(nmArquivoLocal), origem.errorString()));
        // Creates the folders for the bucket and any subfolders in the key, so abrirDestino's
        // folder check passes.
        if (!QDir().mkpath(QFileInfo(destino).absolutePath()))
            throw StorageError(QStringLiteral("Não foi possível criar a pasta %1")
                                   .arg(QDir::toNativeSeparators(QFileInfo(destino).absolutePath())));
        QSaveFile out(destino);
        abrirDestino(out);
        copiar(origem, out, origem.size(), progresso);
        concluir(out);
        return true;
    }

    const S3Client s3 = cliente(AccountName, AccountKey, Region, StorageEndpoint);
    // The bucket is created on demand. This costs a bucket listing on every upload to the remote
    // store.
    if (!s3.listBuckets().contains(BucketName))
        s3.createBucket(BucketName);
    return s3.putObject(BucketName, nmArquivoNaNuvem, nmArquivoLocal, progresso);
}

bool TArmazenamento::AWS_S3_DeletarArquivo(const QString &BucketName, const QString &nmArquivoNaNuvem,
                                           const QString &AccountName, const QString &AccountKey,
                                           const QString &Region, const QString &StorageEndpoint) const
{
    if (m_settings.isLocal()) {
        QFile arquivo(caminhoLocal(BucketName, nmArquivoNaNuvem));
        // Like the store, deleting what is not there succeeds.
        if (!arquivo.exists())
            return true;
        // The result of remove is returned as is, so a file that exists but cannot be removed
        // gives false rather than an exception.
        return arquivo.remove();
    }
    return cliente(AccountName, AccountKey, Region, StorageEndpoint).deleteObject(BucketName, nmArquivoNaNuvem);
}

bool TArmazenamento::AWS_S3_BaixarParaDispositivo(const QString &BucketName, const QString &nmArquivoNaNuvem,
                                                  QIODevice *destino, const QString &AccountName,
                                                  const QString &AccountKey, const QString &Region,
                                                  const QString &StorageEndpoint,
                                                  const ProgressoTransferencia &progresso) const
{
    // The caller owns the destination and must have opened it for writing; it is never opened or
    // closed here.
    if (!destino || !destino->isWritable())
        throw StorageError(QStringLiteral("Destino do arquivo baixado não está aberto para gravação."));
    if (m_settings.isLocal()) {
        QFile origem(caminhoLocal(BucketName, nmArquivoNaNuvem));
        // A missing local object is reported as false without touching destino.
        if (!origem.exists())
            return false;
        if (!origem.open(QIODevice::ReadOnly))
            throw StorageError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                   .arg(QDir::toNativeSeparators(origem.fileName()), origem.errorString()));
        copiar(origem, *destino, origem.size(), progresso);
        return true;
    }
    return cliente(AccountName, AccountKey, Region, StorageEndpoint)
        .getObject(BucketName, nmArquivoNaNuvem, destino, progresso);
}

bool TArmazenamento::AWS_S3_BaixarArquivo(const QString &BucketName, const QString &nmArquivoNaNuvem,
                                          const QString &nmArquivoLocal, const QString &AccountName,
                                          const QString &AccountKey, const QString &Region,
                                          const QString &StorageEndpoint, const ProgressoTransferencia &progresso) const
{
    // Checked before the temporary file exists, so a bad key leaves nothing behind.
    if (m_settings.isLocal())
        caminhoLocal(BucketName, nmArquivoNaNuvem);
    QSaveFile out(nmArquivoLocal);
    abrirDestino(out);
    // On false the temporary is discarded, so nmArquivoLocal keeps its previous content or is
    // never created. The earlier key check keeps an invalid key from even opening the temporary.
    if (!AWS_S3_BaixarParaDispositivo(BucketName, nmArquivoNaNuvem, &out, AccountName, AccountKey, Region,
                                      StorageEndpoint, progresso)) {
        out.cancelWriting();
        return false;
    }
    concluir(out);
    return true;
}

QString TArmazenamento::enderecoServidorWeb(const QString &caminho) const
{
    if (enderecoCompleto(caminho))
        return caminho;
    const QString base = m_settings.webBaseUrl();
    if (base.isEmpty())
        throw StorageError(QStringLiteral("O endereço do servidor web não está configurado "
                                          "(Config.ini, seção [ServidorWeb], chave Host, ou VARNELO_WEB_HOST)."));
    return caminho.startsWith(QLatin1Char('/')) ? base + caminho : base + QLatin1Char('/') + caminho;
}

QString TArmazenamento::DiretorioAnexos() const
{
    return m_settings.diretorioAnexos();
}

void TArmazenamento::EnviarArquivoServidorWeb(const QString &nmArquivoLocal, const QString &nmArquivo,
                                              const QString &dsCaminho, const ProgressoTransferencia &progresso) const
{
    // The endpoint is resolved first, so a missing web server setting fails before the file is
    // opened.
    const QString endereco = enderecoServidorWeb(QStringLiteral("/adm/Upload.aspx"));
    QFile arquivo(nmArquivoLocal);
    if (!QFileInfo(nmArquivoLocal).isFile())
        throw StorageError(arquivoNaoEncontrado(nmArquivoLocal));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw StorageError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                               .arg(QDir::toNativeSeparators(nmArquivoLocal), arquivo.errorString()));

    // Declared outside the configure lambda so the MIME structure outlives it and stays valid
    // while performHttp sends. It is built inside configure because curl_mime_init needs the easy
    // handle.
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    const QByteArray nomeLocal = QFileInfo(nmArquivoLocal).fileName().toUtf8();
    const QByteArray nome = nmArquivo.toUtf8();
    const QByteArray caminho = dsCaminho.toUtf8();
    HttpRequest r;
    r.method = "POST";
    r.url = QUrl(endereco).toEncoded();
    // An empty Expect header stops libcurl from sending "Expect: 100-continue" and waiting for the
    // server before posting the body.
    r.headers.append("Expect:");
    r.progresso = progresso;
    r.configure = [&](void *handle) {
        CURL *c = static_cast<CURL *>(handle);
        mime.reset(curl_mime_init(c));
        curl_mimepart *part = curl_mime_addpart(mime.get());
        curl_mime_name(part, "File");
        // The file part is streamed through the callbacks, declaring arquivo.size() up front,
        // rather than loaded into memory. arquivo must stay open until performHttp returns.
        curl_mime_data_cb(part, arquivo.size(), lerParte, posicionarParte, nullptr, &arquivo);
        curl_mime_filename(part, nomeLocal.constData());
        curl_mime_type(part, "application/octet-stream");
        part = curl_mime_addpart(mime.get());
        curl_mime_name(part, "nmArquivo");
        curl_mime_data(part, nome.constData(), size_t(nome.size()));
        part = curl_mime_addpart(mime.get());
        curl_mime_name(part, "dsCaminho");
        curl_mime_data(part, caminho.constData(), size_t(caminho.size()));
        part = curl_mime_addpart(mime.get());
        curl_mime_name(part, "sgOperacao");
        curl_mime_data(part, "I", CURL_ZERO_TERMINATED);
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    };
    const HttpResponse answer = performHttp(r);
    // Only 4xx and 5xx count as refusal; a 3xx answer passes, since no redirect following is
    // requested here.
    if (answer.status >= 400)
        throw StorageError(QStringLiteral("O servidor web recusou o arquivo %1 (HTTP %2).").arg(nmArquivo).arg(answer.status),
                           int(answer.status));
}

// Relative paths are resolved against the web server base. TolerantMode accepts unencoded
// characters such as spaces, and toEncoded percent-encodes them for libcurl.
void TArmazenamento::BaixarHttp(const QString &endereco, QIODevice *destino, const ProgressoTransferencia &progresso,
                                const QString &userAgent) const
{
    if (!destino || !destino->isWritable())
        throw StorageError(QStringLiteral("Destino do arquivo baixado não está aberto para gravação."));
    HttpRequest r;
    r.url = QUrl(enderecoServidorWeb(endereco), QUrl::TolerantMode).toEncoded();
    r.download = destino;
    r.followRedirects = true;
    r.progresso = progresso;
    r.userAgent = userAgent.toUtf8();
    const HttpResponse answer = performHttp(r);
    if (answer.status < 200 || answer.status >= 300)
        throw StorageError(QStringLiteral("Não foi possível baixar %1: o servidor respondeu HTTP %2.")
                               .arg(QString::fromUtf8(r.url))
                               .arg(answer.status),
                           int(answer.status));
}

// If BaixarHttp throws, out goes out of scope uncommitted. Its temporary is dropped, and any
// existing nmArquivoLocal stays intact.
void TArmazenamento::BaixarArquivoHttp(const QString &endereco, const QString &nmArquivoLocal,
                                       const ProgressoTransferencia &progresso) const
{
    QSaveFile out(nmArquivoLocal);
    abrirDestino(out);
    BaixarHttp(endereco, &out, progresso);
    concluir(out);
}
