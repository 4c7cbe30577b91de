#include "inventory/locais/DefinirValores.h"
#include "app/Geral.h"
#include "framework/Cad.h"
#include "framework/NumericEdits.h"
#include "inventory/Visibilidade.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Inventario;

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
    connect(grdValores, &QTableWidget::cellChanged, this, [this](int l, int c) { CelulaAlterada(l, c); });
}

bool TfrmDefinirValores::LeCelula(const QString &texto, double &valor)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        valor = 0;
        return true;
    }
    if (t.contains(u'.'))
        return false;
    return TFloatEdt::leNumero(t, valor);
}

void TfrmDefinirValores::btnLocalizaClick()
{
    TQuery q(QStringLiteral("Select I.idItem, I.nmItem, I.vlVenda, (Select IL.vlLocacao From estItemLocal IL (NoLock) Where IL.idItemLocal ="
                            " (Select Min(IL2.idItemLocal) From estItemLocal IL2 (NoLock) Where IL2.idItem = I.idItem)) As vlLocacao"
                            " From estItem I (NoLock) Where I.flDesativado = 0 And I.nmItem like :filtro Order By I.nmItem"));
    q.bind(QStringLiteral(":filtro"), likeContains(edtFiltro->text().trimmed()));
    m_preenchendo = true;
    grdValores->setRowCount(0);
    int linha = 0;
    for (q.open(); !q.eof(); q.next(), ++linha) {
        grdValores->insertRow(linha);
        auto *item = new QTableWidgetItem(q.field(QStringLiteral("nmItem")).asString().trimmed());
        item->setData(Qt::UserRole, int(q.field(QStringLiteral("idItem")).asInteger()));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grdValores->setItem(linha, 0, item);
        for (int c : {1, 2}) {
            const QString texto = FormataValor(q.field(c == 1 ? QStringLiteral("vlVenda") : QStringLiteral("vlLocacao")).asFloat()).remove(u'.');
            auto *cel = new QTableWidgetItem(texto);
            cel->setData(Qt::UserRole, texto);   // last valid text
            cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdValores->setItem(linha, c, cel);
        }
    }
    m_preenchendo = false;
}

void TfrmDefinirValores::CelulaAlterada(int linha, int coluna)
{
    if (m_preenchendo || coluna == 0)
        return;
    QTableWidgetItem *cel = grdValores->item(linha, coluna);
    if (!cel)
        return;
    double v = 0;
    if (!LeCelula(cel->text(), v)) {
        Geral().MSG_OK(QStringLiteral("Formato Inválido Digitado na Célula.\r\rNão Utilize 'Ponto'."), true);
        const QSignalBlocker b(grdValores);
        cel->setText(cel->data(Qt::UserRole).toString());
        return;
    }
    cel->setData(Qt::UserRole, cel->text());
}

void TfrmDefinirValores::btnDefinirClick()
{
    const int total = grdValores->rowCount();
    pgbProgresso->setRange(0, qMax(1, total));
    pgbProgresso->setValue(0);
    lblPercentual->setText(QStringLiteral("0%"));
    pgbProgresso->show();
    lblPercentual->show();
    try {
        // every row, or none: a failure half-way leaves all values as they were
        EmTransacao([&] {
            for (int linha = 0; linha < total; ++linha) {
                double venda = 0, locacao = 0;
                LeCelula(grdValores->item(linha, 1) ? grdValores->item(linha, 1)->text() : QString(), venda);
                LeCelula(grdValores->item(linha, 2) ? grdValores->item(linha, 2)->text() : QString(), locacao);
                TStoredProc sp(nullptr, QStringLiteral("SPUestItemLocalValores2"));
                sp.setParam(QStringLiteral("@idItem"), grdValores->item(linha, 0)->data(Qt::UserRole).toInt());
                sp.setParam(QStringLiteral("@vlVenda"), venda);
                sp.setParam(QStringLiteral("@vlLocacao"), locacao);
                sp.execProc();
                if (sp.retorno() == -1)
                    throw DbError(QStringLiteral("Créditos Não Foram Lançados."));
                pgbProgresso->setValue(linha + 1);
                lblPercentual->setText(QString::number((linha + 1) * 100.0 / total, 'f', 2).replace(u'.', u',') + u'%');
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
    } catch (...) {
        pgbProgresso->hide();
        lblPercentual->hide();
        Geral().MSG_OK(QStringLiteral("Créditos Não Foram Lançados."), true);
        return;
    }
    Geral().MSG_OK(QStringLiteral("Créditos Definidos com Sucesso!"), false);
    pgbProgresso->hide();
    lblPercentual->hide();
}
