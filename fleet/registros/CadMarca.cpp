/*
 * Sets up the vehicle-brands register: one required name of up to 50 characters, a one-column list
 * ordered by name, search by name, and a list limit of 25 rows instead of 100.
 */
#include "fleet/registros/CadMarca.h"

using namespace Frota;

TfrmCadMarca::TfrmCadMarca(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtMarca");
    d.chave = QStringLiteral("idMarca");
    d.campos = QStringLiteral("idMarca, nmMarca");
    d.de = QStringLiteral("frtMarca (NoLock)");
    d.ordem = QStringLiteral("nmMarca");
    d.top = 25;
    d.dados = {{"nmMarca", QStringLiteral("Marca"), TCampo::Texto, 50, {}, {}, {}, QStringLiteral("Informe o nome da marca.")}};
    d.grade = {{"nmMarca", QStringLiteral("Marca"), 300}};
    d.localiza = {{QStringLiteral("Nome da Marca"), QStringLiteral("nmMarca")}};
    Define(QStringLiteral("Cadastro de Marca do Veículo"), CodigoJanela, d);
}
