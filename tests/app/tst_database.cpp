#include "Database.h"
#include "EmbeddedCatalog.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

// The client's connection: SQL Server connection string and procedure batch, failing connects,
// client transactions, the SQL trace, and two programs writing one embedded catalogue.
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void odbcConnectionString_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("DRIVER={FreeTDS};TDS_Version=7.4;ClientCharset=UTF-8;APP=Varnelo;DATABASE=dbMoranzel;");
        QTest::newRow("host only") << "sql01" << "s3nha" << head + "SERVER=sql01;PORT=1433;UID=app;PWD=s3nha";
        QTest::newRow("instance") << "sql01\\PROD" << "s3nha" << head + "SERVER=sql01\\PROD;UID=app;PWD=s3nha";
        QTest::newRow("instance and port") << "sql01\\PROD,1455" << "s3nha" << head + "SERVER=sql01;PORT=1455;UID=app;PWD=s3nha";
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
        QCOMPARE(TADOConnection::odbcConnectionString(p), expected);
    }

    void sqlServerBatch()
    {
        QList<ProcParam> params{
            {QStringLiteral("@idUnidade"), QStringLiteral("int"), true, false, QVariant()},
            {QStringLiteral("@nmUnidade"), QStringLiteral("varchar(50)"), false, true, QStringLiteral("Caixa")},
            {QStringLiteral("@sgUnidade"), QStringLiteral("varchar(5)"), false, false, QVariant()},   // not assigned: server default
            {QStringLiteral("@Retorno"), QStringLiteral("int"), true, false, QVariant()},
        };
        const auto b = TStoredProc::sqlServerBatch(QStringLiteral("SPIestUnidade"), params);
        QCOMPARE(b.sql, QStringLiteral("SET NOCOUNT ON; DECLARE @RETURN_VALUE int, @idUnidade int = ?, @Retorno int = ?; "
                                       "EXEC @RETURN_VALUE = SPIestUnidade @idUnidade = @idUnidade OUTPUT, @nmUnidade = ?, @Retorno = @Retorno OUTPUT; "
                                       "SELECT @RETURN_VALUE AS RETURN_VALUE, @idUnidade AS [@idUnidade], @Retorno AS [@Retorno]"));
        QCOMPARE(b.values.size(), 3);
        QCOMPARE(b.values.at(2).toString(), QStringLiteral("Caixa"));
        QVERIFY(b.values.at(0).isNull());

        QVERIFY_THROWS_EXCEPTION(DbError, TStoredProc::sqlServerBatch(QStringLiteral("x; drop table y"), {}));
        QList<ProcParam> bad{{QStringLiteral("@a = 1; --"), QStringLiteral("int"), false, true, 1}};
        QVERIFY_THROWS_EXCEPTION(DbError, TStoredProc::sqlServerBatch(QStringLiteral("SPx"), bad));
        QList<ProcParam> badType{{QStringLiteral("@a"), QStringLiteral("int; drop"), true, true, 1}};
        QVERIFY_THROWS_EXCEPTION(DbError, TStoredProc::sqlServerBatch(QStringLiteral("SPx"), badType));
    }

    void closedPortFailsFastWithMessage()
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("QODBC driver not installed");
        ConnectionParams p;
        p.appName = QStringLiteral("Varnelo");
        p.database = QStringLiteral("dbMoranzel");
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
            QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1,1")), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QStringLiteral("PWD=")), qPrintable(e.message()));
            qInfo() << "message:" << e.message() << "after" << t.elapsed() << "ms";
        }
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!c.isOpen());
    }

    void rolledBackTransactionLeavesNothing()
    {
        TestCatalogue cat;
        cat.exec(QStringLiteral("CREATE TABLE tbgT (id INTEGER PRIMARY KEY, nm VARCHAR(20));"));
        auto &c = cat.connection();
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
        q.execSql();
        c.commitTrans();
        QCOMPARE(cat.scalar(QStringLiteral("select count(*) from tbgT")).toInt(), 1);
    }

    void errorsCarryTheServerMessage()
    {
        TestCatalogue cat;
        TQuery q(QStringLiteral("select nada from tabelaQueNaoExiste"), &cat.connection());
        try {
            q.open();
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("tabelaQueNaoExiste")), qPrintable(e.message()));
        }
        TQuery ok(QStringLiteral("select 1 as Um"), &cat.connection());
        ok.open();
        QVERIFY_THROWS_EXCEPTION(DbError, ok.field(QStringLiteral("Dois")));
        QCOMPARE(ok.field(QStringLiteral("um")).asInteger(), 1);   // column names ignore letter case
    }

    void traceWritesTextsNotValues()
    {
        // the trace file is chosen once per process, from the environment
        const QString file = qEnvironmentVariable("VARNELO_SQL_TRACE");
        if (file.isEmpty())
            QSKIP("run by the child process below");
        TestCatalogue cat;
        cat.exec(QStringLiteral("CREATE TABLE tbgT (id INTEGER PRIMARY KEY, nm VARCHAR(20));"));
        TQuery q(QStringLiteral("select count(*) from tbgT (NoLock) where nm = :nm"), &cat.connection());
        q.bind(QStringLiteral("nm"), QStringLiteral("segredo-valor"));
        q.open();
        TStoredProc sp(&cat.connection(), QStringLiteral("SPItbgT"));
        sp.setParam(QStringLiteral("@nm"), QStringLiteral("segredo-valor"));
        sp.execProc();
    }

    void traceFromEnvironment()
    {
        if (!qEnvironmentVariableIsEmpty("VARNELO_SQL_TRACE"))
            QSKIP("child");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("trace.sql"));
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNELO_SQL_TRACE"), file);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("traceWritesTextsNotValues")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains(QStringLiteral("select count(*) from tbgT (NoLock) where nm = :nm\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("EXEC SPItbgT @id OUTPUT, @nm, @Retorno OUTPUT\n")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("segredo")));
    }

    // Two programs insert into one catalogue at the same time, through procedures and client
    // transactions: neither may see "database is locked".
    void twoProcessesShareOneCatalogue()
    {
        TestCatalogue cat;
        cat.exec(QStringLiteral("CREATE TABLE tbgConcorrente (id INTEGER PRIMARY KEY, nmOrigem VARCHAR(20), nn INTEGER);"));
        const QString server = QStringLiteral("embedded:") + cat.folder();
        QList<QProcess *> children;
        for (const char *who : {"A", "B"}) {
            auto *p = new QProcess(this);
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VARNELO_WRITER"), server + u'|' + QLatin1String(who));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            children << p;
        }
        for (auto *p : children)
            p->start(QCoreApplication::applicationFilePath(), {});
        for (auto *p : children) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        QCOMPARE(cat.scalar(QStringLiteral("select count(*) from tbgConcorrente")).toInt(), 2 * 300);
    }
};

// Child side of the concurrency test: 300 writes, alternating procedure calls and transactions.
static int runWriter(const QString &assignment)
{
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
            if (i % 2 == 0) {
                TStoredProc sp(&c, QStringLiteral("SPItbgConcorrente"));
                sp.setParam(QStringLiteral("@nmOrigem"), who).setParam(QStringLiteral("@nn"), i);
                sp.execProc();
            } else {
                c.beginTrans();
                TQuery r(QStringLiteral("select count(*) from tbgConcorrente"), &c);   // read, then write
                r.open();
                TQuery w(QStringLiteral("insert into tbgConcorrente (nmOrigem, nn) values (:o, :n)"), &c);
                w.bind(QStringLiteral("o"), who).bind(QStringLiteral("n"), r.field(0).asInteger());
                w.execSql();
                c.commitTrans();
            }
        }
    } catch (const DbError &e) {
        fprintf(stderr, "writer %s: %s\n", qPrintable(who), qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString writer = qEnvironmentVariable("VARNELO_WRITER");
    if (!writer.isEmpty())
        return runWriter(writer);
    TestDatabase t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_database.moc"
