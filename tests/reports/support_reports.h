#pragma once
#include <QJsonObject>
#include <QString>

// Helpers shared by the report tests: reading back PDFs and spreadsheets with outside tools.

// Text of a PDF through pdftotext (-layout keeps a line's columns together). Empty when the tool
// failed; the failure is printed.
QString pdfText(const QString &pdfPath, bool layout = true);
int pdfPageCount(const QString &pdfPath);

// A python3 that has openpyxl ("" when none).
QString pythonWithOpenpyxl();

// A spreadsheet as openpyxl reads it: {"sheets":[{"name","paper","widths":{col:w},
// "cells":{"A1":{"v","t","fmt","font","size","bold","italic","color","fill"}}, "filter":"A1:D9",
// "freeze":"A2", "rows":9}]}.
// Colours are "RRGGBB" (null when none); dates come as ISO texts.
QJsonObject readXlsx(const QString &path);
// One cell of the first sheet (or of the sheet named).
QJsonObject xlsxCell(const QJsonObject &book, const QString &ref, const QString &sheet = QString());

// Source folder (for the templates in Relatorios).
QString sourceDir();
