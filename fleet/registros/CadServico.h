/*
 * Declares the services register and its window permission code.
 */
#pragma once
#include "fleet/registros/CadRegistroFrota.h"

// Services of maintenance orders (frtServico).
class TfrmCadServico : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadServico(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240028;
};
