#pragma once
#include "documents/HttpTransfer.h"
#include "documents/S3Client.h"
#include "documents/StorageSettings.h"

#include <QString>

class QIODevice;

// The file storage gateways: object storage (S3, or a local folder with the same bucket, keys
// and prefixes) and the company's web server (upload handler and plain downloads). Stateless
// between calls; every call blocks until its transfer ends.
//
// Object storage results: true when the store did what was asked; false when it answered with
// a refusal (missing object, denied key); failures of the local file, of the network or of
// the bucket listing/creation are thrown as StorageError.
class TArmazenamento {
public:
    explicit TArmazenamento(StorageSettings settings);
    const StorageSettings &settings() const { return m_settings; }

    // Empty account, key, region or endpoint take the configured values.
    bool AWS_S3_EnviarArquivo(const QString &BucketName, const QString &nmArquivoLocal, const QString &nmArquivoNaNuvem,
                              const QString &AccountName = QString(), const QString &AccountKey = QString(),
                              const QString &Region = QString(), const QString &StorageEndpoint = QString(),
                              const ProgressoTransferencia &progresso = {}) const;
    bool AWS_S3_DeletarArquivo(const QString &BucketName, const QString &nmArquivoNaNuvem,
                               const QString &AccountName = QString(), const QString &AccountKey = QString(),
                               const QString &Region = QString(), const QString &StorageEndpoint = QString()) const;
    // The object arrives in a temporary file beside `nmArquivoLocal`, which replaces it only once
    // the whole object is there: a failed download leaves an existing file as it was.
    bool AWS_S3_BaixarArquivo(const QString &BucketName, const QString &nmArquivoNaNuvem, const QString &nmArquivoLocal,
                              const QString &AccountName = QString(), const QString &AccountKey = QString(),
                              const QString &Region = QString(), const QString &StorageEndpoint = QString(),
                              const ProgressoTransferencia &progresso = {}) const;
    // The object into any device (a QBuffer for the previews). On false or an exception the
    // device may hold part of the object.
    bool AWS_S3_BaixarParaDispositivo(const QString &BucketName, const QString &nmArquivoNaNuvem, QIODevice *destino,
                                      const QString &AccountName = QString(), const QString &AccountKey = QString(),
                                      const QString &Region = QString(), const QString &StorageEndpoint = QString(),
                                      const ProgressoTransferencia &progresso = {}) const;

    // Multipart POST to "/adm/Upload.aspx": "File" (the file, streamed), "nmArquivo",
    // "dsCaminho", "sgOperacao" = "I", in that order. Throws StorageError on failure or an HTTP
    // error status; the answer's body is not read.
    void EnviarArquivoServidorWeb(const QString &nmArquivoLocal, const QString &nmArquivo, const QString &dsCaminho,
                                  const ProgressoTransferencia &progresso = {}) const;
    // GET of an address (full "http(s)://..." or a path on the web server such as
    // "/ArquivosAnexados/..."), redirects followed. The file variant replaces `nmArquivoLocal`
    // only when the whole answer arrived. Throws StorageError on failure or an HTTP error status.
    void BaixarArquivoHttp(const QString &endereco, const QString &nmArquivoLocal,
                           const ProgressoTransferencia &progresso = {}) const;
    void BaixarHttp(const QString &endereco, QIODevice *destino, const ProgressoTransferencia &progresso = {},
                    const QString &userAgent = QString()) const;

    // "<scheme>://<host>/ArquivosAnexados/"
    QString DiretorioAnexos() const;
    // A path on the web server made absolute ("/adm/Upload.aspx" -> "https://host/adm/Upload.aspx").
    QString enderecoServidorWeb(const QString &caminho) const;

    // The file of an object under the local back end ("<folder>/<bucket>/<key>"); throws for keys
    // that would leave that folder.
    QString caminhoLocal(const QString &bucket, const QString &chave) const;

private:
    S3Client cliente(const QString &AccountName, const QString &AccountKey, const QString &Region,
                    const QString &StorageEndpoint) const;
    StorageSettings m_settings;
};
