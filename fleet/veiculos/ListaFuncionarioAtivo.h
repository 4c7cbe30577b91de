#pragma once
#include "app/FormSimples.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TQueryModel;

// Picks an employee still employed (payroll's active careers): search by name, CPF, branch or
// employee code; Enter or a double click on a row chooses it.
class TfrmListaFuncionarioAtivo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmListaFuncionarioAtivo(QWidget *owner = nullptr);

    QComboBox *cmbLocalizaPor;
    QLineEdit *edtTexto;
    QPushButton *btnLocaliza;
    TDBGrid *dbg;
    TQueryModel *qry;
    int idFuncionario = 0;
    QString nmFuncionario;

    void Localiza();
    void Escolhe();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};
