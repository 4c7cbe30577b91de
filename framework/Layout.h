#pragma once
#include <QString>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TDBGrid;
class TQueryModel;
class TfrmSimples;

// Builders for windows made in code. Each control gets its object name (what tests and the
// permission code find it by) and its parent; the caller places it.
//
//   auto *f = new QFormLayout(tbsDados);
//   edtNome = Layout::Edit(f, "Nome", "edtNome", 50);
//   chkAtivo = Layout::Check(tbsDados, "chkAtivo", "Ativo");
//   f->addRow(QString(), chkAtivo);
//   Layout::EnterAvanca(tbsDados);
//   auto [ok, cancelar] = Layout::OkCancelar(this, v, [this] { btnOKClick(); });
namespace Layout {

QLineEdit *Edit(QWidget *pai, const char *nome, int maximo = 0);
// A labelled row of a form: the edit is created on the form's widget.
QLineEdit *Edit(QFormLayout *form, const QString &rotulo, const char *nome, int maximo = 0);
QCheckBox *Check(QWidget *pai, const char *nome, const QString &texto, bool marcado = false);
QPushButton *Botao(QWidget *pai, const char *nome, const QString &texto);
// A data grid over the query model.
TDBGrid *Grade(QWidget *pai, const char *nome, TQueryModel *dados);

// The "OK" / "Cancelar" row, at the right, appended to `onde`. "Cancelar" closes the window
// with ModalResult::Cancel; "OK" runs aoConfirmar (an error it raises is shown and the window
// stays) or, without one, closes the window with ModalResult::OK.
struct TBotoesOk {
    QPushButton *ok;
    QPushButton *cancelar;
};
TBotoesOk OkCancelar(TfrmSimples *janela, QBoxLayout *onde, std::function<void()> aoConfirmar = {}, const char *nomeOk = "btnOK",
                     const char *nomeCancelar = "btnCancelar", const QString &textoOk = QStringLiteral("OK"),
                     const QString &textoCancelar = QStringLiteral("Cancelar"));

// Enter in a data field inside `area` moves to the next field as Tab does (line edits, drop-down
// lists, spin and date boxes). A control that acts on Enter itself (a search edit with BtnEdit, a
// button, a check box, a grid, multi-line text, an open drop-down list) keeps it.
void EnterAvanca(QWidget *area);

}
