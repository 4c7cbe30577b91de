#include "documents/FileStorage.h"
#include "documents/S3Client.h"
#include "documents/SigV4.h"
#include "documents/StorageError.h"
#include "support_peers.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The signer against the published example, and libcurl's signatures checked by the signer.
class TstSigV4 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void publishedExample();
    void uriEncoding_data();
    void uriEncoding();
    void canonicalQuery();
    void transfersAreSignedCorrectly_data();
    void transfersAreSignedCorrectly();

private:
    QTemporaryDir m_root;
    PeerProcess m_web;
};

void TstSigV4::initTestCase()
{
    QString why;
    QVERIFY2(m_web.startWeb(m_root.path(), &why), qPrintable(why));
}

void TstSigV4::publishedExample()
{
    // GET Object example of the S3 SigV4 documentation.
    SigV4::Request r;
    r.method = "GET";
    r.path = "/test.txt";
    r.payloadHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    r.headers = {{"Host", "examplebucket.s3.amazonaws.com"},
                 {"Range", "bytes=0-9"},
                 {"x-amz-content-sha256", r.payloadHash},
                 {"x-amz-date", "20130524T000000Z"}};
    SigV4::Credentials c;
    c.accessKey = "AKIAIOSFODNN7EXAMPLE";
    c.secretKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
    c.region = "us-east-1";
    const QDateTime when = SigV4::parseAmzDate("20130524T000000Z");
    QVERIFY(when.isValid());

    const QByteArray canonical = SigV4::canonicalRequest(r);
    QCOMPARE(canonical, QByteArray("GET\n/test.txt\n\nhost:examplebucket.s3.amazonaws.com\nrange:bytes=0-9\n"
                                   "x-amz-content-sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
                                   "x-amz-date:20130524T000000Z\n\nhost;range;x-amz-content-sha256;x-amz-date\n"
                                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    QCOMPARE(SigV4::stringToSign(canonical, when, c),
             QByteArray("AWS4-HMAC-SHA256\n20130524T000000Z\n20130524/us-east-1/s3/aws4_request\n"
                        "7344ae5b7ee6c3e7e6b0fe0640412a37625d1fbfff95c48bbb2dc43964946972"));
    QCOMPARE(SigV4::signature(r, when, c), QByteArray("f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"));
    QCOMPARE(SigV4::authorization(r, when, c),
             QByteArray("AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
                        "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, "
                        "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"));
}

void TstSigV4::uriEncoding_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("plain") << u"protocolo/250203140509-Oficio_no_1.docx"_qs
                           << QByteArray("protocolo/250203140509-Oficio_no_1.docx");
    QTest::newRow("apostrophe and space") << u"a/D'Avila x.pdf"_qs << QByteArray("a/D%27Avila%20x.pdf");
    QTest::newRow("utf-8") << u"é~+"_qs << QByteArray("%C3%A9~%2B");
}

void TstSigV4::uriEncoding()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, encoded);
    QCOMPARE(SigV4::uriEncode(key.toUtf8(), true), encoded);
}

void TstSigV4::canonicalQuery()
{
    QCOMPARE(SigV4::canonicalQuery("prefix=a b&acl&max-keys=2"), QByteArray("acl=&max-keys=2&prefix=a%20b"));
    QCOMPARE(SigV4::canonicalQuery(""), QByteArray());
}

void TstSigV4::transfersAreSignedCorrectly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("pathStyle");
    QTest::newRow("path style") << u"varnelo-movimentos/250101120000000-Nota.pdf"_qs << true;
    QTest::newRow("apostrophe, accent, dots") << u"protocolo/../250101-D'Ávila ë.txt"_qs << true;
    QTest::newRow("virtual host") << u"varnelo-veiculo/250101120000000-CRLV.pdf"_qs << false;
}

// The peer records the requests libcurl sent; re-signing them with our signer must give the
// same signature, with the real payload hash of the file.
void TstSigV4::transfersAreSignedCorrectly()
{
    QFETCH(QString, key);
    QFETCH(bool, pathStyle);
    QTemporaryDir dir;
    const QString local = dir.filePath(u"corpo.bin"_qs);
    writeTestFile(local, 70000, 3);
    const QByteArray fileHash = QCryptographicHash::hash(fileBytes(local), QCryptographicHash::Sha256).toHex();

    S3Config cfg;
    // Virtual-host style puts the bucket in the host name: "localhost" subdomains resolve to
    // the loopback address.
    cfg.endpoint = pathStyle ? m_web.baseUrl() : QStringLiteral("http://localhost:%1").arg(m_web.port());
    cfg.region = u"us-east-2"_qs;
    cfg.accessKey = u"AKIDEXAMPLE"_qs;
    cfg.secretKey = u"wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY"_qs;
    cfg.pathStyle = pathStyle;
    S3Client s3(cfg);
    const int before = webPeerLog(m_web.baseUrl()).size();
    try {
        QVERIFY(s3.putObject(u"quorvel-bucket"_qs, key, local));
        QVERIFY(s3.deleteObject(u"quorvel-bucket"_qs, key));
    } catch (const StorageError &e) {
        if (!pathStyle && e.message().contains(u"localhost"_qs))
            QSKIP("this machine does not resolve subdomains of localhost");
        throw;
    }
    const QJsonArray log = webPeerLog(m_web.baseUrl());
    QCOMPARE(log.size(), before + 2);

    SigV4::Credentials c{cfg.accessKey.toUtf8(), cfg.secretKey.toUtf8(), "us-east-2", "s3"};
    for (int i = before; i < log.size(); ++i) {
        const QJsonObject req = log.at(i).toObject();
        QMap<QByteArray, QByteArray> headers;
        for (const QJsonValue &h : req.value(u"headers"_qs).toArray())
            headers.insert(h.toArray().at(0).toString().toLower().toUtf8(), h.toArray().at(1).toString().toUtf8());
        const QByteArray auth = headers.value("authorization");
        const QRegularExpression re(u"^AWS4-HMAC-SHA256 Credential=([^/]+)/(\\d{8})/us-east-2/s3/aws4_request, "
                                    u"SignedHeaders=([^,]+), Signature=([0-9a-f]{64})$"_qs);
        const auto m = re.match(QString::fromUtf8(auth));
        QVERIFY2(m.hasMatch(), auth.constData());
        QCOMPARE(m.captured(1), cfg.accessKey);

        SigV4::Request r;
        r.method = req.value(u"method"_qs).toString().toUtf8();
        r.path = req.value(u"path"_qs).toString().toUtf8();
        r.payloadHash = headers.value("x-amz-content-sha256");
        const QStringList signedNames = m.captured(3).split(u';');
        QVERIFY(signedNames.contains(u"host"_qs));
        QVERIFY(signedNames.contains(u"x-amz-date"_qs));
        QVERIFY(signedNames.contains(u"x-amz-content-sha256"_qs));
        for (const QString &name : signedNames)
            r.headers.append({name.toUtf8(), headers.value(name.toUtf8())});
        if (r.method == "PUT") {
            QCOMPARE(r.payloadHash, fileHash);
            QVERIFY(signedNames.contains(u"x-amz-acl"_qs));
            QCOMPARE(headers.value("x-amz-acl"), QByteArray("private"));
            QCOMPARE(headers.value("content-length"), QByteArray("70000"));
        }
        const QByteArray expectedPath = (pathStyle ? "/quorvel-bucket/" : "/") + SigV4::uriEncode(key.toUtf8(), true);
        QCOMPARE(r.path, expectedPath);
        if (!pathStyle)
            QCOMPARE(headers.value("host"), QStringLiteral("quorvel-bucket.localhost:%1").arg(m_web.port()).toUtf8());
        const QDateTime when = SigV4::parseAmzDate(headers.value("x-amz-date"));
        QCOMPARE(SigV4::signature(r, when, c), m.captured(4).toUtf8());
    }
}

QTEST_GUILESS_MAIN(TstSigV4)
#include "tst_sigv4.moc"
