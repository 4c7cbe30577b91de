#pragma once
#include "app/FormSimples.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// Sale and rental value of many items at once. "Definir" writes what the user changed, row by row,
// in one transaction: all rows are saved, or none.
class TfrmDefinirValores : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmDefinirValores(QWidget *owner = nullptr);

    QLineEdit *edtFiltro;
    QPushButton *btnLocaliza;
    QTableWidget *grdValores;
    QPushButton *btnDefinir;
    QProgressBar *pgbProgresso;
    QLabel *lblPercentual;

    void btnLocalizaClick();
    void btnDefinirClick();
    // A cell value as typed ("" = 0); false when it is not a number in the user's format.
    static bool LeCelula(const QString &texto, double &valor);

private:
    void CelulaAlterada(int linha, int coluna);
    bool m_preenchendo = false;
};
