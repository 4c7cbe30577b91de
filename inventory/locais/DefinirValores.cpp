/*
 * Lists active items whose name matches a filter with their sale value and one rental value, lets
 * the user edit both in a grid, and writes back only the cells that changed. btnLocalizaClick
 * fills the grid and stores each value cell's loaded number under kValorLido and its last valid
 * text under Qt::UserRole. CelulaAlterada checks every edit with LeCelula and puts that text back
 * when the edit fails. btnDefinirClick compares each row with the loaded numbers to the cent and
 * hands changed rows to GravaLinha inside one TTransacao, then makes the written numbers the new
 * baseline.
 */
#include "inventory/locais/DefinirValores.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "framework/Cad.h"
#include "framework/NumericEdits.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Role of the number loaded (or last saved) for a value cell; Qt::UserRole already holds the
// cell's last valid text, and for the name column the item key.
constexpr int kValorLido = Qt::UserRole + 1;
}

TfrmDefinirValores::TfrmDefinirValores(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Definir Valores dos Items Locais"));
    resize(680, 560);
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Filtrar por Item:"), this));
    edtFiltro = new QLineEdit(this);
    edtFiltro->setObjectName(QStringLiteral("edtFiltro"));
    h->addWidget(edtFiltro, 1);
    btnLocaliza = new QPushButton(QStringLiteral("Localiza"), this);
    btnLocaliza->setObjectName(QStringLiteral("btnLocaliza"));
    h->addWidget(btnLocaliza);
    v->addLayout(h);
    grdValores = new QTableWidget(0, 3, this);
    grdValores->setObjectName(QStringLiteral("grdValores"));
    grdValores->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Vl. Venda(R$)"), QStringLiteral("Vl. Locação(R$)")});
    QFont negrito = grdValores->horizontalHeader()->font();
    negrito.setBold(true);
    grdValores->horizontalHeader()->setFont(negrito);
    grdValores->setColumnWidth(0, 400);
    grdValores->setColumnWidth(1, 100);
    grdValores->setColumnWidth(2, 100);
    v->addWidget(grdValores, 1);
    auto *b = new QHBoxLayout;
    pgbProgresso = new QProgressBar(this);
    pgbProgresso->setObjectName(QStringLiteral("pgbProgresso"));
    pgbProgresso->hide();
    lblPercentual = new QLabel(this);
    lblPercentual->setObjectName(QStringLiteral("lblPercentual"));
    lblPercentual->hide();
    btnDefinir = new QPushButton(QStringLiteral("Definir"), this);
    btnDefinir->setObjectName(QStringLiteral("btnDefinir"));
    b->addWidget(pgbProgresso, 1);
    b->addWidget(lblPercentual);
    b->addStretch();
    b->addWidget(btnDefinir);
    v->addLayout(b);

    connect(btnLocaliza, &QPushButton::clicked, this, [this] { Protegido([this] { btnLocalizaClick(); }); });
    connect(edtFiltro, &QLineEdit::returnPressed, this, [this] { Protegido([this] { btnLocalizaClick(); }); });
    connect(btnDefinir, &QPushButton::clicked, this, [this] { Protegido([this] { btnDefinirClick(); }); });
    // Unlike the buttons, cell edits are not run through Protegido; CelulaAlterada shows its own
    // message for a bad value.
    connect(grdValores, &QTableWidget::cellChanged, this, [this](int l, int c) { CelulaAlterada(l, c); });
}

bool TfrmDefinirValores::LeCelula(const QString &texto, double &valor)
{
    // Whitespace is trimmed first, so a cell holding only spaces reads as 0 and is accepted.
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        valor = 0;
        return true;
    }
    // Any '.' is refused outright, even as a thousands separator, e.g. "1.234,50"; a text without
    // one, such as "1234,50", is left to TFloatEdt::leNumero.
    if (t.contains(u'.'))
        return false;
    return TFloatEdt::leNumero(t, valor);
}

void TfrmDefinirValores::btnLocalizaClick()
{
    // The rental shown is that of the item's item local with the smallest idItemLocal; GravaLinha
    // reads item locals in the same key order, so its first entry is this one.
    TQuery q(QStringLiteral("Select I.idItem, I.nmItem, I.vlVenda, (Select IL.vlLocacao From estItemLocal IL (NoLock) Where IL.idItemLocal ="
                            " (Select Min(IL2.idItemLocal) From estItemLocal IL2 (NoLock) Where IL2.idItem = I.idItem)) As vlLocacao"
                            " From estItem I (NoLock) Where I.flDesativado = 0 And I.nmItem like :filtro Order By I.nmItem"));
    q.bind(QStringLiteral(":filtro"), likeContains(edtFiltro->text().trimmed()));
    // cellChanged fires while rows are being filled; the flag makes CelulaAlterada ignore those
    // calls until the grid is complete.
    m_preenchendo = true;
    grdValores->setRowCount(0);
    int linha = 0;
    for (q.open(); !q.eof(); q.next(), ++linha) {
        grdValores->insertRow(linha);
        auto *item = new QTableWidgetItem(q.field(QStringLiteral("nmItem")).asString().trimmed());
        // The name column is read-only and carries the item key that btnDefinirClick passes to
        // GravaLinha.
        item->setData(Qt::UserRole, int(q.field(QStringLiteral("idItem")).asInteger()));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grdValores->setItem(linha, 0, item);
        for (int c : {1, 2}) {
            const double valor = q.field(c == 1 ? QStringLiteral("vlVenda") : QStringLiteral("vlLocacao")).asFloat();
            // The same formatted text is shown and kept as the last valid text, so an invalid
            // first edit falls back to what was loaded.
            const QString texto = Formatos::Numero(valor, 2, false);
            auto *cel = new QTableWidgetItem(texto);
            cel->setData(Qt::UserRole, texto);   // last valid text
            cel->setData(kValorLido, valor);     // what "Definir" compares with
            cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdValores->setItem(linha, c, cel);
        }
    }
    m_preenchendo = false;
}

void TfrmDefinirValores::CelulaAlterada(int linha, int coluna)
{
    // Column 0 is never editable; only the two value columns are checked.
    if (m_preenchendo || coluna == 0)
        return;
    QTableWidgetItem *cel = grdValores->item(linha, coluna);
    if (!cel)
        return;
    double v = 0;
    if (!LeCelula(cel->text(), v)) {
        Geral().MSG_OK(QStringLiteral("Formato Inválido Digitado na Célula.\r\rNão Utilize 'Ponto'."), true);
        // Blocked so that putting the old text back does not raise cellChanged and re-enter this
        // check.
        const QSignalBlocker b(grdValores);
        cel->setText(cel->data(Qt::UserRole).toString());
        return;
    }
    // Only valid text becomes the fallback for the next invalid edit.
    cel->setData(Qt::UserRole, cel->text());
}

namespace {

// Values compared as shown, to the cent.
bool Iguais(double a, double b) { return qRound64(a * 100) == qRound64(b * 100); }

// Rental value of one item local.
void GravaLocacao(TTransacao &t, qint64 idItemLocal, double valor)
{
    // Uses the caller's transaction, so this write is kept or dropped with the rest of the
    // Definir.
    TStoredProc sp(nullptr, QStringLiteral("SPUestItemLocal_vlLocacao"));
    sp.setParam(QStringLiteral("@idItemLocal"), idItemLocal);
    sp.setParam(QStringLiteral("@vlLocacao"), valor);
    t.exige(sp, QStringLiteral("Créditos Não Foram Lançados."));
}

// Writes what the user changed in one row. The grid shows one rental value per item (its first
// item local's), but every item local keeps its own: a changed rental is written to each of them,
// an unchanged one is left as each has it. The sale value goes to the item and its item locals
// through SPUestItemLocalValores2, which also writes a rental value everywhere, so the item
// locals' own rentals are put back after it.
void GravaLinha(TTransacao &t, int idItem, bool mudouVenda, double venda, bool mudouLocacao, double locacao)
{
    // Each item local's key and current rental, in key order, read before any write so the values
    // put back later are those from before SPUestItemLocalValores2.
    QList<std::pair<qint64, double>> locacoes;
    TQuery q(QStringLiteral("Select idItemLocal, vlLocacao From estItemLocal Where idItem = :idItem Order By idItemLocal"));
    q.bind(QStringLiteral(":idItem"), idItem);
    for (q.open(); !q.eof(); q.next())
        locacoes.append({q.field(QStringLiteral("idItemLocal")).asInteger(), q.field(QStringLiteral("vlLocacao")).asFloat()});
    q.close();
    // GravaLinha is called only when something changed, so here the rental did: each item local
    // not already at the new rental gets it, e.g. rentals 10 and 15 set to 15 write only the
    // first.
    if (!mudouVenda) {
        for (const auto &[idItemLocal, atual] : std::as_const(locacoes))
            if (!Iguais(atual, locacao))
                GravaLocacao(t, idItemLocal, locacao);
        return;
    }
    // With the rental unchanged, the procedure is given the shown (first) rental; with no item
    // local there is nothing to put back, so the grid's value is sent as it is.
    const double escrita = mudouLocacao || locacoes.isEmpty() ? locacao : locacoes.first().second;
    TStoredProc sp(nullptr, QStringLiteral("SPUestItemLocalValores2"));
    sp.setParam(QStringLiteral("@idItem"), idItem);
    sp.setParam(QStringLiteral("@vlVenda"), venda);
    sp.setParam(QStringLiteral("@vlLocacao"), escrita);
    t.exige(sp, QStringLiteral("Créditos Não Foram Lançados."));
    // A changed rental is meant for every item local, and the procedure has already written it to
    // each.
    if (mudouLocacao)
        return;
    // Example: item locals at 10 and 15 with the shown 10 kept; the procedure writes 10 to both,
    // and only the second, whose 15 differs from 10, is set back to 15.
    for (const auto &[idItemLocal, atual] : std::as_const(locacoes))
        if (!Iguais(atual, escrita))
            GravaLocacao(t, idItemLocal, atual);
}

}

void TfrmDefinirValores::btnDefinirClick()
{
    const int total = grdValores->rowCount();
    // With no rows the range is 0..1, since QProgressBar shows a busy indicator when minimum and
    // maximum are both 0.
    pgbProgresso->setRange(0, qMax(1, total));
    pgbProgresso->setValue(0);
    lblPercentual->setText(QStringLiteral("0%"));
    pgbProgresso->show();
    lblPercentual->show();
    // True when the cell's current number differs from the loaded one to the cent, e.g. 12.341
    // against 12.34 gives 1234 both times and counts as unchanged; a missing cell reads as 0.
    auto celula = [this](int linha, int coluna, double &valor, double &lido) {
        QTableWidgetItem *cel = grdValores->item(linha, coluna);
        LeCelula(cel ? cel->text() : QString(), valor);
        lido = cel ? cel->data(kValorLido).toDouble() : 0;
        return !Iguais(valor, lido);
    };
    try {
        // every row, or none: a failure half-way leaves all values as they were
        TTransacao t;
        for (int linha = 0; linha < total; ++linha) {
            double venda = 0, locacao = 0, vendaLida = 0, locacaoLida = 0;
            const bool mudouVenda = celula(linha, 1, venda, vendaLida);
            const bool mudouLocacao = celula(linha, 2, locacao, locacaoLida);
            // The item key comes from the name column's Qt::UserRole.
            if (mudouVenda || mudouLocacao)
                GravaLinha(t, grdValores->item(linha, 0)->data(Qt::UserRole).toInt(), mudouVenda, venda, mudouLocacao, locacao);
            pgbProgresso->setValue(linha + 1);
            // Percent of rows done, e.g. with 4 rows 25, 50, 75 and 100; the loop never runs when
            // total is 0, so there is no division by zero.
            lblPercentual->setText(Formatos::Percentual((linha + 1) * 100.0 / total));
            // Repaints the bar during the loop while keeping clicks and keys out until the save
            // ends.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // Committed only after every changed row has been handed to GravaLinha.
        t.commit();
    } catch (...) {
        // The loaded numbers stay as they were, so a second Definir tries the same changes again.
        pgbProgresso->hide();
        lblPercentual->hide();
        Geral().MSG_OK(QStringLiteral("Créditos Não Foram Lançados."), true);
        return;
    }
    // what was written is now what the grid compares with
    for (int linha = 0; linha < total; ++linha)
        for (int c : {1, 2})
            if (QTableWidgetItem *cel = grdValores->item(linha, c)) {
                double v = 0;
                // Read again from the text; CelulaAlterada has left only valid text in the cells.
                LeCelula(cel->text(), v);
                cel->setData(kValorLido, v);
            }
    Geral().MSG_OK(QStringLiteral("Créditos Definidos com Sucesso!"), false);
    pgbProgresso->hide();
    lblPercentual->hide();
}
