#pragma once
#include "addresses/CadEndereco.h"

class QLineEdit;
class QPushButton;

// Districts (tbgDistrito), each in a city picked in the cities' register.
class TfrmCadDistrito : public TfrmCadEndereco {
    Q_OBJECT
public:
    explicit TfrmCadDistrito(QWidget *owner = nullptr);

    QLineEdit *edtNome;
    QLineEdit *edtCidade;
    QLineEdit *edtEstado;
    QLineEdit *edtUF;
    QPushButton *btnCidade;
    int idCidade = 0;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    bool Valida() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void btnCidadeClick();
    // Shows the city of that key with its state.
    void CarregaCidade(int id);

protected:
    void LimpaPai() override { idCidade = 0; }
};
