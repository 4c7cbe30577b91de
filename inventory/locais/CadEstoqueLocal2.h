#pragma once
#include "framework/CadSP.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TFloatEdt;
class TIntegerEdt;

// One item in one stock location (an item local), with its opening stock. The lists and pickers
// show only what the session user may see: visible items, the user's non-asset locations.
class TfrmCadEstoqueLocal2 : public TfrmCad_SP2 {
    Q_OBJECT
public:
    explicit TfrmCadEstoqueLocal2(QWidget *owner = nullptr);

    // Filters a caller may set before showing the window.
    int idItemFiltro = 0;
    int idLocalFiltro = 0;
    bool SomenteCompraEntrada = false;   // with idLocalFiltro: items that allow purchase entries

    QCheckBox *chkSomenteAtivos;

    QLineEdit *edtCdBarras;
    QComboBox *cbbItem;
    QToolButton *btnItem;
    QComboBox *cbbLocal;
    QToolButton *btnLocal;
    TIntegerEdt *edtQtAtual, *edtQtIdeal, *edtQtSeguranca;
    TFloatEdt *edtVlCompra, *edtVlVenda, *edtVlLocacao;
    QLineEdit *edtTtAtual;
    QCheckBox *chkDesativado;
    QLineEdit *edtItemTombamento;    // "SIM" / "NÃO"
    QLineEdit *edtCdTombamento;
    QLabel *lblSemContagem;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetFields() override;
    void Foco() override;
    bool Valida() override;
    TFiltro FiltroLocaliza() const override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;

    void btnItemClick();
    void btnLocalClick();
    // The quantity fields by the chosen item and the editing state.
    void AjustaQuantidades();

protected:
    void FormShow() override;

private:
    struct InfoItem {
        bool tombamento = false, semContagem = false;
        QString cdTombamento;
        double vlCompra = 0, vlVenda = 0;
    };
    InfoItem Info(int idItem) const;
    void MontaPickers(int item, int local);
    void cbbItemChange();
    void AtualizaTitulo();
    void HabilitaEscolhas();
    void Parametros(TStoredProc &sp);
    bool m_carregando = false;
};
