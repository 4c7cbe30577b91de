#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TQuery;

// Inventory of the tagging records of the user's locations, filtered by environment, condition,
// account group and statuses, with counts per brand and item and per item ("Tombamento.fr3").
class TfrmImpRelatorioTombamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmImpRelatorioTombamento(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240011;

    QListWidget *clbTombamentos, *clbStatus;
    QCheckBox *chkTodosTombamentos, *chkTodosStatus;
    QComboBox *cbbAmbiente, *cbbEstado, *cbbConta;
    QPushButton *btnVisualizar;

    void btnVisualizarClick();
    // "TODOS OS TOMBAMENTOS" when all or none are checked, else the checked names.
    QString TextoTombamentos() const;
    // The analytic query's text without its ORDER BY line, its values bound to `q`.
    QString SqlRelatorio(TQuery &q) const;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};
