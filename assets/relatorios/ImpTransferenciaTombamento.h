#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TQuery;

// Asset transfers filed in a period, for the administrative branches, branches and tagged
// locations checked among those the user may see ("TransferenciasTombamento.fr3").
class TfrmImpTransferenciaTombamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmImpTransferenciaTombamento(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240010;

    QListWidget *clbFilialAdm, *clbFilial, *clbLocal;
    QCheckBox *chkTodosFilialAdm, *chkTodosFilial, *chkTodosLocal;
    QLineEdit *edtDe, *edtAte;
    QPushButton *btnVisualizar;

    void btnVisualizarClick();
    QString SqlRelatorio(TQuery &q) const;
    // "TODAS AS FILIIAS" when all or none of the branches are checked, else their names.
    QString TextoFiliais() const;

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void MontaFiliais();
    void MontaLocais();
};
