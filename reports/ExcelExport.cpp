/*
 * Writes .xlsx workbooks through libxlsxwriter. TPlanilhaExcel keeps every cell in a map keyed by
 * (row, column), so callers may set values and styles in any order. TPastaExcel::saveAs then walks
 * each sheet and writes its cells in key order, which is row order, as the constant-memory mode
 * set in openWorkbook requires. FormatCache turns each distinct Style into one shared lxw_format.
 * Every file is first written to a temporary name beside the target, and finishFile renames it
 * over the target only after workbook_close succeeds; on any error the temporary file is removed
 * and ReportError is thrown. QueryToExcel streams a dataset straight to a workbook without the
 * sheet model, exportPreparedToXlsx lays a prepared report out on TPlanilhaExcel sheets, and
 * openSpreadsheet shows the result through a replaceable opener.
 */
#include "reports/ExcelExport.h"
#include "app/Database.h"
#include "app/Dialogs.h"
#include "reports/PreparedReport.h"
#include "reports/ReportDataSet.h"
#include "reports/ReportError.h"
#include "reports/ReportFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <cmath>
#include <xlsxwriter.h>

// ---------- colours and formats ----------

int windowsColorToRgb(int color) { return ReportFormat::windowsColorToRgb(color); }

QString formatoDinheiroExcel() { return ReportFormat::excelNumberFormat(QStringLiteral("R$ ###.##0,00")); }
// Used by QueryToExcel for its shared decimal format on float and BCD columns.
QString formatoDecimalExcel() { return ReportFormat::excelNumberFormat(QStringLiteral("0,00")); }

// ---------- sheet ----------

TPlanilhaExcel::Cell &TPlanilhaExcel::cell(int linha, int coluna)
{
    // These are the .xlsx grid limits, 1,048,576 rows by 16,384 columns. Every setter goes through
    // cell(), so a bad coordinate throws before anything is stored, and the later 0-based casts to
    // lxw_row_t and lxw_col_t stay in range.
    if (linha < 1 || coluna < 1 || linha > 1048576 || coluna > 16384)
        throw ReportError(QStringLiteral("Célula inválida na planilha: linha %1, coluna %2.").arg(linha).arg(coluna));
    // operator[] inserts a default cell when none exists. A cell given only a style therefore
    // still counts for lastRow and lastColumn, and saveAs writes it as a formatted blank.
    return m_cells[{linha, coluna}];
}

// Unlike cell(), this never inserts, so the read-back accessors leave the map unchanged and get
// nullptr for unset cells.
const TPlanilhaExcel::Cell *TPlanilhaExcel::find(int linha, int coluna) const
{
    const auto it = m_cells.find({linha, coluna});
    return it == m_cells.end() ? nullptr : &it->second;
}

void TPlanilhaExcel::setValue(int linha, int coluna, const QVariant &valor)
{
    Cell &c = cell(linha, coluna);
    c.value = valor;
    // Clearing the flag lets a value replace a formula stored earlier. The cell's style is left as
    // it was.
    c.isFormula = false;
}

void TPlanilhaExcel::setFormula(int linha, int coluna, const QString &formula)
{
    Cell &c = cell(linha, coluna);
    // A formula shares the value slot. isFormula tells value() and formula() apart and makes
    // saveAs call worksheet_write_formula.
    c.value = formula;
    c.isFormula = true;
}

void TPlanilhaExcel::setNumberFormat(int linha, int coluna, const QString &formato)
{
    // The local notation is converted here, whereas setNeutralNumberFormat stores its string
    // unchanged.
    cell(linha, coluna).style.numFormat = ReportFormat::excelNumberFormat(formato);
}

void TPlanilhaExcel::setFontSize(int linha, int coluna, double size) { cell(linha, coluna).style.fontSize = size; }
void TPlanilhaExcel::setBold(int linha, int coluna, bool bold) { cell(linha, coluna).style.bold = bold; }
void TPlanilhaExcel::setItalic(int linha, int coluna, bool italic) { cell(linha, coluna).style.italic = italic; }
// The colour is converted when it is set, so Style holds 0xRRGGBB. A result of -1 means no colour,
// because FormatCache only applies colours that are >= 0.
void TPlanilhaExcel::setFontColor(int linha, int coluna, int windowsColor) { cell(linha, coluna).style.fontColor = windowsColorToRgb(windowsColor); }
void TPlanilhaExcel::setInteriorColor(int linha, int coluna, int windowsColor) { cell(linha, coluna).style.fill = windowsColorToRgb(windowsColor); }
// Widths are kept apart from the cells, keyed by 1-based column. autoFit later overwrites them for
// every column that has content.
void TPlanilhaExcel::setColumnWidth(int coluna, double width) { m_widths[coluna] = width; }
void TPlanilhaExcel::setNeutralNumberFormat(int linha, int coluna, const QString &formato) { cell(linha, coluna).style.numFormat = formato; }

void TPlanilhaExcel::setAutoFilter(int linha, int primeiraColuna, int ultimaColuna)
{
    // Only the last call counts. saveAs writes the filter only when the row and the first column
    // are positive and the last column is not before the first, and it stretches the range down to
    // lastRow().
    m_filterRow = linha;
    m_filterFirst = primeiraColuna;
    m_filterLast = ultimaColuna;
}

// saveAs freezes only when linha > 1; for example, freezeRowsAbove(2) keeps row 1 in view.
void TPlanilhaExcel::freezeRowsAbove(int linha) { m_freezeRow = linha; }

QVariant TPlanilhaExcel::value(int linha, int coluna) const
{
    const Cell *c = find(linha, coluna);
    // A null result means either an unset cell or a formula cell; formula() tells the two apart.
    return c && !c->isFormula ? c->value : QVariant();
}

QString TPlanilhaExcel::formula(int linha, int coluna) const
{
    const Cell *c = find(linha, coluna);
    return c && c->isFormula ? c->value.toString() : QString();
}

QString TPlanilhaExcel::numberFormat(int linha, int coluna) const
{
    const Cell *c = find(linha, coluna);
    return c ? c->style.numFormat : QString();
}

int TPlanilhaExcel::interiorColor(int linha, int coluna) const
{
    const Cell *c = find(linha, coluna);
    // This also returns -1 for a cell that exists but has no fill.
    return c ? c->style.fill : -1;
}

// std::map orders keys by (row, column), so the last entry holds the highest row. An empty sheet
// gives 0, and style-only cells count.
int TPlanilhaExcel::lastRow() const { return m_cells.empty() ? 0 : m_cells.rbegin()->first.first; }

int TPlanilhaExcel::lastColumn() const
{
    // Columns are the second part of the key and are not ordered across rows, so every cell has to
    // be scanned.
    int m = 0;
    for (const auto &kv : m_cells)
        m = std::max(m, kv.first.second);
    return m;
}

namespace {

// Approximate shown width of a value, in characters.
int displayLength(const QVariant &v, const QString &numFormat)
{
    // A null value takes no width, and autoFit skips it.
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString: {
        // the longest line of the text
        int best = 0;
        // For multi-line text only the longest line counts: "ab\ncdef" gives 4.
        for (const QStringView line : QStringView(v.toString()).split(QLatin1Char('\n')))
            best = std::max(best, int(line.size()));
        return best;
    }
    case QMetaType::QDateTime:
    // These lengths match the default formats saveAs gives dates: "dd/mm/yyyy" is 10 characters,
    // and "dd/mm/yyyy hh:mm:ss" is 19.
    case QMetaType::QDate: return v.toDateTime().time() == QTime(0, 0) ? 10 : 19;
    case QMetaType::Bool: return 5;
    default: {
        double d = 0;
        // A value that is not a number falls back to the length of its string form.
        if (!ReportFormat::toNumber(v, &d))
            return int(v.toString().size());
        // The width is that of the number as the format shows it: as money, with two decimals
        // (passing whether the format contains a comma), or as plain text.
        if (numFormat.contains(QLatin1String("R$")))
            return int(ReportFormat::money(d).size());
        if (numFormat.contains(QLatin1String("0.00")))
            return int(ReportFormat::number(d, 2, numFormat.contains(QLatin1Char(','))).size());
        return int(ReportFormat::plain(v).size());
    }
    }
}

double widthFor(int chars, double fontSize)
{
    // Widths scale against an 11-point font, and a size of 0 is taken as 11. For example, 10
    // characters at 11 pt give 10*1.1+2 = 13, and at 22 pt give 24. The result is clamped to
    // 4..100.
    const double scale = (fontSize > 0 ? fontSize : 11) / 11.0;
    return std::clamp(chars * 1.1 * scale + 2.0, 4.0, 100.0);
}

}

void TPlanilhaExcel::autoFit()
{
    // This keeps the widest result per column. Columns with no cell that measures above zero keep
    // any width set earlier.
    QMap<int, double> best;
    for (const auto &kv : m_cells) {
        const Cell &c = kv.second;
        // Formulas are never evaluated, so each one is given a fixed width of 12 characters.
        const int chars = c.isFormula ? 12 : displayLength(c.value, c.style.numFormat);
        if (chars == 0)
            continue;
        const double w = widthFor(chars, c.style.fontSize > 0 ? c.style.fontSize : 11);
        double &b = best[kv.first.second];
        // best[] default-inserts 0.0, so the first width in a column always wins the first
        // comparison.
        b = std::max(b, w);
    }
    for (auto it = best.begin(); it != best.end(); ++it)
        m_widths[it.key()] = it.value();
}

// ---------- writing ----------

namespace {

QByteArray utf8Limited(const QString &s)
{
    // a cell holds at most 32767 characters
    return (s.size() > 32767 ? s.left(32767) : s).toUtf8();
}

QString sheetName(const QString &wanted, int index, QStringList &used)
{
    // Characters not allowed in sheet names and a leading apostrophe become '_'. The result is cut
    // to 31 characters, and an empty name becomes PlanilhaN, where N is the 1-based sheet
    // position.
    QString n = wanted.trimmed();
    for (const QChar c : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'),
                          QLatin1Char('/'), QLatin1Char('\\')})
        n.replace(c, QLatin1Char('_'));
    if (n.startsWith(QLatin1Char('\'')))
        n[0] = QLatin1Char('_');
    n = n.left(31);
    if (n.isEmpty())
        n = QStringLiteral("Planilha%1").arg(index + 1);
    QString candidate = n;
    // Names are compared case-insensitively. A repeated name is cut to 27 characters and given a
    // suffix: two sheets named "Vendas" become "Vendas" and "Vendas (2)".
    for (int k = 2; used.contains(candidate, Qt::CaseInsensitive); ++k)
        candidate = n.left(27) + QStringLiteral(" (%1)").arg(k);
    // used is shared by all sheets of one saveAs call, so the names are unique across the
    // workbook.
    used << candidate;
    return candidate;
}

// Formats are shared objects of the workbook: one per distinct style.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook *wb) : m_wb(wb) {}
    lxw_format *get(const TPlanilhaExcel::Style &s, const QString &fontName, bool left)
    {
        // A default style with no font name and no alignment returns nullptr. libxlsxwriter then
        // uses its default format, and no format object is added.
        if (s == TPlanilhaExcel::Style() && fontName.isEmpty() && !left)
            return nullptr;
        // The key covers every Style field plus the font name and alignment, so equal styles share
        // one lxw_format.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                                .arg(s.numFormat)
                                .arg(s.fontSize)
                                .arg(s.bold)
                                .arg(s.italic)
                                .arg(s.fontColor)
                                .arg(s.fill)
                                .arg(fontName)
                                .arg(left);
        auto it = m_cache.find(key);
        if (it != m_cache.end())
            return it.value();
        // The format belongs to the workbook, so the cached pointers are valid only until
        // workbook_close.
        lxw_format *f = workbook_add_format(m_wb);
        if (!s.numFormat.isEmpty())
            format_set_num_format(f, s.numFormat.toUtf8().constData());
        if (s.fontSize > 0)
            format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.fontColor >= 0)
            format_set_font_color(f, lxw_color_t(s.fontColor));
        if (s.fill >= 0) {
            // The fill is written as a solid pattern with the colour as its background.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t(s.fill));
        }
        if (!fontName.isEmpty())
            format_set_font_name(f, fontName.toUtf8().constData());
        if (left)
            format_set_align(f, LXW_ALIGN_LEFT);
        m_cache.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    QHash<QString, lxw_format *> m_cache;
};

void check(lxw_error e, const QString &path)
{
    // Every libxlsxwriter call in saveAs and QueryToExcel goes through this check. The thrown
    // ReportError is what sets off their cleanup of the temporary file.
    if (e != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Erro ao gerar a planilha %1: %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(e))));
}

// libxlsxwriter writes by file name: write beside the target, then replace it.
QString temporaryTwin(const QString &path)
{
    const QFileInfo fi(path);
    // The temporary file sits in the target's folder, so the final rename stays in one directory.
    // A leading ".~" plus the millisecond time keeps it apart from the target: "vendas.xlsx"
    // becomes ".~vendas.xlsx.<ms>.tmp".
    return fi.absoluteDir().filePath(QStringLiteral(".~%1.%2.tmp").arg(fi.fileName()).arg(QDateTime::currentMSecsSinceEpoch()));
}

void finishFile(lxw_workbook *wb, const QString &tmp, const QString &path)
{
    // workbook_close produces the file and frees the workbook, so wb must not be used after this
    // whether it succeeds or not.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        QFile::remove(tmp);
        throw ReportError(QStringLiteral("Não foi possível gravar a planilha %1: %2")
                              .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(e))));
    }
    // An existing target is removed first because QFile::rename does not overwrite. If the removal
    // fails, the old file stays and the temporary file is dropped.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(tmp);
        throw ReportError(QStringLiteral("Não foi possível substituir a planilha %1 (arquivo aberto em outro programa?).")
                              .arg(QDir::toNativeSeparators(path)));
    }
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw ReportError(QStringLiteral("Não foi possível gravar a planilha %1.").arg(QDir::toNativeSeparators(path)));
    }
}

lxw_workbook *openWorkbook(const QString &tmp, const QString &path)
{
    const QFileInfo fi(path);
    // A missing target folder is created before the workbook is opened.
    if (!fi.absoluteDir().exists() && !QDir().mkpath(fi.absolutePath()))
        throw ReportError(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(fi.absolutePath())));
    lxw_workbook_options opt{};
    // In constant-memory mode libxlsxwriter writes each row out once a later row starts, so cells
    // must be written in row order. zip64 lets the file exceed the plain zip size limits.
    opt.constant_memory = LXW_TRUE;
    opt.use_zip64 = LXW_TRUE;
    opt.tmpdir = nullptr;   // the system's temporary folder
    // The temporary path is handed to libxlsxwriter in the local 8-bit encoding.
    lxw_workbook *wb = workbook_new_opt(tmp.toLocal8Bit().constData(), &opt);
    if (!wb)
        throw ReportError(QStringLiteral("Não foi possível criar a planilha %1.").arg(QDir::toNativeSeparators(path)));
    return wb;
}

}

TPastaExcel::~TPastaExcel() = default;

TPlanilhaExcel &TPastaExcel::addSheet(const QString &nome)
{
    // An unnamed sheet takes its 1-based position at the time it is added. saveAs still makes all
    // names valid and unique.
    m_sheets.push_back(std::make_unique<TPlanilhaExcel>(nome.isEmpty() ? QStringLiteral("Planilha%1").arg(m_sheets.size() + 1) : nome));
    return *m_sheets.back();
}

void TPastaExcel::saveAs(const QString &path)
{
    // An empty workbook gets one empty sheet so that the file always holds a worksheet.
    if (m_sheets.empty())
        addSheet();
    const QString tmp = temporaryTwin(path);
    lxw_workbook *wb = openWorkbook(tmp, path);
    FormatCache formats(wb);
    QStringList used;
    try {
        for (size_t si = 0; si < m_sheets.size(); ++si) {
            const TPlanilhaExcel &sh = *m_sheets[si];
            lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName(sh.m_nome, int(si), used).toUtf8().constData());
            if (!ws)
                throw ReportError(QStringLiteral("Nome de planilha inválido: %1").arg(sh.m_nome));
            if (sh.m_paper > 0)
                worksheet_set_paper(ws, uint8_t(sh.m_paper));
            // colFormat carries the sheet's font name and left alignment onto every column. It is
            // nullptr when neither is set.
            lxw_format *colFormat = formats.get(TPlanilhaExcel::Style(), sh.m_fontName, sh.m_alignLeft);
            // This covers every column up to the last used or the last with a set width: cells up
            // to column 3 and a width on column 5 give columns 1..5.
            const int lastCol = std::max(sh.lastColumn(), sh.m_widths.isEmpty() ? 0 : sh.m_widths.lastKey());
            for (int c = 1; c <= lastCol; ++c) {
                const double w = sh.m_widths.value(c, LXW_DEF_COL_WIDTH);
                // A column is written only if it has a set width or a column format. Columns
                // without a set width get LXW_DEF_COL_WIDTH.
                if (colFormat || sh.m_widths.contains(c))
                    check(worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), w, colFormat), path);
            }
            if (sh.m_filterRow > 0 && sh.m_filterFirst > 0 && sh.m_filterLast >= sh.m_filterFirst)
                check(worksheet_autofilter(ws, lxw_row_t(sh.m_filterRow - 1), lxw_col_t(sh.m_filterFirst - 1),
                                           lxw_row_t(std::max(sh.m_filterRow, sh.lastRow()) - 1), lxw_col_t(sh.m_filterLast - 1)),
                      path);
            if (sh.m_freezeRow > 1)
                worksheet_freeze_panes(ws, lxw_row_t(sh.m_freezeRow - 1), 0);
            // rows in order: the file is streamed (constant memory)
            for (const auto &kv : sh.m_cells) {
                // m_cells iterates in (row, column) order, which gives the row-major writing that
                // constant memory needs. The 1-based keys become 0-based here.
                const lxw_row_t r = lxw_row_t(kv.first.first - 1);
                const lxw_col_t c = lxw_col_t(kv.first.second - 1);
                const TPlanilhaExcel::Cell &cell = kv.second;
                // The style is a copy, so the date branch can fill in a default format without
                // changing the stored cell.
                TPlanilhaExcel::Style st = cell.style;
                const QVariant &v = cell.value;
                if (cell.isFormula) {
                    lxw_format *f = formats.get(st, sh.m_fontName, sh.m_alignLeft);
                    check(worksheet_write_formula(ws, r, c, utf8Limited(v.toString()).constData(), f), path);
                    continue;
                }
                // "@" is the text format, and values under it are written as strings.
                const bool textFormat = st.numFormat == QLatin1String("@");
                // A null value is treated as UnknownType: a blank is written only when the cell
                // has a format, and otherwise nothing is written.
                switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
                case QMetaType::UnknownType: {
                    lxw_format *f = formats.get(st, sh.m_fontName, sh.m_alignLeft);
                    if (f)
                        check(worksheet_write_blank(ws, r, c, f), path);
                    break;
                }
                case QMetaType::Bool:
                    if (textFormat) {
                        // Under text format a boolean becomes the words VERDADEIRO or FALSO;
                        // otherwise it becomes a boolean cell.
                        check(worksheet_write_string(ws, r, c, v.toBool() ? "VERDADEIRO" : "FALSO", formats.get(st, sh.m_fontName, sh.m_alignLeft)), path);
                    } else {
                        check(worksheet_write_boolean(ws, r, c, v.toBool(), formats.get(st, sh.m_fontName, sh.m_alignLeft)), path);
                    }
                    break;
                case QMetaType::QDateTime:
                case QMetaType::QDate: {
                    // A QDate is taken at the start of its day. An invalid date writes nothing,
                    // not even the cell's formatting.
                    const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                    if (!dt.isValid())
                        break;
                    if (textFormat) {
                        check(worksheet_write_string(ws, r, c, ReportFormat::plain(v).toUtf8().constData(), formats.get(st, sh.m_fontName, sh.m_alignLeft)), path);
                        break;
                    }
                    // A date without its own format gets one chosen by whether its time is
                    // midnight.
                    if (st.numFormat.isEmpty())
                        st.numFormat = dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:mm:ss");
                    // The date is stored as a serial number, and the date format makes it display
                    // as a date.
                    check(worksheet_write_number(ws, r, c, ReportFormat::excelSerial(dt), formats.get(st, sh.m_fontName, sh.m_alignLeft)), path);
                    break;
                }
                case QMetaType::QString: {
                    const QString s = v.toString();
                    double d = 0;
                    // money cells given as text hold numbers
                    if (!textFormat && st.numFormat.contains(QLatin1String("R$")) && ReportFormat::toNumber(s, &d)) {
                        check(worksheet_write_number(ws, r, c, d, formats.get(st, sh.m_fontName, sh.m_alignLeft)), path);
                    } else if (s.isEmpty()) {
                        // An empty string is written only as a formatted blank, and only when the
                        // cell has a format.
                        if (lxw_format *f = formats.get(st, sh.m_fontName, sh.m_alignLeft))
                            check(worksheet_write_blank(ws, r, c, f), path);
                    } else {
                        check(worksheet_write_string(ws, r, c, utf8Limited(s).constData(), formats.get(st, sh.m_fontName, sh.m_alignLeft)), path);
                    }
                    break;
                }
                default: {
                    // Finite numbers are written as numbers. NaN, infinities and non-numbers fall
                    // back to their text, and an empty text writes nothing.
                    double d = 0;
                    lxw_format *f = formats.get(st, sh.m_fontName, sh.m_alignLeft);
                    if (textFormat)
                        check(worksheet_write_string(ws, r, c, utf8Limited(ReportFormat::plain(v)).constData(), f), path);
                    else if (ReportFormat::toNumber(v, &d) && std::isfinite(d))
                        check(worksheet_write_number(ws, r, c, d, f), path);
                    else if (!v.toString().isEmpty())
                        check(worksheet_write_string(ws, r, c, utf8Limited(v.toString()).constData(), f), path);
                    break;
                }
                }
            }
        }
    } catch (...) {
        // On any error the workbook is closed, freeing it and its formats, and the temporary file
        // is removed; the target path has not been touched yet.
        workbook_close(wb);
        QFile::remove(tmp);
        throw;
    }
    // finishFile closes the workbook itself, so this path must not call workbook_close again.
    finishFile(wb, tmp, path);
}

QString TPastaExcel::show(const QString &path)
{
    // An empty path means a fresh file in the temporary folder.
    const QString target = path.isEmpty() ? newSpreadsheetPath() : path;
    saveAs(target);
    openSpreadsheet(target);
    return target;
}

// ---------- opener ----------

namespace {
SpreadsheetOpener &opener()
{
    // A function-local static is built on first use and stays empty until setSpreadsheetOpener is
    // called.
    static SpreadsheetOpener o;
    return o;
}
}

void setSpreadsheetOpener(SpreadsheetOpener o) { opener() = std::move(o); }

void openSpreadsheet(const QString &path)
{
    // An installed opener fully replaces the default, with no fallback to the dialog.
    if (opener()) {
        opener()(path);
        return;
    }
    // A false result means the file was written but nothing could open it, and that is reported as
    // an error.
    if (!TDialogs::current().openUrl(QUrl::fromLocalFile(path)))
        throw ReportError(QStringLiteral("A planilha foi gravada em %1, mas não há programa de planilhas para abri-la.")
                              .arg(QDir::toNativeSeparators(path)));
}

QString newSpreadsheetPath(const QString &prefix)
{
    // The folder sits under the system temporary folder, and the result of mkpath is not checked.
    const QString dir = QDir(QDir::tempPath()).filePath(QStringLiteral("Varnelo"));
    QDir().mkpath(dir);
    // The stamp goes down to milliseconds. If the name still exists, suffixes _2, _3 and so on are
    // added before ".xlsx".
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    QString path = QDir(dir).filePath(QStringLiteral("%1_%2.xlsx").arg(prefix, stamp));
    for (int k = 2; QFileInfo::exists(path); ++k)
        path = QDir(dir).filePath(QStringLiteral("%1_%2_%3.xlsx").arg(prefix, stamp).arg(k));
    return path;
}

// ---------- cell helpers ----------

void AddCabecalhoExcel(int Linha, int Coluna, const QVariant &Conteudo, TPlanilhaExcel &Planilha, int corFonte, int corInterior,
                       bool Dinheiro, double TamanhoFonte, bool Negrito, bool ConteudoTexto)
{
    if (Dinheiro)
        Planilha.setNumberFormat(Linha, Coluna, QStringLiteral("R$ ###.##0,00"));
    // When both flags are set, text format wins because it is set second. setValue keeps the style
    // already stored.
    if (ConteudoTexto)
        Planilha.setNumberFormat(Linha, Coluna, QStringLiteral("@"));
    Planilha.setValue(Linha, Coluna, Conteudo);
    Planilha.setFontSize(Linha, Coluna, TamanhoFonte);
    Planilha.setBold(Linha, Coluna, Negrito);
    Planilha.setFontColor(Linha, Coluna, corFonte);
    // The fill is skipped for clNone, but the font colour is always passed on.
    if (corInterior != clNone)
        Planilha.setInteriorColor(Linha, Coluna, corInterior);
}

void AddConteudoExcel(int Linha, int Coluna, const QVariant &Conteudo, bool Dinheiro, TPlanilhaExcel &Planilha, bool ConteudoTexto,
                      bool flFormula)
{
    if (Dinheiro)
        Planilha.setNumberFormat(Linha, Coluna, QStringLiteral("R$ ###.##0,00"));
    if (ConteudoTexto)
        Planilha.setNumberFormat(Linha, Coluna, QStringLiteral("@"));
    if (flFormula)
        Planilha.setFormula(Linha, Coluna, Conteudo.toString());
    else
        Planilha.setValue(Linha, Coluna, Conteudo);
    // Content cells always use a 9-point font.
    Planilha.setFontSize(Linha, Coluna, 9);
    // zebra rows: odd rows white, even rows light grey (RGB 215, 217, 219)
    Planilha.setInteriorColor(Linha, Coluna, Linha % 2 != 0 ? 0xFFFFFF : 14408151);
}

void AddRodapeExcel(int Linha, int Coluna, const QVariant &Conteudo, bool Dinheiro, bool flFormula, TPlanilhaExcel &Planilha,
                    int corFonte, int corInterior)
{
    // The style does not depend on order here, because setValue and setFormula keep it.
    if (flFormula)
        Planilha.setFormula(Linha, Coluna, Conteudo.toString());
    else
        Planilha.setValue(Linha, Coluna, Conteudo);
    Planilha.setFontSize(Linha, Coluna, 10);
    Planilha.setBold(Linha, Coluna, true);
    Planilha.setFontColor(Linha, Coluna, corFonte);
    if (corInterior != clNone)
        Planilha.setInteriorColor(Linha, Coluna, corInterior);
    if (Dinheiro)
        Planilha.setNumberFormat(Linha, Coluna, QStringLiteral("R$ ###.##0,00"));
}

void PintaCelulaExcel(int Linha, int Coluna, TPlanilhaExcel &Planilha, int Cor) { Planilha.setInteriorColor(Linha, Coluna, Cor); }

// ---------- query to spreadsheet ----------

QString QueryToExcel(TQuery &QRY, const QString &path, bool open)
{
    // The query is wrapped in a TQueryDataSet and exported by the overload below.
    TQueryDataSet ds(QRY);
    return QueryToExcel(ds, path, open);
}

QString QueryToExcel(TReportDataSet &dataSet, const QString &path, bool open)
{
    const QString target = path.isEmpty() ? newSpreadsheetPath() : path;
    // The dataset is rewound so that every row is exported. Header row 0 is written before the
    // data rows, as constant memory requires.
    dataSet.first();
    const int n = dataSet.fieldCount();
    const QString tmp = temporaryTwin(target);
    lxw_workbook *wb = openWorkbook(tmp, target);
    try {
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Planilha1");
        // These three shared formats are made once and reused for every numeric and date cell.
        lxw_format *fDecimal = workbook_add_format(wb);
        format_set_num_format(fDecimal, formatoDecimalExcel().toUtf8().constData());
        lxw_format *fDate = workbook_add_format(wb);
        format_set_num_format(fDate, "dd/mm/yyyy");
        lxw_format *fDateTime = workbook_add_format(wb);
        format_set_num_format(fDateTime, "dd/mm/yyyy hh:mm:ss");

        QVector<FieldKind> kinds(n);
        QVector<int> widest(n, 0);
        for (int i = 0; i < n; ++i) {
            const FieldInfo f = dataSet.fieldInfo(i);
            kinds[i] = f.kind;
            const QByteArray label = utf8Limited(f.label);
            check(worksheet_write_string(ws, 0, lxw_col_t(i), label.constData(), nullptr), target);
            // Widths start at the label length, so each header fits.
            widest[i] = int(f.label.size());
        }
        lxw_row_t row = 1;
        for (; !dataSet.eof(); dataSet.next(), ++row) {
            // row counts the header too, so row 1048576 would fall past the last grid row. The
            // throw leads to the cleanup below.
            if (row >= 1048576)
                throw ReportError(QStringLiteral("A consulta tem mais linhas do que cabem numa planilha (1.048.576)."));
            for (int i = 0; i < n; ++i) {
                const QVariant v = dataSet.rawValue(i);
                // Nulls leave the cell empty and do not affect the width.
                if (v.isNull())
                    continue;
                const lxw_col_t c = lxw_col_t(i);
                int len = 0;
                switch (kinds[i]) {
                case FieldKind::Integer:
                case FieldKind::AutoInc: {
                    bool ok = false;
                    const qint64 x = v.toLongLong(&ok);
                    if (!ok)
                        break;
                    check(worksheet_write_number(ws, row, c, double(x), nullptr), target);
                    // The width is a rough size class rather than a digit count: 20 for negatives,
                    // 7 below a million, 15 otherwise.
                    len = x < 0 ? 20 : (x < 1000000 ? 7 : 15);
                    break;
                }
                case FieldKind::Boolean:
                    // Booleans are written as the numbers 1 and 0, not as boolean cells.
                    check(worksheet_write_number(ws, row, c, typedValue(v, FieldKind::Boolean).toBool() ? 1 : 0, nullptr), target);
                    len = 1;
                    break;
                case FieldKind::Float:
                case FieldKind::Bcd: {
                    double d = 0;
                    // Values that do not parse or are not finite are skipped.
                    if (!ReportFormat::toNumber(v, &d) || !std::isfinite(d))
                        break;
                    check(worksheet_write_number(ws, row, c, d, fDecimal), target);
                    len = std::fabs(d) < 1e6 ? 10 : 16;
                    break;
                }
                case FieldKind::DateTime: {
                    double serial = 0;
                    bool hasTime = false;
                    // Text values are first read as stored date text. Anything else, or text that
                    // fails, goes through typedValue, and invalid dates are skipped. hasTime picks
                    // the format and the width.
                    if (v.typeId() != QMetaType::QString || !ReportFormat::storedTextToSerial(v.toString(), &serial, &hasTime)) {
                        const QDateTime dt = typedValue(v, FieldKind::DateTime).toDateTime();
                        if (!dt.isValid())
                            break;
                        serial = ReportFormat::excelSerial(dt);
                        hasTime = dt.time() != QTime(0, 0);
                    }
                    check(worksheet_write_number(ws, row, c, serial, hasTime ? fDateTime : fDate), target);
                    len = hasTime ? 19 : 10;
                    break;
                }
                // Blob fields are never written.
                case FieldKind::Blob: break;
                default: {
                    const QString s = v.toString();
                    if (s.isEmpty())
                        break;
                    check(worksheet_write_string(ws, row, c, utf8Limited(s).constData(), nullptr), target);
                    len = int(s.size());
                    break;
                }
                }
                if (len > widest[i])
                    widest[i] = len;
            }
        }
        for (int i = 0; i < n; ++i)
            check(worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), widthFor(widest[i], 11), nullptr), target);
    } catch (...) {
        workbook_close(wb);
        QFile::remove(tmp);
        throw;
    }
    finishFile(wb, tmp, target);
    // The file is opened only after it has been written and renamed in place.
    if (open)
        openSpreadsheet(target);
    return target;
}

// ---------- prepared report to spreadsheet ----------

namespace {

void applyStyle(TPlanilhaExcel &sh, int r, int c, const PreparedReport &report, int style)
{
    // A negative index means the item has no style.
    if (style < 0)
        return;
    const ReportStyle &st = report.styles[style].style;
    sh.setFontSize(r, c, st.fontSize);
    if (st.bold)
        sh.setBold(r, c, true);
    if (st.italic)
        sh.setItalic(r, c, true);
    // The colour is packed as 0x00BBGGRR, red in the low byte, because setFontColor expects a
    // Windows colour: pure red gives 0x0000FF.
    if (st.color != QColor(Qt::black))
        sh.setFontColor(r, c, int(st.color.red() | (st.color.green() << 8) | (st.color.blue() << 16)));
}

// A memo's value as a cell: numbers and dates stay typed when the display format keeps them so,
// anything else is the text the page shows.
void putValue(TPlanilhaExcel &sh, int r, int c, const QVariant &v, const QString &text, const QString &format)
{
    // The part before the first ':' is the format's kind. "number:3" gives the kind "number", with
    // 3 decimals read below.
    const QString fmt = format.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    const ReportFormat::PatternKind pattern = fmt.isEmpty() ? ReportFormat::PatternKind::None : ReportFormat::patternKind(format);
    double d = 0;
    // Strings, booleans and dates never count as numeric here, even when they convert to a number.
    const bool numeric = !v.isNull() && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Bool
        && v.typeId() != QMetaType::QDateTime && v.typeId() != QMetaType::QDate && ReportFormat::toNumber(v, &d);
    if (numeric && (fmt.isEmpty() || fmt == QLatin1String("money") || fmt == QLatin1String("number") || fmt == QLatin1String("integer")
                    || pattern == ReportFormat::PatternKind::Number)) {
        sh.setValue(r, c, d);
        if (fmt == QLatin1String("money")) {
            sh.setNumberFormat(r, c, QStringLiteral("R$ ###.##0,00"));
        } else if (fmt == QLatin1String("number")) {
            bool ok = false;
            int dec = format.section(QLatin1Char(':'), 1).toInt(&ok);
            if (!ok)
                dec = 2;
            // "number:3" gives "#,##0.000". A missing or unreadable count falls back to 2, giving
            // "#,##0.00", and "number:0" gives "#,##0".
            sh.setNeutralNumberFormat(r, c, dec > 0 ? QStringLiteral("#,##0.") + QString(dec, QLatin1Char('0')) : QStringLiteral("#,##0"));
        } else if (fmt == QLatin1String("integer")) {
            sh.setNeutralNumberFormat(r, c, QStringLiteral("#,##0"));
        } else if (pattern == ReportFormat::PatternKind::Number) {
            // A numeric pattern is kept exactly as written.
            sh.setNeutralNumberFormat(r, c, format);
        }
        return;
    }
    const bool isDate = v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
    if (isDate && (fmt.isEmpty() || fmt == QLatin1String("date") || fmt == QLatin1String("datetime")
                   || pattern == ReportFormat::PatternKind::DateTime)) {
        // Dates stay typed. No format is set here, so saveAs gives them its default date format.
        sh.setValue(r, c, v);
        return;
    }
    // Everything else becomes the text the page shows.
    sh.setValue(r, c, text);
}

void exportPages(const PreparedReport &report, TPlanilhaExcel &sh)
{
    // columns: the distinct left edges of the texts (0.5 mm apart at least)
    QList<double> lefts;
    for (const PreparedPage &pg : report.pages)
        for (const PreparedItem &it : pg.items)
            if (it.type == ObjectType::Memo && !it.text.isEmpty())
                lefts << std::round(it.rect.left() * 2) / 2;
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    // Every memo's rounded left edge is in lefts, so lower_bound finds it exactly, and its 1-based
    // position is the column.
    auto columnOf = [&](double x) { return int(std::lower_bound(lefts.begin(), lefts.end(), std::round(x * 2) / 2) - lefts.begin()) + 1; };
    int rowBase = 0;
    for (const PreparedPage &pg : report.pages) {
        // Rows are counted per page from that page's distinct rounded tops.
        QList<double> tops;
        for (const PreparedItem &it : pg.items)
            if (it.type == ObjectType::Memo && !it.text.isEmpty())
                tops << std::round(it.rect.top() * 2) / 2;
        std::sort(tops.begin(), tops.end());
        tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
        for (const PreparedItem &it : pg.items) {
            if (it.type != ObjectType::Memo || it.text.isEmpty())
                continue;
            // Pages are stacked: if page 1 has 5 distinct tops, the first top of page 2 becomes
            // row 6.
            const int r = rowBase + int(std::lower_bound(tops.begin(), tops.end(), std::round(it.rect.top() * 2) / 2) - tops.begin()) + 1;
            const int c = columnOf(it.rect.left());
            putValue(sh, r, c, it.value, report.itemText(it), it.format);
            applyStyle(sh, r, c, report, it.style);
            const ReportStyle &st = report.styles[it.style].style;
            if (st.fill.isValid())
                sh.setInteriorColor(r, c, int(st.fill.red() | (st.fill.green() << 8) | (st.fill.blue() << 16)));
        }
        rowBase += int(tops.size());
    }
    for (int i = 0; i < lefts.size(); ++i) {
        // Each width is half the gap to the next left edge, clamped to 3..80; edges 10 and 40 give
        // 15. The last column assumes a gap of 30.
        const double next = i + 1 < lefts.size() ? lefts[i + 1] : lefts[i] + 30;
        sh.setColumnWidth(i + 1, std::clamp((next - lefts[i]) / 2.0, 3.0, 80.0));
    }
}

void exportTable(const PreparedReport &report, const PreparedTable &t, TPlanilhaExcel &sh)
{
    const int n = int(t.headers.size());
    for (int c = 0; c < n; ++c) {
        // Row 1 holds the headers, in bold with the grey fill.
        sh.setValue(1, c + 1, t.headers[c]);
        sh.setBold(1, c + 1, true);
        sh.setInteriorColor(1, c + 1, 14408151);
    }
    int r = 2;
    for (const QVector<QVariant> &row : t.rows) {
        // Rows shorter than the headers leave the remaining cells empty, and values past the
        // header count are ignored.
        for (int c = 0; c < n && c < row.size(); ++c) {
            const QVariant &v = row[c];
            if (v.isNull())
                continue;
            // Non-string values get display text through the column format. putValue may still
            // keep them typed.
            const QString text = v.typeId() == QMetaType::QString ? v.toString() : ReportFormat::apply(t.formats[c], v);
            putValue(sh, r, c + 1, v, text, t.formats[c]);
            applyStyle(sh, r, c + 1, report, t.styles[c]);
        }
        ++r;
    }
    // The filter covers all header columns and freezing keeps row 1 in view. autoFit comes last so
    // it measures every cell written above.
    sh.setAutoFilter(1, 1, n);
    sh.freezeRowsAbove(2);
    sh.autoFit();
}

}

void exportPreparedToXlsx(const PreparedReport &report, const QString &path)
{
    TPastaExcel book;
    // Without tables there is one sheet of page texts. Otherwise there is one sheet per table: the
    // first is named "Relatório" and the others take their table names, which sheetName makes
    // valid and unique.
    if (report.tables.isEmpty()) {
        exportPages(report, book.addSheet(QStringLiteral("Relatório")));
    } else {
        for (int i = 0; i < report.tables.size(); ++i)
            exportTable(report, report.tables[i], book.addSheet(i == 0 ? QStringLiteral("Relatório") : report.tables[i].name));
    }
    book.saveAs(path);
}
