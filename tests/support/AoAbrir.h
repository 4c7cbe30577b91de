#pragma once
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `acao` on each modal showing of a window of class T (the window runs its own loop; a
// window reused for several showings is acted on at each one).
template <class T>
class AoAbrir : public QObject {
public:
    explicit AoAbrir(std::function<void(T &)> acao) : m_acao(std::move(acao))
    {
        qApp->installEventFilter(this);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<T *>(w); f && m_pendentes.contains(f) && f->isVisible() && f->isModal()) {
                    m_pendentes.removeAll(f);
                    ++vezes;
                    m_acao(*f);
                    return;
                }
        });
        m_timer.start();
    }
    ~AoAbrir() override { qApp->removeEventFilter(this); }
    int vezes = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            if (auto *f = qobject_cast<T *>(o); f && f->isWindow() && !m_pendentes.contains(f))
                m_pendentes << f;
        return false;
    }

private:
    std::function<void(T &)> m_acao;
    QList<T *> m_pendentes;
    QTimer m_timer;
};
