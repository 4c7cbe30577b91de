#pragma once
#include "FormSimples.h"

#include <QPixmap>
#include <QStringList>
#include <functional>

class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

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

// The MDI frame shared by the suite's programs: menu bar, toolbar, banner, MDI area and a status
// bar with six panels (0 program, 1 version, 2 connection, 3 login, 4 user, 5 clock).
class TfrmPrincipalPai : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmPrincipalPai(QWidget *owner = nullptr);
    ~TfrmPrincipalPai() override;

    QMenuBar *MainMenu;
    QMenu *mnuPrograma;
    QMenu *mnuJanela;
    QToolBar *ToolBar;
    QLabel *imgBanner;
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

private:
    void onSubWindowActivated();
};

class TfrmPrincipal : public TfrmPrincipalPai {
    Q_OBJECT
public:
    // Start-up: reads the command line, installs the program-wide error handler, creates the
    // services object (Local), keeps the designed banner and runs the login; a refused login ends
    // the program before the window is shown.
    explicit TfrmPrincipal(QWidget *owner = nullptr);
    ~TfrmPrincipal() override;   // frees the services object

    // The login, set by the login code before the main window is created. True: logged in.
    // Without one the program opens with no session.
    static inline std::function<bool(TfrmPrincipal &)> RodaLogin;

    bool PrimeiraExecucaoAposLogin = true;

    // Labels of the status bar and the caption for the current session.
    void AtualizaTitulo();

protected:
    void FormShow() override;

private:
    bool m_criouServicos = false;
};
