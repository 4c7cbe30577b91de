#pragma once
#include "fleet/registros/CadRegistroFrota.h"

class QLineEdit;
class QPushButton;

// Service places and parts purchase places (estLocalServico), with the street chosen in the
// address registers. The only fleet register that gates its own toolbar.
class TfrmCadLocalServico : public Frota::TfrmCadRegistroFrota {
    Q_OBJECT
public:
    explicit TfrmCadLocalServico(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 102070000;   // +1 Inclui, +2 Altera, +5 Exclui

    QLineEdit *edtEndereco;
    QPushButton *btnEndereco;
    int idLogradouro = 0;

    void SetInsert() override;
    void SetUpdate() override;
    void SetFields() override;
    void tbtIncluiClick() override;
    void btnEnderecoClick();
    // The street, district, city and state of a street, as shown beside "Endereço".
    static QString DescreveEndereco(int idLogradouro);
};
