/*
 * Declares the brands register and its window permission code.
 */
#pragma once
#include "fleet/registros/CadRegistroFrota.h"

// Vehicle brands (frtMarca).
class TfrmCadMarca : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadMarca(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240024;
};
