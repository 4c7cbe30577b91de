#pragma once
#include "app/FormSimples.h"

class QLabel;
class QTreeWidget;

// "Histórico": the changes of one user's registration for one notice type, oldest first.
class TfrmHistoricoBloqueioAviso : public TfrmSimples {
    Q_OBJECT
public:
    TfrmHistoricoBloqueioAviso(int idUsuario, int idTipoAviso, const QString &titulo, QWidget *owner = nullptr);

    QLabel *lblTitulo;
    QTreeWidget *lsvHistorico;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};
