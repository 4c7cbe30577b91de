#pragma once
#include "app/FormSimples.h"

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TfrmPrincipalPai;
class TGeral;
struct TConexao;

// The login window: chooses the connection, connects, checks for a newer version and logs the
// user in with login, password and branch. Shown modally by the main window; FecharComOK tells
// whether a user is logged in.
class TfrmLogin : public TfrmSimples {
    Q_OBJECT
public:
    // `geral`: the services object to use (the program's one when none is given).
    explicit TfrmLogin(TGeral *geral = nullptr, QWidget *owner = nullptr);
    ~TfrmLogin() override;

    // Opens the login window for the main window with its command-line parameters (the password
    // also from the environment a parent program set, see Sessao::SenhaDoAmbiente). True: logged in.
    static bool Executa(TfrmPrincipalPai &principal);

    // Handed over by the main window before the window is shown.
    QString ParametroLogin;
    QString ParametroSenha;
    QString ParametroServidor;
    QString ParametroDatabase;
    int ParametroFilial = 0;
    // True when the window closed with a user logged in.
    bool FecharComOK = false;

    // Pauses the window makes while it shows a status text (the one second before connecting,
    // the two seconds of a mandatory update). Tests switch them off.
    static inline bool PausasAtivas = true;

    QLabel *imgLogin;
    QLabel *lblSistema;
    QLabel *lblDescricao;
    QLabel *lblVersao;
    QLabel *lblConexao;
    QComboBox *cbbConexao;
    QLabel *lblLogin;
    QLineEdit *edtLogin;
    QLabel *lblSenha;
    QLineEdit *edtSenha;
    QToolButton *btnMostraSenha;
    QLabel *lblFilial;
    QComboBox *cbbFilial;
    QPushButton *btnEntrar;
    QProgressBar *pbDownload;
    QLabel *lblMensagens;

    void btnEntrarClick();
    void btnMostraSenhaClick();
    void cbbConexaoChange(int index);
    void cbbFilialClick();
    void edtLoginEnter();
    void edtLoginExit();
    void btnEntrarMouseEnter();
    void btnEntrarMouseLeave();

    // Fills the branch list with the branches `login` may enter; `idFilial` > 0 selects that one.
    void PreencheFiliais(const QString &login, int idFilial);
    // Shows the login picture of the selected branch's company.
    void MostraImagemEmpresa();

    // What the window shows and holds, for whoever looks at it.
    QByteArray imagemMostrada() const { return m_imagemMostrada; }
    QByteArray imagemPadrao() const { return m_imagemPadrao; }
    QColor corEntrar() const { return m_corEntrar; }
    const std::vector<std::unique_ptr<TConexao>> &conexoes() const { return m_conexoes; }
    // Each colour component multiplied by `fator`, to the nearest integer, at most 255.
    static QColor Clareia(const QColor &cor, double fator);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TGeral &geral() const;
    void Ativa();
    void LeImagens();
    void LeConexoes();
    void MostraCampos(bool visiveis);
    void DefineConexao(int index);
    bool Conecta(const QString &status, bool mostraErro);
    bool ProcuraAtualizacao();
    void Status(const QString &texto);
    void Espera(int ms);
    void PintaEntrar(const QColor &cor);
    void MostraImagem(const QByteArray &imagem);
    void MostraErro(const std::exception &e);
    // The connection named by "Servidor="/"Database=": its index, -1 when none matches, -2
    // when the command line names none.
    int ConexaoDosParametros() const;

    TGeral *m_geral;
    bool m_ativado = false;
    std::vector<std::unique_ptr<TConexao>> m_conexoes;
    QMap<QString, QByteArray> m_imagensLogin;     // company trade name -> login picture
    QMap<int, QString> m_empresaDaFilial;         // branch key -> company trade name
    QByteArray m_imagemPadrao;
    QByteArray m_imagemMostrada;
    QString m_loginAoEntrar;
    QColor m_corEntrar;
    QString m_erroConfiguracao;   // Config.ini could not be written while the list was read
};
