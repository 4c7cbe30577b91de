/*
 * Tests the SQL engine through a catalogue that every test slot shares. The data-driven slots pass
 * each row's T-SQL through SqlTranslate, which checks the exact translated text. They also pass it
 * through TQuery on the live connection, which checks the first value of the first row.
 * initTestCase must run first: it creates and seeds the tables and fixes ServerClock, and
 * cleanupTestCase undoes both. The helpers one() and translated() turn a thrown DbError into an
 * "<error: …>" text, so one table can hold both accepted and refused cases. Some slots run on only
 * one engine, chosen by TestEngine::postgres() or EMBEDDED_ONLY.
 */
#include "app/Database.h"
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/Procedures.h"
#include "centraldb/ServerClock.h"
#include "centraldb/SqlTranslate.h"
#include "centraldb/SqliteFunctions.h"
#include "centraldb/postgres/PgFunctions.h"
#include "TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The engine under test (embedded or PostgreSQL): T-SQL translation, SQL Server-like text
// comparison, T-SQL functions, generated and hand-written procedures. The same tables of cases
// give the same values on both engines.
class TestSqlEngine : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and reset in cleanupTestCase, so every slot works on the same seeded
    // tables. Rows that a slot leaves behind stay for the slots declared after it, such as the
    // tbgFilho row from procedureErrors.
    std::unique_ptr<TestCatalogue> cat;

    // Runs the T-SQL as written and returns the first column of the first row. It returns "<no
    // row>" for an empty result and "<error: message>" when a DbError is thrown, so callers can
    // compare every outcome as text.
    QVariant one(const QString &tsql)
    {
        try {
            TQuery q(tsql, &cat->connection());
            q.open();
            if (q.eof())
                return QStringLiteral("<no row>");
            // the embedded engine keeps date-times as text; the server gives them typed
            const QVariant v = q.field(0).value();
            // Date-times are rendered as "yyyy-MM-dd HH:mm:ss.zzz", the same form the embedded
            // engine stores (for example "2024-01-31 10:00:00.000"). This lets one expected value
            // serve both engines.
            return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))) : v;
        } catch (const DbError &e) {
            // Catching here lets a table row expect a failure with the same column it uses for
            // values.
            return QStringLiteral("<error: %1>").arg(e.message());
        }
    }

    // The catalogue name passed here is the one that the "main catalogue" row expects to become
    // main, so "name..table" maps to the current catalogue.
    static QString translated(const QString &tsql, bool postgres = false)
    {
        try {
            return postgres ? SqlTranslate::toPostgres(tsql, QStringLiteral("dbMoranzel")) : SqlTranslate::toSqlite(tsql, QStringLiteral("dbMoranzel"));
        } catch (const DbError &e) {
            // A translation that throws becomes an error text, so rows for refused forms can put
            // "<error: …>" in the translated-text column.
            return QStringLiteral("<error: %1>").arg(e.message());
        }
    }

    // An expected "<error: fragment>" matches any error whose message holds the fragment.
    static void compareOrError(const QString &got, const QString &expected)
    {
        // Only expectations that begin with the error prefix take the fragment path; every other
        // expectation must match exactly.
        if (expected.startsWith(QLatin1String("<error: "))) {
            // Drops the 8-character "<error: " prefix and the closing ">". For example, "<error:
            // 'abc'>" (14 characters) gives mid(8, 5) = "'abc'".
            const QString fragment = expected.mid(8, expected.size() - 9);
            // The value must also begin with the error prefix, so a successful value that merely
            // contains the fragment does not pass.
            QVERIFY2(got.startsWith(QLatin1String("<error: ")) && got.contains(fragment), qPrintable(got + QStringLiteral(" | expected ") + expected));
        } else {
            QCOMPARE(got, expected);
        }
    }

private slots:
    // The seed rows are chosen for the comparison cases. Rows 1, 2 and 3 differ only by case or
    // accent, row 5 ends in two blanks, and rows 3 and 5 have no date. Each text column is
    // declared COLLATE CI_AS.
    void initTestCase()
    {
        // Built with false, unlike the catalogue built with true in
        // everyTextColumnComparesLikeTheServer.
        cat = std::make_unique<TestCatalogue>(false);
        cat->exec(QStringLiteral(
            "CREATE TABLE tbgTeste (idTeste INTEGER PRIMARY KEY, nmTeste VARCHAR(50) COLLATE CI_AS NOT NULL, "
            "  dtTeste DATETIME, vlTeste REAL, flAtivo BIT NOT NULL DEFAULT 1);"
            "CREATE TABLE dbFolha.folTeste (idFol INTEGER PRIMARY KEY, nmFol VARCHAR(50) COLLATE CI_AS);"
            "CREATE TABLE tbgFilho (idFilho INTEGER PRIMARY KEY, idTeste INTEGER NOT NULL REFERENCES tbgTeste(idTeste), nmFilho VARCHAR(20) COLLATE CI_AS);"
            "CREATE TABLE tbgLigacao (idA INTEGER NOT NULL, idB INTEGER NOT NULL, PRIMARY KEY (idA, idB));"
            "INSERT INTO tbgTeste VALUES (1, 'Ação', '2024-01-31 10:00:00.000', 10.5, 1), (2, 'acao', '2024-02-01 00:00:00.000', 2, 0),"
            "  (3, 'AÇÃO', NULL, NULL, 1), (4, 'Zebra', '2023-12-31 23:59:59.000', 7, 1), (5, 'abc  ', NULL, 1, 1);"
            "INSERT INTO dbFolha.folTeste VALUES (1, 'Folha');"));
        // With the clock fixed, GETDATE gives 2024-03-15 14:30:05.123, which the "getdate" and
        // "year month" rows expect.
        ServerClock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5, 123)));
    }

    void cleanupTestCase()
    {
        // Replaces the fixed time with a null QDateTime before the catalogue is released.
        ServerClock::setFixed(QDateTime());
        cat.reset();
    }

    // Input T-SQL, the SQLite text it becomes, and the value it gives when run.
    void translation_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QVariant>("result");
        // The expected text keeps the blanks around the removed hint. The comparison is exact, so
        // any change in how hints are removed shows up here.
        QTest::newRow("nolock") << "Select nmTeste from tbgTeste (NoLock) where idTeste = 4"
                                << "Select nmTeste from tbgTeste   where idTeste = 4" << QVariant("Zebra");
        QTest::newRow("with nolock") << "select T.nmTeste from tbgTeste T with (nolock) where T.idTeste = 4"
                                     << "select T.nmTeste from tbgTeste T   where T.idTeste = 4" << QVariant("Zebra");
        // The empty schema part of "db..table" is dropped, and the other catalogue stays as a
        // prefix that the engine resolves as the dbFolha schema.
        QTest::newRow("two dots") << "select nmFol from dbFolha..folTeste where idFol = 1"
                                  << "select nmFol from dbFolha.folTeste where idFol = 1" << QVariant("Folha");
        QTest::newRow("dbo") << "select nmFol from dbFolha.dbo.folTeste"
                             << "select nmFol from dbFolha.folTeste" << QVariant("Folha");
        // The current catalogue's own name becomes main. There are five seed rows.
        QTest::newRow("main catalogue") << "select count(*) from dbMoranzel..tbgTeste"
                                        << "select count(*) from main.tbgTeste" << QVariant(5);
        // The dbo prefix is removed from calls. formatarCPF pads the 10 digits to 11 before
        // punctuating, which gives "012.345.678-90".
        QTest::newRow("dbo function") << "select dbo.formatarCPF('1234567890')"
                                      << "select formatarCPF('1234567890')" << QVariant("012.345.678-90");
        // TOP n is removed from after SELECT and appended as LIMIT n at the end. Rows below 5
        // sorted descending start with row 4, "Zebra".
        QTest::newRow("top n") << "select top 1 nmTeste from tbgTeste where idTeste < 5 order by idTeste desc"
                               << "select  nmTeste from tbgTeste where idTeste < 5 order by idTeste desc LIMIT 1" << QVariant("Zebra");
        // The LIMIT stays inside the subquery's parentheses. The '+' becomes _ADD because the
        // subquery's type is not known when translating.
        QTest::newRow("top (n) in subquery") << "select (select top (1) nmTeste from tbgTeste where idTeste > 3 order by idTeste) + '!' from tbgTeste where idTeste = 1"
                                             << "select _ADD((select  nmTeste from tbgTeste where idTeste > 3 order by idTeste LIMIT 1), '!') from tbgTeste where idTeste = 1"
                                             << QVariant("Zebra!");
        // The distinct flAtivo values are 0 and 1, so the first row after ordering is 0.
        QTest::newRow("distinct top") << "select distinct top 2 flAtivo from tbgTeste order by flAtivo"
                                      << "select distinct  flAtivo from tbgTeste order by flAtivo LIMIT 2" << QVariant(0);
        // Row 3 has no vlTeste, so IFNULL gives -1.
        QTest::newRow("isnull") << "select ISNULL(vlTeste, -1) from tbgTeste where idTeste = 3"
                                << "select IFNULL(vlTeste, -1) from tbgTeste where idTeste = 3" << QVariant(-1);
        // The IS NULL operator is not mistaken for the ISNULL function. Rows 3 and 5 have no date,
        // which gives 2.
        QTest::newRow("is null kept") << "select count(*) from tbgTeste where dtTeste is null"
                                      << "select count(*) from tbgTeste where dtTeste is null" << QVariant(2);
        // The date part becomes a quoted text. Day boundaries are counted, not elapsed time: 10:00
        // on Jan 31 to midnight on Feb 1 gives 1.
        QTest::newRow("datediff") << "select DATEDIFF(day, dtTeste, '2024-02-01') from tbgTeste where idTeste = 1"
                                  << "select DATEDIFF('day', dtTeste, '2024-02-01') from tbgTeste where idTeste = 1" << QVariant(1);
        // Crossing one month boundary a single day apart still counts 1.
        QTest::newRow("datediff month boundary") << "select datediff(month, '2023-12-31', '2024-01-01')"
                                                 << "select datediff('month', '2023-12-31', '2024-01-01')" << QVariant(1);
        // Jan 31 plus one month clamps to Feb 29, because 2024 is a leap year.
        QTest::newRow("dateadd") << "select DATEADD(month, 1, dtTeste) from tbgTeste where idTeste = 1"
                                 << "select DATEADD('month', 1, dtTeste) from tbgTeste where idTeste = 1" << QVariant("2024-02-29 10:00:00.000");
        // _CAST_DATE keeps the full date-time text with the time set to midnight, so it compares
        // with the midnight literal in the next row.
        QTest::newRow("cast as date") << "select CAST(dtTeste AS DATE) from tbgTeste where idTeste = 1"
                                      << "select _CAST_DATE(dtTeste ) from tbgTeste where idTeste = 1" << QVariant("2024-01-31 00:00:00.000");
        QTest::newRow("cast date compares") << "select count(*) from tbgTeste where cast(dtTeste as date) = '2024-01-31 00:00:00.000'"
                                            << "select count(*) from tbgTeste where _CAST_DATE(dtTeste ) = '2024-01-31 00:00:00.000'" << QVariant(1);
        // Casts to text types are left as written.
        QTest::newRow("cast varchar untouched") << "select CAST(idTeste AS VARCHAR(10)) from tbgTeste where idTeste = 4"
                                                << "select CAST(idTeste AS VARCHAR(10)) from tbgTeste where idTeste = 4" << QVariant("4");
        QTest::newRow("getdate") << "Select GetDate() Data" << "Select GetDate() Data" << QVariant("2024-03-15 14:30:05.123");
        QTest::newRow("year month") << "select CONCAT(YEAR(GETDATE()), '/', MONTH(GETDATE()), '/', DAY(GETDATE()))"
                                    << "select CONCAT(YEAR(GETDATE()), '/', MONTH(GETDATE()), '/', DAY(GETDATE()))" << QVariant("2024/3/15");
        // The expected "4/3/-3" shows that FLOOR and CEILING give whole numbers with no ".0" when
        // joined as text.
        QTest::newRow("floor and ceiling keep whole numbers whole") << "select CONCAT(FLOOR(idTeste), '/', CEILING(2.5), '/', FLOOR(-2.5)) from tbgTeste where idTeste = 4"
                                                                 << "select CONCAT(FLOOR(idTeste), '/', CEILING(2.5), '/', FLOOR(-2.5)) from tbgTeste where idTeste = 4"
                                                                 << QVariant("4/3/-3");
        // The N prefix is dropped. The CI_AS column matches 'zebra' against 'Zebra' in one row.
        QTest::newRow("national literal") << "select count(*) from tbgTeste where nmTeste = N'zebra'"
                                          << "select count(*) from tbgTeste where nmTeste = 'zebra'" << QVariant(1);
        // Rewrites skip the inside of string literals.
        QTest::newRow("literal untouched") << "select '(nolock) dbo.x TOP 1' from tbgTeste where idTeste = 1"
                                           << "select '(nolock) dbo.x TOP 1' from tbgTeste where idTeste = 1" << QVariant("(nolock) dbo.x TOP 1");
        // Row 5 is 'abc  ', and LEN does not count the trailing blanks.
        QTest::newRow("len ignores trailing blanks") << "select LEN(nmTeste) from tbgTeste where idTeste = 5"
                                                     << "select LEN(nmTeste) from tbgTeste where idTeste = 5" << QVariant(3);
        // CHARINDEX ignores case: 'NE' is found at position 4 of 'Varnelo'. The parts give "Var" +
        // "lo" + "4".
        QTest::newRow("left right charindex") << "select CONCAT(LEFT('Varnelo', 3), RIGHT('Varnelo', 2), CHARINDEX('NE', 'Varnelo'))"
                                              << "select CONCAT(_LEFT('Varnelo', 3), _RIGHT('Varnelo', 2), CHARINDEX('NE', 'Varnelo'))" << QVariant("Varlo4");
        // IIF is kept for SQLite; the PostgreSQL table turns it into CASE.
        QTest::newRow("iif") << "select IIF(idTeste > 2, 'a', 'b') from tbgTeste where idTeste = 4" << "select IIF(idTeste > 2, 'a', 'b') from tbgTeste where idTeste = 4"
                             << QVariant("a");
        QTest::newRow("replace on a column") << "select REPLACE(nmTeste, 'e', 'E') from tbgTeste where idTeste = 4"
                                             << "select REPLACE(nmTeste, 'e', 'E') from tbgTeste where idTeste = 4" << QVariant("ZEbra");
        QTest::newRow("bracketed names") << "select [nmTeste] from [tbgTeste] where [idTeste] = 4" << "select [nmTeste] from [tbgTeste] where [idTeste] = 4"
                                         << QVariant("Zebra");
        QTest::newRow("order by alias") << "select top 1 nmTeste as Nome from tbgTeste order by Nome desc"
                                        << "select  nmTeste as Nome from tbgTeste order by Nome desc LIMIT 1" << QVariant("Zebra");
        // 'a!%_' means 'a', a literal '%', then any one character, so the constant test holds on
        // all five rows.
        QTest::newRow("like escape") << "select count(*) from tbgTeste where 'a%b' like 'a!%_' escape '!'"
                                     << "select count(*) from tbgTeste where 'a%b' like 'a!%_' escape '!'" << QVariant(5);
        // The alias "Year" right after YEAR(...) is not read as a date-part argument.
        QTest::newRow("bare alias named like a date part") << "select YEAR(dtTeste) Year from tbgTeste where idTeste = 1"
                                                           << "select YEAR(dtTeste) Year from tbgTeste where idTeste = 1" << QVariant(2024);
        // The C++ "\\" is one backslash. Backslash has no escape role, so 'a\_' matches 'a\b' on
        // all five rows.
        QTest::newRow("like backslash is literal") << "select count(*) from tbgTeste where 'a\\b' like 'a\\_'"
                                                   << "select count(*) from tbgTeste where 'a\\b' like 'a\\_'" << QVariant(5);
        // The search starts at position 3, so the 'a' at position 2 is skipped and the next one,
        // at 4, is found.
        QTest::newRow("charindex from") << "select CHARINDEX('A', 'banana', 3)" << "select CHARINDEX('A', 'banana', 3)" << QVariant(4);
        // No tbgFilho rows exist yet when this slot runs, so each parent appears once.
        QTest::newRow("left join kept") << "select count(*) from tbgTeste T left join tbgFilho F on F.idTeste = T.idTeste"
                                        << "select count(*) from tbgTeste T left join tbgFilho F on F.idTeste = T.idTeste" << QVariant(5);

        // '+' joins texts and adds numbers, a text beside a number becoming that number, as on the server
        QTest::newRow("plus texts") << "select 'a' + 'b' + 'c'" << "select (('a' || 'b') || 'c')" << QVariant("abc");
        // Two literal texts can be joined with '||' directly, but a column's type is unknown when
        // translating, so every '+' next to it becomes _ADD.
        QTest::newRow("plus column and text") << "select T.nmTeste + ' ' + N'ok' from tbgTeste T where T.idTeste = 4"
                                              << "select _ADD(_ADD(T.nmTeste, ' '), 'ok') from tbgTeste T where T.idTeste = 4" << QVariant("Zebra ok");
        // A '+' between two number literals stays a plain addition.
        QTest::newRow("plus number literals kept") << "select 1 + 2" << "select 1 + 2" << QVariant(3);
        // The numeric text '5' becomes the number 5, and 5 + 1 gives 6.
        QTest::newRow("plus numeric text and number") << "select '5' + 1" << "select _ADD('5', 1)" << QVariant(6);
        // Row 1 has vlTeste 10.5 and idTeste 1, which gives 11.5.
        QTest::newRow("plus columns") << "select vlTeste + idTeste from tbgTeste where idTeste = 1" << "select _ADD(vlTeste, idTeste) from tbgTeste where idTeste = 1"
                                      << QVariant(11.5);
        // The product binds tighter and becomes _ADD's left operand: 2 * 4 + '1' gives 9.
        QTest::newRow("plus after product") << "select 2 * idTeste + '1' from tbgTeste where idTeste = 4" << "select _ADD(2 * idTeste, '1') from tbgTeste where idTeste = 4"
                                            << QVariant(9);
        // Operators at the same level group left to right: (10 - 4) + 4 gives 10, not 10 - (4 +
        // 4).
        QTest::newRow("plus after minus") << "select 10 - idTeste + idTeste from tbgTeste where idTeste = 4"
                                          << "select _ADD(10 - idTeste, idTeste) from tbgTeste where idTeste = 4" << QVariant(10);
        QTest::newRow("plus inside a call and case") << "select CONCAT('x', CASE WHEN idTeste = 4 THEN nmTeste + '!' ELSE '' END) from tbgTeste where idTeste = 4"
                                                     << "select CONCAT('x', CASE WHEN idTeste = 4 THEN _ADD(nmTeste, '!') ELSE '' END) from tbgTeste where idTeste = 4"
                                                     << QVariant("xZebra!");
        // NULL + text is NULL, so ISNULL picks 'nulo'.
        QTest::newRow("plus with null") << "select ISNULL(NULL + 'a', 'nulo')" << "select IFNULL(_ADD(NULL, 'a'), 'nulo')" << QVariant("nulo");
        // A non-numeric text next to a number fails, and the message quotes the text.
        QTest::newRow("plus text not a number") << "select nmTeste + 1 from tbgTeste where idTeste = 4" << "select _ADD(nmTeste, 1) from tbgTeste where idTeste = 4"
                                                << QVariant("<error: 'Zebra'>");
        QTest::newRow("plus word and number") << "select 'abc' + 1" << "select _ADD('abc', 1)" << QVariant("<error: 'abc'>");
        // A date plus a number is refused, and the message mentions DATEADD.
        QTest::newRow("plus date and number") << "select dtTeste + 1 from tbgTeste where idTeste = 1" << "select _ADD(dtTeste, 1) from tbgTeste where idTeste = 1"
                                              << QVariant("<error: DATEADD>");

        // CAST to numbers: NUMERIC(p,s) rounds to s places and divides as a decimal
        QTest::newRow("cast numeric divides") << "select CAST(7 AS NUMERIC(10,2)) / 2" << "select _CONVERT('numeric', 10, 2, 7 ) / 2" << QVariant(3.5);
        // 2.675 has no exact double, so the expected 2.68 shows the rounding follows the decimal
        // written, half up.
        QTest::newRow("cast decimal rounds half up") << "select cast(2.675 as decimal(5, 2))" << "select _CONVERT('decimal', 5, 2, 2.675 )" << QVariant(2.68);
        // NUMERIC(5,2) holds three digits before the point, so 123456 overflows. The error
        // contains "Estouro".
        QTest::newRow("cast numeric overflow") << "select CAST(123456 AS NUMERIC(5,2))" << "select _CONVERT('numeric', 5, 2, 123456 )" << QVariant("<error: Estouro>");
        // Types without precision pass 0, 0 to _CONVERT. CAST of the real 10.5 to INT truncates to
        // 10.
        QTest::newRow("cast int truncates") << "select CAST(vlTeste AS INT) from tbgTeste where idTeste = 1" << "select _CONVERT('int', 0, 0, vlTeste ) from tbgTeste where idTeste = 1"
                                            << QVariant(10);
        QTest::newRow("cast int of a word") << "select CAST('abc' AS INT)" << "select _CONVERT('int', 0, 0, 'abc' )" << QVariant("<error: 'abc'>");

        // FORMAT with .NET format texts, pt-BR unless a culture is given
        QTest::newRow("format date") << "select FORMAT(dtTeste, 'dd/MM/yyyy') from tbgTeste where idTeste = 1"
                                     << "select _FORMAT(dtTeste, 'dd/MM/yyyy') from tbgTeste where idTeste = 1" << QVariant("31/01/2024");
        // Under pt-BR, HH gives the 24-hour hour and mm the minutes.
        QTest::newRow("format time") << "select FORMAT(dtTeste, 'HH:mm') from tbgTeste where idTeste = 1"
                                     << "select _FORMAT(dtTeste, 'HH:mm') from tbgTeste where idTeste = 1" << QVariant("10:00");
        // The text inside double quotes is copied as is, and MMMM gives the pt-BR month name.
        QTest::newRow("format iso and month name") << "select FORMAT(dtTeste, 'yyyy-MM-dd \"de\" MMMM') from tbgTeste where idTeste = 1"
                                                   << "select _FORMAT(dtTeste, 'yyyy-MM-dd \"de\" MMMM') from tbgTeste where idTeste = 1" << QVariant("2024-01-31 de janeiro");
        // The "d" standard format is the pt-BR short date dd/MM/yyyy.
        QTest::newRow("format short date") << "select FORMAT(dtTeste, 'd') from tbgTeste where idTeste = 4"
                                           << "select _FORMAT(dtTeste, 'd') from tbgTeste where idTeste = 4" << QVariant("31/12/2023");
        // The pt-BR default uses '.' to group and ',' before the decimals.
        QTest::newRow("format N2") << "select FORMAT(1234.5, 'N2')" << "select _FORMAT(1234.5, 'N2')" << QVariant("1.234,50");
        QTest::newRow("format N2 en-US") << "select FORMAT(-1234.5, 'N2', 'en-US')" << "select _FORMAT(-1234.5, 'N2', 'en-US')" << QVariant("-1,234.50");
        // Currency format rounds to two places, so .567 becomes .57.
        QTest::newRow("format currency") << "select FORMAT(1234.567, 'C')" << "select _FORMAT(1234.567, 'C')" << QVariant("R$ 1.234,57");
        QTest::newRow("format custom number") << "select FORMAT(1234567.891, '#,##0.00')" << "select _FORMAT(1234567.891, '#,##0.00')" << QVariant("1.234.567,89");
        // The '0' placeholders pad 4 to three digits.
        QTest::newRow("format zero padded") << "select FORMAT(idTeste, '000') from tbgTeste where idTeste = 4"
                                            << "select _FORMAT(idTeste, '000') from tbgTeste where idTeste = 4" << QVariant("004");
        // A date under a number format gives NULL rather than an error, so IFNULL shows 'nulo'.
        QTest::newRow("format date as number is null") << "select ISNULL(FORMAT(dtTeste, 'N2'), 'nulo') from tbgTeste where idTeste = 1"
                                                       << "select IFNULL(_FORMAT(dtTeste, 'N2'), 'nulo') from tbgTeste where idTeste = 1" << QVariant("nulo");
        // Both columns expect the error, so the format text is refused during translation, not at
        // run time.
        QTest::newRow("format refused") << "select FORMAT(1, 'E2')" << "<error: 'E2'>" << QVariant("<error: 'E2'>");
        QTest::newRow("format culture refused") << "select FORMAT(1, 'N2', 'de-DE')" << "<error: de-DE>" << QVariant("<error: de-DE>");
        // The translation succeeds, but a non-numeric text under N2 fails at run time, and the
        // message names the text.
        QTest::newRow("format of a word") << "select FORMAT(nmTeste, 'N2') from tbgTeste where idTeste = 4"
                                          << "select _FORMAT(nmTeste, 'N2') from tbgTeste where idTeste = 4" << QVariant("<error: Zebra>");

        // CONVERT(type, value[, style])
        QTest::newRow("convert date 103") << "select CONVERT(VARCHAR(10), dtTeste, 103) from tbgTeste where idTeste = 1"
                                          << "select _CONVERT('varchar', 10, 0, dtTeste, 103) from tbgTeste where idTeste = 1" << QVariant("31/01/2024");
        // VARCHAR without a length is given 30.
        QTest::newRow("convert date 112") << "select convert(varchar, dtTeste, 112) from tbgTeste where idTeste = 1"
                                          << "select _CONVERT('varchar', 30, 0, dtTeste, 112) from tbgTeste where idTeste = 1" << QVariant("20240131");
        // Style 120 gives "yyyy-MM-dd HH:mm:ss…", and CHAR(16) keeps its first 16 characters.
        QTest::newRow("convert date 120 cut") << "select CONVERT(CHAR(16), dtTeste, 120) from tbgTeste where idTeste = 1"
                                              << "select _CONVERT('char', 16, 0, dtTeste, 120) from tbgTeste where idTeste = 1" << QVariant("2024-01-31 10:00");
        QTest::newRow("convert time 108") << "select CONVERT(VARCHAR(8), dtTeste, 108) from tbgTeste where idTeste = 4"
                                          << "select _CONVERT('varchar', 8, 0, dtTeste, 108) from tbgTeste where idTeste = 4" << QVariant("23:59:59");
        // Style 103 also controls how a text is read, here as day/month/year.
        QTest::newRow("convert text 103 to date") << "select CONVERT(DATE, '31/01/2024', 103)" << "select _CONVERT('date', 0, 0, '31/01/2024', 103)"
                                                  << QVariant("2024-01-31 00:00:00.000");
        QTest::newRow("convert compact to datetime") << "select CONVERT(DATETIME, '20240131 08:15')" << "select _CONVERT('datetime', 0, 0, '20240131 08:15')"
                                                     << QVariant("2024-01-31 08:15:00.000");
        // There is no Feb 31, and the error quotes the text.
        QTest::newRow("convert bad date") << "select CONVERT(DATE, '31/02/2024', 103)" << "select _CONVERT('date', 0, 0, '31/02/2024', 103)" << QVariant("<error: 31/02/2024>");
        // Surrounding blanks are ignored when reading an INT.
        QTest::newRow("convert int") << "select CONVERT(INT, ' 42 ')" << "select _CONVERT('int', 0, 0, ' 42 ')" << QVariant(42);
        // Unlike CAST of the real 10.5, the text '1.5' is refused as an INT.
        QTest::newRow("convert int of a fraction text") << "select CONVERT(INT, '1.5')" << "select _CONVERT('int', 0, 0, '1.5')" << QVariant("<error: '1.5'>");
        QTest::newRow("convert number to text") << "select CONVERT(VARCHAR(10), idTeste) from tbgTeste where idTeste = 4"
                                                << "select _CONVERT('varchar', 10, 0, idTeste) from tbgTeste where idTeste = 4" << QVariant("4");
        QTest::newRow("convert text cut") << "select CONVERT(VARCHAR(3), nmTeste) from tbgTeste where idTeste = 4"
                                          << "select _CONVERT('varchar', 3, 0, nmTeste) from tbgTeste where idTeste = 4" << QVariant("Zeb");
        // Like the CAST rows, 1.005 rounds half up on its decimal value to 1.01.
        QTest::newRow("convert numeric") << "select CONVERT(NUMERIC(10, 2), '1.005')" << "select _CONVERT('numeric', 10, 2, '1.005')" << QVariant(1.01);
        // Without a style, a date cannot become text, and the error mentions "estilo".
        QTest::newRow("convert date without style") << "select CONVERT(VARCHAR, dtTeste) from tbgTeste where idTeste = 1"
                                                    << "select _CONVERT('varchar', 30, 0, dtTeste) from tbgTeste where idTeste = 1" << QVariant("<error: estilo>");
        // A fraction cannot become text through CONVERT, and the error points to FORMAT.
        QTest::newRow("convert fraction to text") << "select CONVERT(VARCHAR, vlTeste) from tbgTeste where idTeste = 1"
                                                  << "select _CONVERT('varchar', 30, 0, vlTeste) from tbgTeste where idTeste = 1" << QVariant("<error: FORMAT>");
        // Only some styles are accepted, and the refusal happens during translation.
        QTest::newRow("convert style refused") << "select CONVERT(VARCHAR, dtTeste, 107) from tbgTeste" << "<error: 107>" << QVariant("<error: 107>");
        QTest::newRow("convert type refused") << "select CONVERT(XML, nmTeste) from tbgTeste" << "<error: XML>" << QVariant("<error: XML>");

        // OUTER APPLY is refused during translation with the full message, which is also the
        // run-time result.
        QTest::newRow("outer apply refused")
            << "select T.nmTeste, F.nmFilho from tbgTeste T outer apply (select top 1 nmFilho from tbgFilho where idTeste = T.idTeste) F"
            << "<error: OUTER APPLY não é suportado pelo banco embutido>" << QVariant("<error: OUTER APPLY não é suportado pelo banco embutido>");
        QTest::newRow("cross apply refused") << "select 1 from tbgTeste T cross apply (select 1 x) A" << "<error: CROSS APPLY>" << QVariant("<error: CROSS APPLY>");

        QTest::newRow("formatarCNPJ") << "select dbo.formatarCNPJ('11222333000181')" << "select formatarCNPJ('11222333000181')" << QVariant("11.222.333/0001-81");
        // Punctuation is stripped, and the 13 digits left are padded to 14.
        QTest::newRow("formatarCNPJ pads") << "select dbo.formatarCNPJ('1.222.333/0001-81')" << "select formatarCNPJ('1.222.333/0001-81')" << QVariant("01.222.333/0001-81");

        // The long collation name is reduced to CI_AI. Equality then ignores both accents and
        // case, so rows 1, 2 and 3 match.
        QTest::newRow("collate ci_ai") << "select count(*) from tbgTeste where nmTeste COLLATE Latin1_General_CI_AI = 'acao'"
                                       << "select count(*) from tbgTeste where nmTeste COLLATE CI_AI = 'acao'" << QVariant(3);
        // Under CI_AI, LIKE strips accents by wrapping both sides in _AI, and the operator is
        // written in capitals.
        QTest::newRow("collate ci_ai like") << "select count(*) from tbgTeste where nmTeste COLLATE Latin1_General_CI_AI like 'aca%'"
                                            << "select count(*) from tbgTeste where _AI(nmTeste COLLATE CI_AI) LIKE _AI('aca%')" << QVariant(3);
        // The server's default collation maps to CI_AS, which keeps accents, so only row 2
        // matches.
        QTest::newRow("collate server default") << "select count(*) from tbgTeste where nmTeste = 'acao' collate SQL_Latin1_General_CP1_CI_AS"
                                                << "select count(*) from tbgTeste where nmTeste = 'acao' collate CI_AS" << QVariant(1);
        // A case-sensitive collation is refused during translation.
        QTest::newRow("collate refused") << "select count(*) from tbgTeste where nmTeste = 'acao' collate Latin1_General_CS_AS" << "<error: Latin1_General_CS_AS>"
                                         << QVariant("<error: Latin1_General_CS_AS>");
    }

    // Each row checks both the SQLite text and the value that the same T-SQL gives when run on the
    // current engine.
    void translation()
    {
        QFETCH(QString, tsql);
        QFETCH(QString, sqlite);
        QFETCH(QVariant, result);
        compareOrError(translated(tsql), sqlite);
        compareOrError(one(tsql).toString(), result.toString());
    }

    // The PostgreSQL text of the forms that differ there; what they give is checked by the tables
    // above on both engines.
    void postgresText_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("pg");
        // PostgreSQL takes COALESCE where SQLite takes IFNULL.
        QTest::newRow("isnull") << "select ISNULL(vlTeste, -1) from tbgTeste" << "select COALESCE(vlTeste, -1) from tbgTeste";
        // Both the two-dot and the dbo forms resolve, and the current catalogue becomes main.
        QTest::newRow("catalogues") << "select nmFol from dbFolha..folTeste F join dbMoranzel.dbo.tbgTeste T on T.idTeste = F.idFol"
                                    << "select nmFol from dbFolha.folTeste F join main.tbgTeste T on T.idTeste = F.idFol";
        // Hints with several options, and a bare parenthesised hint after an alias, are both
        // removed.
        QTest::newRow("hints") << "select 1 from tbgTeste T with (nolock, readpast) join tbgFilho F (UPDLOCK) on F.idTeste = T.idTeste"
                               << "select 1 from tbgTeste T   join tbgFilho F   on F.idTeste = T.idTeste";
        // Every LIKE becomes a call to _like.
        QTest::newRow("like") << "select 1 from tbgTeste where nmTeste like :v" << "select 1 from tbgTeste where _like(nmTeste, :v)";
        // NOT stays outside the call, and the escape character becomes _like's third argument.
        QTest::newRow("not like escape") << "select 1 from tbgTeste T where T.nmTeste not like '%!%%' escape '!' and idTeste > 1"
                                         << "select 1 from tbgTeste T where NOT _like(T.nmTeste, '%!%%', '!') and idTeste > 1";
        QTest::newRow("like ci_ai") << "select 1 from tbgTeste where nmTeste COLLATE Latin1_General_CI_AI like 'aca%'"
                                    << "select 1 from tbgTeste where _like(_AI(nmTeste COLLATE CI_AI), _AI('aca%'))";
        // The literal next to a column is cast to text, so the server does not have to guess its
        // type.
        QTest::newRow("like of a sum") << "select 1 from tbgTeste where nmTeste + 'x' like 'a%'" << "select 1 from tbgTeste where _like(_ADD(nmTeste, CAST('x' AS text)), 'a%')";
        // Only aliases in the outer select list are double-quoted, which keeps their case. ORDER
        // BY uses the quoted alias, while a plain column name stays bare.
        QTest::newRow("alias keeps case") << "select nmTeste AS NomeTeste, idTeste as [Código Teste] from tbgTeste order by NomeTeste desc, idTeste"
                                          << "select nmTeste AS \"NomeTeste\", idTeste as \"Código Teste\" from tbgTeste order by \"NomeTeste\" desc, idTeste";
        // A bracketed column name is lower-cased inside quotes. A bracketed alias keeps its case.
        QTest::newRow("bracket alias without as") << "select count(*) [Qtd], [nmTeste] from tbgTeste group by [nmTeste]"
                                                  << "select count(*) \"Qtd\", \"nmteste\" from tbgTeste group by \"nmteste\"";
        // Aliases inside a derived table and the table alias stay bare. Only the outer column
        // alias is quoted.
        QTest::newRow("inner aliases unquoted") << "Select Count(*) As Qtd From (select nmTeste as Nome from tbgTeste) As Contagem where Contagem.Nome > 'a'"
                                                << "Select Count(*) As \"Qtd\" From (select nmTeste as Nome from tbgTeste) As Contagem where Contagem.Nome > 'a'";
        // Every branch of a UNION has its aliases quoted, as does the ORDER BY that names them.
        QTest::newRow("union aliases") << "select idTeste as Id from tbgTeste union select idFilho as Id from tbgFilho order by Id"
                                       << "select idTeste as \"Id\" from tbgTeste union select idFilho as \"Id\" from tbgFilho order by \"Id\"";
        QTest::newRow("cast keeps its type") << "select CAST(idTeste AS VARCHAR(10)) AS Texto from tbgTeste" << "select CAST(idTeste AS VARCHAR(10)) AS \"Texto\" from tbgTeste";
        // Each non-text CONVERT or CAST result is wrapped in an _AS_* call for its type; the
        // varchar result is not wrapped.
        QTest::newRow("convert read back") << "select CONVERT(INT, '42'), CAST(7 AS NUMERIC(10,2)), CONVERT(DATE, '31/01/2024', 103), CONVERT(VARCHAR(10), dtTeste, 103) from tbgTeste"
                                           << "select _AS_INT(_CONVERT('int', 0, 0, '42')), _AS_NUMERIC(_CONVERT('numeric', 10, 2, 7 )), "
                                              "_AS_DATETIME(_CONVERT('date', 0, 0, '31/01/2024', 103)), _CONVERT('varchar', 10, 0, dtTeste, 103) from tbgTeste";
        // A literal next to a number is cast to text, while a column next to it is not.
        QTest::newRow("text literal beside a number") << "select '5' + 1, nmTeste + 1 from tbgTeste" << "select _ADD(CAST('5' AS text), 1), _ADD(nmTeste, 1) from tbgTeste";
        // Nested IIF calls become nested CASE expressions.
        QTest::newRow("iif") << "select IIF(idTeste > 2, 'a', IIF(idTeste = 1, 'b', 'c')) from tbgTeste"
                             << "select CASE WHEN idTeste > 2 THEN 'a' ELSE CASE WHEN idTeste = 1 THEN 'b' ELSE 'c' END END from tbgTeste";
        QTest::newRow("replace") << "select REPLACE(nmTeste, 'a', 'b') from tbgTeste" << "select _REPLACE(nmTeste, 'a', 'b') from tbgTeste";
        // The alias "Year" is quoted, while the lower-case alias x is left bare.
        QTest::newRow("bare alias named like a date part") << "select YEAR(dtTeste) Year, 1 x from tbgTeste" << "select YEAR(dtTeste) \"Year\", 1 x from tbgTeste";
        // TOP before a bracketed name becomes a trailing LIMIT. The bracketed names in the list
        // and in ORDER BY are lower-cased and quoted.
        QTest::newRow("top before a bracketed column") << "select top 10 [nmTeste] from tbgTeste order by [Nome]" << "select  \"nmteste\" from tbgTeste order by \"nome\" LIMIT 10";
        // A double-quoted name is lower-cased like a bracketed one. A quoted alias keeps its case,
        // along with its doubled quote.
        QTest::newRow("quoted name") << "select \"nmTeste\" as \"A\"\"B\" from tbgTeste" << "select \"nmteste\" as \"A\"\"B\" from tbgTeste";
        // Each argument of CONCAT, including a nested CONCAT, is wrapped in _TXT.
        QTest::newRow("concat") << "select CONCAT(nmTeste, '|', CONCAT(idTeste, dtTeste)) from tbgTeste"
                                << "select CONCAT(_TXT(nmTeste), _TXT('|'), _TXT(CONCAT(_TXT(idTeste), _TXT(dtTeste)))) from tbgTeste";
        QTest::newRow("top with alias") << "select top 1 nmTeste as Nome from tbgTeste order by Nome" << "select  nmTeste as \"Nome\" from tbgTeste order by \"Nome\" LIMIT 1";
    }

    // Only the translated text is compared here; nothing is run.
    void postgresText()
    {
        QFETCH(QString, tsql);
        QFETCH(QString, pg);
        compareOrError(translated(tsql, true), pg);
    }

    // A TOP with a bound parameter must carry the value into the limit: binding 2 gives exactly
    // two rows.
    void topWithBoundParameter()
    {
        TQuery q(QStringLiteral("select top (:n) idTeste from tbgTeste order by idTeste"), &cat->connection());
        q.bind(QStringLiteral("n"), 2);
        q.open();
        int rows = 0;
        for (; !q.eof(); q.next())
            ++rows;
        QCOMPARE(rows, 2);
    }

    // Case-insensitive, accent-sensitive, trailing blanks ignored; LIKE included.
    void comparison_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("ids");
        // Case is ignored but accents are not, so 'ACAO' finds only row 2.
        QTest::newRow("equal ignores case") << "nmTeste = :v" << "ACAO" << "2";
        // The accented value finds rows 1 and 3, which differ only in case.
        QTest::newRow("equal keeps accents") << "nmTeste = :v" << "ação" << "1,3";
        QTest::newRow("cedilla capital") << "nmTeste = :v" << "AçÃo" << "1,3";
        // Trailing blanks are ignored by '=': 'ABC' equals row 5's 'abc  '.
        QTest::newRow("trailing blanks") << "nmTeste = :v" << "ABC" << "5";
        // 'a%' matches every row except 'Zebra'.
        QTest::newRow("like prefix") << "nmTeste like :v" << "a%" << "1,2,3,5";
        QTest::newRow("like accents count") << "nmTeste like :v" << "%çã%" << "1,3";
        // '_' stands for exactly one character before "cao", which matches only 'acao'.
        QTest::newRow("like one char") << "nmTeste like :v" << "_cao" << "2";
        QTest::newRow("like set") << "nmTeste like :v" << "[xyz]%" << "4";
        // '[^a]' excludes both 'a' and 'A', so only 'Zebra' is left.
        QTest::newRow("like negated set") << "nmTeste like :v" << "[^a]%" << "4";
        QTest::newRow("like range") << "nmTeste like :v" << "[a-b]%" << "1,2,3,5";
        // Every name contains an 'a' in some form, so NOT LIKE returns no ids.
        QTest::newRow("not like") << "nmTeste not like :v" << "%a%" << "";
        // There is no placeholder here, so comparison() binds nothing.
        QTest::newRow("in list") << "nmTeste in ('zebra', 'x')" << "" << "4";
        QTest::newRow("ci_ai equal") << "nmTeste COLLATE Latin1_General_CI_AI = :v" << "ACAO" << "1,2,3";
        QTest::newRow("ci_ai keeps other letters") << "nmTeste COLLATE Latin1_General_CI_AI = :v" << "acão" << "1,2,3";
        // Under CI_AI, 'Ç' and 'Â' match 'ç' and 'ã' in the stored names.
        QTest::newRow("ci_ai like") << "nmTeste COLLATE Latin1_General_CI_AI like :v" << "%ÇÂO" << "1,2,3";
        // The collation may also be written on the pattern side of LIKE.
        QTest::newRow("ci_ai like pattern side") << "nmTeste like :v COLLATE Latin1_General_CI_AI" << "a_ao" << "1,2,3";
        // Rows 1, 2 and 3 contain "cao" once accents are ignored, which leaves 4 and 5.
        QTest::newRow("ci_ai not like") << "nmTeste COLLATE Latin1_General_CI_AI not like :v" << "%cao%" << "4,5";
        QTest::newRow("ci_ai like set") << "nmTeste COLLATE Latin1_General_CI_AI like :v" << "[á-b]%" << "1,2,3,5";
        QTest::newRow("ci_ai in list") << "nmTeste COLLATE Latin1_General_CI_AI in ('ACÃO', 'x')" << "" << "1,2,3";
        // With '!' as escape, the pattern is the literal "a%", which no name starts with.
        QTest::newRow("like escape") << "nmTeste like :v escape '!'" << "a!%" << "";
        // LIKE works on a number by its text.
        QTest::newRow("like on a number") << "idTeste like :v" << "4%" << "4";
        // Row 1's 10.5 reads as "10.5" and matches '10.%'.
        QTest::newRow("like on a fraction") << "vlTeste like :v" << "10.%" << "1";
        // An unclosed '[' matches nothing.
        QTest::newRow("like bracket without end") << "nmTeste like :v" << "[a%" << "";
        // Unlike '=', LIKE counts trailing blanks: 'abc' does not match 'abc  '.
        QTest::newRow("like trailing blanks count") << "nmTeste like :v" << "abc" << "";
        QTest::newRow("like set with accent") << "nmTeste like :v" << "a[çc]%" << "1,2,3";
        QTest::newRow("ci_ai trailing blanks") << "nmTeste COLLATE Latin1_General_CI_AI = :v" << "ábc" << "5";
        // '[_]' is a literal underscore, and no name has one.
        QTest::newRow("ci_ai like escaped wildcard") << "nmTeste COLLATE Latin1_General_CI_AI like :v" << "%[_]%" << "";
        // '[[]' is a literal '[', and no name starts with one.
        QTest::newRow("ci_ai like escaped bracket") << "nmTeste COLLATE Latin1_General_CI_AI like :v" << "[[]a%" << "";
        // The pattern comes from a column of a derived table rather than a literal or a parameter,
        // and it still gets the CI_AI treatment.
        QTest::newRow("ci_ai like a derived table's pattern") << "exists (select 1 from (select :v as p union select 'x%') f where nmTeste COLLATE Latin1_General_CI_AI like f.p)"
                                                          << "%ÇA%" << "1,2,3";
        // The collation applies to a whole expression, not only to a bare column.
        QTest::newRow("ci_ai equal of a trimmed expression") << "LTrim(RTrim(nmTeste)) COLLATE Latin1_General_CI_AI = :v" << "ÁBC" << "5";
    }

    // The ids are joined with commas in idTeste order, so an empty result compares with "".
    void comparison()
    {
        QFETCH(QString, where);
        QFETCH(QString, value);
        QFETCH(QString, ids);
        TQuery q(QStringLiteral("select idTeste from tbgTeste (NoLock) where ") + where + QStringLiteral(" order by idTeste"), &cat->connection());
        // A value is bound only when the condition has a placeholder.
        if (where.contains(u':'))
            q.bind(QStringLiteral("v"), value);
        q.open();
        QStringList got;
        for (; !q.eof(); q.next())
            got << q.field(0).asString();
        QCOMPARE(got.join(u','), ids);
    }

    // Names equal under CI_AS are ordered by idTeste: 'Ação' (1) comes before 'AÇÃO' (3), and both
    // sort after 'acao'. Row 5 is trimmed because of its trailing blanks.
    void orderingPutsAccentsBesidePlainLetters()
    {
        TQuery q(QStringLiteral("select nmTeste from tbgTeste order by nmTeste, idTeste"), &cat->connection());
        q.open();
        QStringList got;
        for (; !q.eof(); q.next())
            got << q.field(0).asString().trimmed();
        QCOMPARE(got, QStringList({"abc", "acao", "Ação", "AÇÃO", "Zebra"}));
    }

    // Accents are a second-level difference: Á sorts with A, Ó with O, Ç with C; equality still sees them.
    void sortingAccentedNames()
    {
        cat->exec(QStringLiteral("CREATE TABLE tbgNomes (nm VARCHAR(30) COLLATE CI_AS);"
                                 "INSERT INTO tbgNomes VALUES ('OVO'), ('ÓLEO'), ('AGUARDENTE'), ('AÇÚCAR'), ('ÁGUA'), ('ACEROLA'), ('ABACAXI'), ('agua'),"
                                 " ('ocre'), ('Óculos'), ('CEBOLA'), ('Çaí'), ('Caju'), ('Oleo');"));
        TQuery q(QStringLiteral("select nm from tbgNomes order by nm"), &cat->connection());
        q.open();
        QStringList got;
        for (; !q.eof(); q.next())
            got << q.field(0).asString();
        // Base letters decide first, so 'ÁGUA' sorts before 'AGUARDENTE'. The accent only orders
        // 'agua' before 'ÁGUA'.
        QCOMPARE(got, QStringList({"ABACAXI", "ACEROLA", "AÇÚCAR", "agua", "ÁGUA", "AGUARDENTE", "Çaí", "Caju", "CEBOLA", "ocre", "Óculos", "Oleo", "ÓLEO", "OVO"}));
        // Equality still separates 'agua' from 'ÁGUA', so only one row matches.
        QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tbgNomes where nm = 'agua'")).toInt(), 1);
        // compareCI_AS is called directly to show the same order outside SQL.
        QVERIFY(SqliteFunctions::compareCI_AS(QStringLiteral("ÁGUA"), QStringLiteral("AGUARDENTE")) < 0);
        QVERIFY(SqliteFunctions::compareCI_AS(QStringLiteral("ÓLEO"), QStringLiteral("OVO")) < 0);
        // Dropping the table keeps later slots from seeing it.
        cat->exec(QStringLiteral("DROP TABLE tbgNomes"));
    }

    // Values typed by a user reach SQL only as bound values: no injection, wildcards literal.
    void boundValuesAreLiteral_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("equalRows");
        QTest::addColumn<int>("likeRows");
        // Each typed text would change the query or act as a wildcard if it were pasted into SQL.
        // Bound, it matches nothing by '=' and only its own row by LIKE.
        QTest::newRow("injection") << "x' or '1'='1" << 0 << 1;
        QTest::newRow("percent") << "%" << 0 << 1;
        QTest::newRow("underscore") << "_" << 0 << 1;
        QTest::newRow("bracket") << "[" << 0 << 1;
        QTest::newRow("quote") << "'" << 0 << 1;
    }

    void boundValuesAreLiteral()
    {
        QFETCH(QString, typed);
        QFETCH(int, equalRows);
        QFETCH(int, likeRows);
        // Each data row starts again from the same two rows. It also empties tbgLigacao, which
        // generatedProcedures later counts.
        cat->exec(QStringLiteral("DELETE FROM tbgLigacao; CREATE TABLE IF NOT EXISTS tbgBusca (id INTEGER PRIMARY KEY, nm VARCHAR(50) COLLATE CI_AS);"
                                 "DELETE FROM tbgBusca; INSERT INTO tbgBusca (nm) VALUES ('comum'), ('outro texto');"));
        TStoredProc sp(&cat->connection(), QStringLiteral("SPItbgBusca"));
        // The typed text is stored between "a " and " b", so '=' with the typed text alone can
        // never match.
        sp.setParam(QStringLiteral("@nm"), QStringLiteral("a ") + typed + QStringLiteral(" b"));
        sp.execProc();
        TQuery eq(QStringLiteral("select count(*) from tbgBusca where nm = :v"), &cat->connection());
        eq.bind(QStringLiteral(":v"), typed);
        eq.open();
        QCOMPARE(int(eq.field(0).asInteger()), equalRows);
        TQuery lk(QStringLiteral("select count(*) from tbgBusca where nm like :v"), &cat->connection());
        // The single expected row is the inserted one, so the characters of the pattern
        // likeContains builds from the typed text act as plain text.
        lk.bind(QStringLiteral(":v"), likeContains(typed));
        lk.open();
        QCOMPARE(int(lk.field(0).asInteger()), likeRows);
        // Two seed rows plus the one insert: the typed text added or removed nothing else.
        QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tbgBusca")).toInt(), 3);
    }

    void dateFunctions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("result");
        // One day before Mar 1 2024 is the leap day.
        QTest::newRow("dateadd day back") << "DATEADD(day, -1, '2024-03-01')" << "2024-02-29 00:00:00.000";
        QTest::newRow("dateadd hour over midnight") << "DATEADD(hour, 3, '2024-12-31 22:15:00')" << "2025-01-01 01:15:00.000";
        // 2023 is not a leap year, so Jan 31 plus one month clamps to Feb 28.
        QTest::newRow("dateadd month clamps") << "DATEADD(month, 1, '2023-01-31')" << "2023-02-28 00:00:00.000";
        // One minute apart, but a year boundary lies between, so the result is 1.
        QTest::newRow("datediff year boundary") << "DATEDIFF(year, '2023-12-31 23:59', '2024-01-01 00:00')" << "1";
        QTest::newRow("datediff minutes") << "DATEDIFF(minute, '2024-01-01 08:00', '2024-01-01 09:30')" << "90";
        QTest::newRow("datediff negative days") << "DATEDIFF(dd, '2024-01-10', '2024-01-01')" << "-9";
        // Mar 17 2024 is a Sunday, and weekday numbering starts with Sunday as 1.
        QTest::newRow("datepart weekday sunday=1") << "DATEPART(weekday, '2024-03-17')" << "1";
        // A NULL argument gives NULL, which reads as an empty string.
        QTest::newRow("null propagates") << "DATEDIFF(day, NULL, '2024-01-01')" << "";
        QTest::newRow("compact date form") << "DATEDIFF(day, '20240101', '20240201')" << "31";
        // Sat Mar 16 to Sun Mar 17 crosses one Sunday, which counts as one week.
        QTest::newRow("datediff week counts sundays") << "DATEDIFF(week, '2024-03-16', '2024-03-17')" << "1";
        // From Q4 2023 to Q2 2024 is two quarter boundaries.
        QTest::newRow("datediff quarter") << "DATEDIFF(quarter, '2023-12-31', '2024-04-01')" << "2";
        // Only 2 ms apart, but a whole-second boundary lies between.
        QTest::newRow("datediff second boundary") << "DATEDIFF(second, '2024-01-01 10:00:00.999', '2024-01-01 10:00:01.001')" << "1";
        // Adding 1500 ms to 23:59:59 crosses midnight and leaves .500.
        QTest::newRow("dateadd milliseconds") << "DATEADD(ms, 1500, '2024-01-01 23:59:59')" << "2024-01-02 00:00:00.500";
        // Jan 1 2024 is a Monday, so Sunday Jan 7 starts week 2.
        QTest::newRow("datepart week") << "DATEPART(week, '2024-01-07')" << "2";
        // 2024 has 366 days.
        QTest::newRow("datepart dayofyear") << "DATEPART(dy, '2024-12-31')" << "366";
        QTest::newRow("unknown part") << "DATEPART(fortnight, '2024-01-07')" << "<error: parte de data desconhecida>";
        QTest::newRow("year of text") << "YEAR('2024-02-29 10:00')" << "2024";
    }

    // Each expression is prefixed with "select ", so a row may add its own FROM clause.
    void dateFunctions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, result);
        compareOrError(one(QStringLiteral("select ") + expr).toString(), result);
    }

    void otherFunctions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("result");
        // REPLICATE with a negative count adds nothing to the result.
        QTest::newRow("replicate and space") << "CONCAT('[', REPLICATE('ab', 3), SPACE(2), REPLICATE('x', -1), ']')" << "[ababab  ]";
        QTest::newRow("concat skips null") << "CONCAT('a', NULL, 1)" << "a1";
        QTest::newRow("concat of a date") << "CONCAT(dtTeste, '|', idTeste) from tbgTeste where idTeste = 1" << "2024-01-31 10:00:00.000|1";
        QTest::newRow("upper and lower with accents") << "CONCAT(UPPER('ação'), LOWER('ÇÃO'))" << "AÇÃOção";
        // The digits come in argument order: ' 1.5 '→1, '1e3'→1, 'abc'→0, ''→0, NULL→0, 7→1.
        QTest::newRow("isnumeric") << "CONCAT(ISNUMERIC(' 1.5 '), ISNUMERIC('1e3'), ISNUMERIC('abc'), ISNUMERIC(''), ISNUMERIC(NULL), ISNUMERIC(7))" << "110001";
        QTest::newRow("floor") << "FLOOR(-1.5)" << "-2";
        QTest::newRow("ceiling") << "CEILING(1.2)" << "2";
        // 10.5 + 0.005 = 10.505, which rounds to 10.51.
        QTest::newRow("round half away from zero") << "ROUND(vlTeste + 0.005, 2) from tbgTeste where idTeste = 1" << "10.51";
        // A NEWID text has 36 characters.
        QTest::newRow("newid") << "LEN(NEWID())" << "36";
        // A text with no digits gives an empty result.
        QTest::newRow("formatarCPF empty") << "CONCAT('[', dbo.formatarCPF('abc'), ']')" << "[]";
        // More than 11 digits are returned trimmed but unpunctuated.
        QTest::newRow("formatarCPF too long") << "dbo.formatarCPF(' 123456789012 ')" << "123456789012";
        QTest::newRow("formatarCNPJ of a number") << "dbo.formatarCNPJ(11222333000181)" << "11.222.333/0001-81";
        QTest::newRow("len of a number") << "LEN(12345)" << "5";
        QTest::newRow("charindex not found") << "CHARINDEX('z', 'abc')" << "0";
        QTest::newRow("left of negative") << "CONCAT('[', LEFT('abc', -1), ']')" << "[]";
        QTest::newRow("substring") << "SUBSTRING('Varnelo', 2, 3)" << "arn";
        // A text that is not a date casts to NULL, which CONCAT skips.
        QTest::newRow("cast of a word as date") << "CONCAT('[', CAST(nmTeste AS DATE), ']') from tbgTeste where idTeste = 4" << "[]";
        QTest::newRow("cast of a text as datetime") << "CONCAT(CAST('20240131 08:15' AS DATETIME), '')" << "2024-01-31 08:15:00.000";
        // Row 2 is 'acao', and SUBSTRING from 2 for 2 gives 'ca'.
        QTest::newRow("substring by columns") << "SUBSTRING(nmTeste, idTeste, idTeste) from tbgTeste where idTeste = 2" << "ca";
    }

    void otherFunctions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, result);
        compareOrError(one(QStringLiteral("select ") + expr).toString(), result);
    }

    // Typed placeholders on PostgreSQL: numbers and dates say their type in arithmetic and in a
    // function's arguments; beside a column and in texts they stay open.
    void postgresTypedPlaceholders()
    {
        // The types the caller declares for each placeholder name.
        const QHash<QString, QMetaType::Type> bound = {{QStringLiteral("a"), QMetaType::Int}, {QStringLiteral("b"), QMetaType::Double},
                                                       {QStringLiteral("d"), QMetaType::QDateTime}, {QStringLiteral("t"), QMetaType::QString}};
        // Int becomes bigint, Double becomes double precision and QDateTime becomes timestamp, but
        // only inside arithmetic and function arguments. Next to a column, in an IN list, in _like
        // and for the text :t, placeholders stay uncast. TOP (:A) becomes LIMIT :A.
        QCOMPARE(SqlTranslate::toPostgres(QStringLiteral("select top (:A) :a + :b, DATEDIFF(day, :d, :t) from x where n like :t and c = :a and c in (:a, :b)"),
                                          QStringLiteral("db"), bound),
                 QStringLiteral("select  _ADD(CAST(:a AS bigint), CAST(:b AS double precision)), DATEDIFF('day', CAST(:d AS timestamp), :t) from x "
                                "where _like(n, :t) and c = :a and c in (:a, :b) LIMIT :A"));
        // The text check above runs on both engines; the live check below runs only on PostgreSQL.
        if (!TestEngine::postgres())
            return;
        // untyped, the server would join the two numbers as texts
        QSqlQuery q(cat->connection().database());
        QVERIFY(q.prepare(SqlTranslate::toPostgres(QStringLiteral("select :a + :b"), QStringLiteral("dbMoranzel"), bound)));
        q.bindValue(QStringLiteral(":a"), 5);
        q.bindValue(QStringLiteral(":b"), 3);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        // With the casts, 5 + 3 is added as numbers and gives 8.
        QCOMPARE(q.value(0).toDouble(), 8.0);
    }

    // A bound value in a function: the server learns its type from the call, not from the value.
    void boundValuesInFunctions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("result");
        const QDateTime jan31(QDate(2024, 1, 31), QTime(10, 0));
        // Each row binds one value and relies on the function call, not the value, to give the
        // server its type.
        QTest::newRow("format a number") << "FORMAT(:v, 'N2')" << QVariant(1234.5) << "1.234,50";
        QTest::newRow("format a date") << "FORMAT(:v, 'dd/MM/yyyy HH:mm')" << QVariant(jan31) << "31/01/2024 10:00";
        QTest::newRow("datediff") << "DATEDIFF(day, :v, '2024-02-02')" << QVariant(jan31) << "2";
        QTest::newRow("convert a date") << "CONVERT(VARCHAR(10), :v, 103)" << QVariant(jan31) << "31/01/2024";
        QTest::newRow("number plus one") << "ISNULL(:v + 1, 0)" << QVariant(5) << "6";
        // Row 2's vlTeste is 2, and adding the bound 0.5 gives 2.5.
        QTest::newRow("fraction plus a whole real") << "(select vlTeste from tbgTeste where idTeste = 2) + :v" << QVariant(0.5) << "2.5";
        QTest::newRow("left") << "LEFT(:v, 2)" << QVariant(QStringLiteral("abc")) << "ab";
        // LEN of a bound text also ignores trailing blanks.
        QTest::newRow("len") << "LEN(:v)" << QVariant(QStringLiteral("ab  ")) << "2";
        QTest::newRow("year") << "YEAR(:v)" << QVariant(jan31) << "2024";
    }

    void boundValuesInFunctions()
    {
        QFETCH(QString, expr);
        QFETCH(QVariant, value);
        QFETCH(QString, result);
        try {
            TQuery q(QStringLiteral("select ") + expr, &cat->connection());
            q.bind(QStringLiteral("v"), value);
            q.open();
            QCOMPARE(q.field(0).asString(), result);
        } catch (const DbError &e) {
            // An error from any engine fails the row with its message.
            QFAIL(qPrintable(e.message()));
        }
    }

    void generatedProcedures()
    {
        // The procedure and parameter names are matched regardless of letter case.
        TStoredProc ins(&cat->connection(), QStringLiteral("spitbgteste"));   // letter case ignored
        ins.setParam(QStringLiteral("@NMTESTE"), QStringLiteral("Novo"));
        ins.setParam(QStringLiteral("@dtTeste"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        ins.setParam(QStringLiteral("@vlTeste"), 3.25);
        ins.execProc();
        // The generated insert returns the new key in @idTeste. It must be above the seeded ids 1
        // to 5.
        const int id = ins.param(QStringLiteral("@idTeste")).toInt();
        QVERIFY(id > 5);
        // A return value of 1 marks that one row was written.
        QCOMPARE(ins.retorno(), 1);
        TQuery q(QStringLiteral("select dtTeste, flAtivo from tbgTeste where idTeste = :id"), &cat->connection());
        q.bind(QStringLiteral("id"), id);
        q.open();
        QCOMPARE(q.field(QStringLiteral("dtTeste")).asDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(q.field(QStringLiteral("flAtivo")).asInteger(), 1);   // unset parameter: column default

        TStoredProc upd(&cat->connection(), QStringLiteral("SPUtbgTeste"));
        // setParam returns the procedure, so calls can be chained.
        upd.setParam(QStringLiteral("@idTeste"), id).setParam(QStringLiteral("@nmTeste"), QStringLiteral("Alterado"));
        upd.execProc();
        QCOMPARE(upd.retorno(), 1);
        // vlTeste keeps 3.25 because the update was given only @nmTeste.
        QCOMPARE(cat->scalar(QStringLiteral("select CONCAT(nmTeste, '|', vlTeste) from tbgTeste where idTeste = %1").arg(id)).toString(), QStringLiteral("Alterado|3.25"));

        TStoredProc missing(&cat->connection(), QStringLiteral("SPUtbgTeste"));
        missing.setParam(QStringLiteral("@idTeste"), 99999).setParam(QStringLiteral("@nmTeste"), QStringLiteral("x"));
        missing.execProc();
        // An update that finds no row returns -1.
        QCOMPARE(missing.retorno(), -1);

        TStoredProc del(&cat->connection(), QStringLiteral("SPDtbgTeste"));
        del.setParam(QStringLiteral("@idTeste"), id);
        del.execProc();
        QCOMPARE(del.retorno(), 1);
        // The delete removed the row inserted above, so later counts see only the seed rows.
        QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tbgTeste where idTeste = %1").arg(id)).toInt(), 0);

        // composite keys are inputs, not outputs
        TStoredProc link(&cat->connection(), QStringLiteral("SPItbgLigacao"));
        // Both parts of the composite key are given as inputs.
        link.setParam(QStringLiteral("@idA"), 1).setParam(QStringLiteral("@idB"), 2);
        link.execProc();
        // tbgLigacao was emptied in boundValuesAreLiteral, so this one link is the only row.
        QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tbgLigacao")).toInt(), 1);
    }

    void procedureErrors()
    {
        TStoredProc sp(&cat->connection(), QStringLiteral("SPItbgTeste"));
        // An unknown parameter name is refused as soon as it is set.
        QVERIFY_THROWS_EXCEPTION(DbError, sp.setParam(QStringLiteral("@naoExiste"), 1));
        // A name with extra SQL after it is refused when the object is built.
        QVERIFY_THROWS_EXCEPTION(DbError, TStoredProc(&cat->connection(), QStringLiteral("SPItbgTeste; drop table x")));
        TStoredProc none(&cat->connection(), QStringLiteral("SPInaoExiste"));
        // An unknown procedure is accepted when built and refused only when run.
        QVERIFY_THROWS_EXCEPTION(DbError, none.execProc());

        // a row still referenced cannot be deleted: clear message, nothing removed
        cat->exec(QStringLiteral("INSERT INTO tbgFilho (idTeste, nmFilho) VALUES (4, 'filho')"));
        // Row 4 is now referenced by the tbgFilho row just inserted.
        TStoredProc del(&cat->connection(), QStringLiteral("SPDtbgTeste"));
        del.setParam(QStringLiteral("@idTeste"), 4);
        try {
            del.execProc();
            QFAIL("delete of a referenced row was accepted");
        } catch (const DbError &e) {
            // The refusal must say the row is in use ("em uso").
            QVERIFY2(e.message().contains(QStringLiteral("em uso")), qPrintable(e.message()));
        }
        // Row 4 is still there after the refused delete.
        QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tbgTeste where idTeste = 4")).toInt(), 1);
    }

    // A hand-written procedure that fails after writing leaves nothing behind; so does -1.
    void proceduresAreAllOrNothing()
    {
        // Registers a procedure body in code. @Retorno is the only entry flagged true, and it is
        // the one the body fills with setOut.
        Procedures::add({QStringLiteral("SPItbgTesteDois"),
                         {{QStringLiteral("@nmTeste"), QMetaType::QString, false}, {QStringLiteral("@Falha"), QMetaType::LongLong, false},
                          {QStringLiteral("@Retorno"), QMetaType::LongLong, true}},
                         [](ProcContext &ctx) {
                             // Two inserts, so a partial undo would show as a count off by one.
                             ctx.exec(QStringLiteral("INSERT INTO tbgTeste (nmTeste) VALUES (?)"), {ctx.in(QStringLiteral("nmTeste"))});
                             ctx.exec(QStringLiteral("INSERT INTO tbgTeste (nmTeste) VALUES (?)"), {ctx.in(QStringLiteral("nmTeste"))});
                             // Falha 1 fails after both inserts have been written.
                             if (ctx.inInt(QStringLiteral("Falha")) == 1)
                                 ctx.fail(QStringLiteral("Recusado pelo servidor."));
                             // Falha 2 finishes normally but returns -1, which must also undo the
                             // inserts.
                             ctx.setOut(QStringLiteral("Retorno"), ctx.inInt(QStringLiteral("Falha")) == 2 ? -1 : 1);
                         }});
        const int before = cat->scalar(QStringLiteral("select count(*) from tbgTeste")).toInt();
        // Both ways of failing must leave the row count where it started.
        for (int falha : {1, 2}) {
            TStoredProc sp(&cat->connection(), QStringLiteral("SPItbgTesteDois"));
            sp.setParam(QStringLiteral("@nmTeste"), QStringLiteral("metade")).setParam(QStringLiteral("@Falha"), falha);
            if (falha == 1)
                QVERIFY_THROWS_EXCEPTION(DbError, sp.execProc());
            else {
                sp.execProc();
                QCOMPARE(sp.retorno(), -1);
            }
            // No rows are left by either a failure or a -1 result.
            QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tbgTeste")).toInt(), before);
        }

        // inside a client transaction the procedure uses a savepoint; the client's rollback undoes all
        cat->connection().beginTrans();
        // This call succeeds inside the client transaction and adds two rows.
        TStoredProc ok(&cat->connection(), QStringLiteral("SPItbgTesteDois"));
        ok.setParam(QStringLiteral("@nmTeste"), QStringLiteral("dentro")).setParam(QStringLiteral("@Falha"), 0);
        ok.execProc();
        TStoredProc bad(&cat->connection(), QStringLiteral("SPItbgTesteDois"));
        bad.setParam(QStringLiteral("@nmTeste"), QStringLiteral("falha")).setParam(QStringLiteral("@Falha"), 1);
        // This call's two inserts are undone by its own failure, while the earlier call's rows
        // stay.
        QVERIFY_THROWS_EXCEPTION(DbError, bad.execProc());
        QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tbgTeste")).toInt(), before + 2);   // the good call stays inside
        // Rolling back the client transaction removes the good call's rows too.
        cat->connection().rollbackTrans();
        QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tbgTeste")).toInt(), before);
    }

    // The catalogue's functions are made by one script that may run again on a catalogue that has them.
    void functionScriptRunsTwice()
    {
        // The script is specific to PostgreSQL, so the embedded engine skips this slot.
        if (!TestEngine::postgres())
            QSKIP("só no PostgreSQL");
        QSqlQuery q(cat->connection().database());
        // Running the script a second time over existing functions must not fail.
        for (int run = 0; run < 2; ++run)
            QVERIFY2(q.exec(PgFunctions::script()), qPrintable(q.lastError().text()));
        // The functions still work after the second run.
        QCOMPARE(one(QStringLiteral("select dbo.formatarCPF('1234567890')")).toString(), QStringLiteral("012.345.678-90"));
    }

    // An alias keeps the case it was written with, so the program finds it as written.
    void aliasKeepsItsCase()
    {
        // The alias is written in mixed case, and the bracketed alias has an accented letter.
        TQuery q(QStringLiteral("select nmTeste AS NomeDoTeste, idTeste as [Código] from tbgTeste where idTeste = 4 order by NomeDoTeste"), &cat->connection());
        q.open();
        // The field name comes back exactly as written.
        QCOMPARE(q.fieldName(0), QStringLiteral("NomeDoTeste"));
        QCOMPARE(q.fieldName(1), QStringLiteral("Código"));
    }

    void reopeningKeepsData()
    {
        // The folder and its files are removed when dir goes out of scope.
        QTemporaryDir dir;
        ConnectionParams p;
        p.appName = QStringLiteral("Varnelo");
        p.database = QStringLiteral("dbTeste");
        // The "embedded:" prefix makes the server setting a folder path.
        p.server = QStringLiteral("embedded:") + dir.path();
        p.demo = false;
        {
            TADOConnection c;
            c.open(p);
            // cntParametro exists in the new catalogue, although the test never creates it.
            TQuery q(QStringLiteral("insert into cntParametro (idParametro, nmParametro, vlInteger) values (:id, :nm, :v)"), &c);
            q.bind(QStringLiteral("id"), 77).bind(QStringLiteral("nm"), QStringLiteral("Teste")).bind(QStringLiteral("v"), 5);
            q.execSql();
        }
        TADOConnection c;
        c.open(p);
        TQuery q(QStringLiteral("select vlInteger from cntParametro where idParametro = 77"), &c);
        q.open();
        // The value written through the first connection is read back after reopening.
        QCOMPARE(q.field(0).asInteger(), 5);
        // Opening the catalogue also leaves a .db file for each of these other catalogues in the
        // same folder.
        for (const char *other : {"dbFolha", "dbSeguranca", "dbTALMUR", "dbTrevamo", "dbMoranzel2"})
            QVERIFY(QFile::exists(dir.filePath(QLatin1String(other) + QStringLiteral(".db"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("dbTeste.db"))));
    }

    // The catalogue can be checked and queried with the standard sqlite3 tool through the engine's extension.
    void standardToolOpensCatalogueWithExtension()
    {
        // The sqlite3 tool reads only the embedded engine's files.
        EMBEDDED_ONLY("a ferramenta sqlite3 abre os arquivos do catálogo");
        const QString build = qEnvironmentVariable("VARNELO_BUILD_DIR");
        // The build folder comes from the environment, which the test runner is expected to set.
        QVERIFY2(!build.isEmpty(), "VARNELO_BUILD_DIR is not set: run under CTest");
        const QString ext = QDir(build).filePath(QStringLiteral("libvarnelo_sqlite"));
        // The extension must exist as a shared object built from the project.
        QVERIFY2(QFile::exists(ext + QStringLiteral(".so")), qPrintable(QStringLiteral("missing %1.so: build the varnelo_sqlite_ext target").arg(ext)));
        // An index on the CI_AS column means integrity_check can check it only with the collation
        // that the loaded extension provides.
        cat->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ixTesteNome ON tbgTeste (nmTeste)"));
        QProcess tool;
        // sqlite3 opens the main catalogue file, loads the extension with -cmd, then runs each SQL
        // argument in turn and prints one line per result.
        tool.start(QStringLiteral("sqlite3"), {QDir(cat->folder()).filePath(QStringLiteral("dbMoranzel.db")), QStringLiteral("-cmd"), QStringLiteral(".load ") + ext,
                                               QStringLiteral("PRAGMA integrity_check"),
                                               QStringLiteral("SELECT group_concat(idTeste) FROM (SELECT idTeste FROM tbgTeste WHERE nmTeste = 'AÇÃO' ORDER BY idTeste)"),
                                               QStringLiteral("SELECT count(*) FROM tbgTeste WHERE nmTeste LIKE '[a-b]%'"),
                                               QStringLiteral("SELECT formatarCPF('1234567890')")});
        // The wait is capped at 30 seconds.
        QVERIFY2(tool.waitForFinished(30000), "sqlite3 did not finish");
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        // Any text on standard error fails the test, even when the exit code is 0.
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0 && err.isEmpty(), qPrintable(err));
        // The outputs are: "ok" from integrity_check; rows 1 and 3 for CI_AS equality; 4 names
        // matching the bracket range; and the formatarCPF result, all the same as inside the
        // engine.
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                 QStringList({"ok", "1,3", "4", "012.345.678-90"}));
    }

    void everyTextColumnComparesLikeTheServer()
    {
        // Builds a second catalogue with true, separate from the shared one, and scans its tables.
        TestCatalogue demo(true);
        QSqlDatabase db = demo.connection().database();
        QStringList offenders;
        // On PostgreSQL the catalogue's own views list text columns whose collation is not ci_as.
        // Tables whose names start with '_' are skipped.
        if (TestEngine::postgres()) {
            QSqlQuery cols(db);
            QVERIFY2(cols.exec(QStringLiteral("SELECT c.table_schema || '.' || c.table_name || '.' || c.column_name FROM information_schema.columns c "
                                              "JOIN information_schema.tables t ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
                                              "WHERE t.table_type = 'BASE TABLE' AND c.table_schema NOT IN ('pg_catalog', 'information_schema') "
                                              "AND c.table_name NOT LIKE '\\_%' AND c.data_type IN ('character varying', 'character', 'text') "
                                              "AND coalesce(c.collation_name, '') <> 'ci_as' ORDER BY 1")),
                     qPrintable(cols.lastError().text()));
            while (cols.next())
                offenders << cols.value(0).toString();
            // Any listed column fails the test, and its name is shown.
            QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
            return;
        }
        QSqlQuery cats(db);
        cats.exec(QStringLiteral("PRAGMA database_list"));
        while (cats.next()) {
            const QString schema = cats.value(1).toString();
            QSqlQuery tables(db);
            // Internal sqlite tables and names starting with '_' are skipped. The '[_]%' pattern
            // relies on the engine's bracket LIKE to match a literal underscore.
            tables.exec(QStringLiteral("SELECT name, sql FROM \"%1\".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name NOT LIKE '[_]%'").arg(schema));
            while (tables.next()) {
                QSqlQuery cols(db);
                cols.exec(QStringLiteral("PRAGMA \"%1\".table_info(\"%2\")").arg(schema, tables.value(0).toString()));
                const QString sql = tables.value(1).toString();
                while (cols.next()) {
                    // Only columns whose declared type contains CHAR or TEXT are checked.
                    const QString type = cols.value(2).toString().toUpper();
                    if (!(type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT"))))
                        continue;
                    // Looks in the CREATE TABLE text for the column's name as a whole word,
                    // followed by COLLATE CI_AS before the next comma. For example, "nmTeste
                    // VARCHAR(50) COLLATE CI_AS NOT NULL" matches.
                    const QRegularExpression re(QStringLiteral("\\b%1\\b[^,]*COLLATE\\s+CI_AS").arg(QRegularExpression::escape(cols.value(1).toString())),
                                                QRegularExpression::CaseInsensitiveOption);
                    // Columns without a match are recorded as schema.table.column.
                    if (!re.match(sql).hasMatch())
                        offenders << schema + u'.' + tables.value(0).toString() + u'.' + cols.value(1).toString();
                }
            }
        }
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
    }
};

// Builds a main that starts a QCoreApplication and runs every slot in declaration order.
QTEST_GUILESS_MAIN(TestSqlEngine)
#include "tst_engine.moc"
