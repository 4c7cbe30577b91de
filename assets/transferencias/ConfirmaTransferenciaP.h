#pragma once
#include "app/FormSimples.h"

#include <QDateTime>

class QLabel;
class QPushButton;

// One pending asset transfer request: "Confirma" accepts it (the database moves the item and writes
// its history), "Excluir" deletes it and is shown only to the user who filed it. A request no
// longer pending is not shown (Encontrada() false) and both buttons stay off.
class TfrmConfirmaTransferenciaP : public TfrmSimples {
    Q_OBJECT
public:
    TfrmConfirmaTransferenciaP(int idTransferencia, bool podeConfirmar, QWidget *owner = nullptr);

    QLabel *lblDataSolicitacao, *lblItem, *lblLocalSaida, *lblLocalEntrada, *lblSolicitante, *lblEtiqueta;
    QPushButton *btnConfirma, *btnExcluir;

    void btnConfirmaClick();
    void btnExcluirClick();
    bool Encontrada() const { return m_achou; }

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void Le();
    int m_id;
    bool m_achou = false;
    int m_idPatrimonio = 0, m_idLocalSaida = 0, m_idLocalEntrada = 0, m_idSolicitante = 0;
};
