/*
 * Shows a heap-created form inside the main window's MDI area when there is one, freed when
 * closed.
 */
#include "app/AreaMDI.h"
#include "app/FormSimples.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace AreaMDI {

void Mostra(QWidget *frm)
{
    QMdiArea *area = TfrmSimples::areaMDI();
    if (!area) {
        frm->setAttribute(Qt::WA_DeleteOnClose);
        frm->show();
        return;
    }
    // Only a form resized explicitly keeps its size: the frame's share (subwindow size minus form
    // size) is added to the designed size.
    const bool dimensionada = frm->testAttribute(Qt::WA_Resized);
    const QSize projetada = frm->size();
    QMdiSubWindow *sub = area->addSubWindow(frm);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    frm->show();
    sub->show();
    if (dimensionada)
        sub->resize(sub->size() - frm->size() + projetada);
    area->setActiveSubWindow(sub);
}

}
