/*
 * Declares the unit-of-measure form built on TfrmCad_SP. It has a name edit, an abbreviation edit,
 * the window code the constructor passes to CodigosPermissao, and the base cycle's overrides.
 */
#pragma once
#include "framework/CadSP.h"

class QLineEdit;

// Units of measure (estUnidade): name and abbreviation.
class TfrmCadUnidade : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadUnidade(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 102080000;   // +1 Inclui, +2 Altera, +5 Exclui

    QLineEdit *edtNome;
    QLineEdit *edtSigla;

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
