#pragma once
#include "app/FormSimples.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The one-instalment price of the items sold in instalments. Every cell is read before anything
// is written, and "Definir" writes all the filled cells in one transaction, or none.
class TfrmDefinirValoresParcelas : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmDefinirValoresParcelas(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240006;

    QLineEdit *edtFiltro;
    QPushButton *btnLocaliza, *btnDefinir;
    QTableWidget *grdItens;   // "Item" (key in Qt::UserRole), "1"
    QProgressBar *pgbProgresso;
    QLabel *lblPercentual;

    void btnLocalizaClick();
    void btnDefinirClick();
};
