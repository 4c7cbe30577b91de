#pragma once
#include "framework/CadSP.h"

class QLineEdit;

// Finds a tagged asset by part of its tag, location, environment, status, city, state or
// description. Look-up only: no toolbar; the list has no row limit and is read as it scrolls.
class TfrmPesquisaEtiqueta : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmPesquisaEtiqueta(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240100;

    QLineEdit *edtNome, *edtTombamento, *edtAmbiente, *edtStatus, *edtCidade, *edtEtiqueta;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetFields() override;
};
