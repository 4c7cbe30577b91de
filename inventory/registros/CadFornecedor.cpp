/*
 * Supplier register: the shared linked-company form over estFornecedor keyed by idFornecedor, with
 * its title, permission codes and the insert, update and delete procedures set up in the
 * constructor.
 */
#include "inventory/registros/CadFornecedor.h"
#include "inventory/Campos.h"

using namespace Inventario;

TfrmCadFornecedor::TfrmCadFornecedor(QWidget *owner)
    : TfrmCadEmpresaVinculada(owner, QStringLiteral("estFornecedor"), QStringLiteral("idFornecedor"), QStringLiteral("Nome do Fornecedor"))
{
    setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    CodigosPermissao(this, CodigoJanela);
    SPI.setProcedureName(QStringLiteral("SPIestFornecedor"));
    SPU.setProcedureName(QStringLiteral("SPUestFornecedor"));
    SPD.setProcedureName(QStringLiteral("SPDestFornecedor"));
}
