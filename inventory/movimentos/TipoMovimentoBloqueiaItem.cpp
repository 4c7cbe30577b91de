/*
 * Maintains which items are blocked for one active movement type picked in the combo. The left
 * list holds active items with no block row for that type, and the right list holds that type's
 * block rows. MontaListas rebuilds both from the database on every combo change and after each
 * button. Bloquear inserts a block for every checked left row, and Liberar deletes every checked
 * right row by its record key, each button's calls grouped in one EmTransacao call. Each column's
 * check box marks or unmarks all rows of its own list.
 */
#include "inventory/movimentos/TipoMovimentoBloqueiaItem.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "framework/Layout.h"
#include "inventory/Visibilidade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Collects the Qt::UserRole key of each checked row, in list order, and gives an empty list when
// nothing is checked. For the left list that is the item key and for the right list the block
// record key, as MontaListas passes them to MontaClb.
QList<int> marcados(const QListWidget *l)
{
    QList<int> r;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            r << l->item(i)->data(Qt::UserRole).toInt();
    return r;
}

void marcaTodos(QListWidget *l, bool marca)
{
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}
}

TfrmTipoMovimentoBloqueiaItem::TfrmTipoMovimentoBloqueiaItem(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Items Bloqueados por Tipo de Movimento"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    cbbTipoMovimento = new QComboBox(this);
    cbbTipoMovimento->setObjectName(QStringLiteral("cbbTipoMovimento"));
    v->addWidget(cbbTipoMovimento);
    auto *g = new QGridLayout;
    v->addLayout(g, 1);
    // Builds one grid column with the title in row 0, the check box in row 1 and the list in row
    // 2. lista and chk are references, so the members are assigned here, and each check box's
    // toggle is bound to its own list.
    auto coluna = [this, g](int c, const QString &titulo, const char *nomeLista, const char *nomeChk, QListWidget *&lista, QCheckBox *&chk) {
        g->addWidget(new QLabel(titulo, this), 0, c);
        chk = Layout::Check(this, nomeChk, QStringLiteral("Marcar / Desmarcar Todos"));
        g->addWidget(chk, 1, c);
        lista = new QListWidget(this);
        lista->setObjectName(QLatin1String(nomeLista));
        g->addWidget(lista, 2, c);
        connect(chk, &QCheckBox::toggled, this, [lista](bool m) { marcaTodos(lista, m); });
    };
    coluna(0, QStringLiteral("ITEMS LIBERADOS"), "clbLiberados", "chkLiberados", clbLiberados, chkLiberados);
    coluna(1, QStringLiteral("ITEMS BLOQUEADOS"), "clbBloqueados", "chkBloqueados", clbBloqueados, chkBloqueados);
    btnBloquear = Layout::Botao(this, "btnBloquear", QStringLiteral("Bloquear"));
    btnLiberar = Layout::Botao(this, "btnLiberar", QStringLiteral("Liberar"));
    g->addWidget(btnBloquear, 3, 0);
    g->addWidget(btnLiberar, 3, 1);

    TQuery t(QStringLiteral("Select idTipoMovimento, CONCAT(nmMovimento, '  |  ', Case When flEntrada = 1 Then 'ENTRADA' Else 'SAÍDA' End) As nmTipo"
                            " From estTipoMovimento (NoLock) Where flDesativado = 0 Order By nmMovimento"));
    Inventario::PreencheCbb(cbbTipoMovimento, t, QStringLiteral("idTipoMovimento"), QStringLiteral("nmTipo"), 0,
                            QStringLiteral("--SELECIONE UM TIPO DE MOVIMENTO"));
    // Every change of the chosen type rebuilds both lists.
    connect(cbbTipoMovimento, &QComboBox::currentIndexChanged, this, &TfrmTipoMovimentoBloqueiaItem::MontaListas);
    connect(btnBloquear, &QPushButton::clicked, this, [this] { Protegido([this] { btnBloquearClick(); }); });
    connect(btnLiberar, &QPushButton::clicked, this, [this] { Protegido([this] { btnLiberarClick(); }); });
    // Fills the lists once for the combo's starting entry.
    MontaListas();
}

void TfrmTipoMovimentoBloqueiaItem::MontaListas()
{
    const int tipo = TGeral::CbbChave(cbbTipoMovimento);
    // The check boxes are reset with their signals blocked, so unchecking them does not run
    // marcaTodos over rows about to be replaced.
    for (QCheckBox *c : {chkLiberados, chkBloqueados}) {
        const QSignalBlocker b(c);
        c->setChecked(false);
    }
    TQuery l(QStringLiteral("Select I.idItem, I.nmItem From estItem I (NoLock) Where I.flDesativado = 0 And Not Exists"
                            " (Select 1 From estTipoMovimentoBloqueiaItem B (NoLock) Where B.idItem = I.idItem And B.idTipoMovimento = :idTipo)"
                            " Order By I.nmItem"));
    l.bind(QStringLiteral(":idTipo"), tipo);
    TQuery b(QStringLiteral("Select B.idRegistro, I.nmItem From estTipoMovimentoBloqueiaItem B (NoLock) Inner Join estItem I (NoLock) On I.idItem = B.idItem"
                            " Where B.idTipoMovimento = :idTipo Order By I.nmItem"));
    b.bind(QStringLiteral(":idTipo"), tipo);
    clbLiberados->clear();
    clbBloqueados->clear();
    // With no type chosen (key 0 or below) both lists stay empty.
    if (tipo <= 0)
        return;
    TGeral::MontaClb(QStringLiteral("idItem"), QStringLiteral("nmItem"), clbLiberados, l, true, true);
    TGeral::MontaClb(QStringLiteral("idRegistro"), QStringLiteral("nmItem"), clbBloqueados, b, true, true);
}

void TfrmTipoMovimentoBloqueiaItem::btnBloquearClick()
{
    const int tipo = TGeral::CbbChave(cbbTipoMovimento);
    if (tipo <= 0) {
        Geral().MSG_OK(QStringLiteral("Selecione o Tipo de Movimento!"));
        return;
    }
    // All inserts of one click run inside a single EmTransacao call, and the checked rows are read
    // from the released list at click time.
    EmTransacao([&] {
        for (int item : marcados(clbLiberados)) {
            TStoredProc sp(nullptr, QStringLiteral("SPIestTipoMovimentoBloqueiaItem"));
            sp.setParam(QStringLiteral("@idTipoMovimento"), tipo);
            sp.setParam(QStringLiteral("@idItem"), item);
            sp.execProc();
        }
    });
    // Rebuilding moves the newly blocked items from the left list to the right one.
    MontaListas();
}

void TfrmTipoMovimentoBloqueiaItem::btnLiberarClick()
{
    if (TGeral::CbbChave(cbbTipoMovimento) <= 0) {
        Geral().MSG_OK(QStringLiteral("Selecione o Tipo de Movimento!"));
        return;
    }
    EmTransacao([&] {
        // The right list holds block record keys, so deletion goes by idRegistro alone, without
        // the type.
        for (int registro : marcados(clbBloqueados)) {
            TStoredProc sp(nullptr, QStringLiteral("SPDestTipoMovimentoBloqueiaItem"));
            sp.setParam(QStringLiteral("@idRegistro"), registro);
            sp.execProc();
        }
    });
    MontaListas();
}
