#pragma once

class QWidget;
class TDBGrid;

namespace Inventario {

// Grid columns are at least as wide as their title and their values (a long text up to a limit),
// so neither is cut; on the window's first list it opens wide enough to show every column, within
// the screen (or the MDI area). Called after the columns are set (SetVisible).
void AjustaColunas(TDBGrid *grade, QWidget *janela = nullptr);

}
