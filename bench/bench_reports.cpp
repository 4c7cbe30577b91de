// Speed of the spreadsheet export and of the report engine:
//  - QueryToExcel of 100,000 rows x 10 typed columns from an embedded table, side by side with
//    python3-openpyxl in write-only mode writing the same rows (skipped when openpyxl is missing);
//  - a 10,000-row listing laid out and written to PDF (pages per second).
// Prints medians of a few runs.
#include "app/Database.h"
#include "reports/ExcelExport.h"
#include "reports/Report.h"
#include "reports/ReportDataSet.h"
#include "reports/ReportFormat.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The fill script hard-codes 100000, so this value must be changed together with kFillSql.
constexpr int kRows = 100000;
constexpr int kListingRows = 10000;
// With three runs, median picks the middle one.
constexpr int kRuns = 3;

// CPU time of this process: the machine may be shared, wall time alone is noisy.
double cpuSeconds()
{
    // CLOCK_PROCESS_CPUTIME_ID counts CPU time of all threads of this process but not of child
    // processes, so the openpyxl child reports its own CPU time.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Takes the list by value, so sorting leaves the caller's list alone. For an even size it returns
// the upper middle value, and an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// The same rows in SQL (the export's source) and in Python (openpyxl's input).
const char *kFillSql =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
    "INSERT INTO benchItens SELECT i, 'Item ' || i, 'Descricao do item numero ' || i, i % 1000, i * 1.25, (i % 97) / 4.0, "
    "printf('2024-%02d-%02d 00:00:00.000', (i % 12) + 1, (i % 28) + 1), "
    "printf('2023-%02d-%02d %02d:%02d:00.000', (i % 12) + 1, (i % 28) + 1, i % 24, i % 60), i % 2, printf('CD%06d', i) FROM n";

// The rows must match kFillSql column by column. Both timers start after the data list is built,
// so the printed "wall cpu" pair covers only creating, appending and saving the workbook.
const char *kOpenpyxl = R"PY(
import sys, time, datetime
from openpyxl import Workbook
from openpyxl.cell import WriteOnlyCell
rows, path = int(sys.argv[1]), sys.argv[2]
data = []
for i in range(1, rows + 1):
    data.append((i, 'Item %d' % i, 'Descricao do item numero %d' % i, i % 1000, i * 1.25, (i % 97) / 4.0,
                 datetime.datetime(2024, (i % 12) + 1, (i % 28) + 1),
                 datetime.datetime(2023, (i % 12) + 1, (i % 28) + 1, i % 24, i % 60), i % 2, 'CD%06d' % i))
t0 = time.perf_counter()
c0 = time.process_time()
wb = Workbook(write_only=True)
ws = wb.create_sheet('Planilha1')
ws.append(['idItem', 'nmItem', 'dsItem', 'qtItem', 'vlItem', 'vlDesconto', 'dtCompra', 'dtAtualizacao', 'flAtivo', 'cdItem'])
for r in data:
    out = []
    for k, v in enumerate(r):
        if k in (4, 5):
            c = WriteOnlyCell(ws, value=v); c.number_format = '0.00'; out.append(c)
        elif k == 6:
            c = WriteOnlyCell(ws, value=v); c.number_format = 'dd/mm/yyyy'; out.append(c)
        elif k == 7:
            c = WriteOnlyCell(ws, value=v); c.number_format = 'dd/mm/yyyy hh:mm:ss'; out.append(c)
        else:
            out.append(v)
    ws.append(out)
wb.save(path)
print('%.3f %.3f' % (time.perf_counter() - t0, time.process_time() - c0))
)PY";

// Tries the absolute path first, then python3 from PATH, and returns the first one whose "import
// openpyxl" exits normally with code 0 within 30 s. An empty string means neither does.
QString pythonWithOpenpyxl()
{
    for (const QString &py : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(py, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return py;
    }
    return QString();
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // each result as soon as it is known
    // Temporary files go here, and the directory is removed when dir is destroyed at the end of
    // main.
    QTemporaryDir dir;
    TestCatalogue cat;
    cat.exec(QStringLiteral("CREATE TABLE benchItens (idItem INTEGER PRIMARY KEY, nmItem VARCHAR(60), dsItem VARCHAR(100), qtItem INTEGER, "
                            "vlItem REAL, vlDesconto REAL, dtCompra DATETIME, dtAtualizacao DATETIME, flAtivo BIT, cdItem VARCHAR(20))"));
    // For i = 1 the row is 1, 'Item 1', 'Descricao do item numero 1', 1, 1.25, 0.25, 2024-02-02,
    // 2023-02-02 01:01, 1, 'CD000001'.
    cat.exec(QString::fromLatin1(kFillSql));

    // 1. QueryToExcel
    QList<double> ours, oursCpu;
    qint64 size = 0;
    // open() runs inside the timer, so each run counts reading the table as well as writing the
    // workbook. The size of the last file is kept, then the file is deleted before the next run.
    for (int run = 0; run < kRuns; ++run) {
        TQuery q(QStringLiteral("select * from benchItens order by idItem"));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("consulta%1.xlsx").arg(run));
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSeconds();
        q.open();
        QueryToExcel(q, path, false);
        ours << t.nsecsElapsed() / 1e9;
        oursCpu << cpuSeconds() - c0;
        size = QFileInfo(path).size();
        QFile::remove(path);
    }
    const double oursMedian = median(ours);
    // Rows per second divides kRows by the median wall time; 100,000 rows in 2 s prints 50000.
    std::printf("QueryToExcel, %d rows x 10 typed columns: median %.3f s (CPU %.3f s; %.0f rows/s, file %.1f MB)\n", kRows, oursMedian,
                median(oursCpu), kRows / oursMedian, size / 1048576.0);

    const QString py = pythonWithOpenpyxl();
    if (py.isEmpty()) {
        std::printf("openpyxl (write-only): skipped, python3-openpyxl is not installed\n");
    } else {
        QList<double> theirs, theirsCpu;
        for (int run = 0; run < kRuns; ++run) {
            QProcess p;
            // The script takes the row count and output path as arguments; every run writes the
            // same path and overwrites it.
            p.start(py, {QStringLiteral("-c"), QString::fromLatin1(kOpenpyxl), QString::number(kRows),
                         QDir(dir.path()).filePath(QStringLiteral("openpyxl.xlsx"))});
            // Allows ten minutes per run. A failure stops further runs but keeps the timings
            // already collected.
            if (!p.waitForFinished(600000) || p.exitCode() != 0) {
                std::printf("openpyxl run failed: %s\n", p.readAllStandardError().constData());
                break;
            }
            const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            theirs << parts.value(0).toDouble();
            theirsCpu << parts.value(1).toDouble();
        }
        if (!theirs.isEmpty()) {
            const double m = median(theirs);
            const double mc = median(theirsCpu);
            std::printf("openpyxl write-only, same rows (writing and saving only): median %.3f s (CPU %.3f s)\n", m, mc);
            // Each ratio divides openpyxl's median by ours: 6 s against 1.5 s prints 4.0x.
            std::printf("QueryToExcel is %.1fx faster than openpyxl by wall time, %.1fx by CPU time (aim: at least 5x, under 3 s)\n",
                        m / oursMedian, mc / median(oursCpu));
        }
    }

    // 2. A 10,000-row listing to PDF
    TMemoryDataSet ds;
    // Each addField returns the data set, so the calls chain; only idUnidade is declared as an
    // integer.
    ds.addField(QStringLiteral("idUnidade"), FieldKind::Integer).addField(QStringLiteral("nmUnidade")).addField(QStringLiteral("sgUnidade"));
    for (int i = 1; i <= kListingRows; ++i)
        ds.appendRow({qint64(i), QStringLiteral("Unidade de medida número %1").arg(i), QStringLiteral("U%1").arg(i % 1000)});
    QString source = qEnvironmentVariable("VARNELO_SOURCE_DIR");
    if (source.isEmpty())
        source = QDir::currentPath();
    QList<double> layout, total;
    int pages = 0;
    for (int run = 0; run < kRuns; ++run) {
        Report r;
        try {
            // Any std::exception from loading the template ends the program with status 0, after
            // the export results have been printed.
            CarregaRelatorio(r, QStringLiteral("Unidades.fr3"), {source, QStringLiteral("Varnelo - Versão 2.8.7.1"), QStringLiteral("(c)"), QStringLiteral("Bench")});
        } catch (const std::exception &e) {
            std::printf("listing skipped: %s (run from the source folder or set VARNELO_SOURCE_DIR)\n", e.what());
            return 0;
        }
        // ds is declared outside the loop and so stays alive for every Report that reads it.
        r.setDataSet(QStringLiteral("Unidades"), &ds);
        QElapsedTimer t;
        // Started after loading, so template loading is excluded; layout is prepare() alone, and
        // the drawing figure at 559 is total minus layout.
        t.start();
        r.prepare();
        layout << t.nsecsElapsed() / 1e9;
        r.exportToPdf(QDir(dir.path()).filePath(QStringLiteral("listagem.pdf")));
        total << t.nsecsElapsed() / 1e9;
        // Taken from the last run.
        pages = r.preparedPageCount();
    }
    const double lm = median(layout), tm = median(total);
    std::printf("Listing of %d rows (%d pages) to PDF: median %.3f s (layout %.3f s, drawing %.3f s), %.0f pages/s\n", kListingRows, pages, tm,
                lm, tm - lm, pages / tm);
    return 0;
}
