/*
 * Declares the manufacturer register and the window code that its constructor passes to
 * CodigosPermissao.
 */
#pragma once
#include "inventory/registros/CadEmpresaVinculada.h"

class TfrmCadFabricante : public TfrmCadEmpresaVinculada {
    Q_OBJECT
public:
    explicit TfrmCadFabricante(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 102090000;   // +1 Inclui, +2 Altera, +5 Exclui
};
