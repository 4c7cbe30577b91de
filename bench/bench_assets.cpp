// The tagging record with 5,000 items (the items tab and the list spreadsheet) and the bulk save
// of 5,000 tagged catalog codes in one transaction, on the embedded engine and on PostgreSQL side
// by side (BenchEngines.h), over the demo catalogue. Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "assets/tombamento/CadTombamento.h"
#include "assets/tombamento/CadastroMultiploItemTombamento.h"
#include "framework/NumericEdits.h"
#include "reports/ExcelExport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

// Same parent/child split as the other benchmarks. Each child builds a 5,000-item tagging record
// and times the items tab, the list spreadsheet and a bulk save.
int main(int argc, char **argv)
{
    // A non-negative status means the parent has finished. -1 means a child, which measures below.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat(true);
    TestServices svc;
    // The session acts as user 1. That is the id bound to :usuario for the spreadsheet query and
    // written as idUsuarioCadastro in the inserted rows.
    svc.local().idUsuario = 1;
    svc.local().Nome = QStringLiteral("ADMINISTRADOR DO SISTEMA");

    // a third record, at the free asset location, with 5,000 items
    cat.exec(QStringLiteral("INSERT INTO estTombamento (idFilial, idLocal, idPessoa, idLogradouro, nnNumeroLogradouro, idUsuarioCadastro, dtCadastro)"
                            " SELECT L.idFilial, L.idLocal, 1, (SELECT MIN(idLogradouro) FROM tbgLogradouro), '10', 1, '2026-01-01 10:00:00'"
                            " FROM estLocal L WHERE L.flTombamento = 1 AND NOT EXISTS (SELECT 1 FROM estTombamento T WHERE T.idLocal = L.idLocal)"));
    // The items below attach to the highest idTombamento, read after the insert above.
    const int tomb = cat.scalar(QStringLiteral("SELECT MAX(idTombamento) FROM estTombamento")).toInt();
    // serie wraps this in INSERT ... SELECT over i = 1..5000 in the engine's dialect. The modulo
    // signs are written doubled and turned back into single % only after arg(tomb) has filled %1.
    // For example, i = 1 gives tag 'B100001', 'MARCA 1', value 101, and group, location and status
    // all 2. Tags stay distinct because 100000 + i never repeats.
    QString sql = serie(5000,
                        QStringLiteral("INSERT INTO estPatrimonio (idTombamento, cdEtiqueta, dsDescricao, dsMarca, vlValor, dtCadastro, idGrupoConta, idAmbiente,"
                                       " idStatus, cdReferencia, cdEstado, dtAquisicao, dtVidaUtil, idUsuarioCadastro)"),
                        QStringLiteral("%1, 'B' || CAST(100000 + i AS VARCHAR(10)), 'BEM NÚMERO ' || i, 'MARCA ' || (i %% 20), 100 + (i %% 50), '2026-01-01 10:00:00',"
                                       " (i %% 4) + 1, (i %% 5) + 1, (i %% 3) + 1, 'REF' || (i %% 30), i %% 3, '2024-05-01 00:00:00', 5, 1")
                            .arg(tomb)
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    // Only PostgreSQL gets ANALYZE, in the same exec, so its plans see the 5,000 new rows.
    if (TestEngine::postgres())
        sql += QStringLiteral("ANALYZE;");
    cat.exec(sql);

    // The window is shown before ChaveID is set. Each timed run then rebuilds the items tree
    // through MontaPatrimonio, and the row count is read from its top-level items.
    TfrmCadTombamento w;
    w.show();
    w.ChaveID = tomb;
    int linhas = 0;
    const double aba = mede([&] {
        w.MontaPatrimonio();
        linhas = w.lsvPatrimonio->topLevelItemCount();
    });
    std::printf("items tab of a record with 5,000 items: median %.1f ms (%d rows, 9 runs)\n", aba, linhas);
    int lidas = 0;
    // Runs the same query without the tree, so the two timings separate SQL time from filling the
    // widget.
    const double dados = mede([&] {
        TQuery q;
        q.setSql(TfrmCadTombamento::SqlItens());
        q.bind(QStringLiteral(":id"), tomb);
        q.open();
        // Steps to eof so every row is actually fetched, not just the first screen.
        for (lidas = 0; !q.eof(); q.next())
            ++lidas;
    });
    std::printf("items tab, its query alone: median %.1f ms (%d rows, 9 runs)\n", dados, lidas);

    // The folder is deleted when main ends. Each run overwrites the same lista.xlsx.
    QTemporaryDir dir;
    int ultima = 0;
    // Only 5 runs here instead of the default 9, since each run writes a whole workbook.
    const double planilha = mede(
        [&] {
            TQuery q;
            q.setSql(TfrmCadTombamento::SqlInventario());
            q.bind(QStringLiteral(":usuario"), 1).bind(QStringLiteral(":id"), tomb);
            q.open();
            TPastaExcel pasta;
            // The returned last row is kept and printed next to the timing.
            ultima = TfrmCadTombamento::PreenchePlanilhaLista(pasta.addSheet(QStringLiteral("Tombamento")), q);
            pasta.saveAs(dir.filePath(QStringLiteral("lista.xlsx")));
        },
        5);
    std::printf("list spreadsheet of 5,000 items, written: median %.1f ms (last row %d, 5 runs)\n", planilha, ultima);

    TfrmCadastroMultiploItemTombamento m;
    m.show();
    int vez = 0;
    const double gravar = mede(
        [&] {
            m.edtNomeItem->setText(QStringLiteral("CADEIRA FIXA DE ESCRITÓRIO"));
            // vez advances on each run, giving prefixes QA, QB and QC, so each of the 3 runs saves
            // its own 5,000 codes.
            m.edtSigla->setText(QStringLiteral("Q%1").arg(QChar(u'A' + vez++)));
            // Start 1 and end 5000 make a range of 5,000 codes per run.
            m.edtInicio->SetValor(1);
            m.edtFinal->SetValor(5000);
            m.edtVlCompra->SetValor(150);
            // Include must come before save: it adds the range that the save then writes.
            m.btnIncluirClick();
            m.btnGravarClick();
        },
        3);
    // LIKE 'Q%' counts every code made by the three runs, so with all saves succeeding it reads
    // 15000.
    std::printf("bulk save of 5,000 tagged codes in one transaction: median %.1f ms (%d items saved, 3 runs)\n", gravar,
                cat.scalar(QStringLiteral("SELECT COUNT(*) FROM estItem WHERE cdTombamento LIKE 'Q%'")).toInt());
    std::fflush(stdout);
    // If the save error dialog appeared, this child exits 1. runChild then reports the failure and
    // the parent returns 1, although ratios are still printed for the measures it collected.
    return svc.dialogs.texts().contains(QStringLiteral("Erro Ao gravar os Dados!")) ? 1 : 0;
}
