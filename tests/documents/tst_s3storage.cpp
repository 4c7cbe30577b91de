/*
 * Runs the same storage calls against an S3 peer process and against the local-folder back end,
 * picked per data row by settingsFor. initTestCase starts the peer once, and skips or fails the
 * suite when it is not installed. Each test builds its storage object from settings rooted at the
 * work folder. The tests cover upload, download to a file or a device, and delete. They also check
 * what a failed or cancelled download leaves on disk, bucket creation, credential and connection
 * errors, keys that escape the local store, and memory growth while streaming.
 */
#include "documents/FileStorage.h"
#include "documents/FileUtils.h"
#include "documents/S3Client.h"
#include "documents/StorageError.h"
#include "support_peers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Object storage through a real S3 peer (s3rver) and through the local-folder back end, with the
// same calls, keys and prefixes.
class TstS3Storage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void missingObjectKeepsExistingFile_data();
    void missingObjectKeepsExistingFile();
    void missingLocalFileThrows_data();
    void missingLocalFileThrows();
    void downloadIntoMemory();
    void bucketCreatedWhenMissing();
    void refusedCredentials();
    void unreachableStore();
    void missingKeys();
    void progressAndCancel();
    void localKeysStayInsideFolder_data();
    void localKeysStayInsideFolder();
    void streamsWithoutHoldingFile();

private:
    StorageSettings s3Settings() const;
    StorageSettings localSettings() const;
    StorageSettings settingsFor(const QString &backend) const;
    // The S3 peer, started in initTestCase and read for its base URL.
    PeerProcess m_s3;
    // Root of the local back end; objects land under bucket/key here.
    QTemporaryDir m_localStore;
    // Scratch folder for source and target files, and the base of the default settings.
    QTemporaryDir m_work;
};

void TstS3Storage::initTestCase()
{
    bool mustRun = false;
    // When mustRun is set, a missing peer is a failure rather than a skip.
    if (!s3PeerInstalled(&mustRun)) {
        if (mustRun)
            QFAIL("tests/peers/node_modules is missing: run scripts/install-deps.sh");
        QSKIP("S3 peer not installed (npm install in tests/peers)");
    }
    QString why;
    // why receives the reason the peer did not start.
    QVERIFY2(m_s3.startS3(&why), qPrintable(why));
}

// Path-style addressing to the peer's base URL, using the peer's own default account.
StorageSettings TstS3Storage::s3Settings() const
{
    StorageSettings s = StorageSettings::defaults(m_work.path());
    s.backend = u"s3"_qs;
    s.s3Endpoint = m_s3.baseUrl();
    s.addressing = u"path"_qs;
    s.accessKey = u"S3RVER"_qs;
    s.secretKey = u"S3RVER"_qs;
    return s;
}

StorageSettings TstS3Storage::localSettings() const
{
    StorageSettings s = StorageSettings::defaults(m_work.path());
    // The backend string carries the store folder after local:.
    s.backend = u"local:"_qs + m_localStore.path();
    return s;
}

StorageSettings TstS3Storage::settingsFor(const QString &backend) const
{
    // Any name other than s3 yields the local settings.
    return backend == u"s3"_qs ? s3Settings() : localSettings();
}

void TstS3Storage::roundTrip_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("size");
    // The key uses NomeArmazenado's output, so whatever characters it keeps must survive both back
    // ends.
    const QString movement = u"varnelo-movimentos/"_qs + Arquivos::NomeArmazenado(u"250203140509123"_qs, u"Relatório Março (2º).pdf"_qs);
    for (const QString &backend : {u"s3"_qs, u"local"_qs}) {
        const QByteArray b = backend.toUtf8();
        // 300 KiB plus 7 bytes, so the size is not a multiple of 1024.
        QTest::newRow(b + " movement") << backend << movement << qint64(300 * 1024 + 7);
        QTest::newRow(b + " protocol, apostrophe") << backend << u"protocolo/250203140509-D'Avila.docx"_qs << qint64(5);
        QTest::newRow(b + " empty file") << backend << u"varnelo-tombamento/250101000000000-vazio.txt"_qs << qint64(0);
        QTest::newRow(b + " accented key") << backend << u"varnelo-veiculo/250101000000000-Noël.pdf"_qs << qint64(4096);
    }
}

void TstS3Storage::roundTrip()
{
    QFETCH(QString, backend);
    QFETCH(QString, key);
    QFETCH(qint64, size);
    const TArmazenamento storage(settingsFor(backend));
    const QString bucket = u"quorvel-bucket"_qs;
    const QString source = m_work.filePath(u"origem.bin"_qs);
    const QString target = m_work.filePath(u"destino.bin"_qs);
    writeTestFile(source, size, char(size));
    // Removing the target first means the download must create it.
    QFile::remove(target);

    QVERIFY(storage.AWS_S3_EnviarArquivo(bucket, source, key));
    if (backend == u"local"_qs)
        QCOMPARE(fileBytes(QDir(m_localStore.path()).filePath(bucket + u"/"_qs + key)), fileBytes(source));
    QVERIFY(storage.AWS_S3_BaixarArquivo(bucket, key, target));
    QCOMPARE(Arquivos::TamanhoDoArquivo(target), size);
    QVERIFY(fileBytes(target) == fileBytes(source));

    QVERIFY(storage.AWS_S3_DeletarArquivo(bucket, key));
    // After the delete, download returns false instead of throwing and leaves the earlier copy
    // untouched.
    QVERIFY(!storage.AWS_S3_BaixarArquivo(bucket, key, target));
    QVERIFY(fileBytes(target) == fileBytes(source));   // the earlier copy is still whole
}

void TstS3Storage::missingObjectKeepsExistingFile_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("s3") << u"s3"_qs;
    QTest::newRow("local") << u"local"_qs;
}

void TstS3Storage::missingObjectKeepsExistingFile()
{
    QFETCH(QString, backend);
    const TArmazenamento storage(settingsFor(backend));
    QTemporaryDir dir;
    const QString target = dir.filePath(u"contrato.pdf"_qs);
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("conteudo anterior");
    f.close();

    // A missing object returns false rather than throwing, and the existing file stays as it was.
    QVERIFY(!storage.AWS_S3_BaixarArquivo(u"quorvel-bucket"_qs, u"varnelo-veiculo/nao-existe.pdf"_qs, target));
    QCOMPARE(fileBytes(target), QByteArray("conteudo anterior"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"contrato.pdf"_qs});

    // A folder that does not exist is an error, not a silent false.
    QVERIFY_THROWS_EXCEPTION(StorageError, storage.AWS_S3_BaixarArquivo(u"quorvel-bucket"_qs, u"x/y.pdf"_qs,
                                                                        dir.filePath(u"nao/existe.pdf"_qs)));
}

void TstS3Storage::missingLocalFileThrows_data()
{
    // Reuses the same s3 and local rows.
    missingObjectKeepsExistingFile_data();
}

void TstS3Storage::missingLocalFileThrows()
{
    QFETCH(QString, backend);
    const TArmazenamento storage(settingsFor(backend));
    try {
        // A missing source file throws before any transfer, with a message starting Arquivo não
        // encontrado.
        storage.AWS_S3_EnviarArquivo(u"quorvel-bucket"_qs, m_work.filePath(u"sumiu.pdf"_qs), u"protocolo/x.pdf"_qs);
        QFAIL("no exception");
    } catch (const StorageError &e) {
        QVERIFY2(e.message().startsWith(u"Arquivo não encontrado"_qs), qPrintable(e.message()));
    }
}

void TstS3Storage::downloadIntoMemory()
{
    const TArmazenamento storage(s3Settings());
    const QString source = m_work.filePath(u"foto.png"_qs);
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The 16 bytes given in hex plus 1000 filler bytes make the 1016 checked below.
    f.write(QByteArray::fromHex("89504E470D0A1A0A0000000D49484452") + QByteArray(1000, 'p'));
    f.close();
    QVERIFY(storage.AWS_S3_EnviarArquivo(u"quorvel-bucket"_qs, source, u"varnelo-veiculo/foto.png"_qs));

    QByteArray bytes;
    // The buffer is opened read-write so the download can write it and the type detector can read
    // it back.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(storage.AWS_S3_BaixarParaDispositivo(u"quorvel-bucket"_qs, u"varnelo-veiculo/foto.png"_qs, &buffer));
    QCOMPARE(bytes.size(), 1016);
    QCOMPARE(Arquivos::DetectarTipoDeArquivo_EmMemoria(&buffer), u"PNG"_qs);
}

void TstS3Storage::bucketCreatedWhenMissing()
{
    const TArmazenamento storage(s3Settings());
    // A direct client to the same peer and account, used to list buckets without going through
    // TArmazenamento.
    S3Config cfg{m_s3.baseUrl(), u"us-east-2"_qs, u"S3RVER"_qs, u"S3RVER"_qs, true};
    const S3Client s3(cfg);
    QVERIFY(!s3.listBuckets().contains(u"anexos-novos"_qs));
    const QString source = m_work.filePath(u"a.txt"_qs);
    writeTestFile(source, 10);
    QVERIFY(storage.AWS_S3_EnviarArquivo(u"anexos-novos"_qs, source, u"protocolo/a.txt"_qs));
    QVERIFY(s3.listBuckets().contains(u"anexos-novos"_qs));
    // The second upload finds the bucket and does not try to create it again.
    QVERIFY(storage.AWS_S3_EnviarArquivo(u"anexos-novos"_qs, source, u"protocolo/b.txt"_qs));
}

void TstS3Storage::refusedCredentials()
{
    const TArmazenamento storage(s3Settings());
    const QString source = m_work.filePath(u"a.txt"_qs);
    writeTestFile(source, 10);
    // An unknown account: the listing that precedes an upload is refused with the store's reason.
    try {
        // Keys passed to the call replace the settings' account. The peer rejects them with 403
        // and InvalidAccessKeyId, and both reach the exception.
        storage.AWS_S3_EnviarArquivo(u"quorvel-bucket"_qs, source, u"protocolo/a.txt"_qs, u"AKIAUNKNOWN0000000000"_qs,
                                     u"x"_qs);
        QFAIL("no exception");
    } catch (const StorageError &e) {
        QVERIFY2(e.message().contains(u"InvalidAccessKeyId"_qs), qPrintable(e.message()));
        QCOMPARE(e.httpStatus(), 403);
    }
    // Object calls report a refusal as false.
    QVERIFY(!storage.AWS_S3_DeletarArquivo(u"quorvel-bucket"_qs, u"protocolo/a.txt"_qs, u"AKIAUNKNOWN0000000000"_qs,
                                           u"x"_qs));
}

void TstS3Storage::unreachableStore()
{
    StorageSettings s = s3Settings();
    // closedPort gives a port with nothing listening, so every call fails at connection.
    s.s3Endpoint = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    const TArmazenamento storage(s);
    const QString target = m_work.filePath(u"nunca.bin"_qs);
    QFile::remove(target);
    // Unlike a missing object, a connection failure throws for download and delete alike, and no
    // target file is created.
    QVERIFY_THROWS_EXCEPTION(StorageError, storage.AWS_S3_BaixarArquivo(u"quorvel-bucket"_qs, u"a/b.pdf"_qs, target));
    QVERIFY(!QFile::exists(target));
    QVERIFY_THROWS_EXCEPTION(StorageError, storage.AWS_S3_DeletarArquivo(u"quorvel-bucket"_qs, u"a/b.pdf"_qs));
}

void TstS3Storage::missingKeys()
{
    StorageSettings s = s3Settings();
    // With both keys empty, the call throws a message naming VARNELO_S3_ACCESS_KEY.
    s.accessKey.clear();
    s.secretKey.clear();
    const TArmazenamento storage(s);
    try {
        storage.AWS_S3_DeletarArquivo(u"quorvel-bucket"_qs, u"a/b.pdf"_qs);
        QFAIL("no exception");
    } catch (const StorageError &e) {
        QVERIFY2(e.message().contains(u"VARNELO_S3_ACCESS_KEY"_qs), qPrintable(e.message()));
    }
    // Keys given to the call take the place of the missing defaults.
    QVERIFY(storage.AWS_S3_DeletarArquivo(u"quorvel-bucket"_qs, u"a/b.pdf"_qs, u"S3RVER"_qs, u"S3RVER"_qs));
}

void TstS3Storage::progressAndCancel()
{
    const TArmazenamento storage(s3Settings());
    const QString source = m_work.filePath(u"grande.bin"_qs);
    // 3 MiB.
    const qint64 size = 3 * 1024 * 1024;
    writeTestFile(source, size);
    qint64 lastDone = 0, lastTotal = 0;
    // The empty arguments keep the defaults; the last is a progress callback that returns true to
    // go on.
    QVERIFY(storage.AWS_S3_EnviarArquivo(u"quorvel-bucket"_qs, source, u"varnelo-multas-veiculos/grande.bin"_qs, {}, {}, {},
                                         {}, [&](qint64 done, qint64 total) {
                                             lastDone = done;
                                             lastTotal = total;
                                             return true;
                                         }));
    // The last report gives the whole size as both done and total.
    QCOMPARE(lastDone, size);
    QCOMPARE(lastTotal, size);

    const QString target = m_work.filePath(u"grande-copia.bin"_qs);
    QFile::remove(target);
    lastDone = 0;
    QVERIFY(storage.AWS_S3_BaixarArquivo(u"quorvel-bucket"_qs, u"varnelo-multas-veiculos/grande.bin"_qs, target, {}, {},
                                         {}, {}, [&](qint64 done, qint64) {
                                             lastDone = done;
                                             return true;
                                         }));
    QCOMPARE(lastDone, size);

    // Cancelling half-way keeps the earlier copy and leaves no partial file.
    const QByteArray before = fileBytes(target);
    try {
        storage.AWS_S3_BaixarArquivo(u"quorvel-bucket"_qs, u"varnelo-multas-veiculos/grande.bin"_qs, target, {}, {}, {},
                                     {}, [](qint64 done, qint64) { return done < 1024 * 1024; });
        QFAIL("no exception");
    } catch (const StorageError &e) {
        QCOMPARE(e.message(), u"Transferência cancelada."_qs);
    }
    QVERIFY(fileBytes(target) == before);
}

void TstS3Storage::localKeysStayInsideFolder_data()
{
    QTest::addColumn<QString>("key");
    // Each key tries to leave the store folder or is empty, and all three calls must throw for
    // each one.
    QTest::newRow("parent") << u"../fora.txt"_qs;
    QTest::newRow("nested parent") << u"protocolo/../../fora.txt"_qs;
    QTest::newRow("absolute") << u"/etc/fora.txt"_qs;
    QTest::newRow("backslash") << u"protocolo\\..\\..\\fora.txt"_qs;
    QTest::newRow("drive") << u"C:/fora.txt"_qs;
    QTest::newRow("empty") << QString();
}

void TstS3Storage::localKeysStayInsideFolder()
{
    QFETCH(QString, key);
    const TArmazenamento storage(localSettings());
    const QString source = m_work.filePath(u"a.txt"_qs);
    writeTestFile(source, 10);
    QVERIFY_THROWS_EXCEPTION(StorageError, storage.AWS_S3_EnviarArquivo(u"quorvel-bucket"_qs, source, key));
    QVERIFY_THROWS_EXCEPTION(StorageError, storage.AWS_S3_DeletarArquivo(u"quorvel-bucket"_qs, key));
    QVERIFY_THROWS_EXCEPTION(StorageError, storage.AWS_S3_BaixarArquivo(u"quorvel-bucket"_qs, key, m_work.filePath(u"b.txt"_qs)));
    // No stray file appears in the store root, and no download target is created.
    QVERIFY(!QFile::exists(QDir(m_localStore.path()).filePath(u"fora.txt"_qs)));
    QVERIFY(!QFile::exists(m_work.filePath(u"b.txt"_qs)));
}

// A file several times larger than any buffer goes up and comes back without the process's
// peak memory growing by anything like its size.
void TstS3Storage::streamsWithoutHoldingFile()
{
    // peakRss gives the process's peak memory so far; zero means it cannot be read here.
    const qint64 baseline = peakRss();
    if (baseline == 0)
        QSKIP("peak memory is not readable on this system");
    // 96 MiB, so the limit below is a third of it: 32 MiB.
    const qint64 size = 96LL * 1024 * 1024;
    QTemporaryDir dir;
    const QString source = dir.filePath(u"grande.bin"_qs);
    writeTestFile(source, size);
    const TArmazenamento storage(s3Settings());
    QVERIFY(storage.AWS_S3_EnviarArquivo(u"quorvel-bucket"_qs, source, u"varnelo-veiculo/grande.bin"_qs));
    const QString target = dir.filePath(u"volta.bin"_qs);
    QVERIFY(storage.AWS_S3_BaixarArquivo(u"quorvel-bucket"_qs, u"varnelo-veiculo/grande.bin"_qs, target));
    QCOMPARE(Arquivos::TamanhoDoArquivo(target), size);
    QFile a(source), b(target);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCryptographicHash ha(QCryptographicHash::Sha256), hb(QCryptographicHash::Sha256);
    // Hashing through the devices compares both files without reading either one whole into
    // memory.
    QVERIFY(ha.addData(&a) && hb.addData(&b));
    QCOMPARE(hb.result(), ha.result());
    // The growth covers the upload, the download and the hashing together.
    const qint64 growth = peakRss() - baseline;
    QVERIFY2(growth < size / 3, qPrintable(QStringLiteral("peak memory grew by %1 bytes").arg(growth)));
    QVERIFY(storage.AWS_S3_DeletarArquivo(u"quorvel-bucket"_qs, u"varnelo-veiculo/grande.bin"_qs));
}

QTEST_GUILESS_MAIN(TstS3Storage)
#include "tst_s3storage.moc"
