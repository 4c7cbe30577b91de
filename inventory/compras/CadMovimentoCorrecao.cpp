/*
 * Queues correction movements of several types, each with its own location, item, type, quantity,
 * unit value and value-update choice, and then writes them together. The type combo holds only
 * types marked for this window, and each entry carries its id and entry flag. Item lookups depend
 * on the type, so changing the type checks the chosen item again. Grid rows stay in the order of
 * m_linhas. Pressing Delete outside a text box removes the selected line. Concluding runs one
 * transaction that checks stock before each counted exit and, on a refusal, selects the offending
 * line.
 */
#include "inventory/compras/CadMovimentoCorrecao.h"
#include "app/Database.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"
#include "inventory/movimentos/Movimentos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace {
// A refusal the user must read as it is (not under the general error).
struct Recusa : std::runtime_error {
    using std::runtime_error::runtime_error;
};
}

TfrmCadMovimentoCorrecao::TfrmCadMovimentoCorrecao(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Movimentos a Serem Realizados"));
    Permissoes::setTag(this, CodigoJanela);
    resize(860, 600);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    v->addLayout(f);
    std::tie(edtLocal, btnLocal) = Movimentos::CampoEscolha(this, f, QStringLiteral("Local*"), "edtLocal", "btnLocal", QStringLiteral("Clique Para Escolher o Local..."));
    std::tie(edtItem, btnItem) = Movimentos::CampoEscolha(this, f, QStringLiteral("Item*"), "edtItem", "btnItem", QStringLiteral("Clique Para Escolher o Item..."));
    cbbTipoMovimento = new QComboBox(this);
    cbbTipoMovimento->setObjectName(QStringLiteral("cbbTipoMovimento"));
    f->addRow(QStringLiteral("Tipo de Movimento"), cbbTipoMovimento);
    edtQuantidade = Movimentos::Numero<TIntegerEdt>(this, "edtQuantidade", 120);
    f->addRow(QStringLiteral("Qtd. Em Unidade Medida(UN)*"), edtQuantidade);
    edtValor = Movimentos::Numero<TFloatEdt>(this, "edtValor", 160);
    f->addRow(QStringLiteral("Valor Unitário*"), edtValor);
    edtDocumento = Layout::Edit(f, QStringLiteral("Cód. Documento"), "edtDocumento", 20);
    chkAlterarValor = Layout::Check(this, "chkAlterarValor", QStringLiteral("Alterar Valor do Item Local"));
    // The checkbox gets a row with an empty label so it lines up with the fields.
    f->addRow(QString(), chkAlterarValor);
    // the batch's description goes after a fixed prefix in a 250-character column
    edtDescricao = Layout::Edit(f, QStringLiteral("Descrição do Movimento"), "edtDescricao", 200);
    btnIncluir = Layout::Botao(this, "btnIncluir", QStringLiteral("&Incluir"));
    v->addWidget(btnIncluir, 0, Qt::AlignLeft);

    // The header order must match the Coluna enum. The empty header is cIdTipo, hidden just below,
    // which holds the type id as text.
    grdItens = Movimentos::Grade(this, "grdItens",
                                 {QStringLiteral("Local"), QStringLiteral("Item"), QStringLiteral("Tipo Movimento"), QStringLiteral("Qtd"),
                                  QStringLiteral("Vl. Unitário"), QStringLiteral("Documento"), QStringLiteral("Sem Contagem"), QString(),
                                  QStringLiteral("Alterar Valor")});
    grdItens->setColumnHidden(cIdTipo, true);
    // Single selection means Delete removes exactly one line, the current row.
    grdItens->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItens->setColumnWidth(cLocal, 200);
    grdItens->setColumnWidth(cItem, 240);
    grdItens->setColumnWidth(cTipo, 200);
    v->addWidget(grdItens, 1);
    v->addWidget(new QLabel(QStringLiteral("Selecione o Item Deseja e Presione a tecla 'DELETE' para remover o Item da Lista"), this));
    const auto fim = Layout::OkCancelar(this, v, [this] { btnOKClick(); });
    btnOK = fim.ok;
    btnCancelar = fim.cancelar;

    connect(btnLocal, &QToolButton::clicked, this, [this] { Protegido([this] { btnLocalClick(); }); });
    connect(btnItem, &QToolButton::clicked, this, [this] { Protegido([this] { btnItemClick(); }); });
    connect(btnIncluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnIncluirClick(); }); });
    // The combo is filled before the change signal is connected, so its clear and fill do not run
    // the item re-check.
    MontaTipos();
    connect(cbbTipoMovimento, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { cbbTipoMovimentoChange(); }); });
}

void TfrmCadMovimentoCorrecao::MontaTipos()
{
    // Only types flagged for this window are listed, named as "movement - Entrada/Saída" and
    // sorted by that name.
    TQuery q(QStringLiteral("Select idTipoMovimento, CONCAT(nmMovimento, ' - ', Case When flEntrada = 1 Then 'Entrada' Else 'Saída' End) As nmTipo,"
                            " flEntrada From estTipoMovimento (NoLock) Where flExibeTelaCorrecao = 1 Order By nmTipo"));
    cbbTipoMovimento->clear();
    for (q.open(); !q.eof(); q.next())
        cbbTipoMovimento->addItem(q.field(QStringLiteral("nmTipo")).asString(),
                                  QVariantList{int(q.field(QStringLiteral("idTipoMovimento")).asInteger()), q.field(QStringLiteral("flEntrada")).asBoolean()});
    // The first type is preselected, and the index is -1 when the query returned none.
    cbbTipoMovimento->setCurrentIndex(cbbTipoMovimento->count() > 0 ? 0 : -1);
}

// This returns 0 when no type is chosen, because the empty list yields an invalid value.
int TfrmCadMovimentoCorrecao::TipoEscolhido() const { return cbbTipoMovimento->currentData().toList().value(0).toInt(); }

bool TfrmCadMovimentoCorrecao::DefineLocal(int idLocal)
{
    const Movimentos::Local l = Movimentos::LeLocal(idLocal);
    if (l.id <= 0)
        return false;
    // Changing location drops the chosen item and its quantity, value and document.
    if (m_local.id != idLocal)
        LimpaItem();
    m_local = l;
    edtLocal->setText(l.nome);
    return true;
}

bool TfrmCadMovimentoCorrecao::DefineItem(int idItemLocal)
{
    // The lookup uses the currently chosen type, so an item blocked for that type is refused.
    const Movimentos::Item i = Movimentos::LeItem(m_local.id, TipoEscolhido(), idItemLocal);
    if (i.idItemLocal <= 0)
        return false;
    m_item = i;
    edtItem->setText(i.nome);
    return true;
}

void TfrmCadMovimentoCorrecao::cbbTipoMovimentoChange()
{
    // Nothing happens when no item is chosen or the item is still offered for the new type.
    // DefineItem refreshes m_item in that case.
    if (m_item.idItemLocal <= 0 || DefineItem(m_item.idItemLocal))
        return;
    m_item = Movimentos::Item();
    edtItem->clear();
    Geral().MSG_OK(QStringLiteral("O item escolhido está bloqueado para este Tipo de Movimento. Escolha outro item."));
}

void TfrmCadMovimentoCorrecao::btnLocalClick()
{
    // Unlike the purchase-entry window, the location stays changeable with lines queued. Each line
    // keeps its own item-local key and location name.
    if (const int id = Movimentos::EscolheLocal(this))
        DefineLocal(id);
}

void TfrmCadMovimentoCorrecao::btnItemClick()
{
    if (const int id = Movimentos::EscolheItem(this, m_local.id, TipoEscolhido()))
        DefineItem(id);
}

// The document is cleared too, so each line needs its own document typed again.
void TfrmCadMovimentoCorrecao::LimpaItem()
{
    m_item = Movimentos::Item();
    edtItem->clear();
    edtQuantidade->Clear();
    edtValor->Clear();
    edtDocumento->clear();
}

void TfrmCadMovimentoCorrecao::btnIncluirClick()
{
    auto &g = Geral();
    // ValorDaLinha validates the inputs and returns the unit value in cents. A value of zero or
    // below stops the inclusion.
    const qint64 valor = Movimentos::ValorDaLinha(m_local, m_item, edtQuantidade, edtValor);
    if (valor <= 0)
        return;
    // An empty combo cannot supply a type id, so inclusion is refused.
    if (cbbTipoMovimento->currentIndex() < 0) {
        g.MSG_OK(QStringLiteral("Escolha o Tipo de Movimento!"));
        return;
    }
    // The type and its entry flag are copied into the line at inclusion, so later combo changes do
    // not alter queued lines.
    const QVariantList tipo = cbbTipoMovimento->currentData().toList();
    Linha l;
    l.idItemLocal = m_item.idItemLocal;
    l.idTipo = tipo.value(0).toInt();
    l.entrada = tipo.value(1).toBool();
    l.qt = edtQuantidade->Valor();
    l.valorCentavos = valor;
    l.semContagem = m_item.semContagem;
    l.alterarValor = chkAlterarValor->isChecked();
    l.documento = edtDocumento->text().trimmed();
    l.texto = edtItem->text();
    // The texts follow the Coluna order, with the type id going into the hidden column.
    const QStringList textos{m_local.nome,
                             edtItem->text(),
                             cbbTipoMovimento->currentText(),
                             QString::number(l.qt),
                             Formatos::Numero(valor / 100.0, 2, true),
                             l.documento,
                             l.semContagem ? QStringLiteral("S") : QStringLiteral("N"),
                             QString::number(l.idTipo),
                             l.alterarValor ? QStringLiteral("S") : QStringLiteral("N")};
    Movimentos::AdicionaLinha(grdItens, textos, l.idItemLocal);
    m_linhas.append(l);
    LimpaItem();
}

void TfrmCadMovimentoCorrecao::RemoveSelecionada()
{
    const int r = grdItens->currentRow();
    // The bounds check covers no selection (-1) and any row without a matching line.
    if (r < 0 || r >= m_linhas.size())
        return;
    m_linhas.removeAt(r);
    grdItens->removeRow(r);
}

bool TfrmCadMovimentoCorrecao::FormKeyDown(QKeyEvent *event)
{
    // Delete in a text box edits the text; anywhere else it takes the selected line out
    if (event->key() == Qt::Key_Delete && !qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
        // Returning true marks the key as handled by the window.
        RemoveSelecionada();
        return true;
    }
    return false;
}

void TfrmCadMovimentoCorrecao::btnOKClick()
{
    auto &g = Geral();
    if (m_linhas.isEmpty()) {
        g.MSG_OK(QStringLiteral("Sem Itens Informados!"));
        return;
    }
    // The typed description goes after a fixed prefix and is shared by every movement in the
    // batch.
    const QString descricao = QStringLiteral("Correções - Entrada Múltipla - ") + edtDescricao->text().trimmed();
    // The index is declared outside the try, so the Recusa handler can select the line that was
    // refused.
    int linha = 0;
    try {
        TTransacao t;
        const QDateTime agora = g.DataServidor();
        for (; linha < m_linhas.size(); ++linha) {
            const Linha &l = m_linhas.at(linha);
            // the stock as it is now, inside this transaction, after the batch's earlier lines
            if (!l.entrada && !l.semContagem) {
                TQuery q(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = :id"));
                q.bind(QStringLiteral(":id"), l.idItemLocal);
                q.open();
                // A missing row or too little stock refuses the line, e.g. qtAtual 5 against an
                // exit of 7. Entries and uncounted items skip this check.
                if (q.eof() || q.field(QStringLiteral("qtAtual")).asInteger() < l.qt)
                    throw Recusa(Movimentos::SemEstoque.toStdString());
            }
            const double valor = l.valorCentavos / 100.0;
            Movimentos::Movimento4 m;
            m.data = agora;
            m.qt = l.qt;
            m.descricao = descricao;
            m.documento = l.documento;
            m.valor = valor;
            m.idItemLocal = l.idItemLocal;
            m.idTipo = l.idTipo;
            // Uncounted items record the movement without changing stock.
            m.alteraEstoque = !l.semContagem;
            m.alteraValor = l.alterarValor;
            Movimentos::Grava(m, Movimentos::ErroGeral);
            if (l.alterarValor)
                Movimentos::AlteraValorItemLocal(l.idItemLocal, valor / l.qt, l.entrada, Movimentos::ErroGeral);
        }
        // A failed commit becomes a DbError and is reported as a general error.
        if (!t.commit())
            throw DbError(Movimentos::ErroGeral);
    } catch (const Recusa &e) {
        // The refused line is selected and its message shown as it is. All queued lines stay for
        // correction.
        grdItens->selectRow(linha);
        g.MSG_OK(QString::fromUtf8(e.what()), true);
        return;
    } catch (const std::exception &e) {
        // Any other failure shows the general error, and the queue is kept.
        Movimentos::MostraErroGeral(e);
        return;
    }
    g.MSG_OK(QStringLiteral("Movimentos Gravados com Sucesso!"));
    // After success the queue, location, item, description and checkbox are reset, and the first
    // type is preselected again.
    m_linhas.clear();
    grdItens->setRowCount(0);
    m_local = Movimentos::Local();
    edtLocal->clear();
    LimpaItem();
    edtDescricao->clear();
    chkAlterarValor->setChecked(false);
    cbbTipoMovimento->setCurrentIndex(cbbTipoMovimento->count() > 0 ? 0 : -1);
}
