#pragma once
#include <QString>
#include <QVariant>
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

// Windows that another area opens with arguments and whose answer it reads (look-ups that return
// the chosen key, viewers given a list of files): registered under the window's class name too.
// The caller passes named arguments ("parent" may carry a QWidget * as QVariant) and gets the
// window's answer, an invalid QVariant when the user chose nothing.
using Chamada = std::function<QVariant(const QVariantMap &argumentos)>;
void registraChamada(const QString &classe, Chamada chamada);
bool existeChamada(const QString &classe);
// Throws std::runtime_error when no library registered that class.
QVariant chama(const QString &classe, const QVariantMap &argumentos = {});
}

