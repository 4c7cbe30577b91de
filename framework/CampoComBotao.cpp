/*
 * Builds the "..." look-up button and packs it with its field into one widget for a form row.
 */
#include "framework/CampoComBotao.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace CampoComBotao {

QToolButton *Botao(QWidget *pai, const char *nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    return b;
}

QWidget *Linha(QWidget *pai, QWidget *campo, QWidget *botao)
{
    auto *w = new QWidget(pai);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the field all spare width, while the button keeps its own size.
    h->addWidget(campo, 1);
    h->addWidget(botao);
    return w;
}

}
