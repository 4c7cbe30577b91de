#pragma once
#include <QHash>
#include <QString>

class TQuery;
class TReportDataSet;

// Which name of a field becomes the JSON key.
enum TRotuloJson { rjFieldName = 0, rjDisplayLabel = 1 };
// How dates and times are written in JSON.
enum TFormatoDataJson { djPadraoBrasileiro = 0, djSQLServer = 1, djJavaScript_ISO8601 = 2 };

// The current row of a query as one compact JSON object, keys in field order (a repeated key is
// written twice). "{}" for a closed or empty query. Display labels may be given per field name
// (fields without one use their name).
QString QueryToJson(TQuery &QRY, TRotuloJson RotuloJson, TFormatoDataJson FormatoDataHora,
                    const QHash<QString, QString> &displayLabels = {});
QString QueryToJson(TReportDataSet &dataSet, TRotuloJson RotuloJson, TFormatoDataJson FormatoDataHora);

// A JSON object re-written indented (two blanks), keeping the order and repeats of its keys.
// Throws ReportError when the text is not a JSON object.
QString FormataJSON(const QString &TextoJson);

// Writes the text as UTF-8 without a byte-order mark, replacing the file; a blank text writes
// nothing and leaves any existing file alone. Throws ReportError when the file cannot be written.
void SalvaComoUTF8(const QString &dsPathArquivo, const QString &TEXTO);

// Keeps the SQL text of a query in <folder>/<nmSistema>_<NomeArquivo>, one line per SQL line.
// The folder is DiretorioAlternativo when given, else the configured folder
// (GVX/CaminhoSalvarTextoSQL); with neither nothing is written. Returns the file written ("" when none).
QString SalvaTextoSQL(const QString &textoSQL, const QString &NomeArquivo, const QString &DiretorioAlternativo,
                      const QString &pastaConfigurada, const QString &nmSistema);
QString SalvaTextoSQL(const TQuery &QRY, const QString &NomeArquivo, const QString &DiretorioAlternativo,
                      const QString &pastaConfigurada, const QString &nmSistema);

// Field number Coluna (from 1) of a delimited line; see the implementation for the exact rule.
QString RetornaColunaCSV(const QString &Texto, const QString &Separador, int Coluna);
