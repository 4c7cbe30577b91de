#pragma once
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Display formats shared by the report engine and the exports: Brazilian numbers ("1.234,56"),
// money ("R$ 1.234,56") and dates ("dd/mm/yyyy"). Numbers and money come from the program's one
// format module (app/Formatos.h).
namespace ReportFormat {

// 1234.5 -> "1.234,50" (decimals < 0: as many as needed, up to 10).
QString number(double v, int decimals = 2, bool thousands = true);
QString integer(qint64 v, bool thousands = true);
QString money(double v);                                     // "R$ 1.234,56", negatives "-R$ 1.234,56"
QString date(const QDateTime &dt);                           // "dd/MM/yyyy"
QString dateTime(const QDateTime &dt);                       // "dd/MM/yyyy hh:mm:ss"
QString yesNo(bool v);                                       // "SIM" / "NÃO"
QString cpf(const QString &digits);                          // 999.999.999-99 when 11 digits
QString cnpj(const QString &digits);                         // 99.999.999/9999-99 when 14 digits

// Value as shown when no format is given: integers plain, fractions with a decimal comma,
// dates as dd/mm/yyyy (with the time when it is not midnight), yes/no as SIM/NÃO.
QString plain(const QVariant &v);

// A display format of a report object: "" (plain), "number[:decimals]", "integer", "money",
// "date", "datetime", "time", "date:<pattern>", "yesno", "cpf", "cnpj", "text", or a pattern
// alone: a number pattern ("#,##0.00", see formatFloat) or a date-time pattern
// ("dd/MM/yyyy hh:nn:ss", see formatDateTime).
QString apply(const QString &format, const QVariant &v);
enum class PatternKind { None, Number, DateTime };
// What a format that names no kind is: a number pattern (has 0 or #), a date-time pattern.
PatternKind patternKind(const QString &format);
// False for a format apply() does not know (templates are checked when loaded).
bool isKnownFormat(const QString &format);

// A number by a pattern in the neutral notation of the report language: "0" a digit, "#" a digit
// when needed, "." the decimal point, "," thousands grouping, "%" percent, text in quotes kept,
// "positive;negative;zero" sections. The result uses Brazilian separators:
// formatFloat("#,##0.00", 1234.5) -> "1.234,50"; formatFloat("R$ #,##0.00", -3) -> "-R$ 3,00".
QString formatFloat(const QString &pattern, double v);
// A date and time by a pattern: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn (minutes), s ss, z zzz, am/pm, text in quotes kept; letter case ignored
// except that "MM" is always the month: "dd/mm/yyyy hh:nn:ss", "dd/MM/yyyy HH:mm".
QString formatDateTime(const QString &pattern, const QDateTime &dt);

// A Windows colour value (0x00BBGGRR, or a system colour such as clWindow 0x80000005) as
// 0xRRGGBB; -1 for none (clNone, clDefault) or an unknown system colour.
int windowsColorToRgb(qint64 color);
// A colour as templates write it: "#RRGGBB", a colour name ("red"), a Windows colour value in
// decimal ("16777215") or in hex ("$00BBGGRR"), or a Windows colour name ("clWhite", "clBtnFace").
// "none" / "clNone" give an invalid colour with *ok true; *ok false for anything else.
QColor parseColor(const QString &text, bool *ok);

// Number as the value a report or export reads: numbers, numeric text in either notation.
bool toNumber(const QVariant &v, double *out);

// Dates stored as text by the embedded engine ("yyyy-MM-dd HH:mm:ss.zzz"); fast path for that
// form, the other usual forms through QDateTime. Invalid for anything else.
QDateTime parseStoredDateTime(const QString &text);

// Spreadsheet date serial (days since 1899-12-30, fraction = time of day).
double excelSerial(const QDateTime &dt);
// The same straight from the engine's stored text ("yyyy-MM-dd[ HH:mm:ss[.zzz]]"), without the
// cost of a local-time QDateTime; false for other text.
bool storedTextToSerial(QStringView text, double *serial, bool *hasTime);

// A number format in the Brazilian local notation ("R$ ###.##0,00", "0,00") written in the
// spreadsheet's locale-neutral notation ("\"R$ \"#,##0.00", "0.00"). "@" and "General" pass.
QString excelNumberFormat(const QString &localFormat);

// Text quoted as a report variable's value (variables are expressions): 'text' with ' doubled.
QString quoted(const QString &text);
}
