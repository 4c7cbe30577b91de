#pragma once
#include "framework/CadSP.h"

class QCheckBox;
class QLineEdit;

// Statuses of patrimony items (estStatus); a deactivated one is no longer offered.
class TfrmCadStatus : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadStatus(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240015;

    QLineEdit *edtStatus;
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
