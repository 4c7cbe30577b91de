#pragma once
#include "app/FormSimples.h"

class QLineEdit;
class QPushButton;
class TQuery;

// The movements of one tagged catalog item, found by its tagging code, with the rentals made
// of them ("HistoricoItemTombamento.fr3").
class TfrmImpHistoricoItemTombamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmImpHistoricoItemTombamento(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 102110019;

    QLineEdit *edtCodigo, *edtItem;
    QPushButton *btnVisualizar;

    // Shows the item of the typed code; false (and the message) when there is none.
    bool LocalizaItem();
    void btnVisualizarClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
