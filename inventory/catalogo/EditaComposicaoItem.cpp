#include "inventory/catalogo/EditaComposicaoItem.h"
#include "app/Geral.h"
#include "framework/NumericEdits.h"
#include "inventory/Campos.h"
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
    edtVlUnitario = new QLineEdit(this);
    edtVlUnitario->setObjectName(QStringLiteral("edtVlUnitario"));
    edtVlUnitario->setAlignment(Qt::AlignRight);
    edtVlTotal = new QLineEdit(this);
    edtVlTotal->setObjectName(QStringLiteral("edtVlTotal"));
    edtVlTotal->setReadOnly(true);
    edtVlTotal->setAlignment(Qt::AlignRight);
    f->addRow(QStringLiteral("Item"), cbbItem);
    f->addRow(QStringLiteral("Un. de Medida"), cbbUnidade);
    f->addRow(QStringLiteral("Quantidade"), edtQuantidade);
    f->addRow(QStringLiteral("Vl. Unitário"), edtVlUnitario);
    f->addRow(QStringLiteral("Vl. Total"), edtVlTotal);
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    h->addStretch();
    btnOK = NovoBotao(this, "btnOK", QStringLiteral("OK"));
    btnCancelar = NovoBotao(this, "btnCancelar", QStringLiteral("Cancelar"));
    h->addWidget(btnOK);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    edtQuantidade->installEventFilter(this);
    edtVlUnitario->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
}

QString TfrmEditaComposicaoItem::Formata4(double v) { return QString::number(v, 'f', 4).replace(u'.', u','); }

double TfrmEditaComposicaoItem::Le4(const QString &texto)
{
    QString t = texto.trimmed();
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

void TfrmEditaComposicaoItem::Prepara(int item, int unidade, double quantidade, double valorUnitario, bool alterando)
{
    TQuery q;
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
    edtVlUnitario->setText(Formata4(ValorUnitario()));
    edtVlTotal->setText(FormataValor(Quantidade() * ValorUnitario()));
}

bool TfrmEditaComposicaoItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == edtQuantidade || watched == edtVlUnitario))
        CalculaTotal();
    return TfrmSimples::eventFilter(watched, event);
}

void TfrmEditaComposicaoItem::btnOKClick()
{
    CalculaTotal();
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
