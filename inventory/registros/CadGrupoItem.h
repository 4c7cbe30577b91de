/*
 * Declares the item-group form built on TfrmCad_SP. It has two edits (code and name), two
 * checkboxes (the record's deactivated flag and an active-only filter for the list), and the
 * overrides that the base form's query, save and validation cycle calls.
 */
#pragma once
#include "framework/CadSP.h"

class QCheckBox;
class QLineEdit;

// Item groups (estGrupo): code, name and the deactivated flag.
class TfrmCadGrupoItem : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadGrupoItem(QWidget *owner = nullptr);

    QLineEdit *edtCodigo;
    QLineEdit *edtNome;
    QCheckBox *chkDesativado;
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
