#pragma once
#include "app/FormSimples.h"

class TDBGrid;
class TQueryModel;

// The asset transfers waiting: those bound for one of the user's locations ("Transferências a
// Confirmar:") and those the user filed ("Solicitações Feitas:"). A double-click opens the request
// (TfrmConfirmaTransferenciaP); both lists are read again when it closes with OK.
class TfrmConfirmacaoTransferenciaPatrimonio : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmConfirmacaoTransferenciaPatrimonio(QWidget *owner = nullptr);
    ~TfrmConfirmacaoTransferenciaPatrimonio() override;

    static constexpr int CodigoJanela = 105240009;

    TQueryModel *qryConfirmar, *qrySolicitadas;
    TDBGrid *dbgConfirmar, *dbgSolicitadas;

    void MontaListas();
    // Opens the request of the list's current row; nothing without a row.
    void Abre(TDBGrid *grade, bool podeConfirmar);

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};
