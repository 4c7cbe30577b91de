/*
 * Declares the catalog form on top of the master-detail base. It has a main set of item fields and
 * three detail pages, each pairing a TDBGrid with the TQueryModel behind it, and the composition
 * page adds markup and tax edits with cost, suggested price, margin and tax labels. The public
 * overrides plug the form into the base class's hooks for building the query, returning data,
 * switching between insert, update and delete modes, validating and setting focus. The Carrega and
 * click methods serve the detail pages, while private members hold the markup, the tax and the
 * flag that AtivoAoCarregar reads.
 */
#pragma once
#include "framework/CadMestreDetalhe.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFloatEdt;

// The item catalog: the item on the "Cadastro" page, and in browse mode its suppliers, its
// stock locations (rental value) and its composition (bill of materials, markup and tax).
class TfrmCadCatalogo : public TfrmCAD_SPMestreDetalhe2 {
    Q_OBJECT
public:
    explicit TfrmCadCatalogo(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 102130000;   // +1 Incluir, +2 Alterar, +5 Excluir

    QCheckBox *chkSomenteAtivos;

    // "Cadastro"
    QLineEdit *edtNome;
    TFloatEdt *edtVlCompra, *edtVlVenda, *edtVlRateio;
    QComboBox *cbbUnidade, *cbbGrupo, *cbbTipo, *cbbFabricante;
    QToolButton *btnUnidade, *btnGrupo, *btnTipo, *btnFabricante;
    QLineEdit *edtQtdGeral;
    QCheckBox *chkSemContagem, *chkDesativado, *chkLocacao, *chkVenda, *chkContrato, *chkEmbalagem, *chkCarne, *chkCartao,
        *chkParcelado, *chkPermiteCompraEntrada, *chkPedido;
    QGroupBox *grbTombamento;
    QCheckBox *chkTombamento;
    QLabel *lblCdTombamento;
    QLineEdit *edtCdTombamento;

    // "Fornecedores"
    QWidget *tbsFornecedores;
    TDBGrid *dbgFornecedores;
    TQueryModel *qryFornecedores;
    QPushButton *btnIncluirFornecedor, *btnRemoverFornecedor;

    // "Estoque Local"
    QWidget *tbsEstoqueLocal;
    TDBGrid *dbgItemLocal;
    TQueryModel *qryItemLocal;

    // "Composição"
    QWidget *tbsComposicao;
    TFloatEdt *edtMarkup, *edtImposto;
    QPushButton *btnAplicar, *btnAdicionarItem, *btnAlterarItem, *btnRemoverItem;
    QLabel *lblCusto, *lblPrecoSugerido, *lblMargem, *lblPercMargem, *lblImposto, *lblPercImposto;
    TDBGrid *dbgComposicao;
    TQueryModel *qryComposicao;

    // Returns m_ativoAoCarregar, which stays true unless the form's own code changes it.
    bool AtivoAoCarregar() const { return m_ativoAoCarregar; }

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetFields() override;
    void Foco() override;
    bool Valida() override;

    void CarregaFornecedores();
    void CarregaItensLocais();
    void CarregaComposicao();
    void btnIncluirFornecedorClick();
    void btnRemoverFornecedorClick();
    void dbgItemLocalDblClick();
    void btnAdicionarItemClick();
    void btnAlterarItemClick();
    void btnRemoverItemClick();
    void btnAplicarClick();

private:
    // Takes one key per picker, in the same order as the unidade, grupo, tipo and fabricante
    // combos.
    void MontaPickers(int unidade, int grupo, int tipo, int fabricante);
    void Registro(QToolButton *botao);
    void EditaComponente(bool alterando);
    // The elaborated class specifier declares TStoredProc on the spot, so this header needs no
    // include for it; the procedure is filled through the reference.
    void PreencheParametros(class TStoredProc &sp);
    void chkTombamentoClick();
    bool m_ativoAoCarregar = true;
    double m_markup = 0, m_imposto = 0;
};
