// Config.ini: written whole or not at all, read through one index, and what a first start is.
#include "app/Settings.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

QByteArray conteudo(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escreve(const QString &file, const QByteArray &texto)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

#ifdef Q_OS_UNIX
// While it lives, no file of this process may grow past `bytes`: writes beyond fail as they do on
// a full disk.
class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_antes;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~LimiteDeArquivo()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }

private:
    rlimit m_antes{};
    void (*m_sinal)(int) = nullptr;
};
#endif

}

class TestConfiguracao : public QObject {
    Q_OBJECT

private slots:
    // A write that cannot reach the disk leaves the old file exactly as it was and says so.
    void gravacaoQueFalhaNaoApagaNada()
    {
#ifndef Q_OS_UNIX
        QSKIP("the full disk is simulated with a file size limit");
#else
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Config.ini"));
        QByteArray antes = "[Conexao.Producao]\nServidor=sql.empresa\\PROD,1433\nDatabase=dbMoranzel\n";
        for (int i = 0; i < 40; ++i)
            antes += "[Outro" + QByteArray::number(i) + "]\nChave=um valor qualquer de configuracao\n";
        escreve(file, antes);
        TSettings ini(file);
        QCOMPARE(ini.conexoes().size(), 1);
        QString erro;
        {
            LimiteDeArquivo cheio(64);
            try {
                ini.setCaminhoSalvarTextoSQL(QStringLiteral("/tmp/sql"));
            } catch (const std::runtime_error &e) {
                erro = QString::fromUtf8(e.what());
            }
        }
        QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo de configuração ")), qPrintable(erro));
        QVERIFY(erro.contains(file));
        QCOMPARE(conteudo(file), antes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Config.ini")});   // no temporary left behind
        // the next write, with room on the disk, works from the file as it is
        QCOMPARE(ini.caminhoSalvarTextoSQL(), QString());
        ini.setCaminhoSalvarTextoSQL(QStringLiteral("/tmp/sql"));
        QCOMPARE(TSettings(file).caminhoSalvarTextoSQL(), QStringLiteral("/tmp/sql"));
        QCOMPARE(TSettings(file).conexoes().size(), 1);
#endif
    }

    // Look-ups through the index: letter case ignored, the first section of a name holds the
    // values, a later duplicate is listed once, and writes that move lines keep it right.
    void indice()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Config.ini"));
        escreve(file, "Solta=antes de qualquer secao\n"
                      "[A]\nx=1\n\n[b]\ny=2\n[a]\nx=9\nz=3\n[Conexao.Um]\nServidor=s1\n");
        TIniFile ini(file);
        QCOMPARE(ini.sections(), (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("Conexao.Um")}));
        QCOMPARE(ini.readString(QStringLiteral("a"), QStringLiteral("X")), QStringLiteral("1"));
        QVERIFY(!ini.valueExists(QStringLiteral("A"), QStringLiteral("z")));   // only in the second [a]
        QVERIFY(!ini.valueExists(QString(), QStringLiteral("Solta")));
        QVERIFY(ini.sectionExists(QStringLiteral("B")));
        ini.writeString(QStringLiteral("A"), QStringLiteral("nova"), QStringLiteral("n"));   // inserted inside [A]
        ini.writeString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("v"));      // a new section at the end
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("nova")), QStringLiteral("n"));
        QCOMPARE(ini.readString(QStringLiteral("b"), QStringLiteral("y")), QStringLiteral("2"));
        QCOMPARE(ini.readString(QStringLiteral("Conexao.Um"), QStringLiteral("Servidor")), QStringLiteral("s1"));
        QCOMPARE(ini.readString(QStringLiteral("c"), QStringLiteral("K")), QStringLiteral("v"));
        QCOMPARE(TIniFile(file).readString(QStringLiteral("A"), QStringLiteral("nova")), QStringLiteral("n"));
        QVERIFY(conteudo(file).startsWith("Solta=antes de qualquer secao\n[A]\nx=1\nnova=n\n"));
    }

    // The demo catalogue belongs to a workstation where the database is not configured yet.
    void primeiraExecucao_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("primeira");
        QTest::addColumn<bool>("temServidorPadrao");
        QTest::newRow("no file") << QByteArray() << true << false;
        QTest::newRow("other settings only") << QByteArray("[ServidorWeb]\nHost=intranet\n[BancoDeDados]\nLogin=app\n") << true << false;
        QTest::newRow("company server") << QByteArray("[BancoDeDados]\nServidorPadrao=sql.empresa\\PROD,1433\n") << false << true;
        QTest::newRow("a connection") << QByteArray("[Conexao.Producao]\nServidor=sql.empresa\nDatabase=dbMoranzel\n") << false << false;
        QTest::newRow("the program's own entry") << QByteArray("[Conexao.Principal]\nServidor=embedded\nDatabase=dbMoranzel\n") << false << false;
        QTest::newRow("empty default") << QByteArray("[BancoDeDados]\nServidorPadrao=\n") << true << false;
    }

    void primeiraExecucao()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, primeira);
        QFETCH(bool, temServidorPadrao);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Config.ini"));
        if (!texto.isEmpty())
            escreve(file, texto);
        const TSettings ini(file);
        QCOMPARE(ini.primeiraExecucao(), primeira);
        QCOMPARE(ini.temServidorPadrao(), temServidorPadrao);
    }
};

VARNELO_TEST_MAIN(TestConfiguracao)
#include "tst_configuracao.moc"
