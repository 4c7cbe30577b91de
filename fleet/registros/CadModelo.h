#pragma once
#include "fleet/registros/CadRegistroFrota.h"

// Vehicle models of a brand (frtModelo).
class TfrmCadModelo : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadModelo(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240025;
};
