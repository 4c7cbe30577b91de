/*
 * Sizes a grid so nothing is cut: each visible column widens to fit its title and its content. On
 * the first call for a window, which a dynamic property marks, the window (or its MDI frame) grows
 * by what the columns lack, capped by the MDI area or the screen.
 */
#include "inventory/Larguras.h"
#include "app/DbGrid.h"
#include "app/FormSimples.h"

#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

namespace Inventario {

namespace {
constexpr int kTextoMaximo = 400;   // a long name does not widen its column beyond this
const char *const kAjustada = "larguraAjustada";
}

void AjustaColunas(TDBGrid *grade, QWidget *janela)
{
    QHeaderView *cabecalho = grade->horizontalHeader();
    // The row header, when shown, also takes horizontal room, so the sum starts with its width.
    int total = grade->verticalHeader()->isVisible() ? grade->verticalHeader()->width() : 0;
    for (int c = 0; c < cabecalho->count(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        // Columns only grow: a current width of 80, a title needing 120 and a longest value of 900
        // give max(80, 120, 400) = 400.
        const int largura = std::max({grade->columnWidth(c), cabecalho->sectionSizeHint(c), qMin(static_cast<QAbstractItemView *>(grade)->sizeHintForColumn(c), kTextoMaximo)});
        if (largura != grade->columnWidth(c))
            grade->setColumnWidth(c, largura);
        total += largura;
    }
    if (!janela || janela->property(kAjustada).toBool())
        return;
    janela->setProperty(kAjustada, true);
    if (janela->layout())
        janela->layout()->activate();
    // what the grid needs beyond its visible part, added to the window
    const int falta = total + grade->verticalScrollBar()->sizeHint().width() + 2 * grade->frameWidth() - grade->viewport()->width()
                      - (grade->verticalScrollBar()->isVisible() ? grade->verticalScrollBar()->width() : 0);
    if (falta <= 0)
        return;
    auto *simples = qobject_cast<TfrmSimples *>(janela);
    QMdiSubWindow *sub = simples ? simples->subJanelaMDI() : nullptr;
    QWidget *moldura = sub ? static_cast<QWidget *>(sub) : janela;
    int limite = 0;
    if (sub && sub->mdiArea())
        limite = sub->mdiArea()->viewport()->width();
    else if (QScreen *tela = janela->screen())
        limite = tela->availableGeometry().width();
    // A frame 600 wide, a shortfall of 250 and an MDI viewport of 800 give 800; with no limit
    // found, the frame simply grows by the shortfall.
    const int largura = limite > 0 ? qMin(moldura->width() + falta, limite) : moldura->width() + falta;
    if (largura > moldura->width())
        moldura->resize(largura, moldura->height());
}

}
