// Stock movement timings over 1,000,000 movements (200,000 transfers, 2,000 still awaiting
// acceptance) and 100,000 item locals in 500 locations, on the embedded engine and on PostgreSQL
// side by side (BenchEngines.h): the movement window's first rows for a user linked to 50
// locations, one movement through the insert procedure, and each of the transfer side bar's
// three lists. Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "inventory/movimentos/CadMovimento.h"
#include "inventory/transferencias/MonitoraTransferencias.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    // A non-negative status is returned as the exit code; only a negative one lets this process
    // load and time.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    // Must precede TApplication, whose construction picks the platform plugin for the windows
    // shown later.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;

    QElapsedTimer carga;
    carga.start();
    // Movement types 3 and 99 are made visible to group 1 here, which both users belong to; the
    // procedure runs at 227 alternate between exactly these two types.
    cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR'), (2, 'MARIA');
INSERT INTO tbgFilial (idFilial, nmFilial, flDesativada) VALUES (1, 'CENTRO', 0);
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin'), (2, 'maria');
INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (1, 'TODOS');
INSERT INTO segUsuarioGrupo (idGrupo, idPessoa) VALUES (1, 1), (1, 2);
INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'UNIDADE', 'UN');
INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (10, 'NORTEX', 0);
INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial, cdCNPJ) VALUES (10, 'NORTEX LTDA', '11444777000161');
INSERT INTO estFabricante (idFabricante, idPessoaJuridica) VALUES (1, 10);
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo) VALUES (1, '001', 'GERAL');
INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) VALUES (1, 'CONSUMO', 1);
INSERT INTO estGrupoTipoItem (idGrupo, idTipoItem) VALUES (1, 1);
INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) VALUES (1, 1), (2, 1);
INSERT INTO segVisibilidadeTipoMovimento (idTipoMovimento, idGrupo) VALUES (3, 1), (99, 1);
)"));
    // the same generated rows on both engines, each written in its own form: 20,000 items in five
    // locations each; every fifth movement a transfer, one transfer in a hundred still pending, sent
    // to locations all over
    const QString series = TestEngine::postgres() ? QStringLiteral("generate_series(1, %1) AS n(i)") : QStringLiteral("n");
    // Wraps one INSERT ... SELECT whose row source is written as %1. On PostgreSQL %1 becomes
    // "generate_series(1, ate) AS n(i)"; on the embedded engine a recursive CTE counting to ate is
    // put in front and %1 becomes "n". For example, gera(500, "... FROM %1;") reads from
    // generate_series(1, 500) on PostgreSQL.
    auto gera = [&](int ate, const QString &insert) {
        if (TestEngine::postgres())
            cat.exec(insert.arg(series.arg(ate)));
        else
            cat.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(ate) + insert.arg(series));
    };
    gera(500, QStringLiteral("INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal) SELECT i, CONCAT('LOCAL ', i), 1, NULL FROM %1;"));
    gera(20000, QStringLiteral("INSERT INTO estItem (idItem, nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem, idFabricante)"
                               " SELECT i, CONCAT('ITEM ', i), 2, 3, 1, 1, 1, 1 FROM %1;"));
    // Item local i belongs to item ((i - 1) / 5) + 1, so each of the 20,000 items gets five rows.
    // Item 1's locations are 102, 203, 304, 405 and 6.
    gera(100000, QStringLiteral("INSERT INTO estItemLocal (idItemLocal, idItem, idLocal, qtAtual, vlCompra, vlVenda)"
                                " SELECT i, ((i - 1) / 5) + 1, ((i * 101) % 500) + 1, 1000000, 2, 3 FROM %1;"));
    // Movement i is dated i minutes after 2020-01-01 08:00, written in each engine's own date
    // arithmetic.
    const QString data = TestEngine::postgres() ? QStringLiteral("TIMESTAMP '2020-01-01 08:00:00' + (i * INTERVAL '1 minute')")
                                                : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S.000', '2020-01-01 08:00:00', '+' || i || ' minutes')");
    // A movement is a transfer (type 50) when i % 5 == 0. Its confirmation points at i - 1 except
    // when i % 500 == 0, which leaves 2,000 transfers pending. Its destination changes every 500
    // movements: i = 5 goes to location 1 and i = 500 to location 8. The user alternates between 1
    // and 2.
    gera(1000000, QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, dsMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento,"
                                 " idUsuario, idLocalTransferencia, idMovimentoConfirma, flAlterouEstoque)"
                                 " SELECT i, %2, 'movimento de carga', 1, 2, ((i * 7) % 100000) + 1, CASE WHEN i % 5 = 0 THEN 50 ELSE 3 END,"
                                 " 1 + (i % 2), CASE WHEN i % 5 = 0 THEN (((i / 500) * 7) % 500) + 1 END,"
                                 " CASE WHEN i % 5 = 0 AND i % 500 <> 0 THEN i - 1 END, 0 FROM %1;")
                      .arg(QStringLiteral("%1"), data));
    // Movements 5000, 10000, …, 500000 are all multiples of 500, so every deletion request points
    // at a pending transfer.
    gera(100, QStringLiteral("INSERT INTO estMovimentoTransferenciaExclusao (idMovimento, idUsuarioSolicita, dsSolicitacao, dtSolicitacao)"
                             " SELECT i * 5000, 1, 'justificativa de carga para exclusão', '2024-01-01 10:00:00' FROM %1;"));
    // User 2 gets locations 10, 20, …, 500, while user 1 gets all 500 at 180.
    gera(50, QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) SELECT 2, i * 10 FROM %1;"));
    gera(500, QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) SELECT 1, i FROM %1;"));
    // Runs after every insert so both planners see the final row counts.
    cat.exec(QStringLiteral("ANALYZE;"));
    std::printf("carga: %lld movimentos, %lld transferências pendentes, %lld itens locais em %.0f ms\n",
                cat.scalar(QStringLiteral("select count(*) from estMovimento")).toLongLong(),
                cat.scalar(QStringLiteral("select count(*) from estMovimento where idTipoMovimento = 50 and idMovimentoConfirma is null")).toLongLong(),
                cat.scalar(QStringLiteral("select count(*) from estItemLocal")).toLongLong(), carga.nsecsElapsed() / 1e6);

    // VARNELO_BENCH_PLANO=1: each engine's plan of each list, to see which index it takes
    const bool plano = qEnvironmentVariableIsSet("VARNELO_BENCH_PLANO");
    // Prints one engine's plan of a query under a label. PostgreSQL's EXPLAIN takes the keys as
    // literal numbers, so ":idUsuario" with value 2 becomes 2 in the text. The embedded engine
    // binds them instead. EXPLAIN ANALYZE on PostgreSQL also executes the query.
    auto mostraPlano = [&](const QString &sql, const char *rotulo, const QList<QPair<QString, QVariant>> &valores) {
        QSqlQuery q(cat.connection().database());
        QString texto = sql;
        if (TestEngine::postgres())   // the server's EXPLAIN takes no bound values: the keys go in as text
            for (const auto &[nome, valor] : valores)
                texto.replace(nome, QString::number(valor.toLongLong()));
        q.prepare((TestEngine::postgres() ? QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + cat.connection().translate(texto));
        if (!TestEngine::postgres())
            for (const auto &[nome, valor] : valores)
                q.bindValue(nome, valor);
        // A failed EXPLAIN prints its error; next() then yields no rows, so only the "--"
        // separator follows.
        if (!q.exec())
            std::printf("%s: %s\n", rotulo, qPrintable(q.lastError().text()));
        while (q.next())
            std::printf("%s: %s\n", rotulo, qPrintable(q.value(TestEngine::postgres() ? 0 : 3).toString()));
        std::printf("%s: --\n", rotulo);
    };
    if (plano)
        for (const QString &sql : {TfrmMonitoraTransferencias::SqlConfirmar(), TfrmMonitoraTransferencias::SqlEnviadas(),
                                   TfrmMonitoraTransferencias::SqlSolicitacoes()})
            for (int usuario : {1, 2})
                mostraPlano(sql, "plano", {{QStringLiteral(":idUsuario"), usuario}});

    // User 2 is the one linked to 50 locations, and this id holds for both the window and the
    // procedure runs.
    svc.local().idUsuario = 2;
    {
        TfrmCadMovimento w;
        w.show();
        const int linhas = w.QRY->fetchedRows();
        if (plano)
            mostraPlano(w.QRY->sql(), "plano lista", {{QStringLiteral(":idUsuarioLocal"), 2}, {QStringLiteral(":idUsuarioVisTipo"), 2}, {QStringLiteral(":idUsuarioVisGrupo"), 2}});
        // Unlike the catalog bench, this reopens the query without fetchAll, so it times only
        // building the list and opening it.
        const double lista = mede([&] {
            w.QRY->close();
            w.MontaQry(false);
            w.QRY->open();
        });
        std::printf("movement list, user with 50 locations: median %.1f ms (first %d rows, 9 runs)\n", lista, linhas);
    }
    {
        // Run k (from 0) moves item local 1 + (k * 37) % 100000, so the runs touch 1, 38, 75, ….
        // Because n is already incremented when 235 reads it, the type goes 3, 99, 3, … starting
        // with 3.
        int n = 0;
        const double proc = mede(
            [&] {
                // A fresh procedure object per run puts parameter setup inside each timing.
                TStoredProc sp(nullptr, QStringLiteral("SPIestMovimento4"));
                sp.setParam(QStringLiteral("@dtMovimento"), QDateTime::currentDateTime());
                sp.setParam(QStringLiteral("@dsMovimento"), QStringLiteral("medição"));
                sp.setParam(QStringLiteral("@qtMovimento"), 1);
                sp.setParam(QStringLiteral("@vlMovimento"), 2.0);
                sp.setParam(QStringLiteral("@idItemLocal"), 1 + (n++ * 37) % 100000);
                sp.setParam(QStringLiteral("@idTipoMovimento"), n % 2 ? 3 : 99);
                sp.setParam(QStringLiteral("@idUsuario"), 2);
                sp.setParam(QStringLiteral("@AlteraEstoqueLocal"), true);
                sp.execProc();
            },
            51);
        // Two decimals, because one call is much shorter than the list timings.
        std::printf("one movement through SPIestMovimento4: median %.2f ms (51 runs)\n", proc);
    }
    // Both users run all three lists: user 1 sees all 500 locations and user 2 sees fifty.
    for (int usuario : {1, 2}) {
        const struct {
            const char *nome;
            QString sql;
        } listas[] = {{"to accept", TfrmMonitoraTransferencias::SqlConfirmar()},
                      {"sent", TfrmMonitoraTransferencias::SqlEnviadas()},
                      {"deletion requests", TfrmMonitoraTransferencias::SqlSolicitacoes()}};
        for (const auto &l : listas) {
            int linhas = 0;
            const double t = mede([&] {
                // The query is built, bound and walked to eof inside each run, so every row is
                // read. linhas is reset each time and reports the last run's count.
                TQuery q(l.sql);
                q.bind(QStringLiteral(":idUsuario"), usuario);
                linhas = 0;
                for (q.open(); !q.eof(); q.next())
                    ++linhas;
            });
            std::printf("side bar, %s, user %d: median %.1f ms (%d rows, 9 runs)\n", l.nome, usuario, t, linhas);
        }
    }
    return 0;
}
