/*
 * A modal chooser that lists the active items of the uniforms group, leaving out the keys passed
 * in, each with a check box, plus one integer quantity for all of them. btnOKClick ends the dialog
 * with OK only when a row is checked and the quantity is above zero; Escape ends it with Cancel.
 * The caller then reads Marcados and Quantidade, which read the widgets directly.
 */
#include "inventory/acessos/EscolherItensALiberar.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"
#include "inventory/acessos/Acessos.h"
#include "inventory/compras/ChavesEstoque.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmEscolherItensALiberar::TfrmEscolherItensALiberar(const QString &idItensExistentes, QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Itens a liberar"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Selecione os itens a liberar"), this));
    chkMarcarTodos = Layout::Check(this, "chkMarcarTodos", QStringLiteral("Marcar todos"));
    v->addWidget(chkMarcarTodos);
    lsvItens = new QTreeWidget(this);
    lsvItens->setObjectName(QStringLiteral("lsvItens"));
    lsvItens->setRootIsDecorated(false);
    lsvItens->setHeaderLabels({QStringLiteral("Nome")});
    v->addWidget(lsvItens, 1);
    auto *f = new QFormLayout;
    edtQuantidade = new TIntegerEdt(this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setMaximumWidth(100);
    f->addRow(QStringLiteral("Quantidade"), edtQuantidade);
    v->addLayout(f);
    Layout::OkCancelar(this, v, [this] { btnOKClick(); });
    resize(420, 460);
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this](bool m) { Acessos::MarcaTodos(lsvItens, m); });

    // the keys already limited are compared here, never pasted into the SQL text
    QSet<int> existentes;
    // "12, 40,,7" gives {12, 40, 7}. An empty string gives an empty set, and a part that is not a
    // number becomes 0.
    for (const QString &k : idItensExistentes.split(u',', Qt::SkipEmptyParts))
        existentes.insert(k.trimmed().toInt());
    TQuery q(QStringLiteral("Select idItem, nmItem From estItem (NoLock) Where idGrupo = :idGrupo And flDesativado = 0 Order By nmItem"));
    q.bind(QStringLiteral(":idGrupo"), ChavesEstoque::GrupoFardamento());
    for (q.open(); !q.eof(); q.next()) {
        const int id = int(q.field(QStringLiteral("idItem")).asInteger());
        if (existentes.contains(id))
            continue;
        auto *linha = new QTreeWidgetItem(lsvItens, {q.field(QStringLiteral("nmItem")).asString()});
        // The key stays on the row so that Marcados returns keys, not names.
        linha->setData(0, Qt::UserRole, id);
        linha->setCheckState(0, Qt::Unchecked);
    }
}

QList<QPair<int, QString>> TfrmEscolherItensALiberar::Marcados() const
{
    QList<QPair<int, QString>> r;
    // Rows keep their list order, and each pair keeps the name so that a refusal message can name
    // the item.
    for (int i = 0; i < lsvItens->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem *l = lsvItens->topLevelItem(i); l->checkState(0) == Qt::Checked)
            r.append({l->data(0, Qt::UserRole).toInt(), l->text(0)});
    return r;
}

int TfrmEscolherItensALiberar::Quantidade() const { return edtQuantidade->Valor(); }

void TfrmEscolherItensALiberar::btnOKClick()
{
    if (Marcados().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Marque na lista os itens a serem adicionados."));
        return;
    }
    // Zero or a negative quantity is refused before the dialog can close.
    if (Quantidade() <= 0) {
        Geral().MSG_OK(QStringLiteral("Digite a quantidade limnite dos itens."));
        edtQuantidade->setFocus();
        return;
    }
    // The caller tests exec() against this same ModalResult::OK.
    done(ModalResult::OK);
}

bool TfrmEscolherItensALiberar::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(ModalResult::Cancel);
        return true;
    }
    return false;
}
