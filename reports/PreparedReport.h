#pragma once
#include "reports/ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QPainter;

// A barcode encoded once, drawn by scaling its vector shapes into the object's rectangle.
struct BarcodeShape {
    struct Text {
        QPointF pos;        // baseline point (zint units)
        double size = 0;    // font height (zint units)
        int halign = 0;     // 0 centre, 1 left, 2 right
        QString text;
    };
    struct Circle {
        QPointF centre;
        double diameter = 0;
        double width = 0;   // 0: filled
        bool background = false;
    };
    QSizeF size;                         // zint units
    QVector<QRectF> bars;
    QVector<Circle> circles;
    QVector<QPolygonF> hexagons;
    QVector<Text> texts;
    bool twoDimensional = false;         // keeps its proportions
    QString error;                       // encoding failure, drawn instead of the symbol
};

// One object placed on a prepared page (mm from the paper's top-left corner).
struct PreparedItem {
    ObjectType type = ObjectType::Memo;
    QRectF rect;
    int style = 0;              // index into PreparedReport::styles
    QString text;               // memo text (U+E000 marks the total page count)
    QVariant value;             // the value when the memo is one expression (spreadsheet export)
    QString format;
    int image = -1;             // index into PreparedReport::images
    int barcode = -1;           // index into PreparedReport::barcodes
    double lineWidth = 0.5;     // points
    bool keepAspect = true;
    bool hasTotalPages = false;
};

struct PreparedPage {
    int paperCode = 9;
    QSizeF paperSize;           // mm, portrait
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QVector<PreparedItem> items;
    QSizeF size() const { return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize; }
    QPageLayout pageLayout() const;
};

struct PreparedStyle {
    ReportStyle style;
    QFont font;
};

// The records a data band printed, as a table: the spreadsheet export of the preview writes these
// once, under one header row, instead of the pages with their headers and footers.
struct PreparedTable {
    QString name;               // the band's name
    QStringList headers;        // a column per memo that shows data (open groups first)
    QStringList formats;        // the memo's display format
    QVector<int> styles;        // index into PreparedReport::styles (-1: none)
    QVector<QVector<QVariant>> rows;   // a memo of one expression gives its value, others their text
};

// The laid-out report: every page with its objects, ready to paint, export or search.
class PreparedReport {
public:
    QVector<PreparedPage> pages;
    QVector<PreparedStyle> styles;
    QVector<QImage> images;
    QVector<BarcodeShape> barcodes;
    QVector<PreparedTable> tables;

    int pageCount() const { return int(pages.size()); }
    int addStyle(const ReportStyle &s);
    QString itemText(const PreparedItem &it) const;   // total page count filled in
    QString pageText(int page) const;                  // every memo's text, one per line
    void clear();

    // Paints one page with its top-left corner at the painter's origin; dpi is the device's.
    void paintPage(QPainter &p, int page, double dpi, const QString &highlight = QString()) const;
};
