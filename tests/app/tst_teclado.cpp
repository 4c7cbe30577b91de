// Keys on real dialogs and drop-down lists: a key a message box or an open list handles never
// acts on the window underneath, and Enter on a focused button (or in the CPF field) does what a
// click does. Message boxes here are Qt's own, answered by a timer, not the scripted seam.
#include "tst_login_base.h"

#include "app/AtualizaCPF.h"
#include "app/Dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace LoginTeste;

namespace {
// The program's real dialogs while it lives (the fixture installs the scripted ones).
struct DialogosReais {
    TDialogs *antes = TDialogs::installed();
    DialogosReais() { TDialogs::install(nullptr); }
    ~DialogosReais() { TDialogs::install(antes); }
};
}

class TestTeclado : public QObject {
    Q_OBJECT

private slots:
    void init() { TApplication::resetTerminated(); }

    // Escape dismisses the box shown over the login window; the login window stays open.
    void escapeNaCaixaNaoFechaOLogin()
    {
        Base b;
        auto frm = abreLogin();
        QVERIFY(frm->isVisible());
        DialogosReais reais;
        RespondeCaixas caixas(Qt::Key_Escape);
        frm->edtLogin->clear();
        frm->btnEntrar->click();   // "Digite o login do usuário."
        QCOMPARE(caixas.textos, QStringList{QStringLiteral("Digite o login do usuário.")});
        QCOMPARE(caixas.sobre.value(0).data(), static_cast<QWidget *>(frm.get()));
        QTest::qWait(20);
        QVERIFY(frm->isVisible());
        QVERIFY(!TApplication::terminated());
    }

    // Escape closes the open branch list and nothing else.
    void escapeNaListaAbertaFechaSoALista()
    {
        Base b;
        auto frm = abreLogin();
        frm->PreencheFiliais(QStringLiteral("maria"), 0);
        frm->cbbFilial->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget *lista = frm->cbbFilial->view();
        QTest::keyClick(lista, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTest::qWait(20);
        QVERIFY(frm->isVisible());
        QVERIFY(!frm->FecharComOK);
    }

    // Escape on a box shown by the forced password change does not cancel the change.
    void escapeNaCaixaNaoCancelaATrocaDeSenha()
    {
        Base b;
        b.g().dsSenha = QStringLiteral("1234");
        DialogosReais reais;
        RespondeCaixas caixas(Qt::Key_Escape);
        bool aindaAberta = false, caixaSobreAJanela = false;
        AoAbrir<TfrmAlteraSenha> janela([&](TfrmAlteraSenha &f) {
            QTest::qWaitForWindowActive(&f);   // the user clicks a window that came up
            f.btnAlterar->click();   // nothing typed: "Você deve digitar a senha atual!"
            aindaAberta = f.isVisible();
            caixaSobreAJanela = caixas.sobre.value(0).data() == &f;
            preencheSenha(f, QStringLiteral("1234"), QStringLiteral("abc123"), QStringLiteral("abc123"));
        });
        QString nova;
        QVERIFY(Sessao::AlteraSenhaUsuario(b.g(), 5, QStringLiteral("vencido"), QStringLiteral("VENCIDO"), nova));
        QVERIFY(aindaAberta);
        QCOMPARE(nova, QStringLiteral("abc123"));
        QCOMPARE(caixas.textos, (QStringList{QStringLiteral("Você deve digitar a senha atual!"), QStringLiteral("A sua senha foi alterada com sucesso!")}));
        QVERIFY(caixaSobreAJanela);
    }

    // Enter on the focused "Entrar" logs in.
    void enterNoBotaoEntrar()
    {
        Base b;
        auto frm = abreLogin();
        frm->edtLogin->setText(QStringLiteral("maria"));
        frm->PreencheFiliais(QStringLiteral("maria"), 1);
        frm->edtSenha->setText(QStringLiteral("1234"));
        frm->btnEntrar->setFocus();
        QTest::keyClick(frm->btnEntrar, Qt::Key_Return);
        QVERIFY(frm->FecharComOK);
        QVERIFY(b.g().Logado);
    }

    // Enter on the focused "Alterar Senha" changes the password.
    void enterNoBotaoAlterarSenha()
    {
        Base b;
        b.g().dsSenha = QStringLiteral("1234");
        AoAbrir<TfrmAlteraSenha> janela([](TfrmAlteraSenha &f) {
            f.edtSenhaAtual->setText(QStringLiteral("1234"));
            f.edtNovaSenha->setText(QStringLiteral("abc123"));
            f.edtRepeteSenha->setText(QStringLiteral("abc123"));
            f.btnAlterar->setFocus();
            QTest::keyClick(f.btnAlterar, Qt::Key_Enter, Qt::KeypadModifier);
        });
        QString nova;
        QVERIFY(Sessao::AlteraSenhaUsuario(b.g(), 5, QStringLiteral("vencido"), QStringLiteral("VENCIDO"), nova));
        QCOMPARE(b.valor(QStringLiteral("select dsSenha from segUsuario where idPessoa = 5")).toString(), md5(QStringLiteral("abc123")));
    }

    // Enter on "Gravar" or in the CPF field saves (here: checks the CPF typed and refuses it).
    void enterGravaOCPF_data()
    {
        QTest::addColumn<bool>("noCampo");
        QTest::newRow("on Gravar") << false;
        QTest::newRow("in the CPF field") << true;
    }

    void enterGravaOCPF()
    {
        QFETCH(bool, noCampo);
        Base b;
        TfrmAtualizaCPF frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        frm.edtCPF->setText(QStringLiteral("12345678900"));
        QWidget *alvo = noCampo ? static_cast<QWidget *>(frm.edtCPF) : frm.btnGravar;
        alvo->setFocus();
        QTest::keyClick(alvo, Qt::Key_Return);
        QCOMPARE(b.dlg().texts(), QStringList{QStringLiteral("O CPF é Obrigatório E/OU foi Informado Errado!")});
        QVERIFY(frm.isVisible());
    }
};

VARNELO_TEST_MAIN(TestTeclado)
#include "tst_teclado.moc"
