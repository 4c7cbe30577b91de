#pragma once
#include "app/FormSimples.h"

#include <QDate>

class QCheckBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class TIntegerEdt;
class TQuery;

// Audit of movements whose description is too short, by region, branch, location and type.
class TfrmMovimentoDescricao : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMovimentoDescricao(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240112;

    QListWidget *clbRegional, *clbFilial, *clbLocal, *clbEntrada, *clbSaida;
    QCheckBox *chkRegional, *chkFilial, *chkLocal, *chkEntrada, *chkSaida;
    QDateEdit *edtDe, *edtAte;
    TIntegerEdt *edtTamanho;
    QPushButton *btnVisualizar;

    void btnVisualizarClick();
    // The shared condition of the three data sets, with its values bound to `q`.
    QString Filtro(TQuery &q) const;

private:
    void MontaFiliais();
    void MontaLocais();
};
