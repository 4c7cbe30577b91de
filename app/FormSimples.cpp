#include "app/FormSimples.h"
#include "app/KeyPreview.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

QPointer<QMdiArea> g_area;

// Where the key event currently being delivered started (known when the program's application
// object dispatches it; otherwise guessed from the last event seen).
QEvent *g_originEvent = nullptr;
QObject *g_originReceiver = nullptr;
QEvent *g_lastEvent = nullptr;
QPointer<QObject> g_lastReceiver;
int g_lastKey = 0;

bool firstDelivery(QObject *obj, QKeyEvent *e)
{
    if (g_originEvent == e)
        return obj == g_originReceiver;
    // a key the focused control ignored travels up to its parents: only its first stop counts
    QWidget *w = static_cast<QWidget *>(obj);
    const bool propagated = g_lastEvent == e && g_lastKey == e->key() && g_lastReceiver && g_lastReceiver != obj
                            && g_lastReceiver->isWidgetType() && w->isAncestorOf(static_cast<QWidget *>(g_lastReceiver.data()));
    if (propagated)
        return false;
    g_lastEvent = e;
    g_lastReceiver = obj;
    g_lastKey = e->key();
    return true;
}

// The program's window that owns `w`: the nearest TfrmSimples above it, without leaving the
// top-level window `w` is in. A message box, a drop-down list or any other window opened over a
// form is a window of its own: its keys are never the form's.
TfrmSimples *formDe(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<TfrmSimples *>(w))
            return form;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool teclaEnter(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class KeyPreviewFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !obj->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!firstDelivery(obj, key))
            return false;
        auto *widget = static_cast<QWidget *>(obj);
        TfrmSimples *form = formDe(widget);
        if (!form)
            return false;
        if (form->previewKey(key)) {
            key->accept();
            return true;
        }
        // Enter on a focused push or tool button presses it, as it does in a dialog
        if (teclaEnter(key))
            if (auto *botao = qobject_cast<QAbstractButton *>(widget);
                botao && (qobject_cast<QPushButton *>(botao) || qobject_cast<QToolButton *>(botao)) && botao->isEnabled() && botao->isVisible()) {
                key->accept();
                botao->click();
                return true;
            }
        return false;
    }
};

void ensureKeyPreview()
{
    static QPointer<KeyPreviewFilter> filter;
    if (!filter && qApp) {
        filter = new KeyPreviewFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

}

namespace KeyPreview {
void beginDelivery(QEvent *event, QObject *receiver)
{
    g_originEvent = event;
    g_originReceiver = receiver;
}
void endDelivery(QEvent *previousEvent, QObject *previousReceiver)
{
    g_originEvent = previousEvent;
    g_originReceiver = previousReceiver;
}
QEvent *currentEvent() { return g_originEvent; }
QObject *currentReceiver() { return g_originReceiver; }
}

TfrmSimples::TfrmSimples(QWidget *owner) : QWidget(owner, owner ? Qt::Window : Qt::WindowFlags())
{
    ensureKeyPreview();
}

TfrmSimples::~TfrmSimples()
{
    if (m_loop)
        m_loop->exit(0);
}

QMdiArea *TfrmSimples::areaMDI() { return g_area; }
void TfrmSimples::defineAreaMDI(QMdiArea *area) { g_area = area; }

QMdiSubWindow *TfrmSimples::subJanelaMDI() const { return qobject_cast<QMdiSubWindow *>(parentWidget()); }

void TfrmSimples::setPosicao(int left, int top)
{
    m_posicionada = true;
    move(left, top);
}

void TfrmSimples::centraNaTela()
{
    QScreen *screen = nullptr;
    if (QWidget *active = QApplication::activeWindow())
        screen = active->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect g = screen->availableGeometry();
    move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
}

void TfrmSimples::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (isWindow() && !m_posicionada && !m_centrada) {
        m_centrada = true;
        centraNaTela();
    }
    FormShow();
}

void TfrmSimples::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_loop && !event->spontaneous())
        m_loop->exit(0);
}

void TfrmSimples::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    if (!m_resultSet)
        m_result = ModalResult::Cancel;
    // closing the window itself must take its MDI frame along (and free both)
    if (QMdiSubWindow *sub = subJanelaMDI(); sub && !m_fechandoSub) {
        m_fechandoSub = true;
        sub->close();
        m_fechandoSub = false;
    }
    event->accept();
}

bool TfrmSimples::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && isWindow())
        FormActivate();
    return QWidget::event(event);
}

void TfrmSimples::done(int result)
{
    m_result = result;
    m_resultSet = true;
    if (isVisible())
        close();
}

int TfrmSimples::exec()
{
    if (m_loop)
        return ModalResult::None;
    m_result = ModalResult::None;
    m_resultSet = false;
    if (isWindow()) {
        if (isVisible())
            hide();
        setWindowModality(Qt::ApplicationModal);
    }
    QPointer<TfrmSimples> guard(this);
    QEventLoop loop;
    m_loop = &loop;
    show();
    if (guard && isVisible()) {
        raise();
        activateWindow();
        loop.exec(QEventLoop::DialogExec);
    }
    if (!guard)
        return ModalResult::Cancel;
    m_loop = nullptr;
    if (isVisible())
        hide();
    if (isWindow())
        setWindowModality(Qt::NonModal);
    if (!m_resultSet)
        m_result = ModalResult::Cancel;
    return m_result;
}
