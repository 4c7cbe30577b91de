// Purchase and apportionment timings on the embedded engine and on PostgreSQL side by side
// (BenchEngines.h): concluding a purchase invoice of 200 lines at a distribution centre (the
// movements, item-local and catalog prices and the attachment rows of every line, one transaction),
// and the apportionment report's preview (data, summary and the laid-out pages) for one month with
// 50,000 accepted transfers among 300,000 movements. Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "centraldb/inventory/ComprasChaves.h"
#include "framework/NumericEdits.h"
#include "inventory/compras/CadMovEntrada.h"
#include "inventory/compras/RateioRegional.h"
#include "reports/Report.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    // A non-negative status from runBoth ends the program with that status; only a negative one
    // lets this process load the data and measure.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    // Set before TApplication is built, so the windows below need no display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    {
        // the report window reads its template from "Relatorios" beside the program
        const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/Relatorios");
        QDir().mkpath(pasta);
        // Removed first because QFile::copy does not overwrite an existing file, which would leave
        // a stale template in place.
        QFile::remove(pasta + QStringLiteral("/RateioRegional.fr3"));
        QFile::copy(QStringLiteral(VARNELO_SOURCE_DIR_DEFAULT "/Relatorios/RateioRegional.fr3"), pasta + QStringLiteral("/RateioRegional.fr3"));
    }
    TestCatalogue cat;
    TestServices svc;
    // User 1 is the admin login inserted below, granted group 1 and, through estUsuarioLocal, all
    // 52 locations.
    svc.local().idUsuario = 1;
    svc.local().PastaTemporaria = svc.folder();

    QElapsedTimer carga;
    carga.start();
    cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR');
INSERT INTO tbgFilial (idFilial, nmFilial, flDesativada) VALUES (1, 'CENTRO', 0);
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin');
INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (1, 'TODOS');
INSERT INTO segUsuarioGrupo (idGrupo, idPessoa) VALUES (1, 1);
INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'UNIDADE', 'UN');
INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (10, 'NORTEX', 0);
INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial, cdCNPJ) VALUES (10, 'NORTEX LTDA', '11444777000161');
INSERT INTO estFabricante (idFabricante, idPessoaJuridica) VALUES (1, 10);
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo) VALUES (1, '001', 'GERAL');
INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) VALUES (1, 'CONSUMO', 1);
INSERT INTO estGrupoTipoItem (idGrupo, idTipoItem) VALUES (1, 1);
INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) VALUES (1, 1);
)"));
    // Lists locations 1 and 2, the same two that the generated rows mark with flCentroDistribuicao
    // = 1.
    cat.exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlString) VALUES ('%1', '1, 2')").arg(ComprasChaves::ParamLocaisDistribuicao));
    const QString series = TestEngine::postgres() ? QStringLiteral("generate_series(1, %1) AS n(i)") : QStringLiteral("n");
    // Every generated insert ends in FROM %1. On PostgreSQL, gera fills it with generate_series(1,
    // ate) AS n(i); on the embedded engine, it prefixes a recursive CTE n counting 1..ate and
    // fills it with n, so one SELECT i text serves both engines.
    auto gera = [&](int ate, const QString &insert) {
        if (TestEngine::postgres())
            cat.exec(insert.arg(series.arg(ate)));
        else
            cat.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(ate) + insert.arg(series));
    };
    // locations 1 and 2 are distribution centres; 3..52 receive
    gera(52, QStringLiteral("INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal, flCentroDistribuicao) SELECT i, CONCAT('LOCAL ', i), 1, NULL,"
                            " CASE WHEN i <= 2 THEN 1 ELSE 0 END FROM %1;"));
    gera(52, QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) SELECT 1, i FROM %1;"));
    gera(2000, QStringLiteral("INSERT INTO estItem (idItem, nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem, idFabricante)"
                              " SELECT i, CONCAT('ITEM ', i), 2, 3, 1, 1, 1, 1 FROM %1;"));
    // item local k: item ((k - 1) % 2000) + 1 in location ((k - 1) / 2000) + 1
    gera(104000, QStringLiteral("INSERT INTO estItemLocal (idItemLocal, idItem, idLocal, qtAtual, vlCompra, vlVenda)"
                                " SELECT i, ((i - 1) % 2000) + 1, ((i - 1) / 2000) + 1, 1000000, 2, 3 FROM %1;"));
    // 150,000 transfers out of the two centres over three months (50,000 in the month measured),
    // each accepted by its entry in a receiving location
    const QString data = TestEngine::postgres() ? QStringLiteral("TIMESTAMP '2024-01-01 00:00:00' + (((i - 1) / 50000) * INTERVAL '1 month') + ((i % 40000) * INTERVAL '1 minute')")
                                                : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S.000', '2024-01-01', '+' || ((i - 1) / 50000) || ' months', '+' || (i % 40000) || ' minutes')");
    // Entry 150000 + i lands in location ((i * 7) % 50) + 3 for item (i % 2000) + 1, the target
    // and item of transfer i. For i = 1 this gives item local 9 * 2000 + 2 = 18002, which is
    // location 10, item 2. The two-argument arg keeps %1 literal for gera and puts the date
    // expression in %2 in one pass.
    gera(150000, QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, dsMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento,"
                                " idUsuario, idLocalTransferencia, idMovimentoConfirma, flAlterouEstoque, vlCompraRateio)"
                                " SELECT 150000 + i, %2, 'entrada', 2, 6, (((i * 7) % 50) + 2) * 2000 + ((i % 2000) + 1), 6, 1, NULL, NULL, 1, NULL FROM %1;")
                     .arg(QStringLiteral("%1"), data));
    // Transfer i leaves location 2 when i is odd and location 1 when i is even, points to entry
    // 150000 + i, and has no vlCompraRateio when i % 3 = 0. Its date falls in month (i - 1) /
    // 50000 after the first, at (i % 40000) minutes in. That is at most 39,999 minutes, so each
    // block of 50,000 stays inside one month.
    gera(150000, QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, dsMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento,"
                                " idUsuario, idLocalTransferencia, idMovimentoConfirma, flAlterouEstoque, vlCompraRateio)"
                                " SELECT i, %2, 'transferência', 2, 6, ((i % 2) * 2000) + ((i % 2000) + 1), 50, 1, ((i * 7) % 50) + 3, 150000 + i, 1,"
                                " CASE WHEN i % 3 = 0 THEN NULL ELSE 4 END FROM %1;")
                     .arg(QStringLiteral("%1"), data));
    // Refreshes planner statistics after the bulk load, so the measured queries are not planned
    // for near-empty tables.
    cat.exec(QStringLiteral("ANALYZE;"));
    // Expected figures are 300,000 movements and 150,000 accepted transfers.
    std::printf("carga: %lld movimentos, %lld transferências aceitas em %.0f ms\n", cat.scalar(QStringLiteral("select count(*) from estMovimento")).toLongLong(),
                cat.scalar(QStringLiteral("select count(*) from estMovimento where idTipoMovimento = 50 and idMovimentoConfirma is not null")).toLongLong(),
                carga.nsecsElapsed() / 1e6);

    const QString pdf = svc.folder() + QStringLiteral("/nota.pdf");
    {
        QFile f(pdf);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(40000, 'x'));
    }
    {
        QList<double> tempos;
        for (int vez = 0; vez < 5; ++vez) {
            // Each run opens a new window at distribution centre 1. The expression 1 + vez * 200 +
            // k gives each run its own 200 items, so run 4 uses items 801..1000, with unit prices
            // from 2.50 to 4.49.
            TfrmCadMovEntrada w;
            w.DefineLocal(1);
            w.edtDocumento->setText(QStringLiteral("NF %1").arg(vez));
            for (int k = 0; k < 200; ++k) {
                w.DefineItem(1 + vez * 200 + k);
                w.edtQuantidade->SetValor(3);
                w.edtValorUnitario->SetValor(2.5 + k * 0.01);
                w.btnIncluirClick();
            }
            // Given before btnAnexarClick, so the attachment step takes the 40,000-byte file
            // written above.
            svc.dialogs.answerFile(pdf);
            w.btnAnexarClick();
            // Only btnConcluirClick is timed; entering the lines and attaching the file stay
            // outside the measure.
            QElapsedTimer t;
            t.start();
            w.btnConcluirClick();
            tempos << t.nsecsElapsed() / 1e6;
            // If the last message is anything but the success text, it is printed and the program
            // ends with status 1.
            if (svc.dialogs.last().text != QLatin1String("Movimentos de Entrada Gravada com Sucesso!")) {
                std::printf("falhou: %s\n", qPrintable(svc.dialogs.last().text));
                return 1;
            }
        }
        std::printf("purchase invoice of 200 lines at a distribution centre: median %.1f ms (5 runs)\n", median(tempos));
    }
    {
        TfrmRateioRegional w;
        // Covers the second generated month, transfers 50001..100000, which are the 50,000 the
        // output reports.
        w.edtDataInicial->setText(QStringLiteral("01/02/2024"));
        w.edtDataFinal->setText(QStringLiteral("29/02/2024"));
        int linhas = 0, paginas = 0;
        // Replaces the preview: it prepares the report, keeps its page count and counts the
        // Relatorio rows. It zeroes linhas first, so the printed figures come from the last run.
        Report::setPreviewHook([&](Report &r) {
            r.prepare();
            paginas = r.preparedPageCount();
            TReportDataSet *d = r.dataSet(QStringLiteral("Relatorio"));
            linhas = 0;
            for (d->first(); !d->eof(); d->next())
                ++linhas;
        });
        // Walks every detail row, so fetching is timed and not only the opening of the detail and
        // summary queries.
        const double dados = mede(
            [&] {
                TQuery d, r;
                w.AbreDetalhe(d);
                w.AbreResumo(r);
                for (; !d.eof(); d.next()) {
                }
            },
            3);
        std::printf("apportionment data and summary, one month of 50,000 accepted transfers: median %.1f ms (3 runs)\n", dados);
        // Times the whole preview button, including the report preparation inside the hook.
        const double t = mede([&] { w.btnVisualizarClick(); }, 3);
        Report::setPreviewHook({});
        std::printf("apportionment preview, one month of 50,000 accepted transfers: median %.1f ms (%d rows, %d pages, 3 runs)\n", t, linhas, paginas);
    }
    return 0;
}
