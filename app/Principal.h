#pragma once
#include "app/FormSimples.h"

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
namespace Menu {
struct TEntrada;
}

// Command-line parameters of the program ("Login=", "Senha=", "Servidor=", "Database=", "Filial=").
struct TParametrosLinhaDeComando {
    QString Login;
    QString Senha;
    QString Servidor;
    QString Database;
    QString Filial;   // kept as typed; see TfrmPrincipalPai::ParametroFilialNumero
    // Arguments 0..n in order; prefixes compared exactly (letter case included); a later argument
    // wins over an earlier one.
    static TParametrosLinhaDeComando le(const QStringList &argumentos);
};

// The MDI frame shared by the suite's programs: menu bar, toolbar, banner with the session's
// labels, MDI area and a status bar with six panels (0 program, 1 version, 2 connection, 3 login,
// 4 user, 5 clock).
class TfrmPrincipalPai : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmPrincipalPai(QWidget *owner = nullptr);
    ~TfrmPrincipalPai() override;

    QMenuBar *MainMenu;
    QToolBar *ToolBar;
    QLabel *imgBanner;
    QLabel *lblSistemaSombra;   // the program name twice: a shadow and the one in CorSistema
    QLabel *lblSistema;
    QLabel *lblDescricao;
    QLabel *lblLogin;
    QLabel *lblFilial;
    QLabel *lblNome;
    QMdiArea *mdiArea;
    QStatusBar *StatusBar;
    QLabel *pnlStatus[6];

    QString ParametroLogin;
    QString ParametroSenha;
    QString ParametroServidor;
    QString ParametroDatabase;
    QString ParametroFilial;
    bool PrimeiraExecucao = true;
    QPixmap ImagemPadrao;   // the designed banner picture

    // The branch parameter as a number: 0 when empty; ConvertError when it is not a number.
    int ParametroFilialNumero() const;
    void defineParametros(const TParametrosLinhaDeComando &p);

    void FecharTodas();       // MDI children, last to first
    void RestaurarTodas();
    void MinimizarTodas();
    void OrganizarEmCascata();

    // The banner's labels, each right-aligned 16 pixels from the right edge.
    void AlinhaLabels();

    // Where a side bar docks inside `area` (the MDI area of a main window): at the right, a quarter
    // of the main window's client width wide, its client height less its tool and status bars and
    // 10 pixels (never taller than the area), at the top.
    static QRect RetanguloBarraLateral(const QMdiArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSubWindowActivated();
};

// The program's main window: runs the login, applies the permissions, shows the session's banner
// and status, checks what a session must see at its start, keeps the working hours with its clock
// and opens every task window from its menus and toolbar.
class TfrmPrincipal : public TfrmPrincipalPai {
    Q_OBJECT
public:
    // Start-up: reads the command line, installs the program-wide error handler, creates the
    // services object (Local), keeps the designed banner and runs the login; a refused login ends
    // the program before the window is shown.
    explicit TfrmPrincipal(QWidget *owner = nullptr);
    ~TfrmPrincipal() override;   // frees the services object

    // Opens the login window (set by the program to TfrmLogin::Executa). True: a user is logged in.
    // Without one the window opens with no session.
    static inline std::function<bool(TfrmPrincipal &)> RodaLogin;

    // The clock's interval (10 minutes).
    static constexpr int IntervaloRelogio = 600000;

    bool PrimeiraExecucaoAposLogin = true;
    bool AvisouTempo = false;
    bool AvisoFechamento = false;
    QDateTime DataHoraFinalBloqueio;   // end of the limited use
    QTimer *tmrRelogio;

    // "Fazer Login": refused while a task window is open; a cancelled login ends the program.
    void FazerLogin();
    // One tick of the clock: limited use and working hours, judged by the session's server time.
    void TickRelogio();
    // Start-of-session checks (app/InicioSessao.h), once per login.
    void VerificacoesInicioSessao();
    // Messages addressed to the session's user that are circulating and unread, one window each.
    void MostraMensagens();
    // Restart, and installing the newest (indice 0) or the previous (1) version.
    void Reiniciar();
    void InstalarVersao(int indice);

    // Labels of the banner, the status bar and the caption for the current session.
    void AtualizaTitulo();
    // Menu entries and toolbar buttons shown by their windows' registration.
    void AtualizaMenus();

    // The action built for a row of the menu table (nullptr for separators of the toolbar).
    QAction *acao(const Menu::TEntrada &e) const;
    // The first menu action with this caption under `menu` (nullptr: any menu).
    QAction *acaoMenu(const QString &texto, const QString &menu = QString()) const;
    QAction *botaoBarra(const QString &hint) const;
    QMenu *menuPrincipal(const QString &caption) const;


protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool FormCloseQuery() override;

private:
    void ConstroiMenus();
    void Executa(const Menu::TEntrada &e);
    void AbreJanela(const QString &classe);
    void AposLogin();
    void PassosDeInicioDeSessao();
    void AtualizaBanner();
    void MostraBoasVindas();
    void PreencheMenuJanela();
    void AlteraMinhaSenha();
    void AbreCalculadora();
    void AbrePortal();
    void AbreNovidades();
    void AbreSobre();
    void AbreProcedimentos();
    void PerguntaTempoExtra();
    bool Encerrado() const;

    bool m_criouServicos = false;
    bool m_inicioPendente = false;   // the session's first windows wait for the window to show
    QMenu *m_mnuJanela = nullptr;
    QList<QAction *> m_acoesJanelas;
    QList<std::pair<const Menu::TEntrada *, QAction *>> m_acoes;
    QList<QMenu *> m_menus;
};
