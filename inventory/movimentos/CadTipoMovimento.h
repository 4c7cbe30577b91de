#pragma once
#include "framework/CadSP.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

// Movement types (estTipoMovimento): name, entry or exit, and the flags that decide where a type
// may be used.
class TfrmCadTipoMovimento : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadTipoMovimento(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 102120000;   // +1 Inclui, +2 Altera, +5 Exclui

    QCheckBox *chkSomenteAtivos;
    QLineEdit *edtNome;
    QRadioButton *rdbEntrada, *rdbSaida;
    QCheckBox *chkDesativado, *chkAutomatico, *chkAnexos;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    bool Valida() override;

private:
    void Parametros(TStoredProc &sp);
};
