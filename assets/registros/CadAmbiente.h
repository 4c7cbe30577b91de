#pragma once
#include "framework/CadSP.h"

class QCheckBox;
class QLineEdit;

// Environments (estAmbiente) where patrimony items are kept; an inactive one is no longer offered.
class TfrmCadAmbiente : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadAmbiente(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240013;

    QLineEdit *edtAmbiente;
    QCheckBox *chkDesativado;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    bool Valida() override;
};
