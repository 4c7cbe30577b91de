/*
 * Tests the application shell: the data folder and settings file, version parsing, message and
 * folder dialogs, the program-wide error handler, command-line parsing, main-window start-up, the
 * CriaForm and CriaFormSP window factories, key preview, the data module's connection and a launch
 * of the built executable. The small window classes at the top are built through the factories or
 * shown directly so that their constructors, FormShow and FormKeyDown can be observed. Qt Test
 * runs the slots in declaration order and calls init before each one. Several slots change
 * process-wide state, such as environment variables, static hooks, the version override and the
 * error handler, and restore it before returning. The static counters of TfrmTesteModal are shared
 * between the two factory slots that use them.
 */
#include "app/Application.h"
#include "app/DataModule.h"
#include "app/Geral.h"
#include "app/Platform.h"
#include "app/Principal.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Windows used by the factory tests.
class TfrmTesteA : public TfrmSimples {
    Q_OBJECT
public:
    // The fixed 300x200 size lets criaForm check that the window keeps its designed size inside
    // the MDI frame. It also gives the centring test a known geometry.
    TfrmTesteA() { resize(300, 200); }
};

class TfrmTesteB : public TfrmTesteA {   // a subclass: never taken for an open TfrmTesteA
    Q_OBJECT
};

// A modal test window that ends itself with a preset result as soon as it is shown, so CriaForm's
// modal path returns without user input.
class TfrmTesteModal : public TfrmSimples {
    Q_OBJECT
public:
    // Static so that the test can choose the result before CriaForm constructs the window.
    // criaFormModalAndFailure uses 5 and criaFormSP uses 1.
    static inline int resultado = 5;
    // Counts shows across all instances and both slots. criaFormSP reads it before and after its
    // calls and expects exactly one more show.
    static inline int mostrado = 0;
    // Cleared before exec() is called directly, so the window stays open until it is closed and
    // exec gives Cancel.
    bool fechaSozinha = true;

protected:
    // The zero-delay timer runs done() from the event loop after the show has finished, not from
    // inside the show handler.
    void FormShow() override
    {
        ++mostrado;
        if (fechaSozinha)
            QTimer::singleShot(0, this, [this] { done(resultado); });
    }
};

class TfrmTesteFalha : public TfrmSimples {
    Q_OBJECT
public:
    // The constructor always throws a DbError, so the factory tests can check that the exception
    // is passed on, the caller's pointer is cleared and no MDI window is left behind.
    TfrmTesteFalha() { throw DbError(QStringLiteral("falhou ao criar")); }
};

class TfrmTesteTeclas : public TfrmSimples {
    Q_OBJECT
public:
    // The line edit takes focus in keyPreview, so the keys are aimed at the child while the
    // window's FormKeyDown watches them.
    TfrmTesteTeclas()
    {
        edt = new QLineEdit(this);
        edt->setGeometry(5, 5, 100, 24);
    }
    QLineEdit *edt;
    // Records every key that reached FormKeyDown, in arrival order. keyPreview expects each key to
    // appear exactly once.
    QList<int> vistas;

protected:
    // Receives keys before the focused edit does. The return value decides whether the edit still
    // gets the key, which is why A and B are typed but F5 is not.
    bool FormKeyDown(QKeyEvent *e) override
    {
        vistas << e->key();
        return e->key() == Qt::Key_F5;   // consumed: the edit never sees it
    }
};

// Throws from its event handler (an error reaching the message loop).
class Lancador : public QObject {
    Q_OBJECT
public:
    // Counts all three posted events, including those whose handler threw. errorHandler can
    // therefore wait until every event has been delivered.
    int eventos = 0;
    // Each event type in the User range stands for one case: a DbError, a std::exception, and a
    // normally handled event that proves delivery went on after the errors.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            ++eventos;
            throw DbError(QStringLiteral("Violação de chave"));
        }
        // Thrown as std::runtime_error to check that standard exceptions also reach the handler
        // with their what() text.
        if (e->type() == QEvent::User + 1) {
            ++eventos;
            throw std::runtime_error("falha padrão");
        }
        if (e->type() == QEvent::User + 2) {
            ++eventos;
            return true;
        }
        // Events of any other type fall back to QObject's default handling.
        return QObject::event(e);
    }
};

class TstShell : public QObject {
    Q_OBJECT

private slots:
    // Clears the program's terminated flag before every slot, because mainWindowStartUp sets it on
    // purpose with a refused login.
    void init() { TApplication::resetTerminated(); }

    // ---------- program data folder, version, settings ----------

    void dataFolder()
    {
        QTemporaryDir tmp;
        // VARNELO_DATA_DIR replaces the path; created when missing; trailing separator
        const QString nested = tmp.filePath(QStringLiteral("a/b/dados"));
        // The nested path does not exist yet, so TLocal must create every missing level of it.
        qputenv("VARNELO_DATA_DIR", nested.toUtf8());
        {
            TLocal local;
            // Example: for <tmp>/a/b/dados the folder becomes that path in native separators with
            // one trailing separator added, and the settings file is Config.ini inside it.
            QCOMPARE(local.PastaTemporaria, QDir::toNativeSeparators(nested) + QDir::separator());
            QVERIFY(QFileInfo(nested).isDir());
            QCOMPARE(local.Ini->fileName(), local.PastaTemporaria + QStringLiteral("Config.ini"));
            // A fresh settings file gives the embedded server and the default database name, and
            // no permissions or denials exist before a login.
            QCOMPARE(local.Servidor, QStringLiteral("embedded"));
            QCOMPARE(local.DataBase, QStringLiteral("dbMoranzel"));
            QVERIFY(local.Permissoes.isEmpty() && local.Negacoes.isEmpty());
            QVERIFY(TGeral::DiretorioAplicacao().endsWith(QDir::separator()));
        }
        // without it: the system's shared data folder + Moranzel/Varnelo
        qunsetenv("VARNELO_DATA_DIR");
        // The previous XDG_DATA_HOME is saved so that it can be put back when the slot ends.
        const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
        // Pointing XDG_DATA_HOME into the temporary folder makes the shared data folder
        // predictable. The expected path adds two fixed folder levels below it.
        qputenv("XDG_DATA_HOME", tmp.filePath(QStringLiteral("xdg")).toUtf8());
        // Only the base folder is created here; TLocal must create the two levels below it.
        QDir().mkpath(tmp.filePath(QStringLiteral("xdg")));
        {
            TLocal local;
            QCOMPARE(local.PastaTemporaria, QDir::toNativeSeparators(tmp.filePath(QStringLiteral("xdg/Moranzel/Varnelo/"))));
            QVERIFY(QFileInfo(local.PastaTemporaria).isDir());
        }
        // An empty saved value is treated as unset, so the variable is removed instead of being
        // set to an empty string.
        if (oldXdg.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldXdg);
    }

    // Checks the fixed identity values, and how the support and attachment addresses are derived
    // from the WebHost setting.
    void identityAndWebAddresses()
    {
        TestServices s;
        TLocal &l = s.local();
        QCOMPARE(l.Sistema, QStringLiteral("Varnelo"));
        QCOMPARE(l.nmSistema, QStringLiteral("Varnelo"));
        QCOMPARE(l.dsSistema, QStringLiteral("Gestão Varnelo"));
        QCOMPARE(l.CorSistema, QColor(196, 19, 19));
        QCOMPARE(l.NomeDaPastaTemporaria, QStringLiteral("Varnelo"));
        QVERIFY(l.PaginaDeSuporte.isEmpty());   // no web server configured

        // the chosen connection outlives the login window's own entries
        {
            // The entry is destroyed at the closing brace. Reading l.Conexao afterwards only works
            // if DefineConexao stored its own object and not this pointer.
            auto entrada = std::make_unique<TConexao>(TConexao{QStringLiteral("Matriz"), QStringLiteral("srv\\sql,1433"), QStringLiteral("dbMatriz")});
            l.DefineConexao(entrada.get());
        }
        QVERIFY(l.Conexao);
        QCOMPARE(l.Conexao->NomeDaConexao, QStringLiteral("Matriz"));
        QCOMPARE(l.Servidor, QStringLiteral("srv\\sql,1433"));
        QCOMPARE(l.DataBase, QStringLiteral("dbMatriz"));
        // Passing null clears the current connection.
        l.DefineConexao(nullptr);
        QVERIFY(!l.Conexao);

        // Written through the first TLocal's settings. A new TLocal reads it when constructed,
        // which is why the addresses are checked on another object.
        l.Ini->setValue(Cfg::WebHost, QStringLiteral("intranet.exemplo:8080"));
        TLocal outra;
        // The host is prefixed with the https scheme and followed by the Portal path for the
        // support page. For attachments it is followed by the ArquivosAnexados path with a
        // trailing slash.
        QCOMPARE(outra.PaginaDeSuporte, QStringLiteral("https://intranet.exemplo:8080/Portal"));
        QCOMPARE(outra.DiretorioAnexos, QStringLiteral("https://intranet.exemplo:8080/ArquivosAnexados/"));
    }

    // Only a version made of exactly four numeric parts, none too large, is accepted. Every
    // malformed row expects the built-in caption instead.
    void version_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("caption");
        const QString fallback = QStringLiteral("Varnelo - Versão 2.8.7.1");
        QTest::newRow("absent") << QString() << fallback;
        QTest::newRow("three parts") << QStringLiteral("2.9.1") << fallback;
        QTest::newRow("five parts") << QStringLiteral("1.2.3.4.5") << fallback;
        QTest::newRow("letters") << QStringLiteral("2.a.1.0") << fallback;
        QTest::newRow("empty part") << QStringLiteral("2..1.0") << fallback;
        // A part as large as 70000 must be rejected, so each part has an upper bound.
        QTest::newRow("too big") << QStringLiteral("2.70000.1.0") << fallback;
        QTest::newRow("valid") << QStringLiteral("3.10.0.2") << QStringLiteral("Varnelo - Versão 3.10.0.2");
    }

    void version()
    {
        QFETCH(QString, texto);
        QFETCH(QString, caption);
        // Replaces, for this row, the version that the platform reads from the executable. It is
        // reset to nullopt at the end so that later slots see the real version.
        Platform::setFileVersionOverride(texto);
        TestServices s;
        QCOMPARE(s.local().TituloComVersao(), caption);
        QString a = QStringLiteral("x"), b = a, c = a, d = a;
        // The four outputs are preset to x, so a failed parse can be shown to leave them
        // unchanged.
        const bool ok = TGeral::NumeroDeVersaoDoSistema(a, b, c, d);
        // Success is expected exactly for the rows whose caption differs from the fallback, which
        // here is only the valid row.
        QCOMPARE(ok, caption != QStringLiteral("Varnelo - Versão 2.8.7.1"));
        if (!ok)
            QCOMPARE(a + b + c + d, QStringLiteral("xxxx"));   // outputs untouched
        Platform::setFileVersionOverride(std::nullopt);
    }

    // Checks that TSettings reads a hand-written INI file, writes its own keys back without
    // disturbing unrelated text, and sees changes made through another instance.
    void settingsRoundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Config.ini"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file has CRLF line ends, a leading comment, another program's section with a
            // comma in a value, a lower-case connection section and a connection whose name
            // contains a space. All of these must survive the round trip.
            f.write("; escrito a mao\r\n"
                    "[Conexao.Principal]\r\nServidor=10.0.0.5\\SQLEXPRESS,1433\r\nDatabase=dbMoranzel\r\n\r\n"
                    "[Outro Programa]\r\nChave=valor, com virgula\r\n\r\n"
                    "[conexao.minuscula]\r\nServidor=x\r\n\r\n"
                    "[Conexao.Filial Norte]\r\nServidor=srv2\r\n");
        }
        TSettings ini(file);
        // Connections come in file order, Principal first and Filial Norte second, from sections
        // whose name starts with Conexao. in that exact letter case.
        const QList<TConexaoConfig> cons = ini.conexoes();
        QCOMPARE(cons.size(), 2);   // "conexao." in another letter case is not a connection
        QCOMPARE(cons[0].Nome, QStringLiteral("Principal"));
        QCOMPARE(cons[0].Servidor, QStringLiteral("10.0.0.5\\SQLEXPRESS,1433"));   // raw, as typed
        QCOMPARE(cons[1].Nome, QStringLiteral("Filial Norte"));
        // A connection section without a Database key gives an empty name, not an error.
        QCOMPARE(cons[1].Database, QString());

        QCOMPARE(ini.mensagemUltimaVersao(QStringLiteral("Varnelo")), QString());
        ini.setMensagemUltimaVersao(QStringLiteral("Varnelo"), QStringLiteral("2.8.7.1"));
        // Overwrites the server of the existing Principal section. again.conexoes() later reads it
        // back as embedded.
        ini.gravaConexao({QStringLiteral("Principal"), QStringLiteral("embedded"), QStringLiteral("dbMoranzel")});
        // The four numbers are width, height, left and top, as they are read back into
        // TPosicaoJanela below. The leading true marks the position as saved.
        ini.setBarraLateral(QString::fromLatin1(Cfg::BarraLateralManutencao), {true, 300, 400, 10, 20});
        ini.setCaminhoSalvarTextoSQL(QStringLiteral("C:\\SQL\\Textos"));
        // The value contains CR/LF and a section header. After reloading, no Injetada section may
        // exist.
        ini.setValue(Cfg::WebHost, QStringLiteral("a\r\n[Injetada]\r\nx=y"));   // stays on its line

        TSettings again(file);
        QCOMPARE(again.mensagemUltimaVersao(QStringLiteral("VARNELO")), QStringLiteral("2.8.7.1"));   // letter case ignored
        QCOMPARE(again.conexoes().at(0).Servidor, QStringLiteral("embedded"));
        const TPosicaoJanela p = again.barraLateral(QString::fromLatin1(Cfg::BarraLateralManutencao));
        QVERIFY(p.PosicaoGravada);
        QCOMPARE(QList<int>({p.Width, p.Height, p.Left, p.Top}), QList<int>({300, 400, 10, 20}));
        // A side bar that was never written reports PosicaoGravada as false.
        QVERIFY(!again.barraLateral(QString::fromLatin1(Cfg::BarraLateralTransferencia)).PosicaoGravada);
        QCOMPARE(again.caminhoSalvarTextoSQL(), QStringLiteral("C:\\SQL\\Textos"));
        QVERIFY(!again.ini().sectionExists(QStringLiteral("Injetada")));
        // nothing else was touched
        QCOMPARE(again.ini().readString(QStringLiteral("Outro Programa"), QStringLiteral("Chave")), QStringLiteral("valor, com virgula"));
        QCOMPARE(again.conexoes().at(1).Servidor, QStringLiteral("srv2"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Reading the raw text shows that the hand-written comment and the unknown lower-case
        // section were kept.
        QVERIFY(text.startsWith(QStringLiteral("; escrito a mao")));
        QVERIFY(text.contains(QStringLiteral("[conexao.minuscula]")));

        // a change made by another program is seen by the next read
        TSettings outro(file);
        // Another TSettings on the same file writes a value, and the check below expects again to
        // return it rather than an earlier value.
        outro.setCaminhoSalvarTextoSQL(QStringLiteral("/tmp/sql"));
        QTest::qWait(5);
        QCOMPARE(again.caminhoSalvarTextoSQL(), QStringLiteral("/tmp/sql"));
    }

    // Checks the sources of the database account: empty by default, then the BancoDeDados section
    // of the INI, then environment variables, which take precedence over the file.
    void databaseAccount()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Config.ini"));
        TSettings ini(file);
        QCOMPARE(ini.servidorPadrao(), QStringLiteral("embedded"));
        QCOMPARE(ini.bancoLogin(), QString());
        ini.ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("Login"), QStringLiteral("usuarioIni"));
        ini.ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("Senha"), QStringLiteral("senhaIni"));
        QCOMPARE(ini.bancoLogin(), QStringLiteral("usuarioIni"));
        QCOMPARE(ini.bancoSenha(), QStringLiteral("senhaIni"));
        // From here on, the environment overrides the INI values written just above.
        qputenv("VARNELO_DB_LOGIN", "usuarioEnv");
        qputenv("VARNELO_DB_PASSWORD", "segredoEnv");
        QCOMPARE(ini.bancoLogin(), QStringLiteral("usuarioEnv"));
        QCOMPARE(ini.bancoSenha(), QStringLiteral("segredoEnv"));

        // connecting with the account never writes the password anywhere in the data folder
        qputenv("VARNELO_DATA_DIR", dir.path().toUtf8());
        {
            TLocal l;
            // The local connection is made the default so that ConectaBD uses it and its
            // parameters can be read. The previous default is restored afterwards.
            TADOConnection conn;
            TADOConnection *prev = TADOConnection::defaultConnection();
            TADOConnection::setDefaultConnection(&conn);
            QString erro;
            // Connects through the default connection. The password must come from the environment
            // variable.
            QVERIFY(l.ConectaBD(erro));
            QCOMPARE(conn.params().password, QStringLiteral("segredoEnv"));
            TADOConnection::setDefaultConnection(prev);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Reading the whole settings file shows that the password taken from the environment was
        // not written into it.
        QVERIFY(!f.readAll().contains("segredoEnv"));
        qunsetenv("VARNELO_DB_LOGIN");
        qunsetenv("VARNELO_DB_PASSWORD");
        qunsetenv("VARNELO_DATA_DIR");
    }

    // ---------- messages ----------

    void messageBoxes()
    {
        TestServices s;
        // Another active window with its own title shows that message captions still use the
        // program's name and not the active window's title.
        QWidget outra;
        outra.setWindowTitle(QStringLiteral("Cadastro de Unidades"));
        outra.show();
        outra.activateWindow();

        // The CR is recorded unchanged. displayText turns CR, LF and CRLF into single newlines, so
        // a\r\nb\rc becomes three lines.
        QCOMPARE(s.local().MSG_OK(QStringLiteral("Linha 1\rLinha 2")), MsgResult::OK);
        QCOMPARE(s.dialogs.last().caption, QStringLiteral("Varnelo"));
        QCOMPARE(s.dialogs.last().icon, TIconeMsg::Informacao);
        QCOMPARE(s.dialogs.last().text, QStringLiteral("Linha 1\rLinha 2"));   // recorded as written
        QCOMPARE(TQtDialogs::displayText(s.dialogs.last().text), QStringLiteral("Linha 1\nLinha 2"));
        QCOMPARE(TQtDialogs::displayText(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\nc"));

        // The second argument selects the error icon; the caption stays the same.
        s.local().MSG_OK(QStringLiteral("Erro!"), true);
        QCOMPARE(s.dialogs.last().icon, TIconeMsg::Erro);
        QCOMPARE(s.dialogs.last().caption, QStringLiteral("Varnelo"));

        // Only one answer is scripted, so only the first MSG_SIM_NAO call gets Yes.
        s.dialogs.answer(MsgResult::Yes);
        QCOMPARE(s.local().MSG_SIM_NAO(QStringLiteral("Continuar?")), 6);
        QCOMPARE(s.dialogs.last().icon, TIconeMsg::Pergunta);
        QCOMPARE(s.dialogs.last().buttons, TBotoesMsg::SimNao);
        QCOMPARE(s.local().MSG_SIM_NAO(QStringLiteral("Continuar?")), 7);   // unscripted: as Escape
        for (const auto &m : s.dialogs.messages)
            QCOMPARE(m.caption, QStringLiteral("Varnelo"));

        QString dir;
        // Only one folder answer is scripted. The first SelectDirectory returns it in native
        // separators, and the second, left unanswered, returns false.
        s.dialogs.answerFolder(QStringLiteral("/tmp/destino"));
        QVERIFY(s.local().SelectDirectory(QStringLiteral("Selecione uma pasta para baixar o arquivo:"), QString(), dir));
        QCOMPARE(dir, QDir::toNativeSeparators(QStringLiteral("/tmp/destino")));
        QVERIFY(!s.local().SelectDirectory(QStringLiteral("Selecione uma pasta"), QString(), dir));
        QCOMPARE(s.dialogs.fileCaptions.first(), QStringLiteral("Selecione uma pasta para baixar o arquivo:"));

        // Both calls are recorded by the scripted dialogs instead of starting a process or
        // changing the clock, so each list grows by one.
        QVERIFY(s.local().ExecutaPrograma(QStringLiteral("calc.exe")));
        QCOMPARE(s.dialogs.processes.size(), 1);
        QVERIFY(s.local().AcertaRelogio(QDateTime(QDate(2024, 1, 2), QTime(3, 4))));
        QCOMPARE(s.dialogs.clockSets.size(), 1);
    }

    // Checks that only one loading overlay exists at a time, and that each overlay frees itself
    // when it is replaced or closed.
    void loadingOverlay()
    {
        TestServices s;
        s.local().MSG_Carregando(QStringLiteral("Carregando itens..."));
        // The QPointer becomes null when the overlay is deleted, so the later checks can wait for
        // the deletion.
        QPointer<TfrmCarregando> first = s.local().LCarregando;
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QVERIFY(first->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(first->texto(), QStringLiteral("Carregando itens..."));
        // The opacity must be 220/255, about 0.86, within 0.01.
        QVERIFY(qAbs(first->windowOpacity() - 220.0 / 255.0) < 0.01);

        // a second one replaces the first, which does not stay on the screen
        s.local().MSG_Carregando(QStringLiteral("Outro"));
        QPointer<TfrmCarregando> second = s.local().LCarregando;
        QVERIFY(second && second != first);
        // The check retries while events are processed, so a deferred deletion also passes.
        QTRY_VERIFY(!first);

        // Clears LCarregando at once, as the next check shows.
        s.local().CarregandoFechar();
        QVERIFY(!s.local().LCarregando);
        QTRY_VERIFY(!second);   // freed itself
        s.local().CarregandoFechar();   // nothing open: nothing happens
    }

    // ---------- program-wide error handler ----------

    void errorHandler()
    {
        // The handler installed here turns any error text into an error message box. It is removed
        // at the end so that other slots do not use it.
        TestServices s;
        TApplication::instalaTratadorDeErros([](const QString &t) { Geral().MSG_OK(t, true); });
        Lancador l;
        // Three events are posted in order; the first two throw different exception types.
        QCoreApplication::postEvent(&l, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&l, new QEvent(QEvent::Type(QEvent::User + 1)));
        QCoreApplication::postEvent(&l, new QEvent(QEvent::Type(QEvent::User + 2)));
        QTRY_COMPARE(l.eventos, 3);   // the loop went on after each error
        // Only two messages appear, because the third event is handled normally and shows nothing.
        QCOMPARE(s.dialogs.messages.size(), 2);
        // The expected format is a fixed prefix, a CR and then the exception's own text. It is the
        // same for DbError and std::exception.
        QCOMPARE(s.dialogs.messages[0].text, QStringLiteral("ACONTECEU UM ERRO: \rViolação de chave"));
        QCOMPARE(s.dialogs.messages[0].icon, TIconeMsg::Erro);
        QCOMPARE(s.dialogs.messages[0].caption, QStringLiteral("Varnelo"));
        QCOMPARE(s.dialogs.messages[1].text, QStringLiteral("ACONTECEU UM ERRO: \rfalha padrão"));

        // an error in a button's handler, then the button works again
        QPushButton btn;
        int cliques = 0;
        // Only the first click throws ConvertError; later clicks return normally.
        connect(&btn, &QPushButton::clicked, [&] {
            if (++cliques == 1)
                throw ConvertError(QStringLiteral("'abc' não é uma data válida."));
        });
        btn.show();
        QTest::mouseClick(&btn, Qt::LeftButton);
        QCOMPARE(s.dialogs.last().text, QStringLiteral("ACONTECEU UM ERRO: \r'abc' não é uma data válida."));
        // The second click still reaches the handler, so the button was not left blocked, and it
        // adds no new message.
        QTest::mouseClick(&btn, Qt::LeftButton);
        QCOMPARE(cliques, 2);
        QCOMPARE(s.dialogs.messages.size(), 3);
        TApplication::instalaTratadorDeErros(nullptr);
    }

    // ---------- command line ----------

    void commandLine_data()
    {
        // Arguments have the form Name=value, with a case-sensitive name that must start the
        // argument. Any position counts, argument 0 included. A later repeat replaces an earlier
        // one, and an empty value is ignored.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");   // Login, Senha, Servidor, Database, Filial
        QTest::newRow("none") << QStringList{QStringLiteral("varnelo")} << QStringList{"", "", "", "", ""};
        // Only the first = separates the name, so the Senha value keeps its own =.
        QTest::newRow("login senha filial") << QStringList{"varnelo", "Login=ana", "Senha=s3nh@=x", "Filial=12"}
                                            << QStringList{"ana", "s3nh@=x", "", "", "12"};
        QTest::newRow("server and database") << QStringList{"varnelo", "Servidor=srv\\inst,1433", "Database=dbTeste"}
                                             << QStringList{"", "", "srv\\inst,1433", "dbTeste", ""};
        // Neither login nor LOGIN matches Login, so the login stays empty while Filial is still
        // read.
        QTest::newRow("letter case differs: ignored") << QStringList{"varnelo", "login=ana", "LOGIN=bia", "Filial=3"}
                                                      << QStringList{"", "", "", "", "3"};
        QTest::newRow("later wins") << QStringList{"varnelo", "Login=ana", "Login=bia"} << QStringList{"bia", "", "", "", ""};
        QTest::newRow("argument 0 counts") << QStringList{"Login=zero"} << QStringList{"zero", "", "", "", ""};
        QTest::newRow("prefix only") << QStringList{"Filial="} << QStringList{"", "", "", "", ""};
        QTest::newRow("not a prefix") << QStringList{"xLogin=ana", " Login=ana"} << QStringList{"", "", "", "", ""};
        // Filial is kept as text. Conversion to a number happens later, in ParametroFilialNumero.
        QTest::newRow("filial kept as text") << QStringList{"Filial=abc"} << QStringList{"", "", "", "", "abc"};
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        const TParametrosLinhaDeComando p = TParametrosLinhaDeComando::le(args);
        QCOMPARE((QStringList{p.Login, p.Senha, p.Servidor, p.Database, p.Filial}), expected);
    }

    // Converting the Filial text: empty gives 0, surrounding spaces are trimmed so " 12 " gives
    // 12, and non-numeric text throws ConvertError.
    void filialParameter()
    {
        TfrmPrincipalPai frm;
        QCOMPARE(frm.ParametroFilialNumero(), 0);
        frm.ParametroFilial = QStringLiteral(" 12 ");
        QCOMPARE(frm.ParametroFilialNumero(), 12);
        frm.ParametroFilial = QStringLiteral("abc");
        QVERIFY_THROWS_EXCEPTION(ConvertError, frm.ParametroFilialNumero());
    }

    // ---------- main window ----------

    void mainWindowStartUp()
    {
        QTemporaryDir dir;
        qputenv("VARNELO_DATA_DIR", dir.path().toUtf8());
        Platform::setFileVersionOverride(QString());
        ScriptedDialogs dlg;
        int logins = 0;
        // Replaces the real login. Its return value decides whether start-up continues, and it
        // returns true only if the versioned title is already set when it runs.
        TfrmPrincipal::RodaLogin = [&](TfrmPrincipal &f) {
            ++logins;
            // the services object exists when the login runs
            return Local != nullptr && f.windowTitle() == QStringLiteral("Varnelo - Versão 2.8.7.1");
        };
        {
            // Constructing the main window runs the login exactly once.
            TfrmPrincipal frm;
            QCOMPARE(logins, 1);
            QVERIFY(!TApplication::terminated());
            QVERIFY(Local);
            QVERIFY(!frm.ImagemPadrao.isNull());
            // The main window's MDI area becomes the shared area used by TfrmSimples windows.
            QCOMPARE(TfrmSimples::areaMDI(), frm.mdiArea);
            QCOMPARE(frm.pnlStatus[1]->text(), QStringLiteral("Versão: 2.8.7.1"));
        }
        QVERIFY(!Local);   // freed with the main window

        // a refused login ends the program before the window is shown
        TfrmPrincipal::RodaLogin = [](TfrmPrincipal &) { return false; };
        {
            // With the login refused, the constructor sets the terminated flag and does not show
            // the window. The flag is cleared again below.
            TfrmPrincipal frm;
            QVERIFY(TApplication::terminated());
            QVERIFY(!frm.isVisible());
        }
        TfrmPrincipal::RodaLogin = nullptr;
        TApplication::resetTerminated();
        Platform::setFileVersionOverride(std::nullopt);
        qunsetenv("VARNELO_DATA_DIR");
    }

    // CriaForm returns -1 for a new non-modal window and 0 when an open window of the exact class
    // is brought back. An MDI frame and its window free each other when closed.
    void criaForm()
    {
        TestServices s;
        TfrmPrincipalPai frame;
        frame.show();
        QMdiArea *area = frame.mdiArea;

        TfrmTesteA *a = nullptr;
        // The reference starts null and is filled with the new window.
        QCOMPARE(s.local().CriaForm(a, false), -1);
        QVERIFY(a);
        QCOMPARE(area->subWindowList().size(), 1);
        QCOMPARE(a->subJanelaMDI(), area->subWindowList().first());
        QCOMPARE(a->size(), QSize(300, 200));   // its designed size inside the MDI frame
        // Minimised so that the reuse below can be seen to restore it.
        a->subJanelaMDI()->showMinimized();
        QVERIFY(a->subJanelaMDI()->isMinimized());

        // a subclass does not count as open
        TfrmTesteB *b = nullptr;
        QCOMPARE(s.local().CriaForm(b, false), -1);
        QVERIFY(b && static_cast<QWidget *>(b) != a);
        QCOMPARE(area->subWindowList().size(), 2);

        // the open one comes back at normal size; the reference is not touched
        TfrmTesteA *again = nullptr;
        // The return value 0 marks reuse. The open TfrmTesteB does not take the place of the
        // TfrmTesteA.
        QCOMPARE(s.local().CriaForm(again, false), 0);
        QVERIFY(!again);
        QCOMPARE(area->subWindowList().size(), 2);
        QVERIFY(!a->subJanelaMDI()->isMinimized());
        QCOMPARE(area->activeSubWindow(), a->subJanelaMDI());

        // closing the window itself closes and frees its MDI frame
        QPointer<TfrmTesteA> pa(a);
        QPointer<QMdiSubWindow> sub = a->subJanelaMDI();
        // Once the window is gone, its frame is gone too, leaving one MDI window.
        a->close();
        QTRY_VERIFY(!pa);
        QVERIFY(!sub);
        QCOMPARE(area->subWindowList().size(), 1);

        // closing the MDI frame frees the window too
        QPointer<TfrmTesteB> pb(b);
        b->subJanelaMDI()->close();
        QTRY_VERIFY(!pb);
        QVERIFY(area->subWindowList().isEmpty());
    }

    // Checks that modal windows run with exec outside the MDI area and return their result, and
    // that a constructor exception clears the pointer and adds no window.
    void criaFormModalAndFailure()
    {
        TestServices s;
        TfrmPrincipalPai frame;
        TfrmTesteModal *m = nullptr;
        TfrmTesteModal::resultado = 5;
        // The modal path returns the value passed to done(), here 5, and leaves the window hidden
        // and outside the MDI area.
        QCOMPARE(s.local().CriaForm(m, true), 5);
        QVERIFY(m);
        QVERIFY(!m->isVisible());
        QVERIFY(!m->subJanelaMDI());
        QVERIFY(frame.mdiArea->subWindowList().isEmpty());
        // closed without a result: Cancel
        m->fechaSozinha = false;
        // Closing the dialog without calling done makes exec return Cancel.
        QTimer::singleShot(0, m, [m] { m->close(); });
        QCOMPARE(m->exec(), ModalResult::Cancel);
        delete m;   // modal windows are released by their opener

        // The pointer holds a non-null value so that the test can see CriaForm set the reference
        // to null when the constructor throws.
        TfrmTesteFalha *f = reinterpret_cast<TfrmTesteFalha *>(&frame);   // stale value
        QVERIFY_THROWS_EXCEPTION(DbError, s.local().CriaForm(f, false));
        QVERIFY(!f);
        QVERIFY(frame.mdiArea->subWindowList().isEmpty());

        // through the message loop the failure shows the standard error
        TApplication::instalaTratadorDeErros([](const QString &t) { Geral().MSG_OK(t, true); });
        f = reinterpret_cast<TfrmTesteFalha *>(&frame);
        // Run from a timer so that the exception leaves through the event loop and reaches the
        // installed handler instead of this test.
        QTimer::singleShot(0, [&] { s.local().CriaForm(f, false); });
        QTRY_COMPARE(s.dialogs.messages.size(), 1);
        QCOMPARE(s.dialogs.last().text, QStringLiteral("ACONTECEU UM ERRO: \rfalhou ao criar"));
        // The reference is cleared on this path as well.
        QVERIFY(!f);
        TApplication::instalaTratadorDeErros(nullptr);
    }

    // CriaFormSP creates a new top-level window on each call at the given position. It marks the
    // window as secondary, optionally as a query window, and never places it in the MDI area.
    void criaFormSP()
    {
        TestServices s;
        TfrmPrincipalPai frame;
        const int before = TfrmTesteModal::mostrado;
        TfrmTesteModal::resultado = 1;
        TfrmTesteModal *m = nullptr;
        // After the reference come the modal flag, the Consulta flag and then x 40 and y 60. The
        // modal window returns resultado, here 1.
        QCOMPARE(s.local().CriaFormSP(m, true, true, 40, 60), 1);
        QVERIFY(m->Secundaria);
        QVERIFY(m->Consulta);
        QCOMPARE(m->pos(), QPoint(40, 60));
        // The caller deletes modal windows.
        delete m;

        // never reused: a second call creates another window
        TfrmTesteA *a1 = nullptr, *a2 = nullptr;
        // Non-modal calls return -1, as with CriaForm.
        QCOMPARE(s.local().CriaFormSP(a1, false, false, 10, 20), -1);
        QCOMPARE(s.local().CriaFormSP(a2, false, false, 15, 25), -1);
        QVERIFY(a1 && a2 && a1 != a2);
        QVERIFY(a1->Secundaria && !a1->Consulta);
        QVERIFY(a1->isVisible() && a1->isWindow());
        QVERIFY(!a1->subJanelaMDI());
        QVERIFY(frame.mdiArea->subWindowList().isEmpty());
        QCOMPARE(a2->pos(), QPoint(15, 25));
        QPointer<TfrmTesteA> p1(a1);
        a1->close();
        QTRY_VERIFY(!p1);   // nobody else releases it
        delete a2;
        // Only the modal window was shown, so the shared counter grew by exactly one.
        QCOMPARE(TfrmTesteModal::mostrado, before + 1);
    }

    // A TfrmSimples window shown outside any MDI area is centred horizontally on the primary
    // screen within 2 pixels, and closing it only hides it.
    void topLevelWindowHidesAndCentres()
    {
        TfrmTesteA w;
        w.show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(w.geometry().center().x() - screen.center().x()) <= 2);
        QPointer<TfrmTesteA> p(&w);
        w.close();
        // Lets any deferred deletion run before the check that the window still exists.
        QCoreApplication::processEvents();
        QVERIFY(p);   // hidden, not freed
        QVERIFY(!w.isVisible());
    }

    // Qt's own texts (standard dialogs and buttons) are in Portuguese.
    void qtTextsInPortuguese()
    {
        // Installs Qt's translations into the application and expects the call to report success.
        QVERIFY(TApplication::instalaTraducaoQt(qApp));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    }

    // Checks that the window sees keys before the focused edit: A and B are typed, F5 is consumed,
    // and a key the edit ignores is still seen only once.
    void keyPreview()
    {
        TfrmTesteTeclas w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.edt->setFocus();
        QTest::keyClick(w.edt, Qt::Key_A);
        QTest::keyClick(w.edt, Qt::Key_F5);
        QTest::keyClick(w.edt, Qt::Key_B);
        QCOMPARE(w.edt->text(), QStringLiteral("ab"));
        // F5 ignored by the edit would have travelled up: seen once anyway
        QCOMPARE(w.vistas, (QList<int>{Qt::Key_A, Qt::Key_F5, Qt::Key_B}));
        QTest::keyClick(w.edt, Qt::Key_F6);   // ignored by the edit, travels to the window
        // Counts the F6 entries rather than comparing the whole list, since only the number of
        // times F6 was seen matters.
        QCOMPARE(w.vistas.count(Qt::Key_F6), 1);
    }

    // Constructing TDM opens the default connection from the settings and makes it both the
    // default connection and the global DM. Destroying TDM clears both.
    void dataModuleOpensTheDefaultConnection()
    {
        QTemporaryDir dir;
        qputenv("VARNELO_DATA_DIR", dir.path().toUtf8());
        // on a server the default entry names a catalogue there; otherwise the first start makes one
        std::unique_ptr<TestCatalogue> servidor;
        // With a PostgreSQL engine a catalogue is created on the server. Otherwise servidor stays
        // null and an embedded file is expected.
        if (TestEngine::postgres())
            servidor = std::make_unique<TestCatalogue>(false, QStringLiteral("dbPadraoTeste"));
        {
            // The settings are written in their own scope, which closes before TDM is constructed.
            TSettings ini(dir.filePath(QStringLiteral("Config.ini")));
            ini.setValue(Cfg::BancoDatabasePadrao, QStringLiteral("dbPadraoTeste"));
            if (servidor)
                ini.setValue(Cfg::BancoServidorPadrao, servidor->server());
        }
        {
            TDM dm;
            QCOMPARE(DM, &dm);
            QVERIFY2(dm.ADOConnection1->isOpen(), qPrintable(dm.ErroAoConectar));
            QCOMPARE(TADOConnection::defaultConnection(), dm.ADOConnection1);
            // Exactly one of the two engines applies, chosen by whether a server catalogue was
            // made.
            QCOMPARE(dm.ADOConnection1->isEmbedded(), !servidor);
            QCOMPARE(dm.ADOConnection1->isPostgres(), bool(servidor));
            // The embedded catalogue is a file named after the database, with a .db suffix, in the
            // data folder.
            QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("dbPadraoTeste.db"))), !servidor);
            // The module's queries share the same connection.
            QCOMPARE(dm.qryUnidades.connection(), dm.ADOConnection1);
            QCOMPARE(dm.qryPermissoes.connection(), dm.ADOConnection1);
        }
        QVERIFY(!DM);
        QVERIFY(!TADOConnection::defaultConnection());
        qunsetenv("VARNELO_DATA_DIR");
    }

    // The real program: starts on an embedded catalogue and shows its main window.
    void programStarts()
    {
        // VARNELO_BUILD_DIR gives the folder of the built executable. Without an executable there,
        // the test is skipped.
        const QString exe = qEnvironmentVariable("VARNELO_BUILD_DIR") + QStringLiteral("/varnelo");
        if (!QFileInfo(exe).isExecutable())
            QSKIP("the program is not built in this build folder");
        QTemporaryDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNELO_DATA_DIR"), dir.path());
        // Asks the program to exit after its first main window is shown. It is expected to print a
        // VARNELO_SHOWN_MS line, which stdout is searched for.
        env.insert(QStringLiteral("VARNELO_EXIT_AFTER_SHOW"), QStringLiteral("first"));
        // The offscreen platform lets the window be shown without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // Login and Filial use the same Name=value form that commandLine tests.
        p.start(exe, {QStringLiteral("Login=ana"), QStringLiteral("Filial=1")});
        // Waits up to 120000 ms, two minutes, for the first start.
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(p.readAllStandardOutput().contains("VARNELO_SHOWN_MS="), "the main window was not shown");
        // The first start created the default embedded catalogue file in the data folder.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("dbMoranzel.db"))));
    }
};

VARNELO_TEST_MAIN(TstShell)
#include "tst_shell.moc"
