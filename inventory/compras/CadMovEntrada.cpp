/*
 * Runs a purchase-invoice window. The user picks a location, then adds item lines whose unit price
 * and total are kept in cents. Grid rows stay in the same order as m_linhas, so a row index also
 * selects its line. One uploaded attachment is required before concluding. Concluding writes, in
 * one transaction, a purchase-entry movement for each line, the item-local value, a catalog price
 * when the location is a distribution centre, and an attachment record; each attachment record
 * names the same stored file. The attachment row is cleared after a successful commit, so
 * FormClose only removes from storage a file whose invoice was never concluded.
 */
#include "inventory/compras/CadMovEntrada.h"
#include "app/Database.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "documents/FileUtils.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace {

// Converts cents to reais and formats with two decimals, e.g. 123456 becomes 1234.56 before
// formatting.
QString Dinheiro(qint64 centavos) { return Formatos::Numero(centavos / 100.0, 2, true); }

// Written as the description of every movement this window concludes.
const QString kDescricao = QStringLiteral("Compra - Entrada Múltipla");
}

TfrmCadMovEntrada::TfrmCadMovEntrada(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Movimento COMPRA - ENTRADA"));
    Permissoes::setTag(this, CodigoJanela);
    resize(900, 580);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    v->addLayout(f);
    // Both choice buttons are wired below to handlers that go through DefineLocal and DefineItem.
    std::tie(edtLocal, btnLocal) = Movimentos::CampoEscolha(this, f, QStringLiteral("Local*"), "edtLocal", "btnLocal", QStringLiteral("Clique Para Escolher o Local..."));
    edtData = Layout::Edit(f, QStringLiteral("Data"), "edtData");
    // The date is shown only; it is filled from the server clock at the end of the constructor,
    // and concluding takes its own server timestamp.
    edtData->setReadOnly(true);
    edtData->setMaximumWidth(120);
    edtDocumento = Layout::Edit(f, QStringLiteral("Cód. Documento"), "edtDocumento", 20);
    std::tie(edtItem, btnItem) = Movimentos::CampoEscolha(this, f, QStringLiteral("Item*"), "edtItem", "btnItem", QStringLiteral("Clique Para Escolher o Item..."));
    edtCdBarras = Layout::Edit(f, QStringLiteral("Cód. de Barras"), "edtCdBarras");
    edtCdBarras->setReadOnly(true);
    edtCdBarras->setMaximumWidth(160);
    edtQuantidade = Movimentos::Numero<TIntegerEdt>(this, "edtQuantidade", 120);
    lblQuantidade = new QLabel(QStringLiteral("Qtd. Em Unidade Medida(UN)*"), this);
    lblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    f->addRow(lblQuantidade, edtQuantidade);
    edtValorUnitario = Movimentos::Numero<TFloatEdt>(this, "edtValorUnitario", 160);
    f->addRow(QStringLiteral("Valor Unitário*"), edtValorUnitario);
    edtValorTotal = Movimentos::Numero<TFloatEdt>(this, "edtValorTotal", 160);
    // The line total is derived by Recalcula and cannot be typed.
    edtValorTotal->setReadOnly(true);
    f->addRow(QStringLiteral("Valor Total"), edtValorTotal);

    auto *hb = new QHBoxLayout;
    btnIncluir = Layout::Botao(this, "btnIncluir", QStringLiteral("Incluir"));
    btnExcluir = Layout::Botao(this, "btnExcluir", QStringLiteral("Excluir "));
    hb->addWidget(btnIncluir);
    hb->addWidget(btnExcluir);
    hb->addStretch();
    lblTotalNota = new QLabel(this);
    lblTotalNota->setObjectName(QStringLiteral("lblTotalNota"));
    QFont negrito = lblTotalNota->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    lblTotalNota->setFont(negrito);
    lblTotalNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width is sized for a large total, so the label does not resize the button row as
    // the total grows.
    lblTotalNota->setMinimumWidth(QFontMetrics(negrito).horizontalAdvance(QStringLiteral("Total Nota : R$ 9.999.999.999,99")));
    hb->addWidget(lblTotalNota);
    v->addLayout(hb);

    // The header order must match the Coluna enum, because the code addresses cells by cBarras,
    // cQtd, cUnitario and cTotal.
    grdItens = Movimentos::Grade(this, "grdItens",
                                 {QStringLiteral("Cód. de Barras"), QStringLiteral("Item"), QStringLiteral("Qtd"), QStringLiteral("Vl. Unitário"),
                                  QStringLiteral("Vl. Total"), QStringLiteral("Documento"), QStringLiteral("Sem Contagem"), QStringLiteral("Cód. Item"),
                                  QStringLiteral("Centro Distribuição")});
    grdItens->setColumnWidth(cBarras, 120);
    grdItens->setColumnWidth(cItem, 280);
    v->addWidget(grdItens, 2);

    auto *anexos = new QGroupBox(QStringLiteral("Anexo"), this);
    auto *va = new QVBoxLayout(anexos);
    auto *ha = new QHBoxLayout;
    btnAnexar = Layout::Botao(anexos, "btnAnexar", QStringLiteral("Anexar"));
    btnExcluirAnexo = Layout::Botao(anexos, "btnExcluirAnexo", QStringLiteral("Excluir Anexo"));
    ha->addWidget(btnAnexar);
    ha->addWidget(btnExcluirAnexo);
    ha->addStretch();
    va->addLayout(ha);
    grdAnexos = Movimentos::Grade(anexos, "grdAnexos", {QStringLiteral("Nome do Anexo"), QStringLiteral("Tamanho")});
    grdAnexos->setColumnWidth(0, 360);
    grdAnexos->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is sized for a single row, since btnAnexarClick allows only one attachment.
    grdAnexos->setMaximumHeight(64);
    va->addWidget(grdAnexos);
    v->addWidget(anexos);

    const auto fim = Layout::OkCancelar(this, v, [this] { btnConcluirClick(); }, "btnConcluir", "btnCancelar",
                                        QStringLiteral("Concluir Cadastro de Compra"), QStringLiteral("Cancelar o Cadastro de Compra"));
    btnConcluir = fim.ok;
    btnCancelar = fim.cancelar;

    // Every button handler runs inside Protegido rather than being called directly.
    connect(btnLocal, &QToolButton::clicked, this, [this] { Protegido([this] { btnLocalClick(); }); });
    connect(btnItem, &QToolButton::clicked, this, [this] { Protegido([this] { btnItemClick(); }); });
    connect(btnIncluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnIncluirClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(btnAnexar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAnexarClick(); }); });
    connect(btnExcluirAnexo, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirAnexoClick(); }); });
    // The total preview is refreshed when editing of either quantity or unit price finishes, not
    // on each keystroke.
    connect(edtQuantidade, &QLineEdit::editingFinished, this, [this] { Recalcula(); });
    connect(edtValorUnitario, &QLineEdit::editingFinished, this, [this] { Recalcula(); });

    edtData->setText(Geral().DataServidor().toString(QStringLiteral("dd/MM/yyyy")));
    // Shows "R$ 0,00"-style zero total before any line exists.
    MostraTotal();
}

TfrmCadMovEntrada::~TfrmCadMovEntrada() = default;

// ---------- choices

bool TfrmCadMovEntrada::DefineLocal(int idLocal)
{
    // An id of zero or below means the location was not found, and the current state stays
    // untouched.
    const Movimentos::Local l = Movimentos::LeLocal(idLocal);
    if (l.id <= 0)
        return false;
    // Choosing a different location drops the chosen item, because item-local keys belong to one
    // location. Choosing the same location again keeps it.
    if (m_local.id != idLocal)
        LimpaItem();
    m_local = l;
    edtLocal->setText(l.nome);
    edtDocumento->setFocus();
    return true;
}

bool TfrmCadMovEntrada::DefineItem(int idItemLocal)
{
    // The item is looked up for the current location and the purchase-entry type. A key of zero or
    // below means the item is not offered there.
    const Movimentos::Item i = Movimentos::LeItem(m_local.id, TipoCompraEntrada, idItemLocal);
    if (i.idItemLocal <= 0)
        return false;
    m_item = i;
    edtItem->setText(m_item.nome);
    edtCdBarras->setText(m_item.cdBarras);
    // The quantity label takes the item's unit of measure, and LimpaItem restores the generic
    // label.
    lblQuantidade->setText(QStringLiteral("Qtd. Em ") + m_item.unidade);
    edtQuantidade->setFocus();
    return true;
}

void TfrmCadMovEntrada::btnLocalClick()
{
    // The location cannot change while lines exist. Each line took the location's
    // distribution-centre flag and an item-local key from it.
    if (!m_linhas.isEmpty())
        return;
    // A zero from the chooser means nothing was chosen.
    if (const int id = Movimentos::EscolheLocal(this))
        DefineLocal(id);
}

void TfrmCadMovEntrada::btnItemClick()
{
    if (const int id = Movimentos::EscolheItem(this, m_local.id, TipoCompraEntrada))
        DefineItem(id);
}

// ---------- lines

void TfrmCadMovEntrada::Recalcula()
{
    // The unit price is rounded to cents first, so the preview equals the line total
    // btnIncluirClick will store. For example, 12.349 becomes 1235 cents, and a quantity of 3
    // shows 37.05 rather than 37.047.
    const qint64 unitario = qRound64(edtValorUnitario->Valor() * 100.0);
    edtValorTotal->SetValor(edtQuantidade->Valor() * unitario / 100.0);
}

void TfrmCadMovEntrada::MostraTotal() { lblTotalNota->setText(QStringLiteral("Total Nota : R$ ") + Dinheiro(m_totalCentavos)); }

// Keeps the location button in step with the guard in btnLocalClick.
void TfrmCadMovEntrada::AtualizaLocalEditavel() { btnLocal->setEnabled(m_linhas.isEmpty()); }

// Only the item fields are reset. The location and the document stay for the next line.
void TfrmCadMovEntrada::LimpaItem()
{
    m_item = Movimentos::Item();
    edtItem->clear();
    edtCdBarras->clear();
    edtQuantidade->Clear();
    edtValorUnitario->Clear();
    edtValorTotal->Clear();
    lblQuantidade->setText(QStringLiteral("Qtd. Em Unidade Medida(UN)*"));
}

void TfrmCadMovEntrada::btnIncluirClick()
{
    // ValorDaLinha checks the location, item, quantity and price and returns the unit price in
    // cents. A value of zero or below stops the inclusion.
    const qint64 unitario = Movimentos::ValorDaLinha(m_local, m_item, edtQuantidade, edtValorUnitario);
    if (unitario <= 0)
        return;
    Linha l;
    l.idItemLocal = m_item.idItemLocal;
    l.idItem = m_item.idItem;
    l.qt = edtQuantidade->Valor();
    l.unitarioCentavos = unitario;
    // The total is an exact integer in cents, e.g. 4 × 1235 = 4940, so m_totalCentavos never
    // accumulates rounding.
    l.totalCentavos = l.qt * unitario;
    l.semContagem = m_item.semContagem;
    l.centroDistribuicao = m_local.centroDistribuicao;
    // The document is read per line, so lines of one invoice can carry different documents.
    l.documento = edtDocumento->text().trimmed();
    // The texts follow the Coluna order. The item-local key goes into the first cell's
    // Qt::UserRole through AdicionaLinha.
    const QStringList textos{m_item.cdBarras,
                             m_item.nome,
                             QString::number(l.qt),
                             Dinheiro(l.unitarioCentavos),
                             Dinheiro(l.totalCentavos),
                             l.documento,
                             l.semContagem ? QStringLiteral("S") : QStringLiteral("N"),
                             QString::number(l.idItem),
                             l.centroDistribuicao ? QStringLiteral("S") : QStringLiteral("N")};
    const int r = Movimentos::AdicionaLinha(grdItens, textos, l.idItemLocal);
    QTableWidgetItem *marca = grdItens->item(r, cBarras);
    // The first cell is made checkable, and btnExcluirClick removes the checked rows.
    marca->setFlags(marca->flags() | Qt::ItemIsUserCheckable);
    marca->setCheckState(Qt::Unchecked);
    for (int c : {cQtd, cUnitario, cTotal})
        grdItens->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The line is appended at the same point the row is added, which keeps m_linhas[r] matching
    // grid row r.
    m_linhas.append(l);
    m_totalCentavos += l.totalCentavos;
    MostraTotal();
    LimpaItem();
    // With at least one line present, this disables the location button.
    AtualizaLocalEditavel();
    btnItem->setFocus();
}

void TfrmCadMovEntrada::btnExcluirClick()
{
    // The loop walks bottom-up, so removing a row does not shift the rows still to be visited, and
    // each m_linhas index stays aligned.
    for (int r = grdItens->rowCount() - 1; r >= 0; --r) {
        if (grdItens->item(r, cBarras)->checkState() != Qt::Checked)
            continue;
        // The invoice total drops by the line's exact cents before the line is removed.
        m_totalCentavos -= m_linhas.at(r).totalCentavos;
        m_linhas.removeAt(r);
        grdItens->removeRow(r);
    }
    MostraTotal();
    // The location becomes choosable again once every line is gone.
    AtualizaLocalEditavel();
}

// ---------- the attachment

QString TfrmCadMovEntrada::AnexoPendente() const
{
    // The stored object name sits in Qt::UserRole of the first cell. Row 0 is the only row, and an
    // empty string means no attachment.
    return grdAnexos->rowCount() > 0 ? grdAnexos->item(0, 0)->data(Qt::UserRole).toString() : QString();
}

void TfrmCadMovEntrada::DescartaAnexo(const QString &nome)
{
    // Storage failure is thrown rather than reported, so each caller chooses how to react.
    if (!Movimentos::DescartaObjeto(nome))
        throw std::runtime_error("Não foi possível excluir o arquivo do armazenamento.");
}

void TfrmCadMovEntrada::btnAnexarClick()
{
    auto &g = Geral();
    // A second upload is refused while a row exists. This keeps AnexoPendente's single-row reading
    // valid.
    if (grdAnexos->rowCount() > 0) {
        g.MSG_OK(QStringLiteral("Só é permitido um anexo! Remova o atual para adicionar outro."));
        return;
    }
    Movimentos::Anexo a;
    try {
        a = Movimentos::EnviaAnexo({btnAnexar, btnExcluirAnexo});
    } catch (const Movimentos::FalhaEnvio &e) {
        g.MSG_OK(QString::fromUtf8(e.what()), true);
        return;
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("Falha ao anexar arquivos!\r") + QString::fromUtf8(e.what()), true);
        return;
    }
    // An empty file path ends without adding a row or showing success.
    if (a.arquivo.isEmpty())
        return;
    // The grid shows the name without its stamp and keeps the full stored name for discard and
    // conclusion.
    Movimentos::AdicionaLinha(grdAnexos, {Arquivos::NomeSemCarimbo(a.nome), a.tamanho}, a.nome);
    g.MSG_OK(QStringLiteral("Arquivo Salvo com Sucesso!"));
}

void TfrmCadMovEntrada::btnExcluirAnexoClick()
{
    // For row r, the lambda gives ExcluiAnexo the stored name from Qt::UserRole paired with 0.
    Movimentos::ExcluiAnexo(grdAnexos, [this](int r) { return std::pair{grdAnexos->item(r, 0)->data(Qt::UserRole).toString(), 0}; });
}

// An invoice never concluded takes its uploaded file with it.
void TfrmCadMovEntrada::FormClose()
{
    // Nothing is discarded once the row has been cleared, which happens after a successful
    // conclusion.
    const QString nome = AnexoPendente();
    if (nome.isEmpty())
        return;
    try {
        DescartaAnexo(nome);
    } catch (const std::exception &) {
        // a storage that cannot be reached keeps the orphan; the window still closes
    }
    // The row is cleared whether or not the discard succeeded, so a later call finds nothing
    // pending.
    grdAnexos->setRowCount(0);
}

// ---------- concluding

void TfrmCadMovEntrada::btnConcluirClick()
{
    auto &g = Geral();
    // Both at least one line and the attachment are required before anything is written.
    if (m_linhas.isEmpty()) {
        g.MSG_OK(QStringLiteral("Sem Itens Informados!"));
        return;
    }
    const QString anexo = AnexoPendente().trimmed();
    if (anexo.isEmpty()) {
        g.MSG_OK(QStringLiteral("Sem Anexo Informado!"));
        return;
    }
    // The size text is taken as displayed and recorded with every movement's attachment.
    const QString tamanho = grdAnexos->item(0, 1)->text();
    try {
        // All writes below run under t. Any throw leaves the loop before commit and reaches the
        // catch.
        TTransacao t;
        // One server timestamp is shared by all movements and attachment records of the invoice.
        const QDateTime agora = g.DataServidor();
        for (const Linha &l : std::as_const(m_linhas)) {
            const double unitario = l.unitarioCentavos / 100.0;
            Movimentos::Movimento4 m;
            m.data = agora;
            m.qt = l.qt;
            m.descricao = kDescricao;
            m.documento = l.documento;
            m.valor = l.totalCentavos / 100.0;
            m.idItemLocal = l.idItemLocal;
            m.idTipo = TipoCompraEntrada;
            // Lines of items marked "sem contagem" record the movement without changing stock.
            m.alteraEstoque = !l.semContagem;
            m.alteraValor = true;
            m.vlAlteracao = unitario;
            // Grava returns the new movement's id, which GravaAnexo needs to link the file.
            const int idMovimento = Movimentos::Grava(m, Movimentos::ErroGeral);
            // The item-local value is set to this line's unit price in reais.
            Movimentos::AlteraValorItemLocal(l.idItemLocal, unitario, true, Movimentos::ErroGeral);

            // the catalog price follows the purchases of the distribution centres
            if (l.centroDistribuicao) {
                TStoredProc c(nullptr, QStringLiteral("SPUestItemValor"));
                c.setParam(QStringLiteral("@idItem"), l.idItem);
                c.setParam(QStringLiteral("@valor"), unitario);
                c.setParam(QStringLiteral("@Tipo"), 1);
                // exige runs the procedure through the transaction and raises ErroGeral on
                // failure.
                t.exige(c, Movimentos::ErroGeral);
            }

            // Each movement gets its own attachment record pointing to the same stored file and
            // size.
            Movimentos::GravaAnexo(idMovimento, anexo, tamanho, agora, Movimentos::ErroGeral);
        }
        // A failed commit becomes a DbError, so it takes the same error path as a failed write.
        if (!t.commit())
            throw DbError(Movimentos::ErroGeral);
    } catch (const std::exception &e) {
        // On failure the lines and the attachment row stay, so the user can retry. Closing instead
        // would discard the file.
        Movimentos::MostraErroGeral(e);
        return;
    }
    // the file now belongs to the movements: clearing the window keeps it
    grdAnexos->setRowCount(0);
    g.MSG_OK(QStringLiteral("Movimentos de Entrada Gravada com Sucesso!"));
    // Limpa runs only after the attachment row is cleared, so it does not remove the stored file.
    Limpa();
}

void TfrmCadMovEntrada::Limpa()
{
    // The whole window is reset, including the location, the lines, the total and the location
    // button state.
    m_local = Movimentos::Local();
    edtLocal->clear();
    LimpaItem();
    edtDocumento->clear();
    m_linhas.clear();
    grdItens->setRowCount(0);
    grdAnexos->setRowCount(0);
    m_totalCentavos = 0;
    MostraTotal();
    AtualizaLocalEditavel();
}
