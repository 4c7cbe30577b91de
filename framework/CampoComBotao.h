#pragma once

class QToolButton;
class QWidget;

// A field with its look-up button ("...") beside it, as a form row shows it.
namespace CampoComBotao {
// The "..." button, named for tests and permissions.
QToolButton *Botao(QWidget *pai, const char *nome);
// The field stretched and the button at its right, in one widget for a form row.
QWidget *Linha(QWidget *pai, QWidget *campo, QWidget *botao);
}
