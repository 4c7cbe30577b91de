#pragma once
#include "app/FormSimples.h"

#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;

// "Baixa de itens de uma OS / VENDA": the components of a funeral service order or a component
// sale that are stock items are taken out of the item locals whose barcodes the clerk scans
// (a keyboard-wedge scanner types the digits and Enter). Each selected row is saved in a
// transaction of its own; the order moves to status 3 with its last pending row.
class TfrmBaixaItensOS : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmBaixaItensOS(QWidget *owner = nullptr);

    enum TStatus { Pendente, Selecionado, Baixado };

    // One row of the list: a component, or a sub-component, of the order or sale that is a stock item.
    struct TListaItens {
        int idComponenteOS = 0;      // the order's or sale's component row
        int idSubComponenteOS = 0;   // 0 for a plain component
        int qtSubComponenteOS = 0;
        int idComponente = 0;
        QString dsNotaFiscal;
        int idMovimento = 0;
        int qtComponente = 0;
        double vlComponente = 0;
        double vlDesconto = 0;
        int idItem = 0;
        int idItemLocal = 0;
        QString codBarras;
        double vlCompraRateio = 0;
        TStatus status = Pendente;
        QString nmComponente;
        int quantidade() const { return idSubComponenteOS > 0 ? qtSubComponenteOS : qtComponente; }
    };

    static constexpr int TipoMovimentoBaixa = 12;
    // Opening the window opens the order search at once (off in tests that load an order directly).
    static inline bool LocalizaAoAbrir = true;

    QLabel *lblNumeroTitulo, *lblNumero;
    QLabel *lblDataTitulo, *lblData;
    QLabel *lblStatusTitulo, *lblStatus;
    QLabel *lblSolicitanteTitulo, *lblSolicitante;
    QLabel *lblFalecidoTitulo, *lblFalecido;
    QLineEdit *edtCodBarras;
    QPushButton *btnOutraOS, *btnLocalizar, *btnSalvar, *btnRemoverSelecao;
    QTreeWidget *lsvItens;
    QStatusBar *stbStatus;

    const QVector<TListaItens> &itens() const { return m_itens; }
    bool bloqueada() const { return m_bloqueada; }
    bool ehVenda() const { return m_venda; }
    int idOS() const { return m_venda ? 0 : m_id; }
    int idVenda() const { return m_venda ? m_id : 0; }

    void OutraOS();
    // Loads an order (its status decides whether items can be issued) or a sale.
    void CarregaOS(int idOS);
    void CarregaVenda(int idVenda);
    // What Enter in the barcode box does.
    void Escaneia(const QString &codigo);
    void btnLocalizarClick();
    void btnRemoverSelecaoClick();
    void btnSalvarClick();
    void lsvItensDblClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void Limpa();
    void Bloqueia(bool bloqueia);
    void CarregaItens();
    void MostraLinha(int row);
    // The item local chosen through the item-local register (0: none).
    int EscolheItemLocal(int idItem);
    void ProcessaItemLocal(int idItemLocal);
    int m_id = 0;
    bool m_venda = false;
    int m_status = 0;
    QString m_numero;
    QString m_notaFiscal;
    bool m_bloqueada = true;
    bool m_mostrada = false;
    QVector<TListaItens> m_itens;
};
