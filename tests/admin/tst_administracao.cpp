// The administration command: creating and upgrading a catalogue, and copying an embedded
// catalogue into a new one on the PostgreSQL server, which the program then opens and logs in to
// as it did before. The copy needs the server: on the embedded run those checks are skipped.
#include "admin/Administracao.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "app/Sessao.h"
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/ServerClock.h"
#include "centraldb/postgres/PgCatalog.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Administracao::Destino;

// Overrides neither etapa nor avanco, so the base class's own handling takes every report; it is
// used wherever a test does not look at progress.
class SemProgresso : public Administracao::Progresso {};

// Stages and the last progress each reached, to see that the work was reported as it went.
class Registro : public Administracao::Progresso {
public:
    // One reported stage: the text it was announced with, the total announced, and the last
    // progress value reached within it.
    struct Etapa {
        QString texto;
        qint64 total = 0;
        qint64 feito = 0;
    };
    QList<Etapa> etapas;
    // Each new stage starts at zero done, so the first avanco after it is checked against zero.
    void etapa(const QString &texto, qint64 total) override { etapas << Etapa{texto, total, 0}; }
    // Progress must come after a stage was opened and must never go back: after 5 was reported, a
    // report of 3 fails the test. QVERIFY returns from this function on failure, so the bad value
    // is not stored.
    void avanco(qint64 feito) override
    {
        QVERIFY(!etapas.isEmpty());
        QVERIFY(feito >= etapas.last().feito);
        etapas.last().feito = feito;
    }
};

// Options that reach the database banco on the test server as the postgres role with SSL off; used
// to connect, create, drop and check databases directly, outside the command.
PgCatalog::Options servidor(const QString &banco)
{
    PgCatalog::Options o;
    o.host = TestEngine::pgHost();
    o.port = TestEngine::pgPort();
    o.user = QStringLiteral("postgres");
    o.sslMode = QStringLiteral("disable");
    o.database = banco;
    return o;
}

// A database name unique per process and call, from the process id and a counter kept across
// calls: a process with id 4321 gets vt_adm_4321_1, then vt_adm_4321_2. The counter is atomic, so
// two calls never share a number.
QString novoBanco()
{
    static QAtomicInteger<int> seq;
    return QStringLiteral("vt_adm_%1_%2").arg(QCoreApplication::applicationPid()).arg(++seq);
}

// The destination as the command takes it: the server text has the form pgsql:host:port/banco,
// with host and port from the test engine, and the role and SSL mode match those in servidor.
Destino destinoPg(const QString &banco)
{
    Destino d;
    d.servidor = QStringLiteral("pgsql:%1:%2/%3").arg(TestEngine::pgHost()).arg(TestEngine::pgPort()).arg(banco);
    d.usuario = QStringLiteral("postgres");
    d.modoSsl = QStringLiteral("disable");
    return d;
}

// The server text a test's catalogue gets on the engine of the run.
QString servidorDoMotor(const QString &pastaOuBanco)
{
    // On the embedded run the argument is a folder and the text is embedded: followed by that
    // folder; on the PostgreSQL run it is a database name.
    return TestEngine::postgres() ? destinoPg(pastaOuBanco).servidor : QStringLiteral("embedded:") + pastaOuBanco;
}

// What one run of the command left: the exit code, which stays -1 until executar sets it, and the
// text it wrote to output and to errors.
struct Comando {
    int codigo = -1;
    QString saida, erros;
};

Comando roda(QStringList args, const QString &usuario = QStringLiteral("postgres"))
{
    // Only the PostgreSQL run needs the SSL mode and the role; copyByTheDatabaseOwner passes its
    // own role here instead of postgres.
    if (TestEngine::postgres())
        args << QStringLiteral("--ssl") << QStringLiteral("disable") << QStringLiteral("--usuario") << usuario;
    Comando c;
    QTextStream saida(&c.saida), erros(&c.erros);
    SemProgresso p;
    c.codigo = Administracao::executar(args, p, saida, erros);
    return c;
}

// Runs f and returns the DbError message it threw, or an empty string when it threw nothing, so an
// empty result means success. Exceptions of other types pass through.
QString recusa(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

// A value as both engines show it: dates in the storage form whatever their kind, bytes in hex.
QString normal(const QVariant &v)
{
    // Null is shown as a fixed marker, so a null and an empty string never compare equal.
    if (v.isNull())
        return QStringLiteral("<nulo>");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    if (v.typeId() == QMetaType::QDateTime)
        return ServerClock::toStorage(v.toDateTime());
    // A date, optionally followed by hours and minutes, then seconds, then one to three digits of
    // fraction, with a space or T between date and time. Built once, since the function runs for
    // every field of every row.
    static const QRegularExpression data(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?)?$"));
    const QString s = v.toString();
    if (data.match(s).hasMatch()) {
        // fromString must consume the whole text, so each matching string fits exactly one of
        // these formats: "2026-03-10T10:00" becomes "2026-03-10 10:00", fails the first two and is
        // read by "yyyy-MM-dd HH:mm".
        for (const char *f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            // The T is replaced on a copy, since s is const and the original text is still
            // returned when no format fits.
            QDateTime d = QDateTime::fromString(QString(s).replace(u'T', u' '), QLatin1String(f));
            if (d.isValid())
                return ServerClock::toStorage(d);
        }
    }
    // Anything else, including a date-like text no format could read, is compared as its plain
    // text.
    return s;
}

// Each row becomes its "name=value" pairs, names in lower case and values through normal, sorted
// and joined with |, so differences in column order or name case between the engines do not count.
// Rows keep their query order, which is why the queries compared with it sort by a key.
QStringList linhas(TADOConnection &c, const QString &tsql)
{
    TQuery q(tsql, &c);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList l;
        for (int i = 0; i < q.fieldCount(); ++i)
            l << q.fieldName(i).toLower() + u'=' + normal(q.field(i).value());
        l.sort();
        out << l.join(u'|');
    }
    return out;
}

// A SHA-1 over the contents of the folder's .db files, taken in name order; equal digests before
// and after a command show it wrote none of them. A file that cannot be opened adds nothing.
QByteArray resumoDosArquivos(const QString &pasta)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    const QFileInfoList arquivos = QDir(pasta).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
    for (const QFileInfo &f : arquivos) {
        QFile a(f.filePath());
        if (a.open(QIODevice::ReadOnly))
            h.addData(a.readAll());
    }
    return h.result();
}

}

class TestAdministracao : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_demo;   // a demo embedded catalogue, the origin of the copies
    // Every server database name handed out by banco, so cleanupTestCase can drop them all.
    QStringList m_bancos;

    // Copies the demo's .db files into a fresh folder alteradaN and, when sql is not empty, runs
    // it on the copy, so each test changes only its own origin and m_demo stays as built. An empty
    // sql gives a plain copy.
    QString origemAlterada(const QString &sql)
    {
        static int n = 0;
        const QString pasta = m_dir.filePath(QStringLiteral("alterada%1").arg(++n));
        QDir().mkpath(pasta);
        for (const QFileInfo &f : QDir(m_demo).entryInfoList({QStringLiteral("*.db")}, QDir::Files))
            QFile::copy(f.filePath(), QDir(pasta).filePath(f.fileName()));
        if (!sql.isEmpty()) {
            EmbeddedCatalog::Options o;
            o.folder = pasta;
            o.create = false;
            QSqlDatabase db = EmbeddedCatalog::open(QStringLiteral("alterar"), o);
            EmbeddedCatalog::execScript(db, sql);
            // The handle is released first: Qt keeps a connection in use, and warns on removal,
            // while any QSqlDatabase still refers to it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("alterar"));
        }
        return pasta;
    }

    QString banco()
    {
        // The name is recorded before the test uses it, so it is dropped in cleanup even when the
        // test fails halfway.
        m_bancos << novoBanco();
        return m_bancos.last();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // demo rows are dated from the server's clock
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        m_demo = m_dir.filePath(QStringLiteral("demo"));
        EmbeddedCatalog::Options o;
        o.folder = m_demo;
        o.demo = true;
        {
            // Opening with demo set builds the demo catalogue in m_demo; the block ends the
            // handle's life before the connection name is removed.
            QSqlDatabase db = EmbeddedCatalog::open(QStringLiteral("demo"), o);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("demo"));
    }

    void cleanupTestCase()
    {
        // The clock goes back to normal for whatever runs after.
        ServerClock::setFixed(QDateTime());
        // A drop goes through recusa, so a database already dropped by its test, as in
        // countsThatDifferUndoTheCopy, cannot stop the rest from being dropped.
        if (TestEngine::postgres())
            for (const QString &b : std::as_const(m_bancos))
                recusa([&] { PgCatalog::dropDatabase(servidor(b)); });
    }

    void commandLine_data()
    {
        // Each row gives the arguments, the expected exit code, and a text expected in the errors,
        // or in the output when the code is 0. In these rows usage errors give 2, failures while
        // running give 1, and help gives 0.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        const QString pg = QStringLiteral("pgsql:127.0.0.1:1/x");
        QTest::newRow("sem comando") << QStringList{QStringLiteral("--servidor"), pg} << 2 << QStringLiteral("Informe o comando");
        QTest::newRow("comando desconhecido") << QStringList{QStringLiteral("apagar")} << 2 << QStringLiteral("Comando desconhecido: apagar");
        QTest::newRow("opção desconhecida") << QStringList{QStringLiteral("criar"), QStringLiteral("--servdor"), pg} << 2
                                           << QStringLiteral("Opção desconhecida: --servdor");
        QTest::newRow("senha na linha") << QStringList{QStringLiteral("criar"), QStringLiteral("--servidor"), pg, QStringLiteral("--senha=segredo")} << 2
                                        << QStringLiteral("A senha não é aceita na linha de comando");
        QTest::newRow("sem servidor") << QStringList{QStringLiteral("atualizar")} << 2 << QStringLiteral("Informe o servidor");
        QTest::newRow("servidor sem valor") << QStringList{QStringLiteral("atualizar"), QStringLiteral("--servidor")} << 2
                                            << QStringLiteral("A opção --servidor precisa de um valor.");
        QTest::newRow("servidor de outro tipo") << QStringList{QStringLiteral("criar"), QStringLiteral("--servidor"), QStringLiteral("srv\\inst,1433")} << 2
                                                << QStringLiteral("Servidor inválido: srv\\inst,1433");
        QTest::newRow("cópia sem origem") << QStringList{QStringLiteral("copiar"), QStringLiteral("--servidor"), pg} << 2
                                          << QStringLiteral("--origem <pasta>");
        QTest::newRow("cópia para o embutido") << QStringList{QStringLiteral("copiar"), QStringLiteral("--origem"), QStringLiteral("/tmp"), QStringLiteral("--servidor"),
                                                              QStringLiteral("embedded:/tmp/x")}
                                               << 2 << QStringLiteral("O destino da cópia deve ser um servidor PostgreSQL");
        QTest::newRow("demo fora do criar") << QStringList{QStringLiteral("atualizar"), QStringLiteral("--servidor"), pg, QStringLiteral("--demo")} << 2
                                            << QStringLiteral("A opção --demo só vale para \"criar\".");
        QTest::newRow("variável da senha ausente") << QStringList{QStringLiteral("criar"), QStringLiteral("--servidor"), pg, QStringLiteral("--senha-env"),
                                                                  QStringLiteral("VARNELO_TESTE_SEM_SENHA")}
                                                   << 1 << QStringLiteral("A variável de ambiente VARNELO_TESTE_SEM_SENHA, indicada em --senha-env, não está definida.");
        // This row expects no answer from the pg address within the two-second limit.
        QTest::newRow("servidor fora do ar") << QStringList{QStringLiteral("criar"), QStringLiteral("--servidor"), pg, QStringLiteral("--tempo-limite=2")} << 1
                                             << QStringLiteral("o servidor não foi encontrado ou não respondeu");
        QTest::newRow("origem que não existe") << QStringList{QStringLiteral("copiar"), QStringLiteral("--origem"), QStringLiteral("/nao/existe"), QStringLiteral("--servidor"), pg}
                                               << 1 << QStringLiteral("A pasta do banco de dados /nao/existe não foi encontrada.");
        QTest::newRow("ajuda") << QStringList{QStringLiteral("ajuda")} << 0 << QStringLiteral("Uso: varnelo-db <comando>");
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        // The variable must be absent for the row that names it to fail with exit code 1.
        qunsetenv("VARNELO_TESTE_SEM_SENHA");
        Comando c;
        QTextStream saida(&c.saida), erros(&c.erros);
        SemProgresso p;
        c.codigo = Administracao::executar(args, p, saida, erros);
        QCOMPARE(c.codigo, codigo);
        // The failure message prints both streams, so a text written to the wrong one can be seen.
        QVERIFY2((codigo == 0 ? c.saida : c.erros).contains(mensagem), qPrintable(c.erros + c.saida));
    }

    // A second "criar" refuses and leaves the first catalogue as it was; "atualizar" on a current
    // catalogue applies nothing, and refuses one a newer program changed.
    void createTwiceThenUpgrade_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("vazio") << false;
        QTest::newRow("demonstração") << true;
    }
    void createTwiceThenUpgrade()
    {
        QFETCH(bool, demo);
        static int n = 0;
        // Each row gets a target nobody used before: a new database name, or a new folder criadoN.
        const QString alvo = TestEngine::postgres() ? banco() : m_dir.filePath(QStringLiteral("criado%1").arg(++n));
        const QString srv = servidorDoMotor(alvo);
        const QString comDemo = QStringLiteral("--demo");
        Comando c = roda(demo ? QStringList{QStringLiteral("criar"), QStringLiteral("--servidor"), srv, comDemo}
                              : QStringList{QStringLiteral("criar"), QStringLiteral("--servidor"), srv});
        QVERIFY2(c.codigo == 0, qPrintable(c.erros));
        QVERIFY2(c.saida.startsWith(QStringLiteral("Catálogo dbMoranzel criado %1").arg(TestEngine::postgres() ? QStringLiteral("no banco de dados ") : QStringLiteral("em "))),
                 qPrintable(c.saida));
        QCOMPARE(c.saida.contains(QStringLiteral("com os dados de demonstração")), demo);

        // The server has no files to digest; on PostgreSQL the text of "atualizar" shows instead
        // that nothing was applied.
        const QByteArray antes = TestEngine::postgres() ? QByteArray() : resumoDosArquivos(alvo);
        // The second "criar" flips --demo, showing the refusal holds whichever way it was asked.
        c = roda(demo ? QStringList{QStringLiteral("criar"), QStringLiteral("--servidor"), srv}
                      : QStringList{QStringLiteral("criar"), QStringLiteral("--servidor"), srv, comDemo});
        QCOMPARE(c.codigo, 1);
        QVERIFY2(c.erros.contains(QStringLiteral("já contém um catálogo: nada foi feito")), qPrintable(c.erros));

        c = roda({QStringLiteral("atualizar"), QStringLiteral("--servidor"), srv});
        QVERIFY2(c.codigo == 0, qPrintable(c.erros));
        if (TestEngine::postgres())
            QCOMPARE(c.saida, QStringLiteral("O catálogo dbMoranzel já está atualizado: nenhum passo a aplicar.\n"));
        else
            QCOMPARE(resumoDosArquivos(alvo), antes);   // neither the refusal nor the upgrade wrote
        {
            // demo rows only when the first "criar" asked for them
            TADOConnection conn;
            ConnectionParams p;
            p.server = srv;
            p.database = QStringLiteral("dbMoranzel");
            p.login = QStringLiteral("postgres");
            p.sslMode = QStringLiteral("disable");
            p.create = false;
            conn.open(p);
            TQuery q(QStringLiteral("select count(*) from segUsuario where nmLogin = 'maria'"), &conn);
            q.open();
            QCOMPARE(q.field(0).asInteger(), demo ? 1 : 0);
        }

        // a step this program does not know
        if (TestEngine::postgres()) {
            // Step number 99999 is recorded as applied, which "atualizar" must take as the work of
            // a newer program and refuse, naming the step.
            QSqlDatabase db = PgCatalog::connect(QStringLiteral("passo"), servidor(alvo));
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO main._passo (nrPasso) VALUES (99999)"));
            // Releasing the handle before disconnecting, as in origemAlterada.
            db = QSqlDatabase();
            PgCatalog::disconnect(QStringLiteral("passo"));
        } else {
            EmbeddedCatalog::Options o;
            o.folder = alvo;
            o.create = false;
            QSqlDatabase db = EmbeddedCatalog::open(QStringLiteral("passo"), o);
            EmbeddedCatalog::execScript(db, QStringLiteral("INSERT INTO main._passo (nrPasso) VALUES (99999)"));
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("passo"));
        }
        c = roda({QStringLiteral("atualizar"), QStringLiteral("--servidor"), srv});
        QCOMPARE(c.codigo, 1);
        QVERIFY2(c.erros.contains(QStringLiteral("foi atualizado por uma versão mais nova do programa (passo 99999")), qPrintable(c.erros));
    }

    void upgradeNeedsACatalogue()
    {
        if (!TestEngine::postgres())
            QSKIP("só no PostgreSQL: um banco do servidor sem o catálogo");
        const QString b = banco();
        Comando c = roda({QStringLiteral("atualizar"), QStringLiteral("--servidor"), destinoPg(b).servidor});
        QCOMPARE(c.codigo, 1);
        QVERIFY2(c.erros.contains(QStringLiteral("não existe. Para criá-lo use \"criar\".")), qPrintable(c.erros));
        // The refusal must not create the missing database; the empty one created next must get a
        // different message.
        QVERIFY(!PgCatalog::databaseExists(servidor(b)));
        PgCatalog::createDatabase(servidor(b));
        c = roda({QStringLiteral("atualizar"), QStringLiteral("--servidor"), destinoPg(b).servidor});
        QCOMPARE(c.codigo, 1);
        QVERIFY2(c.erros.contains(QStringLiteral("não tem o catálogo do programa. Para criá-lo use \"criar\".")), qPrintable(c.erros));
    }

    // The demo catalogue copied: every table's rows, the same rows in the windows' queries, the
    // same users logging in with their passwords, new keys past the copied ones.
    void copyOfTheDemo()
    {
        if (!TestEngine::postgres())
            QSKIP("só no PostgreSQL: o destino da cópia é um servidor");
        const QString b = banco();
        Registro prog;
        // The copy fills r with one entry per table, holding its counts; confere is true only when
        // they agree.
        Administracao::ResultadoCopia r;
        Administracao::OpcoesCopia o;
        o.pasta = m_demo;
        try {
            Administracao::copiar(o, destinoPg(b), prog, r);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY(r.confere());
        QStringList copiadas;
        for (const auto &t : r.tabelas)
            copiadas << t.tabela;
        for (const char *t : {"dbMoranzel.segUsuario", "dbMoranzel.estMovimento", "dbFolha.folFuncionario", "dbMoranzel.segImagemSistemas"})
            QVERIFY2(copiadas.contains(QLatin1String(t)), t);
        // The table of applied steps is not among the copied tables.
        QVERIFY(!copiadas.contains(QStringLiteral("dbMoranzel._passo")));
        qint64 total = 0;
        for (const auto &t : r.tabelas)
            total += t.origem;
        QVERIFY(total > 100);
        QVERIFY(Administracao::relatorio(r).contains(QStringLiteral("Total (%1 tabelas)").arg(r.tabelas.size())));
        // the rows were reported table by table
        const auto usuarios = std::find_if(prog.etapas.cbegin(), prog.etapas.cend(),
                                           [](const Registro::Etapa &e) { return e.texto.endsWith(QLatin1String(" dbMoranzel.segUsuario")); });
        QVERIFY(usuarios != prog.etapas.cend());
        QVERIFY(usuarios->total > 0);
        QCOMPARE(usuarios->feito, usuarios->total);

        // The same parameters serve both sides: the embedded origin needs no login, and the server
        // side adds login and SSL mode.
        ConnectionParams p;
        p.database = QStringLiteral("dbMoranzel");
        p.create = false;
        p.server = QStringLiteral("embedded:") + m_demo;
        TADOConnection origem;
        origem.open(p);
        p.server = destinoPg(b).servidor;
        p.login = QStringLiteral("postgres");
        p.sslMode = QStringLiteral("disable");
        TADOConnection copia;
        copia.open(p);
        QVERIFY(copia.isPostgres());
        // The two-dot form reaches dbFolha through the connection opened on dbMoranzel.
        for (const char *sql : {"select * from segUsuario order by idPessoa", "select * from tbgPessoa order by idPessoa",
                                "select * from segImagemSistemas order by 1", "select * from dbFolha..folFuncionario order by idFuncionario",
                                "select * from estMovimento order by idMovimento", "select * from estItemLocal order by 1",
                                "select * from cntParametro order by idParametro"}) {
            const QStringList a = linhas(origem, QLatin1String(sql));
            const QStringList b2 = linhas(copia, QLatin1String(sql));
            // A non-empty origin rules out two empty results passing as equal.
            QVERIFY2(!a.isEmpty(), sql);
            QCOMPARE(b2, a);
        }

        // the program's login on the copy, as on the origin
        TADOConnection *anterior = TADOConnection::defaultConnection();
        // The login code works on the default connection, so the copy is put in its place and the
        // previous one restored afterwards.
        TADOConnection::setDefaultConnection(&copia);
        {
            TestServices svc;
            TGeral &g = svc.local();
            g.Servidor = p.server;
            g.DataBase = p.database;
            QVERIFY(g.Fazer_Login(QStringLiteral("maria"), QStringLiteral("1234")));
            QVERIFY(g.Logado);
            QCOMPARE(g.nmLogin.toLower(), QStringLiteral("maria"));
        }
        {
            TestServices svc;
            TGeral &g = svc.local();
            // A wrong password on the copy is refused.
            QVERIFY(!g.Fazer_Login(QStringLiteral("carlos"), QStringLiteral("errada")));
        }
        TADOConnection::setDefaultConnection(anterior);

        // new keys go past the copied ones
        TQuery maior(QStringLiteral("select max(idPessoa) from tbgPessoa"), &copia);
        maior.open();
        const qint64 ultimo = maior.field(0).asInteger();
        const QString semChave = recusa([&] {
            TQuery inclui(QStringLiteral("insert into tbgPessoa (nmPessoa) values ('NOVA PESSOA')"), &copia);
            inclui.execSql();
        });
        QVERIFY2(semChave.isEmpty(), qPrintable(semChave));
        TQuery nova(QStringLiteral("select idPessoa from tbgPessoa where nmPessoa = 'NOVA PESSOA'"), &copia);
        nova.open();
        QCOMPARE(nova.field(0).asInteger(), ultimo + 1);
        copia.close();

        // a database that now holds a catalogue is refused as a target
        Administracao::ResultadoCopia r2;
        // A second copy into the same database is refused, and the database is kept rather than
        // dropped.
        QVERIFY(recusa([&] { Administracao::copiar(o, destinoPg(b), prog, r2); }).contains(QStringLiteral("já contém um catálogo")));
        QVERIFY(PgCatalog::databaseExists(servidor(b)));
    }

    // The server's administrator made the role and its database, and the role reaches no other
    // database: the command copies into it as that role.
    void copyByTheDatabaseOwner()
    {
        if (!TestEngine::postgres())
            QSKIP("só no PostgreSQL: papéis e bancos do servidor");
        const QString b = banco();
        QSqlDatabase db = PgCatalog::connect(QStringLiteral("dba"), servidor(QStringLiteral("postgres")));
        auto sql = [&](const QString &t) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(t), qPrintable(q.lastError().text()));
        };
        // The DO block creates the role only when missing, so a run on a server that already has
        // it does not fail.
        sql(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vt_adm_dono') THEN CREATE ROLE vt_adm_dono LOGIN; END IF; END $$"));
        sql(QStringLiteral("CREATE DATABASE %1 OWNER vt_adm_dono").arg(b));
        // With CONNECT taken from PUBLIC, the role cannot open the postgres database, so the copy
        // must work only through the database it owns.
        sql(QStringLiteral("REVOKE CONNECT ON DATABASE postgres FROM PUBLIC"));
        const Comando c = roda({QStringLiteral("copiar"), QStringLiteral("--origem"), m_demo, QStringLiteral("--servidor"), destinoPg(b).servidor},
                               QStringLiteral("vt_adm_dono"));
        // The grant goes back right after the command and before any check, so a failing check
        // cannot leave the server locked.
        sql(QStringLiteral("GRANT CONNECT ON DATABASE postgres TO PUBLIC"));
        db = QSqlDatabase();
        PgCatalog::disconnect(QStringLiteral("dba"));
        QVERIFY2(c.codigo == 0, qPrintable(c.erros));
        // A report line with the table name and the same number twice, the back-reference \1
        // requiring the copy's count to equal the origin's, as in "dbMoranzel.segUsuario   12
        // 12".
        QVERIFY(c.saida.contains(QRegularExpression(QStringLiteral("\\ndbMoranzel\\.segUsuario +(\\d+) +\\1\\n"))));
        QVERIFY(c.saida.endsWith(QStringLiteral(" tabelas conferem.\n")));
    }

    // A row written to the origin while the copy runs: the counts differ, the comparison says
    // where, and the copy is undone.
    void countsThatDifferUndoTheCopy()
    {
        if (!TestEngine::postgres())
            QSKIP("só no PostgreSQL: o destino da cópia é um servidor");
        const QString b = banco();
        Administracao::OpcoesCopia o;
        o.pasta = origemAlterada(QString());
        // The hook runs with each table's name before that table is copied; on reaching SegGrupo
        // it writes a row to the origin's tbgRegional. It opens o.pasta, the test's own copy of
        // the demo.
        o.antesDaTabela = [&](const QString &tabela) {
            if (tabela != QLatin1String("dbMoranzel.SegGrupo"))
                return;
            EmbeddedCatalog::Options e;
            e.folder = o.pasta;
            e.create = false;
            QSqlDatabase db = EmbeddedCatalog::open(QStringLiteral("intrusa"), e);
            EmbeddedCatalog::execScript(db, QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (99, 'INTRUSA')"));
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("intrusa"));
        };
        Administracao::ResultadoCopia r;
        SemProgresso p;
        const QString erro = recusa([&] { Administracao::copiar(o, destinoPg(b), p, r); });
        QCOMPARE(erro, QStringLiteral("A contagem de linhas da cópia difere da origem: a cópia foi desfeita."));
        QVERIFY(!r.confere());
        // Exactly one line of the report is marked DIFERENTE, and it names tbgRegional.
        const QStringList diferentes = Administracao::relatorio(r).split(u'\n').filter(QStringLiteral("DIFERENTE"));
        QCOMPARE(diferentes.size(), 1);
        QVERIFY2(diferentes[0].startsWith(QStringLiteral("dbMoranzel.tbgRegional ")), qPrintable(diferentes[0]));
        // The database the copy created is dropped when the copy is undone.
        QVERIFY(!PgCatalog::databaseExists(servidor(b)));
    }

    // A copy that fails anywhere leaves no catalogue behind: the database it made is dropped, and
    // one that existed before keeps only what it had.
    void failedCopyLeavesNothing_data()
    {
        // Each row gives the SQL applied to a copy of the demo (empty uses the demo itself), the
        // table at which the hook throws (empty never matches a table), whether the database
        // exists before the copy, and a text expected in the error.
        QTest::addColumn<QString>("alteracao");
        QTest::addColumn<QString>("falhaNa");
        QTest::addColumn<bool>("existia");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("falha no meio") << QString() << QStringLiteral("dbMoranzel.segUsuario") << false << QStringLiteral("falha forçada");
        QTest::newRow("falha no meio, banco existente") << QString() << QStringLiteral("dbFolha.folCargo") << true << QStringLiteral("falha forçada");
        QTest::newRow("tabela que o destino não tem") << QStringLiteral("CREATE TABLE tbgSobra (idSobra INTEGER PRIMARY KEY); INSERT INTO tbgSobra VALUES (1);")
                                                      << QString() << false << QStringLiteral("A tabela dbMoranzel.tbgSobra da origem não existe no catálogo novo");
        QTest::newRow("coluna que o destino não tem") << QStringLiteral("ALTER TABLE tbgEmpresa ADD COLUMN dsSobra TEXT;") << QString() << true
                                                      << QStringLiteral("A coluna dsSobra da tabela dbMoranzel.tbgEmpresa da origem não existe no catálogo novo.");
        QTest::newRow("data que não é data") << QStringLiteral("UPDATE tbgPessoa SET dtCadastro = '31/02/2026' WHERE idPessoa = 3;") << QString() << false
                                             << QStringLiteral("A coluna dtCadastro da tabela dbMoranzel.tbgPessoa da origem tem um valor que não é uma data: \"31/02/2026\".");
        QTest::newRow("número que não é número") << QStringLiteral("UPDATE estItemLocal SET qtAtual = 'muito' WHERE idItemLocal = (SELECT max(idItemLocal) FROM estItemLocal);")
                                                 << QString() << false
                                                 << QStringLiteral("A coluna qtAtual da tabela dbMoranzel.estItemLocal da origem tem um valor que não é um número: \"muito\".");
        // Foreign keys are switched off on the embedded engine only so the orphan row can be
        // written; the copy must still reject it.
        QTest::newRow("chave estrangeira órfã") << QStringLiteral("PRAGMA foreign_keys = OFF; UPDATE segUsuario SET idFilial = 999 WHERE idPessoa = 2;")
                                                << QString() << false << QStringLiteral("A origem tem linhas de dbMoranzel.segUsuario que não atendem à chave estrangeira");
    }
    void failedCopyLeavesNothing()
    {
        if (!TestEngine::postgres())
            QSKIP("só no PostgreSQL: o destino da cópia é um servidor");
        QFETCH(QString, alteracao);
        QFETCH(QString, falhaNa);
        QFETCH(bool, existia);
        QFETCH(QString, mensagem);
        const QString b = banco();
        // The copy then targets a database that already existed, which must survive the failure.
        if (existia)
            QVERIFY(PgCatalog::createDatabase(servidor(b)));
        Administracao::OpcoesCopia o;
        o.pasta = alteracao.isEmpty() ? m_demo : origemAlterada(alteracao);
        o.antesDaTabela = [&](const QString &tabela) {
            if (tabela == falhaNa)
                throw DbError(QStringLiteral("falha forçada"));
        };
        Administracao::ResultadoCopia r;
        SemProgresso p;
        const QString erro = recusa([&] { Administracao::copiar(o, destinoPg(b), p, r); });
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        // A database made by the copy is gone; one that existed before is still there.
        QCOMPARE(PgCatalog::databaseExists(servidor(b)), existia);
        if (existia) {
            QSqlDatabase db = PgCatalog::connect(QStringLiteral("sobras"), servidor(b));
            QSqlQuery q(db);
            // Catalogue schemas appear in lower case in pg_namespace; a count of zero means the
            // failed copy left none behind.
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname IN ('main', 'dbfolha', 'dbseguranca')")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            // The query and the handle go before the disconnect, as elsewhere.
            q = QSqlQuery();
            db = QSqlDatabase();
            PgCatalog::disconnect(QStringLiteral("sobras"));
            // and the same database takes a good copy afterwards
            o.pasta = m_demo;
            o.antesDaTabela = nullptr;
            QVERIFY2(recusa([&] { Administracao::copiar(o, destinoPg(b), p, r); }).isEmpty(), "segunda cópia");
            QVERIFY(r.confere());
        }
    }
};

VARNELO_TEST_MAIN(TestAdministracao)
#include "tst_administracao.moc"
