/*
 * Declares the vehicle-type register window and its fixed window code.
 */
#pragma once
#include "fleet/registros/CadRegistroFrota.h"

// Vehicle types (frtTipoVeiculo).
class TfrmCadTipoVeiculo : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadTipoVeiculo(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240032;
};
