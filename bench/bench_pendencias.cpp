// The pending-acceptance monitors at login, on the embedded engine and on PostgreSQL side by side
// (BenchEngines.h): the seven queries a user registered for every notice type runs, over 1,000,000
// stock movements (200,000 transfers, 2,000 of them pending), 100,000 item locals, 100,000 funeral
// orders, 50,000 vehicle and 50,000 asset transfers, 50,000 uniform items and 100,000 flower-shop
// order lines. The user works in 50 locations and sees 5 of 20 branches. Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "app/pendencias/Pendencia.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    // Only a negative status continues in this process; any other value becomes the exit code.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    // Must be set before TApplication is constructed.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;

    QElapsedTimer carga;
    carga.start();
    cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR'), (2, 'SOLICITANTE'), (3, 'FALECIDO');
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin');
INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'UNIDADE', 'UN');
INSERT INTO estGrupo (idGrupo, nmGrupo) VALUES (1, 'GERAL');
INSERT INTO estTipoItem (idTipoItem, nmTipoItem) VALUES (1, 'CONSUMO');
INSERT INTO cntParametro (idParametro, nmParametro, vlInteger) VALUES (9044, 'AVISOS', 3);
INSERT INTO floComponente (idComponente, nmComponente) VALUES (1, 'ROSA'), (2, 'VASO');
INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario) VALUES (1, 'FUNCIONARIO');
)"));
    // Every generated insert is appended to one script and sent in a single exec at 340.
    // Statements run in order, so the UPDATEs follow the inserts they change.
    QString sql;
    sql += serie(20, QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial, flDesativada)"), QStringLiteral("i, 'FILIAL ' || i, 0"));
    sql += serie(1000, QStringLiteral("INSERT INTO estLocal (idLocal, nmLocal, idFilial)"), QStringLiteral("i, 'LOCAL ' || i, (i % 20) + 1"));
    sql += serie(1000, QStringLiteral("INSERT INTO estItem (idItem, nmItem, idUnidade, idGrupo, idTipoItem)"), QStringLiteral("i, 'ITEM ' || i, 1, 1, 1"));
    // 1000 items in each of the first 100 locations
    sql += serie(100000, QStringLiteral("INSERT INTO estItemLocal (idItemLocal, idItem, idLocal, qtAtual)"),
                 QStringLiteral("i, ((i - 1) % 1000) + 1, ((i - 1) / 1000) + 1, 10"));
    // every fifth movement a transfer; one transfer in a hundred still pending
    sql += serie(1000000,
                 QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, idItemLocal, idTipoMovimento, idLocalTransferencia, idMovimentoConfirma)"),
                 QStringLiteral("i, '2026-01-01 10:00:00.000', 1, (i % 100000) + 1, CASE WHEN i % 5 = 0 THEN 50 ELSE 3 END, "
                                "CASE WHEN i % 5 = 0 THEN (i % 1000) + 1 ELSE NULL END, CASE WHEN i % 5 = 0 AND i % 500 <> 0 THEN 1 ELSE NULL END"));
    // Movement ids 5000, 10000, …, 1,000,000 are multiples of 500, so each request refers to a
    // pending transfer.
    sql += serie(200, QStringLiteral("INSERT INTO estMovimentoTransferenciaExclusao (idMovimento, idUsuarioSolicita, dsSolicitacao, dtSolicitacao)"),
                 QStringLiteral("i * 5000, 1, 'EXCLUIR', '2026-01-02 10:00:00.000'"));
    sql += serie(1000, QStringLiteral("INSERT INTO frtVeiculo (idVeiculo, nnVeiculo, dsPlaca, idFilial)"), QStringLiteral("i, 'V' || i, 'PLACA' || i, (i % 20) + 1"));
    // idTransferencia is not listed, so the UPDATE at 321 selects rows by the ids the table
    // assigns itself.
    sql += serie(50000,
                 QStringLiteral("INSERT INTO frtTransferenciaVeiculo (idFilialSaida, idFilialEntrada, idVeiculo, dtTransferencia, dtAceite, idUsuarioAceite)"),
                 QStringLiteral("(i % 20) + 1, ((i + 7) % 20) + 1, (i % 1000) + 1, '2026-01-01 10:00:00.000', '2026-01-02 10:00:00.000', 1"));
    // one in a hundred still waiting
    sql += QStringLiteral("UPDATE frtTransferenciaVeiculo SET dtAceite = NULL, idUsuarioAceite = NULL WHERE idTransferencia % 100 = 13;\n");
    sql += serie(10000, QStringLiteral("INSERT INTO estPatrimonio (idPatrimonio, cdEtiqueta, dsDescricao, vlValor)"), QStringLiteral("i, 'E' || i, 'BEM ' || i, 100"));
    // cdStatus 0 marks rows with i % 100 == 97, which is 500 of the 50,000.
    sql += serie(50000, QStringLiteral("INSERT INTO estTransferencia (idPatrimonio, idLocalSaida, idLocalEntrada, dtCadastro, cdStatus)"),
                 QStringLiteral("(i % 10000) + 1, (i % 1000) + 1, ((i + 3) % 1000) + 1, '2026-01-01 10:00:00.000', CASE WHEN i % 100 = 97 THEN 0 ELSE 1 END"));
    // Status 2 falls on i % 100 == 0 and status 1 on i % 100 == 1, 1,000 orders each; all the rest
    // get 3. The destination branch is always the next one after the origin branch, cycling
    // through the 20.
    sql += serie(100000,
                 QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida, idFilial, idFilialDestino, dtExecutada)"),
                 QStringLiteral("i, '2026-01-01 10:00:00.000', CASE WHEN i % 100 = 0 THEN 2 WHEN i % 100 = 1 THEN 1 ELSE 3 END, 2, 3, (i % 20) + 1, "
                                "((i + 1) % 20) + 1, '2026-01-02 10:00:00.000'"));
    sql += serie(20000, QStringLiteral("INSERT INTO dbFolha.folSolicitacaoFardamento (idSolicitacaoFardamento, idFuncionario, dtSolicitacao, flDevolucao, idLocalMovimento)"),
                 QStringLiteral("i, 1, '2026-01-01 10:00:00.000', 0, (i % 1000) + 1"));
    sql += serie(50000,
                 QStringLiteral("INSERT INTO dbFolha.folFardamentoSolicitacao (idSolicitacaoFardamento, idItem, qtSolicitada, qtEnviada, dtEnviada, dtRecebida)"),
                 QStringLiteral("(i % 20000) + 1, (i % 1000) + 1, 1, 1, '2026-01-02 10:00:00.000', '2026-01-03 10:00:00.000'"));
    // Selects by the table's own ids as well, which are not given in the insert at 331.
    sql += QStringLiteral("UPDATE dbFolha.folFardamentoSolicitacao SET dtRecebida = NULL WHERE idFardamentoSolicitacao % 100 = 1;\n");
    sql += serie(20000, QStringLiteral("INSERT INTO dbTrevamo.pedido (idPedido, idFilial, idUsuarioPedido, dtPedido)"), QStringLiteral("i, (i % 20) + 1, 1, '2026-01-01 10:00:00.000'"));
    sql += serie(20000, QStringLiteral("INSERT INTO dbTrevamo.OrdemCompra_Pedido (idPedido, idOrdemCompra)"), QStringLiteral("i, i"));
    // qtdRecebido stays NULL on every hundredth line, 1,000 of the 100,000.
    sql += serie(100000,
                 QStringLiteral("INSERT INTO dbTrevamo.item_pedido (idPedido, idComponente, qtdItem, qtdEnviado, qtdRecebido, dtConfirmacaoMotorista)"),
                 QStringLiteral("(i % 20000) + 1, (i % 2) + 1, 2, 2, CASE WHEN i % 100 = 0 THEN NULL ELSE 2 END, '2026-01-02 10:00:00.000'"));
    cat.exec(sql);
    // The seven blocked notice types here are the same seven, 1–6 and 8, that are timed at 368.
    cat.exec(QStringLiteral(R"(
INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (1, 1), (1, 2), (1, 3), (1, 4), (1, 5);
INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia) VALUES (1, 1, 0, 3), (1, 2, 0, 3), (1, 3, 0, 3), (1, 4, 0, 3), (1, 5, 0, 3), (1, 6, 0, 3), (1, 8, 0, 3);
)"));
    // the user's 50 locations, spread over the first hundred (the ones with stock)
    QString locais;
    // l = 1, 3, …, 99 gives 50 locations, all within the first hundred, which hold the stock.
    for (int l = 1; l <= 100; l += 2)
        locais += QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (1, %1);\n").arg(l);
    cat.exec(locais);
    cat.exec(QStringLiteral("ANALYZE"));
    std::printf("carga: %lld movimentos em %.0f ms\n", cat.scalar(QStringLiteral("select count(*) from estMovimento")).toLongLong(), carga.nsecsElapsed() / 1e6);

    svc.local().idUsuario = 1;
    // A fixed instant, so repeated runs and both engines count against the same moment.
    const QDateTime agora(QDate(2026, 3, 10), QTime(10, 0));
    // VARNELO_BENCH_PLANO=1: the embedded engine's plan of each monitor's query
    if (!TestEngine::postgres() && qEnvironmentVariableIsSet("VARNELO_BENCH_PLANO"))
        for (int tipo : {1, 2, 3, 4, 5, 6, 8}) {
            // The plan is read only on the embedded engine, and :limite is bound to a fixed date
            // five days before agora.
            QSqlQuery q(cat.connection().database());
            q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + cat.connection().translate(TfrmPendencia::consulta(tipo).sql));
            for (const char *nome : {":idUsuario", ":idUsuario2"})
                q.bindValue(QLatin1String(nome), 1);
            q.bindValue(QStringLiteral(":limite"), QStringLiteral("2026-03-05 00:00:00.000"));
            // The result of exec is not checked, so a failing query prints no plan lines.
            q.exec();
            while (q.next())
                std::printf("plano %d: %s\n", tipo, qPrintable(q.value(3).toString()));
        }
    double total = 0;
    for (int tipo : {1, 2, 3, 4, 5, 6, 8}) {
        int linhas = 0;
        // The returned count is kept from the last of the nine runs.
        const double t = mede([&] { linhas = TfrmPendencia::contaPendencias(tipo, 1, 0, agora); });
        total += t;
        std::printf("monitor type %d query: median %.2f ms (%d rows, 9 runs)\n", tipo, t, linhas);
    }
    // Runs all seven counts back to back in each run, so the median can be compared with the sum
    // of separate medians printed beside it.
    const double juntos = mede([&] {
        for (int tipo : {1, 2, 3, 4, 5, 6, 8})
            TfrmPendencia::contaPendencias(tipo, 1, 0, agora);
    });
    std::printf("all seven monitor queries at login: median %.1f ms (sum of medians %.1f ms, 9 runs)\n", juntos, total);
    return 0;
}
