#pragma once
#include "framework/CadMestreDetalhe.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TPlanilhaExcel;

// Tagging records (estTombamento): the fixed-asset inventory of one location, with its responsible
// person and street address; its patrimony items, their history and the record's attachments
// belong to a saved record. Prints the inventory as a report or as two spreadsheets.
class TfrmCadTombamento : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadTombamento(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240007;
    static constexpr const char *PrefixoAnexos = "varnelo-tombamento/";

    // data tab
    QComboBox *cbbEmpresa, *cbbFilial, *cbbResponsavel, *cbbLocal, *cbbEstado, *cbbCidade, *cbbBairro, *cbbLogradouro;
    QLineEdit *edtCNPJ, *edtCPF, *edtNumero, *edtComplemento;
    QPushButton *btnLogradouro;
    // patrimony tab
    QWidget *tbsPatrimonio, *tbsHistorico, *tbsAnexos;
    QTreeWidget *lsvPatrimonio;
    QPushButton *btnIncluirItem, *btnCorrigirItem;
    QLineEdit *edtPesquisaEtiqueta;
    // history tab
    QComboBox *cbbItemHistorico;
    QTreeWidget *lsvHistorico;
    // attachments tab
    QTreeWidget *lsvAnexos;
    QPushButton *btnAnexar, *btnExcluirAnexo;
    // print menu
    QToolButton *btnImpressao;
    QMenu *mnuImpressao;
    QAction *actImpressaoLista, *actImpressaoListaExcel, *actImpressaoResumoExcel;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    bool Valida() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    TFiltro FiltroLocaliza() const override;
    void tbtIncluiClick() override;

    // pick lists (wanted: the key to select; the prompt when it is not in the list)
    void MontaEmpresas(int wanted = 0);
    void MontaFiliais(int wanted = 0);
    void MontaResponsaveis(int wanted = 0);
    void MontaLocais(int wanted = 0);
    void MontaEstados(int wanted = 0);
    void MontaCidades(int wanted = 0);
    void MontaBairros(int wanted = 0);
    void MontaLogradouros(int wanted = 0);
    // The address cascade showing this street.
    void MostraLogradouro(int idLogradouro);
    void btnLogradouroClick();

    void MontaPatrimonio();
    void btnIncluirItemClick();
    void btnCorrigirItemClick();
    void PesquisaEtiqueta();
    void MontaItensHistorico();
    void MontaHistorico();
    void MontaAnexos();
    void btnAnexarClick();
    void lsvAnexosDblClick();
    void btnExcluirAnexoClick();

    void ImpressaoLista();
    void ImpressaoListaExcel();
    void ImpressaoResumoExcel();
    // The items tab's query (:id the record).
    static QString SqlItens();
    // The inventory and summary queries of a record (also the spreadsheets' data).
    static QString SqlInventario();
    static QString SqlResumo();
    // The two spreadsheets, from open queries; the last data row's number.
    static int PreenchePlanilhaLista(TPlanilhaExcel &planilha, class TQuery &q);
    static int PreenchePlanilhaResumo(TPlanilhaExcel &planilha, class TQuery &q);

private:
    bool SemItensParaImprimir();
    void ExportaPlanilha(bool resumo);
    void AtualizaAbas();
    int m_idLogradouro = 0;
    int m_idLocalCarregado = 0;
};
