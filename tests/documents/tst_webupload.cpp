#include "documents/FileStorage.h"
#include "documents/StorageError.h"
#include "support_peers.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The web server's upload handler and plain downloads, against a local stand-in server.
class TstWebUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void uploadThenReadBack();
    void uploadRefused();
    void uploadMissingFile();
    void noHostConfigured();
    void failedDownloadKeepsFile_data();
    void failedDownloadKeepsFile();
    void downloadProgressAndSpaces();
    void httpsIsTheDefault();

private:
    TArmazenamento storage() const;
    QTemporaryDir m_root;
    QTemporaryDir m_work;
    PeerProcess m_web;
};

void TstWebUpload::initTestCase()
{
    QString why;
    QVERIFY2(m_web.startWeb(m_root.path(), &why), qPrintable(why));
}

TArmazenamento TstWebUpload::storage() const
{
    StorageSettings s = StorageSettings::defaults(m_work.path());
    s.webHost = QStringLiteral("127.0.0.1:%1").arg(m_web.port());
    s.webScheme = u"http"_qs;
    return TArmazenamento(s);
}

void TstWebUpload::uploadThenReadBack()
{
    const QString local = m_work.filePath(u"Foto do bem.jpg"_qs);
    QByteArray content;
    for (int i = 0; i < 256 * 40; ++i)
        content += char(i & 0xff);   // every byte value, CR/LF and boundary-like dashes included
    content += "\r\n--\r\n";
    QFile f(local);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    const QString stored = u"250314150926535-Foto_do_bem.jpg"_qs;
    const QString folder = u"/ArquivosAnexados/Varnelo/AnexosPatrimonio"_qs;
    const int before = webPeerLog(m_web.baseUrl()).size();
    storage().EnviarArquivoServidorWeb(local, stored, folder);

    const QJsonArray log = webPeerLog(m_web.baseUrl());
    QCOMPARE(log.size(), before + 1);
    const QJsonObject post = log.last().toObject();
    QCOMPARE(post.value(u"method"_qs).toString(), u"POST"_qs);
    QCOMPARE(post.value(u"path"_qs).toString(), u"/adm/Upload.aspx"_qs);
    const QJsonArray parts = post.value(u"parts"_qs).toArray();
    QStringList names;
    for (const QJsonValue &p : parts)
        names << p.toObject().value(u"name"_qs).toString();
    QCOMPARE(names, (QStringList{u"File"_qs, u"nmArquivo"_qs, u"dsCaminho"_qs, u"sgOperacao"_qs}));
    const QJsonObject file = parts.at(0).toObject();
    QCOMPARE(file.value(u"type"_qs).toString(), u"application/octet-stream"_qs);
    QCOMPARE(file.value(u"filename"_qs).toString(), u"Foto do bem.jpg"_qs);
    QCOMPARE(file.value(u"size"_qs).toInt(), content.size());

    // The handler stored it at dsCaminho/nmArquivo; a GET under the attachment folder reads it.
    QCOMPARE(fileBytes(m_root.path() + folder + u"/"_qs + stored), content);
    const TArmazenamento st = storage();
    const QString target = m_work.filePath(u"baixado.jpg"_qs);
    st.BaixarArquivoHttp(st.DiretorioAnexos() + u"Varnelo/AnexosPatrimonio/"_qs + stored, target);
    QCOMPARE(fileBytes(target), content);
}

void TstWebUpload::uploadRefused()
{
    const QString local = m_work.filePath(u"contrato.pdf"_qs);
    writeTestFile(local, 2000);
    httpGet(m_web.baseUrl() + u"/__fail-next/500"_qs);
    try {
        storage().EnviarArquivoServidorWeb(local, u"contrato.pdf"_qs, u"/ArquivosAnexados/Veiculo/Contrato"_qs);
        QFAIL("no exception");
    } catch (const StorageError &e) {
        QCOMPARE(e.httpStatus(), 500);
        QVERIFY2(e.message().contains(u"HTTP 500"_qs), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(m_root.path() + u"/ArquivosAnexados/Veiculo/Contrato/contrato.pdf"_qs));
}

void TstWebUpload::uploadMissingFile()
{
    const int before = webPeerLog(m_web.baseUrl()).size();
    QVERIFY_THROWS_EXCEPTION(StorageError, storage().EnviarArquivoServidorWeb(m_work.filePath(u"sumiu.pdf"_qs), u"x.pdf"_qs,
                                                                             u"/ArquivosAnexados/Veiculo/Contrato"_qs));
    // Nothing was sent.
    QCOMPARE(webPeerLog(m_web.baseUrl()).size(), before);
}

void TstWebUpload::noHostConfigured()
{
    const TArmazenamento st(StorageSettings::defaults(m_work.path()));
    const QString local = m_work.filePath(u"a.txt"_qs);
    writeTestFile(local, 3);
    try {
        st.EnviarArquivoServidorWeb(local, u"a.txt"_qs, u"/ArquivosAnexados"_qs);
        QFAIL("no exception");
    } catch (const StorageError &e) {
        QVERIFY2(e.message().contains(u"VARNELO_WEB_HOST"_qs), qPrintable(e.message()));
    }
}

void TstWebUpload::failedDownloadKeepsFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("not found") << u"/ArquivosAnexados/nao-existe.pdf"_qs << u"HTTP 404"_qs;
    QTest::newRow("dropped half-way") << u"/__drop?size=1000000&send=400000"_qs << u"interrompida"_qs;
    QTest::newRow("dropped at once") << u"/__drop?size=5000&send=0"_qs << u"interrompida"_qs;
    QTest::newRow("no server") << u"closed"_qs << u"Falha na comunicação"_qs;
}

void TstWebUpload::failedDownloadKeepsFile()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    if (path == u"closed"_qs) {
        path = QStringLiteral("http://127.0.0.1:%1/x.pdf").arg(closedPort());
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(u"manual.pdf"_qs);
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("versao anterior");
    f.close();
    try {
        storage().BaixarArquivoHttp(path, target);
        QFAIL("no exception");
    } catch (const StorageError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(fileBytes(target), QByteArray("versao anterior"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"manual.pdf"_qs});
}

void TstWebUpload::downloadProgressAndSpaces()
{
    const QString folder = m_root.path() + u"/ArquivosAnexados/MensagensUsuario"_qs;
    QVERIFY(QDir().mkpath(folder));
    writeTestFile(folder + u"/Aviso de férias.pdf"_qs, 700000);
    const TArmazenamento st = storage();
    const QString target = m_work.filePath(u"aviso.pdf"_qs);
    qint64 lastDone = 0, lastTotal = 0;
    int calls = 0;
    st.BaixarArquivoHttp(st.DiretorioAnexos() + u"MensagensUsuario/Aviso%20de%20férias.pdf"_qs, target,
                         [&](qint64 done, qint64 total) {
                             ++calls;
                             lastDone = done;
                             lastTotal = total;
                             return true;
                         });
    QCOMPARE(fileBytes(target), fileBytes(folder + u"/Aviso de férias.pdf"_qs));
    QVERIFY(calls > 0);
    QCOMPARE(lastDone, qint64(700000));
    QCOMPARE(lastTotal, qint64(700000));
}

void TstWebUpload::httpsIsTheDefault()
{
    StorageSettings s = StorageSettings::defaults(m_work.path());
    s.webHost = u"intranet.example"_qs;
    const TArmazenamento st(s);
    QCOMPARE(st.DiretorioAnexos(), u"https://intranet.example/ArquivosAnexados/"_qs);
    QCOMPARE(st.enderecoServidorWeb(u"/adm/Upload.aspx"_qs), u"https://intranet.example/adm/Upload.aspx"_qs);
}

QTEST_GUILESS_MAIN(TstWebUpload)
#include "tst_webupload.moc"
