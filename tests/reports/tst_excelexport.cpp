/*
 * Writes spreadsheets through the export helpers and the workbook and sheet classes, then reads
 * each file back with readXlsx to check values, cell types, number formats, fonts, colours, widths
 * and sheet names. The whole suite is skipped in initTestCase when no python3 with openpyxl is
 * found. A ScriptedDialogs object in each case records the URLs an export would open with the
 * desktop, so the tests count them instead of launching a program.
 */
#include "app/Database.h"
#include "reports/ExcelExport.h"
#include "reports/ReportDataSet.h"
#include "reports/ReportError.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "tests/reports/support_reports.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

// Spreadsheets written by the export helpers, read back with openpyxl.
class TstExcelExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsColours_data();
    void windowsColours();
    void reportSequence();
    void queryToExcel();
    void computedColumnKinds_data();
    void computedColumnKinds();
    void failedWriteKeepsTheOldFile();
    void openerIsReplaceable();

private:
    // Holds the files of reportSequence, queryToExcel and computedColumnKinds, and is removed with
    // the test object. failedWriteKeepsTheOldFile uses a folder of its own so that its file
    // listing sees only its own files.
    QTemporaryDir m_dir;
};

void TstExcelExport::initTestCase()
{
    // QSKIP in initTestCase skips every test function of the class, including the colour
    // conversion that needs no Python.
    if (pythonWithOpenpyxl().isEmpty())
        QSKIP("python3-openpyxl is not installed: spreadsheets cannot be read back");
}

void TstExcelExport::windowsColours_data()
{
    // Each row pairs a Windows colour value, blue in the high byte and red in the low, with the
    // expected 0xRRGGBB, or -1 when no colour is given. For example, 0x0000FF becomes 0xFF0000.
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("rgb");
    QTest::newRow("zebra grey") << 14408151 << 0xD7D9DB;
    QTest::newRow("navy 0x800000") << 0x800000 << 0x000080;
    QTest::newRow("pure red") << 0x0000FF << 0xFF0000;
    QTest::newRow("white") << 0xFFFFFF << 0xFFFFFF;
    QTest::newRow("none") << clNone << -1;
    // The int cast is needed because the literal does not fit in a signed int. Swapping the bytes
    // of this value would not give white, so it is not treated as a plain BGR value.
    QTest::newRow("clWindow") << int(0x80000005) << 0xFFFFFF;
}

void TstExcelExport::windowsColours()
{
    QFETCH(int, windows);
    QFETCH(int, rgb);
    QCOMPARE(windowsColorToRgb(windows), rgb);
}

// The usual export sequence of a report window: title, subtitle, a header row, zebra rows,
// a group footer with a formula, a second sheet.
void TstExcelExport::reportSequence()
{
    ScriptedDialogs dlg;
    TPastaExcel book;
    TPlanilhaExcel &sh = book.addSheet(QStringLiteral("Analitico"));
    // Paper code 9 is read back later as the first sheet's paperSize.
    sh.setPaperSize(9);
    sh.setFontName(QStringLiteral("Tahoma"));
    sh.setAlignLeft(true);
    sh.setValue(1, 1, QStringLiteral("Estoque Local"));
    sh.setFontSize(1, 1, 14);
    sh.setBold(1, 1, true);
    sh.setValue(2, 1, QStringLiteral("Filial: Centro"));
    sh.setBold(2, 1, true);
    sh.setItalic(2, 1, true);
    // Swapping the bytes gives 13458B, which is the fill expected on A3.
    const int theme = 0x8B4513;   // BGR: RGB 13,69,139
    AddCabecalhoExcel(3, 1, QStringLiteral("Item"), sh, 0xFFFFFF, theme, false, 10, true, false);
    // Only this header passes true in the last argument, and only B3 is checked for the text
    // format "@". The Valor header, with true in the seventh argument, is checked for the money
    // format instead.
    AddCabecalhoExcel(3, 2, QStringLiteral("Código"), sh, 0xFFFFFF, theme, false, 10, true, true);
    AddCabecalhoExcel(3, 5, QStringLiteral("Valor"), sh, 0xFFFFFF, clNone, true, 10, true, false);
    const QList<double> values{10.5, 1234.56, 7};
    // Rows 4 to 6 get the zebra fill by row parity, so the checks below expect grey on row 4 and
    // white on row 5.
    for (int i = 0; i < values.size(); ++i) {
        const int r = 4 + i;
        AddConteudoExcel(r, 1, QStringLiteral("Parafuso %1").arg(i), false, sh, false, false);
        // The codes 000, 001 and 002 go into a column with the text flag set, so B4 reads back as
        // the string "000" and not the number 0.
        AddConteudoExcel(r, 2, QStringLiteral("00%1").arg(i), false, sh, true, false);
        AddConteudoExcel(r, 5, values[i], true, sh, false, false);
    }
    AddConteudoExcel(7, 3, QDate(2024, 5, 17), false, sh, false, false);
    // The formula covers the three value rows E4:E6. openpyxl returns it as text starting with '='
    // and with type 'f'.
    AddRodapeExcel(8, 5, QStringLiteral("=SUM(E4:E6)"), true, true, sh, 0x800000, 0xFFFFFF);
    AddRodapeExcel(8, 1, QStringLiteral("Total"), false, false, sh, 0x800000, clNone);
    // Only B8 is painted, and it must read back as FFFF00 while A8 keeps no fill.
    PintaCelulaExcel(8, 2, sh, 0x00FFFF);   // BGR yellow
    // autoFit runs after every value is set, so the width checks at the end see the title in
    // column A and the date in column C.
    sh.autoFit();
    TPlanilhaExcel &res = book.addSheet(QStringLiteral("Resumo"));
    res.setValue(1, 1, 42);
    const QString path = m_dir.filePath(QStringLiteral("sequencia.xlsx"));
    // show saves to the given path and returns it. With ScriptedDialogs in place, it records one
    // URL instead of opening a program.
    QCOMPARE(book.show(path), path);
    QCOMPARE(dlg.urls.size(), 1);   // "Visible": opened with the desktop's program
    QCOMPARE(dlg.urls[0].toLocalFile(), path);

    const QJsonObject x = readXlsx(path);
    const QJsonArray sheets = x.value(QStringLiteral("sheets")).toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Analitico"));
    QCOMPARE(sheets[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Resumo"));
    QCOMPARE(sheets[0].toObject().value(QStringLiteral("paper")).toInt(), 9);

    QJsonObject c = xlsxCell(x, QStringLiteral("A1"));
    QCOMPARE(c.value(QStringLiteral("v")).toString(), QStringLiteral("Estoque Local"));
    QCOMPARE(c.value(QStringLiteral("size")).toDouble(), 14.0);
    QVERIFY(c.value(QStringLiteral("bold")).toBool());
    QCOMPARE(c.value(QStringLiteral("font")).toString(), QStringLiteral("Tahoma"));
    QCOMPARE(c.value(QStringLiteral("align")).toString(), QStringLiteral("left"));
    c = xlsxCell(x, QStringLiteral("A2"));
    QVERIFY(c.value(QStringLiteral("bold")).toBool() && c.value(QStringLiteral("italic")).toBool());

    // header: white bold text on the theme colour converted from BGR
    c = xlsxCell(x, QStringLiteral("A3"));
    QCOMPARE(c.value(QStringLiteral("color")).toString(), QStringLiteral("FFFFFF"));
    QCOMPARE(c.value(QStringLiteral("fill")).toString(), QStringLiteral("13458B"));
    QCOMPARE(c.value(QStringLiteral("size")).toDouble(), 10.0);
    QCOMPARE(xlsxCell(x, QStringLiteral("B3")).value(QStringLiteral("fmt")).toString(), QStringLiteral("@"));
    c = xlsxCell(x, QStringLiteral("E3"));
    QCOMPARE(c.value(QStringLiteral("fmt")).toString(), QStringLiteral("\"R$ \"#,##0.00"));
    QVERIFY(c.value(QStringLiteral("fill")).isNull());   // clNone: no interior colour

    // content: size 9, zebra by row parity (row 4 even -> grey, row 5 odd -> white)
    c = xlsxCell(x, QStringLiteral("A4"));
    QCOMPARE(c.value(QStringLiteral("size")).toDouble(), 9.0);
    QCOMPARE(c.value(QStringLiteral("fill")).toString(), QStringLiteral("D7D9DB"));
    QCOMPARE(xlsxCell(x, QStringLiteral("A5")).value(QStringLiteral("fill")).toString(), QStringLiteral("FFFFFF"));
    c = xlsxCell(x, QStringLiteral("B4"));   // text format keeps leading zeros
    QCOMPARE(c.value(QStringLiteral("v")).toString(), QStringLiteral("000"));
    QCOMPARE(c.value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    c = xlsxCell(x, QStringLiteral("E5"));
    QCOMPARE(c.value(QStringLiteral("v")).toDouble(), 1234.56);
    QCOMPARE(c.value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    QCOMPARE(c.value(QStringLiteral("fmt")).toString(), QStringLiteral("\"R$ \"#,##0.00"));
    c = xlsxCell(x, QStringLiteral("C7"));   // dates are date cells
    QCOMPARE(c.value(QStringLiteral("v")).toString(), QStringLiteral("2024-05-17T00:00:00"));
    QCOMPARE(c.value(QStringLiteral("fmt")).toString(), QStringLiteral("dd/mm/yyyy"));

    // footer: formula, bold 10, navy text on white, money format
    c = xlsxCell(x, QStringLiteral("E8"));
    QCOMPARE(c.value(QStringLiteral("v")).toString(), QStringLiteral("=SUM(E4:E6)"));
    QCOMPARE(c.value(QStringLiteral("t")).toString(), QStringLiteral("f"));
    QVERIFY(c.value(QStringLiteral("bold")).toBool());
    QCOMPARE(c.value(QStringLiteral("size")).toDouble(), 10.0);
    QCOMPARE(c.value(QStringLiteral("color")).toString(), QStringLiteral("000080"));
    QCOMPARE(c.value(QStringLiteral("fill")).toString(), QStringLiteral("FFFFFF"));
    QCOMPARE(c.value(QStringLiteral("fmt")).toString(), QStringLiteral("\"R$ \"#,##0.00"));
    QVERIFY(xlsxCell(x, QStringLiteral("A8")).value(QStringLiteral("fill")).isNull());
    QCOMPARE(xlsxCell(x, QStringLiteral("B8")).value(QStringLiteral("fill")).toString(), QStringLiteral("FFFF00"));
    // Passing the sheet name reads the second sheet; without it, xlsxCell would look in Analitico.
    QCOMPARE(xlsxCell(x, QStringLiteral("A1"), QStringLiteral("Resumo")).value(QStringLiteral("v")).toInt(), 42);

    // widths follow the contents: the title column is wider than the short date column
    const QJsonObject widths = sheets[0].toObject().value(QStringLiteral("widths")).toObject();
    QVERIFY(widths.value(QStringLiteral("A")).toDouble() > widths.value(QStringLiteral("C")).toDouble());
    QVERIFY(widths.value(QStringLiteral("C")).toDouble() >= 10);
}

void TstExcelExport::queryToExcel()
{
    ScriptedDialogs dlg;
    TestCatalogue cat;
    // The two DATETIME columns differ: dtExp holds only midnight times and is expected with a date
    // format, while dtHora holds a time of day and comes back with it.
    cat.exec(QStringLiteral("CREATE TABLE tstExp (idExp INTEGER PRIMARY KEY, nmExp VARCHAR(50), qtExp INTEGER, flExp BIT, "
                            "vlExp REAL, dtExp DATETIME, dtHora DATETIME)"));
    cat.exec(QStringLiteral("INSERT INTO tstExp VALUES (1, 'Caneta azul', 3, 1, 2.5, '2024-01-31 00:00:00.000', '2024-01-31 08:30:00.000');"
                            "INSERT INTO tstExp VALUES (2, 'Lápis', -4, 0, 1234.567, NULL, NULL)"));
    // CONCAT gives a column with no declared type, which is exported under its alias as the eighth
    // header.
    TQuery q(QStringLiteral("select idExp, nmExp, qtExp, flExp, vlExp, dtExp, dtHora, CONCAT(nmExp, '!') as Calculado "
                            "from tstExp order by idExp"));
    q.open();
    q.next();   // the export starts from the first row wherever the query stands
    const QString path = QueryToExcel(q, m_dir.filePath(QStringLiteral("consulta.xlsx")));
    QCOMPARE(dlg.urls.size(), 1);
    const QJsonObject x = readXlsx(path);
    const QStringList heads{QStringLiteral("idExp"), QStringLiteral("nmExp"), QStringLiteral("qtExp"), QStringLiteral("flExp"),
                            QStringLiteral("vlExp"), QStringLiteral("dtExp"), QStringLiteral("dtHora"), QStringLiteral("Calculado")};
    for (int i = 0; i < heads.size(); ++i)
        QCOMPARE(xlsxCell(x, QString(QChar('A' + i)) + QLatin1Char('1')).value(QStringLiteral("v")).toString(), heads[i]);
    QJsonObject c = xlsxCell(x, QStringLiteral("A2"));
    QCOMPARE(c.value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    QCOMPARE(c.value(QStringLiteral("v")).toInt(), 1);
    QCOMPARE(xlsxCell(x, QStringLiteral("B3")).value(QStringLiteral("v")).toString(), QStringLiteral("Lápis"));
    QCOMPARE(xlsxCell(x, QStringLiteral("C3")).value(QStringLiteral("v")).toInt(), -4);
    c = xlsxCell(x, QStringLiteral("D2"));   // booleans as 1 / 0
    QCOMPARE(c.value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    QCOMPARE(c.value(QStringLiteral("v")).toInt(), 1);
    QCOMPARE(xlsxCell(x, QStringLiteral("D3")).value(QStringLiteral("v")).toInt(), 0);
    c = xlsxCell(x, QStringLiteral("E3"));
    QCOMPARE(c.value(QStringLiteral("v")).toDouble(), 1234.567);
    // The REAL column gets the display format "0.00", while the stored value keeps its three
    // decimals.
    QCOMPARE(c.value(QStringLiteral("fmt")).toString(), QStringLiteral("0.00"));
    c = xlsxCell(x, QStringLiteral("F2"));
    QCOMPARE(c.value(QStringLiteral("v")).toString(), QStringLiteral("2024-01-31T00:00:00"));
    QCOMPARE(c.value(QStringLiteral("fmt")).toString(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(xlsxCell(x, QStringLiteral("G2")).value(QStringLiteral("v")).toString(), QStringLiteral("2024-01-31T08:30:00"));
    QVERIFY(xlsxCell(x, QStringLiteral("F3")).isEmpty());   // no date: no cell
    QCOMPARE(xlsxCell(x, QStringLiteral("H2")).value(QStringLiteral("v")).toString(), QStringLiteral("Caneta azul!"));
    const QJsonObject widths = x.value(QStringLiteral("sheets")).toArray().at(0).toObject().value(QStringLiteral("widths")).toObject();
    QVERIFY(widths.value(QStringLiteral("G")).toDouble() > widths.value(QStringLiteral("D")).toDouble());   // date-times are wide

    // an empty result still gets its header row
    TQuery empty(QStringLiteral("select nmExp from tstExp where idExp = 99"));
    empty.open();
    // The third argument false suppresses the opening, so the URL count must still be the one left
    // by the first export.
    const QJsonObject y = readXlsx(QueryToExcel(empty, m_dir.filePath(QStringLiteral("vazia.xlsx")), false));
    QCOMPARE(xlsxCell(y, QStringLiteral("A1")).value(QStringLiteral("v")).toString(), QStringLiteral("nmExp"));
    QVERIFY(xlsxCell(y, QStringLiteral("A2")).isEmpty());
    QCOMPARE(dlg.urls.size(), 1);   // not opened when asked not to
}

// A computed column (no declared type on the embedded engine) takes its kind from every row, not
// from the first, which may be NULL.
void TstExcelExport::computedColumnKinds_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cellType");   // of row 3 in the spreadsheet ("" for no cell; '|' between choices)
    QTest::newRow("NULL, then integers") << "CASE WHEN idExp = 1 THEN NULL ELSE qtExp * 2 END" << int(FieldKind::Integer) << "n";
    QTest::newRow("NULL, then fractions") << "CASE WHEN idExp = 1 THEN NULL ELSE vlExp / 2 END" << int(FieldKind::Float) << "n";
    QTest::newRow("integer, then fraction") << "CASE WHEN idExp = 1 THEN 1 ELSE 2.5 END" << int(FieldKind::Float) << "n";
    // A date may be written as a number cell or a date cell, so both 'n' and 'd' are accepted
    // here.
    QTest::newRow("NULL, then dates") << "CASE WHEN idExp = 1 THEN NULL ELSE dtExp END" << int(FieldKind::DateTime) << "n|d";
    QTest::newRow("number, then text") << "CASE WHEN idExp = 1 THEN 5 ELSE 'cinco' END" << int(FieldKind::String) << "s";
    // A column that is NULL in every row falls back to String and writes no cell. Splitting the
    // empty expected type gives one empty choice, which matches the empty "t" of an absent cell.
    QTest::newRow("only NULL") << "NULL" << int(FieldKind::String) << "";
}

void TstExcelExport::computedColumnKinds()
{
    // The data tag is checked before fetching, so this row leaves before any table is created.
    if (QByteArrayView(QTest::currentDataTag()) == "number, then text")
        EMBEDDED_ONLY("a server's column has one type: numbers and texts do not mix in it");
    QFETCH(QString, expression);
    QFETCH(int, kind);
    QFETCH(QString, cellType);
    ScriptedDialogs dlg;
    TestCatalogue cat;
    cat.exec(QStringLiteral("CREATE TABLE tstExp (idExp INTEGER PRIMARY KEY, qtExp INTEGER, vlExp REAL, dtExp DATETIME)"));
    cat.exec(QStringLiteral("INSERT INTO tstExp VALUES (1, 3, 2.5, '2024-01-31 00:00:00.000');"
                            "INSERT INTO tstExp VALUES (2, -4, 1234.5, '2024-02-29 10:30:00.000');"
                            "INSERT INTO tstExp VALUES (3, 7, 0.25, '2024-03-01 00:00:00.000')"));
    TQuery q(QStringLiteral("select idExp, %1 as Calculado from tstExp order by idExp").arg(expression));
    q.open();
    // Building the data set settles the computed column's kind. The loop below confirms that this
    // left the cursor on the first row and read ids 1, 2 and 3 in order.
    TQueryDataSet ds(q);
    ds.first();
    QCOMPARE(int(ds.fieldInfo(1).kind), kind);
    // still on the first row, every row read once
    int rows = 0;
    for (; !ds.eof(); ds.next())
        QCOMPARE(ds.value(0).toLongLong(), qint64(++rows));
    QCOMPARE(rows, 3);
    // The export reads from q itself, after the data set has walked it to the end.
    const QJsonObject x = readXlsx(QueryToExcel(q, m_dir.filePath(QStringLiteral("calculado.xlsx")), false));
    const QJsonObject c = xlsxCell(x, QStringLiteral("B3"));
    // Row 3 is the second data row (idExp 2), the first row where each expression is not NULL or
    // differs from row one.
    QVERIFY2(cellType.split(QLatin1Char('|')).contains(c.value(QStringLiteral("t")).toString()), qPrintable(c.value(QStringLiteral("t")).toString()));
    QVERIFY(xlsxCell(x, QStringLiteral("B1")).value(QStringLiteral("v")).toString() == QStringLiteral("Calculado"));
}

void TstExcelExport::failedWriteKeepsTheOldFile()
{
    // A folder of its own, so the file listing below sees only what this test writes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("existente.xlsx"));
    {
        TPastaExcel book;
        book.addSheet().setValue(1, 1, QStringLiteral("antigo"));
        // The inner block ends the first workbook before the failing one is built.
        book.saveAs(path);
    }
    TPastaExcel bad;
    TPlanilhaExcel &sh = bad.addSheet();
    QVERIFY_THROWS_EXCEPTION(ReportError, sh.setValue(0, 1, 1));   // rows start at 1
    // The rejected row leaves the sheet usable, so this value is written normally.
    sh.setValue(1, 1, QStringLiteral("novo"));
    // a target that cannot be replaced (a folder) is reported and leaves nothing behind
    const QString folder = dir.filePath(QStringLiteral("pasta.xlsx"));
    // A folder with the target's name cannot be replaced by a file, which forces saveAs to fail.
    QDir().mkpath(folder);
    try {
        bad.saveAs(folder);
        QFAIL("saving over a folder was accepted");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("pasta.xlsx")), qPrintable(e.message()));
    }
    // Hidden files are listed too, so a leftover temporary file from the failed save would be
    // caught. The folder itself is not listed, because only files are asked for.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("existente.xlsx")});
    QCOMPARE(xlsxCell(readXlsx(path), QStringLiteral("A1")).value(QStringLiteral("v")).toString(), QStringLiteral("antigo"));
    // The same workbook then saves to a normal path and replaces the old content.
    bad.saveAs(path);
    QCOMPARE(xlsxCell(readXlsx(path), QStringLiteral("A1")).value(QStringLiteral("v")).toString(), QStringLiteral("novo"));
}

void TstExcelExport::openerIsReplaceable()
{
    ScriptedDialogs dlg;
    QStringList opened;
    // The custom opener takes the place of the desktop launch, so ScriptedDialogs records no URL.
    // The opener is reset before the checks, so a failing check cannot return early and leave it
    // set.
    setSpreadsheetOpener([&](const QString &p) { opened << p; });
    TPastaExcel book;
    book.addSheet().setValue(1, 1, 1);
    // show without a path writes to a generated .xlsx file, which the test deletes at the end.
    const QString p = book.show();
    setSpreadsheetOpener(nullptr);
    QCOMPARE(opened, QStringList{p});
    QVERIFY(dlg.urls.isEmpty());
    QVERIFY(p.endsWith(QStringLiteral(".xlsx")) && QFile::exists(p));
    QFile::remove(p);
}

QTEST_MAIN(TstExcelExport)
#include "tst_excelexport.moc"
