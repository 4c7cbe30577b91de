/*
 * Builds the pieces of a confirmation window: selectable value labels, a bold heading and a button
 * row aligned to the right.
 */
#include "framework/FichaConfirmacao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace FichaConfirmacao {

QLabel *Valor(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel *Cabecalho(QWidget *pai, QBoxLayout *coluna, const QString &texto)
{
    auto *cab = new QLabel(texto, pai);
    QFont f = cab->font();
    f.setBold(true);
    cab->setFont(f);
    coluna->addWidget(cab);
    return cab;
}

QFormLayout *Valores(QWidget *pai, std::initializer_list<TValor> valores, QFormLayout *form)
{
    if (!form)
        form = new QFormLayout;
    for (const TValor &v : valores) {
        *v.label = Valor(pai, v.nome);
        form->addRow(v.rotulo, *v.label);
    }
    return form;
}

QBoxLayout *Botoes(std::initializer_list<QPushButton *> botoes)
{
    auto *h = new QHBoxLayout;
    // The stretch goes first so the buttons sit at the right.
    h->addStretch();
    for (QPushButton *b : botoes)
        h->addWidget(b);
    return h;
}

}
