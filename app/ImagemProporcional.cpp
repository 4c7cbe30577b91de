/*
 * Draws a label's pixmap scaled to the contents rectangle without distorting it. areaDesenhada
 * computes the target rectangle, and paintEvent clips to the contents and draws into that
 * rectangle. With no pixmap, painting falls back to QLabel's own.
 */
#include "app/ImagemProporcional.h"

#include <QPainter>

TImagemProporcional::TImagemProporcional(Modo modo, QWidget *parent) : QLabel(parent), m_modo(modo)
{
    setScaledContents(false);
    setMinimumSize(1, 1);
}

QRect TImagemProporcional::areaDesenhada() const
{
    const QPixmap pix = pixmap();
    const QRect area = contentsRect();
    if (pix.isNull() || area.isEmpty())
        return QRect();
    const QSize tamanho = pix.size().scaled(area.size(), m_modo == Modo::Ajusta ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    // Cobre anchors the enlarged picture at the top-left, so any overflow is clipped at the right
    // or bottom. For example, a 200×100 picture in a 100×100 area is scaled to 200×100 and its
    // right half is cut.
    if (m_modo == Modo::Cobre)
        return QRect(area.topLeft(), tamanho);
    return QRect(area.x() + (area.width() - tamanho.width()) / 2, area.y() + (area.height() - tamanho.height()) / 2, tamanho.width(), tamanho.height());
}

void TImagemProporcional::paintEvent(QPaintEvent *event)
{
    const QPixmap pix = pixmap();
    if (pix.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setClipRect(contentsRect());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(areaDesenhada(), pix);
}
