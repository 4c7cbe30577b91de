#pragma once
#include "addresses/CadEndereco.h"

class QFormLayout;
class QLineEdit;
class QPushButton;

// A register of places inside a city (neighbourhoods, districts): table tbg<Entidade> with
// id<Entidade>, nm<Entidade>, idCidade and flHomologado, saved by SPItbg/SPUtbg/SPDtbg<Entidade>.
// The city is picked in the cities' register and shown with its state.
class TfrmCadNaCidade : public TfrmCadEndereco {
    Q_OBJECT
public:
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
    // entidade: "Bairro", "Distrito" (the table's and columns' suffix, and the word in the texts)
    TfrmCadNaCidade(const QString &entidade, const QString &titulo, QWidget *owner);
    // The data tab's form, for rows a register adds below the city.
    QFormLayout *FormDados;
    void LimpaPai() override { idCidade = 0; }

private:
    QString coluna(const char *prefixo) const;
    QString m_entidade, m_alias;
};
