#pragma once
#include <QIcon>

namespace Menu {
struct TEntrada;
}

// The program's pictures: its own icon (every window's), and one icon for each menu entry and
// toolbar button. Entries take Qt's standard icons, the same set the record windows' toolbars
// use, chosen by what the entry does, so one kind of window shows one picture everywhere.
namespace Icones {

// The program's icon, drawn at the usual sizes.
QIcon programa();

// The icon of a row of the menu table (a null icon for separators).
QIcon daEntrada(const Menu::TEntrada &e);

}
