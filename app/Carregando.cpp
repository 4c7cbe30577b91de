/*
 * Builds the loading overlay: a frameless, always-on-top tool window at 220/255 opacity. It holds
 * a grey panel with a large, bold, white, centred and wrapped message. mostra covers the main MDI
 * window's frame when that window is visible, otherwise the primary screen's available area, and
 * paints the overlay before returning.
 */
#include "app/Carregando.h"
#include "app/Dialogs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QVBoxLayout>

TfrmCarregando::TfrmCarregando(const QString &texto)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    // close() destroys the object, so a caller must not use its pointer after closing the overlay.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowOpacity(220.0 / 255.0);
    setWindowTitle(applicationTitle());
    setObjectName(QStringLiteral("frmCarregando"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *pnlFundo = new QFrame(this);
    pnlFundo->setObjectName(QStringLiteral("pnlFundo"));
    pnlFundo->setAutoFillBackground(true);
    QPalette pal = pnlFundo->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    pnlFundo->setPalette(pal);
    outer->addWidget(pnlFundo);

    auto *inner = new QVBoxLayout(pnlFundo);
    lblMensagem = new QLabel(pnlFundo);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    QFont f = lblMensagem->font();
    f.setPointSize(16);
    f.setBold(true);
    lblMensagem->setFont(f);
    inner->addWidget(lblMensagem);
    setTexto(texto);
}

// The text goes through TQtDialogs::displayText before display, so texto() returns that displayed
// form rather than the string passed in.
void TfrmCarregando::setTexto(const QString &texto) { lblMensagem->setText(TQtDialogs::displayText(texto)); }

QString TfrmCarregando::texto() const { return lblMensagem->text(); }

void TfrmCarregando::mostra()
{
    // over the main window when there is one, else over the whole screen
    QRect area;
    if (QMdiArea *mdi = TfrmSimples::areaMDI(); mdi && mdi->window()->isVisible())
        area = mdi->window()->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // With no visible main window and no screen the area stays invalid, and the overlay is shown
    // at its current size and place.
    if (area.isValid()) {
        setPosicao(area.x(), area.y());
        resize(area.size());
    }
    show();
    // raise() then repaint() puts the overlay above the other windows and draws it synchronously,
    // before the events are processed.
    raise();
    repaint();
    // the caller keeps the user-interface thread busy next: let the window system draw it now
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
