/*
 * Configures the maintenance-type register: one description of up to 100 characters, shown in the
 * grid, searched and ordered alphabetically. The shared fleet register base does the listing,
 * editing and saving from this definition.
 */
#include "fleet/registros/CadTipoManutencao.h"

using namespace Frota;

TfrmCadTipoManutencao::TfrmCadTipoManutencao(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtTipoManutencao");
    d.chave = QStringLiteral("idTipoManutencao");
    d.campos = QStringLiteral("idTipoManutencao, dsTipoManutencao");
    d.de = QStringLiteral("frtTipoManutencao (NoLock)");
    d.ordem = QStringLiteral("dsTipoManutencao");
    d.dados = {{"dsTipoManutencao", QStringLiteral("Tipo de Manutenção"), TCampo::Texto, 100, {}, {}, {}, QStringLiteral("Informe o tipo de manutenção.")}};
    d.grade = {{"dsTipoManutencao", QStringLiteral("Tipo de Manutenção"), 300}};
    d.localiza = {{QStringLiteral("Tipo de Manutenção"), QStringLiteral("dsTipoManutencao")}};
    Define(QStringLiteral("Cadastro de Tipo de Manutenção"), CodigoJanela, d);
}
