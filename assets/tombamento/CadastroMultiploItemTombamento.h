#pragma once
#include "app/FormSimples.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TFloatEdt;
class TIntegerEdt;

// One catalog item to generate (a row of the list to save).
struct TItemEstoque {
    int idItem = 0;
    QString nmItem;
    double vlCompra = 0, vlVenda = 0, vlRateio = 0;
    int idUnidade = 0, idGrupo = 0, idFabricante = 0, idTipoItem = 0;
    bool flSemContagem = false, flDesativado = false, flLocacao = false, flVenda = false, flContrato = false, flEmbalagem = false,
         flCarne = false, flCartao = false;
    int qtMaxParcela = 0;
    double vlParcelado = 0;
    bool flParcelado = false, flPermiteCompraEntrada = false, flPedido = false, flTombamento = true;
    QString cdTombamento;
};

// Generates a numbered series of tagged catalog items ("XY000001" ...) and saves them in one
// transaction; codes already in the catalog are skipped.
class TfrmCadastroMultiploItemTombamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadastroMultiploItemTombamento(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240224;
    // The highest number a code holds (six digits after the prefix).
    static constexpr int NumeroMaximo = 999999;

    QLineEdit *edtNomeItem, *edtSigla;
    QComboBox *cbbGrupo, *cbbTipoItem, *cbbUnidade, *cbbFabricante;
    TFloatEdt *edtVlCompra, *edtVlVenda, *edtVlRateio;
    TIntegerEdt *edtInicio, *edtFinal;
    QCheckBox *chkSemContagem, *chkLocacao, *chkVenda, *chkDesativado, *chkCarne, *chkCartao, *chkEmbalagem, *chkContrato, *chkParcelado,
        *chkCompraEntrada, *chkPedido;
    QTreeWidget *lsvItens;
    QPushButton *btnIncluir, *btnGravar;

    // The rows to save, in list order.
    QList<TItemEstoque> &Itens() { return m_itens; }
    // The code of number n under a two-letter prefix: "AB" and 7 give "AB000007".
    static QString Codigo(const QString &sigla, int numero);

    void btnIncluirClick();
    void btnGravarClick();
    void ExcluirItem();
    void RemoverTodos();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void preencheListas();
    void mostraLista();
    QList<TItemEstoque> m_itens;
    bool m_preenchido = false;
};
