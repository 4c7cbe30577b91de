/*
 * Manufacturer register: the shared linked-company form over estFabricante keyed by idFabricante,
 * with its title, permission codes and the insert, update and delete procedures set up in the
 * constructor.
 */
#include "inventory/registros/CadFabricante.h"
#include "inventory/Campos.h"

using namespace Inventario;

TfrmCadFabricante::TfrmCadFabricante(QWidget *owner)
    : TfrmCadEmpresaVinculada(owner, QStringLiteral("estFabricante"), QStringLiteral("idFabricante"), QStringLiteral("Nome do Fabricante"))
{
    setWindowTitle(QStringLiteral("Cadastro de Fabricantes"));
    CodigosPermissao(this, CodigoJanela);
    SPI.setProcedureName(QStringLiteral("SPIestFabricante"));
    SPU.setProcedureName(QStringLiteral("SPUestFabricante"));
    SPD.setProcedureName(QStringLiteral("SPDestFabricante"));
}
