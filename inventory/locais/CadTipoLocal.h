/*
 * Declares the location-type window. The key set by SetKey or SetFields is kept in ChaveID and
 * used by update and delete.
 */
#pragma once
#include "framework/CadSP.h"

class QLineEdit;

// Location types (estTipoLocal), kept in upper case.
class TfrmCadTipoLocal : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadTipoLocal(QWidget *owner = nullptr);

    QLineEdit *edtTipoLocal;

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
