#include "framework/Destaque.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>

namespace Destaque {

void Realca(QLineEdit *edit, const QString &trecho, const QColor &cor)
{
    // A line edit takes character formats only through an input-method event (offsets relative to
    // the cursor); a read-only one ignores such events, so it is opened for the moment of the call.
    QList<QInputMethodEvent::Attribute> formatos;
    const int inicio = trecho.isEmpty() ? -1 : edit->text().indexOf(trecho);
    if (inicio >= 0) {
        QTextCharFormat f;
        f.setForeground(cor);
        formatos << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, inicio - edit->cursorPosition(), int(trecho.size()), f);
    }
    const bool somenteLeitura = edit->isReadOnly();
    edit->setReadOnly(false);
    QInputMethodEvent e(QString(), formatos);
    QCoreApplication::sendEvent(edit, &e);
    edit->setReadOnly(somenteLeitura);
}

}
