#pragma once
#include "framework/CadSP.h"
#include "inventory/movimentos/Movimentos.h"

#include <QDateTime>
#include <QHash>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTableWidget;
class QPushButton;
class TArmazenamento;
class TFloatEdt;
class TIntegerEdt;

// One movement type as the picker holds it.
struct TestTipoMovimento {
    int idTipoMovimento = 0;
    QString nmMovimento;
    bool flEntrada = false, flDesativado = false, flAutomatico = false, flAnexos = false;
};

// Manual stock entries and exits of one item local, with their attachments in object storage.
// A movement is inserted or deleted, never changed. The save is one transaction: the item local's
// new value, the movement and the attachments uploaded before it was saved.
class TfrmCadMovimento : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadMovimento(QWidget *owner = nullptr);
    ~TfrmCadMovimento() override;

    static constexpr int CodigoJanela = 103090000;   // +1 Inclui, +2 Altera, +5 Exclui
    static constexpr int CodigoAnexar = 105240020;
    static constexpr int CodigoExcluirAnexo = 105240021;
    static constexpr int TipoCompraEntrada = 3;
    static constexpr int TipoDoacao = 99;
    static inline const QString &Bucket = Movimentos::Bucket;
    static inline const QString &Prefixo = Movimentos::Prefixo;

    QLineEdit *edtData;
    QComboBox *cbbLocal, *cbbTipoMovimento, *cbbItem;
    QToolButton *btnLocal, *btnItem;
    QLineEdit *edtCdBarras;
    QLabel *lblQuantidade, *lblValor;
    TIntegerEdt *edtQuantidade;
    TFloatEdt *edtValor, *edtValorTotal;
    QCheckBox *chkAlterarValor;
    QLineEdit *edtDocumento, *edtDescricao;

    QWidget *tbsAnexos;
    QTableWidget *grdAnexos;     // hidden column 4: stored name; 5: key (empty while pending)
    QPushButton *btnAnexar, *btnExcluirAnexo;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    bool Valida() override;
    void SetInsert() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    TFiltro FiltroLocaliza() const override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtExcluiClick() override;
    void btnLocalizaClick() override;

    void btnAnexarClick();
    void btnExcluirAnexoClick();
    void grdAnexosDblClick();
    void btnLocalClick();
    void btnItemClick();
    // Unit label, value label and value from the chosen item, type and quantity.
    void Recalcula();

    const TestTipoMovimento *TipoAtual() const;
    // The session's file store, from the program's settings.
    static TArmazenamento Armazenamento();
    // Attachments uploaded for the movement being typed, not yet in the database.
    QStringList AnexosPendentes() const;

protected:
    void FormShow() override;
    void FormClose() override;
    void AposGravar() override;

private:
    struct TItemLocal {
        bool achado = false;
        int idItemLocal = 0, qtAtual = 0, qtReposicao = 0;
        bool tombamento = false, semContagem = false, permiteCompra = false;
        double vlCompra = 0, vlVenda = 0;
        QString unidade, cdBarras;
    };
    TItemLocal LeItemLocal(int idItemLocal) const;
    void MontaLocais();
    void MontaTipos(int tipoAtual);
    void MontaItens(int itemAtual = 0);
    static QString SqlItens();
    Movimentos::Valores ValoresItens(int itemAtual) const;
    void ListaAnexos();
    void MostraPaginaAnexos();
    void AdicionaLinhaAnexo(const QString &nome, const QString &tamanho, const QDateTime &data, const QString &usuario, const QVariant &chave);
    // Deletes from storage the attachments of a movement never saved (cancel or close).
    void DescartaPendentes();
    bool m_montando = false;
    QHash<int, TestTipoMovimento> m_tipos;
};
