/*
 * Declares the insurance-policy register and its window permission code.
 */
#pragma once
#include "fleet/registros/CadRegistroFrota.h"

// Insurance policies of vehicles (frtSeguro).
class TfrmCadSeguro : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadSeguro(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240027;
};
