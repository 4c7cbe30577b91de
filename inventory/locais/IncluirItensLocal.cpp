/*
 * Builds a five-list picker of regions, branches, item types, items and locations, and creates an
 * item local, with its opening movement, for each checked item in each checked location. Checking
 * regions refills branches and locations, checking branches refills locations and checking types
 * refills items; each refill keeps the checks of entries that are still listed. FormShow fills all
 * lists once in dependency order, and MontaItens also caches each listed item's buying and sale
 * price in m_precos for btnGravarClick. The save runs through EmTransacao, skips pairs that
 * already exist, and afterwards clears every check and refills the dependent lists.
 */
#include "inventory/locais/IncluirItensLocal.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "framework/Cad.h"
#include "inventory/movimentos/Abertura.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Inventario;

namespace {

// Keys of the checked entries; an empty set is read by the Monta methods as no filter.
QSet<int> Marcados(const QListWidget *l)
{
    QSet<int> s;
    for (int k = 0; k < l->count(); ++k)
        if (l->item(k)->checkState() == Qt::Checked)
            s.insert(l->item(k)->data(Qt::UserRole).toInt());
    return s;
}

// The key goes in Qt::UserRole, where Marcados and btnGravarClick read it back.
void Adiciona(QListWidget *l, int chave, const QString &texto, bool marcado)
{
    auto *item = new QListWidgetItem(texto.trimmed());
    item->setData(Qt::UserRole, chave);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    l->addItem(item);
}

void MarcaTodos(QListWidget *l, bool marcado)
{
    // Without the blocker every changed check would raise itemChanged and refill the dependent
    // lists once per entry.
    const QSignalBlocker b(l);
    for (int k = 0; k < l->count(); ++k)
        l->item(k)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

}

// ====================================================================== bulk item locals

TfrmIncluirItensLocal::TfrmIncluirItensLocal(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Cadastro Múltiplo de Itens em Local"));
    resize(1100, 560);
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    // The check box's object name is built from the list's, e.g. "clbItens" minus its first three
    // letters gives "chkItens"; items and locations (columns 3 and 4) stretch 3 against 2 for the
    // others.
    auto coluna = [&](int c, const char *nome, const QString &titulo, QListWidget *&lista, QCheckBox *&todos) {
        g->addWidget(new QLabel(titulo, this), 0, c);
        lista = new QListWidget(this);
        lista->setObjectName(QString::fromLatin1(nome));
        g->addWidget(lista, 1, c);
        todos = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), this);
        todos->setObjectName(QStringLiteral("chk") + QString::fromLatin1(nome).mid(3));
        g->addWidget(todos, 2, c);
        g->setColumnStretch(c, c >= 3 ? 3 : 2);
    };
    coluna(0, "clbRegionais", QStringLiteral("REGIONAIS"), clbRegionais, chkRegionais);
    coluna(1, "clbFiliais", QStringLiteral("FILIAIS"), clbFiliais, chkFiliais);
    coluna(2, "clbTipoItem", QStringLiteral("TIPO ITEM"), clbTipoItem, chkTipoItem);
    coluna(3, "clbItens", QStringLiteral("ITENS*"), clbItens, chkItens);
    coluna(4, "clbLocais", QStringLiteral("LOCAIS*"), clbLocais, chkLocais);
    v->addLayout(g, 1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    h->addWidget(btnGravar);
    h->addWidget(btnCancelar);
    v->addLayout(h);

    // a choice above refills the lists that depend on it
    auto aoMarcar = [this](QListWidget *l, std::function<void()> refaz) {
        // itemChanged fires for any change to an entry, checks included; the Monta methods block
        // the refilled list's own signals, so a refill does not trigger itself.
        connect(l, &QListWidget::itemChanged, this, [refaz] { Protegido(refaz); });
    };
    // Branches are rebuilt before locations so the location filter reads the branch checks that
    // survived the new region choice.
    aoMarcar(clbRegionais, [this] {
        MontaFiliais();
        MontaLocais();
    });
    aoMarcar(clbFiliais, [this] { MontaLocais(); });
    aoMarcar(clbTipoItem, [this] { MontaItens(); });
    auto todos = [this](QCheckBox *c, QListWidget *l, std::function<void()> refaz) {
        // MarcaTodos blocks the list's signals, so the dependent refill is called here once
        // instead.
        connect(c, &QCheckBox::clicked, this, [l, refaz](bool marcado) {
            MarcaTodos(l, marcado);
            if (refaz)
                Protegido(refaz);
        });
    };
    todos(chkRegionais, clbRegionais, [this] {
        MontaFiliais();
        MontaLocais();
    });
    todos(chkFiliais, clbFiliais, [this] { MontaLocais(); });
    todos(chkTipoItem, clbTipoItem, [this] { MontaItens(); });
    // No list depends on items or locations, so nothing is refilled for them.
    todos(chkItens, clbItens, nullptr);
    todos(chkLocais, clbLocais, nullptr);
    connect(btnGravar, &QPushButton::clicked, this, [this] { Protegido([this] { btnGravarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmIncluirItensLocal::FormShow()
{
    // Only the first show fills the lists; later shows keep the user's checks.
    if (m_exibida)
        return;
    m_exibida = true;
    TfrmSimples::FormShow();
    // Order matters: each dependent list reads the checks of the lists before it, all empty here,
    // so every list starts complete and unchecked.
    Protegido([this] {
        MontaRegionais();
        MontaFiliais();
        MontaTipos();
        MontaItens();
        MontaLocais();
    });
}

void TfrmIncluirItensLocal::MontaRegionais()
{
    const QSignalBlocker b(clbRegionais);
    clbRegionais->clear();
    TQuery q(QStringLiteral("Select idRegional, nmRegional From tbgRegional (NoLock) Order By nmRegional"));
    for (q.open(); !q.eof(); q.next())
        Adiciona(clbRegionais, int(q.field(QStringLiteral("idRegional")).asInteger()), q.field(QStringLiteral("nmRegional")).asString(), false);
}

void TfrmIncluirItensLocal::MontaFiliais()
{
    // Checks from before the refill are carried over by key, so a branch still under a checked
    // region keeps its check and one that drops out loses it.
    const QSet<int> regionais = Marcados(clbRegionais), antes = Marcados(clbFiliais);
    const QSignalBlocker b(clbFiliais);
    clbFiliais->clear();
    TQuery q(QStringLiteral("Select idFilial, nmFilial, idRegional From tbgFilial (NoLock) Where flDesativada = 0 Order By nmFilial"));
    for (q.open(); !q.eof(); q.next()) {
        // With no region checked every active branch is listed.
        if (!regionais.isEmpty() && !regionais.contains(int(q.field(QStringLiteral("idRegional")).asInteger())))
            continue;
        const int id = int(q.field(QStringLiteral("idFilial")).asInteger());
        Adiciona(clbFiliais, id, q.field(QStringLiteral("nmFilial")).asString(), antes.contains(id));
    }
}

void TfrmIncluirItensLocal::MontaTipos()
{
    const QSignalBlocker b(clbTipoItem);
    clbTipoItem->clear();
    TQuery q(QStringLiteral("Select idTipoItem, nmTipoItem From estTipoItem (NoLock) Where flAtivo = 1 Order By nmTipoItem"));
    for (q.open(); !q.eof(); q.next())
        Adiciona(clbTipoItem, int(q.field(QStringLiteral("idTipoItem")).asInteger()), q.field(QStringLiteral("nmTipoItem")).asString(), false);
}

void TfrmIncluirItensLocal::MontaItens()
{
    const QSet<int> tipos = Marcados(clbTipoItem), antes = Marcados(clbItens);
    const QSignalBlocker b(clbItens);
    clbItens->clear();
    // Prices are rebuilt with the list, so m_precos holds only the items currently shown.
    m_precos.clear();
    TQuery q(QStringLiteral("Select idItem, nmItem, idTipoItem, vlCompra, vlVenda From estItem (NoLock) Where flDesativado = 0 And flTombamento = 0"
                            " Order By nmItem"));
    for (q.open(); !q.eof(); q.next()) {
        // With no type checked every active item that is not tombamento is listed.
        if (!tipos.isEmpty() && !tipos.contains(int(q.field(QStringLiteral("idTipoItem")).asInteger())))
            continue;
        const int id = int(q.field(QStringLiteral("idItem")).asInteger());
        Adiciona(clbItens, id, q.field(QStringLiteral("nmItem")).asString(), antes.contains(id));
        m_precos.insert(id, {q.field(QStringLiteral("vlCompra")).asFloat(), q.field(QStringLiteral("vlVenda")).asFloat()});
    }
}

void TfrmIncluirItensLocal::MontaLocais()
{
    const QSet<int> regionais = Marcados(clbRegionais), filiais = Marcados(clbFiliais), antes = Marcados(clbLocais);
    const QSignalBlocker b(clbLocais);
    clbLocais->clear();
    TQuery q(QStringLiteral("Select idLocal, nmLocalCompleto, idFilial, idRegional From vwestLocal (NoLock) Where flDesativado = 0 And flTombamento = 0"
                            " Order By nmLocalCompleto"));
    for (q.open(); !q.eof(); q.next()) {
        // A location must pass both filters, e.g. with region 1 and branch 7 checked it must be in
        // region 1 and in branch 7.
        if (!regionais.isEmpty() && !regionais.contains(int(q.field(QStringLiteral("idRegional")).asInteger())))
            continue;
        if (!filiais.isEmpty() && !filiais.contains(int(q.field(QStringLiteral("idFilial")).asInteger())))
            continue;
        const int id = int(q.field(QStringLiteral("idLocal")).asInteger());
        Adiciona(clbLocais, id, q.field(QStringLiteral("nmLocalCompleto")).asString(), antes.contains(id));
    }
}

void TfrmIncluirItensLocal::btnGravarClick()
{
    QList<int> itens, locais;
    // Only checked keys are collected; both lists must have at least one.
    for (int k = 0; k < clbItens->count(); ++k)
        if (clbItens->item(k)->checkState() == Qt::Checked)
            itens << clbItens->item(k)->data(Qt::UserRole).toInt();
    for (int k = 0; k < clbLocais->count(); ++k)
        if (clbLocais->item(k)->checkState() == Qt::Checked)
            locais << clbLocais->item(k)->data(Qt::UserRole).toInt();
    if (itens.isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Selecione os Itens que Deseja Ser Incluído!"), false);
        return;
    }
    if (locais.isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Selecione os Locais que Deseja Ser Incluído!"), false);
        return;
    }
    Geral().MSG_Carregando(QStringLiteral("Aguarde...\rSalvandos os Dados..."));
    try {
        // Taken once before the loop, so every opening movement of this save shares the server
        // time and the type is looked up once; a null type makes RegistraAbertura look again and
        // raise DbError.
        const QDateTime agora = Geral().DataServidor();
        const QVariant tipo = TipoMovimentoAbertura();
        EmTransacao([&] {
            // One query is reused for each pair, its bindings cleared and set again; e.g. 3 items
            // in 2 locations means 6 checks and at most 6 new item locals.
            TQuery existe(QStringLiteral("Select idItemLocal From estItemLocal (NoLock) Where idItem = :idItem And idLocal = :idLocal"));
            for (int item : std::as_const(itens)) {
                // An item missing from m_precos gives a default Preco, so both prices are 0.
                const Preco preco = m_precos.value(item);
                for (int local : std::as_const(locais)) {
                    existe.clearBindings();
                    existe.bind(QStringLiteral(":idItem"), item);
                    existe.bind(QStringLiteral(":idLocal"), local);
                    existe.open();
                    const bool ja = !existe.eof();
                    existe.close();
                    // An existing pair is skipped without touching its values or movements.
                    if (ja)
                        continue;
                    // The item local is created with zero quantities, the item's prices, a null
                    // barcode and a rental of 0.
                    TStoredProc il(nullptr, QStringLiteral("SPIestItemLocal2"));
                    il.setParam(QStringLiteral("@cdBarras"), VarNull());
                    il.setParam(QStringLiteral("@qtAtual"), 0);
                    il.setParam(QStringLiteral("@qtIdeal"), 0);
                    il.setParam(QStringLiteral("@vlCompra"), preco.compra);
                    il.setParam(QStringLiteral("@vlVenda"), preco.venda);
                    il.setParam(QStringLiteral("@qtSeguranca"), 0);
                    il.setParam(QStringLiteral("@idItem"), item);
                    il.setParam(QStringLiteral("@idLocal"), local);
                    il.setParam(QStringLiteral("@flDesativado"), false);
                    il.setParam(QStringLiteral("@vlLocacao"), 0.0);
                    il.execProc();
                    // A refusal raises DbError, which ends the work inside EmTransacao and reaches
                    // the catch below.
                    if (il.retorno() == -1)
                        throw DbError(QStringLiteral("O item local não foi incluído."));
                    // The new key comes back in the @idItemLocal parameter; the opening records
                    // quantity 0 at unit value 0, so its value is 0.
                    RegistraAbertura({il.param(QStringLiteral("@idItemLocal")).toLongLong(), 0, 0.0,
                                      QStringLiteral("Cadastro inicial de item - Incluir Multiplos Itens Local"), agora, tipo});
                }
            }
        });
    } catch (...) {
        // The loading message is closed on both paths before a message box is shown.
        Geral().CarregandoFechar();
        Geral().MSG_OK(QStringLiteral("erro Ao Salvar!\r") + TApplication::mensagemDe(std::current_exception()), true);
        return;
    }
    Geral().CarregandoFechar();
    Geral().MSG_OK(QStringLiteral("Informações Salva com Sucesso"), false);
    for (QCheckBox *c : {chkRegionais, chkFiliais, chkTipoItem, chkItens, chkLocais})
        c->setChecked(false);
    MarcaTodos(clbRegionais, false);
    MarcaTodos(clbTipoItem, false);
    MarcaTodos(clbFiliais, false);
    MarcaTodos(clbItens, false);
    MarcaTodos(clbLocais, false);
    // With no checks left every filter is empty, so branches, items and locations are listed in
    // full again; regions and types keep their lists.
    MontaFiliais();
    MontaItens();
    MontaLocais();
}
