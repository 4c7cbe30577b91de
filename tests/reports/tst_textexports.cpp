/*
 * Data-driven Qt tests for the report text exports: picking a CSV column, turning the current
 * query row into JSON, pretty-printing and rejecting JSON, saving UTF-8 and SQL text files,
 * Brazilian display formats and the conversion of local number formats to Excel's neutral ones.
 * Each `_data` slot fills a table of rows, and the slot of the same name reads one row at a time
 * with QFETCH and compares the result. The query tests each build a fresh TestCatalogue and create
 * the table with makeTable before inserting rows.
 */
#include "reports/ReportFormat.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "reports/TextExports.h"
#include "reports/ReportError.h"
#include "app/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// JSON of a query row, JSON formatting, text files, delimited columns and display formats.
class TstTextExports : public QObject {
    Q_OBJECT
private slots:
    void retornaColunaCSV_data();
    void retornaColunaCSV();
    void queryToJson_dates_data();
    void queryToJson_dates();
    void queryToJson_typesOrderAndLabels();
    void queryToJson_closedOrEmpty();
    void formataJson();
    void formataJson_invalid();
    void salvaComoUtf8();
    void salvaTextoSql();
    void brazilianFormats_data();
    void brazilianFormats();
    void excelNumberFormat_data();
    void excelNumberFormat();
};

// Columns count from 1, and 0 behaves like 1. A column past the end returns the last field, and
// text without the separator returns the whole text. Surrounding quotes are removed from a field,
// but they do not group separators: for `"a;b";c`, column 1 is `a` and column 2 is `b`.
void TstTextExports::retornaColunaCSV_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("first") << "a;b;c" << ";" << 1 << "a";
    QTest::newRow("middle") << "a;b;c" << ";" << 2 << "b";
    QTest::newRow("last") << "a;b;c" << ";" << 3 << "c";
    QTest::newRow("beyond the last gives the last") << "a;b;c" << ";" << 7 << "c";
    QTest::newRow("empty field") << "a;;c" << ";" << 2 << "";
    QTest::newRow("quoted field loses its quotes") << "1;\"Rua A\";3" << ";" << 2 << "Rua A";
    QTest::newRow("separator inside quotes still separates") << "\"a;b\";c" << ";" << 1 << "a";
    QTest::newRow("separator inside quotes, second") << "\"a;b\";c" << ";" << 2 << "b";
    QTest::newRow("comma") << "x,y" << "," << 2 << "y";
    QTest::newRow("column zero is the first") << "a;b" << ";" << 0 << "a";
    QTest::newRow("no separator") << "abc" << ";" << 2 << "abc";
}

void TstTextExports::retornaColunaCSV()
{
    QFETCH(QString, texto);
    QFETCH(QString, sep);
    QFETCH(int, coluna);
    QFETCH(QString, esperado);
    QCOMPARE(RetornaColunaCSV(texto, sep, coluna), esperado);
}

namespace {
// The table has one column of each kind the JSON conversion tells apart: an integer key, a
// varchar, an integer, a bit, a real, a decimal, a datetime and a text memo. It must be created on
// a catalogue that is already open.
void makeTable(TestCatalogue &cat)
{
    cat.exec(QStringLiteral("CREATE TABLE tstJson (idTst INTEGER PRIMARY KEY, nmTst VARCHAR(50), qtTst INTEGER, flTst BIT, "
                            "vlTst REAL, vlDec DECIMAL(10,2), dtTst DATETIME, dsMemo TEXT)"));
}
}

// The format goes into an int column and is cast back to TFormatoDataJson in the test. The
// Brazilian format drops the milliseconds, the SQL Server format keeps them, and ISO 8601 uses `T`
// and appends `Z`. A null value, the zero date and any earlier date all give an empty string.
void TstTextExports::queryToJson_dates_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    const QString when = QStringLiteral("2024-03-05 14:07:09.123");
    QTest::newRow("brazilian") << when << int(djPadraoBrasileiro) << "05/03/2024 14:07:09";
    QTest::newRow("sql server") << when << int(djSQLServer) << "2024-03-05 14:07:09.123";
    QTest::newRow("iso 8601 as utc") << when << int(djJavaScript_ISO8601) << "2024-03-05T14:07:09.123Z";
    QTest::newRow("null is an empty text") << QString() << int(djJavaScript_ISO8601) << "";
    QTest::newRow("zero date is an empty text") << QStringLiteral("1899-12-30 00:00:00.000") << int(djPadraoBrasileiro) << "";
    QTest::newRow("before zero is an empty text") << QStringLiteral("1800-01-01 00:00:00.000") << int(djSQLServer) << "";
}

void TstTextExports::queryToJson_dates()
{
    QFETCH(QString, stored);
    QFETCH(int, format);
    QFETCH(QString, expected);
    TestCatalogue cat;
    makeTable(cat);
    TQuery ins(QStringLiteral("INSERT INTO tstJson (idTst, dtTst) VALUES (1, :dt)"));
    // An empty `stored` value is bound as a null QVariant, so the "null" row stores SQL NULL and
    // not an empty string.
    ins.bind(QStringLiteral("dt"), stored.isEmpty() ? QVariant() : QVariant(stored));
    ins.execSql();
    // The dtDia column only gives the object a second member. The check uses startsWith, so only
    // the leading dtTst member is asserted.
    TQuery q(QStringLiteral("select dtTst, CAST(dtTst AS DATE) as dtDia from tstJson"));
    q.open();
    const QString json = QueryToJson(q, rjFieldName, TFormatoDataJson(format));
    QVERIFY2(json.startsWith(QStringLiteral("{\"dtTst\":\"%1\"").arg(expected)), qPrintable(json));
}

void TstTextExports::queryToJson_typesOrderAndLabels()
{
    TestCatalogue cat;
    makeTable(cat);
    // The name is padded with spaces and contains quotes, and the memo contains a newline and
    // trailing spaces, so the expected JSON shows both trimming and escaping.
    cat.exec(QStringLiteral("INSERT INTO tstJson VALUES (7, '  Parafuso \"M6\"  ', 12, 1, 1234.5, 10.25, "
                            "'2024-01-02 00:00:00.000', 'linha 1\nlinha 2  ')"));
    // Both columns are aliased as Nome, and the expected JSON keeps the two members in select
    // order without merging them.
    TQuery q(QStringLiteral("select idTst, nmTst, qtTst, flTst, vlTst, vlDec, dsMemo, nmTst as Nome, qtTst as Nome from tstJson"));
    q.open();
    // identity keys, decimals and memos are texts; floats and integers are numbers; strings trimmed
    QCOMPARE(QueryToJson(q, rjFieldName, djSQLServer),
             QStringLiteral("{\"idTst\":\"7\",\"nmTst\":\"Parafuso \\\"M6\\\"\",\"qtTst\":12,\"flTst\":true,\"vlTst\":1234.5,"
                            "\"vlDec\":\"10.25\",\"dsMemo\":\"linha 1\\nlinha 2\",\"Nome\":\"Parafuso \\\"M6\\\"\",\"Nome\":12}"));
    // Labels map field names to display labels. With rjDisplayLabel, a labelled field is emitted
    // under its label and an unlabelled one (flTst) keeps its name. With rjFieldName the map is
    // ignored.
    const QHash<QString, QString> labels{{QStringLiteral("qtTst"), QStringLiteral("Quantidade")},
                                         {QStringLiteral("vlTst"), QStringLiteral("Valor (R$)")}};
    TQuery q2(QStringLiteral("select qtTst, vlTst, flTst from tstJson"));
    q2.open();
    QCOMPARE(QueryToJson(q2, rjDisplayLabel, djSQLServer, labels), QStringLiteral("{\"Quantidade\":12,\"Valor (R$)\":1234.5,\"flTst\":true}"));
    QCOMPARE(QueryToJson(q2, rjFieldName, djSQLServer, labels), QStringLiteral("{\"qtTst\":12,\"vlTst\":1234.5,\"flTst\":true}"));
}

// A query that was never opened and an opened query with no rows both give `{}`.
void TstTextExports::queryToJson_closedOrEmpty()
{
    TestCatalogue cat;
    makeTable(cat);
    TQuery q(QStringLiteral("select * from tstJson"));
    QCOMPARE(QueryToJson(q, rjFieldName, djSQLServer), QStringLiteral("{}"));   // never opened
    q.open();
    QCOMPARE(QueryToJson(q, rjDisplayLabel, djJavaScript_ISO8601), QStringLiteral("{}"));   // no rows
}

// The expected output uses a two-space indent and puts one member or element per line. Empty `{}`
// and `[]` stay on one line, the duplicate key `b` is kept, and the number text `-1.5e3` is copied
// as written rather than rewritten.
void TstTextExports::formataJson()
{
    const QString in = QStringLiteral("{\"b\":1,\"a\":[1,2,{\"x\":null}],\"b\":\"dois, \\\"três\\\"\",\"v\":{},\"e\":[],\"n\":-1.5e3}");
    const QString expected = QStringLiteral("{\n"
                                            "  \"b\": 1,\n"
                                            "  \"a\": [\n"
                                            "    1,\n"
                                            "    2,\n"
                                            "    {\n"
                                            "      \"x\": null\n"
                                            "    }\n"
                                            "  ],\n"
                                            "  \"b\": \"dois, \\\"três\\\"\",\n"
                                            "  \"v\": {},\n"
                                            "  \"e\": [],\n"
                                            "  \"n\": -1.5e3\n"
                                            "}");
    // Feeding the formatted text back in must give the same text again.
    QCOMPARE(FormataJSON(in), expected);
    QCOMPARE(FormataJSON(expected), expected);   // idempotent
}

// Each input must raise ReportError with a message starting "JSON inválido". The inputs are a
// top-level array, a missing value, an unclosed object, a bare word, trailing text after the
// object and an unquoted key.
void TstTextExports::formataJson_invalid()
{
    for (const QString &bad : {QStringLiteral("[1,2]"), QStringLiteral("{\"a\":}"), QStringLiteral("{\"a\":1"), QStringLiteral("texto"),
                               QStringLiteral("{\"a\":1} x"), QStringLiteral("{a:1}")}) {
        try {
            FormataJSON(bad);
            // QFAIL is reached only when FormataJSON returns without throwing.
            QFAIL(qPrintable(QStringLiteral("accepted: ") + bad));
        } catch (const ReportError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("JSON inválido")));
        }
    }
}

// The expected bytes show UTF-8 with no byte-order mark. The ã is written as the two bytes C3 A3.
void TstTextExports::salvaComoUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saida.json"));
    SalvaComoUTF8(path, QStringLiteral("{\"nome\":\"João\"}"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    QCOMPARE(bytes, QByteArray("{\"nome\":\"Jo\xc3\xa3o\"}"));   // UTF-8, no byte-order mark
    // blank texts write nothing and leave the file alone
    SalvaComoUTF8(path, QStringLiteral("   \n\t "));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    f.close();
    const QString other = dir.filePath(QStringLiteral("vazio.txt"));
    SalvaComoUTF8(other, QStringLiteral("  "));
    QVERIFY(!QFile::exists(other));
    // a folder that does not exist is reported, not ignored
    QVERIFY_THROWS_EXCEPTION(ReportError, SalvaComoUTF8(dir.filePath(QStringLiteral("nao/existe.txt")), QStringLiteral("x")));
}

// The written file is named prefix + `_` + name. The alternative folder is used when it is given,
// the configured folder when it is empty, and an empty path is returned when both are empty. The
// return value is the full path that was written.
void TstTextExports::salvaTextoSql()
{
    QTemporaryDir dir;
    TestCatalogue cat;
    // The query text mixes `\n` and `\r\n`. The expected file has `\n` only, plus one trailing
    // newline.
    TQuery q(QStringLiteral("select 1\nfrom tbg\r\nwhere x = :x"));
    const QString alt = dir.filePath(QStringLiteral("alt"));
    QDir().mkpath(alt);
    // the alternative folder wins over the configured one
    const QString written = SalvaTextoSQL(q, QStringLiteral("Inventario.sql"), alt, dir.path(), QStringLiteral("Varnelo"));
    QCOMPARE(written, QDir(alt).filePath(QStringLiteral("Varnelo_Inventario.sql")));
    QFile f(written);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("select 1\nfrom tbg\nwhere x = :x\n"));
    QCOMPARE(SalvaTextoSQL(q, QStringLiteral("B.sql"), QString(), dir.path(), QStringLiteral("Varnelo")),
             QDir(dir.path()).filePath(QStringLiteral("Varnelo_B.sql")));
    // no folder at all: nothing is written
    QCOMPARE(SalvaTextoSQL(q, QStringLiteral("C.sql"), QString(), QString(), QStringLiteral("Varnelo")), QString());
}

// Thousands use `.` and decimals use `,`. For example, "number" gives 1234.5 as 1.234,50, and
// "number:3" rounds -1234567.8916 to -1.234.567,892. "money" puts the sign before `R$ `. "yesno"
// gives SIM or NÃO, also from the text "0". Null gives an empty string, and text that is not
// numeric comes back unchanged.
void TstTextExports::brazilianFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "number" << QVariant(1234.5) << "1.234,50";
    QTest::newRow("number 3") << "number:3" << QVariant(-1234567.8916) << "-1.234.567,892";
    // -0.001 rounds to zero with two decimals, and the minus sign is dropped instead of giving
    // -0,00.
    QTest::newRow("number rounds to zero without sign") << "number:2" << QVariant(-0.001) << "0,00";
    QTest::newRow("money") << "money" << QVariant(1234.56) << "R$ 1.234,56";
    QTest::newRow("money negative") << "money" << QVariant(-5.5) << "-R$ 5,50";
    QTest::newRow("money from integer") << "money" << QVariant(qint64(1000000)) << "R$ 1.000.000,00";
    QTest::newRow("integer") << "integer" << QVariant(1234567.0) << "1.234.567";
    QTest::newRow("date from stored text") << "date" << QVariant(QStringLiteral("2024-02-29 13:45:00.000")) << "29/02/2024";
    QTest::newRow("datetime") << "datetime" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 1))) << "29/02/2024 13:45:01";
    QTest::newRow("date pattern") << "date:MM/yyyy" << QVariant(QDate(2024, 7, 1)) << "07/2024";
    QTest::newRow("yes") << "yesno" << QVariant(true) << "SIM";
    QTest::newRow("no from text") << "yesno" << QVariant(QStringLiteral("0")) << "NÃO";
    QTest::newRow("cnpj") << "cnpj" << QVariant(QStringLiteral("12345678000195")) << "12.345.678/0001-95";
    QTest::newRow("cpf") << "cpf" << QVariant(QStringLiteral("12345678909")) << "123.456.789-09";
    QTest::newRow("null prints nothing") << "money" << QVariant() << "";
    // With an empty format, a fraction still uses the decimal comma and a bool uses the yes/no
    // words.
    QTest::newRow("plain fraction") << "" << QVariant(2.5) << "2,5";
    QTest::newRow("plain bool") << "" << QVariant(false) << "NÃO";
    QTest::newRow("text not numeric stays") << "money" << QVariant(QStringLiteral("abc")) << "abc";
    // The sections are positive;negative;zero. -1234.5 takes the second section, so it shows in
    // parentheses with no minus sign. 0 takes the quoted literal of the third section.
    QTest::newRow("number pattern, sections") << "#,##0.00;(#,##0.00);'zero'" << QVariant(-1234.5) << "(1.234,50)";
    QTest::newRow("number pattern, zero section") << "#,##0.00;(#,##0.00);'zero'" << QVariant(0.0) << "zero";
    // The percent sign multiplies by 100: 0.125 becomes 12.5, shown with one decimal as 12,5%.
    QTest::newRow("number pattern, percent") << "0.0%" << QVariant(0.125) << "12,5%";
    QTest::newRow("number pattern, rounds to zero without sign") << "#,##0.00" << QVariant(-0.001) << "0,00";
    // `nn` means minutes, while `mm` after `dd/` means the month.
    QTest::newRow("date-time pattern, nn minutes") << "dd/mm/yyyy hh:nn" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5))) << "29/02/2024 13:05";
    // With am/pm, hour 13 shows as 1 followed by PM.
    QTest::newRow("date-time pattern, am/pm") << "h:nn am/pm" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5))) << "1:05 PM";
}

void TstTextExports::brazilianFormats()
{
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(ReportFormat::apply(format, value), expected);
}

// The local separators swap: `.` becomes `,` and `,` becomes `.`. A bare `R$ ` prefix is wrapped
// in quotes, and `###.##0,00` reduces to `#,##0.00`. `@`, date patterns and already quoted
// literals pass through, and only the number part after a literal is converted.
void TstTextExports::excelNumberFormat_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("neutral");
    QTest::newRow("money") << "R$ ###.##0,00" << "\"R$ \"#,##0.00";
    QTest::newRow("decimal") << "0,00" << "0.00";
    QTest::newRow("thousands") << "#.##0" << "#,##0";
    QTest::newRow("percent") << "0,0%" << "0.0%";
    QTest::newRow("text") << "@" << "@";
    QTest::newRow("date stays") << "dd/mm/yyyy" << "dd/mm/yyyy";
    QTest::newRow("quoted stays") << "\"Total: \"0,00" << "\"Total: \"0.00";
}

void TstTextExports::excelNumberFormat()
{
    QFETCH(QString, local);
    QFETCH(QString, neutral);
    QCOMPARE(ReportFormat::excelNumberFormat(local), neutral);
}

QTEST_MAIN(TstTextExports)
#include "tst_textexports.moc"
