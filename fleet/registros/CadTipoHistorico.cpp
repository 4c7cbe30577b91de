/*
 * Configures the vehicle-history-type register: one description of up to 100 characters, listed,
 * searched and sorted by that description. The shared fleet register base does all listing,
 * editing and saving from this definition.
 */
#include "fleet/registros/CadTipoHistorico.h"

using namespace Frota;

TfrmCadTipoHistorico::TfrmCadTipoHistorico(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtTipoHistorico");
    d.chave = QStringLiteral("idTipoHistorico");
    d.campos = QStringLiteral("idTipoHistorico, dsTipoHistorico");
    d.de = QStringLiteral("frtTipoHistorico (NoLock)");
    d.ordem = QStringLiteral("dsTipoHistorico");
    d.dados = {{"dsTipoHistorico", QStringLiteral("Tipo Histórico"), TCampo::Texto, 100, {}, {}, {}, QStringLiteral("Informe o tipo de histórico.")}};
    d.grade = {{"dsTipoHistorico", QStringLiteral("Tipo Histórico"), 300}};
    d.localiza = {{QStringLiteral("Tipo de Histórico"), QStringLiteral("dsTipoHistorico")}};
    Define(QStringLiteral("Cadastro de Tipo de Histórico"), CodigoJanela, d);
}
