#pragma once

class QAbstractButton;
class QLineEdit;

// Turns Botao into a search button inside Edit: the button sits at the edit's right end (the
// edit widens by the button's width when the two were placed side by side), hint "Pesquisar...".
// While the edit has the focus and is empty it shows "Pressione Enter para pesquisar..."; Enter
// clicks the button when the button is enabled.
void BtnEdit(QLineEdit *Edit, QAbstractButton *Botao);
