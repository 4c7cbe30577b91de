#pragma once
#include "app/FormSimples.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class TDBGrid;
class TQueryModel;

// The stock side bar: transfers the user must accept, transfers the user sent that are still
// unaccepted, and deletion requests for transfers out of the user's locations. Refreshed on
// opening, on "Atualizar a lista" and by its timer; docked at the right of the main window.
class TfrmMonitoraTransferencias : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMonitoraTransferencias(QWidget *owner = nullptr);
    ~TfrmMonitoraTransferencias() override;

    static constexpr int IntervaloPadrao = 60000;

    TQueryModel *qryConfirmar, *qryEnviadas, *qrySolicitacoes;
    TDBGrid *dbgConfirmar, *dbgEnviadas, *dbgSolicitacoes;
    QPushButton *btnAtualizar, *btnPosicaoPadrao;
    QSpinBox *spnMinutos;
    QTimer *tmrAtualiza;

    // The SQL of the three lists (bound :idUsuario), newest first; also measured by the bench.
    static QString SqlConfirmar();
    static QString SqlEnviadas();
    static QString SqlSolicitacoes();

    void Atualiza();
    void PosicaoPadrao();
    void dbgConfirmarDblClick();
    void dbgEnviadasDblClick();
    void dbgSolicitacoesDblClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void Abre(TQueryModel *q, const QString &sql);
    bool m_posicionada = false;
};
