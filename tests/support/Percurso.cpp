/*
 * Runs a real login session for UI tests. The constructor points the local settings at the test
 * catalogue's server. entra() installs timer-driven AoAbrir handlers that fill in or dismiss each
 * window the login shows, sets the RodaLogin hook and builds the main window, then reads Logado to
 * decide whether the session started. menu() and foto() act on the open session, and sai() or the
 * destructor close it. A password changed by a forced change is kept in m_senhas under its login,
 * so a later entra() with that login uses the new password.
 */
#include "Percurso.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "app/AlteraSenha.h"
#include "app/AtualizaCPF.h"
#include "app/BoasVindas.h"
#include "app/ExibirMensagem.h"
#include "app/Geral.h"
#include "app/Login.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

Percurso::Percurso(TestCatalogue &cat, TestServices &svc) : m_svc(svc)
{
    // The termination flag is reset and the login pauses are turned off so each session starts
    // clean and does not stall the test. The server is written both to the ini file and to the
    // live Servidor field.
    TApplication::resetTerminated();
    TfrmLogin::PausasAtivas = false;
    TGeral &g = svc.local();
    g.Ini->ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("ServidorPadrao"), cat.server());
    g.Servidor = cat.server();
}

Percurso::~Percurso()
{
    // sai() does nothing when no session is open. RodaLogin is cleared afterwards so no later main
    // window runs this scripted login.
    sai();
    TfrmPrincipal::RodaLogin = nullptr;
}

bool Percurso::entra(const QString &login, const QString &senha, int filial)
{
    // Any open session is closed first. A password changed earlier for this login replaces the one
    // passed in.
    sai();
    const QString atual = m_senhas.value(login, senha);
    // The handlers are locals of entra(). They act only until it returns, which includes the 300
    // ms wait, and their lambdas can therefore capture login and atual by reference.
    AoAbrir<TfrmLogin> janelaLogin([&](TfrmLogin &w) {
        w.edtLogin->setText(login);
        w.edtLoginExit();
        w.edtSenha->setText(atual);
        w.cbbFilial->setCurrentIndex(TGeral::RetornaIndexComboBox(w.cbbFilial, filial));
        w.btnEntrar->click();
    });
    // a forced change (the demo administrator's expired password): a new one, kept for the next login
    AoAbrir<TfrmAlteraSenha> alteraSenha([&](TfrmAlteraSenha &w) {
        const QString nova = QStringLiteral("Percurso2026x");
        w.edtSenhaAtual->setText(atual);
        w.edtNovaSenha->setText(nova);
        w.edtRepeteSenha->setText(nova);
        w.btnAlterar->click();
        m_senhas[login] = nova;
    });
    // a user without a CPF gives one at the start of the session
    AoAbrir<TfrmAtualizaCPF> cpf([](TfrmAtualizaCPF &w) {
        w.edtCPF->setText(QStringLiteral("314.159.265-90"));
        w.btnGravar->click();
    });
    AoAbrir<TfrmBoasVindas> boasVindas([](TfrmBoasVindas &w) { w.btnFechar->click(); });
    AoAbrir<TfrmExibirMensagem> mensagem([](TfrmExibirMensagem &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    TfrmPrincipal::RodaLogin = [](TfrmPrincipal &f) { return TfrmLogin::Executa(f); };
    m_principal = std::make_unique<TfrmPrincipal>();
    // When the login is refused, the main window is discarded and principal() must not be called.
    if (!m_svc.local().Logado) {
        m_principal.reset();
        return false;
    }
    m_principal->resize(1280, 800);
    m_principal->show();
    QTest::qWait(300);   // the session's first windows open from the event loop
    return true;
}

void Percurso::sai()
{
    if (!m_principal)
        return;
    m_principal->FecharTodas();
    m_principal.reset();
}

bool Percurso::menu(const QString &texto, const QString &submenu)
{
    QAction *a = m_principal->acaoMenu(texto, submenu);
    // A missing, disabled or hidden action returns false without triggering anything. The short
    // wait lets the window that was opened start from the event loop.
    if (!a || !a->isEnabled() || !a->isVisible())
        return false;
    a->trigger();
    QTest::qWait(50);
    return true;
}

void Percurso::foto(QWidget *w, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("VARNELO_SHOTS");
    // Nothing happens when VARNELO_SHOTS is unset or empty, or when the widget is null. Otherwise
    // the folder is created if needed.
    if (pasta.isEmpty() || !w)
        return;
    QDir().mkpath(pasta);
    w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}
