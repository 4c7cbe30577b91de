/*
 * Declares the supplier register and the window code that its constructor passes to
 * CodigosPermissao.
 */
#pragma once
#include "inventory/registros/CadEmpresaVinculada.h"

class TfrmCadFornecedor : public TfrmCadEmpresaVinculada {
    Q_OBJECT
public:
    explicit TfrmCadFornecedor(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 102100000;
};
