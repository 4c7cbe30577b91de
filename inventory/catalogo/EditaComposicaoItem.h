#pragma once
#include "app/FormSimples.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TFloatEdt;

// One component of a composed item ("Composição do item"). The unit value keeps four decimals.
class TfrmEditaComposicaoItem : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEditaComposicaoItem(QWidget *owner = nullptr);

    QComboBox *cbbItem;
    QComboBox *cbbUnidade;
    TFloatEdt *edtQuantidade;
    QLineEdit *edtVlUnitario;
    QLineEdit *edtVlTotal;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    // Fills the pickers; altering: the component is fixed and the focus starts on the quantity.
    void Prepara(int idItem, int idUnidade, double quantidade, double valorUnitario, bool alterando);
    int idItem() const;
    int idUnidade() const;
    double Quantidade() const;
    double ValorUnitario() const;
    void CalculaTotal();
    void btnOKClick();

    static QString Formata4(double v);
    static double Le4(const QString &texto);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
