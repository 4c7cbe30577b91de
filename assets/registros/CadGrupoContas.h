#pragma once
#include "framework/CadSP.h"

class QCheckBox;
class QLineEdit;
class TIntegerEdt;

// Account groups (estGrupoConta): the ledger account number, its name and the abbreviation the
// spreadsheets print.
class TfrmCadGrupoContas : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadGrupoContas(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240014;

    TIntegerEdt *edtNumero;
    QLineEdit *edtGrupo;
    QLineEdit *edtAbreviacao;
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

private:
    void parametros(TStoredProc &sp);
    int m_numeroGravado = 0;   // the number the record had when loaded (0 for a new one)
};
