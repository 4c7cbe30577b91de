#pragma once
#include "app/FormSimples.h"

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
// none. An exit is judged by the stock as it is inside that transaction.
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

    bool DefineLocal(int idLocal);
    bool DefineItem(int idItemLocal);

    void btnLocalClick();
    void btnItemClick();
    void btnIncluirClick();
    void btnOKClick();
    void RemoveSelecionada();
    void MontaTipos();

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
    int m_local = 0, m_itemLocal = 0;
    bool m_semContagem = false;
    QString m_nomeLocal;
    QList<Linha> m_linhas;
};
