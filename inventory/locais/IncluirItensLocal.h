#pragma once
#include "FormSimples.h"

#include <QHash>
#include <QSet>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

// Many item locals at once: every checked item in every checked location, with its opening
// record. All pairs are saved in one transaction; pairs that already exist are skipped.
class TfrmIncluirItensLocal : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmIncluirItensLocal(QWidget *owner = nullptr);

    static constexpr int TipoMovimentoCadastroInicial = 13;

    QListWidget *clbRegionais, *clbFiliais, *clbTipoItem, *clbItens, *clbLocais;
    QCheckBox *chkRegionais, *chkFiliais, *chkTipoItem, *chkItens, *chkLocais;   // "Marcar / Desmarcar Todos"
    QPushButton *btnGravar, *btnCancelar;

    void MontaRegionais();
    void MontaFiliais();
    void MontaTipos();
    void MontaItens();
    void MontaLocais();
    void btnGravarClick();

protected:
    void FormShow() override;

private:
    struct Preco {
        double compra = 0, venda = 0;
    };
    QHash<int, Preco> m_precos;
    bool m_exibida = false;
};

// Sale and rental value of many items at once. "Definir" writes every row in one transaction:
// all rows are saved, or none.
class TfrmDefinirValores : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmDefinirValores(QWidget *owner = nullptr);

    QLineEdit *edtFiltro;
    QPushButton *btnLocaliza;
    QTableWidget *grdValores;
    QPushButton *btnDefinir;
    QProgressBar *pgbProgresso;
    QLabel *lblPercentual;

    void btnLocalizaClick();
    void btnDefinirClick();
    // A cell value as typed ("" = 0); false when it is not a number in the user's format.
    static bool LeCelula(const QString &texto, double &valor);

private:
    void CelulaAlterada(int linha, int coluna);
    bool m_preenchendo = false;
};
