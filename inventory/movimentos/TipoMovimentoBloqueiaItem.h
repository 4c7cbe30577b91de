#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// Items blocked per movement type: a blocked item is never offered for a movement of that type.
class TfrmTipoMovimentoBloqueiaItem : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmTipoMovimentoBloqueiaItem(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240220;

    QComboBox *cbbTipoMovimento;
    QListWidget *clbLiberados, *clbBloqueados;
    QCheckBox *chkLiberados, *chkBloqueados;
    QPushButton *btnBloquear, *btnLiberar;

    void MontaListas();
    void btnBloquearClick();
    void btnLiberarClick();
};
