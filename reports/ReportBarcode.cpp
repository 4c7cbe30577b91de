/*
 * Encodes a text as a barcode through the zint library and copies its vector output into a
 * BarcodeShape that the page painter scales. The type name picks a symbology from a small table;
 * failures come back as the shape's error text instead of an exception, and the zint symbol is
 * freed on every path after it is created.
 */
#include "reports/ReportBarcode.h"

#include <cmath>
#include <zint.h>

namespace {
struct Symbology {
    const char *name;
    int code;
    bool twoD;
};
// Names compare case-insensitively; the 2D flag turns off human-readable text and makes drawing
// keep proportions.
const Symbology kTypes[] = {
    {"code128", BARCODE_CODE128, false}, {"ean13", BARCODE_EANX, false},      {"ean8", BARCODE_EANX, false},
    {"ean", BARCODE_EANX, false},        {"upca", BARCODE_UPCA, false},       {"code39", BARCODE_CODE39, false},
    {"itf14", BARCODE_ITF14, false},     {"interleaved2of5", BARCODE_C25INTER, false},
    {"qr", BARCODE_QRCODE, true},        {"qrcode", BARCODE_QRCODE, true},    {"datamatrix", BARCODE_DATAMATRIX, true},
};
}

BarcodeShape encodeBarcode(const QString &type, const QString &data, bool showText)
{
    BarcodeShape shape;
    const Symbology *sym = nullptr;
    for (const Symbology &s : kTypes)
        if (type.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            sym = &s;
    if (!sym) {
        shape.error = QStringLiteral("Tipo de código de barras desconhecido: %1").arg(type);
        return shape;
    }
    shape.twoDimensional = sym->twoD;
    zint_symbol *z = ZBarcode_Create();
    if (!z) {
        shape.error = QStringLiteral("Sem memória para o código de barras.");
        return shape;
    }
    z->symbology = sym->code;
    z->show_hrt = showText && !sym->twoD ? 1 : 0;
    z->input_mode = UNICODE_MODE;
    if (sym->code == BARCODE_ITF14)
        z->border_width = 0;
    const QByteArray bytes = data.toUtf8();
    // Data goes in as UTF-8 bytes with their length, matching UNICODE_MODE.
    const int rc = ZBarcode_Encode_and_Buffer_Vector(z, reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    // Results below ZINT_ERROR are warnings and still draw.
    if (rc >= ZINT_ERROR || !z->vector) {
        shape.error = QString::fromUtf8(z->errtxt);
        if (shape.error.isEmpty())
            shape.error = QStringLiteral("Código de barras inválido: %1").arg(data);
        ZBarcode_Delete(z);
        return shape;
    }
    const zint_vector *v = z->vector;
    // The lists are copied into Qt types before ZBarcode_Delete frees them with the symbol.
    shape.size = QSizeF(v->width, v->height);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        shape.bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_circle *c = v->circles; c; c = c->next)
        shape.circles.append({QPointF(c->x, c->y), c->diameter, c->width, c->colour != 0});
    for (const zint_vector_hexagon *h = v->hexagons; h; h = h->next) {
        // regular hexagon around its centre, as zint's own vector outputs draw it
        const double r = h->diameter / 2.0;
        QPolygonF poly;
        // Rotation 0 or 180 starts at 90°, putting a vertex on the vertical axis; e.g. diameter 2
        // gives radius 1, the first vertex at (x, y + 1).
        const bool pointy = h->rotation == 0 || h->rotation == 180;
        for (int k = 0; k < 6; ++k) {
            const double a = (pointy ? 90.0 : 0.0) + 60.0 * k;
            const double rad = a * 3.14159265358979323846 / 180.0;
            poly << QPointF(h->x + r * std::cos(rad), h->y + r * std::sin(rad));
        }
        shape.hexagons.append(poly);
    }
    for (const zint_vector_string *s = v->strings; s; s = s->next)
        shape.texts.append({QPointF(s->x, s->y), s->fsize, s->halign,
                            QString::fromUtf8(reinterpret_cast<const char *>(s->text))});
    ZBarcode_Delete(z);
    return shape;
}
