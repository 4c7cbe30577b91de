/*
 * Declares the maintenance-type register window and the window code it passes to Define.
 */
#pragma once
#include "fleet/registros/CadRegistroFrota.h"

// Maintenance types (frtTipoManutencao).
class TfrmCadTipoManutencao : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadTipoManutencao(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240031;
};
