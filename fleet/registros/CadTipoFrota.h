#pragma once
#include "fleet/registros/CadRegistroFrota.h"

class QCheckBox;

// Fleet types (frtTipoFrota): the number that prefixes their vehicles' fleet numbers, and whether
// a vehicle of the type needs a driving employee.
class TfrmCadTipoFrota : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadTipoFrota(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240029;

    QCheckBox *chkSomenteAtivos;

    void tbtIncluiClick() override;
    bool Valida() override;
    // The next free number: the highest number of every type (active or not) plus one; empty
    // when there is no type yet.
    static QString ProximoNumero();

protected:
    TFiltros Filtros() const override;
};
