#pragma once
#include "app/FormSimples.h"
#include "inventory/movimentos/Movimentos.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TFloatEdt;
class TIntegerEdt;

// A batch of correction movements of several types, written in one transaction: all of them or
// none. An exit is judged by the stock as it is inside that transaction. The item list offers the
// items not blocked for the chosen type; changing the type lets go of an item blocked for it.
class TfrmCadMovimentoCorrecao : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadMovimentoCorrecao(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240211;
    enum Coluna { cLocal, cItem, cTipo, cQtd, cValor, cDocumento, cSemContagem, cIdTipo, cAlterarValor };

    QLineEdit *edtLocal, *edtItem;
    QToolButton *btnLocal, *btnItem;
    QComboBox *cbbTipoMovimento;
    TIntegerEdt *edtQuantidade;
    TFloatEdt *edtValor;
    QLineEdit *edtDocumento, *edtDescricao;
    QCheckBox *chkAlterarValor;
    QPushButton *btnIncluir, *btnOK, *btnCancelar;
    QTableWidget *grdItens;   // item local key in Qt::UserRole of the first column

    // Choice of a location or item as the choice lists make it (false: not offered).
    bool DefineLocal(int idLocal);
    bool DefineItem(int idItemLocal);
    int TipoEscolhido() const;

    void btnLocalClick();
    void btnItemClick();
    void btnIncluirClick();
    void btnOKClick();
    void RemoveSelecionada();
    void MontaTipos();
    // The chosen item checked again against the type now chosen.
    void cbbTipoMovimentoChange();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    struct Linha {
        int idItemLocal = 0, idTipo = 0, qt = 0;
        qint64 valorCentavos = 0;
        bool entrada = false, semContagem = false, alterarValor = false;
        QString documento, texto;
    };
    void LimpaItem();
    Movimentos::Local m_local;
    Movimentos::Item m_item;
    QList<Linha> m_linhas;
};
