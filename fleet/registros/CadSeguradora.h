/*
 * Declares the insurers register and its window permission code.
 */
#pragma once
#include "fleet/registros/CadRegistroFrota.h"

// Insurers (frtSeguradora).
class TfrmCadSeguradora : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadSeguradora(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240026;
};
