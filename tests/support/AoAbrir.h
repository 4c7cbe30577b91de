#pragma once
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Acting on windows that run their own loop, as a user would, from a timer.
//
// AoAbrir<T>: runs `acao` on each modal showing of a window of class T (the window runs its own
// loop; a window reused for several showings is acted on at each one).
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

// Answers every real message box (the one the program's dialogs show, not the scripted seam) by
// pressing `tecla` on its focused button, as a user would, and records each box's text and the
// window it was opened over.
class RespondeCaixas : public QObject {
public:
    explicit RespondeCaixas(int tecla) : m_tecla(tecla)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == m_ultima)
                return;
            m_ultima = box;
            textos << box->text();
            sobre << box->parentWidget();
            QWidget *alvo = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(alvo, Qt::Key(m_tecla));
        });
        m_timer.start();
    }
    QStringList textos;
    QList<QPointer<QWidget>> sobre;

private:
    int m_tecla;
    QPointer<QMessageBox> m_ultima;
    QTimer m_timer;
};
