// The main window: login flow, session banner and status, messages to the user, the working-hours
// clock with extra time, start-of-session checks, the menu table with its permissions, restart
// and installation, welcome and about windows.
#include "tst_login_base.h"

#include "app/AtualizaCPF.h"
#include "app/Atualizacao.h"
#include "app/BoasVindas.h"
#include "app/ExibirMensagem.h"
#include "app/InicioSessao.h"
#include "app/Menu.h"
#include "app/Permissoes.h"
#include "app/Principal.h"
#include "app/ProcedimentosEmpresa.h"
#include "app/RegistroJanelas.h"
#include "app/Sobre.h"
#include "app/SolicitarTempoExtra.h"
#include "centraldb/shell/ShellData.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTextBrowser>
#include <QToolButton>


using namespace LoginTeste;

namespace {

// A bare child window whose only behaviour is a fixed 200x100 size. The tests open it through
// CriaForm so that the MDI area holds a window. That is what makes the frame refuse a new login or
// closing.
class TfrmFilhaTeste : public TfrmSimples {
public:
    TfrmFilhaTeste() { resize(200, 100); }
};

}

// Each slot builds its own Fixture or Base, so the catalogue, the services and the main window are
// new for every test. The static hooks of TfrmPrincipal and InicioSessao are cleared again when
// the fixture is destroyed. Tests that end the program leave TApplication's terminated flag set,
// and init clears it before the next slot.
class TestPrincipal : public QObject {
    Q_OBJECT

    // The catalogue of the login tests, the services object and a main window shown with nobody
    // logged in yet; `entra` logs in through the window's "Fazer Login".
    struct Fixture : Base {
        // Owned here so the destructor can destroy the window at a chosen point: after the static
        // hooks are cleared and before the terminated flag is reset.
        std::unique_ptr<TfrmPrincipal> frm;
        // Read by the login hook at each call, not when the hook is installed. A test can
        // therefore change the user or password between logins; an empty value stands for a
        // cancelled login window.
        QString login = QStringLiteral("maria");
        QString senha = QStringLiteral("1234");
        // Counts how often the login hook ran. The tests compare it to tell a refused FazerLogin,
        // where the hook is never reached, from one that asked for credentials.
        int logins = 0;

        // By default the current version's news is stored in the Ini as already seen, so no
        // welcome window opens during login. welcomeOncePerVersion passes false to get that
        // window.
        explicit Fixture(bool viuNovidades = true)
        {
            if (viuNovidades)
                g().Ini->setMensagemUltimaVersao(g().nmSistema, g().Versao);
            // No hook is installed while the window is built and shown, so construction and show
            // cannot log anyone in. The hook is only assigned after show.
            TfrmPrincipal::RodaLogin = nullptr;
            frm = std::make_unique<TfrmPrincipal>();
            frm->show();
            // Captures this, so it always uses the fixture's current login and senha. Empty login
            // returns false without querying; anything else goes through the real Fazer_Login of
            // the services object.
            TfrmPrincipal::RodaLogin = [this](TfrmPrincipal &) {
                ++logins;
                return login.isEmpty() ? false : g().Fazer_Login(login, senha);
            };
        }
        // RodaLogin, MonitorPendencias and RevisaoProtocolos are static and may hold lambdas that
        // capture this fixture or a test's locals. They are cleared before those objects go out of
        // scope. Only then are the window and the terminated flag reset.
        ~Fixture()
        {
            TfrmPrincipal::RodaLogin = nullptr;
            InicioSessao::MonitorPendencias = nullptr;
            InicioSessao::RevisaoProtocolos = nullptr;
            frm.reset();
            TApplication::resetTerminated();
        }
        // Goes through the same FazerLogin the menu entry calls, so every login check of the frame
        // runs, not only Fazer_Login.
        void entra() { frm->FazerLogin(); }
    };

private slots:
    // Runs before every slot, so a test that ended the program cannot make the next one look
    // terminated from its start.
    void init() { TApplication::resetTerminated(); }

    // ---------- login flow ----------

    void loginShowsSessionInBannerAndStatus()
    {
        Fixture f;
        // the company's banner and its label colour
        const QByteArray banner = ShellDb::picture(40, 20, 0x102030, 0xFFFFFF, QStringLiteral("A"));
        // A company banner row with a label colour and a display period. The colour is written in
        // the '$' BGR form that the later check decodes to red.
        TQuery q(QStringLiteral("insert into segImagemSistemas (nmFantasiaEmpresa, imgPrincipal, cdCorLabels, dtInicio, dtFim) "
                                "values ('Alfa', :img, '$0000FF', '2026-01-01 00:00:00.000', '2026-03-09 12:00:00.000')"));
        q.bind(QStringLiteral("img"), banner);
        q.execSql();
        // Logs in through the frame with the fixture's default credentials, at the fixed server
        // time of the login fixture.
        f.entra();
        QVERIFY(f.g().Logado);
        QCOMPARE(f.frm->windowTitle(), applicationTitle() + QStringLiteral(" - Versão ") + f.g().Versao);
        // Status panels 3, 4 and 5 hold, in that order, the login, the person's full name and the
        // session clock.
        QCOMPARE(f.frm->pnlStatus[3]->text(), QStringLiteral("MARIA"));
        QCOMPARE(f.frm->pnlStatus[4]->text(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(f.frm->pnlStatus[5]->text(), QStringLiteral("10:00"));   // the first tick of the session's clock
        QCOMPARE(f.frm->lblLogin->text(), QStringLiteral("MARIA"));
        QCOMPARE(f.frm->lblFilial->text(), QStringLiteral("MATRIZ"));
        // shown until the day after dtFim: the company's banner, labels in red (0x0000FF is BGR)
        QCOMPARE(f.frm->imgBanner->pixmap().width(), 40);
        QCOMPARE(f.g().CorFontesLogin, QColor(255, 0, 0));
        // The system label is laid out so its right edge sits exactly 16 pixels inside the
        // banner's right edge.
        QVERIFY(f.frm->lblSistema->x() + f.frm->lblSistema->width() == f.frm->imgBanner->width() - 16);
        // the command-line login is used once
        QVERIFY(f.frm->ParametroLogin.isEmpty() && f.frm->ParametroSenha.isEmpty() && f.frm->ParametroFilial.isEmpty());
        QVERIFY(f.frm->tmrRelogio->isActive());   // maria's hours are enforced
        // the workstation is asked to follow the server's clock (the platform decides whether it may)
        QCOMPARE(f.dlg().clockSets, QList<QDateTime>{agora()});
        QVERIFY(!TApplication::terminated());
    }

    void loginRefusedWhileAWindowIsOpen()
    {
        Fixture f;
        f.entra();
        QCOMPARE(f.logins, 1);
        TfrmFilhaTeste *filha = nullptr;
        // CriaForm fills the null pointer with the new child window, opened in the frame's MDI
        // area; false is passed as its second argument.
        f.g().CriaForm(filha, false);
        f.login = QStringLiteral("ana");   // would change the session
        // Refused before the hook runs: logins stays at 1 and the session keeps the first user
        // even though login was changed.
        f.frm->FazerLogin();
        QCOMPARE(f.logins, 1);
        QCOMPARE(f.dlg().last().text, QStringLiteral("Feche todas as janelas antes de Fazer Login."));
        QCOMPARE(f.g().nmLogin, QStringLiteral("maria"));
        // F2 on the frame is the same "Fazer Login"
        f.dlg().clear();
        // The key is sent to the MDI area, not the frame, so the shortcut must reach FazerLogin
        // from there.
        QTest::keyClick(f.frm->mdiArea, Qt::Key_F2);
        QCOMPARE(f.logins, 1);
        QCOMPARE(f.dlg().last().text, QStringLiteral("Feche todas as janelas antes de Fazer Login."));
        // and the frame does not close over an open window
        f.dlg().clear();
        // close() returns false while a child window is open, and the user gets a different
        // message from the one for login.
        QVERIFY(!f.frm->close());
        QCOMPARE(f.dlg().last().text, QStringLiteral("Feche todas as janelas primeiro."));
        QVERIFY(!TApplication::terminated());
    }

    void cancelledLaterLoginEndsTheProgram()
    {
        Fixture f;
        f.entra();
        QVERIFY(!TApplication::terminated());
        f.login.clear();   // the login window is cancelled
        // The second login fails because the hook returns false for the empty login. Once a
        // session already existed, that ends the program instead of leaving the frame with nobody
        // logged in.
        f.frm->FazerLogin();
        QCOMPARE(f.logins, 2);
        QVERIFY(TApplication::terminated());
    }

    // ---------- messages ----------

    void messagesShownOnceEachUntilRead()
    {
        Fixture f;
        // Only messages 1 and 2 should appear. Message 1 is addressed both to group 10 and to user
        // 1, and must still show once; its title carries spaces that are trimmed. Message 2 is
        // addressed to branch 1. The others are each ruled out by one filter: another branch,
        // circulation over before the server time, not yet started, flAtiva 0, a group the user is
        // not in, or a reading already recorded.
        f.cat.exec(QStringLiteral(R"(
INSERT INTO SegGrupo (idGrupo, nmGrupo, flExclusao) VALUES (10, 'ESTOQUE', 0), (11, 'OUTRO', 0);
INSERT INTO SegUsuarioGrupo (idPessoa, idGrupo) VALUES (1, 10);
INSERT INTO tbgMensagem (idMensagem, dsTitulo, dsMensagem, dtCadastro, nnTipoMensagem, dtInicioCirculacao, dtFimCirculacao, flAtiva) VALUES
  (1, ' Grupo e usuário ', 'texto 1', '2026-03-01 08:00:00.000', 1, '2026-03-01 00:00:00.000', '2026-03-10 00:00:00.000', 1),
  (2, 'Filial', 'texto 2', '2026-03-02 08:00:00.000', 3, '2026-03-10 00:00:00.000', '2026-03-31 00:00:00.000', 1),
  (3, 'Outra filial', 'x', '2026-03-01 08:00:00.000', 2, '2026-03-01 00:00:00.000', '2026-03-31 00:00:00.000', 1),
  (4, 'Encerrada', 'x', '2026-03-01 08:00:00.000', 2, '2026-03-01 00:00:00.000', '2026-03-09 00:00:00.000', 1),
  (5, 'Futura', 'x', '2026-03-01 08:00:00.000', 2, '2026-03-11 00:00:00.000', '2026-03-31 00:00:00.000', 1),
  (6, 'Inativa', 'x', '2026-03-01 08:00:00.000', 2, '2026-03-01 00:00:00.000', '2026-03-31 00:00:00.000', 0),
  (7, 'Outro grupo', 'x', '2026-03-01 08:00:00.000', 2, '2026-03-01 00:00:00.000', '2026-03-31 00:00:00.000', 1),
  (8, 'Já lida', 'x', '2026-03-01 08:00:00.000', 2, '2026-03-01 00:00:00.000', '2026-03-31 00:00:00.000', 1);
INSERT INTO tbgDestinatarioMensagem (idMensagem, idGrupo, idUsuario, idFilial) VALUES
  (1, 10, NULL, NULL), (1, NULL, 1, NULL), (2, NULL, NULL, 1), (3, NULL, NULL, 2), (4, NULL, 1, NULL),
  (5, NULL, 1, NULL), (6, NULL, 1, NULL), (7, 11, NULL, NULL), (8, NULL, 1, NULL);
INSERT INTO tbgMensagemLida (idMensagem, idUsuario, dtLeitura) VALUES (8, 1, '2026-03-05 00:00:00.000');
INSERT INTO tbgArquivoMensagem (idMensagem, nmArquivo) VALUES (1, '20240101T120000_b.pdf'), (1, '20240101T120000_a b.pdf');
)"));
        QStringList vistas;
        QStringList anexos;
        QString corPrimeira;
        // The callback runs for each message window opened during login. The window is handled
        // from inside the callback, so the login can go on to the next message.
        AoAbrir<TfrmExibirMensagem> acao([&](TfrmExibirMensagem &m) {
            vistas << m.lblTitulo->text() + u'|' + m.mmoMensagem->toPlainText();
            // Only message 1 is marked read, so the second login can show that Escape leaves a
            // message unread.
            if (m.idMensagem() == 1) {
                corPrimeira = m.lblTitulo->styleSheet();
                for (int i = 0; i < m.lsbArquivos->count(); ++i)
                    anexos << m.lsbArquivos->item(i)->text();
                m.btnMarcarLida->click();
            } else {
                QTest::keyClick(&m, Qt::Key_Escape);   // stays unread
            }
        });
        f.entra();
        // Two recipient rows for message 1 still produce one window, and only messages that pass
        // every filter are shown.
        QCOMPARE(vistas, (QStringList{QStringLiteral("Grupo e usuário|texto 1"), QStringLiteral("Filial|texto 2")}));
        // Attachment names are shown without the prefix up to the first underscore. "a b.pdf"
        // comes before "b.pdf" although it was inserted after it.
        QCOMPARE(anexos, (QStringList{QStringLiteral("a b.pdf"), QStringLiteral("b.pdf")}));
        // Message 1 has type 1, and its title style sheet carries red; message 2 has a different
        // type.
        QVERIFY(corPrimeira.contains(QColor(Qt::red).name()));
        // Marking a message read stores the fixed server time as dtLeitura for that message and
        // user.
        QCOMPARE(f.valor(QStringLiteral("select dtLeitura from tbgMensagemLida where idMensagem = 1 and idUsuario = 1")).toString(),
                 QStringLiteral("2026-03-10 10:00:00.000"));

        // the next login shows only the one left unread
        vistas.clear();
        f.entra();
        // The message closed with Escape had no reading stored, so it comes back on the next
        // login; message 1 does not.
        QCOMPARE(vistas, QStringList{QStringLiteral("Filial|texto 2")});
    }

    void attachmentDownload()
    {
        Fixture f;
        // The web server host and the attachment directory are set before the downloads, which
        // build their address from them.
        f.g().Ini->ini().writeString(QStringLiteral("ServidorWeb"), QStringLiteral("Host"), QStringLiteral("intranet.exemplo"));
        f.g().DiretorioAnexos = QStringLiteral("https://intranet.exemplo/ArquivosAnexados/");
        f.cat.exec(QStringLiteral(R"(
INSERT INTO tbgMensagem (idMensagem, dsTitulo, dsMensagem, dtCadastro, nnTipoMensagem, dtInicioCirculacao, dtFimCirculacao, flAtiva) VALUES
  (1, 'Manual', 'anexo', '2026-03-01 08:00:00.000', 2, '2026-03-01 00:00:00.000', '2026-03-31 00:00:00.000', 1);
INSERT INTO tbgArquivoMensagem (idMensagem, nmArquivo) VALUES (1, '20240101T120000_Manual do sistema.pdf'), (1, '20240101T12000/../../x.pdf');
)"));
        QTemporaryDir pasta;
        QStringList urls;
        QStringList progresso;
        // Replaces the real transfer. It records the requested address, reports half progress and
        // writes a small file at the destination the window chose, then reports success.
        Atualizacao::setDownloader([&](const QString &url, const QString &destino, Atualizacao::Progresso p, QString *) {
            urls << url;
            p(50, 100);
            QFile arq(destino);
            arq.open(QIODevice::WriteOnly);
            arq.write("PDF");
            return true;
        });
        TfrmExibirMensagem m;
        m.Carrega(1, QStringLiteral("Manual"), 2);
        QCOMPARE(m.lsbArquivos->count(), 2);
        // The order of the two attachments in the list is not fixed here, so the manual's row is
        // found by its shown text.
        const int manual = m.lsbArquivos->item(0)->text() == QLatin1String("Manual do sistema.pdf") ? 0 : 1;
        // The scripted folder dialog answers with the temporary directory; one answer is queued
        // before each double click.
        f.dlg().answerFolder(pasta.path());
        m.lsbArquivosDblClick(manual);
        // The address is the attachment directory, then MensagensUsuario/, then the stored name
        // with spaces percent-encoded. The stored name keeps its prefix.
        QCOMPARE(urls, QStringList{QStringLiteral("https://intranet.exemplo/ArquivosAnexados/MensagensUsuario/20240101T120000_Manual%20do%20sistema.pdf")});
        // The file is saved in the chosen folder under its full stored name, prefix included, not
        // under the shown name.
        QVERIFY(QFile::exists(pasta.filePath(QStringLiteral("20240101T120000_Manual do sistema.pdf"))));
        QCOMPARE(f.dlg().last().text, QStringLiteral("Download Concluído!"));
        QCOMPARE(m.lblStatus->text(), QStringLiteral("Download Concluído!"));

        // a stored name that would leave the chosen folder is refused before any transfer
        f.dlg().answerFolder(pasta.path());
        // The other attachment's stored name contains "/../../", which would resolve outside the
        // chosen folder. It is rejected and the downloader is never called, so urls keeps one
        // entry.
        m.lsbArquivosDblClick(1 - manual);
        QCOMPARE(urls.size(), 1);
        QVERIFY(f.dlg().last().text.startsWith(QStringLiteral("Erro: ")));
        QCOMPARE(f.dlg().last().icon, TIconeMsg::Erro);

        // a failed transfer leaves nothing behind and reports the error
        Atualizacao::setDownloader([&](const QString &, const QString &destino, Atualizacao::Progresso, QString *erro) {
            QFile arq(destino);
            arq.open(QIODevice::WriteOnly);
            arq.write("meio");
            *erro = QStringLiteral("HTTP 404");
            return false;
        });
        // The manual saved earlier is deleted first, so the empty-folder check below only concerns
        // what the failed transfer left.
        QFile::remove(pasta.filePath(QStringLiteral("20240101T120000_Manual do sistema.pdf")));
        f.dlg().answerFolder(pasta.path());
        m.lsbArquivosDblClick(manual);
        // The error text from the downloader is wrapped as "Erro: EDownload | Mensagem: <text>."
        QCOMPARE(f.dlg().last().text, QStringLiteral("Erro: EDownload | Mensagem: HTTP 404."));
        // The partial file written before the failure is removed.
        QVERIFY(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
        // Puts the real downloader back, since setDownloader is static and would otherwise affect
        // later tests.
        Atualizacao::setDownloader(nullptr);
    }

    // ---------- working hours ----------

    void loginAfterHoursAsksForExtraTimeAndCloses_data()
    {
        QTest::addColumn<bool>("pede");
        QTest::newRow("não pede") << false;
        QTest::newRow("pede tempo extra") << true;
    }
    void loginAfterHoursAsksForExtraTimeAndCloses()
    {
        QFETCH(bool, pede);
        Fixture f;
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(19, 0)));
        // The parameter row named EXPEDIENTE holds the extra-time limit of 02:00 that the request
        // window announces in extraTimeRequestChecks.
        f.cat.exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, vlTexto) VALUES (8979, 'EXPEDIENTE', '02:00')"));
        // Two answers in the order the dialogs appear: OK for the closing notice, then Yes or No
        // to the question about asking for extra time.
        f.dlg().answer(MsgResult::OK);
        f.dlg().answer(pede ? MsgResult::Yes : MsgResult::No);
        // Only reached on Yes. Asks for 01:30 with a justification longer than the 20-character
        // minimum.
        AoAbrir<TfrmSolicitarTempoExtra> pedido([](TfrmSolicitarTempoExtra &w) {
            w.edtTempo->setText(QStringLiteral("01:30"));
            w.mmoJustificativa->setPlainText(QStringLiteral("Fechamento do inventário do mês."));
            w.btnGravar->click();
        });
        f.entra();
        QVERIFY(f.dlg().texts().contains(QStringLiteral("O horário do seu expediente encerrou às 18:00\r\rO Sistema será fechado!")));
        QVERIFY(f.dlg().texts().contains(QStringLiteral("Deseja Solicitar Tempo Extra?")));
        // The program closes whether or not extra time was asked for. A request only records a row
        // for a manager to act on.
        QVERIFY(TApplication::terminated());
        QCOMPARE(pedido.vezes, pede ? 1 : 0);
        QCOMPARE(f.valor(QStringLiteral("select count(*) from tbgSolicitacaoHoraExtra")).toInt(), pede ? 1 : 0);
        if (pede)
            QCOMPARE(f.valor(QStringLiteral("select tempoSolicitado from tbgSolicitacaoHoraExtra")).toString(),
                     QStringLiteral("2026-03-10 19:30:00.000"));
    }

    void clockWarnsAndApprovedExtraTimeExtends()
    {
        Fixture f;
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(17, 45)));
        f.entra();
        QVERIFY(!TApplication::terminated());
        // By the times checked in this test, a tick shows dtServidor in panel 5 and then moves it
        // ten minutes on. Login at 17:45 leaves 17:55; the next tick shows 17:55, and the one
        // after shows 18:05.
        QCOMPARE(f.g().dtServidor, QDateTime(QDate(2026, 3, 10), QTime(17, 55)));   // advanced by the first tick

        // the last ten minutes: warning and the question, the program stays
        f.dlg().clear();
        // At 17:55 five minutes are left, fewer than ten, so the warning and the extra-time
        // question come up. With no answer queued, the program stays open.
        f.frm->TickRelogio();
        QCOMPARE(f.dlg().texts().value(0), QStringLiteral("Faltam menos de 10 minutos para encerrar o seu expediente.\r\r18:00 O sistema será "
                                                          "FECHADO automaticamente!\r\rFinalize e salve suas atividades."));
        QCOMPARE(f.dlg().texts().value(1), QStringLiteral("Deseja Solicitar Tempo Extra?"));
        QVERIFY(!TApplication::terminated());
        QCOMPARE(f.frm->pnlStatus[5]->text(), QStringLiteral("17:55"));

        // past the end with an approved extra time for today (a later one of another day does not count)
        f.cat.exec(QStringLiteral(
            "INSERT INTO tbgSolicitacaoHoraExtra (dtSolicitacao, tempoSolicitado, idUsuarioSolicita, idFilialSolicita, dsJustificativa, idStatus) VALUES "
            "('2026-03-10 17:50:00.000', '2026-03-10 19:30:00.000', 1, 1, 'aprovada', 3),"
            "('2026-03-10 17:50:00.000', '2026-03-10 20:30:00.000', 1, 1, 'pendente', 1),"
            "('2026-03-09 17:50:00.000', '2026-03-11 21:00:00.000', 1, 1, 'outro dia', 3),"
            "('2026-03-10 17:50:00.000', '2026-03-10 22:00:00.000', 2, 1, 'outra pessoa', 3)"));
        f.dlg().clear();
        f.frm->TickRelogio();   // 18:05
        QVERIFY(!TApplication::terminated());
        QVERIFY(f.dlg().messages.isEmpty());
        // The approved request moves the end of working hours from 18:00 to its requested 19:30,
        // so the tick at 18:05 shows no message.
        QCOMPARE(f.g().DataHoraFimExpediente, QDateTime(QDate(2026, 3, 10), QTime(19, 30)));
        QCOMPARE(f.frm->pnlStatus[5]->text(), QStringLiteral("18:05"));

        // and when that ends too, the program closes
        f.g().dtServidor = QDateTime(QDate(2026, 3, 10), QTime(19, 31));
        f.frm->TickRelogio();
        QCOMPARE(f.dlg().texts().value(0), QStringLiteral("O horário do seu expediente encerrou às 19:30\r\rO Sistema será fechado!"));
        QVERIFY(TApplication::terminated());
    }

    void clockBeforeHoursAndDayWithoutRule()
    {
        Fixture f;
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(7, 15)));
        f.entra();
        // The time left is the rule's start minus the server time: 08:00 - 07:15 = 00:45:00. The
        // program closes before the session starts.
        QVERIFY(f.dlg().texts().contains(
            QStringLiteral("Faltam 00:45:00 para começar seu expediente.\r\rO início está cadastrado para 08:00\r\rO Sistema será fechado!")));
        QVERIFY(TApplication::terminated());

        // The same fixture logs in again, so the flag left by the first login is cleared by hand.
        TApplication::resetTerminated();
        // The next day has no working-hours rule for this user. That alone closes the program,
        // with no icon on the message.
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(10, 0)));   // Wednesday: no rule
        f.dlg().clear();
        f.entra();
        QCOMPARE(f.dlg().texts().value(0), QStringLiteral("Você não possui expediente cadastrado para o dia de hoje.\r\rO Sistema será fechado!"));
        QCOMPARE(f.dlg().last().icon, TIconeMsg::Nenhum);
        QVERIFY(TApplication::terminated());
    }

    void hoursNotEnforcedStopsTheClock()
    {
        Fixture f;
        // With this flag on, even a login at 23:00 is allowed: the clock timer is not started and
        // panel 5 stays empty.
        f.cat.exec(QStringLiteral("UPDATE segUsuario SET flBurlaLimiteHorarioExpediente = 1 WHERE idPessoa = 1"));
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(23, 0)));
        f.entra();
        QVERIFY(!TApplication::terminated());
        QVERIFY(!f.frm->tmrRelogio->isActive());
        QVERIFY(f.frm->pnlStatus[5]->text().isEmpty());
    }

    void extraTimeRequestChecks_data()
    {
        QTest::addColumn<QString>("tempo");
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<QString>("mensagem");
        const QString boa = QStringLiteral("Conferência das notas de entrada.");
        // A time that is not a valid hh:mm, such as 25:10, gets the same message as an empty one.
        QTest::newRow("sem tempo") << QString() << boa << QStringLiteral("O Tempo Extra é Obrigatório");
        QTest::newRow("hora inválida") << QStringLiteral("25:10") << boa << QStringLiteral("O Tempo Extra é Obrigatório");
        // A justification of blanks only counts as missing, not as too short.
        QTest::newRow("sem justificativa") << QStringLiteral("01:00") << QStringLiteral("   ") << QStringLiteral("A justificativa é Obrigatória");
        // "nota atrasada" has 13 characters, below the 20 required.
        QTest::newRow("curta") << QStringLiteral("01:00") << QStringLiteral("nota atrasada")
                               << QStringLiteral("A justificativa deve contér pelo menos 20 Caracteres");
        // 02:01 is one minute over the 02:00 limit. 02:00 itself is accepted by the last row, so
        // the limit is inclusive.
        QTest::newRow("acima do máximo") << QStringLiteral("02:01") << boa << QStringLiteral("O tempo extra informado excede o máximo permitido.");
        QTest::newRow("gravada") << QStringLiteral("02:00") << boa
                                 << QStringLiteral("SOLICITAÇÃO CADASTRADA COM SUCESSO\rEntre em Contato com o Gestor pro mesmo Atender a Solicitação.");
    }
    void extraTimeRequestChecks()
    {
        QFETCH(QString, tempo);
        QFETCH(QString, justificativa);
        QFETCH(QString, mensagem);
        Base b;
        b.cat.exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, vlTexto) VALUES (8979, 'EXPEDIENTE', '02:00')"));
        QVERIFY(b.g().Fazer_Login(QStringLiteral("maria"), QStringLiteral("1234")));
        TfrmSolicitarTempoExtra w;
        w.show();
        QCOMPARE(w.lblObs->text(), QStringLiteral("Obs.: Limite Horário Extra permitido é de 02:00 horas"));
        w.edtTempo->setText(tempo);
        w.mmoJustificativa->setPlainText(justificativa);
        w.btnGravar->click();
        QCOMPARE(b.dlg().last().text, mensagem);
        const bool gravou = mensagem.startsWith(QStringLiteral("SOLICITAÇÃO"));
        QCOMPARE(b.dlg().last().icon, gravou ? TIconeMsg::Informacao : TIconeMsg::Erro);
        // On success the window closes with an information icon. On every error it stays open with
        // an error icon and nothing is written.
        QCOMPARE(w.isVisible(), !gravou);
        QCOMPARE(b.valor(QStringLiteral("select count(*) from tbgSolicitacaoHoraExtra")).toInt(), gravou ? 1 : 0);
        if (gravou)
            QCOMPARE(b.valor(QStringLiteral("select CONCAT(tempoSolicitado, '|', idUsuarioSolicita, '|', idFilialSolicita, '|', idStatus) "
                                            "from tbgSolicitacaoHoraExtra"))
                         .toString(),
                     QStringLiteral("2026-03-10 20:00:00.000|1|1|1"));
    }

    // ---------- start-of-session checks ----------

    void pendingAcceptancesAndLimitedUse()
    {
        Fixture f;
        // The parameter gives 30 minutes of limited use. Three pending-acceptance rows for user 1
        // are inserted out of type order; type 4 is flagged as notify only.
        f.cat.exec(QStringLiteral(R"(
INSERT INTO cntParametro (idParametro, nmParametro, vlInteger) VALUES (9239, 'BLOQUEIO - Minutos', 30);
INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia, flApenasNotifica) VALUES
  (1, 8, 0, 3, 0), (1, 1, 0, 3, 0), (1, 4, 0, 3, 1);
)"));
        QStringList chamadas;
        // Records each type and its notify-only flag in call order. For type 1 it sets the global
        // flag that turns on limited use; the other types leave it alone.
        InicioSessao::MonitorPendencias = [&](int tipo, bool apenasNotifica) {
            chamadas << QStringLiteral("%1:%2").arg(tipo).arg(int(apenasNotifica));
            if (tipo == 1)
                Geral().flLimitaFunerarioGestorPendencias = true;
        };
        f.entra();
        // fixed order, whatever the order of the rows (one row per user and type)
        QCOMPARE(chamadas, (QStringList{QStringLiteral("1:0"), QStringLiteral("4:1"), QStringLiteral("8:0")}));
        QVERIFY(f.dlg().texts().contains(QStringLiteral("Você Possui Pendências de Aceite.\rVocê Terá Apenas 30 Mintuos de Uso do sistema.\r"
                                                       "Corrija as pendências para se ter o uso liberado sem restrições")));
        // Limited use ends at the login time plus the parameter: 10:00 + 30 minutes = 10:30.
        QCOMPARE(f.frm->DataHoraFinalBloqueio, QDateTime(QDate(2026, 3, 10), QTime(10, 30)));

        // the limit is reached by the server's time
        f.dlg().clear();
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 29)));
        f.frm->TickRelogio();
        QVERIFY(!TApplication::terminated());
        // Reaching the limit exactly, not only passing it, closes the program.
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 30)));
        f.frm->TickRelogio();
        QCOMPARE(f.dlg().last().text, QStringLiteral("O Limite Definido Para Uso devido ter Bloqueio de Pendências Foi Atingido.\rO Sistema Será "
                                                     "Fechado a seguir.\rRegularize as Pendências para Utilizar o Sistema Normalmente!"));
        QVERIFY(TApplication::terminated());
    }

    void limitedUseKeepsTheClockWithoutWorkingHours()
    {
        Fixture f;
        // Working hours are not enforced for this user, but one pending acceptance is set up. The
        // hook then sets the limited-use flag for every type.
        f.cat.exec(QStringLiteral("UPDATE segUsuario SET flBurlaLimiteHorarioExpediente = 1 WHERE idPessoa = 1;"
                                  "INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia, flApenasNotifica) VALUES (1, 2, 0, 3, 0);"));
        InicioSessao::MonitorPendencias = [](int, bool) { Geral().flLimitaFunerarioGestorPendencias = true; };
        f.entra();
        // The timer runs for the limited-use countdown even though the working-hours check alone
        // would stop it, as hoursNotEnforcedStopsTheClock shows.
        QVERIFY(f.frm->tmrRelogio->isActive());
        f.frm->TickRelogio();
        QVERIFY(f.frm->tmrRelogio->isActive());   // counting down the limited use
    }

    void cpfWindowForUserWithoutCpf()
    {
        Fixture f;
        f.login = QStringLiteral("ana");   // no CPF, holidays over: she logs in
        // Clears the inactive date of person 2, the user behind the "ana" login, so the login
        // itself succeeds.
        f.cat.exec(QStringLiteral("UPDATE segUsuario SET dtInativo = NULL WHERE idPessoa = 2"));
        QStringList passos;
        // The CPF window is driven from inside its callback. It cannot be closed, the first number
        // is rejected, and the second is accepted.
        AoAbrir<TfrmAtualizaCPF> cpf([&](TfrmAtualizaCPF &w) {
            // no way out but a valid CPF
            QVERIFY(!w.close());
            w.edtCPF->setText(QStringLiteral("11144477736"));
            w.btnGravar->click();
            passos << f.dlg().last().text;
            w.edtCPF->setText(QStringLiteral("11144477735"));
            w.btnGravar->click();
            passos << f.dlg().last().text;
        });
        f.entra();
        QCOMPARE(cpf.vezes, 1);
        QCOMPARE(passos, (QStringList{QStringLiteral("O CPF é Obrigatório E/OU foi Informado Errado!"),
                                      QStringLiteral("CPF atualizado com sucesso!\rIMPRIMIR BOLETOS E ENTREGAR AO CLIENTE!")}));
        // The session keeps the CPF formatted with dots and a dash, while tbgPessoaFisica stores
        // only the digits.
        QCOMPARE(f.g().CPF, QStringLiteral("111.444.777-35"));
        QCOMPARE(f.valor(QStringLiteral("select cdCPF from tbgPessoaFisica where idPessoa = 2")).toString(), QStringLiteral("11144477735"));
        // Saving the CPF also writes one contract event with event type 10, the person and the
        // server time.
        QCOMPARE(f.valor(QStringLiteral("select CONCAT(dsSuma, '|', idTipoEvento, '|', idPessoa, '|', dtEvento) from cntEventoContrato")).toString(),
                 QStringLiteral("ATUALIZAÇÃO DO CPF(TELA LOGIN)|10|2|2026-03-10 10:00:00.000"));
    }

    void cpfWindowWritesAllOrNothing()
    {
        Base b;
        QVERIFY(b.g().Fazer_Login(QStringLiteral("maria"), QStringLiteral("1234")));
        // With no event types left, writing the event fails. The CPF update must be undone with
        // it, and the window stays open.
        b.cat.exec(QStringLiteral("DELETE FROM cntTipoEvento"));   // the event cannot be recorded
        TfrmAtualizaCPF w;
        w.show();
        w.edtCPF->setText(QStringLiteral("11144477735"));
        w.btnGravar->click();
        QCOMPARE(b.dlg().last().text, QStringLiteral("Erro ao atualizar o CPF"));
        QVERIFY(w.isVisible());
        // The CPF already stored for person 1 is unchanged.
        QCOMPARE(b.valor(QStringLiteral("select cdCPF from tbgPessoaFisica where idPessoa = 1")).toString(), QStringLiteral("52998224725"));
    }

    void fleetContractMonth_data()
    {
        QTest::addColumn<QDate>("final");
        QTest::addColumn<bool>("conta");
        // The rule counts a final date in an earlier month, even a year back, or later in the
        // current month. A date in the next month or in the same month of the next year does not
        // count.
        QTest::newRow("dezembro passado") << QDate(2025, 12, 20) << true;
        QTest::newRow("março do ano passado") << QDate(2025, 3, 1) << true;
        QTest::newRow("este mês, depois de hoje") << QDate(2026, 1, 31) << true;
        QTest::newRow("mês que vem") << QDate(2026, 2, 1) << false;
        QTest::newRow("janeiro do ano que vem") << QDate(2027, 1, 5) << false;
    }
    void fleetContractMonth()
    {
        QFETCH(QDate, final);
        QFETCH(bool, conta);
        const QDate hoje(2026, 1, 15);
        QCOMPARE(InicioSessao::ContratoNoMes(final, hoje), conta);

        // the database count follows the same rule
        TestCatalogue cat;
        TestServices svc;
        // The database count uses the server clock, fixed here at 09:00 on the test's day, and
        // reset to a null QDateTime at the end.
        ServerClock::setFixed(hoje.startOfDay().addSecs(3600 * 9));
        // Two contracts with the same final date; the one with flFinalizado 1 is never counted, so
        // the count is 1 or 0.
        cat.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS frtContratoFrota (idContratoFrota INTEGER PRIMARY KEY, nmContrato VARCHAR(100), "
                                "dtFinal DATETIME, flFinalizado BIT NOT NULL DEFAULT 0)"));
        TQuery q(QStringLiteral("insert into frtContratoFrota (nmContrato, dtFinal, flFinalizado) values ('C', :dt, 0), ('F', :dt2, 1)"));
        q.bind(QStringLiteral("dt"), final.startOfDay());
        q.bind(QStringLiteral("dt2"), final.startOfDay());
        q.execSql();
        QCOMPARE(InicioSessao::ContaContratosFrota(Geral()), conta ? 1 : 0);
        ServerClock::setFixed(QDateTime());
    }

    void fleetContractWindowOnFirstSessionOnly()
    {
        Fixture f;
        f.cat.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS frtContratoFrota (idContratoFrota INTEGER PRIMARY KEY, nmContrato VARCHAR(100), dtFinal DATETIME, "
            "flFinalizado BIT NOT NULL DEFAULT 0);"
            "INSERT INTO frtContratoFrota (nmContrato, dtFinal, flFinalizado) VALUES ('C', '2025-12-31 00:00:00.000', 0);"
            "INSERT INTO SegGrupo (idGrupo, nmGrupo, flExclusao) VALUES (76, 'CONTRATOS', 0);"
            "INSERT INTO SegUsuarioGrupo (idPessoa, idGrupo) VALUES (1, 76);"));
        int abertas = 0;
        // Registers a factory by class name that only counts openings. The user is in group 76,
        // which the contracts window needs.
        RegistroJanelas::registra(QString::fromLatin1(InicioSessao::ClasseContratosFrota), [&] { ++abertas; });
        f.entra();
        QCOMPARE(abertas, 1);
        f.entra();
        // Logging in again in the same program does not open the window a second time.
        QCOMPARE(abertas, 1);   // only after the program's first login
        // Replaced with a factory that does nothing, so the registry keeps no lambda that points
        // at this test's local counter.
        RegistroJanelas::registra(QString::fromLatin1(InicioSessao::ClasseContratosFrota), [] {});
    }

    void protocolReviewAtEachSessionStart()
    {
        Fixture f;
        int revisoes = 0;
        // Unlike the contracts window, the protocol review runs at every login.
        InicioSessao::RevisaoProtocolos = [&] { ++revisoes; };
        f.entra();
        QCOMPARE(revisoes, 1);
        f.entra();
        QCOMPARE(revisoes, 2);
    }

    // ---------- welcome and about ----------

    void welcomeOncePerVersion()
    {
        Fixture f(false);
        // One active version row carries the running version's four numbers. The other is an older
        // version, whose text must not appear in the window.
        f.cat.exec(QStringLiteral("INSERT INTO segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4, dsVersao, flAtiva) VALUES "
                                  "(1, %1, %2, %3, %4, 'Novidade A', 1), (1, 1, 0, 0, 0, 'Antiga', 1)")
                       .arg(f.g().nnVersao1, f.g().nnVersao2, f.g().nnVersao3, f.g().nnVersao4));
        QString texto;
        AoAbrir<TfrmBoasVindas> boasVindas([&](TfrmBoasVindas &w) {
            texto = w.mmoNovidades->toPlainText();
            QCOMPARE(w.windowTitle(), f.g().nmSistema);
            QCOMPARE(w.lblTitulo->text(), QStringLiteral("Novidades desta versão"));
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        f.entra();
        QCOMPARE(boasVindas.vezes, 1);
        // Only the running version's text is shown, followed by a newline.
        QCOMPARE(texto, QStringLiteral("Novidade A\n"));
        // Closing the window stores the running version in the Ini as seen, which keeps it from
        // opening on the next login.
        QCOMPARE(f.g().Ini->mensagemUltimaVersao(f.g().nmSistema), f.g().Versao);
        f.entra();
        QCOMPARE(boasVindas.vezes, 1);
    }

    void aboutSavesTagListOnTag()
    {
        TestCatalogue cat;
        TestServices svc;
        cat.exec(QStringLiteral("INSERT INTO segSistema (idSistema, nmSistema, flAtiva) VALUES (1, 'Varnelo', 1);"
                                "INSERT INTO segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4, dsVersao, flAtiva) VALUES "
                                "(1, 2, 9, 0, 0, 'nove', 1), (1, 2, 10, 0, 0, 'dez', 1), (1, 2, 11, 0, 0, 'inativa', 0)"));
        TfrmSobre w;
        w.show();
        const QString html = w.rchHistorico->toPlainText();
        // Versions are listed newest first by numeric parts, so 2.10 comes before 2.9, unlike text
        // order. Inactive versions are left out.
        QVERIFY(html.indexOf(QStringLiteral("Versão 2.10.0.0")) < html.indexOf(QStringLiteral("Versão 2.9.0.0")));
        QVERIFY(!html.contains(QStringLiteral("inativa")));

        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("tags.txt"));
        // The scripted file dialog answers with a path in a temporary directory, where typing
        // "tag" on the window saves the list.
        svc.dialogs.answerFile(arquivo);
        QTest::keyClicks(&w, QStringLiteral("tag"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString conteudo = QString::fromUtf8(f.readAll());
        // Each line is the caption, " - ", a tab and the entry's code; entries without a code show
        // 0.
        QVERIFY(conteudo.startsWith(QStringLiteral("LISTA DE TAGS DA JANELA PRINCIPAL\r\n\r\nFazer Login - \t0\r\n")));
        QVERIFY(conteudo.contains(QStringLiteral("\r\nUnidades de Medida - \t102080000\r\n")));
        // any other first key spoils it
        TfrmSobre w2;
        w2.show();
        QTest::keyClicks(&w2, QStringLiteral("xtag"));
        // Still the single file dialog of the first window: the second window never asked for a
        // file.
        QCOMPARE(svc.dialogs.fileCaptions.size(), 1);
    }

    void companyProceduresOpenInTheBrowser()
    {
        Base b;
        // Procedure files are opened from this directory.
        b.g().DiretorioAnexos = QStringLiteral("https://intranet.exemplo/ArquivosAnexados/");
        b.cat.exec(QStringLiteral(R"(
INSERT INTO tbgDepartamento (idDepartamento, nmDepartamento) VALUES (1, 'COMPRAS'), (2, 'VAZIO');
INSERT INTO tbgArquivosProcedimentos (nmProcedimento, nmArquivo, idDepartamento, flDesativado) VALUES
  ('Recebimento', ' Receb Mercadorias.pdf ', 1, 0), ('Antigo', 'antigo.pdf', 1, 1), ('Almoxarifado', 'almox.pdf', 5, 0);
)"));
        TfrmVisualizaProcedimentosEmpresa w;
        w.show();
        QStringList deps;
        for (int i = 0; i < w.lsbDepartamentos->count(); ++i)
            deps << w.lsbDepartamentos->item(i)->text();
        // Departments are listed in alphabetical order, including one with no procedures.
        QCOMPARE(deps, (QStringList{QStringLiteral("COMPRAS"), QStringLiteral("ESTOQUE"), QStringLiteral("VAZIO")}));
        QCOMPARE(w.lsbProcedimentos->count(), 1);   // the disabled one is not offered
        w.btnVisualizar->click();
        // The address is the attachment directory, then ProcedimentosEmpresa/, then the stored
        // file name with its outer spaces trimmed and inner ones percent-encoded.
        QCOMPARE(b.dlg().urls, QList<QUrl>{QUrl(QStringLiteral("https://intranet.exemplo/ArquivosAnexados/ProcedimentosEmpresa/Receb%20Mercadorias.pdf"))});
        w.lsbDepartamentos->setCurrentRow(2);
        QCOMPARE(w.lsbProcedimentos->count(), 0);
        w.btnVisualizar->click();
        // With an empty list the button only warns, and no new address is opened.
        QCOMPARE(b.dlg().last().text, QStringLiteral("Não Há Procedimentos para Visualizar!"));
        QCOMPARE(b.dlg().urls.size(), 1);
    }

    // ---------- restart and installation ----------

    void restartHandsTheSessionOverWithoutPasswordOnCommandLine()
    {
        Fixture f;
        f.entra();
        // Yes to the restart question.
        f.dlg().answer(MsgResult::Yes);
        f.frm->Reiniciar();
        QCOMPARE(f.dlg().messages.first().text, QStringLiteral("Deseja reiniciar o aplicativo?"));
        QCOMPARE(f.dlg().processes.size(), 1);
        QCOMPARE(f.dlg().processes[0].program, QCoreApplication::applicationFilePath());
        // The new process gets the same program with the login and branch of the session, and no
        // password among its arguments.
        QCOMPARE(f.dlg().processes[0].arguments, (QStringList{QStringLiteral("Login=maria"), QStringLiteral("Filial=1")}));
        // The password is passed through this environment variable, which must be unset again once
        // the process has started.
        QVERIFY(!qEnvironmentVariableIsSet(Sessao::VariavelSenha));   // only while the new process starts
        QVERIFY(TApplication::terminated());
    }

    void installPreviousVersionWithOnlyOne()
    {
        Fixture f;
        // Two rows for the same system; only the first is active. The inactive one is never
        // offered.
        f.cat.exec(QStringLiteral("INSERT INTO segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4, dsVersao, flAtiva, "
                                  "dsArquivoOrigem1, dsArquivoDestino) VALUES (1, 2, 8, 7, 1, 'x', 1, 'https://exemplo.invalid/a.exe', 'a.exe'),"
                                  "(1, 2, 8, 6, 0, 'inativa', 0, 'https://exemplo.invalid/b.exe', 'b.exe')"));
        f.entra();
        f.dlg().clear();
        f.dlg().answer(MsgResult::Yes);
        // With 1, the confirmation shows an empty version, since no earlier active version exists.
        // The user still answers Yes, and the download then fails.
        f.frm->InstalarVersao(1);
        QCOMPARE(f.dlg().texts().value(0), QStringLiteral("A versão que será instalada é: \r\rDESEJA INSTALAR?"));
        QVERIFY(f.dlg().texts().value(1).startsWith(QStringLiteral("Não foi possível baixar o arquivo de instalação.")));
        QVERIFY(f.dlg().processes.isEmpty());
        QVERIFY(!TApplication::terminated());   // nothing was installed: the program goes on

        // the newest one is offered by "Instalar Última Versão"; No leaves everything as it was
        f.dlg().clear();
        // With 0, the newest active version is named, and only that one question is asked.
        f.frm->InstalarVersao(0);
        QCOMPARE(f.dlg().texts(), QStringList{QStringLiteral("A versão que será instalada é: 2.8.7.1\r\rDESEJA INSTALAR?")});
        QVERIFY(!TApplication::terminated());
    }

    // ---------- menu table ----------

    void menuTableMatchesTheList()
    {
        // menu | submenu | caption | code | class, in the order of the menu bar
        const QStringList esperado = {
            QStringLiteral("Cadastros||Tipo de Local|105240001|TfrmCadTipoLocal"),
            QStringLiteral("Cadastros||Locais|102070000|TfrmCadLocal"),
            QStringLiteral("Cadastros||Unidades de Medida|102080000|TfrmCadUnidade"),
            QStringLiteral("Cadastros||Fabricantes|102090000|TfrmCadFabricante"),
            QStringLiteral("Cadastros||Fornecedores|102100000|TfrmCadFornecedor"),
            QStringLiteral("Cadastros||Grupo de Itens|102110000|TfrmCadGrupoItem"),
            QStringLiteral("Cadastros||Tipos de Itens|102110010|TfrmCadTipoItem"),
            QStringLiteral("Cadastros||Tipos de Movimentos|102120000|TfrmCadTipoMovimento"),
            QStringLiteral("Cadastros|Etiquetas|Fabricantes de Etiquetas|102061000|TfrmCadFabricanteEtiqueta"),
            QStringLiteral("Cadastros|Etiquetas|Etiquetas|102062000|TfrmCadEtiqueta"),
            QStringLiteral("Cadastros||Catálogo|102130000|TfrmCadCatalogo"),
            QStringLiteral("Cadastros||Estoque Local|102140000|TfrmCadEstoqueLocal2"),
            QStringLiteral("Cadastros||Balanço|102110011|TfrmCadBalanco"),
            QStringLiteral("Cadastros||Vendas na Lanchonete|105240004|TfrmCadVendaLanchonete"),
            QStringLiteral("Cadastros|Tombamento|Cadastro de Ambientes|105240013|TfrmCadAmbiente"),
            QStringLiteral("Cadastros|Tombamento|Grupo de Contas|105240014|TfrmCadGrupoContas"),
            QStringLiteral("Cadastros|Tombamento|Status|105240015|TfrmCadStatus"),
            QStringLiteral("Cadastros|Floricultura|Pedidos|107800005|TfrmPedidoFloricultura"),
            QStringLiteral("Cadastros|Floricultura|Monitoramento|107800007|TfrmMonitoramentoPedidoNovo"),
            QStringLiteral("Cadastros|Floricultura|Confirmação de Recebimento|107800031|TfrmConfirmaRecebimentoOrdemCompra"),
            QStringLiteral("&Ferramentas||Movimentos|103090000|TfrmCadMovimento"),
            QStringLiteral("&Ferramentas||Transferência de Itens|103100000|TfrmTransferencia"),
            QStringLiteral("&Ferramentas||Baixa de Itens de uma OS|103300000|TfrmBaixaItensOS"),
            QStringLiteral("&Ferramentas||Cadastro Múltiplo de Itens/Locais|105240223|TfrmIncluirItensLocal"),
            QStringLiteral("&Ferramentas||Definir Valores dos Itens Locais|105240002|TfrmDefinirValores"),
            QStringLiteral("&Ferramentas||CPD Locais - Filial|105240003|TfrmCadLocalFilial"),
            QStringLiteral("&Ferramentas||Parcelamento|105240006|TfrmDefinirValoresParcelas"),
            QStringLiteral("&Ferramentas||Movimentos &Correção Múltiplos|105240211|TfrmCadMovimentoCorrecao"),
            QStringLiteral("&Ferramentas||Itens Tombamento Múltiplos|105240224|TfrmCadastroMultiploItemTombamento"),
            QStringLiteral("&Ferramentas||Rateio Regional - Atualizar Valor Compra|105240218|TfrmAtualizaValoresMovimento"),
            QStringLiteral("&Ferramentas||Bloqueio de usuários por pendências de aceite|105240219|TfrmBloquearUsuariosPorPendenciaDeAceite"),
            QStringLiteral("&Ferramentas||Bloquear Itens Por Tipo de Movimento|105240220|TfrmTipoMovimentoBloqueiaItem"),
            QStringLiteral("&Ferramentas||Usuário Por grupo de Itens|105240221|TfrmPermissaoUsuarioGrupo"),
            QStringLiteral("&Ferramentas||Limite Fardamento Por Cargo|105240222|TfrmDefinirLimiteSolicitacaoFardamento"),
            QStringLiteral("Frota|Sub Cadastros|Tipo de Histórico|103310000|TfrmCadTipoHistorico"),
            QStringLiteral("Frota|Sub Cadastros|Marca|105240024|TfrmCadMarca"),
            QStringLiteral("Frota|Sub Cadastros|Modelo|105240025|TfrmCadModelo"),
            QStringLiteral("Frota|Sub Cadastros|Seguradora|105240026|TfrmCadSeguradora"),
            QStringLiteral("Frota|Sub Cadastros|Seguro|105240027|TfrmCadSeguro"),
            QStringLiteral("Frota|Sub Cadastros|Serviço|105240028|TfrmCadServico"),
            QStringLiteral("Frota|Sub Cadastros|Tipo de Frota|105240029|TfrmCadTipoFrota"),
            QStringLiteral("Frota|Sub Cadastros|Subtipo de Frota|105240030|TfrmCadSubTipoFrota"),
            QStringLiteral("Frota|Sub Cadastros|Tipo de Manutenção|105240031|TfrmCadTipoManutencao"),
            QStringLiteral("Frota|Sub Cadastros|Tipo de Veículo|105240032|TfrmCadTipoVeiculo"),
            QStringLiteral("Frota|Sub Cadastros|Serviço da Manutenção|0|TfrmCadServicoManutencao|oculta"),
            QStringLiteral("Frota|Sub Cadastros|Serviço da Manutenção Novo|0|TfrmCadServicoManutencaoNovo|oculta"),
            QStringLiteral("Frota|Sub Cadastros|Peças do Serviço|0|TfrmCadPecasServicoManutencao|oculta"),
            QStringLiteral("Frota|Cadastros|Veículo|105240033|TfrmCadVeiculo"),
            QStringLiteral("Frota|Cadastros|Transferência de Veículos|105240037|TfrmTransferenciaVeiculo"),
            QStringLiteral("Frota|Cadastros|Local do Serviço|105240038|TfrmCadLocalServico"),
            QStringLiteral("Frota|Cadastros|Condutores|105240045|TfrmCadCondutor"),
            QStringLiteral("Frota|Cadastros|Multas|102140010|TfrmCadMulta"),
            QStringLiteral("Frota|Cadastros|Infração|102140020|TfrmCadInfracao"),
            QStringLiteral("Frota|Cadastros|Contratos de Financiamento|105240205|TfrmCadContratoLoteVeiculo"),
            QStringLiteral("Frota|Cadastros|Visibilidade Usuário /Tipo Frota|105240216|TfrmCadVisibilidadeUsuarioTipoFrota"),
            QStringLiteral("Frota|Cadastros|Visibilidade Usuário /Sub Tipo Frota|105240217|TfrmCadVisibilidadeUsuarioSubTipoFrota"),
            QStringLiteral("Frota|Manutenção|Manutenção do Veículo|105240039|TfrmCadManutencaoVeiculo"),
            QStringLiteral("Frota|Monitoramento|Monitoramento de Transferência de Veículos|105240040|TfrmMonitoraTransferenciasVeiculos"),
            QStringLiteral("Frota|Monitoramento|Monitoramento de Manutenção de Veículos|105240043|TfrmMonitoraManutencaoVeiculo"),
            QStringLiteral("Frota|Impressão|Veículos|105240201|TfrmImpVeiculo"),
            QStringLiteral("Frota|Impressão|Histórico de Veículo|105240202|TfrmImpHistoricoVeiculo"),
            QStringLiteral("Frota|Impressão|Transferência de Veículos|105240203|TfrmImpTransferenciaVeiculos"),
            QStringLiteral("Frota|Impressão|Licenciamento a vencer|105240213|TfrmLicenciamentoVencer"),
            QStringLiteral("Frota|Impressão|Gastos Por Veículo|105240204|TfrmGastoVeiculo"),
            QStringLiteral("Frota|Impressão|CNH a vencer|105240214|TfrmCNHVencer"),
            QStringLiteral("Frota|Impressão|Multas|105240215|TfrmImpMultas"),
            QStringLiteral("Frota|Impressão|Histórico de Peças|105240212|TfrmImpHistoricoPecas|oculta"),
            QStringLiteral("Romaneio|Romaneio|Itens|102110012|TfrmCadItemRomaneio"),
            QStringLiteral("Romaneio|Romaneio|Status|102110013|TfrmCadStatusRomaneio"),
            QStringLiteral("Romaneio|Romaneio|Veículo|102110014|TfrmCadVeiculoRomaneio"),
            QStringLiteral("Romaneio||Transporte|102110015|TfrmCadTransporte"),
            QStringLiteral("Romaneio||Itens para Transporte|102110016|TfrmCadItemTransporte"),
            QStringLiteral("Impressão|Básicos|Locais|104080000|TfrmImpLocais"),
            QStringLiteral("Impressão|Básicos|Unidades de Medida|104090000|RelUnidades"),
            QStringLiteral("Impressão|Básicos|Fabricantes|104100000|RelFabricantes"),
            QStringLiteral("Impressão|Básicos|Fornecedores|104110000|RelFornecedores"),
            QStringLiteral("Impressão|Básicos|Grupos de Itens|104120000|RelGruposDeItens"),
            QStringLiteral("Impressão|Básicos|Tipos de Movimento|104130000|RelTiposDeMovimento"),
            QStringLiteral("Impressão|Itens|Catálogo de Itens|104140000|TfrmImpCatalogo"),
            QStringLiteral("Impressão|Itens|Estoque Local|104150000|TfrmImpEstoqueLocal"),
            QStringLiteral("Impressão|Itens|Estoque por Filial|104190000|TfrmImpEstoquePorFilial"),
            QStringLiteral("Impressão|Itens|Inventário|104170000|TfrmImpInventario"),
            QStringLiteral("Impressão|Itens|Reposição de Estoque|102110017|TfrmImpReposicaoEstoque"),
            QStringLiteral("Impressão|Itens|Histórico de Itens de Tombamento|102110019|TfrmImpHistoricoItemTombamento"),
            QStringLiteral("Impressão|Movimentos|Resumo|104161000|TfrmImpMovimentosResumo"),
            QStringLiteral("Impressão|Movimentos|Por Grupo de Itens|104162000|TfrmImpMovimentosPorGrupo"),
            QStringLiteral("Impressão|Movimentos|Por Tipo de Movimento|104163000|TfrmImpMovimentosPorTipo"),
            QStringLiteral("Impressão|Movimentos|Por Usuário|104202000|TfrmImpMovimentosUsuario"),
            QStringLiteral("Impressão|Movimentos|Movimento sem Preenchimento|105240112|TfrmMovimentoDescricao"),
            QStringLiteral("Impressão||Etiquetas|104180000|TfrmImpEtiquetas"),
            QStringLiteral("Impressão||Compra de Material de Convalescente|104201000|TfrmImpCompraMaterialConvalescente"),
            QStringLiteral("Impressão||Monitoramento de Transferências|0|TfrmImpMonitoramentoTransferencias"),
            QStringLiteral("Impressão||Vendas na Lanchonete|105240005|TfrmImpVendasLanchonete"),
            QStringLiteral("Impressão||Rateio Regional|105240110|TfrmRateioRegional"),
            QStringLiteral("Impressão||Média Utilização|105240113|TfrmMediaUtilizacao"),
            QStringLiteral("Impressão|Floricultura|Pedidos Floricultura|107800008|TfrmImpPedidosFloricultura"),
            QStringLiteral("Impressão|Floricultura|Pendencia Motorista|107800018|TfrmImpPedidosPendenciaMotorista"),
            QStringLiteral("Tombamento||Monitoramento de Transferência|105240009|TfrmConfirmacaoTransferenciaPatrimonio"),
            QStringLiteral("Tombamento||Pesquisar Etiqueta|105240100|TfrmPesquisaEtiqueta"),
            QStringLiteral("Tombamento|Impressão|Transferência|105240010|TfrmImpTransferenciaTombamento"),
            QStringLiteral("Tombamento|Impressão|Tombamentos|105240011|TfrmImpRelatorioTombamento"),
            QStringLiteral("Tombamento|Impressão|Patrimônio|105240012|TfrmImpRelatorioPatrimonios"),
            QStringLiteral("GVX||Usuários dos Locais|105240000|TfrmCadUsuarioLocal|oculta"),
            QStringLiteral("|Catálogo de Itens|102130000|TfrmCadCatalogo"),
            QStringLiteral("|Estoque Local|102140000|TfrmCadEstoqueLocal2"),
            QStringLiteral("|Cadastro de movimento de compra|105240111|TfrmCadMovEntrada"),
            QStringLiteral("|Movimentos de itens|103090000|TfrmCadMovimento"),
            QStringLiteral("|Transferência de itens|103100000|TfrmTransferencia"),
            QStringLiteral("|Baixa de Itens de uma OS|103300000|TfrmBaixaItensOS"),
            QStringLiteral("|Impressão de etiquetas|104180000|TfrmImpEtiquetas"),
            QStringLiteral("|Exbie a Barra Lateral|0|TfrmMonitoraTransferencias"),
            QStringLiteral("|Cadastro de Veículo|105240033|TfrmCadVeiculo"),
            QStringLiteral("|Transferência de Veículo|105240037|TfrmTransferenciaVeiculo"),
            QStringLiteral("|Monitoramento de Veículo|105240040|TfrmMonitoraTransferenciasVeiculos"),
            QStringLiteral("|Cadastro de Tombamentos|105240007|TfrmCadTombamento"),
            QStringLiteral("|Transferência de Patrimônio|105240008|TfrmTransferenciaPatrimonio"),
            QStringLiteral("|Confirmar Transferência de Patrimônio|105240009|TfrmConfirmacaoTransferenciaPatrimonio"),
            QStringLiteral("|Pesquisar por Etiquetas|105240100|TfrmPesquisaEtiqueta"),
        };
        // Rebuilds each window entry as menu|submenu|caption|code|class, adding |oculta for hidden
        // entries. An entry with no menu, a toolbar button, loses the first field and becomes
        // |caption|code|class.
        QStringList tabela;
        for (const Menu::TEntrada &e : Menu::Tabela()) {
            // Separators and entries with actions of their own are left out; only entries that
            // open a window are compared.
            if (e.acao != Menu::Acao::Janela)
                continue;
            if (e.menu && QString::fromUtf8(e.menu) == QLatin1String("&Programa"))
                continue;   // the frame's own entries carry no codes
            QString linha = e.menu ? QString::fromUtf8(e.menu) + u'|' + QString::fromUtf8(e.submenu ? e.submenu : "") : QString();
            linha += u'|' + QString::fromUtf8(e.texto) + u'|' + QString::number(e.codigo) + u'|' + QString::fromUtf8(e.classe);
            if (e.oculta)
                linha += QStringLiteral("|oculta");
            tabela << linha;
        }
        QCOMPARE(tabela, esperado);
        // The top-level menus in menu-bar order, including the frame's own and the window and help
        // menus.
        QCOMPARE(Menu::MenusPrincipais(), (QStringList{QStringLiteral("&Programa"), QStringLiteral("Cadastros"), QStringLiteral("&Ferramentas"),
                                                      QStringLiteral("Frota"), QStringLiteral("Romaneio"), QStringLiteral("Impressão"),
                                                      QStringLiteral("Tombamento"), QStringLiteral("GVX"), QStringLiteral("&Janela"),
                                                      QStringLiteral("Aj&uda")}));
    }

    // Every menu entry and toolbar button has a picture, the same one for the same window; every
    // window shows the program's icon.
    void iconsOnEveryEntry()
    {
        Fixture f;
        for (const Menu::TEntrada &e : Menu::Tabela()) {
            // Every entry except separators must have an action with an icon.
            if (e.acao == Menu::Acao::Separador)
                continue;
            const QAction *a = f.frm->acao(e);
            QVERIFY(a);
            QVERIFY2(!a->icon().isNull(), e.texto);
        }
        // Icons are compared through a 16x16 rendering, since QIcon itself has no equality.
        const auto imagem = [](const QAction *a) { return a->icon().pixmap(16, 16).toImage(); };
        QCOMPARE(imagem(f.frm->botaoBarra(QStringLiteral("Catálogo de Itens"))), imagem(f.frm->acaoMenu(QStringLiteral("Catálogo"))));
        QCOMPARE(imagem(f.frm->botaoBarra(QStringLiteral("Estoque Local"))), imagem(f.frm->acaoMenu(QStringLiteral("Estoque Local"), QStringLiteral("Cadastros"))));
        QVERIFY(!qApp->windowIcon().isNull());
        QCOMPARE(f.frm->windowIcon().pixmap(32, 32).toImage(), qApp->windowIcon().pixmap(32, 32).toImage());
    }

    // The banner fills the width and keeps the picture's proportions (cut at the bottom).
    void bannerKeepsItsProportions()
    {
        Fixture f;
        // A wide frame makes the banner far wider than the 220-pixel picture, so the picture must
        // be scaled.
        f.frm->resize(1000, 600);
        // Top half red, bottom half blue. Any blue on screen would show the picture stretched
        // instead of cropped.
        QImage img(220, 110, QImage::Format_RGB32);
        img.fill(QColor(200, 0, 0));
        for (int y = 55; y < 110; ++y)
            for (int x = 0; x < 220; ++x)
                img.setPixelColor(x, y, QColor(0, 0, 200));
        f.frm->imgBanner->setPixmap(QPixmap::fromImage(img));
        // Waits for the layout to give the banner its new width before grabbing it.
        QTRY_VERIFY(f.frm->imgBanner->width() >= 900);
        const QImage tela = f.frm->imgBanner->grab().toImage();
        const QColor vermelho(200, 0, 0);
        QCOMPARE(tela.pixelColor(5, 5), vermelho);
        QCOMPARE(tela.pixelColor(5, tela.height() - 10), vermelho);   // stretched, the bottom would be blue
        QCOMPARE(tela.pixelColor(tela.width() / 3, tela.height() - 10), vermelho);
        // The pixmap keeps the picture's own size; the scaling is only in how it is drawn.
        QCOMPARE(f.frm->imgBanner->pixmap().size(), QSize(220, 110));
    }

    void menuShowsRegisteredWindowsAndKeepsHiddenOnes()
    {
        TestServices svc;
        // No login hook; this window is never shown, so only its menus are looked at.
        TfrmPrincipal::RodaLogin = nullptr;
        TfrmPrincipal frm;
        // nothing of the task menus is registered in this test program except what it registers
        QAction *romaneio = frm.acaoMenu(QStringLiteral("Transporte"), QStringLiteral("Romaneio"));
        // With no window class registered, task entries exist but are hidden, and so is a top menu
        // whose entries are all hidden. The frame's own entries stay visible.
        QVERIFY(romaneio && !romaneio->isVisible());
        QVERIFY(!frm.menuPrincipal(QStringLiteral("Romaneio"))->menuAction()->isVisible());
        QVERIFY(frm.acaoMenu(QStringLiteral("Fazer Login"))->isVisible());
        QVERIFY(!frm.acaoMenu(QStringLiteral("Protocolos Concluídos ou Rejeitados"))->isVisible());

        int abertas = 0;
        // Registers every window class of the table with a factory that only counts openings.
        for (const Menu::TEntrada &e : Menu::Tabela())
            if (e.acao == Menu::Acao::Janela)
                RegistroJanelas::registra(QString::fromUtf8(e.classe), [&abertas] { ++abertas; });
        // Visibility is checked again when the menu is about to show, not only when the window is
        // built.
        frm.menuPrincipal(QStringLiteral("Romaneio"))->aboutToShow();   // checked again when a menu opens
        QVERIFY(romaneio->isVisible());
        QVERIFY(frm.menuPrincipal(QStringLiteral("Romaneio"))->menuAction()->isVisible());
        romaneio->trigger();
        QCOMPARE(abertas, 1);
        // The toolbar button opens the same way as a menu entry.
        frm.botaoBarra(QStringLiteral("Pesquisar por Etiquetas"))->trigger();
        QCOMPARE(abertas, 2);

        // designed invisible, registered or not
        for (const Menu::TEntrada &e : Menu::Tabela())
            if (e.menu && e.acao != Menu::Acao::Separador)
                QCOMPARE(frm.acao(e)->isVisible(), !e.oculta);
        QVERIFY(!frm.menuPrincipal(QStringLiteral("GVX"))->menuAction()->isVisible());
        QVERIFY(frm.menuPrincipal(QStringLiteral("&Janela"))->menuAction()->isVisible());
    }

    void menuEntriesFollowPermissions_data()
    {
        QTest::addColumn<QString>("grupos");   // SQL inserting maria's groups
        QTest::addColumn<QStringList>("habilitados");
        QTest::addColumn<QStringList>("desabilitados");
        const QString unidade = QStringLiteral("Unidades de Medida");
        const QString catalogo = QStringLiteral("Catálogo");
        const QString locais = QStringLiteral("Locais");
        const QString confirmar = QStringLiteral("Monitoramento de Transferência");
        // With no groups, only the frame's uncoded entries are enabled. Every coded entry is
        // disabled, and so are coded toolbar buttons.
        QTest::newRow("sem grupos") << QString() << QStringList{QStringLiteral("Fazer Login"), QStringLiteral("Sobre...")}
                                    << QStringList{unidade, catalogo, locais, confirmar};
        // Group 10 grants the three codes. Group 11, with flExclusao 1, denies the catalogue's
        // code, so denial wins over the grant. Locais has a code that neither group lists.
        QTest::newRow("concede e nega") << QStringLiteral("INSERT INTO SegUsuarioGrupo (idPessoa, idGrupo) VALUES (1, 10), (1, 11);")
                                        << QStringList{unidade, confirmar, QStringLiteral("Fazer Login")} << QStringList{catalogo, locais};
    }
    void menuEntriesFollowPermissions()
    {
        QFETCH(QString, grupos);
        QFETCH(QStringList, habilitados);
        QFETCH(QStringList, desabilitados);
        // Registered before the window is built, so the entries checked below are visible and only
        // permissions decide whether they are enabled.
        for (const Menu::TEntrada &e : Menu::Tabela())
            if (e.acao == Menu::Acao::Janela)
                RegistroJanelas::registra(QString::fromUtf8(e.classe), [] {});
        Fixture f;
        f.cat.exec(QStringLiteral(R"(
INSERT INTO SegGrupo (idGrupo, nmGrupo, flExclusao) VALUES (10, 'CONCEDE', 0), (11, 'NEGA', 1);
INSERT INTO SegOperacao (idOperacao, cdOperacao) VALUES (1, 102080000), (2, 102130000), (3, 105240009);
INSERT INTO SegOperacaoGrupo (idGrupo, idOperacao) VALUES (10, 1), (10, 2), (10, 3), (11, 2);
)") + grupos);
        f.entra();
        for (const QString &t : habilitados)
            QVERIFY2(f.frm->acaoMenu(t)->isEnabled(), qPrintable(t));
        for (const QString &t : desabilitados)
            QVERIFY2(!f.frm->acaoMenu(t)->isEnabled(), qPrintable(t));
        // the toolbar buttons carry the codes of their menu entries
        const bool confirmar = habilitados.contains(QStringLiteral("Monitoramento de Transferência"));
        for (const QString &hint : {QStringLiteral("Confirmar Transferência de Patrimônio"), QStringLiteral("Catálogo de Itens")}) {
            QAction *b = f.frm->botaoBarra(hint);
            const bool esperado = hint.startsWith(QStringLiteral("Confirmar")) && confirmar;
            QCOMPARE(b->isEnabled(), esperado);
            // Both the action and the toolbar widget showing it must follow the permission.
            QCOMPARE(f.frm->ToolBar->widgetForAction(b)->isEnabled(), esperado);
        }
        // Toolbar buttons carry the code of their menu entry, as read back through
        // Permissoes::tag.
        QCOMPARE(Permissoes::tag(f.frm->botaoBarra(QStringLiteral("Pesquisar por Etiquetas"))), 105240100);
    }

    void windowMenuListsOpenWindows()
    {
        Fixture f;
        TfrmFilhaTeste *a = nullptr;
        f.g().CriaForm(a, false);
        a->setWindowTitle(QStringLiteral("Primeira"));
        QMenu *janela = f.frm->menuPrincipal(QStringLiteral("&Janela"));
        // The window list is rebuilt when the menu is about to show: fixed commands first, then
        // one numbered entry per open window.
        janela->aboutToShow();
        QStringList textos;
        for (QAction *x : janela->actions())
            if (!x->isSeparator())
                textos << x->text();
        QCOMPARE(textos, (QStringList{QStringLiteral("Fechar Todas"), QStringLiteral("Restaurar Todas"), QStringLiteral("Minimizar Todas"),
                                      QStringLiteral("Organizar em Cascata"), QStringLiteral("&1 Primeira")}));
        f.frm->acaoMenu(QStringLiteral("Fechar Todas"))->trigger();
        // Closing may finish after the trigger returns, so the test waits for the MDI area to
        // empty.
        QTRY_VERIFY(f.frm->mdiArea->subWindowList().isEmpty());
        // with no window open, leaving asks first
        f.dlg().answer(MsgResult::No);
        // With no child window open, leaving asks for confirmation, and No keeps the frame open.
        QVERIFY(!f.frm->close());
        QCOMPARE(f.dlg().last().text, QStringLiteral("Deseja realmente sair do programa?"));
    }
};

VARNELO_TEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
