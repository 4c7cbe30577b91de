#pragma once
#include "addresses/CadEndereco.h"

class QLineEdit;

// Regions (tbgRegiao). Rows fixed by the system (flSistema) are neither altered nor deleted.
class TfrmCadRegiao : public TfrmCadEndereco {
    Q_OBJECT
public:
    explicit TfrmCadRegiao(QWidget *owner = nullptr);

    QLineEdit *edtNome;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    bool Valida() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtAlteraClick() override;
    void tbtExcluiClick() override;

private:
    bool FixoDoSistema();
};
