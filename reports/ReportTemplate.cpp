/*
 * Reads a report template from XML into pages, bands, objects and variables, and turns any problem
 * into a ReportError that gives the file and the line. A small Reader struct wraps the
 * QXmlStreamReader and converts attributes with defaults. parse checks the root, then readPage,
 * readBand and readObject go down the tree, each reading its own attributes first and then its
 * child elements. The PaperSizes table turns paper names and codes into millimetre sizes, which
 * ReportPage uses for its paper and its oriented page size.
 */
#include "reports/ReportTemplate.h"
#include "reports/ReportError.h"
#include "reports/ReportFormat.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

bool ReportStyle::operator==(const ReportStyle &o) const
{
    // Every style field takes part in the comparison, so two styles that differ only in frame
    // colour are not equal.
    return fontName == o.fontName && fontSize == o.fontSize && bold == o.bold && italic == o.italic && underline == o.underline
        && color == o.color && fill == o.fill && align == o.align && wrap == o.wrap && frame == o.frame
        && frameWidth == o.frameWidth && frameColor == o.frameColor;
}

namespace PaperSizes {

namespace {
// Millimetres per inch, used for the table entries given in inches.
constexpr double IN = 25.4;
struct Paper {
    int code;
    double w, h;
};
// Printer paper codes (DMPAPER values) with their portrait sizes in mm.
const Paper kPapers[] = {
    {1, 8.5 * IN, 11 * IN},       {2, 8.5 * IN, 11 * IN},        {3, 11 * IN, 17 * IN},         {4, 17 * IN, 11 * IN},
    {5, 8.5 * IN, 14 * IN},       {6, 5.5 * IN, 8.5 * IN},       {7, 7.25 * IN, 10.5 * IN},     {8, 297, 420},
    {9, 210, 297},                {10, 210, 297},                {11, 148, 210},                {12, 250, 354},
    {13, 182, 257},               {14, 8.5 * IN, 13 * IN},       {15, 215, 275},                {16, 10 * IN, 14 * IN},
    {17, 11 * IN, 17 * IN},       {18, 8.5 * IN, 11 * IN},       {19, 3.875 * IN, 8.875 * IN},  {20, 4.125 * IN, 9.5 * IN},
    {21, 4.5 * IN, 10.375 * IN},  {22, 4.75 * IN, 11 * IN},      {23, 5 * IN, 11.5 * IN},       {24, 17 * IN, 22 * IN},
    {25, 22 * IN, 34 * IN},       {26, 34 * IN, 44 * IN},        {27, 110, 220},                {28, 162, 229},
    {29, 324, 458},               {30, 229, 324},                {31, 114, 162},                {32, 114, 229},
    {33, 250, 353},               {34, 176, 250},                {35, 176, 125},                {36, 110, 230},
    {37, 3.875 * IN, 7.5 * IN},   {38, 3.625 * IN, 6.5 * IN},    {39, 14.875 * IN, 11 * IN},    {40, 8.5 * IN, 12 * IN},
    {41, 8.5 * IN, 13 * IN},      {42, 250, 353},                {43, 100, 148},                {44, 9 * IN, 11 * IN},
    {45, 10 * IN, 11 * IN},       {46, 15 * IN, 11 * IN},        {47, 220, 220},                {50, 9.5 * IN, 12 * IN},
    {51, 9.5 * IN, 15 * IN},      {52, 11.69 * IN, 18 * IN},     {53, 9.27 * IN, 12.69 * IN},   {54, 8.5 * IN, 11 * IN},
    {55, 210, 297},               {56, 9.5 * IN, 12 * IN},       {57, 227, 356},                {58, 305, 487},
    {59, 8.5 * IN, 12.69 * IN},   {60, 210, 330},                {61, 148, 210},                {62, 182, 257},
    {63, 322, 445},               {64, 174, 235},                {65, 201, 276},                {66, 420, 594},
    {67, 297, 420},               {68, 322, 445},
};
}

// A linear search of the table. An unknown code, including 0 and -1, gives an invalid QSizeF,
// which callers use as the "no such paper" signal.
QSizeF size(int code)
{
    for (const Paper &p : kPapers)
        if (p.code == code)
            return QSizeF(p.w, p.h);
    return QSizeF();
}

int codeOf(const QString &name)
{
    // Names are trimmed and compared in lower case, so " A4 " matches. Text that is not a name but
    // is an integer is taken as a code as it stands ("9" gives 9), and anything else gives -1.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("a4"))
        return 9;
    if (n == QLatin1String("letter") || n == QLatin1String("carta"))
        return 1;
    if (n == QLatin1String("legal") || n == QLatin1String("oficio") || n == QLatin1String("ofício"))
        return 5;
    if (n == QLatin1String("a3"))
        return 8;
    if (n == QLatin1String("a5"))
        return 11;
    bool ok = false;
    const int c = n.toInt(&ok);
    return ok ? c : -1;
}
}

void ReportPage::setPaperSize(int code)
{
    // An unknown code falls back to code 9 at 210×297 mm, the same paper that codeOf gives for
    // "a4".
    const QSizeF s = PaperSizes::size(code);
    if (s.isValid()) {
        paperCode = code;
        paperSize = s;
    } else {
        paperCode = 9;
        paperSize = QSizeF(210, 297);
    }
}

void ReportPage::setCustomPaper(double widthMm, double heightMm)
{
    // Code 0 marks custom paper. pageSetup in the preview relies on this, because it stores a size
    // that has no table code this way.
    paperCode = 0;
    paperSize = QSizeF(widthMm, heightMm);
}

QSizeF ReportPage::pageSize() const
{
    // The paper size is kept in portrait order, and landscape swaps the two sides when the page
    // size is asked for.
    return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
}

// ---------- XML ----------

namespace {

struct Reader {
    QXmlStreamReader &x;
    QString file;

    // Every parse error goes through here, so each message carries the file name and the reader's
    // current line.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Modelo de relatório inválido (%1, linha %2): %3").arg(file).arg(x.lineNumber()).arg(what));
    }
    // A missing attribute gives def. An attribute that is present but empty gives an empty string,
    // not def.
    QString attr(const char *name, const QString &def = QString()) const
    {
        const auto a = x.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
    }
    double num(const char *name, double def) const
    {
        const QString s = attr(name);
        if (s.isEmpty())
            return def;
        bool ok = false;
        // A decimal comma is accepted: "12,5" reads as 12.5. Missing or empty text gives def, but
        // text that is not a number is an error.
        const double v = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("valor numérico inválido em '%1': %2").arg(QLatin1String(name), s));
        return v;
    }
    bool flag(const char *name, bool def) const
    {
        const QString s = attr(name).trimmed().toLower();
        if (s.isEmpty())
            return def;
        // Only true, 1, yes and sim (any case) count as true. Any other non-empty text, "false"
        // included, gives false without an error.
        return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes") || s == QLatin1String("sim");
    }
    QColor color(const char *name, const QColor &def) const
    {
        const QString s = attr(name).trimmed();
        if (s.isEmpty())
            return def;
        bool ok = false;
        // parseColor reports "none" as ok with an invalid colour, so a template can clear a colour
        // that has a default.
        const QColor c = ReportFormat::parseColor(s, &ok);
        if (!ok)
            fail(QStringLiteral("cor inválida em '%1': %2").arg(QLatin1String(name), s));
        return c;
    }
};

int parseFrame(const Reader &r, const QString &s)
{
    int f = 0;
    // A comma list combined with OR: "left, bottom" sets both bits. "none" adds nothing, and an
    // unknown word fails naming the whole attribute.
    for (const QString &part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed().toLower();
        if (p == QLatin1String("all"))
            f |= FrameAll;
        else if (p == QLatin1String("left"))
            f |= FrameLeft;
        else if (p == QLatin1String("top"))
            f |= FrameTop;
        else if (p == QLatin1String("right"))
            f |= FrameRight;
        else if (p == QLatin1String("bottom"))
            f |= FrameBottom;
        else if (p != QLatin1String("none"))
            r.fail(QStringLiteral("moldura inválida: %1").arg(s));
    }
    return f;
}

ReportObject readObject(Reader &r, ObjectType type)
{
    ReportObject o;
    o.type = type;
    o.name = r.attr("name");
    // Position and size default to a 10×5 box at the band's origin when they are not given.
    o.rect = QRectF(r.num("left", 0), r.num("top", 0), r.num("width", 10), r.num("height", 5));
    ReportStyle &s = o.style;
    s.fontName = r.attr("font-name", s.fontName);
    s.fontSize = r.num("font-size", s.fontSize);
    s.bold = r.flag("bold", false);
    s.italic = r.flag("italic", false);
    s.underline = r.flag("underline", false);
    s.color = r.color("color", Qt::black);
    s.fill = r.color("fill", QColor());
    s.wrap = r.flag("wrap", true);
    // Boxes get a full frame by default; every other object has no frame unless the template asks
    // for one.
    s.frame = parseFrame(r, r.attr("frame", type == ObjectType::Box ? QStringLiteral("all") : QString()));
    s.frameWidth = r.num("frame-width", 0.5);
    s.frameColor = r.color("frame-color", Qt::black);
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
    const QString al = r.attr("align").trimmed().toLower();
    if (al == QLatin1String("center"))
        h = Qt::AlignHCenter;
    else if (al == QLatin1String("right"))
        h = Qt::AlignRight;
    else if (al == QLatin1String("justify"))
        h = Qt::AlignJustify;
    else if (!al.isEmpty() && al != QLatin1String("left"))
        r.fail(QStringLiteral("alinhamento inválido: %1").arg(al));
    const QString va = r.attr("valign").trimmed().toLower();
    if (va == QLatin1String("center"))
        v = Qt::AlignVCenter;
    else if (va == QLatin1String("bottom"))
        v = Qt::AlignBottom;
    else if (!va.isEmpty() && va != QLatin1String("top"))
        r.fail(QStringLiteral("alinhamento vertical inválido: %1").arg(va));
    s.align = h | v;
    o.format = r.attr("format");
    o.stretch = r.flag("stretch", false);
    o.file = r.attr("file");
    o.field = r.attr("field");
    o.keepAspect = r.flag("keep-aspect", true);
    o.barcodeType = r.attr("type", o.barcodeType).trimmed().toLower();
    o.showText = r.flag("show-text", true);
    o.lineWidth = r.num("line-width", 0.5);
    if (type == ObjectType::Line)
        s.color = r.color("color", Qt::black);
    // The text attribute must be read before readElementText, because that call moves the reader
    // to the end element and the attributes are no longer reachable.
    const QString textAttr = r.attr("text");
    // ErrorOnUnexpectedElement makes a child element inside an object an XML error, which the next
    // check reports.
    QString body = r.x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (r.x.hasError())
        r.fail(r.x.errorString());
    // A non-empty text attribute wins over the element body, and only the body is trimmed.
    o.text = textAttr.isEmpty() ? body.trimmed() : textAttr;
    return o;
}

bool bandTypeOf(const QStringView n, BandType *t)
{
    // Band names are matched by exact case, so "pageheader" is reported as an unknown band.
    static const QHash<QString, BandType> map = {
        {QStringLiteral("ReportTitle"), BandType::ReportTitle}, {QStringLiteral("PageHeader"), BandType::PageHeader},
        {QStringLiteral("Header"), BandType::Header},           {QStringLiteral("GroupHeader"), BandType::GroupHeader},
        {QStringLiteral("MasterData"), BandType::MasterData},   {QStringLiteral("DetailData"), BandType::DetailData},
        {QStringLiteral("GroupFooter"), BandType::GroupFooter}, {QStringLiteral("Footer"), BandType::Footer},
        {QStringLiteral("PageFooter"), BandType::PageFooter},   {QStringLiteral("Summary"), BandType::Summary},
    };
    const auto it = map.constFind(n.toString());
    if (it == map.constEnd())
        return false;
    *t = it.value();
    return true;
}

ReportBand readBand(Reader &r, BandType type)
{
    ReportBand b;
    b.type = type;
    b.name = r.attr("name");
    b.height = r.num("height", 5);
    b.dataSet = r.attr("dataset");
    b.condition = r.attr("condition");
    // a condition written as a memo writes an expression, "[Dados."campo"]", means that expression
    if (const QString c = b.condition.trimmed(); c.startsWith(u'[') && c.indexOf(u']') == c.size() - 1)
        b.condition = c.mid(1, c.size() - 2);
    b.group = r.attr("group");
    b.link = r.attr("link");
    b.startNewPage = r.flag("start-new-page", false);
    b.reprint = r.flag("reprint", false);
    b.printOnFirstPage = r.flag("print-on-first-page", true);
    b.evenColor = r.color("even-color", QColor());
    // These checks come after the brackets are removed, so a group header whose condition is "[]"
    // fails as having no condition.
    if ((type == BandType::MasterData || type == BandType::DetailData) && b.dataSet.isEmpty())
        r.fail(QStringLiteral("a banda de dados '%1' não indica o conjunto de dados (dataset)").arg(b.name));
    if (type == BandType::GroupHeader && b.condition.trimmed().isEmpty())
        r.fail(QStringLiteral("o cabeçalho de grupo '%1' não tem condição").arg(b.name));
    // Objects keep the order of the XML. Each readObject call consumes its element, so the loop
    // moves on to the next sibling.
    while (r.x.readNextStartElement()) {
        const QStringView n = r.x.name();
        if (n == QLatin1String("Memo"))
            b.objects.append(readObject(r, ObjectType::Memo));
        else if (n == QLatin1String("Line"))
            b.objects.append(readObject(r, ObjectType::Line));
        else if (n == QLatin1String("Box"))
            b.objects.append(readObject(r, ObjectType::Box));
        else if (n == QLatin1String("Picture"))
            b.objects.append(readObject(r, ObjectType::Picture));
        else if (n == QLatin1String("Barcode"))
            b.objects.append(readObject(r, ObjectType::Barcode));
        else
            r.fail(QStringLiteral("objeto desconhecido: %1").arg(n.toString()));
    }
    return b;
}

ReportPage readPage(Reader &r)
{
    ReportPage p;
    p.name = r.attr("name");
    p.visible = r.flag("visible", true);
    const QString paper = r.attr("paper", QStringLiteral("A4"));
    // "custom" takes width and height in mm, defaulting to the A4 sizes. Any other paper must
    // resolve to a code in the table, so the fallback in setPaperSize is never reached from here.
    if (paper.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
        p.setCustomPaper(r.num("width", 210), r.num("height", 297));
    } else {
        const int code = PaperSizes::codeOf(paper);
        if (!PaperSizes::size(code).isValid())
            r.fail(QStringLiteral("tamanho de papel desconhecido: %1").arg(paper));
        p.setPaperSize(code);
    }
    const QString o = r.attr("orientation").trimmed().toLower();
    // Only "landscape" and "paisagem" give landscape. Anything else, including misspellings, falls
    // back to portrait silently.
    p.orientation = o == QLatin1String("landscape") || o == QLatin1String("paisagem") ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QString m = r.attr("margins");
    if (!m.isEmpty()) {
        // Commas separate the four values, so margins cannot use a decimal comma the way num()
        // allows. "10,15,10,15" means left 10, top 15, right 10, bottom 15.
        const QStringList parts = m.split(QLatin1Char(','));
        if (parts.size() != 4)
            r.fail(QStringLiteral("margens devem ser 'esquerda,topo,direita,base': %1").arg(m));
        double v[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            v[i] = parts[i].trimmed().toDouble(&ok);
            if (!ok)
                r.fail(QStringLiteral("margem inválida: %1").arg(m));
        }
        p.margins = QMarginsF(v[0], v[1], v[2], v[3]);
    }
    while (r.x.readNextStartElement()) {
        BandType t;
        if (!bandTypeOf(r.x.name(), &t))
            r.fail(QStringLiteral("banda desconhecida: %1").arg(r.x.name().toString()));
        p.bands.append(readBand(r, t));
    }
    return p;
}

}

ReportTemplate ReportTemplate::parse(const QByteArray &xml, const QString &fileName)
{
    QXmlStreamReader x(xml);
    Reader r{x, fileName};
    ReportTemplate t;
    t.fileName = fileName;
    // readNextStartElement returns false both for an empty document and for a syntax error, so the
    // message depends on hasError.
    if (!x.readNextStartElement())
        r.fail(x.hasError() ? x.errorString() : QStringLiteral("arquivo vazio"));
    if (x.name() != QLatin1String("Report"))
        r.fail(QStringLiteral("o elemento raiz deve ser 'Report'"));
    t.name = r.attr("name", QFileInfo(fileName).completeBaseName());
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("Page")) {
            t.pages.append(readPage(r));
        } else if (x.name() == QLatin1String("Variables")) {
            while (x.readNextStartElement()) {
                if (x.name() != QLatin1String("Variable"))
                    r.fail(QStringLiteral("esperado 'Variable'"));
                // A Variable takes only its name and value attributes; skipCurrentElement discards
                // whatever it contains.
                t.variables.append({r.attr("name"), r.attr("value")});
                x.skipCurrentElement();
            }
        } else {
            r.fail(QStringLiteral("elemento desconhecido: %1").arg(x.name().toString()));
        }
    }
    // readNextStartElement also stops at an XML error, so the loop ending does not prove the
    // document was well formed.
    if (x.hasError())
        r.fail(x.errorString());
    // A document that is valid XML but has no Page element is still rejected.
    if (t.pages.isEmpty())
        r.fail(QStringLiteral("o modelo não tem páginas"));
    return t;
}

ReportTemplate ReportTemplate::load(const QString &path)
{
    QFile f(path);
    // Checking before open gives a missing file or a directory its own message instead of a
    // generic open error.
    if (!QFileInfo::exists(path) || QFileInfo(path).isDir())
        throw ReportError(QStringLiteral("Arquivo de relatório não encontrado: %1").arg(QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível abrir o arquivo de relatório %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // The path becomes the template's fileName and appears in every parse error message.
    return parse(f.readAll(), path);
}
