/*
 * Dialog for one component of a composed item, with an item picker, a unit picker, a quantity, a
 * unit value kept to four decimals and a read-only total. Prepara fills both pickers from queries
 * and seeds the fields. The event filter recomputes the total whenever the quantity or the unit
 * value loses focus. OK recomputes once more and closes only when both pickers hold a key above
 * zero, after which the caller reads the result through the accessors.
 */
#include "inventory/catalogo/EditaComposicaoItem.h"
#include "app/Geral.h"
#include "framework/NumericEdits.h"
#include "app/Formatos.h"
#include "framework/Layout.h"
#include "inventory/Visibilidade.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Inventario;

TfrmEditaComposicaoItem::TfrmEditaComposicaoItem(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Composição do item"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::Dialog);
    resize(520, 220);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    cbbItem = new QComboBox(this);
    cbbItem->setObjectName(QStringLiteral("cbbItem"));
    cbbUnidade = new QComboBox(this);
    cbbUnidade->setObjectName(QStringLiteral("cbbUnidade"));
    edtQuantidade = new TFloatEdt(this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    // This is a plain QLineEdit rather than a TFloatEdt, so its text is written by Formata4 and
    // read back by Le4.
    edtVlUnitario = Layout::Edit(this, "edtVlUnitario");
    edtVlUnitario->setAlignment(Qt::AlignRight);
    edtVlTotal = Layout::Edit(this, "edtVlTotal");
    // Only CalculaTotal writes this field.
    edtVlTotal->setReadOnly(true);
    edtVlTotal->setAlignment(Qt::AlignRight);
    f->addRow(QStringLiteral("Item"), cbbItem);
    f->addRow(QStringLiteral("Un. de Medida"), cbbUnidade);
    f->addRow(QStringLiteral("Quantidade"), edtQuantidade);
    f->addRow(QStringLiteral("Vl. Unitário"), edtVlUnitario);
    f->addRow(QStringLiteral("Vl. Total"), edtVlTotal);
    v->addLayout(f);
    const auto botoes = Layout::OkCancelar(this, v, [this] { btnOKClick(); });
    btnOK = botoes.ok;
    btnCancelar = botoes.cancelar;
    // Without these filters eventFilter would never see the FocusOut events that keep the total
    // current.
    edtQuantidade->installEventFilter(this);
    edtVlUnitario->installEventFilter(this);
}

QString TfrmEditaComposicaoItem::Formata4(double v) { return Formatos::Numero(v, 4, false); }

double TfrmEditaComposicaoItem::Le4(const QString &texto) { return Formatos::Numero(texto); }

void TfrmEditaComposicaoItem::Prepara(int item, int unidade, double quantidade, double valorUnitario, bool alterando)
{
    TQuery q;
    // The SQL differs when altering, and only then is :idItemAtual bound to the item being edited;
    // BindVisibilidade binds its own parameters first.
    q.setSql(SqlItensVisiveis(alterando));
    BindVisibilidade(q);
    if (alterando)
        q.bind(QStringLiteral(":idItemAtual"), item);
    PreencheCbb(cbbItem, q, QStringLiteral("idItem"), QStringLiteral("nmItem"), item, QStringLiteral("Selecione o item"));
    TQuery u(QStringLiteral("Select idUnidade, CONCAT(nmUnidade, ' / ', sgUnidade) As nmUnidade From estUnidade (NoLock) Order By nmUnidade"));
    PreencheCbb(cbbUnidade, u, QStringLiteral("idUnidade"), QStringLiteral("nmUnidade"), unidade, QStringLiteral("-- Selecione a unidade --"));
    edtQuantidade->SetValor(quantidade);
    edtVlUnitario->setText(Formata4(valorUnitario));
    CalculaTotal();
    // When altering, the item cannot change, so only the unit, the quantity and the value are
    // editable.
    cbbItem->setEnabled(!alterando);
    if (alterando)
        edtQuantidade->setFocus();
}

int TfrmEditaComposicaoItem::idItem() const { return TGeral::CbbChave(cbbItem); }
int TfrmEditaComposicaoItem::idUnidade() const { return TGeral::CbbChave(cbbUnidade); }
double TfrmEditaComposicaoItem::Quantidade() const { return edtQuantidade->Valor(); }
double TfrmEditaComposicaoItem::ValorUnitario() const { return Le4(edtVlUnitario->text()); }

void TfrmEditaComposicaoItem::CalculaTotal()
{
    // The unit text is rewritten first, and ValorUnitario reads the rewritten text again, so the
    // product uses the four-decimal value. For example, quantity 2.5 and unit value 1.2 give a
    // total of 3, shown with two decimals.
    edtVlUnitario->setText(Formata4(ValorUnitario()));
    edtVlTotal->setText(Formatos::Numero(Quantidade() * ValorUnitario(), 2, false));
}

bool TfrmEditaComposicaoItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == edtQuantidade || watched == edtVlUnitario))
        CalculaTotal();
    // The event is passed on rather than consumed, so normal focus handling still runs.
    return TfrmSimples::eventFilter(watched, event);
}

void TfrmEditaComposicaoItem::btnOKClick()
{
    // This counts a value that was typed without leaving its field.
    CalculaTotal();
    // A key of zero or below counts as nothing chosen.
    if (idItem() <= 0) {
        Geral().MSG_OK(QStringLiteral("Selecione o item."), false);
        cbbItem->setFocus();
        return;
    }
    if (idUnidade() <= 0) {
        Geral().MSG_OK(QStringLiteral("Selecione a unidade de medida."), false);
        cbbUnidade->setFocus();
        return;
    }
    done(ModalResult::OK);
}
