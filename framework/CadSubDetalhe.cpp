/*
 * Edits which detail items belong to a group. The left list holds the groups; the right list holds
 * the items, each with a check box, and "Gravar" writes the changes. Choosing a group runs
 * MontaSubDetalhes, which stores the keys checked at that moment in DetalheAntes and sorts by
 * ColunaOrdenacao. btnGravarClick compares every item's check state with that snapshot inside one
 * transaction, inserting or deleting through spInsere and spExclui, and then takes a new snapshot.
 * Each item keeps its key in Qt::UserRole of column 0, and checked items and the current group
 * show bold in teal.
 */
#include "framework/CadSubDetalhe.h"
#include "app/Formatos.h"
#include "framework/Cad.h"
#include "framework/Layout.h"
#include "framework/Teclado.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QColor Teal(0, 128, 128);

// Sorting by the chosen column as the database orders lists (case ignored, accents beside their
// letter); a missing value counts as empty.
class ItemDetalhe : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // Compares by the column last sorted; an item not yet in a tree compares by column 0.
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return Formatos::ComparaTexto(text(c), other.text(c)) < 0;
    }
};

QTreeWidget *novaLista(QWidget *pai, const char *nome, bool marcas)
{
    auto *l = new QTreeWidget(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setRootIsDecorated(false);
    l->setHeaderLabels({QStringLiteral("Descrição")});
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformRowHeights(true);
    // Only the detail list gets clickable headers, whose sectionClicked is connected to Ordena.
    if (marcas)
        l->header()->setSectionsClickable(true);
    return l;
}

}

TfrmCad_SubDetalhe::TfrmCad_SubDetalhe(QWidget *owner) : TfrmSimples(owner)
{
    resize(820, 540);
    Teclado::Observa();
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Selecione um Grupo:"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Selecione um Item:"), this), 0, 1);
    LsvGrupo = novaLista(this, "LsvGrupo", false);
    lsvDetalhe = novaLista(this, "lsvDetalhe", true);
    g->addWidget(LsvGrupo, 1, 0);
    g->addWidget(lsvDetalhe, 1, 1);
    // Stretch 2:3 gives the group list roughly two fifths of the width left over by the layout.
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 3);

    auto *opcoes = new QHBoxLayout;
    chkSomenteSelecionados = Layout::Check(this, "chkSomenteSelecionados", QStringLiteral("Exibir &Somente Selecionados"), true);
    chkMarcaDesmarca = Layout::Check(this, "chkMarcaDesmarca", QStringLiteral("&Marca/desmarca todos"), true);
    btnGravar = Layout::Botao(this, "btnGravar", QStringLiteral("&Gravar"));
    opcoes->addWidget(chkSomenteSelecionados);
    opcoes->addWidget(chkMarcaDesmarca);
    opcoes->addStretch();
    opcoes->addWidget(btnGravar);
    g->addLayout(opcoes, 2, 1);
    auto *obs = new QLabel(QStringLiteral("OBS: As alterações feitas nesta janela só tem efeito após clicar no botão Gravar."), this);
    obs->setWordWrap(true);
    g->addWidget(obs, 3, 0, 1, 2);

    connect(LsvGrupo, &QTreeWidget::currentItemChanged, this, [this] {
        // Highlighting runs outside Protegido, so it follows the current group even when loading
        // its items fails.
        DestacaGrupos();
        Protegido([this] { SelecionaGrupo(); });
    });
    connect(chkSomenteSelecionados, &QCheckBox::clicked, this, [this] { Protegido([this] { SelecionaGrupo(); }); });
    // Each item's change fires itemChanged, which restyles it; nothing is stored until "Gravar".
    connect(chkMarcaDesmarca, &QCheckBox::clicked, this, [this](bool marcado) {
        for (int k = 0; k < lsvDetalhe->topLevelItemCount(); ++k)
            lsvDetalhe->topLevelItem(k)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    });
    connect(btnGravar, &QPushButton::clicked, this, [this] { Protegido([this] { btnGravarClick(); }); });
    connect(lsvDetalhe, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int coluna) {
        // Only column 0 carries the check box.
        if (coluna == 0)
            Destaca(item, item->checkState(0) == Qt::Checked);
    });
    connect(lsvDetalhe->header(), &QHeaderView::sectionClicked, this, [this](int coluna) { Ordena(coluna); });
    LsvGrupo->installEventFilter(this);
    lsvDetalhe->installEventFilter(this);
}

// ---------- lists ----------

QTreeWidgetItem *TfrmCad_SubDetalhe::adicionaGrupo(int chave, const QString &descricao)
{
    auto *item = new QTreeWidgetItem(LsvGrupo, {descricao});
    // Group items are not checkable; their key is read back through chave().
    item->setData(0, Qt::UserRole, chave);
    return item;
}

QTreeWidgetItem *TfrmCad_SubDetalhe::adicionaDetalhe(int chave, const QString &descricao, bool marcado, const QStringList &extras)
{
    // ItemDetalhe makes sorting use Formatos::ComparaTexto; extras fill columns 1 onward.
    auto *item = new ItemDetalhe(QStringList{descricao} + extras);
    item->setData(0, Qt::UserRole, chave);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    // Styled before insertion, so the first display already shows checked items highlighted.
    Destaca(item, marcado);
    lsvDetalhe->addTopLevelItem(item);
    return item;
}

// A null item yields 0, which btnGravarClick treats as "no group".
int TfrmCad_SubDetalhe::chave(const QTreeWidgetItem *item) { return item ? item->data(0, Qt::UserRole).toInt() : 0; }

int TfrmCad_SubDetalhe::GrupoSelecionado() const { return chave(LsvGrupo->currentItem()); }

void TfrmCad_SubDetalhe::Destaca(QTreeWidgetItem *item, bool destaque)
{
    QFont f = item->font(0);
    f.setBold(destaque);
    // qMax(1, …) styles column 0 even for an item reporting no columns; clearing ForegroundRole
    // restores the default colour.
    for (int c = 0; c < qMax(1, item->columnCount()); ++c) {
        item->setFont(c, f);
        item->setData(c, Qt::ForegroundRole, destaque ? QVariant(QBrush(Teal)) : QVariant());
    }
}

void TfrmCad_SubDetalhe::DestacaGrupos()
{
    for (int k = 0; k < LsvGrupo->topLevelItemCount(); ++k) {
        QTreeWidgetItem *item = LsvGrupo->topLevelItem(k);
        Destaca(item, item == LsvGrupo->currentItem());
    }
}

void TfrmCad_SubDetalhe::MontaSubDetalhes(bool)
{
    // DetalheAntes must match what is stored, since btnGravarClick writes only the differences
    // from it.
    DetalheAntes.clear();
    for (int k = 0; k < lsvDetalhe->topLevelItemCount(); ++k) {
        const QTreeWidgetItem *item = lsvDetalhe->topLevelItem(k);
        if (item->checkState(0) == Qt::Checked)
            DetalheAntes << chave(item);
    }
    // Reapplies the last clicked column, so reloaded items keep the user's order.
    Ordena(ColunaOrdenacao);
}

void TfrmCad_SubDetalhe::SelecionaGrupo()
{
    if (!LsvGrupo->currentItem())
        return;
    MontaSubDetalhes(chkSomenteSelecionados->isChecked());
}

void TfrmCad_SubDetalhe::Ordena(int coluna)
{
    ColunaOrdenacao = coluna;
    lsvDetalhe->sortItems(coluna, Qt::AscendingOrder);
}

// ---------- saving ----------

void TfrmCad_SubDetalhe::btnGravarClick()
{
    // 0 comes from chave() when no group is current; nothing is written then.
    const int grupo = GrupoSelecionado();
    if (grupo == 0)
        return;
    // the whole difference, or nothing: a failure leaves the assignment as it was
    TTransacao t;
    for (int k = 0; k < lsvDetalhe->topLevelItemCount(); ++k) {
        const QTreeWidgetItem *item = lsvDetalhe->topLevelItem(k);
        const bool marcado = item->checkState(0) == Qt::Checked;
        const bool antes = DetalheAntes.contains(chave(item));
        // Example: key 7 checked before and now stays untouched; key 9 checked now but absent from
        // DetalheAntes is inserted; key 4 in DetalheAntes but unchecked is deleted.
        if (marcado == antes)
            continue;
        // Set for each item before its hook runs, so SetInsert / SetDelete see the pair being
        // written.
        idGrupo = grupo;
        idDetalhe = chave(item);
        if (marcado) {
            SetInsert();
            spInsere.execProc();
        } else {
            SetDelete();
            spExclui.execProc();
        }
    }
    t.commit();
    // A new snapshot, so a second "Gravar" without changes writes nothing.
    MontaSubDetalhes(chkSomenteSelecionados->isChecked());
}

// ---------- window ----------

void TfrmCad_SubDetalhe::FormShow()
{
    // m_exibida keeps a repeated show from reloading the groups; FormClose clears it so reopening
    // loads again.
    if (m_exibida)
        return;
    m_exibida = true;
    TfrmSimples::FormShow();
    Protegido([this] {
        ColunaOrdenacao = 0;
        MontaGrupos();
        // Making the first group current fires currentItemChanged, which loads its items.
        if (LsvGrupo->topLevelItemCount() > 0)
            LsvGrupo->setCurrentItem(LsvGrupo->topLevelItem(0));
    });
}

void TfrmCad_SubDetalhe::FormClose()
{
    m_exibida = false;
    TfrmSimples::FormClose();
}

bool TfrmCad_SubDetalhe::FormKeyDown(QKeyEvent *event)
{
    // An Escape that only closes an open drop-down leaves the window open.
    if (event->key() == Qt::Key_Escape && !Teclado::EscapeDePopup(event)) {
        close();
        return true;
    }
    return false;
}

bool TfrmCad_SubDetalhe::eventFilter(QObject *watched, QEvent *event)
{
    // entering a list selects its first entry when none is selected
    if (event->type() == QEvent::FocusIn) {
        // Objects other than tree widgets pass straight to the base filter.
        auto *lista = qobject_cast<QTreeWidget *>(watched);
        if (lista && !lista->currentItem() && lista->topLevelItemCount() > 0)
            lista->setCurrentItem(lista->topLevelItem(0));
    }
    return TfrmSimples::eventFilter(watched, event);
}
