#pragma once
#include "app/DbGrid.h"
#include "app/FormSimples.h"

class QPushButton;
class QTreeWidget;

// The requester's inbox: his protocols concluded by the handling sector (to approve or reject)
// and the rejected ones not yet marked as read. Shown once at the start of a session when it has
// rows, and from the menu at any time.
class TfrmProtocolosConcluidosOuRejeitados : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmProtocolosConcluidosOuRejeitados(QWidget *owner = nullptr);

    QTreeWidget *lsvProtocolos;   // "Numero", "Data", "Titulo", "Status"; the row keeps its keys
    TQueryModel *qryHistorico;
    TDBGrid *dbgHistorico;
    QPushButton *btnAprovar, *btnReprovar, *btnMarcarComoLido;

    // Fills the list; answers how many rows it has.
    int Carrega();
    // The list's query (:idSolicitante1 and :idSolicitante2 are the session user).
    static QString SqlLista();

    void lsvProtocolosSelectItem();
    void lsvProtocolosDblClick();
    void btnAprovarClick();
    void btnReprovarClick();
    void btnMarcarComoLidoClick();

    // Item data of a row (column 0).
    enum Papel { IdProtocolo = Qt::UserRole, NnProtocolo, StatusSolicitacao, StatusProducao };

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    bool Responde(int novaSolicitacao, int novaProducao, const QString &historico);
    bool m_carregada = false;
};
