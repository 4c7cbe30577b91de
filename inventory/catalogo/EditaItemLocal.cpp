/*
 * Dialog for one rental value, with a label, a numeric edit and OK and Cancel buttons. OK closes
 * the dialog with an OK result only when the value is above zero.
 */
#include "inventory/catalogo/EditaItemLocal.h"
#include "app/Geral.h"
#include "framework/NumericEdits.h"
#include "framework/Layout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditaItemLocal::TfrmEditaItemLocal(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Editar Item Local"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::Dialog);
    auto *v = new QVBoxLayout(this);
    // The constructor gives lblItem no text.
    lblItem = new QLabel(this);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    v->addWidget(lblItem);
    auto *f = new QFormLayout;
    edtValor = new TFloatEdt(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    f->addRow(QStringLiteral("Valor de Locação"), edtValor);
    v->addLayout(f);
    const auto botoes = Layout::OkCancelar(this, v, [this] { btnOKClick(); });
    btnOK = botoes.ok;
    btnCancelar = botoes.cancelar;
}

void TfrmEditaItemLocal::btnOKClick()
{
    // Both zero and negative values are refused, and focus returns to the edit.
    if (edtValor->Valor() <= 0) {
        Geral().MSG_OK(QStringLiteral("O valor deve ser maior que zero."), false);
        edtValor->setFocus();
        return;
    }
    done(ModalResult::OK);
}
