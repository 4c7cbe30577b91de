#include "framework/Teclado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace Teclado {

namespace {

bool g_escapeDePopup = false;
quint64 g_momento = 0;

// Every key press starts with its shortcut check: whether a pop-up was open then decides.
class Observador : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress && t != QEvent::KeyRelease)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Escape)
            return false;
        // one press is seen several times (its shortcut check travels up the widgets, and the
        // list closes on the way): the same timestamp is the same press
        if (t == QEvent::KeyRelease) {
            if (!k->isAutoRepeat())
                g_escapeDePopup = false;
        } else if (QApplication::activePopupWidget()) {
            g_escapeDePopup = true;
            g_momento = k->timestamp();
        } else if (t == QEvent::ShortcutOverride && k->timestamp() != g_momento) {
            g_escapeDePopup = false;
        }
        return false;
    }
};

}

void Observa()
{
    static QPointer<Observador> observador;
    if (!observador && qApp) {
        observador = new Observador(qApp);
        qApp->installEventFilter(observador);
    }
}

bool EscapeDePopup(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape && (g_escapeDePopup || QApplication::activePopupWidget());
}

}
