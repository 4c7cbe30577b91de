#pragma once
#include "fleet/registros/CadRegistroFrota.h"

// Types of vehicle history events (frtTipoHistorico).
class TfrmCadTipoHistorico : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadTipoHistorico(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 103310000;
};
