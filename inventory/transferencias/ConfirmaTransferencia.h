#pragma once
#include "app/FormSimples.h"

#include <QDateTime>

class QLabel;
class QPushButton;
class QWidget;

// One transfer shown for a decision. Opened for a transfer-out movement:
//  - Confirmar: the receiver accepts it ("Confirmar") or asks its sender to delete it;
//  - Excluir: the sender deletes it (from the side bar's sent list);
//  - ExcluirSolicitacao: the same from the deletion-request list, with the request shown.
// Every decision is one transaction that checks the transfer again in the database.
class TfrmConfirmaTransferencia : public TfrmSimples {
    Q_OBJECT
public:
    enum class TModo { Confirmar, Excluir, ExcluirSolicitacao };
    TfrmConfirmaTransferencia(int idMovimento, TModo modo, QWidget *owner = nullptr);

    static constexpr int TipoTransferenciaEntrada = 6;

    QLabel *lblData, *lblLocalSaida, *lblItem, *lblQuantidade, *lblValor, *lblLocalEntrada, *lblInstrucao;
    QWidget *pnlSolicitacao;
    QLabel *lblJustificativa, *lblDataSolicitacao, *lblSolicitante;
    QPushButton *btnConfirmar, *btnSolicitarExclusao;

    void btnConfirmarClick();
    void btnSolicitarExclusaoClick();
    void btnExcluirClick();

    bool Encontrada() const { return m_achou; }

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void Le();
    int m_idMovimento;
    TModo m_modo;
    bool m_achou = false;
    // the transfer as read when the window opened
    int m_idItemLocal = 0, m_idItem = 0, m_idLocalEntrada = 0, m_idUsuario = 0, m_qt = 0, m_qtSeguranca = 0;
    double m_valor = 0, m_vlVenda = 0, m_vlLocacao = 0;
    bool m_tombamento = false;
    QString m_documento;
    QDateTime m_data;
    int m_idSolicitacao = 0;
};
