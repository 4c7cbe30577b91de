/*
 * Looks up one tagged item by its tagging code and previews its movement history. The code is
 * looked up when Enter is pressed, or when the editor loses focus with text in it, and the item's
 * name is shown in a read-only field. The Visualizar button repeats that lookup and only then runs
 * the movements query into the report. That query joins each movement to its item, place and
 * movement type and to any rental.
 */
#include "assets/relatorios/ImpHistoricoItemTombamento.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "assets/relatorios/Filtros.h"
#include "framework/Layout.h"
#include "reports/Report.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kNaoEncontrado = QStringLiteral("Erro: não foi encontrado um item com este código.");
}

TfrmImpHistoricoItemTombamento::TfrmImpHistoricoItemTombamento(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Histórico de Itens de Tombamento"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edtCodigo = Layout::Edit(f, QStringLiteral("Código do Item"), "edtCodigo", 50);
    edtItem = Layout::Edit(f, QStringLiteral("Item"), "edtItem");
    // The name is only shown: it can't be typed in, and Tab skips it.
    edtItem->setReadOnly(true);
    edtItem->setFocusPolicy(Qt::NoFocus);
    v->addLayout(f);
    btnVisualizar = Layout::Botao(this, "btnVisualizar", QStringLiteral("Visualizar"));
    v->addWidget(btnVisualizar, 0, Qt::AlignRight);
    v->addStretch();
    resize(520, 140);
    edtCodigo->installEventFilter(this);
    connect(edtCodigo, &QLineEdit::returnPressed, this, [this] { LocalizaItem(); });
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmImpHistoricoItemTombamento::btnVisualizarClick);
}

bool TfrmImpHistoricoItemTombamento::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // Escape closes the window; any other key returns false and is left to other handling.
    close();
    return true;
}

bool TfrmImpHistoricoItemTombamento::eventFilter(QObject *watched, QEvent *event)
{
    // leaving the code with text looks the item up; leaving it empty does nothing
    if (watched == edtCodigo && event->type() == QEvent::FocusOut && !edtCodigo->text().trimmed().isEmpty())
        LocalizaItem();
    return TfrmSimples::eventFilter(watched, event);
}

bool TfrmImpHistoricoItemTombamento::LocalizaItem()
{
    const QString codigo = edtCodigo->text().trimmed();
    if (codigo.isEmpty())
        return false;
    // the typed code is a bound value, never part of the text
    const QVariant nome = Geral().Volte(QStringLiteral("Select nmItem From vwItemLocal (NoLock) Where cdTombamento = :codigo Order By idItemLocal"),
                                        QStringLiteral("nmItem"), SqlParams{{QStringLiteral(":codigo"), codigo}});
    // A null name is taken as no item with this code, and the old name is cleared so it can't be
    // shown against a wrong code.
    if (nome.isNull()) {
        edtItem->clear();
        Geral().MSG_OK(kNaoEncontrado, true);
        return false;
    }
    edtItem->setText(nome.toString());
    return true;
}

void TfrmImpHistoricoItemTombamento::btnVisualizarClick()
{
    auto &g = Geral();
    const QString codigo = edtCodigo->text().trimmed();
    // An empty code gets its own message and the focus, instead of the not-found message.
    if (codigo.isEmpty()) {
        g.MSG_OK(QStringLiteral("Digite o código de tombamento para localizar o item"), true);
        edtCodigo->setFocus();
        return;
    }
    // Looked up again so a code typed without Enter or leaving the field is still checked; an
    // unknown code stops here with the lookup's message.
    if (!LocalizaItem())
        return;
    // The rental join is a left join, so a movement without a rental still prints with empty
    // contract columns; rows follow movement order.
    TQuery q(QStringLiteral("Select IL.idItemLocal, I.nmItem, L.nmLocal, M.dtMovimento, M.qtMovimento, TM.nmMovimento, M.vlMovimento,"
                            " C.cdContrato, C.cdLocacao, C.dtLocacao"
                            " From estMovimento M (NoLock)"
                            " Inner Join estItemLocal IL (NoLock) On IL.idItemLocal = M.idItemLocal"
                            " Inner Join estItem I (NoLock) On I.idItem = IL.idItem"
                            " Inner Join estLocal L (NoLock) On L.idLocal = IL.idLocal"
                            " Inner Join estTipoMovimento TM (NoLock) On TM.idTipoMovimento = M.idTipoMovimento"
                            " Left Join cnvLocacao C (NoLock) On C.idMovimento = M.idMovimento"
                            " Where I.cdTombamento = :codigo"
                            " Order By M.idMovimento"));
    q.bind(QStringLiteral(":codigo"), codigo);
    q.open();
    Report rep;
    CarregaRelatorio(rep, QStringLiteral("HistoricoItemTombamento.fr3"), RelatoriosPatrimonio::Info());
    rep.setQuery(QStringLiteral("Relatorio"), q);
    rep.showPreview(this);
}
