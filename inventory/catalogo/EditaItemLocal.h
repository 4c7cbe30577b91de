#pragma once
#include "app/FormSimples.h"

class QLabel;
class QPushButton;
class TFloatEdt;

// Rental value of one item in one location ("Editar Item Local").
class TfrmEditaItemLocal : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEditaItemLocal(QWidget *owner = nullptr);

    QLabel *lblItem;
    TFloatEdt *edtValor;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    void btnOKClick();
};
