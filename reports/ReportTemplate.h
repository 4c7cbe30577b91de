#pragma once
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The template of a banded report, as read from a ".fr3" file (XML of our own). Positions and
// sizes are millimetres; a band's objects are placed relative to the band's top-left corner.
//
// <Report name="...">
//   <Variables><Variable name="Periodo" value="'...'"/></Variables>            (optional defaults)
//   <Page name="Pagina1" paper="A4|Letter|Legal|<printer paper code>|custom" width="" height=""
//         orientation="portrait|landscape" margins="left,top,right,bottom" visible="true">
//     <ReportTitle|PageHeader|Header|GroupHeader|MasterData|DetailData|GroupFooter|Footer|
//      PageFooter|Summary name="" height="" dataset="" condition="" group="" link="a=b"
//      start-new-page="" reprint="" even-color="" print-on-first-page="">
//       <Memo left top width height font-name font-size bold italic underline color fill align
//             valign wrap frame="all|none|left,top,right,bottom" frame-width frame-color
//             format stretch>text with [DataSet."field"] and [Variable] expressions</Memo>
//       (expressions: reports/ReportExpression.h; formats: ReportFormat::apply; colours:
//        "#RRGGBB", names, Windows colour values "16777215" / "$00BBGGRR" / "clWhite")
//       <Line left top width height color line-width/>
//       <Box left top width height frame-color frame-width fill/>
//       <Picture left top width height file="" field="DataSet.&quot;field&quot;" keep-aspect/>
//       <Barcode left top width height type="code128|ean13|qr|..." text="[...]" show-text color/>
//     </...>
//   </Page>
// </Report>

enum class BandType { ReportTitle, PageHeader, Header, GroupHeader, MasterData, DetailData, GroupFooter, Footer, PageFooter, Summary };
enum class ObjectType { Memo, Line, Box, Picture, Barcode };

enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportStyle {
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10;       // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor fill;                // invalid: transparent
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    int frame = 0;              // FrameSide flags
    double frameWidth = 0.5;    // points
    QColor frameColor = Qt::black;
    bool operator==(const ReportStyle &o) const;
};

struct ReportObject {
    ObjectType type = ObjectType::Memo;
    QString name;
    QRectF rect;                // mm, relative to the band
    ReportStyle style;
    QString text;               // memo text, barcode data
    QString format;             // display format (ReportFormat::apply)
    bool stretch = false;       // grows with its text
    QString file;               // picture file (relative to the template's folder)
    QString field;              // picture from a blob field: DataSet."field"
    bool keepAspect = true;
    QString barcodeType = QStringLiteral("code128");
    bool showText = true;
    double lineWidth = 0.5;     // points (lines)
};

struct ReportBand {
    BandType type = BandType::MasterData;
    QString name;
    double height = 5;
    QString dataSet;            // MasterData, DetailData
    QString condition;          // GroupHeader: expression whose change starts a group
    QString group;              // GroupFooter: the GroupHeader it closes (default: innermost open)
    QString link;               // DetailData: "detailField=masterField"
    bool startNewPage = false;  // GroupHeader
    bool reprint = false;       // Header / GroupHeader: repeated at the top of each new page
    bool printOnFirstPage = true;   // PageHeader / PageFooter
    QColor evenColor;           // MasterData: fill of even rows
    QList<ReportObject> objects;
};

struct ReportPage {
    QString name;
    bool visible = true;
    int paperCode = 9;          // Windows printer paper code; 0 for a custom size
    QSizeF paperSize = QSizeF(210, 297);   // mm, portrait
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    QList<ReportBand> bands;

    // Paper by printer code (9 = A4, 1 = Letter, ...). Unknown codes fall back to A4.
    void setPaperSize(int code);
    void setCustomPaper(double widthMm, double heightMm);
    QSizeF pageSize() const;    // mm, orientation applied
};

struct ReportTemplate {
    QString name;
    QString fileName;
    QList<QPair<QString, QString>> variables;   // defaults declared by the template
    QList<ReportPage> pages;

    // Throws ReportError naming the file (missing file, bad XML, unknown element).
    static ReportTemplate load(const QString &path);
    static ReportTemplate parse(const QByteArray &xml, const QString &fileName);
};

namespace PaperSizes {
// Size in mm (portrait) of a Windows printer paper code; invalid size when unknown.
QSizeF size(int code);
// "A4", "Letter", "Legal", "A3", "A5" or a code number.
int codeOf(const QString &name);
}
