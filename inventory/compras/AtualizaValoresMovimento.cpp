/*
 * Lists the stock movements picked by ComprasChaves::CriterioSemValorRateio and runs
 * SPUestMovvlCompra on them. Lista joins movements, item locations and items, binding one
 * parameter per distribution location, and fills a read-only four-column table. The button runs
 * the procedure in a transaction for the current user, reports failure unless it returns exactly
 * 1, and reloads the list after success.
 */
#include "inventory/compras/AtualizaValoresMovimento.h"
#include "app/Database.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "centraldb/inventory/ComprasChaves.h"
#include "framework/Cad.h"
#include "framework/Layout.h"
#include "inventory/compras/ChavesEstoque.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmAtualizaValoresMovimento::TfrmAtualizaValoresMovimento(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Atualização"));
    Permissoes::setTag(this, CodigoJanela);
    resize(720, 520);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("ATUALIZAR VALORES COMPRA - RATEIO"), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    titulo->setFont(negrito);
    v->addWidget(titulo);
    grdMovimentos = new QTableWidget(0, 4, this);
    grdMovimentos->setObjectName(QStringLiteral("grdMovimentos"));
    grdMovimentos->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Qtd"), QStringLiteral("Vl. Atual"), QStringLiteral("Vl. Novo")});
    // The grid is read-only and selects whole rows.
    grdMovimentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMovimentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMovimentos->setColumnWidth(0, 340);
    v->addWidget(grdMovimentos, 1);
    btnAtualizar = Layout::Botao(this, "btnAtualizar", QStringLiteral("Atualizar"));
    v->addWidget(btnAtualizar, 0, Qt::AlignRight);
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAtualizarClick(); }); });
    // The list is loaded once here and again only after a successful update.
    Lista();
}

// The same rows SPUestMovvlCompra writes (ComprasChaves::CriterioSemValorRateio).
void TfrmAtualizaValoresMovimento::Lista()
{
    // Each location gets its own placeholder: with three locations the marks are :l0, :l1 and :l2.
    // The same index is used to bind them below, so mark i always carries location i.
    const QList<qint64> locais = ChavesEstoque::LocaisDistribuicao();
    QStringList marcas;
    for (int i = 0; i < locais.size(); ++i)
        marcas << QStringLiteral(":l%1").arg(i);
    // vlAtual reads a null rateio as 0. vlNovo is the location's purchase value times the moved
    // quantity, so a vlCompra of 12.50 and a quantity of 4 give 50.00.
    TQuery q(QStringLiteral("Select M.idMovimento, I.nmItem, M.qtMovimento, ISNULL(M.vlCompraRateio, 0) As vlAtual, IL.vlCompra * M.qtMovimento As vlNovo"
                            " From estMovimento M (NoLock) Inner Join estItemLocal IL (NoLock) On IL.idItemLocal = M.idItemLocal"
                            " Inner Join estItem I (NoLock) On I.idItem = IL.idItem Where ")
             + ComprasChaves::CriterioSemValorRateio(marcas) + QStringLiteral(" Order By M.dtMovimento, M.idMovimento"));
    for (int i = 0; i < locais.size(); ++i)
        q.bind(marcas.at(i), locais.at(i));
    // The table is cleared first so that a reload after an update does not append duplicate rows.
    grdMovimentos->setRowCount(0);
    int r = 0;
    for (q.open(); !q.eof(); q.next(), ++r) {
        grdMovimentos->insertRow(r);
        auto *item = new QTableWidgetItem(q.field(QStringLiteral("nmItem")).asString());
        // The movement id is stored in the first cell's UserRole data, alongside the item name.
        item->setData(Qt::UserRole, q.field(QStringLiteral("idMovimento")).asInteger());
        grdMovimentos->setItem(r, 0, item);
        // The quantity is read as an integer, and both values are shown with two decimals.
        const QStringList textos{QString::number(q.field(QStringLiteral("qtMovimento")).asInteger()),
                                 Formatos::Numero(q.field(QStringLiteral("vlAtual")).asFloat(), 2, true),
                                 Formatos::Numero(q.field(QStringLiteral("vlNovo")).asFloat(), 2, true)};
        for (int c = 0; c < textos.size(); ++c) {
            auto *cel = new QTableWidgetItem(textos.at(c));
            cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdMovimentos->setItem(r, c + 1, cel);
        }
    }
}

void TfrmAtualizaValoresMovimento::btnAtualizarClick()
{
    auto &g = Geral();
    // With an empty grid the procedure is never called.
    if (grdMovimentos->rowCount() == 0) {
        g.MSG_OK(QStringLiteral("Não Há Dados Pra Atualizar"));
        return;
    }
    int retorno = 0;
    try {
        // commit is reached only if exec and retorno do not throw; any std::exception leaves
        // retorno at 0 and leads to the error message.
        TTransacao t;
        TStoredProc sp(nullptr, QStringLiteral("SPUestMovvlCompra"));
        sp.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
        t.exec(sp);
        retorno = sp.retorno();
        t.commit();
    } catch (const std::exception &) {
        retorno = 0;
    }
    if (retorno != 1) {
        g.MSG_OK(QStringLiteral("Ocorreu um Erro ao Atualizar"), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Valores Atualizado com Sucesso"));
    Lista();
}
