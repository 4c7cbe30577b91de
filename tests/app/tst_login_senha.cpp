/*
 * Tests TfrmAlteraSenha, the password-change window, on a test Base from tst_login_base.h. Each
 * test builds a fresh Base, puts a logged-in user into the session with sessao, opens the window
 * and types into its three fields with preencheSenha. It then checks the dialogs recorded by
 * b.dlg(), the session's password and the stored user rows. Strength scoring is a static function,
 * checked both directly and through the label and colour the window updates while typing. A
 * refusal must leave exactly one error message, an open window and unchanged rows. A successful
 * save changes both the stored hash and the session password, and the next change then expects the
 * new one as current.
 */
#include "tst_login_base.h"

#include <QFrame>
#include <QLabel>

using namespace LoginTeste;

// The password-change window: levels, every check in order, the save and the session's password.
class TestAlteraSenha : public QObject {
    Q_OBJECT

    // maria logged in with "1234".
    static void sessao(Base &b)
    {
        // Fills the session fields the window reads for its user; dsSenha holds the plain password
        // that the current-password check is compared with and that a successful change replaces.
        TGeral &g = b.g();
        g.idUsuario = 1;
        g.nmLogin = QStringLiteral("maria");
        g.Nome = QStringLiteral("MARIA SOUZA");
        g.dsSenha = QStringLiteral("1234");
        g.Logado = true;
    }

private slots:
    // The rows give the scoring rule. One character class scores 1, letters with digits score 2,
    // and adding any other character scores 3. A space, a symbol or ç counts as another character,
    // while accented capitals count as letters. The empty password is level 0 with an empty name,
    // and symbols alone stay at 1. Example: "abc 12" has letters, digits and a space, so it scores
    // 3.
    void nivel_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("nivel");
        QTest::addColumn<QString>("nome");
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("letters") << "abcDEF" << 1 << "FÁCIL";
        QTest::newRow("digits") << "123456" << 1 << "FÁCIL";
        QTest::newRow("accented capitals") << QStringLiteral("ÁÉÍÓÚÜ") << 1 << "FÁCIL";
        QTest::newRow("letters and digits") << "abc123" << 2 << "MÉDIO";
        QTest::newRow("accented and digits") << QStringLiteral("ção1") << 3 << "DIFÍCIL";   // ç is not among the letters
        QTest::newRow("letters, digits, symbol") << "abc12!" << 3 << "DIFÍCIL";
        QTest::newRow("space is a symbol") << "abc 12" << 3 << "DIFÍCIL";
        QTest::newRow("symbols only") << "!@# " << 1 << "FÁCIL";
    }

    // Checks the static scoring first, then that typing into edtNovaSenha updates lblNivel; the
    // colour strip is compared only above level 0, so the empty row checks only its empty name.
    void nivel()
    {
        QFETCH(QString, senha);
        QFETCH(int, nivel);
        QFETCH(QString, nome);
        QCOMPARE(TfrmAlteraSenha::NivelSenha(senha), nivel);
        QCOMPARE(TfrmAlteraSenha::NomeNivel(nivel), nome);

        // the window shows it while typing
        Base b;
        sessao(b);
        TfrmAlteraSenha frm;
        frm.show();
        frm.edtNovaSenha->setText(senha);
        QCOMPARE(frm.lblNivel->text(), nome);
        if (nivel > 0)
            QCOMPARE(frm.shpNivel->palette().color(QPalette::Window), TfrmAlteraSenha::CorNivel(nivel));
    }

    // Each check in its order, stopping at the first failure; nothing is saved.
    void verificacoes_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("repete");
        QTest::addColumn<QString>("mensagem");
        // An empty preparo keeps the seeded parameters; every other row runs its SQL first to
        // remove or change parameter 7001 (complexity message) or 7002 (minimum-length message).
        const QString ok;
        // A missing or null 7001 is reported even with empty fields, so the parameters are read
        // before any typed value is checked.
        QTest::newRow("no complexity parameter") << "DELETE FROM cntParametro WHERE idParametro = 7001" << "" << "" << ""
                                                 << "ERRO: Não foi encontrado o parâmetro 'SENHA - Nivel de Complexidade' na tabela de parâmetros. "
                                                    "Informe ao programador do sistema.";
        QTest::newRow("complexity without value") << "UPDATE cntParametro SET vlInteger = NULL WHERE idParametro = 7001" << "1234" << "abc123"
                                                  << "abc123"
                                                  << "ERRO: Não foi encontrado o parâmetro 'SENHA - Nivel de Complexidade' na tabela de parâmetros. "
                                                     "Informe ao programador do sistema.";
        QTest::newRow("no length parameter") << "DELETE FROM cntParametro WHERE idParametro = 7002" << "" << "" << ""
                                             << "ERRO: Não foi encontrado o parâmetro 'SENHA - Tamanho Minimo' na tabela de parâmetros. "
                                                "Informe ao programador do sistema.";
        QTest::newRow("no current") << ok << "" << "abc123" << "abc123" << "Você deve digitar a senha atual!";
        QTest::newRow("wrong current") << ok << "4321" << "abc123" << "abc123" << "A senha atual está incorreta!";
        // The typed current password is compared without trimming, so one trailing space makes it
        // wrong.
        QTest::newRow("current with a trailing space") << ok << "1234 " << "abc123" << "abc123"
                                               << "A senha atual está incorreta!";
        QTest::newRow("no new") << ok << "1234" << "" << "" << "Você deve digitar a nova senha!";
        QTest::newRow("repeated differs") << ok << "1234" << "abc123" << "abc124" << "As Novas Senhas que foram digitadas estão diferentes!";
        // Both parameters are lowered to 1 so that 1234 passes the length and level checks,
        // leaving its equality with the current password as the only reason to refuse it.
        QTest::newRow("same as current, complex enough") << "UPDATE cntParametro SET vlInteger = 1 WHERE idParametro IN (7001, 7002)" << "1234"
                                                         << "1234" << "1234" << "A Nova Senha não pode ser igual à senha atual.";
        // ab12 has 4 characters against the seeded minimum of 6.
        QTest::newRow("too short") << ok << "1234" << "ab12" << "ab12" << "ERRO: A senha deve conter no mínimo 6 caracteres.";
        // abcdef meets the length of 6 but has letters only, so it scores level 1, below the
        // seeded MÉDIO (level 2).
        QTest::newRow("level too low") << ok << "1234" << "abcdef" << "abcdef"
                                       << "A senha deve ter no mínimo o nível MÉDIO de complexidade. Foi digitada uma senha de nível FÁCIL.";
        // Length is set to 0 and complexity to 3, so abc123 (level 2) is refused only for its
        // level.
        QTest::newRow("DIFÍCIL required") << "UPDATE cntParametro SET vlInteger = 0 WHERE idParametro = 7002;"
                                                "UPDATE cntParametro SET vlInteger = 3 WHERE idParametro = 7001"
                                             << "1234" << "abc123" << "abc123"
                                             << "A senha deve ter no mínimo o nível DIFÍCIL de complexidade. Foi digitada uma senha de nível MÉDIO.";
    }

    // Runs the row's SQL, takes a snapshot of the user rows, types the three values and expects a
    // single error dialog with the row's text. The unchanged snapshot and session password show
    // that the refusal comes before anything is written.
    void verificacoes()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, atual);
        QFETCH(QString, nova);
        QFETCH(QString, repete);
        QFETCH(QString, mensagem);
        Base b;
        sessao(b);
        if (!preparo.isEmpty())
            b.cat.exec(preparo);
        const QString antes = b.retratoUsuarios();
        TfrmAlteraSenha frm;
        frm.show();
        preencheSenha(frm, atual, nova, repete);
        QCOMPARE(b.dlg().texts(), QStringList{mensagem});
        QCOMPARE(b.dlg().last().icon, TIconeMsg::Erro);
        QVERIFY(frm.isVisible());   // stays open for another try
        QCOMPARE(b.retratoUsuarios(), antes);
        QCOMPARE(b.g().dsSenha, QStringLiteral("1234"));
    }

    // A voluntary change keeps the due date, and the session's password follows it: the next
    // change expects the new one as the current password.
    void alteracaoVoluntaria_data()
    {
        // A null QVariant means no due date; the stored value is read back after the save to show
        // that a voluntary change leaves it as it was.
        QTest::addColumn<QVariant>("vencimento");
        QTest::newRow("no due date") << QVariant();
        QTest::newRow("due date kept") << QVariant(QStringLiteral("2026-06-30 00:00:00.000"));
    }

    void alteracaoVoluntaria()
    {
        QFETCH(QVariant, vencimento);
        Base b;
        sessao(b);
        TQuery q(QStringLiteral("update segUsuario set dtVencimentoSenha = :v where idPessoa = 1"));
        q.bind(QStringLiteral("v"), vencimento);
        q.execSql();

        {
            TfrmAlteraSenha frm;
            frm.show();
            QCOMPARE(frm.lblTitulo->text(), QStringLiteral("MARIA - MARIA SOUZA"));
            preencheSenha(frm, QStringLiteral("1234"), QStringLiteral("abc123"), QStringLiteral("abc123"));
            // A successful save closes the window with OK, and NovaSenha returns the typed value.
            QCOMPARE(frm.result(), int(ModalResult::OK));
            QCOMPARE(frm.NovaSenha(), QStringLiteral("abc123"));
        }
        QCOMPARE(b.dlg().texts(), QStringList{QStringLiteral("A sua senha foi alterada com sucesso!")});
        QCOMPARE(b.dlg().last().icon, TIconeMsg::Informacao);
        QCOMPARE(b.g().dsSenha, QStringLiteral("abc123"));
        // The table holds the MD5 digest of the new password, while the session keeps the plain
        // text.
        QCOMPARE(b.valor(QStringLiteral("select dsSenha from segUsuario where idPessoa = 1")).toString(), md5(QStringLiteral("abc123")));
        QCOMPARE(b.valor(QStringLiteral("select dtVencimentoSenha from segUsuario where idPessoa = 1")), vencimento.isNull() ? QVariant() : vencimento);

        // The old password is now refused as current and the new one is accepted, so the check
        // uses the session password and not the value the window first opened with.
        TfrmAlteraSenha outra;
        outra.show();
        preencheSenha(outra, QStringLiteral("1234"), QStringLiteral("xyz789"), QStringLiteral("xyz789"));
        QCOMPARE(b.dlg().last().text, QStringLiteral("A senha atual está incorreta!"));
        preencheSenha(outra, QStringLiteral("abc123"), QStringLiteral("xyz789"), QStringLiteral("xyz789"));
        QCOMPARE(b.dlg().last().text, QStringLiteral("A sua senha foi alterada com sucesso!"));
        QCOMPARE(b.g().dsSenha, QStringLiteral("xyz789"));
    }

    // Keys: Enter walks the fields and then changes; Escape closes without changing.
    void teclas()
    {
        Base b;
        sessao(b);
        TfrmAlteraSenha frm;
        frm.show();
        // The window must be active for the key clicks to move focus; qWaitForWindowActive fails
        // the test if it never becomes active.
        QApplication::setActiveWindow(&frm);
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.edtSenhaAtual->setFocus();
        QTest::keyClicks(frm.edtSenhaAtual, QStringLiteral("1234"));
        QTest::keyClick(frm.edtSenhaAtual, Qt::Key_Return);
        QVERIFY(frm.edtNovaSenha->hasFocus());
        QTest::keyClicks(frm.edtNovaSenha, QStringLiteral("abc123"));
        QTest::keyClick(frm.edtNovaSenha, Qt::Key_Return);
        QVERIFY(frm.edtRepeteSenha->hasFocus());
        QTest::keyClicks(frm.edtRepeteSenha, QStringLiteral("abc123"));
        // Return in the last field submits, which gives the same success message and OK result as
        // the button.
        QTest::keyClick(frm.edtRepeteSenha, Qt::Key_Return);
        QCOMPARE(b.dlg().last().text, QStringLiteral("A sua senha foi alterada com sucesso!"));
        QCOMPARE(frm.result(), int(ModalResult::OK));

        TfrmAlteraSenha outra;
        outra.show();
        QApplication::setActiveWindow(&outra);
        QVERIFY(QTest::qWaitForWindowActive(&outra));
        // Escape in the first field cancels and hides the window without saving.
        QTest::keyClick(outra.edtSenhaAtual, Qt::Key_Escape);
        QCOMPARE(outra.result(), int(ModalResult::Cancel));
        QVERIFY(outra.isHidden());
    }

    // The procedure refuses: both messages, the window closes as cancelled, the session keeps
    // its password.
    void erroAoGravar()
    {
        Base b;
        sessao(b);
        TfrmAlteraSenha frm;
        // The session still holds 1234, so every input check passes and only the save itself
        // fails.
        frm.DefineUsuario(999, QStringLiteral("fantasma"), QStringLiteral("NINGUÉM"));   // no such user
        frm.show();
        preencheSenha(frm, QStringLiteral("1234"), QStringLiteral("abc123"), QStringLiteral("abc123"));
        // The first message carries the database error after a fixed prefix, so only the prefix is
        // compared.
        QCOMPARE(b.dlg().messages.size(), 2);
        QVERIFY(b.dlg().messages[0].text.startsWith(QStringLiteral("Houve um erro: ")));
        QCOMPARE(b.dlg().messages[1].text, QStringLiteral("Não foi possível alterar a sua senha!"));
        QCOMPARE(frm.result(), int(ModalResult::Cancel));
        QCOMPARE(b.g().dsSenha, QStringLiteral("1234"));
    }

    // The services object's opener: mandatory change for the session's user.
    void alteraSenhaObrigatoria()
    {
        Base b;
        sessao(b);
        {
            // Receives the window that AlteraSenha opens; that window must be flagged as a
            // mandatory change before it is filled in.
            AoAbrir<TfrmAlteraSenha> janela([](TfrmAlteraSenha &f) {
                QVERIFY(f.AlteracaoObrigatoria);
                preencheSenha(f, QStringLiteral("1234"), QStringLiteral("abc123"), QStringLiteral("abc123"));
            });
            QString nova;
            // True with the new password written to the out parameter when the window saves.
            QVERIFY(Sessao::AlteraSenha(b.g(), nova));
            QCOMPARE(nova, QStringLiteral("abc123"));
        }

        // Closing with btnFechar makes AlteraSenha return false and leave its out parameter alone,
        // which the sentinel text shows.
        AoAbrir<TfrmAlteraSenha> desiste([](TfrmAlteraSenha &f) { f.btnFechar->click(); });
        QString outra = QStringLiteral("inalterada");
        QVERIFY(!Sessao::AlteraSenha(b.g(), outra));
        QCOMPARE(outra, QStringLiteral("inalterada"));
    }
};

VARNELO_TEST_MAIN(TestAlteraSenha)
#include "tst_login_senha.moc"
