/*
 * Declares the item-type form built on TfrmCad_SP. It has the name edit, the record's active
 * checkbox, the list's active-only filter checkbox, and the overrides the base cycle calls.
 */
#pragma once
#include "framework/CadSP.h"

class QCheckBox;
class QLineEdit;

// Item types (estTipoItem): name and the active flag.
class TfrmCadTipoItem : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadTipoItem(QWidget *owner = nullptr);

    QLineEdit *edtTipo;
    QCheckBox *chkAtivo;
    QCheckBox *chkSomenteAtivos;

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
