/*
 * Sets up the vehicle-models register. Its list joins each model to its brand, so the brand name
 * can be shown and searched.
 */
#include "fleet/registros/CadModelo.h"

using namespace Frota;

TfrmCadModelo::TfrmCadModelo(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtModelo");
    d.chave = QStringLiteral("idModelo");
    d.campos = QStringLiteral("MO.idModelo, MO.nmModelo, MO.idMarca, M.nmMarca");
    d.de = QStringLiteral("frtModelo MO (NoLock) Inner Join frtMarca M (NoLock) On M.idMarca = MO.idMarca");
    // Rows are sorted by model, then by brand, so models with the same name from different brands
    // sit together.
    d.ordem = QStringLiteral("MO.nmModelo, M.nmMarca");
    // idMarca is a choice list filled from every brand. Its "- MARCA -" placeholder has key 0,
    // which is sent as NULL, and the field carries a message for when it is left unchosen.
    d.dados = {{"nmModelo", QStringLiteral("Modelo"), TCampo::Texto, 50, {}, {}, {}, QStringLiteral("Informe o nome do modelo.")},
               {"idMarca", QStringLiteral("Marca"), TCampo::Lista, 0, {}, QStringLiteral("Select idMarca, nmMarca From frtMarca (NoLock) Order by nmMarca"),
                QStringLiteral("- MARCA -"), QStringLiteral("Selecione a marca do modelo.")}};
    d.grade = {{"nmModelo", QStringLiteral("Modelo"), 250}, {"nmMarca", QStringLiteral("Marca"), 200}};
    d.localiza = {{QStringLiteral("Modelo"), QStringLiteral("MO.nmModelo")}, {QStringLiteral("Marca"), QStringLiteral("M.nmMarca")}};
    Define(QStringLiteral("Cadastro de Modelo"), CodigoJanela, d);
}
