#pragma once
#include "app/AreaMDI.h"
#include "app/Carregando.h"
#include "app/Database.h"
#include "app/DbGrid.h"
#include "app/Dialogs.h"
#include "app/FormSimples.h"
#include "app/Settings.h"

#include <QColor>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>

class QComboBox;
class QListWidget;

// A text that does not convert to the value asked for (a date, a number).
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One configured database connection (an entry of the login window's "Conexão" list).
struct TConexao {
    QString NomeDaConexao;
    QString Servidor;
    QString Database;
};

// Values bound to a query's :name parameters.
//   Geral().Volte("select nmPessoa from vwPessoa where idPessoa = :id", "nmPessoa", SqlParams{{":id", 5}})
class SqlParams {
public:
    SqlParams() = default;
    SqlParams(std::initializer_list<std::pair<QString, QVariant>> values) : m_values(values) {}
    SqlParams &bind(const QString &name, const QVariant &value)
    {
        m_values.append({name, value});
        return *this;
    }
    void applyTo(TQuery &q) const
    {
        for (const auto &v : m_values)
            q.bind(v.first, v.second);
    }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QList<std::pair<QString, QVariant>> m_values;
};

// SQL NULL as a value (isNull() and isValid() both true); an invalid QVariant stands for
// "unassigned". Both are sent to the database as NULL.
inline QVariant VarNull() { return QVariant::fromValue(nullptr); }

// The program's identity, assigned before the services object builds anything else.
struct TIdentidade {
    QString Sistema;
    QString nmSistema;
    QString dsSistema;
    QColor CorSistema;
    QColor CorFontesLogin;
    QString Copyright;
    QString nnVersao1, nnVersao2, nnVersao3, nnVersao4;   // fallback version
    QString NomeDaPastaTemporaria;
    QString NomeDaEmpresa;                                // folder above the program's data folder
};

// The one application-services object (created as TLocal by the main window).
class TGeral {
public:
    virtual ~TGeral();
    TGeral(const TGeral &) = delete;
    TGeral &operator=(const TGeral &) = delete;

    // Hook called by the main window after every successful login.
    virtual void MetodosAposLogin() {}

    // ---- login and permissions ----
    bool Fazer_Login(const QString &Login, const QString &Senha);
    bool AlteraSenha(QString &SenhaRetorno);
    void SelecionaOperacoes();
    void DesabilitaOperacoes(QWidget *Form);

    // ---- identity and version ----
    QString Sistema;
    QString nmSistema;
    QString dsSistema;
    QColor CorSistema;
    QColor CorFontesLogin;
    QString Copyright;
    QString nnVersao1, nnVersao2, nnVersao3, nnVersao4;
    QString Versao;
    QString NomeDaPastaTemporaria;
    QString PastaTemporaria;          // program data folder, with a trailing separator
    std::unique_ptr<TSettings> Ini;   // Config.ini in PastaTemporaria
    QString PaginaDeSuporte;          // company portal ("<web server>/Portal")
    QString DiretorioAnexos;          // "<web server>/ArquivosAnexados/"

    // ---- connection ----
    QString Servidor;                 // server and catalogue of the next ConectaBD
    QString DataBase;
    TConexao *Conexao = nullptr;      // the connection chosen in the login window
    // A missing embedded catalogue is created with demo data only on a workstation where nothing
    // is configured yet (read from Config.ini when the services object is made, and again by the
    // login window).
    bool CriaCatalogoDemo = false;
    // Makes `c` the session's connection: Conexao then points at the services object's own copy,
    // so it stays valid after the login window (which owns its entries) is gone. nullptr clears it.
    void DefineConexao(const TConexao *c);

    // ---- session ----
    QStringList Permissoes;           // granted operation codes
    QStringList Negacoes;             // denied operation codes
    QPointer<TfrmCarregando> LCarregando;
    QString Coringa;                  // key handed back by a secondary window
    QString nmLogin;
    QString dsSenha;
    QString Nome;
    QString CPF;
    QString nmFilial;
    int idUsuario = 0;
    int idFilialUsuario = 0;
    int idFilialAdministrativaUsuario = 0;
    int idDepartamento = 0;
    int idFuncionarioLogado = 0;
    int idCargoFuncionario = 0;
    int idCargoNivelFuncionario = 0;
    bool Logado = false;
    bool ContinuaAposLogin = false;

    // ---- working hours and limited use ----
    QDateTime dtServidor;
    QDateTime DataHoraInicioExpediente;
    QDateTime DataHoraFimExpediente;
    bool FuncionarioTemHorario = false;
    bool DiaComRegraDefinida = false;
    bool flLimitaFunerarioGestorPendencias = false;

    // ---- messages and the outside world (all through the dialog seam) ----
    TDialogs &Dialogos() const { return TDialogs::current(); }
    int MSG_OK(const QString &Texto, bool IconeDeErro = false);
    int MSG_SIM_NAO(const QString &Texto);
    void ShowMessage(const QString &Texto);   // plain box, no icon
    void MSG_Carregando(const QString &PStr);
    void CarregandoFechar();
    // Folder chooser; true with Dir set (at most 260 characters) when a folder was chosen.
    bool SelectDirectory(const QString &Title, const QString &Root, QString &Dir);
    bool AbreEndereco(const QString &url);
    bool ExecutaPrograma(const QString &programa, const QStringList &argumentos = {});
    bool AcertaRelogio(const QDateTime &dataHora);
    // Ends the program in an orderly way (also before the message loop has started).
    void EncerraPrograma();

    // Caption of the main window: title + " - Versão " + version.
    QString TituloComVersao() const;

    // ---- windows ----
    // Opens a task window: an open MDI child of exactly class T (not a subclass) is restored and
    // brought to the front (returns 0, frm unchanged); otherwise a new one is created with no owner
    // and stored in frm; modal: shown modally, its result returned (the caller deletes it);
    // otherwise an MDI child (freed when closed), returns -1. A constructor that throws leaves
    // frm null and the error goes on to the caller.
    template <class T>
    int CriaForm(T *&frm, bool modal);
    // Always a new window: Secundaria = true, Consulta as given, placed at (Left, Top); modal:
    // its result (the caller deletes it); otherwise shown as a top-level window freed when closed,
    // returns -1.
    template <class T>
    int CriaFormSP(T *&frm, bool modal, bool Consulta, int Left, int Top);

    static QString DiretorioAplicacao();
    static QString RetornaPastaEspecialDoWindows(int folder);
    // The executable's version in four parts; false (outputs untouched) when it cannot be read or
    // is not four numbers.
    static bool NumeroDeVersaoDoSistema(QString &Versao1, QString &Versao2, QString &Versao3, QString &Versao4);
    static bool LeNumeroDeVersao(const QString &texto, QString &Versao1, QString &Versao2, QString &Versao3, QString &Versao4);

    // ---- database ----
    // Closes the program's connection and opens it on Servidor/DataBase with the account from the
    // settings. False with the error's message in Erro when it fails.
    bool ConectaBD(QString &Erro);
    void PreparaQueryRapida(TQuery &Qry);
    // Column Campo of the first row of Comando: Null when there is no row or it is NULL.
    QVariant Volte(const QString &Comando, const QString &Campo);
    QVariant Volte(const QString &Comando, const QString &Campo, const SqlParams &Params);
    // As above, Default instead of Null.
    QVariant Volte(const QString &Comando, const QString &Campo, const QVariant &Default);
    QVariant Volte(const QString &Comando, const QString &Campo, const SqlParams &Params, const QVariant &Default);
    QDateTime DataServidor();

    // ---- values ----
    static QVariant IIF(bool Condicao, const QVariant &RetornoTrue, const QVariant &RetornoFalse);
    static QVariant ISNULL(const QVariant &Expressao, const QVariant &Default);
    static QVariant RetornaNulo(const QVariant &Valor);

    // ---- texts ----
    static QString RetornaNumeros(const QString &Texto);
    static QString CompletaString(const QString &texto, int Qtd, QChar Caractere, bool Direita);
    // "dd/MM/yyyy[ hh:mm[:ss]]" plus Dias days as "yyyy-MM-dd"; ConvertError for a non-date.
    static QString FormataData(const QString &Data, int Dias);
    // Date-time typed in the local format ("dd/MM/yyyy", "dd/MM/yyyy hh:mm[:ss]", "hh:mm[:ss]");
    // invalid when the text is none of these.
    static QDateTime LeDataHoraLocal(const QString &texto);
    static QString TrocaCaracterEspecial(const QString &Texto, bool SubstituirCaracteresEspeciais);

    // ---- validation and grid columns (see Validacao.h, DbGrid.h) ----
    static bool ValidaData(const QString &Data, bool DataObrigatoria);
    static bool ValidaHora(const QString &Hora, bool HoraObrigatoria);
    static bool ValidaCPF(const QString &cpf);
    static bool ValidaCNPJ(const QString &cnpj);
    static void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, TFormatoColunaDbGrid Formato);
    static void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, int TipoFormato);

    // ---- pick lists (key of each entry in Qt::UserRole) ----
    static void MontaCbb(const QString &TextoPadrao, const QString &CampoChave, const QString &CampoTexto, QComboBox *CBB,
                         TQuery &QRY, bool FecharQuery);
    static void MontaClb(const QString &CampoChave, const QString &CampoTexto, QListWidget *CLB, TQuery &QRY,
                         bool LimpaCheckListAntesAdicionar, bool FecharQuery);
    static void MontaListBox(const QString &CampoChave, const QString &CampoTexto, QListWidget *LSB, TQuery &QRY, bool FecharQuery);
    static int CbbChave(const QComboBox *CBB);
    static QString CbbChaveStr(const QComboBox *CBB);
    static int RetornaIndexComboBox(const QComboBox *CBB, int ItemID);
    static QString ChavesClb(const QListWidget *CLB);
    // 0: checked keys ", "; 1: their texts ", "; 2: "1" when none or all are checked, else "0";
    // 3: the texts in single quotes (quotes inside doubled) joined by ", ".
    static QStringList RetornaValoresCheckList(const QListWidget *clb, int Indice);

protected:
    // The identity is assigned first, then the services are built on it.
    explicit TGeral(const TIdentidade &identidade);

private:
    TConexao m_conexao;
    static void trazParaFrente(QMdiSubWindow *sub);
    static QMdiArea *areaMDI() { return TfrmSimples::areaMDI(); }
};

// The program's services object: this program's identity.
class TLocal : public TGeral {
public:
    TLocal();
    static TIdentidade identidade();
};

// The one global reference (created and freed by the main window).
extern TLocal *Local;
// The services object; throws when it does not exist yet.
TGeral &Geral();

// ---------- window factories ----------

template <class T>
int TGeral::CriaForm(T *&frm, bool modal)
{
    static_assert(std::is_base_of_v<QWidget, T>, "CriaForm opens windows");
    if (QMdiArea *area = areaMDI()) {
        const QList<QMdiSubWindow *> subs = area->subWindowList(QMdiArea::CreationOrder);
        for (int i = subs.size() - 1; i >= 0; --i) {
            QWidget *w = subs[i]->widget();
            if (w && typeid(*w) == typeid(T)) {   // exactly this class: a subclass does not count
                trazParaFrente(subs[i]);
                return 0;
            }
        }
    }
    frm = nullptr;
    try {
        frm = new T();
    } catch (...) {
        frm = nullptr;
        throw;
    }
    if (modal) {
        if constexpr (requires(T *t) { t->exec(); })
            return frm->exec();
        else {
            frm->setWindowModality(Qt::ApplicationModal);
            frm->show();
            return -1;
        }
    }
    AreaMDI::Mostra(frm);
    return -1;
}

template <class T>
int TGeral::CriaFormSP(T *&frm, bool modal, bool Consulta, int Left, int Top)
{
    static_assert(std::is_base_of_v<TfrmSimples, T>, "CriaFormSP opens record windows");
    frm = nullptr;
    try {
        frm = new T();
    } catch (...) {
        frm = nullptr;
        throw;
    }
    frm->Secundaria = true;
    frm->Consulta = Consulta;
    frm->setPosicao(Left, Top);
    if (modal)
        return frm->exec();
    frm->setAttribute(Qt::WA_DeleteOnClose);   // nobody else would release it
    frm->show();
    return -1;
}
