/*
 * Tests the program-update path run at login. It covers folding a four-part version into one
 * number, choosing which version is offered and whether it is mandatory, asking the user,
 * downloading with a second address, the http and digest rules, confining the installer to its
 * folder, the progress text, and starting the installer. The fake downloader m_http is installed
 * once in initTestCase and emptied by init before every test. Each test builds a Cenario whose
 * Base fills the catalogue and whose dialogs record messages and started processes. versao() adds
 * the segVersaoSistema rows that Atualizacao reads.
 */
#include "tst_login_base.h"
#include "app/Atualizacao.h"
#include "app/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace LoginTeste;

namespace {

// Records what a started program would have found in its environment.
class DialogosComAmbiente : public ScriptedDialogs {
public:
    // One entry per startProcess call, holding the password variable as it was at that moment;
    // qgetenv yields an empty array if it was unset.
    QList<QByteArray> senhas;
    bool startProcess(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        // Read before delegating, so the entry shows the environment the started program would
        // inherit, not what is left after the call returns.
        senhas << qgetenv(Sessao::VariavelSenha);
        return ScriptedDialogs::startProcess(program, arguments, workingFolder);
    }
};

// The HTTP side: addresses that answer with a body; anything else fails.
struct DownloaderFalso {
    // URL to body; a URL missing here fails with the error text "404" and false, which is how
    // tests make an address fail.
    QMap<QString, QByteArray> respostas;
    // Every URL asked for, in order, failed ones included, so tests can check the fallback order
    // and that refused addresses are never asked for.
    QStringList pedidos;
    std::function<void()> durante;   // runs halfway through a download

    // The lambda captures this, so this object must outlive the installed downloader; m_http is a
    // test member and cleanupTestCase uninstalls it.
    Atualizacao::Downloader funcao()
    {
        return [this](const QString &url, const QString &destino, Atualizacao::Progresso progresso, QString *erro) {
            pedidos << url;
            if (!respostas.contains(url)) {
                *erro = QStringLiteral("404");
                return false;
            }
            const QByteArray corpo = respostas.value(url);
            // Reports half first (integer division): with a 22-byte body this calls progresso(11,
            // 22), which the login window shows as 50,00%.
            if (progresso)
                progresso(corpo.size() / 2, corpo.size());
            // Runs between the half and the full report, so whatever it observes is the
            // mid-download state.
            if (durante)
                durante();
            QFile f(destino);
            // Fails without filling *erro.
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(corpo);
            if (progresso)
                progresso(corpo.size(), corpo.size());
            return true;
        };
    }
};

// Primary download address used by default rows.
const QString kO1 = QStringLiteral("https://atualiza.exemplo/VarneloSetup.exe");
// Second address, tried when the first fails.
const QString kO2 = QStringLiteral("https://espelho.exemplo/VarneloSetup.exe");
// Body served for a successful download; its SHA-256 is the digest that matches in download_data.
const QByteArray kInstalador = QByteArrayLiteral("MZ instalador de teste");

// Adds one row to segVersaoSistema for program sistema (1 by default); hash left as an invalid
// QVariant is stored as null, meaning no digest check.
void versao(const QString &numero, bool minima, bool ativa = true, const QString &origem1 = kO1, const QString &origem2 = kO2,
            const QString &destino = QStringLiteral("Varnelo/VarneloSetup.exe"), const QVariant &hash = QVariant(), int sistema = 1)
{
    // numero must have four dot-separated parts; fewer would index past the end of p.
    const QStringList p = numero.split(u'.');
    // The parameters are always '/SILENT /SP-', which become the installer's first two arguments.
    TQuery q(QStringLiteral("insert into segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4, flAtiva, flVersaoMinima, "
                            "dsArquivoOrigem1, dsArquivoOrigem2, dsArquivoDestino, dsParametros, dsHashSHA256) "
                            "values (:s, :a, :b, :c, :d, :ativa, :minima, :o1, :o2, :destino, '/SILENT /SP-', :hash)"));
    q.bind(QStringLiteral("s"), sistema);
    q.bind(QStringLiteral("a"), p[0].toInt()).bind(QStringLiteral("b"), p[1].toInt()).bind(QStringLiteral("c"), p[2].toInt()).bind(QStringLiteral("d"), p[3].toInt());
    q.bind(QStringLiteral("ativa"), ativa ? 1 : 0).bind(QStringLiteral("minima"), minima ? 1 : 0);
    q.bind(QStringLiteral("o1"), origem1).bind(QStringLiteral("o2"), origem2).bind(QStringLiteral("destino"), destino).bind(QStringLiteral("hash"), hash);
    q.execSql();
}

}

// The version check and update: which version is offered, when it is mandatory, the download
// with its second address and checks, and the installer started with the session.
class TestAtualizacao : public QObject {
    Q_OBJECT

    QTemporaryDir m_dados;   // the local application-data folder of this run
    // Shared by every test through the installed downloader; init empties it.
    DownloaderFalso m_http;

    struct Cenario {
        Base b;
        DialogosComAmbiente dlg;
        Cenario()
        {
            TGeral &g = b.g();
            g.nnVersao1 = QStringLiteral("2");
            g.nnVersao2 = QStringLiteral("9");
            g.nnVersao3 = QStringLiteral("7");
            g.nnVersao4 = QStringLiteral("3");
            g.Versao = QStringLiteral("2.9.7.3");
            g.PaginaDeSuporte = QStringLiteral("https://portal.exemplo/Portal");
        }
    };

    // Where the installer for the default destination name ends up, inside the temporary local
    // data folder; init deletes it so each test starts without one.
    static QString destino() { return Atualizacao::CaminhoDestino(QStringLiteral("Varnelo/VarneloSetup.exe")); }

    static const QString &falhaDownload()
    {
        // Lines are separated by \r, and the address is the PaginaDeSuporte set by Cenario.
        static const QString t = QStringLiteral("Não foi possível baixar o arquivo de instalação.\rBaixe da internet e faça a instalação manualmente.\r\r"
                                                 "Endereço: https://portal.exemplo/Portal");
        return t;
    }

private slots:
    void initTestCase()
    {
        // Must come before any path is computed so the local data folder, and with it every
        // destination, lies inside the temporary folder; the check fails the run if the platform
        // ignores it.
        qputenv("XDG_DATA_HOME", m_dados.path().toUtf8());
        QVERIFY(Platform::shellFolder(Platform::PastaAppDataLocal).startsWith(QDir::toNativeSeparators(m_dados.path())));
        Atualizacao::setDownloader(m_http.funcao());
    }

    void init()
    {
        m_http.respostas.clear();
        m_http.pedidos.clear();
        m_http.durante = nullptr;
        QFile::remove(destino());
        // A mandatory update marks the application terminated, which would otherwise carry into
        // the next test.
        TApplication::resetTerminated();
    }

    void cleanupTestCase() { Atualizacao::setDownloader(nullptr); }

    void numeroVersao_data()
    {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<qint64>("numero");
        QTest::newRow("2.9.7.3") << "2.9.7.3" << qint64(2090703);
        QTest::newRow("2.10.0.0") << "2.10.0.0" << qint64(2100000);
        QTest::newRow("2.8.7.1") << "2.8.7.1" << qint64(2080701);
    }

    void numeroVersao()
    {
        QFETCH(QString, versao);
        QFETCH(qint64, numero);
        const QStringList p = versao.split(u'.');
        QCOMPARE(Atualizacao::NumeroVersao(p[0], p[1], p[2], p[3]), numero);
    }

    // Versions as "a.b.c.d" with m = mandatory, x = withdrawn (inactive), o = another program.
    void versaoMaisNova_data()
    {
        QTest::addColumn<QStringList>("versoes");
        QTest::addColumn<QString>("oferecida");
        QTest::addColumn<bool>("obrigatoria");
        QTest::newRow("nothing newer") << QStringList{"2.9.7.3", "2.9.7.2m", "2.8.0.0"} << "" << false;
        QTest::newRow("2.10.0.0 above 2.9.7.3") << QStringList{"2.9.7.3", "2.10.0.0"} << "2.10.0.0" << false;
        QTest::newRow("newest withdrawn") << QStringList{"2.10.0.0x", "2.9.8.0"} << "2.9.8.0" << false;
        QTest::newRow("older mandatory") << QStringList{"2.9.0.0m", "2.9.8.0"} << "2.9.8.0" << false;
        // Mandatory comes from any active mandatory version above the installed one, even when the
        // offered version is a newer optional one.
        QTest::newRow("newer mandatory behind the newest") << QStringList{"2.9.8.0m", "2.10.0.0"} << "2.10.0.0" << true;
        QTest::newRow("newest mandatory") << QStringList{"2.10.0.0m"} << "2.10.0.0" << true;
        // An inactive row neither is offered nor makes the update mandatory.
        QTest::newRow("withdrawn mandatory forces nothing") << QStringList{"2.11.0.0mx", "2.10.0.0"} << "2.10.0.0" << false;
        // Rows of another program are ignored even when newer and mandatory.
        QTest::newRow("another program") << QStringList{"3.0.0.0mo"} << "" << false;
    }

    void versaoMaisNova()
    {
        QFETCH(QStringList, versoes);
        QFETCH(QString, oferecida);
        QFETCH(bool, obrigatoria);
        Cenario c;
        // Gives the rows marked o a second program to belong to.
        c.b.cat.exec(QStringLiteral("INSERT INTO segSistema (idSistema, nmSistema, flAtiva) VALUES (2, 'Outro', 1)"));
        for (QString v : versoes) {
            // Version digits hold no letters, so removing the flag letters leaves the plain
            // number.
            const bool m = v.contains(u'm'), x = v.contains(u'x'), o = v.contains(u'o');
            v.remove(u'm').remove(u'x').remove(u'o');
            versao(v, m, !x, kO1, kO2, QStringLiteral("Varnelo/VarneloSetup.exe"), QVariant(), o ? 2 : 1);
        }
        const auto achada = Atualizacao::VersaoMaisNova(c.b.g());
        // Nothing to offer is an empty optional.
        QCOMPARE(achada.has_value(), !oferecida.isEmpty());
        if (achada) {
            QCOMPARE(achada->nnVersao, oferecida);
            QCOMPARE(achada->obrigatoria(), obrigatoria);
        }
    }

    // An optional version asks first; No goes on with the login, Yes installs and ends.
    void opcional_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::newRow("no") << int(MsgResult::No);
        QTest::newRow("yes") << int(MsgResult::Yes);
    }

    void opcional()
    {
        QFETCH(int, resposta);
        Cenario c;
        versao(QStringLiteral("2.10.0.0"), false);
        m_http.respostas.insert(kO1, kInstalador);
        c.dlg.answer(resposta);
        // The empty interface means no status or pause callbacks.
        const bool encerra = Atualizacao::VerificaAtualizacao(c.b.g(), {QStringLiteral("maria"), QStringLiteral("1234"), QStringLiteral("2")}, {});
        QCOMPARE(c.dlg.messages.size(), 1);
        QCOMPARE(c.dlg.messages[0].text, QStringLiteral("Existe uma nova versão deste programa: 2.10.0.0\r\rDESEJA ATUALIZAR?"));
        QCOMPARE(c.dlg.messages[0].buttons, TBotoesMsg::SimNao);
        const bool sim = resposta == MsgResult::Yes;
        QCOMPARE(encerra, sim);
        QCOMPARE(TApplication::terminated(), sim);
        // No skips the download and the installer entirely.
        QCOMPARE(m_http.pedidos.size(), sim ? 1 : 0);
        QCOMPARE(c.dlg.processes.size(), sim ? 1 : 0);
        if (!sim)
            return;
        // the installer gets login and branch on its command line, the password only in its environment
        const auto &p = c.dlg.processes[0];
        QCOMPARE(p.program, destino());
        QCOMPARE(p.arguments, (QStringList{QStringLiteral("/SILENT"), QStringLiteral("/SP-"), QStringLiteral("Login=maria"), QStringLiteral("Filial=2")}));
        // Exactly one start, and the password was in the environment during it; the next line
        // shows it is removed again afterwards.
        QCOMPARE(c.dlg.senhas, QList<QByteArray>{QByteArrayLiteral("1234")});
        QVERIFY(!qEnvironmentVariableIsSet(Sessao::VariavelSenha));
        for (const QString &a : p.arguments)
            QVERIFY(!a.contains(QStringLiteral("1234")));
        QFile f(destino());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kInstalador);
        // No partial file with the .part suffix may remain after a successful download.
        QVERIFY(!QFile::exists(destino() + QStringLiteral(".part")));
    }

    // Mandatory updates: no question; the second address when the first fails; plain HTTP only
    // when the settings allow it; a digest that does not match is refused and nothing starts.
    void download_data()
    {
        QTest::addColumn<QString>("origem1");
        QTest::addColumn<QString>("origem2");
        QTest::addColumn<QStringList>("respondem");
        QTest::addColumn<QString>("permiteHttp");
        QTest::addColumn<QVariant>("hash");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("pedidos");
        QTest::addColumn<bool>("instala");
        const QString http = QStringLiteral("http://atualiza.exemplo/VarneloSetup.exe");
        // Lower-case hex digest of kInstalador; the matching row passes it upper-cased, so the
        // comparison must ignore case.
        const QString vale = QString::fromLatin1(QCryptographicHash::hash(kInstalador, QCryptographicHash::Sha256).toHex());
        const QString arquivo = QStringLiteral("Varnelo/VarneloSetup.exe");
        QTest::newRow("first address") << kO1 << kO2 << QStringList{kO1} << "0" << QVariant() << arquivo << QStringList{kO1} << true;
        QTest::newRow("second address") << kO1 << kO2 << QStringList{kO2} << "0" << QVariant() << arquivo << QStringList{kO1, kO2} << true;
        QTest::newRow("both fail") << kO1 << kO2 << QStringList{} << "0" << QVariant() << arquivo << QStringList{kO1, kO2} << false;
        // With http refused the first address is never asked for; the second has no answer, so
        // nothing installs.
        QTest::newRow("plain http refused") << http << kO2 << QStringList{http} << "0" << QVariant() << arquivo << QStringList{kO2} << false;
        QTest::newRow("plain http allowed") << http << kO2 << QStringList{http} << "1" << QVariant() << arquivo << QStringList{http} << true;
        QTest::newRow("digest matches") << kO1 << kO2 << QStringList{kO1} << "0" << QVariant(vale.toUpper()) << arquivo << QStringList{kO1} << true;
        // Both addresses answer but neither body matches the digest, so both are tried and both
        // are rejected.
        QTest::newRow("digest differs") << kO1 << kO2 << QStringList{kO1, kO2} << "0" << QVariant(QString(64, u'0')) << arquivo
                                        << QStringList{kO1, kO2} << false;
        // The destination escapes the data folder, so the update fails before any download is
        // asked for.
        QTest::newRow("file name leaves the folder") << kO1 << kO2 << QStringList{kO1} << "0" << QVariant() << "../../VarneloSetup.exe"
                                                     << QStringList{} << false;
    }

    void download()
    {
        QFETCH(QString, origem1);
        QFETCH(QString, origem2);
        QFETCH(QStringList, respondem);
        QFETCH(QString, permiteHttp);
        QFETCH(QVariant, hash);
        QFETCH(QString, arquivo);
        QFETCH(QStringList, pedidos);
        QFETCH(bool, instala);
        Cenario c;
        // The setting is stored as the text "0" or "1".
        c.b.g().Ini->setValue(Atualizacao::PermiteHttp, permiteHttp);
        versao(QStringLiteral("2.10.0.0"), true, true, origem1, origem2, arquivo, hash);
        for (const QString &u : respondem)
            m_http.respostas.insert(u, kInstalador);

        QStringList status;
        Atualizacao::TInterface ui;
        ui.status = [&status](const QString &t) { status << t; };
        int pausas = 0;
        ui.pausa = [&pausas](int ms) { pausas += ms; };
        // A mandatory update returns true and ends the program whether or not the install worked.
        QVERIFY(Atualizacao::VerificaAtualizacao(c.b.g(), {QStringLiteral("maria"), QStringLiteral("1234"), QStringLiteral("2")}, ui));
        QVERIFY(TApplication::terminated());   // mandatory: ends either way
        QCOMPARE(m_http.pedidos, pedidos);
        QCOMPARE(c.dlg.processes.size(), instala ? 1 : 0);
        QCOMPARE(c.dlg.texts(), instala ? QStringList() : QStringList{falhaDownload()});
        // The pauses requested through the interface add up to 2000 ms in every row, failures
        // included.
        QCOMPARE(pausas, 2000);
        QCOMPARE(status.value(0), QStringLiteral("Procurando atualizações..."));
        QCOMPARE(status.value(1), QStringLiteral("Atualização obrigatória encontrada!"));
        QCOMPARE(status.value(2), QStringLiteral("Baixando o arquivo de instalação..."));
        if (!instala)
            QVERIFY(!QFile::exists(destino()));   // a refused file is not left behind
        QVERIFY(!QFile::exists(destino() + QStringLiteral(".part")));
    }

    // An optional update that cannot be downloaded lets the login go on.
    void opcionalFalha()
    {
        Cenario c;
        versao(QStringLiteral("2.10.0.0"), false);
        c.dlg.answer(MsgResult::Yes);
        // No address answers, so the download fails; being optional, the login is not ended.
        QVERIFY(!Atualizacao::VerificaAtualizacao(c.b.g(), {}, {}));
        QVERIFY(!TApplication::terminated());
        QCOMPARE(c.dlg.last().text, falhaDownload());
        QCOMPARE(c.dlg.last().icon, TIconeMsg::Erro);
    }

    // The newest active versions, for installing a chosen one; an absent one fails the download.
    void ultimasVersoes()
    {
        Cenario c;
        versao(QStringLiteral("2.8.0.0"), false);
        versao(QStringLiteral("2.10.0.0"), false);
        versao(QStringLiteral("2.10.0.1"), false, false);
        versao(QStringLiteral("2.9.7.3"), true);
        const QList<Atualizacao::TVersao> v = Atualizacao::UltimasVersoes(c.b.g(), 2);
        QCOMPARE(v.size(), 2);
        QCOMPARE(v[0].nnVersao, QStringLiteral("2.10.0.0"));
        QCOMPARE(v[1].nnVersao, QStringLiteral("2.9.7.3"));
        QCOMPARE(v[0].ArquivoOrigem1, kO1);

        // An empty version has no addresses, so it fails with the usual message without asking for
        // any URL.
        QVERIFY(!Atualizacao::BaixaEInstala(c.b.g(), Atualizacao::TVersao{}, false, {}, {}));
        QCOMPARE(c.dlg.texts(), QStringList{falhaDownload()});
        QVERIFY(m_http.pedidos.isEmpty());
    }

    void textoProgresso_data()
    {
        QTest::addColumn<qint64>("recebido");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("texto");
        // 50 of 200 is 25%, written with two decimals and a comma.
        QTest::newRow("quarter") << qint64(50) << qint64(200) << "Baixando o arquivo de instalação...  25,00%";
        QTest::newRow("a third") << qint64(1) << qint64(3) << "Baixando o arquivo de instalação...  33,33%";
        // A total of zero yields 0,00% instead of dividing by zero.
        QTest::newRow("unknown size") << qint64(10) << qint64(0) << "Baixando o arquivo de instalação...  0,00%";
    }

    void textoProgresso()
    {
        QFETCH(qint64, recebido);
        QFETCH(qint64, total);
        QFETCH(QString, texto);
        QCOMPARE(Atualizacao::TextoProgresso(recebido, total), texto);
    }

    // The login window runs the check after connecting: a mandatory update downloads with the
    // progress bar, starts the installer with the command line's session and closes the program.
    void viaJanelaDeLogin()
    {
        Cenario c;
        versao(QStringLiteral("2.10.0.0"), true);
        m_http.respostas.insert(kO2, kInstalador);
        TfrmLogin *janela = nullptr;
        QString statusNoMeio;
        int barraNoMeio = -1;
        // Samples the window's message label and progress bar while the download is halfway
        // through.
        m_http.durante = [&] {
            // The downloader may run before the window pointer is set.
            if (!janela)
                return;
            statusNoMeio = janela->lblMensagens->text();
            // -1 records that the bar was hidden at that moment.
            barraNoMeio = janela->pbDownload->isHidden() ? -1 : janela->pbDownload->value();
        };
        auto frm = std::make_unique<TfrmLogin>();
        janela = frm.get();
        frm->ParametroLogin = QStringLiteral("maria");
        frm->ParametroSenha = QStringLiteral("1234");
        frm->ParametroFilial = 2;
        frm->show();
        // The window hides itself once the update flow ends.
        QTRY_VERIFY(frm->isHidden());
        QVERIFY(!frm->FecharComOK);
        QVERIFY(TApplication::terminated());
        QCOMPARE(c.dlg.texts(), QStringList());
        // The first address has no answer, so the second one serves the file.
        QCOMPARE(m_http.pedidos, (QStringList{kO1, kO2}));
        QCOMPARE(statusNoMeio, QStringLiteral("Baixando o arquivo de instalação...  50,00%"));
        QCOMPARE(barraNoMeio, kInstalador.size() / 2);
        QCOMPARE(c.dlg.processes.size(), 1);
        // mid(2) skips the two fixed installer parameters.
        QCOMPARE(c.dlg.processes[0].arguments.mid(2), (QStringList{QStringLiteral("Login=maria"), QStringLiteral("Filial=2")}));
        QCOMPARE(c.dlg.senhas, QList<QByteArray>{QByteArrayLiteral("1234")});
        // nobody logged in: the update came first
        QVERIFY(c.b.valor(QStringLiteral("select dtUltimoAcesso from segUsuario where idPessoa = 1")).isNull());
    }

    void caminhoDestino_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("file") << "Setup.exe" << true;
        QTest::newRow("subfolder with backslash") << "Varnelo\\Setup.exe" << true;
        QTest::newRow("parent folder") << "..\\Setup.exe" << false;
        QTest::newRow("absolute") << "/tmp/Setup.exe" << false;
        QTest::newRow("drive") << "C:\\Setup.exe" << false;
        QTest::newRow("empty") << "" << false;
    }

    void caminhoDestino()
    {
        QFETCH(QString, nome);
        QFETCH(bool, aceito);
        const QString c = Atualizacao::CaminhoDestino(nome);
        // An empty result means the name was rejected.
        QCOMPARE(!c.isEmpty(), aceito);
        if (aceito)
            QVERIFY(QDir::fromNativeSeparators(c).startsWith(m_dados.path() + u'/'));
    }
};

VARNELO_TEST_MAIN(TestAtualizacao)
#include "tst_login_atualizacao.moc"
