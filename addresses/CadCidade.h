#pragma once
#include "addresses/CadEndereco.h"

class QLineEdit;
class QPushButton;

// Cities (tbgCidade), each in a state picked in the states' register.
class TfrmCadCidade : public TfrmCadEndereco {
    Q_OBJECT
public:
    explicit TfrmCadCidade(QWidget *owner = nullptr);

    QLineEdit *edtNome;
    QLineEdit *edtEstado;
    QLineEdit *edtUF;
    QPushButton *btnEstado;
    int idEstado = 0;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    bool Valida() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void btnEstadoClick();
    // Shows the state of that key (its name and abbreviation).
    void CarregaEstado(int id);

protected:
    Enderecos::TPais Pais() const override;
    void LimpaPai() override { idEstado = 0; }
    TfrmSemelhantes::TEscolha EscolheSemelhante(const QList<Enderecos::TCandidato> &candidatos, int &id) override;
};
