#pragma once
#include "framework/CadMestreDetalhe.h"

#include <QDateTime>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;

// Document protocols filed by the session's user (proProtocolo), with their attachments (stored
// under "protocolo/"), the handling sector's history and the equipment it names. Insert only.
class TfrmCadProtocolo : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadProtocolo(QWidget *owner = nullptr);

    // Opened for one protocol (from the inbox): the list holds that protocol alone.
    int ProtocoloConsulta = 0;
    // The workstation clock of the attachment stamp (tests fix it).
    std::function<QDateTime()> RelogioEstacao = [] { return QDateTime::currentDateTime(); };

    QLineEdit *edtNumero, *edtData, *edtHora, *edtFilial, *edtSolicitante, *edtTitulo, *edtEmail, *edtTelefone, *edtStatus;
    QComboBox *cmbDestino, *cmbAssunto;
    QTextEdit *mmoTexto;

    QWidget *tbsAnexos, *tbsHistorico, *tbsEquipamentos;
    QTreeWidget *clbAnexos;               // checkable rows: "Nome do arquivo", "Tamanho"
    QCheckBox *chkMarcarTodos;
    QPushButton *btnAnexar, *btnDownload, *btnExcluirAnexo;
    TQueryModel *qryHistorico, *qryEquipamentos;
    TDBGrid *dbgHistorico, *dbgEquipamentos;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    bool Valida() override;
    void SetInsert() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    TFiltro FiltroLocaliza() const override;

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtExcluiClick() override;
    void btnLocalizaClick() override;

    void cmbDestinoChange();
    void btnAnexarClick();
    void btnDownloadClick();
    void btnExcluirAnexoClick();
    void CarregaAnexos();
    void CarregaHistorico();

    // The stored name of a picked file: stamp "yymmddHHMMSS" of `momento`, "-", the cleaned bare
    // name; the stamp moves on a second at a time while `ocupado` says the name is taken.
    static QString NomeLivre(const QString &arquivoLocal, QDateTime momento, const std::function<bool(const QString &)> &ocupado);

protected:
    void FormShow() override;
    void HabilitaDados(bool habilitado) override;

private:
    void HabilitaAnexos();
    QList<int> AnexosMarcados() const;
};
