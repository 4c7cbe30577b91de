#pragma once

class QWidget;

namespace AreaMDI {
// Shows a window created on the heap as a child of the main window's MDI area, at its designed
// size (the frame grows around it), and makes it the active one; without an area (tests, tools)
// it is a top-level window. Either way the window is freed when closed.
void Mostra(QWidget *frm);
}
