/*
 * Tests the client's database layer against a test catalogue and, for text-only cases, against
 * pure functions. Covered here: ODBC connection strings, SQL Server procedure batches, failed
 * connects, client transactions (TTransacao, EmTransacao, nested blocks, refusals by @Retorno), a
 * paged list open beside writers, a full disk, translated engine messages, the SQL trace and two
 * concurrent writers. The data-touching tests build their own TestCatalogue and share the tbgT
 * table through the static helpers. main decides what the process does: with VARNELO_WRITER set it
 * runs runWriter as a child writer, otherwise it runs the QTest slots. traceFromEnvironment
 * relaunches this same binary with VARNELO_SQL_TRACE set and a single slot name, so only
 * traceWritesTextsNotValues runs in the child.
 */
#include "app/Database.h"
#include "app/DbGrid.h"
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/postgres/PgCatalog.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

// The client's connection: SQL Server connection string and procedure batch, failing connects,
// client transactions, the SQL trace, two programs writing one embedded catalogue, a list left
// open beside writers, a full disk, and the driver's texts said in Portuguese.
class TestDatabase : public QObject {
    Q_OBJECT

    static int conta(TestCatalogue &cat, const QString &tabela = QStringLiteral("tbgT"))
    {
        // Counts rows through the catalogue's scalar helper. The table name defaults to tbgT, so
        // most checks call conta(cat), and discoCheioDizACausa passes tbgGrande; QVariant::toInt
        // yields 0 if the result cannot be converted.
        return cat.scalar(QStringLiteral("select count(*) from ") + tabela).toInt();
    }

    static QStringList nomes(TestCatalogue &cat)
    {
        // Ordering by id makes the list follow the order in which the rows received their ids,
        // which is what the tests compare against literal QStringLists.
        TQuery q(QStringLiteral("select nm from tbgT order by id"), &cat.connection());
        QStringList out;
        // open positions the query on the first row and eof ends the loop, so an empty table gives
        // an empty list.
        for (q.open(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }

    static void insere(TTransacao &t, const QString &nm)
    {
        // The procedure is run through the transaction's exec rather than execProc, so the
        // transaction sees its outcome; recusaPorRetornoNaoGravaNada shows exec marking the block
        // refused on a negative @Retorno.
        TStoredProc sp(t.connection(), QStringLiteral("SPItbgT"));
        sp.setParam(QStringLiteral("@nm"), nm);
        t.exec(sp);
    }

    static void criaTabela(TestCatalogue &cat)
    {
        // id is INTEGER PRIMARY KEY, so inserts that omit id still get a key; the savepoint test
        // relies on id 1 already being taken to force a duplicate.
        cat.exec(QStringLiteral("CREATE TABLE tbgT (id INTEGER PRIMARY KEY, nm VARCHAR(20));"));
    }

private slots:
    void odbcConnectionString_data()
    {
        // Each row gives the server as typed by the user, a password, and the full string
        // expected; head is the fixed prefix that every result starts with.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("DRIVER={FreeTDS};TDS_Version=7.4;ClientCharset=UTF-8;APP=Varnelo;DATABASE=dbMoranzel;");
        // A bare host gets the default PORT=1433.
        QTest::newRow("host only") << "sql01" << "s3nha" << head + "SERVER=sql01;PORT=1433;UID=app;PWD=s3nha";
        // A named instance keeps the backslash in SERVER and gets no PORT.
        QTest::newRow("instance") << "sql01\\PROD" << "s3nha" << head + "SERVER=sql01\\PROD;UID=app;PWD=s3nha";
        // With both instance and port, "sql01\PROD,1455" becomes SERVER=sql01;PORT=1455: the
        // instance is dropped and the explicit port wins.
        QTest::newRow("instance and port") << "sql01\\PROD,1455" << "s3nha" << head + "SERVER=sql01;PORT=1455;UID=app;PWD=s3nha";
        // A password containing ';' or '}' is wrapped in braces with each '}' doubled: "a;b}c"
        // becomes {a;b}}c}, so it cannot end the PWD field early.
        QTest::newRow("password with semicolon") << "sql01,1433" << "a;b}c" << head + "SERVER=sql01;PORT=1433;UID=app;PWD={a;b}}c}";
    }

    void odbcConnectionString()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        ConnectionParams p;
        p.appName = QStringLiteral("Varnelo");
        p.database = QStringLiteral("dbMoranzel");
        p.server = server;
        p.login = QStringLiteral("app");
        p.password = password;
        // The login "app" is fixed for every row, which is why each expected string ends in
        // UID=app.
        QCOMPARE(TADOConnection::odbcConnectionString(p), expected);
    }

    void sqlServerBatch()
    {
        // Per the expected batch, rows whose first flag is true are declared as variables bound to
        // '?', passed OUTPUT and selected back. A row with only the second flag true is passed as
        // a direct '?'. A row with both flags false is left out, so the server default applies.
        QList<ProcParam> params{
            {QStringLiteral("@idUnidade"), QStringLiteral("int"), true, false, QVariant()},
            {QStringLiteral("@nmUnidade"), QStringLiteral("varchar(50)"), false, true, QStringLiteral("Caixa")},
            {QStringLiteral("@sgUnidade"), QStringLiteral("varchar(5)"), false, false, QVariant()},   // not assigned: server default
            {QStringLiteral("@Retorno"), QStringLiteral("int"), true, false, QVariant()},
        };
        const auto b = TStoredProc::sqlServerBatch(QStringLiteral("SPIestUnidade"), params);
        // Placeholders appear in the order @idUnidade, @Retorno (in DECLARE), then @nmUnidade (in
        // EXEC), and values follow that order.
        QCOMPARE(b.sql, QStringLiteral("SET NOCOUNT ON; DECLARE @RETURN_VALUE int, @idUnidade int = ?, @Retorno int = ?; "
                                       "EXEC @RETURN_VALUE = SPIestUnidade @idUnidade = @idUnidade OUTPUT, @nmUnidade = ?, @Retorno = @Retorno OUTPUT; "
                                       "SELECT @RETURN_VALUE AS RETURN_VALUE, @idUnidade AS [@idUnidade], @Retorno AS [@Retorno]"));
        // There are three values for three '?' marks: index 0 is the null for @idUnidade, and
        // index 2 is "Caixa" for @nmUnidade.
        QCOMPARE(b.values.size(), 3);
        QCOMPARE(b.values.at(2).toString(), QStringLiteral("Caixa"));
        QVERIFY(b.values.at(0).isNull());

        // The procedure name, a parameter name and a type are each spliced into the SQL text, so
        // each one is checked for SQL punctuation and throws DbError when it carries some.
        QVERIFY_THROWS_EXCEPTION(DbError, TStoredProc::sqlServerBatch(QStringLiteral("x; drop table y"), {}));
        QList<ProcParam> bad{{QStringLiteral("@a = 1; --"), QStringLiteral("int"), false, true, 1}};
        QVERIFY_THROWS_EXCEPTION(DbError, TStoredProc::sqlServerBatch(QStringLiteral("SPx"), bad));
        QList<ProcParam> badType{{QStringLiteral("@a"), QStringLiteral("int; drop"), true, true, 1}};
        QVERIFY_THROWS_EXCEPTION(DbError, TStoredProc::sqlServerBatch(QStringLiteral("SPx"), badType));
    }

    void closedPortFailsFastWithMessage()
    {
        // The connect test needs the Qt ODBC plugin; without it the slot is skipped rather than
        // failed.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("QODBC driver not installed");
        ConnectionParams p;
        p.appName = QStringLiteral("Varnelo");
        p.database = QStringLiteral("dbMoranzel");
        // Port 1 on loopback is expected to refuse; loginTimeoutSeconds = 3 bounds the wait, and
        // the 10000 ms check below proves the failure comes back quickly.
        p.server = QStringLiteral("127.0.0.1,1");
        p.login = QStringLiteral("app");
        p.password = QStringLiteral("x");
        p.loginTimeoutSeconds = 3;
        TADOConnection c;
        QElapsedTimer t;
        t.start();
        try {
            c.open(p);
            QFAIL("connected to a closed port");
        } catch (const DbError &e) {
            QVERIFY2(!e.message().isEmpty(), "no message");
            // The message starts with the Portuguese connect-failure text naming the server
            // exactly as it was given.
            QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1,1")), qPrintable(e.message()));
            // The message must not contain the connection string's password field.
            QVERIFY2(!e.message().contains(QStringLiteral("PWD=")), qPrintable(e.message()));
            qInfo() << "message:" << e.message() << "after" << t.elapsed() << "ms";
        }
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        // A failed open leaves the connection closed, not half-open.
        QVERIFY(!c.isOpen());
    }

    void rolledBackTransactionLeavesNothing()
    {
        TestCatalogue cat;
        cat.exec(QStringLiteral("CREATE TABLE tbgT (id INTEGER PRIMARY KEY, nm VARCHAR(20));"));
        auto &c = cat.connection();
        // Both a TQuery insert and a procedure call made after beginTrans are undone by
        // rollbackTrans: the count goes from 2 to 0.
        c.beginTrans();
        TQuery q(QStringLiteral("insert into tbgT (nm) values (:nm)"), &c);
        q.bind(QStringLiteral("nm"), QStringLiteral("a"));
        q.execSql();
        TStoredProc sp(&c, QStringLiteral("SPItbgT"));
        sp.setParam(QStringLiteral("@nm"), QStringLiteral("b"));
        sp.execProc();
        QCOMPARE(cat.scalar(QStringLiteral("select count(*) from tbgT")).toInt(), 2);
        c.rollbackTrans();
        QCOMPARE(cat.scalar(QStringLiteral("select count(*) from tbgT")).toInt(), 0);
        QVERIFY(!c.inTransaction());

        c.beginTrans();
        // The same prepared insert is executed again in a new transaction, so a query outlives a
        // rollback and can be reused; only this one row, bound to "a", remains after commit.
        q.execSql();
        c.commitTrans();
        QCOMPARE(cat.scalar(QStringLiteral("select count(*) from tbgT")).toInt(), 1);
    }

    // ---------- client transaction: each path, failing half-way where it can ----------

    void transacaoGravaAoConfirmar()
    {
        TestCatalogue cat;
        criaTabela(cat);
        auto &c = cat.connection();
        {
            // With no transaction open on the connection, this block is the outermost one, so
            // nested() is false.
            TTransacao t(&c);
            QVERIFY(!t.nested());
            insere(t, QStringLiteral("a"));
            // A plain TQuery on the same connection joins the open block, so commit keeps both "a"
            // and "b" in that order.
            TQuery q(QStringLiteral("insert into tbgT (nm) values (:nm)"), &c);
            q.bind(QStringLiteral("nm"), QStringLiteral("b")).execSql();
            QVERIFY(t.commit());
            QVERIFY_THROWS_EXCEPTION(DbError, t.commit());   // once only
        }
        QCOMPARE(nomes(cat), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // After the committed block goes out of scope, the connection has no transaction and depth
        // 0.
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.transactionDepth(), 0);
    }

    void excecaoNoMeioNaoGravaNada()
    {
        TestCatalogue cat;
        criaTabela(cat);
        auto &c = cat.connection();
        try {
            // EmTransacao runs the lambda in a transaction on c. The third statement's error
            // leaves as a DbError carrying the engine's text, and the procedure insert and the
            // literal insert before it are both undone.
            EmTransacao(
                [&] {
                    TStoredProc sp(&c, QStringLiteral("SPItbgT"));
                    sp.setParam(QStringLiteral("@nm"), QStringLiteral("a"));
                    sp.execProc();
                    TQuery q(QStringLiteral("insert into tbgT (nm) values ('b')"), &c);
                    q.execSql();
                    TQuery falha(QStringLiteral("insert into tabelaQueNaoExiste (x) values (1)"), &c);
                    falha.execSql();
                },
                &c);
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("tabelaQueNaoExiste"), Qt::CaseInsensitive), qPrintable(e.message()));
        }
        QCOMPARE(conta(cat), 0);
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.transactionDepth(), 0);
    }

    void savepointInternoFalhaEExternoGrava()
    {
        TestCatalogue cat;
        criaTabela(cat);
        auto &c = cat.connection();
        {
            // externo-1 is the first row in the fresh table, so id 1 is taken before the inner
            // block tries it.
            TTransacao externa(&c);
            insere(externa, QStringLiteral("externo-1"));
            try {
                // The inner block lives inside the try, so its destructor runs while the exception
                // leaves the try. That happens before the catch, and it undoes only interno-1 and
                // interno-2, keeping the outer block at depth 1.
                TTransacao interna(&c);
                QVERIFY(interna.nested());
                insere(interna, QStringLiteral("interno-1"));
                insere(interna, QStringLiteral("interno-2"));
                // This literal id 1 collides with externo-1 and forces the duplicate-key error.
                TQuery falha(QStringLiteral("insert into tbgT (id, nm) values (1, 'chave repetida')"), &c);
                falha.execSql();
                QFAIL("no error");
            } catch (const DbError &) {
            }
            QCOMPARE(c.transactionDepth(), 1);
            insere(externa, QStringLiteral("externo-2"));
            // The outer block still commits after the inner one failed, and only the two externo
            // rows survive.
            QVERIFY(externa.commit());
        }
        QCOMPARE(nomes(cat), (QStringList{QStringLiteral("externo-1"), QStringLiteral("externo-2")}));
        QVERIFY(!c.inTransaction());
    }

    void recusaPorRetornoNaoGravaNada()
    {
        TestCatalogue cat;
        criaTabela(cat);
        auto &c = cat.connection();
        {
            TTransacao t(&c);
            insere(t, QStringLiteral("a"));
            TStoredProc exclui(&c, QStringLiteral("SPDtbgT"));
            exclui.setParam(QStringLiteral("@id"), 999);   // no such row: @Retorno -1
            // exec marks the whole block refused when @Retorno is negative, but does not throw;
            // later statements still run, and commit returns false and undoes everything,
            // including "b".
            t.exec(exclui);
            QVERIFY(t.refused());
            QCOMPARE(exclui.retorno(), -1);
            insere(t, QStringLiteral("b"));   // later calls run, but the block is refused
            QVERIFY(!t.commit());
        }
        QCOMPARE(conta(cat), 0);
        QVERIFY(!c.inTransaction());

        // exige(): the refusal stops at once with the caller's text
        try {
            // exige throws a DbError carrying the caller's text as soon as the procedure refuses.
            // The block's destructor, run during unwinding, undoes "c", leaving zero rows and
            // depth 0.
            TTransacao t(&c);
            insere(t, QStringLiteral("c"));
            TStoredProc exclui(&c, QStringLiteral("SPDtbgT"));
            exclui.setParam(QStringLiteral("@id"), 999);
            t.exige(exclui, QStringLiteral("Registro não encontrado."));
            QFAIL("no refusal");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QStringLiteral("Registro não encontrado."));
        }
        QCOMPARE(conta(cat), 0);
        QCOMPARE(c.transactionDepth(), 0);
    }

    void destrutorDesfazOQueNaoFoiConfirmado()
    {
        TestCatalogue cat;
        criaTabela(cat);
        auto &c = cat.connection();
        {
            // Leaving the scope without commit undoes the insert; inside the block the row counts
            // as 1 because conta reads through the same connection.
            TTransacao t(&c);
            insere(t, QStringLiteral("esquecido"));
            QCOMPARE(conta(cat), 1);   // visible inside
        }
        QCOMPARE(conta(cat), 0);
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.transactionDepth(), 0);
        {
            TTransacao externa(&c);
            insere(externa, QStringLiteral("fica"));
            {
                // An inner block ended without commit undoes only its own "sai"; the outer commit
                // still keeps "fica".
                TTransacao interna(&c);
                insere(interna, QStringLiteral("sai"));
            }
            QVERIFY(externa.commit());
        }
        QCOMPARE(nomes(cat), QStringList{QStringLiteral("fica")});
    }

    // ---------- a list left open beside writers ----------

    // A list longer than a page stays open in a window while another program commits: this
    // program must still be able to save, and the other program's commit must not wait for it.
    void listaAbertaNaoImpedeGravar()
    {
        TestCatalogue cat;
        criaTabela(cat);
        // The recursive CTE inserts 1000 rows named 'linha 1' to 'linha 1000', with ids given in
        // that order.
        cat.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                "INSERT INTO tbgT (nm) SELECT 'linha ' || i FROM n;"));
        auto &c = cat.connection();
        TQueryModel lista(nullptr, &c);
        lista.setSql(QStringLiteral("select id, nm from tbgT (NoLock) order by id"));
        lista.open();
        // open reads the first page and fetchMore reads a second one, so exactly 2 * PageSize rows
        // are loaded while the cursor stays open on the remaining rows.
        QVERIFY(lista.canFetchMore(QModelIndex()));
        lista.fetchMore(QModelIndex());
        QCOMPARE(lista.fetchedRows(), 2 * TQueryModel::PageSize);

        TADOConnection outro;
        // The second connection copies this one's parameters with create off and plays the other
        // program writing the same catalogue.
        ConnectionParams p = c.params();
        p.create = false;
        outro.open(p);
        QElapsedTimer relogio;
        relogio.start();
        TQuery deOutro(QStringLiteral("insert into tbgT (nm) values ('do outro programa')"), &outro);
        deOutro.execSql();
        // The other program's autocommitted insert must finish within 5 s even though the list is
        // still partly fetched.
        QVERIFY2(relogio.elapsed() < 5000, "the other program waited for the open list");

        {
            TTransacao t(&c);
            insere(t, QStringLiteral("deste programa"));
            QVERIFY(t.commit());
        }
        // fetchAll reaches 1002 rows: the 1000 'linha' rows, the other program's row and this
        // program's row. The rows committed after the list was opened are included.
        lista.fetchAll();
        QCOMPARE(lista.fetchedRows(), 1002);
        QCOMPARE(lista.field(0, QStringLiteral("nm")).asString(), QStringLiteral("linha 1"));
        // Row 1001 is the last one in id order, so this program's row sits after the other
        // program's row at 1000.
        QCOMPARE(lista.field(1001, QStringLiteral("nm")).asString(), QStringLiteral("deste programa"));
        // locate moves the current record to the match; 'linha 999' is the 999th row, which is
        // zero-based row 998 because 'linha 1' is row 0.
        QVERIFY(lista.locate(QStringLiteral("nm"), QStringLiteral("linha 999")));
        QCOMPARE(lista.recNo(), 998);
    }

    // ---------- full disk ----------

    // The engine ends the transaction itself when the disk fills: the message says so and names
    // the file, and the client's rollback does not replace it with "no transaction is active".
    void discoCheioDizACausa()
    {
        // The test depends on the embedded engine's page limit, so it is skipped for other
        // catalogue kinds with this reason.
        EMBEDDED_ONLY("o limite de páginas do arquivo");
        TestCatalogue cat;
        criaTabela(cat);
        cat.exec(QStringLiteral("CREATE TABLE tbgGrande (id INTEGER PRIMARY KEY, tx TEXT);"));
        auto &c = cat.connection();
        // Capping the file at its current page count plus 3 leaves room for only a few pages, so
        // the 50 inserts of 20000 characters run out of space long before the loop ends.
        const int paginas = cat.scalar(QStringLiteral("select page_count from pragma_page_count()")).toInt();
        cat.exec(QStringLiteral("PRAGMA max_page_count = %1;").arg(paginas + 3));
        const QString arquivo = QDir::toNativeSeparators(c.catalogueFile());
        QVERIFY(arquivo.endsWith(QStringLiteral("dbMoranzel.db")));

        // The first pass fills the disk through TQuery inside a client block, and the second pass
        // through a procedure via t.exec. Both must give the same message, end the transaction,
        // and leave neither 'antes' nor any tbgGrande row.
        for (const bool porProcedimento : {false, true}) {
            QString mensagem;
            try {
                TTransacao t(&c);
                insere(t, QStringLiteral("antes"));
                for (int i = 0; i < 50; ++i) {
                    if (porProcedimento) {
                        TStoredProc sp(&c, QStringLiteral("SPItbgGrande"));
                        sp.setParam(QStringLiteral("@tx"), QString(20000, u'x'));
                        t.exec(sp);
                    } else {
                        TQuery q(QStringLiteral("insert into tbgGrande (tx) values (:tx)"), &c);
                        q.bind(QStringLiteral("tx"), QString(20000, u'x')).execSql();
                    }
                }
                QFAIL("the disk never filled");
            } catch (const DbError &e) {
                mensagem = e.message();
            }
            // The message names the catalogue file with native separators, the same form as
            // arquivo above.
            QCOMPARE(mensagem, QStringLiteral("Disco cheio: não foi possível gravar em %1.").arg(arquivo));
            QVERIFY(!c.inTransaction());
            QCOMPARE(c.transactionDepth(), 0);
            QCOMPARE(conta(cat), 0);
            QCOMPARE(conta(cat, QStringLiteral("tbgGrande")), 0);
        }

        // an explicit rollback after the engine's own one, inside nested blocks too
        try {
            // Here the full-disk error is swallowed inside nested blocks, and both are then rolled
            // back explicitly after the engine already ended the transaction. Neither rollback may
            // throw a "no transaction is active" error that would hide the cause.
            TTransacao externa(&c);
            TTransacao interna(&c);
            try {
                TQuery q(QStringLiteral("insert into tbgGrande (tx) values (:tx)"), &c);
                for (int i = 0; i < 50; ++i)
                    q.bind(QStringLiteral("tx"), QString(20000, u'y')).execSql();
            } catch (const DbError &) {
            }
            interna.rollback();
            externa.rollback();
            QVERIFY(!c.inTransaction());
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("the rollback replaced the cause: ") + e.message()));
        }

        // Lifting the cap shows the connection still writes and commits normally after the
        // failures.
        cat.exec(QStringLiteral("PRAGMA max_page_count = 1000000;"));
        {
            TTransacao t(&c);
            insere(t, QStringLiteral("depois"));
            QVERIFY(t.commit());
        }
        // Only 'depois' remains, which confirms that every earlier attempt left nothing behind.
        QCOMPARE(nomes(cat), QStringList{QStringLiteral("depois")});
    }

    // ---------- the driver's texts ----------

    void textosDoMotorEmPortugues_data()
    {
        // motor selects the translator: "sqlite" for the embedded file errors, "pg" for
        // "SQLSTATE|text", "pgconn" for connect errors with an empty state, and "odbc" for SQL
        // Server driver texts. A text that matches no rule, as in "unknown kept", is returned
        // unchanged.
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("not a database") << "sqlite" << "file is not a database" << "O arquivo /dados/dbMoranzel.db não é um banco de dados válido.";
        QTest::newRow("encrypted") << "sqlite" << "file is encrypted or is not a database" << "O arquivo /dados/dbMoranzel.db não é um banco de dados válido.";
        QTest::newRow("malformed") << "sqlite" << "database disk image is malformed" << "O banco de dados /dados/dbMoranzel.db está danificado.";
        QTest::newRow("read-only") << "sqlite" << "attempt to write a readonly database"
                                   << "O banco de dados /dados/dbMoranzel.db está somente para leitura: não é possível gravar nele.";
        QTest::newRow("locked") << "sqlite" << "database is locked"
                                << "O banco de dados /dados/dbMoranzel.db está bloqueado por outro programa. Tente novamente em instantes.";
        QTest::newRow("full") << "sqlite" << "database or disk is full" << "Disco cheio: não foi possível gravar em /dados/dbMoranzel.db.";
        QTest::newRow("cannot open") << "sqlite" << "unable to open database file" << "Não foi possível abrir o banco de dados /dados/dbMoranzel.db.";
        QTest::newRow("I/O") << "sqlite" << "disk I/O error" << "Erro de leitura ou gravação no disco em /dados/dbMoranzel.db.";
        QTest::newRow("unknown kept") << "sqlite" << "no such table: tbgX" << "no such table: tbgX";
        QTest::newRow("server unreachable") << "odbc" << "[unixODBC][FreeTDS][SQL Server]Unable to connect to data source"
                                            << "Não foi possível conectar ao servidor sql01\\PROD,1433: o servidor não foi encontrado ou não respondeu. "
                                               "Verifique o nome do servidor e a rede.";
        QTest::newRow("server does not exist") << "odbc" << "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"
                                               << "Não foi possível conectar ao servidor sql01\\PROD,1433: o servidor não foi encontrado ou não respondeu. "
                                                  "Verifique o nome do servidor e a rede.";
        QTest::newRow("login refused") << "odbc" << "[FreeTDS][SQL Server]Login failed for user 'app'."
                                       << "Não foi possível conectar ao servidor sql01\\PROD,1433: o servidor recusou o usuário ou a senha do banco de dados.";
        QTest::newRow("no catalogue") << "odbc" << "[FreeTDS][SQL Server]Cannot open database \"dbX\" requested by the login."
                                      << "Não foi possível conectar ao servidor sql01\\PROD,1433: o banco de dados pedido não existe no servidor ou o usuário não tem acesso a ele.";
        QTest::newRow("no driver") << "odbc" << "[unixODBC][Driver Manager]Data source name not found and no default driver specified"
                                   << "O driver ODBC do SQL Server não está instalado (Data source name not found and no default driver specified).";
        // The check constraint name "tl:tbgTeste:nmTeste:20" is read as table tbgTeste, column
        // nmTeste and limit 20, which the message reports.
        QTest::newRow("pg text limit") << "pg" << "23514|ERROR:  new row for relation \"tbgteste\" violates check constraint \"tl:tbgTeste:nmTeste:20\""
                                       << "Os dados de texto seriam truncados: coluna nmTeste da tabela tbgTeste aceita no máximo 20 caracteres.";
        QTest::newRow("pg in use") << "pg" << "23503|ERROR:  update or delete on table \"x\" violates foreign key constraint"
                                   << "Não é possível excluir ou alterar: o registro está em uso por outros cadastros.";
        // The not-null message names relation.column in the lowercase form the server reports.
        QTest::newRow("pg not null") << "pg" << "23502|ERROR:  null value in column \"nmunidade\" of relation \"estunidade\" violates not-null constraint"
                                     << "Campo obrigatório não informado (estunidade.nmunidade).";
        QTest::newRow("pg deadlock") << "pg" << "40P01|ERROR:  deadlock detected"
                                     << "Outra estação alterou os mesmos dados ao mesmo tempo e a operação não pôde ser concluída: nada foi gravado. Tente novamente.";
        QTest::newRow("pg refused login") << "pgconn" << "|FATAL:  password authentication failed for user \"app\""
                                          << "Não foi possível conectar ao servidor pgsql:db01: o servidor recusou o usuário ou a senha do banco de dados.";
        QTest::newRow("pg unreachable") << "pgconn" << "|could not connect to server: Connection refused"
                                        << "Não foi possível conectar ao servidor pgsql:db01: o servidor não foi encontrado ou não respondeu. Verifique o nome do servidor e a rede.";
        QTest::newRow("pg no database") << "pgconn" << "|FATAL:  database \"dbx\" does not exist"
                                        << "Não foi possível conectar ao servidor pgsql:db01: o banco de dados pedido não existe no servidor ou o usuário não tem acesso a ele.";
    }

    void textosDoMotorEmPortugues()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        // For pg rows the text after the first '|' is the message and the part before it is the
        // SQLSTATE. The sqlite expectation goes through toNativeSeparators because the translator
        // reports the path in native form.
        if (motor == QLatin1String("sqlite"))
            QCOMPARE(EmbeddedCatalog::errorText(texto, QStringLiteral("/dados/dbMoranzel.db")), QDir::toNativeSeparators(esperado));
        else if (motor == QLatin1String("pg"))
            QCOMPARE(PgCatalog::errorText(texto.section(u'|', 1), texto.section(u'|', 0, 0)), esperado);
        else if (motor == QLatin1String("pgconn"))
            QCOMPARE(PgCatalog::errorText(texto.section(u'|', 1), QString(), QStringLiteral("pgsql:db01")), esperado);
        else
            QCOMPARE(TADOConnection::serverErrorText(texto, QStringLiteral("sql01\\PROD,1433")), esperado);
    }

    void errorsCarryTheServerMessage()
    {
        TestCatalogue cat;
        // A failing open throws DbError carrying the engine's text, which names the missing table.
        TQuery q(QStringLiteral("select nada from tabelaQueNaoExiste"), &cat.connection());
        try {
            q.open();
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("tabelaQueNaoExiste"), Qt::CaseInsensitive), qPrintable(e.message()));
        }
        TQuery ok(QStringLiteral("select 1 as Um"), &cat.connection());
        ok.open();
        // Asking for an unknown column throws instead of returning an empty field.
        QVERIFY_THROWS_EXCEPTION(DbError, ok.field(QStringLiteral("Dois")));
        QCOMPARE(ok.field(QStringLiteral("um")).asInteger(), 1);   // column names ignore letter case
    }

    void traceWritesTextsNotValues()
    {
        // the trace file is chosen once per process, from the environment
        const QString file = qEnvironmentVariable("VARNELO_SQL_TRACE");
        // Without the variable this slot is skipped; traceFromEnvironment runs it in a child
        // process with the variable set.
        if (file.isEmpty())
            QSKIP("run by the child process below");
        TestCatalogue cat;
        cat.exec(QStringLiteral("CREATE TABLE tbgT (id INTEGER PRIMARY KEY, nm VARCHAR(20));"));
        TQuery q(QStringLiteral("select count(*) from tbgT (NoLock) where nm = :nm"), &cat.connection());
        // The same marked value is bound to both the query and the procedure, so the parent can
        // check that it never reaches the trace.
        q.bind(QStringLiteral("nm"), QStringLiteral("segredo-valor"));
        q.open();
        TStoredProc sp(&cat.connection(), QStringLiteral("SPItbgT"));
        sp.setParam(QStringLiteral("@nm"), QStringLiteral("segredo-valor"));
        sp.execProc();
    }

    void traceFromEnvironment()
    {
        // The child inherits VARNELO_SQL_TRACE, so this check keeps the child from launching yet
        // another child.
        if (!qEnvironmentVariableIsEmpty("VARNELO_SQL_TRACE"))
            QSKIP("child");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("trace.sql"));
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNELO_SQL_TRACE"), file);
        p.setProcessEnvironment(env);
        // Passing the slot name as an argument makes QTest in the child run only
        // traceWritesTextsNotValues.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("traceWritesTextsNotValues")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The query is traced with its named placeholder and trailing newline, not with the bound
        // value.
        QVERIFY2(text.contains(QStringLiteral("select count(*) from tbgT (NoLock) where nm = :nm\n")), qPrintable(text));
        // The procedure line lists every parameter, with OUTPUT on the output ones, even though
        // only @nm was set.
        QVERIFY2(text.contains(QStringLiteral("EXEC SPItbgT @id OUTPUT, @nm, @Retorno OUTPUT\n")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("segredo")));
    }

    // Two programs insert into one catalogue at the same time, through procedures and client
    // transactions: neither may see "database is locked".
    void twoProcessesShareOneCatalogue()
    {
        TestCatalogue cat;
        // The parent creates the shared table before starting the children, so both writers find
        // it.
        cat.exec(QStringLiteral("CREATE TABLE tbgConcorrente (id INTEGER PRIMARY KEY, nmOrigem VARCHAR(20), nn INTEGER);"));
        const QString server = cat.server();
        QList<QProcess *> children;
        for (const char *who : {"A", "B"}) {
            auto *p = new QProcess(this);
            auto env = QProcessEnvironment::systemEnvironment();
            // The variable holds server|who; main sees it in the child and runs runWriter instead
            // of the tests.
            env.insert(QStringLiteral("VARNELO_WRITER"), server + u'|' + QLatin1String(who));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            children << p;
        }
        // Both children are started before any wait, so their writes overlap.
        for (auto *p : children)
            p->start(QCoreApplication::applicationFilePath(), {});
        for (auto *p : children) {
            QVERIFY(p->waitForFinished(120000));
            // Channels are merged, so a writer's stderr line appears in the failure text.
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        // Each child writes one row per iteration, so 2 * 300 = 600 rows are expected.
        QCOMPARE(cat.scalar(QStringLiteral("select count(*) from tbgConcorrente")).toInt(), 2 * 300);
    }
};

// Child side of the concurrency test: 300 writes, alternating procedure calls and transactions.
static int runWriter(const QString &assignment)
{
    // Splitting at the last '|' keeps any '|' inside the server string as part of the server.
    const QString server = assignment.section(u'|', 0, -2), who = assignment.section(u'|', -1);
    try {
        TADOConnection c;
        ConnectionParams p;
        p.appName = QStringLiteral("Varnelo");
        p.database = QStringLiteral("dbMoranzel");
        p.server = server;
        p.demo = false;
        c.open(p);
        for (int i = 0; i < 300; ++i) {
            // Even iterations call the procedure (150 calls); odd ones run a client transaction
            // that reads and then writes (150 transactions).
            if (i % 2 == 0) {
                TStoredProc sp(&c, QStringLiteral("SPItbgConcorrente"));
                sp.setParam(QStringLiteral("@nmOrigem"), who).setParam(QStringLiteral("@nn"), i);
                sp.execProc();
            } else {
                // Each transaction starts by reading and then has to write while the other writer
                // may be using the catalogue. The test passes only if that step never raises a
                // locking error.
                c.beginTrans();
                TQuery r(QStringLiteral("select count(*) from tbgConcorrente"), &c);   // read, then write
                r.open();
                TQuery w(QStringLiteral("insert into tbgConcorrente (nmOrigem, nn) values (:o, :n)"), &c);
                // nn stores the row count this writer saw; its value is not checked by the parent.
                w.bind(QStringLiteral("o"), who).bind(QStringLiteral("n"), r.field(0).asInteger());
                w.execSql();
                c.commitTrans();
            }
        }
    } catch (const DbError &e) {
        // Any DbError ends the writer with exit code 1 and its message on stderr, which the parent
        // reports through the merged channel.
        fprintf(stderr, "writer %s: %s\n", qPrintable(who), qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    // QCoreApplication is created before either path, because the tests use QProcess and
    // applicationFilePath.
    QCoreApplication app(argc, argv);
    const QString writer = qEnvironmentVariable("VARNELO_WRITER");
    // A set VARNELO_WRITER means this process is a child writer started by
    // twoProcessesShareOneCatalogue.
    if (!writer.isEmpty())
        return runWriter(writer);
    TestDatabase t;
    // argv is passed on, so a slot name given by traceFromEnvironment limits the run to that slot.
    return QTest::qExec(&t, argc, argv);
}
#include "tst_database.moc"
