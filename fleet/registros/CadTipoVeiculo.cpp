/*
 * Configures the vehicle-type register: one name of up to 50 characters, listed, searched and
 * ordered by that name. The shared fleet register base lists, edits and saves from this
 * definition.
 */
#include "fleet/registros/CadTipoVeiculo.h"

using namespace Frota;

TfrmCadTipoVeiculo::TfrmCadTipoVeiculo(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtTipoVeiculo");
    d.chave = QStringLiteral("idTipoVeiculo");
    d.campos = QStringLiteral("idTipoVeiculo, nmTipoVeiculo");
    d.de = QStringLiteral("frtTipoVeiculo (NoLock)");
    d.ordem = QStringLiteral("nmTipoVeiculo");
    d.dados = {{"nmTipoVeiculo", QStringLiteral("Tipo de Veículo"), TCampo::Texto, 50, {}, {}, {}, QStringLiteral("Informe o tipo de veículo.")}};
    d.grade = {{"nmTipoVeiculo", QStringLiteral("Tipo de Veículo"), 300}};
    d.localiza = {{QStringLiteral("Tipo de Veículo"), QStringLiteral("nmTipoVeiculo")}};
    Define(QStringLiteral("Cadastro de Tipo de Veículo"), CodigoJanela, d);
}
