/*
 * Tests for three jobs of the central-server database layer: paging grid queries, running
 * procedure calls inside transactions and savepoints, and reading prepared rows the same way the
 * driver does. TQuery::pagedSql is tested as a plain text rewrite. The grid tests fill a 450-row
 * table through criaTabela and read it with TQueryModel page by page. The transaction tests write
 * through insere, which runs SPItbgP in a given TTransacao, and check the result with nomes. The
 * last test runs only on PostgreSQL and compares PgDirect with QSqlQuery column by column.
 */
#include "app/Database.h"
#include "app/DbGrid.h"
#include "centraldb/Procedures.h"
#include "centraldb/postgres/PgDirect.h"
#include "TestSupport.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

// What keeps the central server quick without changing what the program sees: lists limited to
// the page the grid shows, procedure statements prepared once and sent with the call's savepoint,
// and rows read from that path as the driver reads them.
class TestDatabaseServidor : public QObject {
    Q_OBJECT

    static void criaTabela(TestCatalogue &cat, int linhas)
    {
        // nr is i % 7, so the filtered grid case can drop every seventh row. Names are zero-padded
        // to four digits so text order matches id order: N0009 sorts before N0010, while N9 would
        // sort after N10.
        cat.exec(QStringLiteral("CREATE TABLE tbgP (id INTEGER PRIMARY KEY, nm VARCHAR(20), nr INTEGER);"));
        // With no rows the table is only created, because an INSERT with an empty VALUES list
        // would not be valid SQL.
        if (linhas == 0)
            return;
        QStringList valores;
        // All rows go in as one multi-row INSERT, for example (12, 'N0012', 5).
        for (int i = 1; i <= linhas; ++i)
            valores << QStringLiteral("(%1, 'N%2', %3)").arg(i).arg(i, 4, 10, QLatin1Char('0')).arg(i % 7);
        cat.exec(QStringLiteral("INSERT INTO tbgP (id, nm, nr) VALUES ") + valores.join(u',') + u';');
    }

    static void insere(TTransacao &t, const QString &nm)
    {
        // Only @nm is set. Running the call through t.exec puts it inside that transaction, which
        // the savepoint tests rely on.
        TStoredProc sp(t.connection(), QStringLiteral("SPItbgP"));
        sp.setParam(QStringLiteral("@nm"), nm);
        t.exec(sp);
    }

    static QStringList nomes(TestCatalogue &cat)
    {
        // Ordering by id gives the expected name lists in the tests a fixed order to compare
        // against.
        TQuery q(QStringLiteral("select nm from tbgP order by id"), &cat.connection());
        QStringList out;
        for (q.open(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }

private slots:
    void pagedSql_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // applied is what pagedSql must report through its flag: whether it rewrote the text.
        QTest::addColumn<bool>("applied");
        QTest::newRow("plain") << "SELECT a FROM t ORDER BY a" << "SELECT a FROM t ORDER BY a\nLIMIT 5 OFFSET 10" << true;
        QTest::newRow("trailing semicolon and blanks") << "select a from t; \n" << "select a from t\nLIMIT 5 OFFSET 10" << true;
        QTest::newRow("trailing comment") << "SELECT a FROM t -- fim" << "SELECT a FROM t -- fim\nLIMIT 5 OFFSET 10" << true;
        // A query with its own top-level LIMIT is wrapped as a subquery named pagina, so the page
        // is taken from within its 100 rows.
        QTest::newRow("own limit kept inside") << "SELECT a FROM t ORDER BY a LIMIT 100"
                                               << "SELECT * FROM (\nSELECT a FROM t ORDER BY a LIMIT 100\n) AS pagina LIMIT 5 OFFSET 10" << true;
        // A LIMIT inside parentheses belongs to the subquery and does not count as the query's
        // own.
        QTest::newRow("limit only in a subquery") << "SELECT a, (SELECT b FROM u LIMIT 1) FROM t"
                                                  << "SELECT a, (SELECT b FROM u LIMIT 1) FROM t\nLIMIT 5 OFFSET 10" << true;
        // Keywords and semicolons inside quoted texts or quoted names must not be mistaken for
        // clauses.
        QTest::newRow("words in texts and names") << "SELECT 'limit; for' AS \"offset\" FROM t"
                                                  << "SELECT 'limit; for' AS \"offset\" FROM t\nLIMIT 5 OFFSET 10" << true;
        QTest::newRow("common table") << "WITH x AS (SELECT 1 AS a) SELECT a FROM x" << "WITH x AS (SELECT 1 AS a) SELECT a FROM x\nLIMIT 5 OFFSET 10" << true;
        // In the rows that follow, the text is returned unchanged and the flag reports false.
        QTest::newRow("two statements") << "SELECT 1; SELECT 2" << "SELECT 1; SELECT 2" << false;
        QTest::newRow("not a query") << "UPDATE t SET a = 1" << "UPDATE t SET a = 1" << false;
        QTest::newRow("locking read") << "SELECT a FROM t FOR UPDATE" << "SELECT a FROM t FOR UPDATE" << false;
        QTest::newRow("unclosed text") << "SELECT 'a FROM t" << "SELECT 'a FROM t" << false;
    }

    void pagedSql()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(bool, applied);
        bool done = !applied;
        QCOMPARE(TQuery::pagedSql(sql, 10, 5, &done), expected);
        QCOMPARE(done, applied);
    }

    // page after page, every row once and in order, also past a TOP; the count before reading on
    void gridReadsEveryRowOnceByPages_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("total");
        // The (NoLock) hint and Top are in the server's older dialect, and the grid must still
        // read them.
        QTest::newRow("whole table") << "Select id, nm From tbgP (NoLock) Order By nm" << 450;
        QTest::newRow("top") << "Select Top 300 id, nm From tbgP (NoLock) Order By nm" << 300;
        // Rows with nr 0 are ids 7, 14, …, 448: that is 450 / 7 = 64 rows, so 386 remain.
        QTest::newRow("filtered, bound value") << "Select id, nm From tbgP Where nr <> :nr Order By nm" << 450 - 450 / 7;
        QTest::newRow("one page exactly") << "Select Top 200 id, nm From tbgP Order By nm" << 200;
    }

    void gridReadsEveryRowOnceByPages()
    {
        QFETCH(QString, sql);
        QFETCH(int, total);
        TestCatalogue cat;
        criaTabela(cat, 450);
        TQueryModel m(nullptr, &cat.connection());
        m.setSql(sql);
        if (sql.contains(QLatin1String(":nr")))
            m.bind(QStringLiteral(":nr"), 0);
        m.open();
        QCOMPARE(m.fetchedRows(), qMin(total, int(TQueryModel::PageSize)));
        QCOMPARE(m.canFetchMore(QModelIndex()), total > TQueryModel::PageSize);
        QCOMPARE(m.recordCount(), total);
        m.fetchAll();
        QCOMPARE(m.fetchedRows(), total);
        QString anterior;
        for (int r = 0; r < m.fetchedRows(); ++r) {
            const QString nm = m.field(r, QStringLiteral("nm")).asString();
            QVERIFY2(nm > anterior, qPrintable(QStringLiteral("linha %1: %2 depois de %3").arg(r).arg(nm, anterior)));
            anterior = nm;
        }
        QVERIFY(!m.canFetchMore(QModelIndex()));
    }

    void gridLocatesPastTheFirstPage()
    {
        TestCatalogue cat;
        criaTabela(cat, 450);
        TQueryModel m(nullptr, &cat.connection());
        m.setSql(QStringLiteral("Select id, nm From tbgP Order By id"));
        m.open();
        // Id 420 lies beyond the first page, so locate must look past the rows already read. recNo
        // is zero-based, hence 419.
        QVERIFY(m.locate(QStringLiteral("id"), 420));
        QCOMPARE(m.recNo(), 419);
        QCOMPARE(m.field(QStringLiteral("nm")).asString(), QStringLiteral("N0420"));
    }

    // the calls' savepoints end with the transaction statements around them, whatever the order
    void callsInsideTransactionsAndSavepoints()
    {
        TestCatalogue cat;
        criaTabela(cat, 0);
        TADOConnection &c = cat.connection();
        {
            // TTransacao objects opened on the same connection while t is open nest inside it, per
            // the test's comment as savepoints. The rolled-back nested one removes only its own
            // row, and the committed one keeps C.
            TTransacao t(&c);
            insere(t, QStringLiteral("A"));
            {
                TTransacao dentro(&c);
                insere(dentro, QStringLiteral("desfeito"));
                dentro.rollback();
            }
            insere(t, QStringLiteral("B"));
            {
                TTransacao dentro(&c);
                insere(dentro, QStringLiteral("C"));
                QVERIFY(dentro.commit());
            }
            insere(t, QStringLiteral("D"));
            QVERIFY(t.commit());
        }
        {
            // t is destroyed without a commit, so its row must not be kept, even though the call's
            // savepoint release was still pending.
            TTransacao t(&c);
            insere(t, QStringLiteral("desfeito"));
        }   // rolled back with a call's release still waiting
        {
            TTransacao t(&c);
            insere(t, QStringLiteral("E"));
            QVERIFY(t.commit());
        }
        // This call runs with no TTransacao at all, and its row must still be kept.
        TStoredProc sp(&c, QStringLiteral("SPItbgP"));   // one of its own
        sp.setParam(QStringLiteral("@nm"), QStringLiteral("F"));
        sp.execProc();
        QCOMPARE(nomes(cat), (QStringList{"A", "B", "C", "D", "E", "F"}));
    }

    // a call refused before and after its first write leaves the transaction usable and
    // nothing of its own
    void refusedCallKeepsTheTransaction()
    {
        // SPTestaRecusa refuses a null name before writing, and refuses any other name after its
        // INSERT. This covers both kinds of refusal.
        Procedures::add({QStringLiteral("SPTestaRecusa"), {{QStringLiteral("@nm"), QMetaType::QString, false}}, [](ProcContext &ctx) {
                             if (ctx.isNull(QStringLiteral("nm")))
                                 ctx.fail(QStringLiteral("Nome não informado."));
                             ctx.exec(QStringLiteral("INSERT INTO tbgP (nm) VALUES (?)"), {ctx.in(QStringLiteral("nm"))});
                             ctx.fail(QStringLiteral("Recusado depois de gravar."));
                         }});
        TestCatalogue cat;
        criaTabela(cat, 0);
        TADOConnection &c = cat.connection();
        TTransacao t(&c);
        insere(t, QStringLiteral("A"));
        // The first pass leaves @nm unset (a null QVariant); the second sets it to "recusado".
        for (const QVariant &nm : {QVariant(), QVariant(QStringLiteral("recusado"))}) {
            TStoredProc sp(&c, QStringLiteral("SPTestaRecusa"));
            if (!nm.isNull())
                sp.setParam(QStringLiteral("@nm"), nm);
            QVERIFY_THROWS_EXCEPTION(DbError, t.exec(sp));
            // After each refusal the same transaction must still accept writes: this adds "B",
            // then "Brecusado".
            insere(t, QStringLiteral("B") + nm.toString());
        }
        QVERIFY(t.commit());
        // "recusado" is missing, so the INSERT made inside the refused call was undone while the
        // surrounding rows stayed.
        QCOMPARE(nomes(cat), (QStringList{"A", "B", "Brecusado"}));
    }

    // a procedure whose statement was prepared before its table gained a column reads the new one
    void statementPreparedBeforeSchemaChange()
    {
        // The procedure returns the column count of row 1, or -1 when there is no such row.
        Procedures::add({QStringLiteral("SPTestaColunas"), {{QStringLiteral("@Retorno"), QMetaType::LongLong, true}}, [](ProcContext &ctx) {
                             QSqlQuery q = ctx.exec(QStringLiteral("SELECT * FROM tbgP WHERE id = ?"), {1});
                             ctx.setOut(QStringLiteral("Retorno"), q.next() ? q.record().count() : -1);
                         }});
        TestCatalogue cat;
        criaTabela(cat, 1);
        TADOConnection &c = cat.connection();
        // Each run uses a fresh transaction and a fresh TStoredProc, but the procedure's statement
        // text is the same, so the second run can reuse what the first one prepared.
        auto colunas = [&] {
            TTransacao t(&c);
            TStoredProc sp(&c, QStringLiteral("SPTestaColunas"));
            t.exec(sp);
            t.commit();
            return sp.retorno();
        };
        // criaTabela creates 3 columns; after the ALTER below the count must be 4.
        QCOMPARE(colunas(), 3);
        cat.exec(QStringLiteral("ALTER TABLE tbgP ADD COLUMN ds VARCHAR(10);"));
        QCOMPARE(colunas(), 4);
    }

    // the rows of the prepared path read as the driver reads them: same types, same values
    void directRowsReadAsTheDriver()
    {
        if (!TestEngine::postgres())
            QSKIP("só no servidor PostgreSQL");
        TestCatalogue cat;
        QSqlDatabase db = cat.connection().database();
        // The query has one column of each common type, NULLs of two types, and two parameters: a
        // text containing a quote, and a number to which 1 is added.
        const QString sql = QStringLiteral(
            "SELECT 1::int2, 2::int4, 3000000000::int8, 1.25::numeric(10,2), 2.5::float8, 'ção'::varchar(10), NULL::int8, NULL::text, "
            "TIMESTAMP '2024-05-06 07:08:09.123', DATE '2024-05-06', TIME '10:20:30', '\\x00ff41'::bytea, true, ?::text, ? + 1");
        QSqlQuery q(db);
        QVERIFY(q.prepare(sql));
        // The same values are bound to both paths so their rows can be compared one for one.
        q.addBindValue(QStringLiteral("a'b"));
        q.addBindValue(41);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QSqlQuery d = PgDirect::exec(db, sql, {QStringLiteral("a'b"), 41});
        QVERIFY(d.next());
        QCOMPARE(d.record().count(), q.record().count());
        for (int i = 0; i < q.record().count(); ++i) {
            // The type, nullness, value and name must each match per column; the type is checked
            // first so a mismatch names the column.
            QVERIFY2(d.value(i).metaType() == q.value(i).metaType(), qPrintable(QStringLiteral("coluna %1: %2 / %3").arg(i).arg(d.value(i).metaType().name(), q.value(i).metaType().name())));
            QCOMPARE(d.value(i).isNull(), q.value(i).isNull());
            QCOMPARE(d.value(i), q.value(i));
            QCOMPARE(d.record().fieldName(i), q.record().fieldName(i));
        }
        // The query yields exactly one row on the direct path.
        QVERIFY(!d.next());
    }
};

QTEST_MAIN(TestDatabaseServidor)
#include "tst_database_servidor.moc"
