/*
 * Embeds a search button in a line edit. BtnEdit reparents the button into the edit, reserves its
 * width as a right text margin and installs a BtnEditFilter owned by the edit. The filter moves
 * the button on each resize, sets and clears the empty-field hint as the focus comes and goes, and
 * turns Enter into a button click.
 */
#include "framework/BtnEdit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

namespace {

// Used for both the reserved text margin and the button's width, so typed text never runs under
// the button.
const int LarguraBotao = 25;

// Keeps the button in place and gives the edit its search behaviour.
class BtnEditFilter : public QObject {
public:
    // Parented to the edit, the filter is destroyed with it; the button is held by QPointer, so if
    // the button is deleted first the pointer turns null and posiciona and Enter do nothing.
    BtnEditFilter(QLineEdit *edit, QAbstractButton *botao) : QObject(edit), m_edit(edit), m_botao(botao) {}

    void posiciona()
    {
        if (!m_botao)
            return;
        // Worked example: frame width 1 and an edit of 200 x 24 put the button at x = 200 - 1 - 25
        // = 174, y = 1, size 25 x 22, just inside the right frame.
        const int f = m_edit->hasFrame() ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit) : 0;
        m_botao->setGeometry(m_edit->width() - f - LarguraBotao, f, LarguraBotao, m_edit->height() - 2 * f);
    }

    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Resize:
            posiciona();
            break;
        case QEvent::FocusIn:
            // a hint, not text: what the user types never mixes with it
            if (m_edit->text().isEmpty())
                m_edit->setPlaceholderText(QStringLiteral("Pressione Enter para pesquisar..."));
            break;
        case QEvent::FocusOut:
            m_edit->setPlaceholderText(QString());
            break;
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && m_botao && m_botao->isEnabled()) {
                m_botao->click();
                // Returning true consumes the key, so the edit never sees this Enter itself.
                return true;
            }
            break;
        }
        default:
            break;
        }
        // Every other event reaches the edit unchanged.
        return false;
    }

private:
    QLineEdit *m_edit;
    QPointer<QAbstractButton> m_botao;
};

}

void BtnEdit(QLineEdit *Edit, QAbstractButton *Botao)
{
    // A null edit or button leaves both untouched.
    if (!Edit || !Botao)
        return;
    // side by side in the designed layout: the edit takes the button's room
    if (Edit->parentWidget() == Botao->parentWidget() && Edit->x() + Edit->width() == Botao->x() + 1)
        Edit->resize(Edit->width() + Botao->width(), Edit->height());
    // The widening above happens only when the button's left edge is one pixel before the edit's
    // end, e.g. an edit at x 10 with width 100 and a button at x 109; from here the button is a
    // child of the edit and moves with it.
    Botao->setParent(Edit);
    Botao->setToolTip(QStringLiteral("Pesquisar..."));
    Botao->setCursor(Qt::ArrowCursor);
    // NoFocus keeps Tab from stopping on the button and a click from taking the focus from the
    // edit.
    Botao->setFocusPolicy(Qt::NoFocus);
    Edit->setTextMargins(0, 0, LarguraBotao, 0);
    auto *filtro = new BtnEditFilter(Edit, Botao);
    Edit->installEventFilter(filtro);
    // Placed once now, since the edit may already have its final size and send no further Resize.
    filtro->posiciona();
    Botao->show();
}
