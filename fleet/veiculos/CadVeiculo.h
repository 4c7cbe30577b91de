#pragma once
#include "framework/CadMestreDetalhe.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TFloatEdt;

// The vehicle record (frtVeiculo): identity, classification, branch, purchase, lien, inactivation,
// market value and driver; around it the maintenance orders, observations, files (one of them the
// registration document, in object storage), the costs from the financial ledger and the history.
//
// A user sees a vehicle only when its branch, fleet type and subtype are all granted to him, in
// the list and in every pick list. A save writes the vehicle, its document row and its audit row
// in one transaction; the new document is uploaded before it, and the object it replaces is
// deleted only after it committed (a failed save deletes the new object instead).
class TfrmCadVeiculo : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadVeiculo(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240033;
    static constexpr int CodigoIncluiObservacao = 105240103;
    static constexpr int CodigoAlteraObservacao = 105240104;
    inline static const QString Pasta = QStringLiteral("varnelo-veiculo/");
    inline static const QString Bucket = QStringLiteral("quorvel-bucket");

    // a fleet type's number (prefix) and the highest sequence its vehicles use
    struct TNumeroTipoFrota {
        qint64 nnTipoFrota = 0;
        qint64 qtdTipoFrota = 0;
        bool flObrigatorioCondutor = false;
    };
    QHash<int, TNumeroTipoFrota> TipoFrota;

    // ---- page "Veículo" ----
    QWidget *tbsOutros, *tbsManutencao, *tbsObservacoes, *tbsArquivos;
    QLineEdit *edtNumero, *edtPlaca, *edtRenavam, *edtChassi, *edtAnoFabricacao, *edtAnoModelo, *edtMotor;
    QComboBox *cmbCombustivel, *cmbCor, *cmbEspecie, *cmbNacionalidade, *cmbCategoriaPlaca;
    QComboBox *cmbTipoVeiculo, *cmbTipoFrota, *cmbSubTipoFrota, *cmbMarca, *cmbModelo, *cmbRegiao, *cmbFilial, *cmbEmpresa, *cmbCidade;
    QPushButton *btnTipoVeiculo, *btnTipoFrota, *btnSubTipoFrota, *btnMarca, *btnModelo;
    QCheckBox *chkRastreado, *chkPlotado, *chkSNG, *chkInativo;
    TFloatEdt *edtVlRastreamento;
    QLineEdit *edtSNGCPFCNPJ, *edtFinanceira, *edtNumeroGravame, *edtStatusGravame;
    QLineEdit *edtDataInativo, *edtDescricaoInativo;
    QLineEdit *edtCondutor;
    QPushButton *btnCondutor, *btnLimpaCondutor;
    QLineEdit *edtArquivo;
    QPushButton *btnArquivo;
    QLineEdit *edtNotaFiscal, *edtDataAquisicao, *edtCNPJ;
    TFloatEdt *edtVlCompra, *edtValor, *edtGastos, *edtResultado;
    QLineEdit *edtPercentual;
    QLabel *lblStatus;
    QCheckBox *chkSomenteAtivos;
    QAction *tbtHistorico;
    // ---- page "Outros Dados" ----
    QLineEdit *edtProprietario, *edtCRV, *edtSegCRV;
    TFloatEdt *edtLimiteCombustivel;
    QLineEdit *edtTipoVeiculoFIPE, *edtMarcaFIPE, *edtModeloFIPE, *edtAnoCombustivelFIPE, *edtMesReferenciaFIPE;
    // ---- detail pages ----
    QTreeWidget *lsvManutencao, *lsvObservacoes, *lsvArquivos;
    QPushButton *btnIncluiObservacao, *btnAlteraObservacao, *btnIncluiArquivo, *btnVisualizaArquivo, *btnBaixaArquivo;

    // window state of the record shown
    QString nnVeiculo, nmArquivoAnexo, nmArquivoAnterior, dsTamanho, caminhoArquivoAnexo;
    int idVeiculo = 0, idTipoFrota = 0, idFuncionarioCondutor = 0, idArquivoDocumento = 0;
    int cdTipoVeiculoFIPE = 0, cdMarcaFIPE = 0, cdModeloFIPE = 0, cdMesReferenciaFIPE = 0;
    QString cdAnoCombustivelFIPE;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    bool Valida() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetFields() override;
    void Foco() override;
    TFiltro FiltroLocaliza() const override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    void tbtHistoricoClick();

    // Fleet types the user sees, with their numbers and highest sequences.
    void CarregaTiposFrota();
    // The number for the chosen fleet type: prefix and the next sequence (at least 3 digits).
    QString NumeroVeiculo() const;
    void RealcaPrefixo();
    void cmbTipoFrotaChange();
    // Chooses the registration document (nothing is uploaded before saving).
    void EscolheDocumento(const QString &caminho);
    // "Gastos", "Resultado" and "Percentual (%)" from the ledger and the vehicle's value.
    void CalculaCustos();
    // The vehicle's list row as JSON keyed by display label, read by key ("{}" when absent).
    QString Snapshot(int id) const;
    void MontaObservacoes();
    void MontaArquivos();
    void MontaManutencao();
    void IncluiObservacao();
    void AlteraObservacao();
    void IncluiArquivo(const QString &caminho);
    void BaixaArquivo(const QString &pasta);
    void VisualizaArquivo();
    void EscolheCondutor();

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    QString Campos() const;
    QString De() const;
    void Parametros(TStoredProc &sp);
    void GravaAuditoria(const QString &operacao, const QString &antes, const QString &depois);
    void GravaDocumento();
    void AbreRegistro(QComboBox *lista, int codigoMenu, const char *classe);
    void Reseleciona(QComboBox *c, int id);
    bool m_gravouTudo = false;
    QString m_enviado;      // object uploaded for this save
    QString m_substituido;  // object the saved document replaced
};
