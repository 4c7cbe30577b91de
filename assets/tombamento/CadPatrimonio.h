#pragma once
#include "app/FormSimples.h"

#include <QDateTime>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFloatEdt;
class TIntegerEdt;

// One patrimony item of a tagging record (estPatrimonio), opened modally by the tagging window:
// a new item of a record, or the correction of an item. A correction that changes the item's
// condition or status needs a photo, which goes to the company's web server before the photo
// row and the item are written together.
class TfrmCadPatrimonio : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadPatrimonio(QWidget *owner = nullptr);

    enum class TModo { Novo, Correcao };
    // Set by the caller before exec().
    void NovoItem(int idTombamento);
    void Corrige(int idPatrimonio, int idTombamento);
    TModo Modo() const { return m_modo; }

    QComboBox *cbbGrupoConta, *cbbAmbiente, *cbbStatus;
    QLineEdit *edtEtiqueta, *edtDescricao, *edtReferencia, *edtMarca, *edtDocumento, *edtAquisicao;
    TIntegerEdt *edtVidaUtil;
    TFloatEdt *edtValor;
    QGroupBox *rgEstado;
    QRadioButton *rbBom, *rbRegular, *rbRuim;
    QLineEdit *edtArquivo;
    QPushButton *btnArquivo, *btnSalvar, *btnCancelar;

    // The condition chosen: 0, 1, 2, or -1 when none.
    int Estado() const;
    // The photo field after the rule: enabled only in a correction that changed condition or status.
    void AtualizaFoto();
    void btnArquivoClick();
    void btnSalvarClick();

    // Sends a file to the web server's upload handler (local file, stored name, folder). Tests
    // replace it; by default the storage gateway of the session's settings.
    using TEnvio = std::function<void(const QString &, const QString &, const QString &)>;
    static void DefineEnvio(TEnvio envio);

    static constexpr const char *PastaFotos = "/ArquivosAnexados/Varnelo/AnexosPatrimonio";
    static const QString &Notificacao();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void preencheListas();
    void carrega();
    bool valida();
    TModo m_modo = TModo::Novo;
    int m_idTombamento = 0;
    int m_idPatrimonio = 0;
    int m_estadoCarregado = -1;
    int m_statusCarregado = 0;
    QString m_fotoCarregada;     // the latest photo's cleaned name
    QString m_arquivoLocal;      // the file picked for the photo
    bool m_preenchido = false;
};
