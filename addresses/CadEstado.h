/*
 * Declares the state register: its three input widgets, the overridden register hooks, and a
 * private helper that fills the parameters shared by insert and update.
 */
#pragma once
#include "addresses/CadEndereco.h"

class QComboBox;
class QLineEdit;

// States (tbgEstado): abbreviation, name and region.
class TfrmCadEstado : public TfrmCadEndereco {
    Q_OBJECT
public:
    explicit TfrmCadEstado(QWidget *owner = nullptr);

    QLineEdit *edtSigla;
    QLineEdit *edtNome;
    QComboBox *cbbRegiao;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    TFiltro FiltroLocaliza() const override;
    bool Valida() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

private:
    // Used for both SPI and SPU, so the two procedures receive the same fields.
    void Parametros(TStoredProc &sp);
};
