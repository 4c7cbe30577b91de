#pragma once
#include <QString>

#include <initializer_list>

class QBoxLayout;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

// The layout of a window that shows one registered request for a decision (a transfer to confirm
// or delete): a bold heading, the request's values as selectable labels, and the buttons at the
// right. The values are filled by the window after it reads the request.
//
//   FichaConfirmacao::Cabecalho(this, v, "Foi registrada a seguinte transferência:");
//   v->addLayout(FichaConfirmacao::Valores(this, {{"Data:", "lblData", &lblData}, ...}));
//   v->addLayout(FichaConfirmacao::Botoes({btnConfirmar, btnExcluir}));
namespace FichaConfirmacao {

struct TValor {
    QString rotulo;
    const char *nome;   // object name, what tests find the label by
    QLabel **label;
};

// A label for a value read from the database: selectable, so it can be copied.
QLabel *Valor(QWidget *pai, const char *nome);
// The bold heading, appended to `coluna`.
QLabel *Cabecalho(QWidget *pai, QBoxLayout *coluna, const QString &texto);
// One form row per value, the labels made on `pai`, in the given order. With `form`, the rows are
// added to it; without, to a new form that is returned for the caller to place.
QFormLayout *Valores(QWidget *pai, std::initializer_list<TValor> valores, QFormLayout *form = nullptr);
// The buttons in a row, pushed to the right.
QBoxLayout *Botoes(std::initializer_list<QPushButton *> botoes);

}
