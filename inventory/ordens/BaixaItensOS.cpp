/*
 * Issues the stock exits for the stock items of a service order or of a sale. OutraOS asks
 * TfrmLocalizaOS for one, CarregaOS or CarregaVenda fill the header, and CarregaItens reads the
 * rows into m_itens, whose index i matches row i of lsvItens. A row goes from Pendente to
 * Selecionado when a barcode is scanned, or when an item local is picked through EscolheItemLocal
 * and ProcessaItemLocal and then passed to Escaneia; Remover Seleção sends it back. Salvar writes
 * each selected row as an exit movement and links it to its component, and once no row of the
 * order is left pending it sets the order to status 3. Bloqueia sets m_bloqueada and disables the
 * controls that change rows.
 */
#include "inventory/ordens/BaixaItensOS.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "framework/Layout.h"
#include "inventory/locais/CadEstoqueLocal2.h"
#include "inventory/ordens/LocalizaOS.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indexes of lsvItens, in the order of the header labels set in the constructor.
enum Coluna { ColStatus, ColQtd, ColItem, ColLocal, ColBarras, ColUsuario, ColData };

// The rows of an order or a sale: components that are stock items, then sub-components that are
// (shown as "component - sub-component"), with the movement that issued each one.
QString sqlItens(bool venda)
{
    const QString comp = venda ? QStringLiteral("funComponenteVenda") : QStringLiteral("funComponenteOS");
    const QString chave = venda ? QStringLiteral("idComponenteVenda") : QStringLiteral("idComponenteOS");
    const QString sub = venda ? QStringLiteral("funSubComponenteVenda") : QStringLiteral("funSubComponenteOS");
    const QString subChave = venda ? QStringLiteral("idSubComponenteVenda") : QStringLiteral("idSubComponenteOS");
    const QString subQt = venda ? QStringLiteral("qtSubComponenteVenda") : QStringLiteral("qtSubComponenteOS");
    const QString dono = venda ? QStringLiteral("idVenda") : QStringLiteral("idOS");
    const QString movimento = QStringLiteral(
        "LEFT JOIN estMovimento M (NoLock) ON M.idMovimento = %1.idMovimento "
        "LEFT JOIN vwItemLocal IL (NoLock) ON IL.idItemLocal = M.idItemLocal "
        "LEFT JOIN tbgPessoa U (NoLock) ON U.idPessoa = M.idUsuario ");
    // The first SELECT gives components, with 0 for the sub-component key and quantity. The second
    // gives sub-components as quantity 1 and discount 0 under the component aliases, so one reader
    // serves both. venda=true swaps every table and key name for the sale's, e.g. funComponenteOS
    // becomes funComponenteVenda. Each half needs its own parameter, :id and :id2, bound to the
    // same key. Rows with no issued movement get NULL location, user and date from the LEFT JOINs.
    return QStringLiteral("SELECT CO.%2 idComponenteOS, 0 idSubComponenteOS, 0 qtSubComponenteOS, CO.idComponente, CO.qtComponente, CO.vlComponente, "
                          "CO.vlDesconto, CO.idMovimento, C.idItem, C.nmComponente, IL.nmFilial, IL.nmLocal, IL.cdBarras, U.nmPessoa, M.dtMovimento "
                          "FROM %1 CO (NoLock) INNER JOIN vwComponente C (NoLock) ON C.idComponente = CO.idComponente ")
               .arg(comp, chave)
        + movimento.arg(QStringLiteral("CO"))
        + QStringLiteral("WHERE CO.%1 = :id AND C.idItem IS NOT NULL ").arg(dono)
        + QStringLiteral("UNION ALL "
                         "SELECT CO.%2 idComponenteOS, S.%4 idSubComponenteOS, S.%5 qtSubComponenteOS, S.idSubComponente idComponente, 1 qtComponente, "
                         "SC.vlComponente, 0 vlDesconto, S.idMovimento, SC.idItem, CONCAT(C.nmComponente, ' - ', SC.nmComponente) nmComponente, "
                         "IL.nmFilial, IL.nmLocal, IL.cdBarras, U.nmPessoa, M.dtMovimento "
                         "FROM %3 S (NoLock) INNER JOIN %1 CO (NoLock) ON CO.%2 = S.%2 "
                         "INNER JOIN vwComponente C (NoLock) ON C.idComponente = CO.idComponente "
                         "INNER JOIN vwComponente SC (NoLock) ON SC.idComponente = S.idSubComponente ")
              .arg(comp, chave, sub, subChave, subQt)
        + movimento.arg(QStringLiteral("S"))
        + QStringLiteral("WHERE CO.%1 = :id2 AND SC.idItem IS NOT NULL ORDER BY nmComponente").arg(dono);
}

// Rows of an order still waiting for their stock exit (read inside the saving transaction).
int pendentesDaOS(int idOS)
{
    TGeral &g = Geral();
    const SqlParams p{{QStringLiteral(":idOS"), idOS}};
    const int componentes = g.Volte(QStringLiteral("SELECT COUNT(*) Qtd FROM funComponenteOS CO INNER JOIN vwComponente C ON C.idComponente = CO.idComponente "
                                                   "WHERE CO.idOS = :idOS AND C.idItem IS NOT NULL AND CO.idMovimento IS NULL"),
                                    QStringLiteral("Qtd"), p, 0)
                                .toInt();
    const int subcomponentes = g.Volte(QStringLiteral("SELECT COUNT(*) Qtd FROM funSubComponenteOS S INNER JOIN funComponenteOS CO ON CO.idComponenteOS = S.idComponenteOS "
                                                      "INNER JOIN vwComponente SC ON SC.idComponente = S.idSubComponente "
                                                      "WHERE CO.idOS = :idOS AND SC.idItem IS NOT NULL AND S.idMovimento IS NULL"),
                                       QStringLiteral("Qtd"), p, 0)
                                   .toInt();
    // The sum is 0 only when every stock row of the order, component or sub-component, carries a
    // movement.
    return componentes + subcomponentes;
}

}

TfrmBaixaItensOS::TfrmBaixaItensOS(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmBaixaItensOS"));
    setWindowTitle(QStringLiteral("Baixa de itens de uma OS / VENDA"));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);

    auto *cabecalho = new QGridLayout;
    // Places a title and its bold value side by side, the title in grid column 2*coluna and the
    // value in 2*coluna+1, so (0, 2) lands in columns 4 and 5.
    auto par = [&](int linha, int coluna, QLabel *&titulo, QLabel *&valor, const QString &texto) {
        titulo = new QLabel(texto, this);
        valor = new QLabel(this);
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        cabecalho->addWidget(titulo, linha, coluna * 2);
        cabecalho->addWidget(valor, linha, coluna * 2 + 1);
    };
    par(0, 0, lblNumeroTitulo, lblNumero, QStringLiteral("OS Nº:"));
    par(0, 1, lblDataTitulo, lblData, QStringLiteral("Data da OS:"));
    par(0, 2, lblStatusTitulo, lblStatus, QStringLiteral("Status da OS:"));
    par(1, 0, lblSolicitanteTitulo, lblSolicitante, QStringLiteral("Solicitante:"));
    par(1, 1, lblFalecidoTitulo, lblFalecido, QStringLiteral("Falecido:"));
    // Column 5, the last value column, takes the spare width.
    cabecalho->setColumnStretch(5, 1);
    layout->addLayout(cabecalho);

    auto *barras = new QHBoxLayout;
    barras->addWidget(new QLabel(QStringLiteral("Digite Cod. de Barras do Item:"), this));
    edtCodBarras = Layout::Edit(this, "edtCodBarras", 20);
    barras->addWidget(edtCodBarras, 1);
    btnLocalizar = Layout::Botao(this, "btnLocalizar", QStringLiteral("Localizar"));
    barras->addWidget(btnLocalizar);
    layout->addLayout(barras);
    // Enter in the barcode box scans what was typed.
    connect(edtCodBarras, &QLineEdit::returnPressed, this, [this] { Escaneia(edtCodBarras->text()); });

    lsvItens = new QTreeWidget(this);
    lsvItens->setObjectName(QStringLiteral("lsvItens"));
    lsvItens->setRootIsDecorated(false);
    lsvItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvItens->setHeaderLabels({QStringLiteral("Status"), QStringLiteral("Qtd"), QStringLiteral("Item"), QStringLiteral("Local"), QStringLiteral("Cód. Barras"),
                               QStringLiteral("Usuário"), QStringLiteral("Data Baixa")});
    lsvItens->header()->resizeSection(ColItem, 280);
    lsvItens->header()->resizeSection(ColLocal, 200);
    layout->addWidget(lsvItens, 1);
    connect(lsvItens, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { lsvItensDblClick(); });

    auto *botoes = new QHBoxLayout;
    btnOutraOS = Layout::Botao(this, "btnOutraOS", QStringLiteral("Outra OS"));
    btnRemoverSelecao = Layout::Botao(this, "btnRemoverSelecao", QStringLiteral("Remover Seleção"));
    btnSalvar = Layout::Botao(this, "btnSalvar", QStringLiteral("Salvar"));
    botoes->addWidget(btnOutraOS);
    botoes->addWidget(btnRemoverSelecao);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    layout->addLayout(botoes);
    connect(btnOutraOS, &QPushButton::clicked, this, &TfrmBaixaItensOS::OutraOS);
    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmBaixaItensOS::btnLocalizarClick);
    connect(btnRemoverSelecao, &QPushButton::clicked, this, &TfrmBaixaItensOS::btnRemoverSelecaoClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmBaixaItensOS::btnSalvarClick);

    stbStatus = new QStatusBar(this);
    stbStatus->setSizeGripEnabled(false);
    layout->addWidget(stbStatus);

    // The window opens empty and blocked: the barcode box and the Localizar, Salvar and Remover
    // Seleção buttons stay disabled until an order or sale is loaded.
    Limpa();
    Bloqueia(true);
}

void TfrmBaixaItensOS::FormShow()
{
    // m_mostrada makes this run once per window, not on every show.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // Deferring OutraOS with a zero timer lets the show finish first, so the search dialog opens
    // over the visible window.
    if (LocalizaAoAbrir)
        QTimer::singleShot(0, this, &TfrmBaixaItensOS::OutraOS);
}

// Clears the loaded order's state and rows but not the title labels or which labels are visible,
// which CarregaOS and CarregaVenda set again. It leaves m_bloqueada as it was.
void TfrmBaixaItensOS::Limpa()
{
    m_id = 0;
    m_venda = false;
    m_status = 0;
    m_numero.clear();
    m_notaFiscal.clear();
    m_itens.clear();
    lsvItens->clear();
    edtCodBarras->clear();
    for (QLabel *l : {lblNumero, lblData, lblStatus, lblSolicitante, lblFalecido})
        l->clear();
    stbStatus->clearMessage();
}

void TfrmBaixaItensOS::Bloqueia(bool bloqueia)
{
    m_bloqueada = bloqueia;
    // Outra OS is not in this list, so another order can always be chosen.
    for (QWidget *w : {static_cast<QWidget *>(edtCodBarras), static_cast<QWidget *>(btnLocalizar), static_cast<QWidget *>(btnSalvar),
                       static_cast<QWidget *>(btnRemoverSelecao)})
        w->setEnabled(!bloqueia);
    QPalette p = edtCodBarras->palette();
    // A blocked barcode box is painted grey, and an unblocked one takes the window's base colour.
    p.setColor(QPalette::Base, bloqueia ? QColor(Qt::lightGray) : palette().color(QPalette::Base));
    edtCodBarras->setPalette(p);
    if (!bloqueia)
        edtCodBarras->setFocus();
}

void TfrmBaixaItensOS::OutraOS()
{
    // Clearing and blocking before the search means a cancelled search leaves an empty, blocked
    // window.
    Limpa();
    Bloqueia(true);
    TfrmLocalizaOS frm;
    if (frm.exec() != ModalResult::OK || frm.idEscolhido() <= 0)
        return;
    if (frm.venda())
        CarregaVenda(frm.idEscolhido());
    else
        CarregaOS(frm.idEscolhido());
}

void TfrmBaixaItensOS::CarregaVenda(int idVenda)
{
    Limpa();
    Bloqueia(true);
    TQuery q(QStringLiteral("SELECT V.cdVenda, V.dtVenda, P.nmPessoa FROM funVenda V (NoLock) LEFT JOIN vwPessoa P (NoLock) ON P.idPessoa = V.idPessoa "
                            "WHERE V.idVenda = :idVenda"));
    q.bind(QStringLiteral("idVenda"), idVenda);
    q.open();
    // An unknown sale leaves the window cleared and blocked with m_id 0.
    if (q.eof())
        return;
    m_id = idVenda;
    m_venda = true;
    m_numero = q.field(QStringLiteral("cdVenda")).asString().trimmed();
    lblNumeroTitulo->setText(QStringLiteral("VENDA Nº:"));
    lblDataTitulo->setText(QStringLiteral("Data da Venda:"));
    lblNumero->setText(m_numero);
    lblData->setText(q.field(QStringLiteral("dtVenda")).asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    lblSolicitante->setText(q.field(QStringLiteral("nmPessoa")).asString().trimmed());
    // A sale has no status or deceased person, so those labels are hidden; CarregaOS shows them
    // again.
    for (QLabel *l : {lblStatusTitulo, lblStatus, lblFalecidoTitulo, lblFalecido})
        l->hide();
    q.close();
    CarregaItens();
    // A sale is unlocked once loaded, whatever state its rows are in.
    Bloqueia(false);
}

void TfrmBaixaItensOS::CarregaOS(int idOS)
{
    Limpa();
    Bloqueia(true);
    TQuery q(QStringLiteral("SELECT O.cdOS, O.dtOS, O.idStatusOS, O.dsNotaFiscal, S.nmStatusOS, PS.nmPessoa nmSolicitante, PF.nmPessoa nmFalecido "
                            "FROM funOS O (NoLock) INNER JOIN funStatusOs S (NoLock) ON S.idStatusOS = O.idStatusOS "
                            "LEFT JOIN vwPessoa PS (NoLock) ON PS.idPessoa = O.idPessoaSolicitante "
                            "LEFT JOIN vwPessoa PF (NoLock) ON PF.idPessoa = O.idPessoaFalecida WHERE O.idOS = :idOS"));
    q.bind(QStringLiteral("idOS"), idOS);
    q.open();
    // An unknown order leaves the window cleared and blocked with m_id 0.
    if (q.eof())
        return;
    m_id = idOS;
    m_venda = false;
    m_status = int(q.field(QStringLiteral("idStatusOS")).asInteger());
    m_numero = q.field(QStringLiteral("cdOS")).asString().trimmed();
    m_notaFiscal = q.field(QStringLiteral("dsNotaFiscal")).asString().trimmed();
    const QString status = q.field(QStringLiteral("nmStatusOS")).asString().trimmed();
    lblNumeroTitulo->setText(QStringLiteral("OS Nº:"));
    lblDataTitulo->setText(QStringLiteral("Data da OS:"));
    for (QLabel *l : {lblStatusTitulo, lblStatus, lblFalecidoTitulo, lblFalecido})
        l->show();
    lblNumero->setText(m_numero);
    lblData->setText(q.field(QStringLiteral("dtOS")).asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    lblStatus->setText(status);
    lblSolicitante->setText(q.field(QStringLiteral("nmSolicitante")).asString().trimmed());
    lblFalecido->setText(q.field(QStringLiteral("nmFalecido")).asString().trimmed());
    q.close();
    // Status 1 stops here: the header is shown, but no rows are read and the window stays blocked.
    // Any other status loads the rows.
    if (m_status == 1) {
        Geral().MSG_OK(QStringLiteral("Esta OS está com o status '") + status + QStringLiteral("'") + QStringLiteral("\r\r")
                       + QStringLiteral("Só é permitido baixar itens de uma OS se ela estiver com o Status EXECUTADA."));
        return;
    }
    CarregaItens();
    // an order already issued is shown only
    Bloqueia(m_status == 3);
}

void TfrmBaixaItensOS::CarregaItens()
{
    // m_itens and lsvItens are cleared together so that index i of one keeps matching row i of the
    // other.
    m_itens.clear();
    lsvItens->clear();
    TQuery q(sqlItens(m_venda));
    q.bind(QStringLiteral("id"), m_id);
    q.bind(QStringLiteral("id2"), m_id);
    q.open();
    for (; !q.eof(); q.next()) {
        TListaItens r;
        r.idComponenteOS = int(q.field(QStringLiteral("idComponenteOS")).asInteger());
        r.idSubComponenteOS = int(q.field(QStringLiteral("idSubComponenteOS")).asInteger());
        r.qtSubComponenteOS = int(q.field(QStringLiteral("qtSubComponenteOS")).asInteger());
        r.idComponente = int(q.field(QStringLiteral("idComponente")).asInteger());
        r.dsNotaFiscal = m_notaFiscal;
        r.idMovimento = int(q.field(QStringLiteral("idMovimento")).asInteger());
        r.qtComponente = int(q.field(QStringLiteral("qtComponente")).asInteger());
        r.vlComponente = q.field(QStringLiteral("vlComponente")).asFloat();
        r.vlDesconto = q.field(QStringLiteral("vlDesconto")).asFloat();
        r.idItem = int(q.field(QStringLiteral("idItem")).asInteger());
        r.nmComponente = q.field(QStringLiteral("nmComponente")).asString().trimmed();
        auto *it = new QTreeWidgetItem;
        // A row whose movement is already recorded starts as Baixado and shows that movement's
        // location, user and date. A NULL date leaves the column empty.
        if (r.idMovimento > 0) {
            r.status = Baixado;
            r.codBarras = q.field(QStringLiteral("cdBarras")).asString().trimmed();
            it->setText(ColLocal, q.field(QStringLiteral("nmFilial")).asString().trimmed() + QStringLiteral(" - ") + q.field(QStringLiteral("nmLocal")).asString().trimmed());
            it->setText(ColUsuario, q.field(QStringLiteral("nmPessoa")).asString().trimmed());
            const TField dt = q.field(QStringLiteral("dtMovimento"));
            it->setText(ColData, dt.isNull() ? QString() : dt.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
        }
        // The row must be in both m_itens and the tree before MostraLinha, which reads both at the
        // same index.
        m_itens.append(r);
        lsvItens->addTopLevelItem(it);
        MostraLinha(int(m_itens.size()) - 1);
    }
}

void TfrmBaixaItensOS::MostraLinha(int row)
{
    QTreeWidgetItem *it = lsvItens->topLevelItem(row);
    const TListaItens &r = m_itens.at(row);
    it->setText(ColQtd, QString::number(r.quantidade()));
    it->setText(ColItem, r.nmComponente);
    it->setText(ColBarras, r.codBarras);
    // Pendente clears the location column, so a row whose selection is removed loses the location
    // Escaneia wrote. Selecionado and Baixado keep whatever location their caller set.
    switch (r.status) {
    case Pendente:
        it->setIcon(ColStatus, QIcon());
        it->setToolTip(ColStatus, QString());
        it->setText(ColLocal, QString());
        break;
    case Selecionado:
        it->setIcon(ColStatus, style()->standardIcon(QStyle::SP_DialogApplyButton));
        it->setToolTip(ColStatus, QStringLiteral("Selecionado"));
        break;
    case Baixado:
        it->setIcon(ColStatus, style()->standardIcon(QStyle::SP_DialogSaveButton));
        it->setToolTip(ColStatus, QStringLiteral("Baixado"));
        break;
    }
}

void TfrmBaixaItensOS::Escaneia(const QString &codigo)
{
    TGeral &g = Geral();
    stbStatus->clearMessage();
    const QString cd = codigo.trimmed();
    // fim empties and refocuses the barcode box for the next scan, and runs on every outcome after
    // the first check.
    auto fim = [this] {
        edtCodBarras->clear();
        edtCodBarras->setFocus();
    };
    // An empty code or a blocked window returns without touching the box.
    if (cd.isEmpty() || m_bloqueada)
        return;
    // Codes must be exactly 10 digits. "12345" fails the length check and "12345A7890" the digit
    // check, and each failure clears the box.
    for (QChar c : cd)
        if (!c.isDigit()) {
            g.MSG_OK(QStringLiteral("O código de barras deve conter somente números."), true);
            fim();
            return;
        }
    if (cd.size() != 10) {
        g.MSG_OK(QStringLiteral("O código de barras deve conter 10 caracteres."), true);
        fim();
        return;
    }
    // Matches an active item local with this barcode only in a location linked to the session
    // user, and only when the user may see its item type. The user key is bound twice because each
    // placeholder is bound separately, and only the first matching row is read.
    TQuery q(QStringLiteral("SELECT IL.idItemLocal, IL.idItem, IL.idLocal, IL.qtAtual, IL.flSemContagem, IL.nmItem FROM vwItemLocal IL (NoLock) "
                            "INNER JOIN estUsuarioLocal UL (NoLock) ON UL.idLocal = IL.idLocal AND UL.idUsuario = :idUsuario "
                            "WHERE IL.cdBarras = :cdBarras AND IL.flDesativado = 0 "
                            "AND EXISTS (SELECT 1 FROM vwVisibilidadeTipoItem V WHERE V.idTipoItem = IL.idTipoItem AND V.idUsuario = :idUsuario2)"));
    q.bind(QStringLiteral("idUsuario"), g.idUsuario);
    q.bind(QStringLiteral("cdBarras"), cd);
    q.bind(QStringLiteral("idUsuario2"), g.idUsuario);
    q.open();
    if (q.eof()) {
        // a code that matches nothing the user may take from is said, not ignored
        stbStatus->showMessage(QStringLiteral("Nenhum item local ativo dos seus locais tem o código de barras %1.").arg(cd));
        fim();
        return;
    }
    const int idItem = int(q.field(QStringLiteral("idItem")).asInteger());
    const int idLocal = int(q.field(QStringLiteral("idLocal")).asInteger());
    const qint64 qtAtual = q.field(QStringLiteral("qtAtual")).asInteger();
    const bool semContagem = q.field(QStringLiteral("flSemContagem")).asBoolean();
    const QString nmItem = q.field(QStringLiteral("nmItem")).asString().trimmed();
    q.close();

    // Looks for the first Pendente row of the same item, and naLista records whether the item is
    // on the order at all. If it is but every such row is already Selecionado or Baixado, the scan
    // just clears the box with no message.
    int pendente = -1;
    bool naLista = false;
    for (int i = 0; i < m_itens.size(); ++i) {
        if (m_itens.at(i).idItem != idItem)
            continue;
        naLista = true;
        if (m_itens.at(i).status == Pendente) {
            pendente = i;
            break;
        }
    }
    if (pendente >= 0) {
        const int precisa = m_itens.at(pendente).quantidade();
        // The stock must cover this row's quantity unless the item local is flagged without count.
        // A row needing 3 with 2 in stock is refused, as is any row when stock is 0 or below.
        if ((qtAtual <= 0 || qtAtual < precisa) && !semContagem) {
            g.MSG_OK(nmItem + QStringLiteral(" com quantidade insuficiente em estoque."), true);
            fim();
            return;
        }
        // Re-reads this item's item local in the scanned location for its key, barcode, branch and
        // location names and catalogue value.
        TQuery l(QStringLiteral("SELECT idItemLocal, cdBarras, nmFilial, nmLocal, vlCatalogo FROM vwItemLocal (NoLock) WHERE idItem = :idItem AND idLocal = :idLocal"));
        l.bind(QStringLiteral("idItem"), idItem);
        l.bind(QStringLiteral("idLocal"), idLocal);
        l.open();
        if (l.eof()) {
            g.MSG_OK(QStringLiteral("Não foi encontrado o item no local definido pelo código de barras!"), true);
            fim();
            return;
        }
        TListaItens &r = m_itens[pendente];
        r.status = Selecionado;
        r.idItemLocal = int(l.field(QStringLiteral("idItemLocal")).asInteger());
        r.codBarras = l.field(QStringLiteral("cdBarras")).asString().trimmed();
        // A NULL catalogue value is kept as 0, and this value goes to @vlCompraRateio on save.
        r.vlCompraRateio = l.field(QStringLiteral("vlCatalogo")).isNull() ? 0.0 : l.field(QStringLiteral("vlCatalogo")).asFloat();
        lsvItens->topLevelItem(pendente)->setText(ColLocal, l.field(QStringLiteral("nmFilial")).asString().trimmed() + QStringLiteral(" - ")
                                                                + l.field(QStringLiteral("nmLocal")).asString().trimmed());
        MostraLinha(pendente);
    } else if (!naLista) {
        g.MSG_OK(QStringLiteral("Este Cód. de Barras não pertence a nenhum dos itens desta Ordem de Serviço."), true);
    }
    fim();
}

int TfrmBaixaItensOS::EscolheItemLocal(int idItem)
{
    // The picker is built on the heap and deleted right after exec. Geral().Coringa is read as the
    // chosen key only on OK; otherwise the result is 0.
    auto *frm = new TfrmCadEstoqueLocal2();
    frm->Secundaria = true;
    frm->Consulta = true;
    frm->idItemFiltro = idItem;
    // Only active item locals are offered, and the user cannot change that.
    frm->chkSomenteAtivos->setChecked(true);
    frm->chkSomenteAtivos->setEnabled(false);
    // The picker opens 25 pixels in from this window's top-left corner.
    const QPoint origem = mapToGlobal(QPoint(25, 25));
    frm->setPosicao(origem.x(), origem.y());
    const int r = frm->exec();
    delete frm;
    return r == ModalResult::OK ? Geral().Coringa.toInt() : 0;
}

void TfrmBaixaItensOS::ProcessaItemLocal(int idItemLocal)
{
    // 0 comes back when the picker was cancelled, and nothing happens.
    if (idItemLocal <= 0)
        return;
    TQuery q(QStringLiteral("SELECT cdBarras, qtAtual, flSemContagem FROM vwItemLocal (NoLock) WHERE idItemLocal = :id"));
    q.bind(QStringLiteral("id"), idItemLocal);
    q.open();
    if (q.eof())
        return;
    // The chosen item local passes through Escaneia by its barcode, so it meets the same matching
    // and quantity checks as a scanned code. Here only stock above 0 or the no-count flag is
    // required up front.
    if (q.field(QStringLiteral("qtAtual")).asInteger() > 0 || q.field(QStringLiteral("flSemContagem")).asBoolean())
        Escaneia(q.field(QStringLiteral("cdBarras")).asString());
    else
        Geral().MSG_OK(QStringLiteral("Quantidade insuficiente em estoque para este item."), true);
}

void TfrmBaixaItensOS::btnLocalizarClick()
{
    // Localizar does nothing while the window is blocked or while a barcode is typed in the box,
    // which Enter handles.
    if (m_bloqueada || !edtCodBarras->text().trimmed().isEmpty())
        return;
    ProcessaItemLocal(EscolheItemLocal(0));
}

void TfrmBaixaItensOS::lsvItensDblClick()
{
    // Works on the current row; with none, row is -1 and nothing happens.
    const int row = lsvItens->indexOfTopLevelItem(lsvItens->currentItem());
    if (row < 0 || m_bloqueada)
        return;
    if (m_itens.at(row).status == Baixado) {
        Geral().MSG_OK(QStringLiteral("Não é possível selecionar este item porque ele já foi baixado."), true);
        return;
    }
    // The picker is filtered to this row's item. Escaneia then selects the first Pendente row of
    // that item, which need not be the clicked one.
    ProcessaItemLocal(EscolheItemLocal(m_itens.at(row).idItem));
}

void TfrmBaixaItensOS::btnRemoverSelecaoClick()
{
    const int row = lsvItens->indexOfTopLevelItem(lsvItens->currentItem());
    if (row < 0) {
        Geral().MSG_OK(QStringLiteral("Selecione um item para remover a seleção."), true);
        return;
    }
    TListaItens &r = m_itens[row];
    // Only a Selecionado row can be reverted; Pendente and Baixado rows are left as they are.
    if (r.status != Selecionado)
        return;
    // Resetting the item local, barcode and catalogue value returns the row to how CarregaItens
    // built it, and MostraLinha then clears its location column.
    r.status = Pendente;
    r.idItemLocal = 0;
    r.codBarras.clear();
    r.vlCompraRateio = 0;
    MostraLinha(row);
}

void TfrmBaixaItensOS::btnSalvarClick()
{
    TGeral &g = Geral();
    // Nothing is saved while nothing is loaded or the window is blocked, which includes an order
    // with status 1 or 3.
    if (m_bloqueada || m_id <= 0)
        return;
    // One server time stamps every movement of this save.
    const QDateTime agora = g.DataServidor();
    int baixados = 0;
    bool statusMudou = false;
    bool falhou = false;
    for (int i = 0; i < m_itens.size(); ++i) {
        // The row is a copy, and the outcome is written back to m_itens[i] only after the commit.
        const TListaItens r = m_itens.at(i);
        if (r.status != Selecionado)
            continue;
        try {
            // Each row has its own transaction, so a failure undoes only the row being saved, and
            // rows committed before it stay issued.
            TTransacao t;
            TStoredProc mov(nullptr, QStringLiteral("SPIestMovimento_BaixaOS"));
            mov.setParam(QStringLiteral("@dtMovimento"), agora);
            mov.setParam(QStringLiteral("@dsMovimento"), m_venda ? QStringLiteral("Saída de Item para a Venda de Componente nº ") + m_numero
                                                                 : QStringLiteral("Saída de Item para a Os nº ") + m_numero);
            mov.setParam(QStringLiteral("@qtMovimento"), r.quantidade());
            // The movement value is the quantity times the unit value, e.g. 2 × 15.50 = 31.00. A
            // sub-component row has qtComponente 1 from sqlItens, so it carries its unit value.
            mov.setParam(QStringLiteral("@vlMovimento"), r.qtComponente * r.vlComponente);
            // A sale sends no document and no order key. An order sends its invoice note as "NF da
            // OS: ..." and its key.
            mov.setParam(QStringLiteral("@cdDocumento"), m_venda ? VarNull() : QVariant(QStringLiteral("NF da OS: ") + r.dsNotaFiscal.trimmed()));
            mov.setParam(QStringLiteral("@idItemLocal"), r.idItemLocal);
            mov.setParam(QStringLiteral("@idTipoMovimento"), TipoMovimentoBaixa);
            mov.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
            mov.setParam(QStringLiteral("@idOS"), m_venda ? VarNull() : QVariant(m_id));
            mov.setParam(QStringLiteral("@vlCompraRateio"), r.vlCompraRateio);
            t.exige(mov, QStringLiteral("O movimento de baixa foi recusado."));
            // The new movement key comes back in the @idMovimento parameter and is written to the
            // component row below.
            const QVariant idMovimento = mov.param(QStringLiteral("@idMovimento"));

            TStoredProc liga;
            // Chooses one of four links by row kind: order sub-component, order component, sale
            // sub-component or sale component. For a sale, idComponenteOS and idSubComponenteOS
            // hold the sale's keys under the aliases sqlItens gives them.
            if (!m_venda && r.idSubComponenteOS > 0) {
                liga.setProcedureName(QStringLiteral("SPUfunSubComponenteOs"));
                liga.setParam(QStringLiteral("@idSubComponenteOs"), r.idSubComponenteOS);
                liga.setParam(QStringLiteral("@idComponenteOS"), r.idComponenteOS);
                liga.setParam(QStringLiteral("@idSubComponente"), r.idComponente);
                liga.setParam(QStringLiteral("@idMovimento"), idMovimento);
                liga.setParam(QStringLiteral("@qtSubComponenteOS"), r.qtSubComponenteOS);
            } else if (!m_venda) {
                liga.setProcedureName(QStringLiteral("SPUfunComponenteOs"));
                liga.setParam(QStringLiteral("@idComponenteOs"), r.idComponenteOS);
                liga.setParam(QStringLiteral("@idComponente"), r.idComponente);
                liga.setParam(QStringLiteral("@idOS"), m_id);
                liga.setParam(QStringLiteral("@qtComponente"), r.qtComponente);
                liga.setParam(QStringLiteral("@vlComponente"), r.vlComponente);
                liga.setParam(QStringLiteral("@vlDesconto"), r.vlDesconto);
                liga.setParam(QStringLiteral("@idMovimento"), idMovimento);
            } else if (r.idSubComponenteOS > 0) {
                liga.setProcedureName(QStringLiteral("SPUfunSubComponenteVenda_idMovimento"));
                liga.setParam(QStringLiteral("@idSubComponenteVenda"), r.idSubComponenteOS);
                liga.setParam(QStringLiteral("@idMovimento"), idMovimento);
            } else {
                liga.setProcedureName(QStringLiteral("SPUfunComponenteVendaMovimento"));
                liga.setParam(QStringLiteral("@idComponenteVenda"), r.idComponenteOS);
                liga.setParam(QStringLiteral("@idMovimento"), idMovimento);
            }
            t.exige(liga, QStringLiteral("O componente não foi ligado ao movimento de baixa."));

            // the order leaves the executed status with its last pending row, in the same transaction
            bool fechaOS = false;
            // Runs after this row's link, so that row no longer counts as pending. A sale has no
            // status and skips this step.
            if (!m_venda && pendentesDaOS(m_id) == 0) {
                TStoredProc st(nullptr, QStringLiteral("SPUfunOS_idStatus"));
                st.setParam(QStringLiteral("@idOS"), m_id);
                st.setParam(QStringLiteral("@idStatusOS"), 3);
                st.setParam(QStringLiteral("@dsAteracaoStatus"), QStringLiteral("GVX-BaixaItemOS"));
                st.setParam(QStringLiteral("@nmUsuarioConectado"), g.Nome);
                st.setParam(QStringLiteral("@idUsuarioConectado"), g.idUsuario);
                t.exige(st, QStringLiteral("O status da OS não foi alterado."));
                fechaOS = true;
            }
            // A commit that fails goes to the same catch as a refused procedure.
            if (!t.commit())
                throw DbError(QStringLiteral("A baixa foi recusada."));
            // statusMudou stays true once any row closed the order, for the reload after the loop.
            statusMudou = statusMudou || fechaOS;
            m_itens[i].status = Baixado;
            m_itens[i].idMovimento = int(idMovimento.toLongLong());
            MostraLinha(i);
        } catch (...) {
            // this row was undone; the rows after it keep their selection
            g.MSG_OK(QStringLiteral("Falha na baixa do(s) item(s).") + QStringLiteral("\r\r") + TApplication::mensagemDe(std::current_exception()), true);
            // The loop stops and the reload is skipped, so rows already committed keep the Baixado
            // mark MostraLinha gave them.
            falhou = true;
            break;
        }
        ++baixados;
        // The message is shown after each saved row, counting up: 1, then 2, and so on.
        g.MSG_OK(QStringLiteral("Operação concluída! Foram baixados ") + QString::number(baixados) + QStringLiteral(" componentes."));
    }
    // When nothing was saved or a row failed, the rows stay as they are on screen without a
    // reload.
    if (falhou || baixados == 0)
        return;
    if (m_venda) {
        // A sale is reloaded whole, which also reads its rows again.
        CarregaVenda(m_id);
        return;
    }
    // Reading the rows again picks up the movement data of the rows just issued. When the order
    // was closed, CarregaOS reloads it with its new status, status 3 blocks the window, and the
    // message reads that status from lblStatus.
    const int id = m_id;
    CarregaItens();
    if (statusMudou) {
        CarregaOS(id);
        g.MSG_OK(QStringLiteral("O status da OS foi alterado para '") + lblStatus->text() + QStringLiteral("'."));
    }
}

bool TfrmBaixaItensOS::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the window and reports the key as handled; other keys return false.
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}
