#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>

// AWS Signature Version 4, computed step by step (canonical request, string to sign, signing
// key, signature). The transfers themselves are signed by libcurl; this signer is the reference
// that checks them and the published example vectors.
namespace SigV4 {

using Header = QPair<QByteArray, QByteArray>;

struct Request {
    QByteArray method;          // "GET", "PUT", ...
    QByteArray path;            // as sent on the wire, already URI-encoded ("/bucket/a%27b.txt")
    QByteArray query;           // raw query text without '?', may be empty
    QList<Header> headers;      // the headers to sign (host, x-amz-date, x-amz-content-sha256, ...)
    QByteArray payloadHash;     // hex SHA-256 of the body, or "UNSIGNED-PAYLOAD"
};

struct Credentials {
    QByteArray accessKey;
    QByteArray secretKey;
    QByteArray region;          // "us-east-2"
    QByteArray service = "s3";
};

// S3's UriEncode: every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper case); '/' kept when asked.
QByteArray uriEncode(const QByteArray &bytes, bool keepSlash);
QByteArray sha256Hex(const QByteArray &data);
QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);

// Lower-case names, values trimmed with inner runs of blanks collapsed, sorted by name.
QByteArray canonicalHeaders(const QList<Header> &headers);
QByteArray signedHeaders(const QList<Header> &headers);
QByteArray canonicalQuery(const QByteArray &query);
QByteArray canonicalRequest(const Request &r);
QByteArray scope(const QDateTime &utc, const Credentials &c);
QByteArray stringToSign(const QByteArray &canonicalRequest, const QDateTime &utc, const Credentials &c);
QByteArray signingKey(const Credentials &c, const QDateTime &utc);
QByteArray signature(const Request &r, const QDateTime &utc, const Credentials &c);
QByteArray authorization(const Request &r, const QDateTime &utc, const Credentials &c);

// "20130524T000000Z"
QByteArray amzDate(const QDateTime &utc);
QDateTime parseAmzDate(const QByteArray &text);

} // namespace SigV4
