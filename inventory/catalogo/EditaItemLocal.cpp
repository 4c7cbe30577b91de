#include "inventory/catalogo/EditaItemLocal.h"
#include "app/Geral.h"
#include "framework/NumericEdits.h"
#include "inventory/Campos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Inventario;

TfrmEditaItemLocal::TfrmEditaItemLocal(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Editar Item Local"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::Dialog);
    auto *v = new QVBoxLayout(this);
    lblItem = new QLabel(this);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    v->addWidget(lblItem);
    auto *f = new QFormLayout;
    edtValor = new TFloatEdt(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    f->addRow(QStringLiteral("Valor de Locação"), edtValor);
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    h->addStretch();
    btnOK = NovoBotao(this, "btnOK", QStringLiteral("OK"));
    btnCancelar = NovoBotao(this, "btnCancelar", QStringLiteral("Cancelar"));
    h->addWidget(btnOK);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
}

void TfrmEditaItemLocal::btnOKClick()
{
    if (edtValor->Valor() <= 0) {
        Geral().MSG_OK(QStringLiteral("O valor deve ser maior que zero."), false);
        edtValor->setFocus();
        return;
    }
    done(ModalResult::OK);
}
