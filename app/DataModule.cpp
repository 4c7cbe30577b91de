#include "DataModule.h"
#include "Geral.h"
#include "Platform.h"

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
        ConnectionParams p;
        p.appName = id.nmSistema;
        p.database = ini.databasePadrao();
        p.server = ini.servidorPadrao();
        p.login = ini.bancoLogin();
        p.password = ini.bancoSenha();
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
    // the designed connection opens with the module
    AbreConexaoPadrao();
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}
