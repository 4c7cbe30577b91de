#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TQuery;

// The tagged items of the checked tagging records with their status, and a count per item
// ("Patrimonio.fr3").
class TfrmImpRelatorioPatrimonios : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmImpRelatorioPatrimonios(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240012;

    QListWidget *clbTombamentos;
    QCheckBox *chkTodosTombamentos;
    QComboBox *cbbStatus;
    QPushButton *btnVisualizar;

    void btnVisualizarClick();
    QString SqlRelatorio(TQuery &q) const;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};
