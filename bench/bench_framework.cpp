// Record-window timings over a 1,000,000-row table, on the embedded engine and on PostgreSQL side
// by side (BenchEngines.h): opening the window until its first 100 rows are in the grid, and a
// text search (rows shown plus the "Qtd.:" counter) for a rare and for a common text. Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "framework/CadSP.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

namespace {

// A minimal record window over tstProduto: it searches by nmProduto and shows three grid columns,
// leaving idProduto out of the grid.
class TfrmCadBench : public TfrmCad_SP {
public:
    TfrmCadBench()
    {
        setWindowTitle(QStringLiteral("Cadastro de Produtos"));
        // The only search choice, labelled Nome, with nmProduto as its data.
        cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("nmProduto"));
    }
    void MontaQry(bool PreencherCampos) override
    {
        MontaQryPadrao(PreencherCampos, QStringLiteral("idProduto, nmProduto, sgProduto, vlProduto"), QStringLiteral("tstProduto (NoLock)"),
                       QStringLiteral("idProduto"), QStringLiteral("nmProduto"));
    }
    void SetVisible() override
    {
        AdicionaColuna(QStringLiteral("nmProduto"), QStringLiteral("Nome"), 300, dbg, TSemFormato);
        AdicionaColuna(QStringLiteral("sgProduto"), QStringLiteral("Sigla"), 80, dbg, TSemFormato);
        AdicionaColuna(QStringLiteral("vlProduto"), QStringLiteral("Valor"), 90, dbg, TFloatColumn);
    }
};

}

int main(int argc, char **argv)
{
    // A non-negative status from runBoth ends the program; only a negative one measures here.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;

    QElapsedTimer carga;
    carga.start();
    cat.exec(QStringLiteral("CREATE TABLE tstProduto (idProduto INTEGER PRIMARY KEY, nmProduto VARCHAR(60) NOT NULL, sgProduto VARCHAR(10), vlProduto REAL);"));
    // Name i is the word chosen by i % 10 followed by (i * 7919) % 1000003 in seven zero-padded
    // digits; for example, i = 1 gives Porca 0007919. The bigint cast keeps i * 7919, up to
    // 7,919,000,000, from overflowing PostgreSQL's 32-bit integer.
    const QString nome = QStringLiteral("CASE i % 10 WHEN 0 THEN 'Parafuso' WHEN 1 THEN 'Porca' WHEN 2 THEN 'Arruela' WHEN 3 THEN 'Cabo' "
                                        "WHEN 4 THEN 'Lâmpada' WHEN 5 THEN 'Tinta' WHEN 6 THEN 'Cola' WHEN 7 THEN 'Fita' WHEN 8 THEN 'Prego' ELSE 'Luva' END");
    // the same rows on both engines, each written in its own form
    if (TestEngine::postgres())
        cat.exec(QStringLiteral("INSERT INTO tstProduto (nmProduto, sgProduto, vlProduto) "
                                "SELECT %1 || ' ' || lpad(((i::bigint * 7919) % 1000003)::text, 7, '0'), 'UN', i * 0.37 FROM generate_series(1, 1000000) AS n(i);"
                                "CREATE INDEX ixProdutoNome ON tstProduto (nmProduto);"
                                "ANALYZE tstProduto;")
                     .arg(nome));
    else
        cat.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO tstProduto (nmProduto, sgProduto, vlProduto) "
        "SELECT printf('%s %07d', CASE i % 10 WHEN 0 THEN 'Parafuso' WHEN 1 THEN 'Porca' WHEN 2 THEN 'Arruela' WHEN 3 THEN 'Cabo' "
        "  WHEN 4 THEN 'Lâmpada' WHEN 5 THEN 'Tinta' WHEN 6 THEN 'Cola' WHEN 7 THEN 'Fita' WHEN 8 THEN 'Prego' ELSE 'Luva' END, "
        "  (i * 7919) % 1000003), 'UN', i * 0.37 FROM n;"
        "CREATE INDEX ixProdutoNome ON tstProduto (nmProduto);"));
    printf("fixture: 1,000,000 rows loaded and indexed in %.0f ms\n", carga.nsecsElapsed() / 1e6);

    const int runs = 7;
    QList<double> abrir, raro, comum;
    QString contRaro, contComum;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        TfrmCadBench w;
        w.show();
        // Processing events inside the timed span lets work queued by show finish before the time
        // is taken.
        QCoreApplication::processEvents();
        abrir << t.nsecsElapsed() / 1e6;
        // The opening figure holds only if the grid stopped at 100 rows; any other count ends the
        // program with status 1.
        if (w.QRY->fetchedRows() != 100) {
            printf("unexpected: %d rows shown\n", w.QRY->fetchedRows());
            return 1;
        }

        // 1000003 is prime and every i is below it, so the seven-digit suffix 0424242 belongs to
        // at most one name.
        w.EdtTextoLocaliza->setText(QStringLiteral("0424242"));
        t.restart();
        w.btnLocaliza->click();
        QCoreApplication::processEvents();
        raro << t.nsecsElapsed() / 1e6;
        // Keeps the Qtd.: counter of the last run for the printed line.
        contRaro = w.lblQtdResultado->text();

        // Lower-case text for the word given to the 100,000 rows with i % 10 = 0, which is written
        // Parafuso.
        w.EdtTextoLocaliza->setText(QStringLiteral("parafuso"));
        t.restart();
        w.btnLocaliza->click();
        QCoreApplication::processEvents();
        comum << t.nsecsElapsed() / 1e6;
        contComum = w.lblQtdResultado->text();
    }
    // Each figure is the median of seven windows, each opened and searched in turn.
    printf("open window, first 100 rows shown: median %.1f ms (%d runs)\n", median(abrir), runs);
    printf("search over 1,000,000 rows, rare text: median %.1f ms (%s, %d runs)\n", median(raro), qPrintable(contRaro), runs);
    printf("search over 1,000,000 rows, common text: median %.1f ms (%s, %d runs)\n", median(comum), qPrintable(contComum), runs);
    // Any message the scripted dialogs received during the runs is printed with the results.
    if (!svc.dialogs.messages.isEmpty())
        printf("messages shown: %s\n", qPrintable(svc.dialogs.texts().join(QStringLiteral(" | "))));
    return 0;
}
