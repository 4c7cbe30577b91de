#pragma once
#include "documents/HttpTransfer.h"

#include <QString>
#include <QStringList>

class QIODevice;

// The few S3 REST calls the program makes, signed with SigV4 by libcurl. Object bodies are
// streamed both ways; the payload hash of an upload is computed by reading the file once before
// sending it.
struct S3Config {
    QString endpoint;        // "https://s3.us-east-2.amazonaws.com" or "http://127.0.0.1:4568"
    QString region = QStringLiteral("us-east-2");
    QString accessKey;
    QString secretKey;
    bool pathStyle = false;  // bucket in the path instead of the host name
};

class S3Client {
public:
    explicit S3Client(S3Config config);
    const S3Config &config() const { return m_config; }

    // The account's buckets. Throws StorageError also when the store refuses.
    QStringList listBuckets() const;
    // Creates a private bucket in the configured region. Throws StorageError when refused
    // (a bucket that already belongs to the account counts as created).
    void createBucket(const QString &bucket) const;

    // The calls below return false when the store answers with an error status (missing object,
    // refused key, ...); transport and local-file failures throw StorageError.
    bool putObject(const QString &bucket, const QString &key, const QString &localFile,
                   const ProgressoTransferencia &progresso = {}) const;
    bool getObject(const QString &bucket, const QString &key, QIODevice *destino,
                   const ProgressoTransferencia &progresso = {}) const;
    bool deleteObject(const QString &bucket, const QString &key) const;

    // The store's last refusal for the call that returned false: "NoSuchKey: ..." (empty after
    // a success).
    QString lastRefusal() const { return m_lastRefusal; }

    // Address of a bucket or object with the key encoded the S3 way.
    QByteArray url(const QString &bucket, const QString &key = QString()) const;
    // "aws:amz:<region>:s3"
    QByteArray sigv4Parameter() const;

    static bool validBucketName(const QString &bucket);
    // Code and message of an S3 error document ("" when the body is not one).
    static QString errorText(const QByteArray &body, long status);

private:
    HttpRequest signedRequest(const QByteArray &method, const QByteArray &url, const QByteArray &payloadHash) const;
    void checkKey(const QString &key) const;
    S3Config m_config;
    mutable QString m_lastRefusal;
};
