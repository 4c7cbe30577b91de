#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// Display formats shared by the report engine and the exports: Brazilian numbers ("1.234,56"),
// money ("R$ 1.234,56") and dates ("dd/mm/yyyy").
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
// "date", "datetime", "time", "date:<Qt pattern>", "yesno", "cpf", "cnpj", "text".
QString apply(const QString &format, const QVariant &v);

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
