#pragma once
#include "app/FormSimples.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TIntegerEdt;

// Sends a quantity of one item from one of the user's locations to another location. The
// quantity leaves the source at once (a type-50 exit); a user of the destination accepts it
// later from the side bar (TfrmConfirmaTransferencia).
class TfrmTransferencia : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmTransferencia(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 103100000;
    static constexpr int TipoTransferenciaSaida = 50;

    QComboBox *cbbLocalSaida, *cbbLocalEntrada, *cbbItem;
    QToolButton *btnLocalSaida, *btnLocalEntrada, *btnItem;
    QLineEdit *edtData;
    QLineEdit *edtDescricao;
    TIntegerEdt *edtQuantidade;
    QLabel *lblEstoque, *lblUnidade;
    QPushButton *btnTransferir;

    void btnTransferirClick();
    void btnLocalSaidaClick();
    void btnLocalEntradaClick();
    void btnItemClick();
    // Back to the opening state: both pickers on their first entry, quantity 1, today's date.
    void Limpa();

private:
    struct TItemLocal {
        bool achado = false;
        int idItemLocal = 0, idItem = 0, qtAtual = 0, qtReposicao = 0;
        bool tombamento = false;
        double vlCompra = 0, vlCatalogo = 0;
        QString unidade;
    };
    TItemLocal LeItemLocal(int idItemLocal) const;
    void MontaLocais();
    void MontaItens();
    void MostraItem(int idItemLocal);
    int m_idItemLocalLookup = 0;   // chosen in the look-up but not among the picker's entries
};
