#include "app/DataModule.h"
#include "app/Geral.h"
#include "app/Platform.h"
#include "app/Settings.h"

TDM *DM = nullptr;

TDMPai::TDMPai(QObject *parent) : QObject(parent), ADOConnection1(new TADOConnection(this)), qryPermissoes(ADOConnection1)
{
    ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
    TADOConnection::setDefaultConnection(ADOConnection1);
}

TDMPai::~TDMPai()
{
    if (TADOConnection::defaultConnection() == ADOConnection1)
        TADOConnection::setDefaultConnection(nullptr);
}

bool TDMPai::AbreConexaoPadrao()
{
    ErroAoConectar.clear();
    try {
        const TIdentidade id = TLocal::identidade();
        const QString pasta = Platform::programDataFolder(id.NomeDaEmpresa, id.NomeDaPastaTemporaria);
        const TSettings ini(pasta + QStringLiteral("Config.ini"));
        // The demo catalogue is created and offered only on a first start, before any connection
        // was configured; a catalogue missing after that is an error the user is told about. The
        // choice stays on this connection, which the login reconnects with the chosen server.
        ADOConnection1->setCreateAllowed(ini.primeiraExecucao());
        ConnectionParams p;
        p.appName = id.nmSistema;
        p.database = ini.databasePadrao();
        p.server = ini.servidorPadrao();
        p.login = ini.bancoLogin();
        p.password = ini.bancoSenha();
    p.loginTimeoutSeconds = ini.bancoTempoLimite();
    p.sslMode = ini.bancoModoSSL();
        p.dataFolder = pasta;
        ADOConnection1->open(p);
    } catch (const DbError &e) {
        ErroAoConectar = e.message();
    } catch (const std::exception &e) {
        ErroAoConectar = QString::fromUtf8(e.what());
    }
    return ADOConnection1->isOpen();
}

TDM::TDM(QObject *parent)
    : TDMPai(parent), qryUnidades(ADOConnection1), qryFabricantes(ADOConnection1), qryFornecedores(ADOConnection1),
      qryGruposDeItens(ADOConnection1), qryTiposDeMovimento(ADOConnection1)
{
    if (!DM)
        DM = this;
    qryUnidades.setSql(QStringLiteral("select idUnidade, nmUnidade, sgUnidade from estUnidade (NoLock) order by nmUnidade"));
    qryFabricantes.setSql(QStringLiteral(
        "select P.idPessoa, P.nmPessoa, P.cdTelefones, PJ.cdCNPJ from estFabricante F (NoLock) "
        "inner join tbgPessoaJuridica PJ (NoLock) on PJ.idPessoa = F.idPessoaJuridica "
        "inner join tbgPessoa P (NoLock) on P.idPessoa = PJ.idPessoa order by P.nmPessoa"));
    qryFornecedores.setSql(QStringLiteral(
        "select P.idPessoa, P.nmPessoa, P.cdTelefones, PJ.cdCNPJ from estFornecedor F (NoLock) "
        "inner join tbgPessoaJuridica PJ (NoLock) on PJ.idPessoa = F.idPessoaJuridica "
        "inner join tbgPessoa P (NoLock) on P.idPessoa = PJ.idPessoa order by P.nmPessoa"));
    qryGruposDeItens.setSql(QStringLiteral("select idGrupo, nmGrupo, cdGrupo from estGrupo (NoLock) order by nmGrupo"));
    // :somenteAtivos is 1 when the user asks for the active types only
    qryTiposDeMovimento.setSql(QStringLiteral(
        "select idTipoMovimento, nmMovimento, case when flEntrada = 1 then 'Entrada' else 'Saída' end as Entrada, "
        "case when flDesativado = 1 then 'NÃO' else 'SIM' end as Ativo from estTipoMovimento (NoLock) "
        "where (:somenteAtivos = 0 or flDesativado = 0) order by nmMovimento"));
    // the designed connection opens with the module
    AbreConexaoPadrao();
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}
