/*
 * Data-driven QtTest cases for the file helpers in the Arquivos namespace. They cover name
 * cleaning with and without the flag, protocol and attachment stamps and stored names, file-type
 * detection from leading bytes on a device or a byte array, file-name extraction from URLs, file
 * size and its locale-formatted text, and StorageSettings loading. Each *_data slot fills rows
 * that the slot of the same name fetches and checks one at a time. settingsLoader shows the load
 * order: built-in defaults, then the INI file, then environment variables over both.
 */
#include "documents/FileUtils.h"
#include "centraldb/ServerClock.h"
#include "documents/StorageSettings.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include "app/Settings.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace Arquivos;

class TstFileUtils : public QObject {
    Q_OBJECT
private slots:
    void cleaning_data();
    void cleaning();
    void storedNames();
    void serverStamp();
    void detection_data();
    void detection();
    void detectionKeepsPosition();
    void nameFromUrl_data();
    void nameFromUrl();
    void fileSize();
    void sizeText_data();
    void sizeText();
    void settingsLoader();
};

void TstFileUtils::cleaning_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("expected");
    // With the flag set, the space and both parentheses each become an underscore, so " (2º)"
    // turns into "__2o_".
    QTest::newRow("set") << u"Relatório Março (2º).pdf"_qs << true << u"Relatorio_Marco__2o_.pdf"_qs;
    QTest::newRow("clear") << u"Relatório Março (2º).pdf"_qs << false << u"Relatorio Marco (2o).pdf"_qs;
    // Only the accented capital is lowered. The other capitals stay as they are.
    QTest::newRow("capital U folds to lower") << u"ÚLTIMO.txt"_qs << true << u"uLTIMO.txt"_qs;
    // The slash is kept, so a path separator survives cleaning.
    QTest::newRow("ordinal, space, slash") << u"Ação Nº 1/2"_qs << true << u"Acao_No_1/2"_qs;
    QTest::newRow("ordinal, no flag") << u"Ação Nº 1/2"_qs << false << u"Acao No 1/2"_qs;
    QTest::newRow("kept characters") << u"a.b-c_d'e/f\\g"_qs << true << u"a.b-c_d'e/f\\g"_qs;
    // 43 special characters plus the space become 44 underscores. Every one of them maps to
    // exactly one character.
    QTest::newRow("every special") << u"<>!@#$%¨&*()+={}[]?;:,|\"~^´`æÆø£Øƒ¿®½¼ßµþýÝ x"_qs << true
                                   << (QString(44, QLatin1Char('_')) + u"x"_qs);
    // Without the flag, accents are still folded, but symbols and spaces pass through unchanged.
    QTest::newRow("specials kept without flag") << u"a&b (c).txt"_qs << false << u"a&b (c).txt"_qs;
}

void TstFileUtils::cleaning()
{
    QFETCH(QString, input);
    QFETCH(bool, flag);
    QFETCH(QString, expected);
    QCOMPARE(TrocaCaracterEspecial(input, flag), expected);
}

void TstFileUtils::storedNames()
{
    // A protocol picked at 14:05:09 on 3 February 2025.
    const QDateTime picked(QDate(2025, 2, 3), QTime(14, 5, 9, 876));
    // The stamp is two digits each of year, month, day, hour, minute and second. The 876 ms are
    // dropped.
    const QString stamp = CarimboProtocolo(picked);
    QCOMPARE(stamp, u"250203140509"_qs);
    // The directory is dropped, the name is cleaned with the flag on, and the result is prefixed
    // with the stamp and a hyphen.
    const QString stored = NomeArmazenado(stamp, u"/home/ana/Documentos/Ofício nº 1.docx"_qs);
    QCOMPARE(stored, u"250203140509-Oficio_no_1.docx"_qs);
    QCOMPARE(u"protocolo/"_qs + stored, u"protocolo/250203140509-Oficio_no_1.docx"_qs);
    QCOMPARE(NomeSemCarimbo(stored), u"Oficio_no_1.docx"_qs);
    // A leading part that is not a stamp is kept, even though the name contains a hyphen.
    QCOMPARE(NomeSemCarimbo(u"sem-carimbo.pdf"_qs), u"sem-carimbo.pdf"_qs);

    // Server stamp: 15 digits with milliseconds, 24-hour clock.
    QCOMPARE(CarimboAnexo(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 7))), u"241231235958007"_qs);
    // Milliseconds are padded to three digits (7 gives "007" above, 600 gives "600"), and hours to
    // two.
    QCOMPARE(CarimboAnexo(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 600))), u"250102030405600"_qs);
}

void TstFileUtils::serverStamp()
{
    TestCatalogue cat;
    // Fixing the server clock makes the stamp deterministic. It is cleared before any QCOMPARE,
    // because a failing compare returns early and would leave the clock fixed for later tests.
    ServerClock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(15, 9, 26, 535)));
    const QString stamp = CarimboAnexoServidor();
    ServerClock::setFixed(QDateTime());
    QCOMPARE(stamp, u"250314150926535"_qs);
    // A Windows-style path with forward slashes still loses its directory.
    QCOMPARE(NomeArmazenado(stamp, u"C:/x/Nota Fiscal.pdf"_qs), u"250314150926535-Nota_Fiscal.pdf"_qs);
}

void TstFileUtils::detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    QTest::newRow("jpg") << QByteArray::fromHex("FFD8FFE000104A464946") << u"JPG"_qs;
    QTest::newRow("png") << QByteArray::fromHex("89504E470D0A1A0A0000000D49484452") << u"PNG"_qs;
    // A signature cut before its end is not recognised.
    QTest::newRow("png cut short") << QByteArray::fromHex("89504E470D0A1A") << u"Desconhecido"_qs;
    QTest::newRow("bmp") << QByteArray("BM\x36\x00") << u"BMP"_qs;
    QTest::newRow("gif") << QByteArray("GIF89a") << u"GIF"_qs;
    QTest::newRow("pdf") << QByteArray("%PDF-1.7\n%....") << u"PDF"_qs;
    QTest::newRow("zip") << QByteArray::fromHex("504B0304140000000800") << u"ZIP"_qs;
    QTest::newRow("mp3") << QByteArray("ID3\x04\x00") << u"MP3"_qs;
    QTest::newRow("exe") << QByteArray("MZ\x90\x00") << u"EXE"_qs;
    QTest::newRow("gz") << QByteArray::fromHex("1F8B0800") << u"GZ"_qs;
    QTest::newRow("text") << QByteArray("hello world, this is text") << u"Desconhecido"_qs;
    // Empty input gives the unknown kind rather than failing.
    QTest::newRow("empty") << QByteArray() << u"Desconhecido"_qs;
    // Only the first 16 bytes count.
    QTest::newRow("late signature") << (QByteArray(16, ' ') + "%PDF") << u"Desconhecido"_qs;
}

void TstFileUtils::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    // The device and byte-array overloads must agree on every row.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(DetectarTipoDeArquivo_EmMemoria(&buffer), kind);
    QCOMPARE(DetectarTipoDeArquivo_EmMemoria(bytes), kind);
}

void TstFileUtils::detectionKeepsPosition()
{
    QByteArray bytes = QByteArray::fromHex("89504E470D0A1A0A") + QByteArray(100, 'x');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(40);   // a stream already read past its header is still recognised
    QCOMPARE(DetectarTipoDeArquivo_EmMemoria(&buffer), u"PNG"_qs);
    // Detection reads the header and then restores the caller's position.
    QCOMPARE(buffer.pos(), qint64(40));
    // A null device gives the unknown kind.
    QCOMPARE(DetectarTipoDeArquivo_EmMemoria(static_cast<QIODevice *>(nullptr)), u"Desconhecido"_qs);
}

void TstFileUtils::nameFromUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("decode");
    QTest::addColumn<QString>("expected");
    // The query after "?" is removed, and without decoding "%20" stays literal.
    QTest::newRow("no decoding") << u"/a/b/c%20d.pdf?sig=1"_qs << false << u"c%20d.pdf"_qs;
    QTest::newRow("decoding") << u"/a/b/c%20d.pdf?sig=1"_qs << true << u"c d.pdf"_qs;
    QTest::newRow("bare name") << u"arquivo.pdf"_qs << false << u"arquivo.pdf"_qs;
    QTest::newRow("full address") << u"https://h.example/x/y/Foto%C3%A9.jpg"_qs << true << u"Fotoé.jpg"_qs;
    // The query is removed before the last slash is searched for, so a slash inside it does not
    // split the name.
    QTest::newRow("slash in query") << u"https://h/x/f.pdf?a=b/c"_qs << false << u"f.pdf"_qs;
    // A URL ending in a slash has no name and gives an empty string.
    QTest::newRow("trailing slash") << u"https://h/x/"_qs << false << QString();
}

void TstFileUtils::nameFromUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, decode);
    QFETCH(QString, expected);
    QCOMPARE(ObterNomeArquivoDaUrl(url, decode), expected);
}

void TstFileUtils::fileSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a b.bin"_qs);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1536, 'x'));
    f.close();
    QCOMPARE(TamanhoDoArquivo(path), qint64(1536));
    // Names starting with a dot are measured like any other.
    const QString hidden = dir.filePath(u".oculto"_qs);
    QFile h(hidden);
    QVERIFY(h.open(QIODevice::WriteOnly));
    h.write("abc");
    h.close();
    QCOMPARE(TamanhoDoArquivo(hidden), qint64(3));
    // -1 marks both a missing file and an empty path.
    QCOMPARE(TamanhoDoArquivo(dir.filePath(u"nao-existe.txt"_qs)), qint64(-1));
    QCOMPARE(TamanhoDoArquivo(QString()), qint64(-1));
}

void TstFileUtils::sizeText_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // The switch to KB happens only above 1024, so 1024 stays in bytes and 1025 gives 1025/1024 ≈
    // 1.001, shown as "1 KB".
    QTest::newRow("1024 bytes") << qint64(1024) << u"C"_qs << u"1024 bytes"_qs;
    QTest::newRow("1025 bytes") << qint64(1025) << u"C"_qs << u"1 KB"_qs;
    // 1536/1024 = 1.5, and the decimal separator comes from the locale passed in.
    QTest::newRow("1536 pt_BR") << qint64(1536) << u"pt_BR"_qs << u"1,5 KB"_qs;
    QTest::newRow("1536 C") << qint64(1536) << u"C"_qs << u"1.5 KB"_qs;
    QTest::newRow("1 MB + 1") << qint64(1048577) << u"C"_qs << u"1 MB"_qs;
    // Exactly 1024 × 1024 is not above the MB threshold, so it shows as 1024 KB.
    QTest::newRow("exactly 1 MB") << qint64(1048576) << u"C"_qs << u"1024 KB"_qs;
    QTest::newRow("5 GB") << qint64(5368709120) << u"C"_qs << u"5 GB"_qs;
    // 1234567/1048576 ≈ 1.1774, rounded to two decimals as 1,18.
    QTest::newRow("two decimals") << qint64(1234567) << u"pt_BR"_qs << u"1,18 MB"_qs;
    QTest::newRow("no thousands separator") << qint64(999) << u"pt_BR"_qs << u"999 bytes"_qs;
    // Negative sizes stay below every threshold and show as bytes.
    QTest::newRow("negative") << qint64(-1) << u"C"_qs << u"-1 bytes"_qs;
    // "#.##" forces no digit: zero shows no number at all.
    QTest::newRow("zero") << qint64(0) << u"C"_qs << u" bytes"_qs;
}

void TstFileUtils::sizeText()
{
    QFETCH(qint64, size);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // The locale is explicit, so results do not depend on the machine running the test.
    QCOMPARE(FormatarTamanhoDeArquivo(size, QLocale(locale)), expected);
}

void TstFileUtils::settingsLoader()
{
    QTemporaryDir dir;
    const QString iniPath = dir.filePath(u"Config.ini"_qs);
    // Environment values override the file, so any left in the shell are cleared first, or they
    // would change the defaults checked below.
    for (const char *name : {"VARNELO_STORAGE", "VARNELO_S3_ENDPOINT", "VARNELO_S3_REGION", "VARNELO_S3_BUCKET",
                             "VARNELO_S3_ADDRESSING", "VARNELO_S3_ACCESS_KEY", "VARNELO_S3_SECRET_KEY",
                             "VARNELO_WEB_HOST", "VARNELO_WEB_SCHEME"})
        qunsetenv(name);

    // A new machine: a local folder under the data folder, AWS defaults, HTTPS, no keys.
    StorageSettings d = StorageSettings::load(iniPath, dir.path());
    QVERIFY(d.isLocal());
    // With no INI file, storage is a local folder named "Armazenamento" under the data folder.
    QCOMPARE(d.localFolder(), QDir(dir.path()).filePath(u"Armazenamento"_qs));
    QCOMPARE(d.region, u"us-east-2"_qs);
    QCOMPARE(d.bucket, u"quorvel-bucket"_qs);
    QCOMPARE(d.endpointUrl(), u"https://s3.us-east-2.amazonaws.com"_qs);
    QVERIFY(d.accessKey.isEmpty() && d.secretKey.isEmpty());
    QVERIFY(d.webBaseUrl().isEmpty());

    {
        // The block ends the writer's life before load() reads the same file.
        TSettings ini(iniPath);
        ini.setValue(Cfg::ArmazenamentoDestino, u"s3"_qs);
        ini.setValue(Cfg::ArmazenamentoS3Endpoint, u"http://127.0.0.1:9000/"_qs);
        ini.setValue(Cfg::ArmazenamentoS3Enderecamento, u"path"_qs);
        ini.setValue(Cfg::ArmazenamentoS3ChaveDeAcesso, u"AKIAINI"_qs);
        ini.setValue(Cfg::ArmazenamentoS3ChaveSecreta, u"segredo-ini"_qs);
        ini.setValue(Cfg::WebHost, u"intranet.local"_qs);
    }
    StorageSettings s = StorageSettings::load(iniPath, dir.path());
    QVERIFY(!s.isLocal());
    // The trailing slash of the configured endpoint is dropped.
    QCOMPARE(s.endpointUrl(), u"http://127.0.0.1:9000"_qs);
    QVERIFY(s.pathStyle());
    QCOMPARE(s.accessKey, u"AKIAINI"_qs);
    // A host with no scheme gets https unless the scheme is set elsewhere.
    QCOMPARE(s.webBaseUrl(), u"https://intranet.local"_qs);
    // The attachment folder is the web base URL plus "/ArquivosAnexados/".
    QCOMPARE(s.diretorioAnexos(), u"https://intranet.local/ArquivosAnexados/"_qs);

    // The environment wins over the file.
    qputenv("VARNELO_S3_ACCESS_KEY", "AKIAENV");
    qputenv("VARNELO_S3_SECRET_KEY", "segredo-env");
    qputenv("VARNELO_WEB_SCHEME", "http");
    // "local:anexos" switches back to local storage, in a folder named anexos under the data
    // folder, overriding the file's s3 setting.
    qputenv("VARNELO_STORAGE", "local:anexos");
    s = StorageSettings::load(iniPath, dir.path());
    QCOMPARE(s.accessKey, u"AKIAENV"_qs);
    QCOMPARE(s.secretKey, u"segredo-env"_qs);
    QCOMPARE(s.webBaseUrl(), u"http://intranet.local"_qs);
    QCOMPARE(s.localFolder(), QDir(dir.path()).filePath(u"anexos"_qs));
    // Cleared again so later tests in this process see no leftover overrides.
    for (const char *name : {"VARNELO_S3_ACCESS_KEY", "VARNELO_S3_SECRET_KEY", "VARNELO_WEB_SCHEME", "VARNELO_STORAGE"})
        qunsetenv(name);
}

QTEST_GUILESS_MAIN(TstFileUtils)
#include "tst_fileutils.moc"
