#pragma once
#include <QString>
#include <functional>

// Task windows live in libraries above the main window (inventory, reports, ...). Each library
// registers how to open its windows under the window's class name; the main window's menu shows
// an entry only when its class is registered, so a new window is one registration away.
namespace RegistroJanelas {
using Abridor = std::function<void()>;   // opens the window (normally CriaForm, non-modal)

void registra(const QString &classe, Abridor abrir);
// Null when no library registered that class.
const Abridor *abridor(const QString &classe);
bool existe(const QString &classe);
}
