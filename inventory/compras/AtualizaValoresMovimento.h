#pragma once
#include "app/FormSimples.h"

class QPushButton;
class QTableWidget;

// Transfers out of the distribution locations that still lack their apportionment purchase value,
// with the value the update will write (item local purchase price x quantity).
class TfrmAtualizaValoresMovimento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAtualizaValoresMovimento(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240218;

    QTableWidget *grdMovimentos;   // "Item", "Qtd", "Vl. Atual", "Vl. Novo"; movement key in Qt::UserRole
    QPushButton *btnAtualizar;

    void Lista();
    void btnAtualizarClick();
};
