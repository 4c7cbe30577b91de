#pragma once
#include "app/DbGrid.h"
#include "app/FormSimples.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Choice list ("Listagem"): the rows of a query, filtered as the user types; on OK the query
// stands on the chosen row. The dialog frees itself once control returns to the event loop, so
// the caller reads the chosen row right after exec():
//   auto *frm = new TfrmMontaListBox(this);
//   frm->lblTitulo->setText("SELECIONE O LOCAL");
//   frm->flFilterQry = true; frm->CampoChave = "idLocal"; frm->CampoString = "nmLocal";
//   frm->qryDados->setSql("Select idLocal, nmLocal From estLocal (NoLock) Order By nmLocal");
//   frm->MontaListBox();
//   if (frm->exec() == ModalResult::OK) id = frm->qryDados->field("idLocal").asInteger();
class TfrmMontaListBox : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMontaListBox(QWidget *owner = nullptr);

    bool flFilterQry = false;
    QString CampoChave;
    QString CampoString;

    QLabel *lblTitulo;
    QLineEdit *edtLocaliza;       // upper-case input
    QListWidget *lsbLista;        // key of each entry in Qt::UserRole
    QPushButton *btnCOnfirma;
    QPushButton *btnCancel;
    TQueryModel *qryDados;

    // Fills the list from qryDados (opened when closed; it stays open), with the current filter.
    void MontaListBox();
    void btnCOnfirmaClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void edtLocalizaChange();
    QString m_filtro;
};

// Free-text dialog ("Incluir mensagem"): OK requires some text.
class TfrmMensagensNOVO_Incluir : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMensagensNOVO_Incluir(QWidget *owner = nullptr);

    QPlainTextEdit *mmoMensagem;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    void btnOKClick();
};
