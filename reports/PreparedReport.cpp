/*
 * Paints the laid-out pages onto any QPainter and keeps the tables their items index into. Items
 * name a style, image or barcode by its position in the report's vectors; addStyle shares one
 * entry among equal styles, and clear empties all the vectors together so no item outlives its
 * target. Positions are millimetres, turned into device pixels from the dpi given to paintPage,
 * and a memo's total-page mark is replaced only when its text is read, so the count is right once
 * every page exists.
 */
#include "reports/PreparedReport.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace {
constexpr QChar kTotalPagesMark(0xE000);
// Inner margin of a memo's text in mm, x from the left and right edges, y from the top and bottom.
constexpr double kPadX = 0.5;
constexpr double kPadY = 0.3;
}

QPageLayout PreparedPage::pageLayout() const
{
    // FuzzyMatch lets a size close to a standard paper take that paper's identity; margins are
    // zero because item positions are measured from the paper's corner.
    const QPageSize ps(paperSize, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(ps, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

int PreparedReport::addStyle(const ReportStyle &s)
{
    // Linear search: an equal style returns its existing index, so repeated styles share one font.
    for (int i = 0; i < styles.size(); ++i)
        if (styles[i].style == s)
            return i;
    PreparedStyle ps;
    ps.style = s;
    ps.font = QFont(s.fontName);
    ps.font.setPointSizeF(s.fontSize > 0 ? s.fontSize : 10);
    ps.font.setBold(s.bold);
    ps.font.setItalic(s.italic);
    ps.font.setUnderline(s.underline);
    ps.font.setHintingPreference(QFont::PreferNoHinting);
    styles.append(ps);
    return int(styles.size() - 1);
}

QString PreparedReport::itemText(const PreparedItem &it) const
{
    if (!it.hasTotalPages)
        return it.text;
    QString t = it.text;
    return t.replace(kTotalPagesMark, QString::number(pageCount()));
}

QString PreparedReport::pageText(int page) const
{
    QStringList lines;
    // An out-of-range page gives an empty string; empty memos add no line.
    if (page < 0 || page >= pages.size())
        return QString();
    for (const PreparedItem &it : pages[page].items)
        if (it.type == ObjectType::Memo && !it.text.isEmpty())
            lines << itemText(it);
    return lines.join(QLatin1Char('\n'));
}

void PreparedReport::clear()
{
    pages.clear();
    styles.clear();
    images.clear();
    barcodes.clear();
    tables.clear();
}

namespace {

void drawFrame(QPainter &p, const QRectF &r, const ReportStyle &s, double dpi)
{
    if (!s.frame)
        return;
    QPen pen(s.frameColor);
    // Frame width is in points, floored at 0.1; e.g. 1 pt at 300 dpi gives 1 × 300 / 72 ≈ 4.17
    // device pixels.
    pen.setWidthF(std::max(0.1, s.frameWidth) * dpi / 72.0);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if ((s.frame & FrameAll) == FrameAll) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (s.frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (s.frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (s.frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (s.frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawBarcode(QPainter &p, const QRectF &r, const BarcodeShape &b, const QColor &color, double dpi)
{
    // Any encoding error, or a symbol with no size, prints the error text in small red letters in
    // place of the bars.
    if (!b.error.isEmpty() || b.size.isEmpty()) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(6);
        p.setFont(f);
        p.setPen(Qt::red);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, b.error);
        return;
    }
    double sx = r.width() / b.size.width();
    double sy = r.height() / b.size.height();
    QPointF origin = r.topLeft();
    // Two-dimensional symbols scale equally on both axes and are centred; e.g. 21×21 units in a
    // 100×60 px rectangle take s = min(4.76, 2.86) = 2.86, a 60 px square shifted 20 px right.
    if (b.twoDimensional) {
        const double s = std::min(sx, sy);
        sx = sy = s;
        origin += QPointF((r.width() - b.size.width() * s) / 2, (r.height() - b.size.height() * s) / 2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const QRectF &bar : b.bars)
        p.drawRect(QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    for (const QPolygonF &h : b.hexagons) {
        QPolygonF q;
        for (const QPointF &pt : h)
            q << QPointF(origin.x() + pt.x() * sx, origin.y() + pt.y() * sy);
        p.drawPolygon(q);
    }
    for (const BarcodeShape::Circle &c : b.circles) {
        const QPointF centre(origin.x() + c.centre.x() * sx, origin.y() + c.centre.y() * sy);
        const double rx = c.diameter / 2 * sx, ry = c.diameter / 2 * sy;
        p.setBrush(c.background ? QColor(Qt::white) : color);
        p.drawEllipse(centre, rx, ry);
    }
    if (!b.texts.isEmpty()) {
        p.setPen(color);
        for (const BarcodeShape::Text &t : b.texts) {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setHintingPreference(QFont::PreferNoHinting);
            // zint gives the font's height in its units; points follow from the device's dpi
            f.setPointSizeF(std::max(1.0, t.size * sy * 72.0 / dpi * 0.8));
            // E.g. size 7 units with sy = 2 at 96 dpi: 14 px is 10.5 pt, reduced by 0.8 to 8.4 pt,
            // never below 1 pt.
            p.setFont(f);
            const QPointF pos(origin.x() + t.pos.x() * sx, origin.y() + t.pos.y() * sy);
            const double w = p.fontMetrics().horizontalAdvance(t.text);
            // Besides 1 and 2, any other halign value centres the text on the point.
            const double x = t.halign == 1 ? pos.x() : t.halign == 2 ? pos.x() - w : pos.x() - w / 2;
            p.drawText(QPointF(x, pos.y()), t.text);
        }
    }
}

}

void PreparedReport::paintPage(QPainter &p, int page, double dpi, const QString &highlight) const
{
    if (page < 0 || page >= pages.size())
        return;
    // Pixels per millimetre; e.g. 300 dpi gives 11.81, so a memo 10 mm wide spans about 118 px.
    const double s = dpi / 25.4;
    const PreparedPage &pg = pages[page];
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Index of the style whose font is set, so consecutive memos of one style skip setFont.
    int lastFont = -1;
    for (const PreparedItem &it : pg.items) {
        const QRectF r(it.rect.x() * s, it.rect.y() * s, it.rect.width() * s, it.rect.height() * s);
        const PreparedStyle &ps = styles[it.style];
        const ReportStyle &st = ps.style;
        switch (it.type) {
        case ObjectType::Memo: {
            if (st.fill.isValid())
                p.fillRect(r, st.fill);
            const QString text = itemText(it);
            // Matches are case-insensitive and get a translucent yellow over the fill, under the
            // text.
            if (!highlight.isEmpty() && text.contains(highlight, Qt::CaseInsensitive))
                p.fillRect(r, QColor(255, 230, 0, 140));
            if (!text.isEmpty()) {
                if (lastFont != it.style) {
                    p.setFont(ps.font);
                    lastFont = it.style;
                }
                p.setPen(st.color);
                const QRectF tr = r.adjusted(kPadX * s, kPadY * s, -kPadX * s, -kPadY * s);
                int flags = int(st.align) | (st.wrap ? Qt::TextWordWrap : 0);
                // a text taller than its memo shows its first lines whole, not the middle cut
                if ((flags & (Qt::AlignVCenter | Qt::AlignBottom)) && p.boundingRect(tr, flags, text).height() > tr.height() + 0.5)
                    flags = (flags & ~int(Qt::AlignVertical_Mask)) | Qt::AlignTop;
                p.drawText(tr, flags, text);   // clipped to tr when it does not fit
            }
            drawFrame(p, r, st, dpi);
            break;
        }
        case ObjectType::Box:
            if (st.fill.isValid())
                p.fillRect(r, st.fill);
            drawFrame(p, r, st, dpi);
            break;
        case ObjectType::Line: {
            QPen pen(st.color);
            pen.setWidthF(std::max(0.1, it.lineWidth) * dpi / 72.0);
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ObjectType::Picture: {
            // An out-of-range image index draws nothing, not even the frame.
            if (it.image < 0 || it.image >= images.size())
                break;
            const QImage &img = images[it.image];
            QRectF target = r;
            if (it.keepAspect && !img.isNull()) {
                // Scaled to fit inside the rectangle keeping its proportions, then centred in it.
                QSizeF sz = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.x() + (r.width() - sz.width()) / 2, r.y() + (r.height() - sz.height()) / 2, sz.width(), sz.height());
            }
            p.drawImage(target, img);
            drawFrame(p, r, st, dpi);
            break;
        }
        case ObjectType::Barcode:
            if (it.barcode >= 0 && it.barcode < barcodes.size()) {
                drawBarcode(p, r, barcodes[it.barcode], st.color, dpi);
                // drawBarcode may change the painter's font, so the next memo sets its own again.
                lastFont = -1;
            }
            break;
        }
    }
    p.restore();
}
