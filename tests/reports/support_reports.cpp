/*
 * Runs outside command-line tools so tests can read back what the report code wrote: pdftotext and
 * pdfinfo for PDFs, and a python3 with openpyxl that turns a workbook into JSON. Each helper
 * starts a QProcess, waits with a timeout, and returns an empty string, an empty object or -1 when
 * the tool does not finish or fails, so callers compare results instead of catching errors.
 * readXlsx relies on pythonWithOpenpyxl to pick the interpreter, and xlsxCell only looks up values
 * in the JSON that readXlsx returned.
 */
#include "tests/reports/support_reports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QDebug>

QString pdfText(const QString &pdfPath, bool layout)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // The trailing "-" makes pdftotext write the text to standard output, which is read below
    // instead of a side file.
    args << pdfPath << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    // A timeout of one minute or a non-zero exit both give an empty string, and the tool's error
    // output goes to the warning.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "pdftotext failed:" << p.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdfPath});
    if (!p.waitForFinished(60000))
        return -1;
    // Parses the "Pages:" line of pdfinfo's report; a report without that line gives -1, the same
    // as a timeout.
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pythonWithOpenpyxl()
{
    // The probe runs once per process: the lambda runs on the first call only, and its result,
    // found or empty, is reused by every later call.
    static QString found = [] {
        // The absolute path is tried before the PATH lookup, and the first interpreter that can
        // import openpyxl is used.
        for (const QString &py : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess p;
            p.start(py, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return py;
        }
        return QString();
    }();
    return found;
}

namespace {
// Python script passed through -c. It prints one JSON object with the sheets in workbook order and
// keeps each cell that has a value or a style. Dates become ISO text, colours keep their last six
// hex digits, and a fill counts only when it is solid.
const char *kReader = R"PY(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
def rgb(c):
    if c is None or c.type != 'rgb' or c.rgb is None or not isinstance(c.rgb, str):
        return None
    return c.rgb[-6:]
out = {"sheets": []}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            v = c.value
            if isinstance(v, (datetime.datetime, datetime.date)):
                v = v.isoformat()
            fill = None
            if c.fill is not None and c.fill.fill_type == 'solid':
                fill = rgb(c.fill.fgColor)
            cells[c.coordinate] = {"v": v, "t": c.data_type, "fmt": c.number_format, "font": c.font.name,
                                   "size": c.font.sz, "bold": bool(c.font.b), "italic": bool(c.font.i),
                                   "color": rgb(c.font.color), "fill": fill,
                                   "align": c.alignment.horizontal}
    widths = {k: d.width for k, d in ws.column_dimensions.items() if d.width}
    out["sheets"].append({"name": ws.title, "paper": ws.page_setup.paperSize, "widths": widths, "cells": cells,
                          "filter": ws.auto_filter.ref, "freeze": ws.freeze_panes, "rows": ws.max_row})
print(json.dumps(out))
)PY";
}

QJsonObject readXlsx(const QString &path)
{
    const QString py = pythonWithOpenpyxl();
    if (py.isEmpty())
        return {};
    QProcess p;
    // The path follows the code given to -c, so the script reads it as sys.argv[1].
    p.start(py, {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << "openpyxl failed:" << p.readAllStandardError();
        return {};
    }
    // Output that is not a JSON object yields an empty object, the same as the failure cases
    // above.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject xlsxCell(const QJsonObject &book, const QString &ref, const QString &sheet)
{
    for (const QJsonValue &s : book.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject o = s.toObject();
        // An empty sheet name matches the first sheet. A reference absent from the chosen sheet
        // gives an empty object, which tests read as no cell written.
        if (sheet.isEmpty() || o.value(QStringLiteral("name")).toString() == sheet)
            return o.value(QStringLiteral("cells")).toObject().value(ref).toObject();
    }
    return {};
}

QString sourceDir()
{
    const QString d = qEnvironmentVariable("VARNELO_SOURCE_DIR");
    // Without the environment variable, the folder two levels above this source file's
    // compile-time path is used.
    return d.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../..")) : d;
}
