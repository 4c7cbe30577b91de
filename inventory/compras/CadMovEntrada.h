#pragma once
#include "app/FormSimples.h"
#include "inventory/movimentos/Movimentos.h"

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TFloatEdt;
class TIntegerEdt;

// One purchase invoice: many item lines of one location and exactly one attached file, concluded
// as purchase-entry movements in one transaction (every movement points to the same stored file).
// Money is kept in cents, so the invoice total is always the exact sum of its lines.
class TfrmCadMovEntrada : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadMovEntrada(QWidget *owner = nullptr);
    ~TfrmCadMovEntrada() override;

    static constexpr int CodigoJanela = 105240111;
    static constexpr int TipoCompraEntrada = 3;

    // Columns of the invoice lines, in the order the user sees them.
    enum Coluna { cBarras, cItem, cQtd, cUnitario, cTotal, cDocumento, cSemContagem, cIdItem, cCentroDistribuicao };

    QLineEdit *edtLocal, *edtItem, *edtData, *edtDocumento, *edtCdBarras;
    QToolButton *btnLocal, *btnItem;
    QLabel *lblQuantidade, *lblTotalNota;
    TIntegerEdt *edtQuantidade;
    TFloatEdt *edtValorUnitario, *edtValorTotal;
    QPushButton *btnIncluir, *btnExcluir;
    QTableWidget *grdItens;       // first column checkable; item local key in Qt::UserRole of it
    QPushButton *btnAnexar, *btnExcluirAnexo;
    QTableWidget *grdAnexos;      // "Nome do Anexo", "Tamanho"; the stored name in Qt::UserRole
    QPushButton *btnConcluir, *btnCancelar;

    // Choice of a location or item as the choice lists make it (0: none / not offered).
    bool DefineLocal(int idLocal);
    bool DefineItem(int idItemLocal);
    int LocalEscolhido() const { return m_local.id; }
    int ItemEscolhido() const { return m_item.idItemLocal; }

    void btnLocalClick();
    void btnItemClick();
    void btnIncluirClick();
    void btnExcluirClick();
    void btnAnexarClick();
    void btnExcluirAnexoClick();
    void btnConcluirClick();
    void Recalcula();

    qint64 TotalNotaCentavos() const { return m_totalCentavos; }
    // Stored name of the attachment uploaded for this invoice ("" when none).
    QString AnexoPendente() const;

protected:
    void FormClose() override;

private:
    struct Linha {
        int idItemLocal = 0, idItem = 0, qt = 0;
        qint64 unitarioCentavos = 0, totalCentavos = 0;
        bool semContagem = false, centroDistribuicao = false;
        QString documento;
    };
    void LimpaItem();
    void Limpa();
    void MostraTotal();
    void AtualizaLocalEditavel();
    // Removes the uploaded object unless a movement row already names it.
    void DescartaAnexo(const QString &nome);
    Movimentos::Local m_local;
    Movimentos::Item m_item;
    QList<Linha> m_linhas;
    qint64 m_totalCentavos = 0;
};
