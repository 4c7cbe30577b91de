#pragma once
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TQuery;
class TReportDataSet;
class PreparedReport;

// Spreadsheets written directly as .xlsx files (no spreadsheet program needed to write them).
// Rows and columns are 1-based as in the spreadsheet; colours are Windows colour values
// (0x00BBGGRR), clNone meaning no colour.

constexpr int clNone = 0x1FFFFFFF;
constexpr int clDefault = 0x20000000;

// Windows colour (0x00BBGGRR, or a system colour such as clWindow) as 0xRRGGBB; -1 for none.
int windowsColorToRgb(int color);

// Number formats of the exports, in the spreadsheet's locale-neutral notation.
QString formatoDinheiroExcel();    // "R$ ###.##0,00"  -> "R$ "#,##0.00
QString formatoDecimalExcel();     // "0,00"           -> 0.00

// One worksheet. Cells are kept until the workbook is written, so they may be set and changed
// in any order, like the cells of an open spreadsheet.
class TPlanilhaExcel {
public:
    explicit TPlanilhaExcel(const QString &nome = QString()) : m_nome(nome) {}

    QString nome() const { return m_nome; }
    void setNome(const QString &nome) { m_nome = nome; }
    void setPaperSize(int printerPaperCode) { m_paper = printerPaperCode; }   // 9 = A4
    int paperSize() const { return m_paper; }
    void setFontName(const QString &font) { m_fontName = font; }             // every column
    QString fontName() const { return m_fontName; }
    void setAlignLeft(bool left) { m_alignLeft = left; }                     // every column

    void setValue(int linha, int coluna, const QVariant &valor);
    void setFormula(int linha, int coluna, const QString &formula);
    // Accepts the Brazilian local notation ("R$ ###.##0,00", "0,00") or the neutral one.
    void setNumberFormat(int linha, int coluna, const QString &formato);
    void setFontSize(int linha, int coluna, double size);
    void setBold(int linha, int coluna, bool bold);
    void setItalic(int linha, int coluna, bool italic);
    void setFontColor(int linha, int coluna, int windowsColor);
    void setInteriorColor(int linha, int coluna, int windowsColor);
    void setColumnWidth(int coluna, double width);   // in characters
    void autoFit();                                   // widths from the cells' contents
    // The number format as the spreadsheet writes it ("#,##0.00"), with no notation change.
    void setNeutralNumberFormat(int linha, int coluna, const QString &formato);
    // Filter buttons on a header row over the columns given; rows above linha stay in view.
    void setAutoFilter(int linha, int primeiraColuna, int ultimaColuna);
    void freezeRowsAbove(int linha);

    // Reading back what was set.
    QVariant value(int linha, int coluna) const;
    QString formula(int linha, int coluna) const;
    QString numberFormat(int linha, int coluna) const;
    int interiorColor(int linha, int coluna) const;  // 0xRRGGBB, -1 for none
    int lastRow() const;
    int lastColumn() const;

    struct Style {
        QString numFormat;
        double fontSize = 0;       // 0: the spreadsheet's default
        bool bold = false;
        bool italic = false;
        int fontColor = -1;        // 0xRRGGBB
        int fill = -1;
        bool operator==(const Style &o) const
        {
            return numFormat == o.numFormat && fontSize == o.fontSize && bold == o.bold && italic == o.italic
                && fontColor == o.fontColor && fill == o.fill;
        }
    };
    struct Cell {
        QVariant value;
        bool isFormula = false;
        Style style;
    };

private:
    friend class TPastaExcel;
    Cell &cell(int linha, int coluna);
    const Cell *find(int linha, int coluna) const;
    QString m_nome;
    int m_paper = 0;
    QString m_fontName;
    bool m_alignLeft = false;
    std::map<std::pair<int, int>, Cell> m_cells;
    QMap<int, double> m_widths;
    int m_filterRow = 0, m_filterFirst = 0, m_filterLast = 0;
    int m_freezeRow = 0;
};

// A workbook of one or more sheets.
class TPastaExcel {
public:
    TPastaExcel() = default;
    TPastaExcel(const TPastaExcel &) = delete;
    TPastaExcel &operator=(const TPastaExcel &) = delete;
    ~TPastaExcel();

    TPlanilhaExcel &addSheet(const QString &nome = QString());   // "Planilha1", "Planilha2", ...
    int sheetCount() const { return int(m_sheets.size()); }
    TPlanilhaExcel &sheet(int index) { return *m_sheets[index]; }            // 0-based

    // Writes the file (replacing it only when the whole file was written). Throws ReportError.
    void saveAs(const QString &path);
    // Writes the file (a new file in the temporary folder when no path is given) and opens it
    // with the desktop's spreadsheet program. Returns the path.
    QString show(const QString &path = QString());

private:
    std::vector<std::unique_ptr<TPlanilhaExcel>> m_sheets;
};

// Opens a written spreadsheet: the program's dialog seam (TDialogs::openUrl) unless replaced.
using SpreadsheetOpener = std::function<void(const QString &path)>;
void setSpreadsheetOpener(SpreadsheetOpener opener);
void openSpreadsheet(const QString &path);
// A new file name in the temporary folder (<temp>/Varnelo/Planilha_<stamp>.xlsx).
QString newSpreadsheetPath(const QString &prefix = QStringLiteral("Planilha"));

// The report windows' cell helpers.
void AddCabecalhoExcel(int Linha, int Coluna, const QVariant &Conteudo, TPlanilhaExcel &Planilha, int corFonte, int corInterior,
                       bool Dinheiro, double TamanhoFonte, bool Negrito, bool ConteudoTexto);
void AddConteudoExcel(int Linha, int Coluna, const QVariant &Conteudo, bool Dinheiro, TPlanilhaExcel &Planilha, bool ConteudoTexto,
                      bool flFormula);
void AddRodapeExcel(int Linha, int Coluna, const QVariant &Conteudo, bool Dinheiro, bool flFormula, TPlanilhaExcel &Planilha,
                    int corFonte, int corInterior);
void PintaCelulaExcel(int Linha, int Coluna, TPlanilhaExcel &Planilha, int Cor);

// Every row of a query (from its first) into a new spreadsheet: row 1 the field names, then one
// typed cell per field. Written straight to the file (constant memory); then opened unless
// `open` is false. Returns the path written.
QString QueryToExcel(TQuery &QRY, const QString &path = QString(), bool open = true);
QString QueryToExcel(TReportDataSet &dataSet, const QString &path = QString(), bool open = true);

// A prepared report as a spreadsheet (export of the preview): the records of each data band once,
// under one header row with filter buttons (a sheet per data band); the page headers, footers and
// titles stay out. A report without data bands is written as its pages' texts.
void exportPreparedToXlsx(const PreparedReport &report, const QString &path);
