/*
 * Tests the login window and the session layer against a fixture database. The areas covered are
 * password digests, branch lists, company pictures, connection entries, command-line logins,
 * holidays, deactivation, forced password changes and working hours. Each test builds its own
 * Base, which gives the session state through g(), the message boxes shown through dlg(), and
 * direct database reads through valor() and retratoUsuarios(). Windows come from abreLogin and are
 * driven either through digita or by calling their slots directly. Many checks compare the rows
 * before and after a refusal, so these tests pin down the order in which a login records the
 * attempt, the branch, the access and the connection row.
 */
#include "tst_login_base.h"

#include <QBuffer>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

using namespace LoginTeste;

namespace {

// Draws an 8x8 picture filled with one colour and encodes it as PNG into memory. Different colours
// give different byte arrays, so a test can tell which stored picture the window shows by
// comparing bytes.
QByteArray png(QRgb cor)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Adds a company picture row under the given company name. It always inserts and never replaces,
// so calling it twice with one name leaves two rows, and the window has to choose between them.
void imagem(const QString &empresa, const QByteArray &bytes)
{
    TQuery q(QStringLiteral("insert into segImagemSistemas (nmFantasiaEmpresa, imgLogin) values (:e, :i)"));
    q.bind(QStringLiteral("e"), empresa);
    q.bind(QStringLiteral("i"), bytes);
    q.execSql();
}

// Formats a time as ServerClock writes it to the database, so date columns read back with valor()
// can be compared as text.
QString emStorage(const QDateTime &dt) { return ServerClock::toStorage(dt); }

}

// The login window and the session rules: who gets in, what is written and in which order.
class TestLogin : public QObject {
    Q_OBJECT

private slots:
    // The first two rows pin the digest of plain ASCII passwords. The third row pins the digest of
    // a password with non-ASCII letters, so any change in how those characters are turned into
    // bytes before hashing fails here.
    void digest_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("digest");
        QTest::newRow("admin") << "admin" << "21232f297a57a5a743894a0e4a801fc3";
        QTest::newRow("digits") << "1234" << "81dc9bdb52d04dc20036dbd8313ed055";
        QTest::newRow("outside ASCII counts as ?") << QStringLiteral("ação") << "b4a84869c331443bcbbb49ff63dca3aa";
    }

    void digest()
    {
        QFETCH(QString, senha);
        QFETCH(QString, digest);
        // DigestSenha must produce exactly the lowercase hex shown in the row. DigestConfere is
        // then checked against an uppercase stored value, a wrong password and an empty stored
        // value.
        QCOMPARE(Sessao::DigestSenha(senha), digest);
        QVERIFY(Sessao::DigestConfere(digest.toUpper(), senha));   // stored in capitals
        QVERIFY(!Sessao::DigestConfere(digest, senha + u'x'));
        // An empty stored digest must never match, even though some password is given.
        QVERIFY(!Sessao::DigestConfere(QString(), senha));
    }

    // A successful login through the window: the chosen branch, the access, the connection record
    // and every session field.
    void loginCompleto()
    {
        // Each test makes its own Base before any window is opened; everything asserted below is
        // read back through it.
        Base b;
        auto frm = abreLogin();
        QVERIFY(!frm->isHidden());
        // The greeting and the version label are set when the window opens, before anything is
        // typed.
        QCOMPARE(frm->lblMensagens->text(), QStringLiteral("Digite seu login e senha para acesso ao sistema"));
        QCOMPARE(frm->lblVersao->text(), QStringLiteral("Versão ") + b.g().Versao);

        // Logs in with branch 2. An empty message list afterwards means no validation, refusal or
        // error box was shown along the way.
        digita(*frm, QStringLiteral("maria"), QStringLiteral("1234"), 2);
        QCOMPARE(b.dlg().texts(), QStringList());
        QVERIFY(frm->FecharComOK);
        QVERIFY(frm->isHidden());

        TGeral &g = b.g();
        QVERIFY(g.Logado);
        QCOMPARE(g.nmLogin, QStringLiteral("maria"));
        QCOMPARE(g.dsSenha, QStringLiteral("1234"));
        QCOMPARE(g.idUsuario, 1);
        QCOMPARE(g.Nome, QStringLiteral("MARIA SOUZA"));
        QCOMPARE(g.CPF, QStringLiteral("529.982.247-25"));
        QCOMPARE(g.idFilialUsuario, 2);
        QCOMPARE(g.nmFilial, QStringLiteral("CENTRO"));
        QCOMPARE(g.idFilialAdministrativaUsuario, 20);
        QCOMPARE(g.idDepartamento, 5);
        QCOMPARE(g.idFuncionarioLogado, 100);
        QCOMPARE(g.idCargoFuncionario, 7);
        QCOMPARE(g.idCargoNivelFuncionario, 70);
        // The server time is loaded during the login and must equal the test clock exactly.
        QCOMPARE(g.dtServidor, agora());
        QVERIFY(g.FuncionarioTemHorario);
        QVERIFY(g.DiaComRegraDefinida);
        // The working window comes from the fixture timetable for employee 100 on the test clock's
        // weekday, here 08:00 to 18:00.
        QCOMPARE(g.DataHoraInicioExpediente, QDateTime(agora().date(), QTime(8, 0)));
        QCOMPARE(g.DataHoraFimExpediente, QDateTime(agora().date(), QTime(18, 0)));

        // The chosen branch is written back to the user. senhaErrada shows it stays at 1 when the
        // password is refused, so this write happens only after acceptance.
        QCOMPARE(b.valor(QStringLiteral("select idFilial from segUsuario where idPessoa = 1")).toInt(), 2);
        QCOMPARE(b.valor(QStringLiteral("select dtUltimoAcesso from segUsuario where idPessoa = 1")).toString(), emStorage(agora()));
        // A successful login leaves the failed-attempt time empty.
        QVERIFY(b.valor(QStringLiteral("select dtTentativaLogin from segUsuario where idPessoa = 1")).isNull());
        // Exactly one connection row is written for the login. It is matched by person, login name
        // and system name.
        QCOMPARE(b.valor(QStringLiteral("select count(*) from segConexao where idPessoa = 1 and nmLogin = 'maria' and nmSistema = 'Varnelo'")).toInt(), 1);
        // The connection row records the program version held in the session.
        QCOMPARE(b.valor(QStringLiteral("select nnVersao from segConexao")).toString(), g.Versao);

        // the session's connection outlives the window that listed it
        frm.reset();
        // The session still holds a usable connection after the window that offered the list was
        // destroyed.
        QVERIFY(g.Conexao);
        QCOMPARE(g.Conexao->NomeDaConexao, QStringLiteral("Principal"));
    }

    // A login that does not exist (or tries to change the SQL) lists no branch and is refused
    // before any password check; nothing is written.
    void loginInvalido_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("unknown") << "pedro";
        // This row and the next put quote characters into the login. The user table must come out
        // unchanged and no branch may be listed, which shows the text is never spliced into SQL as
        // code.
        QTest::newRow("always-true condition") << "x' or '1'='1";
        QTest::newRow("comment") << "maria'--";
    }

    void loginInvalido()
    {
        QFETCH(QString, login);
        Base b;
        // Snapshot of the user rows, used at the end to prove that nothing was written, not even a
        // failed-attempt time.
        const QString antes = b.retratoUsuarios();
        auto frm = abreLogin();

        // Branch -1 leaves the branch combo as the window filled it. For a login with no branches
        // that is the placeholder alone, hence the branch message.
        digita(*frm, login, QStringLiteral("1234"), -1);
        QCOMPARE(frm->cbbFilial->count(), 1);   // only the placeholder: no other user's branches
        QCOMPARE(b.dlg().texts(), QStringList{QStringLiteral("Selecione uma filial.")});

        // with a branch list left from another login, the login itself is refused
        frm->PreencheFiliais(QStringLiteral("maria"), 0);
        frm->edtLogin->setText(login);
        frm->edtSenha->setText(QStringLiteral("1234"));
        frm->btnEntrarClick();
        // This refusal uses the error icon, while the post-access refusals in recusaAposAcesso use
        // the information icon.
        QCOMPARE(b.dlg().last().text, QStringLiteral("Login ínválido!"));
        QCOMPARE(b.dlg().last().icon, TIconeMsg::Erro);
        QVERIFY(!frm->FecharComOK);
        QVERIFY(!b.g().Logado);
        // Unlike a wrong password, an unknown login records no attempt time, because there is no
        // user row to write it to.
        QCOMPARE(b.retratoUsuarios(), antes);
        QCOMPARE(b.valor(QStringLiteral("select count(*) from segConexao")).toInt(), 0);
    }

    // A known login with a wrong password: the attempt is recorded, the branch choice is not.
    void senhaErrada_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        // tentativa tells whether the refusal reaches the session and records a failed-attempt
        // time.
        QTest::addColumn<bool>("tentativa");
        QTest::newRow("wrong") << "4321" << "Login ou senha inválido!" << true;
        QTest::newRow("always-true condition") << "' or '1'='1" << "Login ou senha inválido!" << true;
        // A trailing space makes the password differ, so the check compares it untrimmed.
        QTest::newRow("letter case counts") << "1234 " << "Login ou senha inválido!" << true;
        // The window catches an empty password before the session is asked, so no attempt is
        // recorded.
        QTest::newRow("empty") << "" << "Digite a senha do usuário." << false;
    }

    void senhaErrada()
    {
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        QFETCH(bool, tentativa);
        Base b;
        auto frm = abreLogin();
        digita(*frm, QStringLiteral("maria"), senha, 2);
        QCOMPARE(b.dlg().texts(), QStringList{mensagem});
        QVERIFY(!frm->FecharComOK);
        QVERIFY(!frm->isHidden());
        QVERIFY(!b.g().Logado);
        const QVariant t = b.valor(QStringLiteral("select dtTentativaLogin from segUsuario where idPessoa = 1"));
        // The attempt time is empty exactly when no attempt should have been recorded.
        QCOMPARE(t.isNull(), !tentativa);
        if (tentativa)
            QCOMPARE(t.toString(), emStorage(agora()));
        // The user's branch is still the fixture's 1 even though branch 2 was chosen. The branch
        // is written only after the password is accepted.
        QCOMPARE(b.valor(QStringLiteral("select idFilial from segUsuario where idPessoa = 1")).toInt(), 1);
        // No access time and no connection row: both are written only after the password is
        // accepted.
        QVERIFY(b.valor(QStringLiteral("select dtUltimoAcesso from segUsuario where idPessoa = 1")).isNull());
        QCOMPARE(b.valor(QStringLiteral("select count(*) from segConexao")).toInt(), 0);
    }

    // Entrar validates in a fixed order (login, then password, then branch) and each click shows
    // exactly one message for the first missing item.
    void mensagensDeEntrar()
    {
        Base b;
        auto frm = abreLogin();
        frm->btnEntrarClick();
        QCOMPARE(b.dlg().last().text, QStringLiteral("Digite o login do usuário."));
        frm->edtLogin->setText(QStringLiteral("maria"));
        frm->btnEntrarClick();
        QCOMPARE(b.dlg().last().text, QStringLiteral("Digite a senha do usuário."));
        frm->edtSenha->setText(QStringLiteral("1234"));
        // A real branch list is loaded so that choosing index 0 below tests the placeholder
        // itself, not an empty combo.
        frm->PreencheFiliais(QStringLiteral("maria"), 0);
        frm->cbbFilial->setCurrentIndex(0);   // the placeholder
        frm->btnEntrarClick();
        QCOMPARE(b.dlg().last().text, QStringLiteral("Selecione uma filial."));
        // Three clicks gave three messages, so none of the checks showed a second box or went
        // further.
        QCOMPARE(b.dlg().messages.size(), 3);
        QVERIFY(!frm->FecharComOK);
    }

    // Login, password and branch from the command line log in without any input, on the
    // connection entry named by server and database.
    void linhaDeComando_data()
    {
        QTest::addColumn<int>("filial");
        QTest::addColumn<int>("esperada");
        QTest::newRow("current branch") << 1 << 1;
        QTest::newRow("another branch") << 2 << 2;
        // Branch 99 is not in this user's list, so the first listed branch is taken. That is
        // CENTRO, whose key is 2, the same branch chosen in loginCompleto.
        QTest::newRow("branch not offered: first in the list") << 99 << 2;
    }

    void linhaDeComando()
    {
        QFETCH(int, filial);
        QFETCH(int, esperada);
        Base b;
        // the main entry leads nowhere: only the entry the command line names works
        b.g().Ini->ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("ServidorPadrao"), QStringLiteral("embedded:/proc/nao/existe"));
        b.g().Ini->ini().writeString(QStringLiteral("Conexao.Teste"), QStringLiteral("Servidor"), b.cat.server());
        b.g().Ini->ini().writeString(QStringLiteral("Conexao.Teste"), QStringLiteral("Database"), QStringLiteral("dbMoranzel"));

        // The extra arguments give login, password, branch, server and database. With them the
        // window logs in on its own while opening.
        auto frm = abreLogin(QStringLiteral("maria"), QStringLiteral("1234"), filial, b.cat.server(),
                             QStringLiteral("dbMoranzel"));
        QCOMPARE(b.dlg().texts(), QStringList());
        QVERIFY(frm->FecharComOK);
        QVERIFY(frm->isHidden());
        // The connection was chosen by matching both server and database to the Conexao.Teste
        // section.
        QCOMPARE(b.g().Conexao->NomeDaConexao, QStringLiteral("Teste"));
        QCOMPARE(b.g().idFilialUsuario, esperada);
        QCOMPARE(b.valor(QStringLiteral("select dtUltimoAcesso from segUsuario where idPessoa = 1")).toString(), emStorage(agora()));
        QCOMPARE(b.valor(QStringLiteral("select count(*) from segConexao")).toInt(), 1);
    }

    // A refused automatic login leaves the fields to the user instead of a window without them.
    void linhaDeComandoRecusada()
    {
        Base b;
        // A wrong command-line password; abreLogin returns the window still open with the refusal
        // shown.
        auto frm = abreLogin(QStringLiteral("maria"), QStringLiteral("errada"), 1);
        QCOMPARE(b.dlg().texts(), QStringList{QStringLiteral("Login ou senha inválido!")});
        QVERIFY(!frm->isHidden());
        QVERIFY(!frm->edtLogin->isHidden());
        // The command-line values are cleared after the refusal, so the manual login below does
        // not reuse them.
        QVERIFY(frm->ParametroLogin.isEmpty());
        QVERIFY(frm->ParametroSenha.isEmpty());
        QCOMPARE(frm->ParametroFilial, 0);
        // The same window then accepts a manual login with the right password.
        digita(*frm, QStringLiteral("maria"), QStringLiteral("1234"), 1);
        QVERIFY(frm->FecharComOK);
    }

    void conexoes()
    {
        Base b;
        TIniFile &ini = b.g().Ini->ini();
        // Only sections whose names start with "Conexao." exactly are listed. The lowercase
        // section and the unrelated one are left out, which gives two entries.
        ini.writeString(QStringLiteral("Conexao.Principal"), QStringLiteral("Servidor"), QStringLiteral("antigo"));
        ini.writeString(QStringLiteral("Conexao.Filial Sul"), QStringLiteral("Servidor"), QStringLiteral("sul\\SQL,1433"));
        ini.writeString(QStringLiteral("conexao.minusculas"), QStringLiteral("Servidor"), QStringLiteral("x"));
        ini.writeString(QStringLiteral("Outra"), QStringLiteral("Servidor"), QStringLiteral("y"));

        auto frm = abreLogin();
        QCOMPARE(frm->conexoes().size(), size_t(2));
        QCOMPARE(frm->cbbConexao->itemText(0), QStringLiteral("Principal"));
        // The Principal entry's server is replaced by the default server when the list is built,
        // and that change is also saved to the ini file.
        QCOMPARE(frm->conexoes()[0]->Servidor, b.cat.server());   // rewritten with the defaults
        QCOMPARE(ini.readString(QStringLiteral("Conexao.Principal"), QStringLiteral("Servidor")), b.cat.server());
        QCOMPARE(frm->cbbConexao->itemText(1), QStringLiteral("Filial Sul"));
        QCOMPARE(frm->conexoes()[1]->Servidor, QStringLiteral("sul\\SQL,1433"));
        // An entry without a Database key keeps an empty database name.
        QCOMPARE(frm->conexoes()[1]->Database, QString());
        // The combo is shown only when more than one connection is listed;
        // umaConexaoSoEscondeALista checks the other case.
        QVERIFY(!frm->cbbConexao->isHidden());

        // a second connection that fails leaves the user where he was
        frm->cbbConexaoChange(1);
        QCOMPARE(b.dlg().last().text, QStringLiteral("Não foi possível conectar! Escolha outro servidor."));
        // The session already holds the server it tried, even though the connection failed.
        QCOMPARE(b.g().Servidor, QStringLiteral("sul\\SQL,1433"));
        frm->cbbConexaoChange(0);
        // Switching back to Principal works and shows no further message.
        QCOMPARE(b.dlg().messages.size(), 1);
        QCOMPARE(b.g().Conexao->NomeDaConexao, QStringLiteral("Principal"));
    }

    // With only the default entry, both the connection combo and its label are hidden.
    void umaConexaoSoEscondeALista()
    {
        Base b;
        auto frm = abreLogin();
        QCOMPARE(frm->conexoes().size(), size_t(1));
        QVERIFY(frm->cbbConexao->isHidden());
        QVERIFY(frm->lblConexao->isHidden());
    }

    void falhaDeConexao()
    {
        Base b;
        // The default server points at a path that cannot open, so the connection fails while the
        // window is opening.
        b.g().Ini->ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("ServidorPadrao"), QStringLiteral("embedded:/proc/nao/existe"));
        auto frm = abreLogin();
        // The window closes by itself without OK, so whoever opened it sees a failed login.
        QVERIFY(frm->isHidden());
        QVERIFY(!frm->FecharComOK);
        QCOMPARE(b.dlg().messages.size(), 2);
        // The first message starts with "Erro: " followed by the connection error text. The second
        // is the fixed message with the error icon.
        QVERIFY(b.dlg().messages[0].text.startsWith(QStringLiteral("Erro: ")));
        QCOMPARE(b.dlg().messages[1].text, QStringLiteral("ERRO: Não foi possível conectar ao banco de dados."));
        QCOMPARE(b.dlg().messages[1].icon, TIconeMsg::Erro);
    }

    // Branch list per login and the company picture of the selected branch.
    void filiaisEImagens()
    {
        Base b;
        // Three distinct colours, so each picture can be recognised by its bytes.
        const QByteArray alfaVelha = png(qRgb(10, 10, 10)), alfa = png(qRgb(200, 0, 0)), todas = png(qRgb(0, 0, 200));
        imagem(QStringLiteral("Alfa"), alfaVelha);
        imagem(QStringLiteral("Alfa"), alfa);   // the newest row of a repeated name wins
        imagem(QStringLiteral("-- TODAS AS EMPRESAS --"), todas);
        auto frm = abreLogin();
        // Before any branch list is loaded the window shows its built-in picture.
        QCOMPARE(frm->imagemMostrada(), frm->imagemPadrao());

        frm->PreencheFiliais(QStringLiteral("maria"), 0);
        QCOMPARE(frm->cbbFilial->count(), 3);   // placeholder, CENTRO, MATRIZ; the closed branch is not offered
        QCOMPARE(frm->cbbFilial->itemText(0), QStringLiteral("-- Selecione sua filial --"));
        QCOMPARE(frm->cbbFilial->itemText(1), QStringLiteral("CENTRO"));
        // With branch argument 0 the user's current branch is selected. That branch belongs to
        // Alfa, so Alfa's newest picture shows.
        QCOMPARE(TGeral::CbbChave(frm->cbbFilial), 1);   // the user's current branch
        QCOMPARE(frm->imagemMostrada(), alfa);

        frm->cbbFilial->setCurrentIndex(1);   // CENTRO belongs to Beta, which has no picture
        // A company without its own picture falls back to the "-- TODAS AS EMPRESAS --" row.
        QCOMPARE(frm->imagemMostrada(), todas);

        frm->PreencheFiliais(QStringLiteral("jose"), 0);   // a single branch is selected
        QCOMPARE(TGeral::CbbChave(frm->cbbFilial), 2);
        // A nonzero branch argument overrides the user's current branch.
        frm->PreencheFiliais(QStringLiteral("maria"), 2);   // the given branch
        QCOMPARE(TGeral::CbbChave(frm->cbbFilial), 2);
        // A login with no branches leaves only the placeholder, key 0, and the fallback picture.
        frm->PreencheFiliais(QStringLiteral("ninguem"), 0);
        QCOMPARE(TGeral::CbbChave(frm->cbbFilial), 0);
        QCOMPARE(frm->imagemMostrada(), todas);

        // no picture at all: the designed one
        b.cat.exec(QStringLiteral("DELETE FROM segImagemSistemas"));
        auto outra = abreLogin();
        outra->PreencheFiliais(QStringLiteral("maria"), 0);
        QCOMPARE(outra->imagemMostrada(), outra->imagemPadrao());
    }

    void teclasEBotoes()
    {
        Base b;
        auto frm = abreLogin();
        // Focus and key events are delivered reliably only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(frm.get()));
        frm->edtLogin->setFocus();
        QTest::keyClicks(frm->edtLogin, QStringLiteral("maria"));
        // Return in the login field moves focus to the password, and leaving the field loads the
        // branch list.
        QTest::keyClick(frm->edtLogin, Qt::Key_Return);
        QVERIFY(frm->edtSenha->hasFocus());
        QCOMPARE(frm->cbbFilial->count(), 3);   // read when the login field was left
        QTest::keyClicks(frm->edtSenha, QStringLiteral("1234"));

        // the password shows and hides again
        QCOMPARE(frm->edtSenha->echoMode(), QLineEdit::Password);
        frm->btnMostraSenha->click();
        QCOMPARE(frm->edtSenha->echoMode(), QLineEdit::Normal);
        frm->btnMostraSenha->click();
        QCOMPARE(frm->edtSenha->echoMode(), QLineEdit::Password);

        // the button's colour while the mouse is over it and after it left
        QEnterEvent entra(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        // Enter and leave events are sent to the button directly. This avoids moving the real
        // mouse pointer.
        QCoreApplication::sendEvent(frm->btnEntrar, &entra);
        // Hover colour is the program colour 196,19,19 brightened by 1.3 through Clareia:
        // 196*1.3=254.8 gives 255, and 19*1.3=24.7 gives 25.
        QCOMPARE(frm->corEntrar(), QColor(255, 25, 25));
        QEvent sai(QEvent::Leave);
        QCoreApplication::sendEvent(frm->btnEntrar, &sai);
        // After the mouse leaves, the factor is 1.2: 196*1.2=235.2 gives 235, and 19*1.2=22.8
        // gives 23.
        QCOMPARE(frm->corEntrar(), QColor(235, 23, 23));

        QTest::keyClick(frm->edtSenha, Qt::Key_Return);
        QVERIFY(frm->cbbFilial->hasFocus());
        // With focus on the branch combo, Return presses Entrar. The preselected branch is used,
        // since no branch was chosen by hand.
        QTest::keyClick(frm->cbbFilial, Qt::Key_Return);   // presses "Entrar"
        QCOMPARE(b.dlg().texts(), QStringList());
        QVERIFY(frm->FecharComOK);

        // A second window, opened while the first still exists, checks Escape on its own.
        auto outra = abreLogin();
        QVERIFY(QTest::qWaitForWindowActive(outra.get()));
        // Escape closes the window without OK, whichever field has focus.
        QTest::keyClick(outra->edtLogin, Qt::Key_Escape);
        QVERIFY(outra->isHidden());
        QVERIFY(!outra->FecharComOK);
    }

    void clareia_data()
    {
        QTest::addColumn<QColor>("cor");
        QTest::addColumn<double>("fator");
        QTest::addColumn<QColor>("esperada");
        QTest::newRow("program colour x1.3") << QColor(196, 19, 19) << 1.3 << QColor(255, 25, 25);
        QTest::newRow("program colour x1.2") << QColor(196, 19, 19) << 1.2 << QColor(235, 23, 23);
        // Both channels land exactly on a half: 5*1.3=6.5 gives 7, and 15*1.3=19.5 gives 20. This
        // shows rounding goes up at .5 rather than truncating.
        QTest::newRow("rounds half up") << QColor(5, 15, 0) << 1.3 << QColor(7, 20, 0);
    }

    void clareia()
    {
        QFETCH(QColor, cor);
        QFETCH(double, fator);
        QFETCH(QColor, esperada);
        QCOMPARE(TfrmLogin::Clareia(cor, fator), esperada);
    }

    // A holiday that ended today reactivates the user; one ending tomorrow keeps him out.
    // Nothing is reactivated for a wrong password.
    void ferias_data()
    {
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("entra");
        QTest::addColumn<QString>("mensagem");
        // End dates are measured against the test clock's day. An end on that day or earlier
        // counts as over, and the day after does not.
        QTest::newRow("ended today") << "2026-03-10 00:00:00.000" << "1234" << true << QString();
        QTest::newRow("ended last week") << "2026-03-03 00:00:00.000" << "1234" << true << QString();
        QTest::newRow("ends tomorrow") << "2026-03-11 00:00:00.000" << "1234" << false
                                       << "USUÁRIO 'ANA' DESATIVADO A PARTIR DO DIA 20/02/2026\r\rSem premissão para acessar o programa.";
        // Even with the holiday over, a wrong password reactivates nothing.
        QTest::newRow("ended, wrong password") << "2026-03-10 00:00:00.000" << "errada" << false << "Login ou senha inválido!";
    }

    void ferias()
    {
        QFETCH(QString, fim);
        QFETCH(QString, senha);
        QFETCH(bool, entra);
        QFETCH(QString, mensagem);
        Base b;
        // User 2 is deactivated, with two holiday rows for employee 200. The first row is old and
        // already inactive; the second starts on the deactivation day and ends at the row's date.
        b.cat.exec(QStringLiteral("UPDATE segUsuario SET dtInativo = '2026-02-20 00:00:00.000' WHERE idPessoa = 2;"
                                  "INSERT INTO dbFolha.folFerias (idFerias, idFuncionario, dtInicioFerias, dtFimFerias, flInativo) "
                                  "VALUES (8, 200, '2025-01-01 00:00:00.000', '2025-01-20 00:00:00.000', 1), "
                                  "(9, 200, '2026-02-20 00:00:00.000', '")
                   + fim + QStringLiteral("', 0)"));
        auto frm = abreLogin();
        digita(*frm, QStringLiteral("ana"), senha, 1);
        QCOMPARE(frm->FecharComOK, entra);
        QCOMPARE(b.dlg().texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        // Reactivation happens only for a login that is let in, so the two flags always agree
        // here.
        const bool reativada = entra;
        // Reactivating clears the user's deactivation date.
        QCOMPARE(b.valor(QStringLiteral("select dtInativo from segUsuario where idPessoa = 2")).isNull(), reativada);
        // The holiday that ended is marked inactive, so it is not used to reactivate the user
        // again.
        QCOMPARE(b.valor(QStringLiteral("select flInativo from dbFolha.folFerias where idFerias = 9")).toInt(), reativada ? 1 : 0);
        // the deactivated user's refusal is recorded as an attempt
        QCOMPARE(b.valor(QStringLiteral("select dtTentativaLogin from segUsuario where idPessoa = 2")).isNull(), entra);
    }

    // Refusals after the access was recorded: the access and the connection stay written.
    void recusaAposAcesso_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("mensagem");
        // Each row's setup turns on one requirement that this user fails only after the access has
        // been written.
        QTest::newRow("no employee link") << "UPDATE cntParametro SET vlBoolean = 1 WHERE idParametro = 8915" << "jose"
                                          << "ATENÇÃO!\r\rUSUÁRIO SEM VÍNCULO NO NORVAS.\r\rEntre em contato com o Gestor.";
        QTest::newRow("hours required, no timetable") << "UPDATE dbFolha.folCarreira SET flExigeHorarioExpediente = 1 WHERE idCarreira = 2"
                                                      << "ana" << "ATENÇÃO!\r\rUSUÁRIO SEM HORÁRIO DE EXPEDIENTE DEFINIDO.\r\rEntre em contato com o Gestor.";
    }

    void recusaAposAcesso()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, login);
        QFETCH(QString, mensagem);
        Base b;
        b.cat.exec(preparo);
        // The person id is looked up by login, so the checks below follow whichever fixture user
        // the row names.
        const int id = b.valor(QStringLiteral("select idPessoa from segUsuario where nmLogin = '%1'").arg(login)).toInt();
        auto frm = abreLogin();
        // Branch -1 keeps the branch the window selected; both users have a single branch, which
        // is selected for them.
        digita(*frm, login, QStringLiteral("1234"), -1);
        QCOMPARE(b.dlg().texts(), QStringList{mensagem});
        // These refusals use the information icon, unlike the error icon for a bad login.
        QCOMPARE(b.dlg().last().icon, TIconeMsg::Informacao);
        QVERIFY(!frm->FecharComOK);
        QVERIFY(!b.g().Logado);
        // The access time and the connection row remain even though the user was refused, because
        // both are written before these checks.
        QCOMPARE(b.valor(QStringLiteral("select dtUltimoAcesso from segUsuario where idPessoa = %1").arg(id)).toString(), emStorage(agora()));
        QCOMPARE(b.valor(QStringLiteral("select count(*) from segConexao where idPessoa = %1").arg(id)).toInt(), 1);
    }

    // An exempt user without a timetable gets in.
    void isentoDeHorario()
    {
        Base b;
        // The career now requires working hours, but this user carries the bypass flag.
        b.cat.exec(QStringLiteral("UPDATE dbFolha.folCarreira SET flExigeHorarioExpediente = 1 WHERE idCarreira = 2;"
                                  "UPDATE segUsuario SET flBurlaLimiteHorarioExpediente = 1 WHERE idPessoa = 2"));
        auto frm = abreLogin();
        digita(*frm, QStringLiteral("ana"), QStringLiteral("1234"), -1);
        QCOMPARE(b.dlg().texts(), QStringList());
        QVERIFY(frm->FecharComOK);
        // An exempt user counts as having no timetable, matching the "exempt" row in horario.
        QVERIFY(!b.g().FuncionarioTemHorario);
    }

    // A user without a stored password must define one before anything is recorded.
    void senhaNula_data()
    {
        QTest::addColumn<bool>("altera");
        QTest::newRow("changes it") << true;
        QTest::newRow("gives up") << false;
    }

    void senhaNula()
    {
        QFETCH(bool, altera);
        Base b;
        const QString antes = b.retratoUsuarios();
        // User 3 has no stored password, so any typed password takes the user straight to the
        // change window.
        auto frm = abreLogin();
        QString titulo;
        // The callback runs each time the change window opens. Since the window is modal, it fills
        // the fields or closes the window itself. janela.vezes counts the openings.
        AoAbrir<TfrmAlteraSenha> janela([&](TfrmAlteraSenha &f) {
            titulo = f.lblTitulo->text();
            QVERIFY(f.AlteracaoObrigatoria);
            if (altera)
                preencheSenha(f, QStringLiteral("qualquer"), QStringLiteral("nova12"), QStringLiteral("nova12"));
            else
                f.btnFechar->click();
        });
        digita(*frm, QStringLiteral("semsenha"), QStringLiteral("qualquer"), 1);
        QCOMPARE(janela.vezes, 1);
        // The change window's title is the login in capitals, a dash, and the user's name.
        QCOMPARE(titulo, QStringLiteral("SEMSENHA - SEM SENHA"));
        const QString expirou = QStringLiteral("ATENÇÃO! SUA SENHA EXPIROU!\r\rPara poder acessar o programa é OBRIGATÓRIO alterar a senha.\r\r"
                                               "Esta é apenas uma medida de segurança.");
        if (altera) {
            // The expiry warning comes first, then the success message, both before the window
            // reports OK.
            QCOMPARE(b.dlg().texts(), (QStringList{expirou, QStringLiteral("A sua senha foi alterada com sucesso!")}));
            QVERIFY(frm->FecharComOK);
            QCOMPARE(b.g().dsSenha, QStringLiteral("nova12"));
            // The database keeps the digest of the new password, while the session keeps the
            // password as typed.
            QCOMPARE(b.valor(QStringLiteral("select dsSenha from segUsuario where idPessoa = 3")).toString(), md5(QStringLiteral("nova12")));
            // A change from no password leaves no due date.
            QVERIFY(b.valor(QStringLiteral("select dtVencimentoSenha from segUsuario where idPessoa = 3")).isNull());
        } else {
            QCOMPARE(b.dlg().texts(),
                     (QStringList{expirou, QStringLiteral("Como a senha não foi alterada, o acesso ao sistema não será permitido.")}));
            QVERIFY(!frm->FecharComOK);
            QVERIFY(!b.g().Logado);
            // Giving up writes nothing: the user rows equal the snapshot and there is no
            // connection row. This contrasts with senhaVencida, where the access is recorded
            // before the change.
            QCOMPARE(b.retratoUsuarios(), antes);
            QCOMPARE(b.valor(QStringLiteral("select count(*) from segConexao")).toInt(), 0);
        }
    }

    // A deactivated user without a stored password is refused before he can define one; a holiday
    // that has ended does not count as deactivated.
    void senhaNulaDesativado_data()
    {
        // An empty value means no holiday row is added, so the deactivation stands.
        QTest::addColumn<QString>("fimFerias");   // empty: deactivated for good
        QTest::addColumn<bool>("recusado");
        QTest::newRow("deactivated") << QString() << true;
        QTest::newRow("holiday ended today") << "2026-03-10 00:00:00.000" << false;
    }

    void senhaNulaDesativado()
    {
        QFETCH(QString, fimFerias);
        QFETCH(bool, recusado);
        Base b;
        b.cat.exec(QStringLiteral("UPDATE segUsuario SET dtInativo = '2026-02-20 00:00:00.000' WHERE idPessoa = 3"));
        if (!fimFerias.isEmpty())
            b.cat.exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario, idUsuario) VALUES (300, 'SEM SENHA', 3);"
                                      "INSERT INTO dbFolha.folFerias (idFerias, idFuncionario, dtInicioFerias, dtFimFerias, flInativo) "
                                      "VALUES (30, 300, '2026-02-20 00:00:00.000', '")
                       + fimFerias + QStringLiteral("', 0)"));
        auto frm = abreLogin();
        AoAbrir<TfrmAlteraSenha> janela([](TfrmAlteraSenha &f) {
            preencheSenha(f, QStringLiteral("qualquer"), QStringLiteral("nova12"), QStringLiteral("nova12"));
        });
        digita(*frm, QStringLiteral("semsenha"), QStringLiteral("qualquer"), 1);
        // A refused user never sees the change window, so no password can be defined for him.
        QCOMPARE(janela.vezes, recusado ? 0 : 1);
        QCOMPARE(frm->FecharComOK, !recusado);
        // The password stays empty exactly when the user was refused.
        QCOMPARE(b.valor(QStringLiteral("select dsSenha from segUsuario where idPessoa = 3")).isNull(), recusado);
        if (recusado) {
            QCOMPARE(b.dlg().texts(),
                     QStringList{QStringLiteral("USUÁRIO 'SEMSENHA' DESATIVADO A PARTIR DO DIA 20/02/2026\r\rSem premissão para acessar o programa.")});
            // The refusal comes before the access and connection are written.
            QVERIFY(b.valor(QStringLiteral("select dtUltimoAcesso from segUsuario where idPessoa = 3")).isNull());
            QCOMPARE(b.valor(QStringLiteral("select count(*) from segConexao")).toInt(), 0);
        }
    }

    // A workstation set up for a company server: only its connections are offered; no demo
    // catalogue is made or offered as "Principal".
    void servidorDaEmpresaSemCatalogoDemo()
    {
        Base b;
        TIniFile &ini = b.g().Ini->ini();
        // An empty default server means no default entry: only the configured company connection
        // may be used.
        ini.writeString(QStringLiteral("BancoDeDados"), QStringLiteral("ServidorPadrao"), QString());
        ini.writeString(QStringLiteral("Conexao.Producao"), QStringLiteral("Servidor"), b.cat.server());
        ini.writeString(QStringLiteral("Conexao.Producao"), QStringLiteral("Database"), QStringLiteral("dbMoranzel"));
        auto frm = abreLogin();
        QCOMPARE(b.dlg().texts(), QStringList());
        QCOMPARE(frm->conexoes().size(), size_t(1));
        QCOMPARE(frm->conexoes()[0]->NomeDaConexao, QStringLiteral("Producao"));
        // No Principal section is written into the ini file for this setup.
        QVERIFY(!ini.sectionExists(QStringLiteral("Conexao.Principal")));
        QVERIFY(!b.g().CriaCatalogoDemo);
        QCOMPARE(b.g().Conexao->NomeDaConexao, QStringLiteral("Producao"));
        // No local demo database file is created in the service folder.
        QVERIFY(!QFile::exists(b.svc.folder() + QStringLiteral("/dbMoranzel.db")));
        // Logging in through the company connection works normally.
        digita(*frm, QStringLiteral("maria"), QStringLiteral("1234"), 1);
        QVERIFY(frm->FecharComOK);
    }

    // A "Servidor=" that names no configured connection stops the program instead of logging in
    // somewhere else.
    void servidorDaLinhaDeComandoNaoConfigurado()
    {
        Base b;
        // The server passed on the command line matches no configured entry, so the program
        // refuses instead of falling back to the default entry.
        auto frm = abreLogin(QStringLiteral("maria"), QStringLiteral("1234"), 1, QStringLiteral("outro\\SQL,1433"), QStringLiteral("dbMoranzel"));
        QCOMPARE(b.dlg().texts(), QStringList{QStringLiteral("A conexão pedida na linha de comando (Servidor=outro\\SQL,1433 Database=dbMoranzel) "
                                                             "não está configurada neste computador.\r\rO programa será encerrado.")});
        QVERIFY(frm->isHidden());
        QVERIFY(!frm->FecharComOK);
        QVERIFY(!b.g().Logado);
        // The program is flagged to end, and nothing is written to the connection table.
        QVERIFY(TApplication::terminated());
        QCOMPARE(b.valor(QStringLiteral("select count(*) from segConexao")).toInt(), 0);
        // Clears the end flag so later tests start clean. A failing check above returns early and
        // skips this line, leaving the flag set.
        TApplication::resetTerminated();
    }

    // The company picture keeps its proportions inside the picture frame.
    void imagemMantemProporcao()
    {
        Base b;
        // A square fallback picture, shown because the branch's company has none of its own.
        imagem(QStringLiteral("-- TODAS AS EMPRESAS --"), png(qRgb(200, 0, 0)));   // square
        auto frm = abreLogin();
        // Loading branch 2 selects a branch, which makes the window show the picture.
        frm->PreencheFiliais(QStringLiteral("maria"), 2);
        const QImage tela = frm->imgLogin->grab().toImage();
        const QColor vermelho(200, 0, 0);
        // The centre of the frame shows the picture.
        QCOMPARE(tela.pixelColor(tela.width() / 2, tela.height() / 2), vermelho);
        // Points 10 pixels from the left and right edges at mid height are not red. That happens
        // only if the picture is drawn narrower than the frame, keeping its square shape instead
        // of being stretched.
        QVERIFY(tela.pixelColor(10, tela.height() / 2) != vermelho);   // a square is not stretched to the frame
        QVERIFY(tela.pixelColor(tela.width() - 10, tela.height() / 2) != vermelho);
    }

    // An expired password: the access is recorded, then the change decides; a forced change
    // moves the due date twelve months on (and never leaves it in the past).
    void senhaVencida_data()
    {
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<bool>("altera");
        QTest::addColumn<QString>("novoVencimento");
        // A forced change moves the due date twelve months past the old one. When that is still in
        // the past, the due date becomes twelve months past the test clock. An old date two years
        // back would land a year back, so the third row takes the clock's time instead.
        QTest::newRow("expired last week") << "2026-03-01 00:00:00.000" << true << "2027-03-01 00:00:00.000";
        QTest::newRow("expires right now") << "2026-03-10 10:00:00.000" << true << "2027-03-10 10:00:00.000";
        QTest::newRow("expired years ago") << "2024-01-01 00:00:00.000" << true << "2027-03-10 10:00:00.000";
        // Without a change the due date is left as it was.
        QTest::newRow("not changed") << "2026-03-01 00:00:00.000" << false << "2026-03-01 00:00:00.000";
    }

    void senhaVencida()
    {
        QFETCH(QString, vencimento);
        QFETCH(bool, altera);
        QFETCH(QString, novoVencimento);
        Base b;
        // User 5 gets the row's due date, which is on or before the test clock in each row.
        b.cat.exec(QStringLiteral("UPDATE segUsuario SET dtVencimentoSenha = '%1' WHERE idPessoa = 5").arg(vencimento));
        auto frm = abreLogin();
        AoAbrir<TfrmAlteraSenha> janela([&](TfrmAlteraSenha &f) {
            if (altera)
                preencheSenha(f, QStringLiteral("1234"), QStringLiteral("abc123"), QStringLiteral("abc123"));
            else
                QTest::keyClick(f.edtSenhaAtual, Qt::Key_Escape);
        });
        digita(*frm, QStringLiteral("vencido"), QStringLiteral("1234"), 1);
        QCOMPARE(janela.vezes, 1);
        QCOMPARE(frm->FecharComOK, altera);
        // The stored due date is compared as the text the database returns.
        QCOMPARE(b.valor(QStringLiteral("select dtVencimentoSenha from segUsuario where idPessoa = 5")).toString(), novoVencimento);
        // The access is written before the change window, so it is there whether or not the
        // password was changed.
        QCOMPARE(b.valor(QStringLiteral("select dtUltimoAcesso from segUsuario where idPessoa = 5")).toString(), emStorage(agora()));
        if (altera) {
            QCOMPARE(b.g().dsSenha, QStringLiteral("abc123"));
            QCOMPARE(b.valor(QStringLiteral("select dsSenha from segUsuario where idPessoa = 5")).toString(), md5(QStringLiteral("abc123")));
        } else {
            // Declining the change ends the login with this message.
            QCOMPARE(b.dlg().last().text, QStringLiteral("Como a senha não foi alterada, o acesso ao sistema não será permitido."));
        }
    }

    // Today's working window from the timetable (the clock stands on a Tuesday).
    void horario_data()
    {
        QTest::addColumn<bool>("diaMarcado");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("isento");
        QTest::addColumn<bool>("temHorario");
        QTest::addColumn<bool>("regra");
        QTest::addColumn<QTime>("horaInicio");
        QTest::addColumn<QTime>("horaFim");
        QTest::newRow("office hours") << true << "08:00" << "18:00" << false << true << true << QTime(8, 0) << QTime(18, 0);
        QTest::newRow("single digit hour") << true << "7:30" << "16:05" << false << true << true << QTime(7, 30) << QTime(16, 5);
        // Times without digits fall back to the whole day, 00:00 to 23:59.
        QTest::newRow("texts without digits") << true << "" << "__:__" << false << true << true << QTime(0, 0) << QTime(23, 59);
        QTest::newRow("blank mask") << true << "  :  " << "" << false << true << true << QTime(0, 0) << QTime(23, 59);
        // A day off or an exempt user gets 00:00 to 23:59:59, one minute wider at the end than the
        // digitless fallback.
        QTest::newRow("day off") << false << "08:00" << "18:00" << false << true << false << QTime(0, 0) << QTime(23, 59, 59);
        QTest::newRow("exempt") << true << "08:00" << "18:00" << true << false << false << QTime(0, 0) << QTime(23, 59, 59);
    }

    void horario()
    {
        QFETCH(bool, diaMarcado);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(bool, isento);
        QFETCH(bool, temHorario);
        QFETCH(bool, regra);
        QFETCH(QTime, horaInicio);
        QFETCH(QTime, horaFim);
        Base b;
        // Updates the Tuesday columns of every timetable row, because the test clock stands on a
        // Tuesday. Changing the clock's weekday would need other columns.
        TQuery q(QStringLiteral("update tbgHorarioDeTrabalho set flTerca = :fl, dsHoraIniTerca = :ini, dsHoraFimTerca = :fim"));
        q.bind(QStringLiteral("fl"), diaMarcado ? 1 : 0).bind(QStringLiteral("ini"), inicio).bind(QStringLiteral("fim"), fim);
        q.execSql();
        TGeral &g = b.g();
        // Employee 100 is the fixture employee linked to this timetable, the one loginCompleto
        // logs in as.
        g.idFuncionarioLogado = 100;
        // The second argument marks the user as exempt. The call also loads the server time.
        Sessao::CarregaHorarioExpediente(g, isento);
        QCOMPARE(g.dtServidor, agora());
        QCOMPARE(g.FuncionarioTemHorario, temHorario);
        QCOMPARE(g.DiaComRegraDefinida, regra);
        QCOMPARE(g.DataHoraInicioExpediente, QDateTime(agora().date(), horaInicio));
        QCOMPARE(g.DataHoraFimExpediente, QDateTime(agora().date(), horaFim));

        // without a timetable nothing is enforced
        g.idFuncionarioLogado = 0;
        Sessao::CarregaHorarioExpediente(g, false);
        QVERIFY(!g.FuncionarioTemHorario);
    }

    // A timetable time that is not a time ends the login with the unexpected-error message.
    void horarioInvalido()
    {
        Base b;
        // A start time with a letter in it cannot be read as a time, and the login stops.
        b.cat.exec(QStringLiteral("UPDATE tbgHorarioDeTrabalho SET dsHoraIniTerca = '8h'"));
        auto frm = abreLogin();
        digita(*frm, QStringLiteral("maria"), QStringLiteral("1234"), 1);
        QVERIFY(!frm->FecharComOK);
        QVERIFY(!b.g().Logado);
        // The failure reaches the user as the generic unexpected-error message, with the error
        // text after the prefix.
        QVERIFY(b.dlg().last().text.startsWith(QStringLiteral("ACONTECEU UM ERRO INESPERADO. Mensagem de erro:\r\r")));
    }

    void semUsuarios()
    {
        Base b;
        // Removes the visibility rows first, then every user, so the user table is empty.
        b.cat.exec(QStringLiteral("DELETE FROM segVisibilidadeFilial; DELETE FROM segUsuario"));
        // Fazer_Login is called directly, without a window, and returns false.
        QVERIFY(!Sessao::Fazer_Login(b.g(), QStringLiteral("maria"), QStringLiteral("1234")));
        QCOMPARE(b.dlg().texts(), QStringList{QStringLiteral("AINDA NÃO EXISTEM USUÁRIOS CADASTRADOS NO SISTEMA!\r\rO programa será encerrado.")});
        QCOMPARE(b.dlg().last().icon, TIconeMsg::Informacao);
        // An empty user table also flags the program to end; the flag is cleared on the next line.
        QVERIFY(TApplication::terminated());
        TApplication::resetTerminated();
        // empty login or password: no message at all
        QVERIFY(!Sessao::Fazer_Login(b.g(), QString(), QStringLiteral("1234")));
        QCOMPARE(b.dlg().messages.size(), 1);
    }

    void senhaDoAmbiente()
    {
        // Puts a password into the variable named by Sessao::VariavelSenha, the way a launcher
        // would.
        qputenv(Sessao::VariavelSenha, "s3gredo");
        QCOMPARE(Sessao::SenhaDoAmbiente(), QStringLiteral("s3gredo"));
        // SenhaDoAmbiente removes the variable once read, so a second read returns an empty
        // string.
        QVERIFY(!qEnvironmentVariableIsSet(Sessao::VariavelSenha));   // nothing started later inherits it
        QCOMPARE(Sessao::SenhaDoAmbiente(), QString());
    }
};

// TestLogin is declared in this source file with Q_OBJECT, so its moc output has to be included at
// the end of the file, after the class and this macro.
VARNELO_TEST_MAIN(TestLogin)
#include "tst_login.moc"
