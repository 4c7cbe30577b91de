/*
 * Runs the login path end to end in a child process. roda builds a catalogue under a fixed server
 * clock and writes a Config.ini that points at it. It then starts either this same executable with
 * --programa or the built program, passing server, database, login, branch and password as
 * key=value arguments. main checks for --programa before QTest sees the arguments, so the child
 * becomes the real application with TfrmLogin::Executa as its login step. Once the child exits,
 * roda reads the user's last access, branch and connection count from the catalogue, and
 * semEntradaDoUsuario checks them against the fixed time and branch 2.
 */
#include "app/Application.h"
#include "app/Database.h"
#include "app/Login.h"
#include "app/Principal.h"
#include "centraldb/ServerClock.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Start-up with login, password and branch on the command line (or the password in the
// environment): a separate process logs in without any input, records the access and the
// connection, shows its main window and ends (VARNELO_EXIT_AFTER_SHOW).
//
// "--programa" turns this executable into the program itself, started the way main.cpp starts
// it with the login wired in. The built `varnelo` is run the same way when VARNELO_E2E=1.
namespace {

// Given to ServerClock while the catalogue is built and to the child as its fixed current time, so
// the seeded data and the recorded access share one instant; the expected last access in
// semEntradaDoUsuario is this text with milliseconds added.
const char *kAgora = "2026-03-10 10:00:00";   // a Tuesday inside maria's working hours

// Entry point for the child. RodaLogin is set before run so the main window logs in through
// TfrmLogin, and TfrmPrincipal is created only when run calls the factory lambda.
int rodaComoPrograma(int argc, char **argv)
{
    TApplication app(argc, argv);
    TfrmPrincipal::RodaLogin = [](TfrmPrincipal &f) { return TfrmLogin::Executa(f); };
    return app.run([] { return new TfrmPrincipal(); });
}

}

class TestLoginE2E : public QObject {
    Q_OBJECT

    struct Resultado {
        // Stays -1 when the child does not finish in time, so the exit-code check fails and prints
        // the captured output.
        int codigo = -1;
        QString saida;
        QString ultimoAcesso;
        int filial = 0;
        int conexoes = 0;
    };

    // Returns the child's exit code and merged output, plus the catalogue's record of the login
    // afterwards; prefixo holds --programa for this executable and is empty for the built program.
    Resultado roda(const QString &programa, const QStringList &prefixo, bool senhaNoAmbiente)
    {
        QTemporaryDir dados;
        // the catalogue the Config.ini entry points at (demo users: maria/1234 on branches 1 and 2)
        ServerClock::setFixed(QDateTime::fromString(QString::fromLatin1(kAgora), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        TestCatalogue cat(true);
        ServerClock::setFixed(QDateTime());

        const QString servidor = cat.server();
        {
            TIniFile ini(dados.path() + QStringLiteral("/Config.ini"));
            // Names the same server and database that the arguments also pass.
            ini.writeString(QStringLiteral("Conexao.Teste"), QStringLiteral("Servidor"), servidor);
            ini.writeString(QStringLiteral("Conexao.Teste"), QStringLiteral("Database"), QStringLiteral("dbMoranzel"));
        }

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child show its window without a display, and the
        // exit-after-show flag makes it quit once the window is shown; the trace variable is
        // removed so an inherited value cannot reach the child.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VARNELO_DATA_DIR"), dados.path());
        env.insert(QStringLiteral("VARNELO_FIXED_NOW"), QString::fromLatin1(kAgora));
        env.insert(QStringLiteral("VARNELO_EXIT_AFTER_SHOW"), QStringLiteral("1"));
        env.remove(QStringLiteral("VARNELO_SQL_TRACE"));
        QStringList args = prefixo;
        args << QStringLiteral("Servidor=") + servidor << QStringLiteral("Database=dbMoranzel") << QStringLiteral("Login=maria")
             << QStringLiteral("Filial=2");
        // Under PostgreSQL the child also gets the database login and SSL mode through its
        // environment.
        if (TestEngine::postgres()) {
            env.insert(QStringLiteral("VARNELO_DB_LOGIN"), QStringLiteral("postgres"));
            env.insert(QStringLiteral("VARNELO_DB_SSLMODE"), QStringLiteral("disable"));
        }
        // The two ways of giving the password; only the environment case keeps it out of the
        // arguments.
        if (senhaNoAmbiente)
            env.insert(QStringLiteral("VARNELO_SENHA"), QStringLiteral("1234"));
        else
            args << QStringLiteral("Senha=1234");
        p.setProcessEnvironment(env);
        // Merged channels send stderr into the same buffer, so readAll collects everything the
        // child printed, both for the failure message and for the shown-marker check.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, args);
        Resultado r;
        // After 90 s the child is killed and waited for; codigo stays -1 and saida is prefixed
        // with a not-finished marker.
        if (!p.waitForFinished(90000)) {
            p.kill();
            p.waitForFinished();
            r.saida = QStringLiteral("(não terminou) ") + QString::fromLocal8Bit(p.readAll());
            return r;
        }
        r.codigo = p.exitCode();
        r.saida = QString::fromLocal8Bit(p.readAll());

        // Queries through the parent's own catalogue connection; the subquery counts the user's
        // segConexao rows, so one login must leave exactly one row.
        TQuery q(QStringLiteral("select dtUltimoAcesso, idFilial, (select count(*) from segConexao C where C.idPessoa = U.idPessoa) AS qt "
                                "from segUsuario U where nmLogin = 'maria'"),
                 &cat.connection());
        q.open();
        r.ultimoAcesso = q.field(QStringLiteral("dtUltimoAcesso")).asString();
        r.filial = int(q.field(QStringLiteral("idFilial")).asInteger());
        r.conexoes = int(q.field(QStringLiteral("qt")).asInteger());
        return r;
    }

private slots:
    void semEntradaDoUsuario_data()
    {
        QTest::addColumn<bool>("programaConstruido");
        QTest::addColumn<bool>("senhaNoAmbiente");
        QTest::newRow("password on the command line") << false << false;
        QTest::newRow("password in the environment") << false << true;
        QTest::newRow("built program") << true << false;
    }

    void semEntradaDoUsuario()
    {
        QFETCH(bool, programaConstruido);
        QFETCH(bool, senhaNoAmbiente);
        // The default child is this test executable run with --programa. The built program is used
        // only when the end-to-end variable equals 1 and the binary in the build directory is
        // executable, and in that case it gets no prefix.
        QString programa = QCoreApplication::applicationFilePath();
        QStringList prefixo{QStringLiteral("--programa")};
        if (programaConstruido) {
            if (qEnvironmentVariableIntValue("VARNELO_E2E") != 1)
                QSKIP("VARNELO_E2E=1 runs the built program too");
            programa = qEnvironmentVariable("VARNELO_BUILD_DIR") + QStringLiteral("/varnelo");
            if (!QFileInfo(programa).isExecutable())
                QSKIP("the program is not built");
            prefixo.clear();
        }
        const Resultado r = roda(programa, prefixo, senhaNoAmbiente);
        QVERIFY2(r.codigo == 0, qPrintable(r.saida));
        QVERIFY2(r.saida.contains(QStringLiteral("VARNELO_SHOWN_MS=")), qPrintable(r.saida));   // the main window came up
        QCOMPARE(r.ultimoAcesso, QStringLiteral("2026-03-10 10:00:00.000"));
        QCOMPARE(r.filial, 2);
        QCOMPARE(r.conexoes, 1);
    }
};

int main(int argc, char **argv)
{
    // Checked before any TApplication or QTest runs, so the child never enters the test runner.
    if (argc > 1 && qstrcmp(argv[1], "--programa") == 0)
        return rodaComoPrograma(argc, argv);
    TApplication app(argc, argv);
    TestLoginE2E tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_login_e2e.moc"
