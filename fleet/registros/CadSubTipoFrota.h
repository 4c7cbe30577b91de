/*
 * Declares the fleet-subtype register window, with its window code, an active-only list checkbox
 * and a list-filter override.
 */
#pragma once
#include "fleet/registros/CadRegistroFrota.h"

class QCheckBox;

// Fleet subtypes (frtSubTipoFrota).
class TfrmCadSubTipoFrota : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadSubTipoFrota(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240030;

    QCheckBox *chkSomenteAtivos;

protected:
    TFiltros Filtros() const override;
};
