#pragma once
#include "app/FormSimples.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// Files a request to move a tagged asset from one of the user's tagged locations to another
// tagged location. A user of the entry location accepts it later
// (TfrmConfirmacaoTransferenciaPatrimonio); until then the item is not offered again.
class TfrmTransferenciaPatrimonio : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmTransferenciaPatrimonio(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240008;

    QComboBox *cbbLocalSaida, *cbbLocalEntrada, *cbbEtiqueta;
    QLineEdit *edtItem, *edtData, *edtComentario;
    QPushButton *btnGravar;

    void btnGravarClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void MontaSaida();
    // Entry locations and tags of the chosen exit location.
    void SaidaEscolhida();
    void EtiquetaEscolhida();
};
