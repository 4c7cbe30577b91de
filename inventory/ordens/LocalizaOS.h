#pragma once
#include "app/FormSimples.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBGrid;
class TQueryModel;

// "Localizar Ordem de Serviço": finds a funeral service order or a component sale by contract,
// number, requester's CPF, CNPJ or name, or the deceased's name. The caller reads the chosen key.
class TfrmLocalizaOS : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmLocalizaOS(QWidget *owner = nullptr);

    // "Localizar por:" options, in the order shown.
    enum Criterio { CodigoContrato, CodigoOSVenda, CPFSolicitante, CNPJSolicitante, NomeSolicitante, NomeFalecido };

    QRadioButton *rdbOS;
    QRadioButton *rdbVenda;
    QComboBox *cmbLocalizarPor;
    QLineEdit *edtPesquisa;
    QPushButton *btnLocaliza;
    QPushButton *btnOK;
    QPushButton *btnCancelar;
    TDBGrid *dbgResultado;
    TQueryModel *qryResultado;

    bool venda() const;
    // The key of the chosen row (idOs or idVenda); 0 when none.
    int idEscolhido() const;

    void btnLocalizaClick();
    void btnOKClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void criterioMudou();
};
