#pragma once
#include <QList>
#include <QString>

// The main window's menus and toolbar as one table. Each row names where it goes, its caption
// (the hint for a toolbar button), its operation code and what it does: either a built-in action
// of the main window or a task window named by its class. Task windows live in the libraries
// above this one and register themselves in RegistroJanelas; a row whose class is not registered
// stays hidden, so switching a new window on takes only its registration.
namespace Menu {

enum class Acao {
    Janela,             // opens `classe` through RegistroJanelas
    Nenhuma,            // no action (hidden entries)
    Separador,
    FazerLogin,
    AlteraSenha,
    Reiniciar,
    InstalarUltima,
    InstalarPenultima,
    FecharPrograma,
    Calculadora,
    FecharTodas,
    RestaurarTodas,
    MinimizarTodas,
    OrganizarEmCascata,
    Novidades,
    Portal,
    Sobre,
    Procedimentos,
};

struct TEntrada {
    const char *menu;      // top-level menu caption; nullptr: a toolbar button
    const char *submenu;   // submenu caption inside `menu`, or nullptr
    const char *texto;     // caption, or the toolbar button's hint
    int codigo;            // operation code (0: never disabled)
    Acao acao;
    const char *classe;    // window class (or report name) for Acao::Janela
    bool oculta = false;   // designed invisible: nothing makes it visible
};

// Every row, in the order the menus and the toolbar show them.
const QList<TEntrada> &Tabela();

// Whether a row is shown now: not hidden by design, and, for a window, its class registered.
bool Visivel(const TEntrada &e);

// The top-level menus in the order of the menu bar.
QStringList MenusPrincipais();

}
