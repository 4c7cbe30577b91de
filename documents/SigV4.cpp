/*
 * Computes AWS Signature Version 4 one stage at a time. A Request becomes a canonical request,
 * which is hashed into the string to sign. A four-step HMAC chain built from the secret and the
 * date, region and service gives the signing key, and authorization() joins the scope, the signed
 * header names and the hex signature into one Authorization value. Every step is a free function
 * with no shared state, so any stage can be checked on its own against known vectors.
 */
#include "documents/SigV4.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <algorithm>

namespace SigV4 {

QByteArray uriEncode(const QByteArray &bytes, bool keepSlash)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // Three output bytes per input byte is the worst case, when every byte is escaped.
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes are compared unsigned, so UTF-8 bytes above 127 are escaped one by one: "é" (C3
        // A9) becomes "%C3%A9" and a space becomes "%20".
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                                || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || (keepSlash && c == '/')) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// Shared by canonicalHeaders and signedHeaders, so the signed name list and the canonical block
// always list the same names in the same order.
static QList<Header> normalised(const QList<Header> &headers)
{
    QList<Header> out;
    for (const Header &h : headers)
        out.append({h.first.trimmed().toLower(), h.second.simplified()});
    // A stable sort keeps same-named headers in their input order, which the comma join below
    // depends on.
    std::stable_sort(out.begin(), out.end(), [](const Header &a, const Header &b) { return a.first < b.first; });
    // Repeated names are joined by commas in their original order.
    QList<Header> merged;
    for (const Header &h : out) {
        if (!merged.isEmpty() && merged.last().first == h.first)
            merged.last().second += ',' + h.second;
        else
            merged.append(h);
    }
    return merged;
}

QByteArray canonicalHeaders(const QList<Header> &headers)
{
    QByteArray out;
    for (const Header &h : normalised(headers))
        out += h.first + ':' + h.second + '\n';
    return out;
}

QByteArray signedHeaders(const QList<Header> &headers)
{
    QList<QByteArray> names;
    for (const Header &h : normalised(headers))
        names.append(h.first);
    return names.join(';');
}

QByteArray canonicalQuery(const QByteArray &query)
{
    if (query.isEmpty())
        return {};
    QList<QPair<QByteArray, QByteArray>> pairs;
    // Empty items from "a=1&&b=2" or a trailing '&' are dropped; an item with no '=' gets an empty
    // value, so "acl" becomes "acl=".
    for (const QByteArray &item : query.split('&')) {
        if (item.isEmpty())
            continue;
        const int eq = item.indexOf('=');
        const QByteArray key = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        // Decoding first and encoding again gives one form whether the caller passed "a%20b" or "a
        // b", and turns a lowercase "%2f" into "%2F".
        pairs.append({uriEncode(QByteArray::fromPercentEncoding(key), false),
                      uriEncode(QByteArray::fromPercentEncoding(value), false)});
    }
    // Pairs sort by encoded key, then by value, both bytewise.
    std::sort(pairs.begin(), pairs.end());
    QList<QByteArray> parts;
    for (const auto &p : pairs)
        parts.append(p.first + '=' + p.second);
    return parts.join('&');
}

QByteArray canonicalRequest(const Request &r)
{
    // canonicalHeaders already ends each line with '\n', so the '\n' added after it leaves the
    // blank line that ends the header block.
    return r.method + '\n' + (r.path.isEmpty() ? QByteArray("/") : r.path) + '\n' + canonicalQuery(r.query) + '\n'
           + canonicalHeaders(r.headers) + '\n' + signedHeaders(r.headers) + '\n' + r.payloadHash;
}

QByteArray amzDate(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QDateTime parseAmzDate(const QByteArray &text)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // fromString yields local time; rebuilding it with Qt::UTC keeps the clock fields as written.
    // Text that does not match the pattern gives a null QDateTime.
    return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

QByteArray scope(const QDateTime &utc, const Credentials &c)
{
    // The first eight characters of amzDate are the yyyyMMdd day, so the scope and the signing key
    // use the same day as the timestamp.
    return amzDate(utc).left(8) + '/' + c.region + '/' + c.service + "/aws4_request";
}

QByteArray stringToSign(const QByteArray &canonical, const QDateTime &utc, const Credentials &c)
{
    return "AWS4-HMAC-SHA256\n" + amzDate(utc) + '\n' + scope(utc, c) + '\n' + sha256Hex(canonical);
}

QByteArray signingKey(const Credentials &c, const QDateTime &utc)
{
    // Each HMAC output keys the next step: secret to date, then region, then service, then the
    // fixed "aws4_request".
    const QByteArray date = hmacSha256("AWS4" + c.secretKey, amzDate(utc).left(8));
    const QByteArray region = hmacSha256(date, c.region);
    const QByteArray service = hmacSha256(region, c.service);
    return hmacSha256(service, "aws4_request");
}

QByteArray signature(const Request &r, const QDateTime &utc, const Credentials &c)
{
    // The raw HMAC is hex-encoded here; QByteArray::toHex gives lowercase digits.
    return hmacSha256(signingKey(c, utc), stringToSign(canonicalRequest(r), utc, c)).toHex();
}

QByteArray authorization(const Request &r, const QDateTime &utc, const Credentials &c)
{
    return "AWS4-HMAC-SHA256 Credential=" + c.accessKey + '/' + scope(utc, c) + ", SignedHeaders="
           + signedHeaders(r.headers) + ", Signature=" + signature(r, utc, c);
}

} // namespace SigV4
