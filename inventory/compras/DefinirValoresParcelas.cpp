/*
 * Lets the user see and set the one-instalment total price of the active items of the configured
 * instalment group and type. Localiza fills a two-column grid, keeping each item's key in the name
 * cell's Qt::UserRole and showing the stored total, or 0. Definir first reads every value cell and
 * stops at the first unreadable one before anything is written. It then sends each remaining value
 * to SPestItemParcela through one TTransacao, while a progress bar and a percentage label track
 * the writes.
 */
#include "inventory/compras/DefinirValoresParcelas.h"
#include "app/Database.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "framework/Layout.h"
#include "inventory/compras/ChavesEstoque.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmDefinirValoresParcelas::TfrmDefinirValoresParcelas(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Definir Valores do Parcelamento"));
    Permissoes::setTag(this, CodigoJanela);
    resize(860, 560);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Definir valores das Parcelas de Vendas no Convalescente"), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    v->addWidget(titulo);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Filtrar por Item:"), this));
    edtFiltro = new QLineEdit(this);
    edtFiltro->setObjectName(QStringLiteral("edtFiltro"));
    h->addWidget(edtFiltro, 1);
    btnLocaliza = Layout::Botao(this, "btnLocaliza", QStringLiteral("Localiza"));
    h->addWidget(btnLocaliza);
    v->addLayout(h);
    // Column 0 holds the read-only item name with the key in Qt::UserRole. Column 1 holds the
    // editable total that btnDefinirClick reads back.
    grdItens = new QTableWidget(0, 2, this);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("1")});
    grdItens->setColumnWidth(0, 600);
    grdItens->setColumnWidth(1, 200);
    v->addWidget(grdItens, 1);
    auto *b = new QHBoxLayout;
    pgbProgresso = new QProgressBar(this);
    pgbProgresso->setObjectName(QStringLiteral("pgbProgresso"));
    // The progress widgets stay hidden until Definir starts writing, and they are hidden again
    // after both success and failure.
    pgbProgresso->hide();
    lblPercentual = new QLabel(this);
    lblPercentual->setObjectName(QStringLiteral("lblPercentual"));
    lblPercentual->hide();
    btnDefinir = Layout::Botao(this, "btnDefinir", QStringLiteral("Definir"));
    b->addWidget(pgbProgresso, 1);
    b->addWidget(lblPercentual);
    b->addStretch();
    b->addWidget(btnDefinir);
    v->addLayout(b);

    connect(btnLocaliza, &QPushButton::clicked, this, [this] { Protegido([this] { btnLocalizaClick(); }); });
    // Pressing Enter in the filter runs the same search as the Localiza button.
    connect(edtFiltro, &QLineEdit::returnPressed, this, [this] { Protegido([this] { btnLocalizaClick(); }); });
    connect(btnDefinir, &QPushButton::clicked, this, [this] { Protegido([this] { btnDefinirClick(); }); });
}

void TfrmDefinirValoresParcelas::btnLocalizaClick()
{
    // The correlated subquery picks the stored total of the row with qtdParcela = 1. ISNULL turns
    // an item without such a row into 0, so every listed item gets a value cell.
    TQuery q(QStringLiteral("Select I.idItem, I.nmItem, ISNULL((Select P.vlTotal From estItemParcela P (NoLock) Where P.idItem = I.idItem And P.qtdParcela = 1), 0)"
                            " As vlTotal From estItem I (NoLock) Where I.idGrupo = :idGrupo And I.idTipoItem = :idTipoItem And I.flParcelado = 1"
                            " And I.flDesativado = 0 And I.nmItem like :filtro Order By I.nmItem"));
    q.bind(QStringLiteral(":idGrupo"), ChavesEstoque::GrupoParcelamento());
    q.bind(QStringLiteral(":idTipoItem"), ChavesEstoque::TipoParcelamento());
    q.bind(QStringLiteral(":filtro"), likeContains(edtFiltro->text().trimmed()));
    // The grid is emptied before refilling, so values typed but not yet saved with Definir are
    // lost on a new search.
    grdItens->setRowCount(0);
    int linha = 0;
    for (q.open(); !q.eof(); q.next(), ++linha) {
        grdItens->insertRow(linha);
        auto *item = new QTableWidgetItem(q.field(QStringLiteral("nmItem")).asString().trimmed());
        // The key travels in the name cell, so btnDefinirClick finds the item without another
        // query.
        item->setData(Qt::UserRole, int(q.field(QStringLiteral("idItem")).asInteger()));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grdItens->setItem(linha, 0, item);
        auto *cel = new QTableWidgetItem(Formatos::Numero(q.field(QStringLiteral("vlTotal")).asFloat(), 2, false));
        cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdItens->setItem(linha, 1, cel);
    }
}

void TfrmDefinirValoresParcelas::btnDefinirClick()
{
    auto &g = Geral();
    // every cell read first: one that is not a number stops everything before a write
    struct Valor {
        int idItem;
        double total;
    };
    QList<Valor> valores;
    for (int linha = 0; linha < grdItens->rowCount(); ++linha) {
        const QTableWidgetItem *cel = grdItens->item(linha, 1);
        const QString texto = cel ? cel->text().trimmed() : QString();
        // A blank cell is skipped, so that item's stored value is not written.
        if (texto.isEmpty())
            continue;
        double v = 0;
        // The first unreadable value selects its cell and aborts. For example, a bad value in row
        // 40 also prevents the writes of rows 1 to 39.
        if (!Formatos::LeNumero(texto, v)) {
            grdItens->setCurrentCell(linha, 1);
            g.MSG_OK(QStringLiteral("Valor inválido na linha %1 (%2): \"%3\".\rNenhum valor foi gravado.")
                         .arg(linha + 1)
                         .arg(grdItens->item(linha, 0)->text(), texto),
                     true);
            return;
        }
        // Negative numbers are dropped without a message and are not written.
        if (v < 0)
            continue;
        valores.append({grdItens->item(linha, 0)->data(Qt::UserRole).toInt(), v});
    }
    const int total = int(valores.size());
    // qMax keeps the maximum at 1 or more, because a 0-to-0 range makes QProgressBar draw a busy
    // indicator. With no values the loop does nothing and the success message still shows.
    pgbProgresso->setRange(0, qMax(1, total));
    pgbProgresso->setValue(0);
    lblPercentual->setText(QStringLiteral("0%"));
    pgbProgresso->show();
    lblPercentual->show();
    try {
        TTransacao t;
        for (int i = 0; i < total; ++i) {
            TStoredProc sp(nullptr, QStringLiteral("SPestItemParcela"));
            sp.setParam(QStringLiteral("@idParcelamento"), QVariant());
            // @qtdParcela 1 and a null @idParcelamento address the same one-instalment row that
            // the search reads.
            sp.setParam(QStringLiteral("@idItem"), valores.at(i).idItem);
            sp.setParam(QStringLiteral("@qtdParcela"), 1);
            sp.setParam(QStringLiteral("@vlTotal"), valores.at(i).total);
            t.exige(sp, QStringLiteral("Créditos Não Foram Lançados."));
            pgbProgresso->setValue(i + 1);
            // For example, the 3rd of 8 writes passes 37.5 to Formatos::Percentual.
            lblPercentual->setText(Formatos::Percentual((i + 1) * 100.0 / total));
            // The bar and label repaint while user input is excluded, so clicks and keys are not
            // handled in the middle of the transaction.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // A failed commit becomes an exception, so it ends in the same catch as a failed write.
        if (!t.commit())
            throw DbError(QStringLiteral("Créditos Não Foram Lançados."));
    } catch (...) {
        pgbProgresso->hide();
        lblPercentual->hide();
        g.MSG_OK(QStringLiteral("Créditos Não Foram Lançados."), true);
        return;
    }
    pgbProgresso->hide();
    lblPercentual->hide();
    g.MSG_OK(QStringLiteral("Créditos Definidos com Sucesso!"));
}
