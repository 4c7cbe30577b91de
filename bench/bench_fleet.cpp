// The vehicle record over 20,000 vehicles, 300 users' grants, 40,000 file rows and 1,000,000
// ledger rows, on the embedded engine and on PostgreSQL side by side (BenchEngines.h): the list's
// first rows, a plate search, one vehicle shown with its ledger costs, and one vehicle's history
// of 2,000 audit snapshots. Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "fleet/veiculos/CadVeiculo.h"
#include "fleet/veiculos/HistoricoVeiculo.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    // A non-negative status from runBoth ends the program; only a negative one loads and measures
    // here.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;

    QElapsedTimer carga;
    carga.start();
    // The whole load is built as one SQL text and run by a single exec; carga times both building
    // and running it.
    QString sql = QStringLiteral(
        "INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (1, 'REGIONAL');"
        "INSERT INTO tbgEmpresa (idEmpresa, nmFantasia, nmRazaoSocial) VALUES (1, 'EMPRESA', 'EMPRESA LTDA');"
        "INSERT INTO tbgEstado (idEstado, sgEstado, nmEstado, flHomologado) VALUES (1, 'SP', 'São Paulo', 1);"
        "INSERT INTO tbgCidade (idCidade, nmCidade, idEstado, flHomologado) VALUES (1, 'CIDADE', 1, 1);"
        "INSERT INTO frtTipoVeiculo (idTipoVeiculo, nmTipoVeiculo) VALUES (1, 'AUTOMÓVEL');"
        "INSERT INTO frtMarca (idMarca, nmMarca) VALUES (1, 'MARCA');"
        "INSERT INTO frtModelo (idModelo, nmModelo, idMarca) VALUES (1, 'MODELO', 1);\n");
    sql += serie(20, QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial, idEmpresa, idRegional, flDesativada)"), QStringLiteral("i, 'FILIAL ' || i, 1, 1, 0"));
    sql += serie(10, QStringLiteral("INSERT INTO frtTipoFrota (idTipoFrota, nnTipoFrota, nmTipoFrota)"), QStringLiteral("i, CAST(10 + i AS TEXT), 'TIPO ' || i"));
    sql += serie(5, QStringLiteral("INSERT INTO frtSubTipoFrota (idSubTipoFrota, nmSubTipoFrota)"), QStringLiteral("i, 'SUBTIPO ' || i"));
    sql += serie(300, QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica)"), QStringLiteral("i, 'USUARIO ' || i, 1"));
    sql += serie(300, QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha)"), QStringLiteral("i, 'u' || i, 'x'"));
    // user 1 sees everything; the others a part
    sql += serie(300 * 20, QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial)"), QStringLiteral("((i - 1) / 20) + 1, ((i - 1) % 20) + 1"));
    // Row i grants user ((i - 1) / 10) + 1 the fleet type ((i - 1) % 10) + 1, so i = 11 gives user
    // 2 type 1; the subtype rows follow the same pattern in fives.
    sql += serie(300 * 10, QStringLiteral("INSERT INTO estUsuarioTipoFrota (idUsuario, idTipoFrota)"), QStringLiteral("((i - 1) / 10) + 1, ((i - 1) % 10) + 1"));
    sql += serie(300 * 5, QStringLiteral("INSERT INTO estUsuarioSubTipoFrota (idUsuario, idSubTipoFrota)"), QStringLiteral("((i - 1) / 5) + 1, ((i - 1) % 5) + 1"));
    // Vehicle i gets fleet type (i % 10) + 1 and a number starting with that type's nnTipoFrota.
    // For example, i = 5 gives type 6, number 161005 and plate PLC1005. Plates repeat every 9,000
    // vehicles, and one in ten vehicles (i % 10 = 0) is inactive.
    sql += serie(20000,
                 QStringLiteral("INSERT INTO frtVeiculo (idVeiculo, nnVeiculo, dsPlaca, idFilial, idEmpresa, idTipoVeiculo, idTipoFrota, idSubTipoFrota, idMarca,"
                                " idModelo, idCidadePlaca, dsCor, vlVeiculo, flInativo)"),
                 QStringLiteral("i, CAST(10 + (i % 10) + 1 AS TEXT) || CAST(1000 + i AS TEXT), 'PLC' || CAST(1000 + (i % 9000) AS TEXT), (i % 20) + 1, 1, 1,"
                                " (i % 10) + 1, (i % 5) + 1, 1, 1, 1, 'BRANCA', 50000, CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END"));
    // Two file rows per vehicle, for vehicle ((i - 1) % 20000) + 1; only the first 20,000 rows are
    // flagged with flDocumentoVeiculo.
    sql += serie(40000, QStringLiteral("INSERT INTO frtArquivoVeiculo (idArquivoVeiculo, idVeiculo, nmArquivo, dsTamanho, flDocumentoVeiculo)"),
                 QStringLiteral("i, ((i - 1) % 20000) + 1, '240101000000000-arquivo' || i || '.pdf', '1 KB', CASE WHEN i <= 20000 THEN 1 ELSE 0 END"));
    // Fifty ledger rows per vehicle, for vehicle (i % 20000) + 1, with the debit account cycling
    // through 1, 85 and 999 by i % 3; vehicle 77 gets the rows with i % 20000 = 76.
    sql += serie(1000000, QStringLiteral("INSERT INTO dbTALMUR.tlmLANCAMENTO (idLANCAMENTO, idCONTADEBITO, idVeiculo, vlLANCAMENTO)"),
                 QStringLiteral("i, CASE i % 3 WHEN 0 THEN 1 WHEN 1 THEN 85 ELSE 999 END, (i % 20000) + 1, 10"));
    // 2,000 audit snapshots, all of vehicle 77; snapshot i changes the plate from PLC i to PLC i +
    // 1 and the colour from BRANCA to PRATA.
    sql += serie(2000, QStringLiteral("INSERT INTO dbSeguranca.frtVeiculoBAK (idBak, dtBak, cdOperacao, nmLogin, idVeiculo, dsAntes, dsDepois)"),
                 QStringLiteral("i, '2026-01-01 10:00:00.000', 'U', 'u1', 77, '{\"idVeiculo\":77,\"Placa\":\"PLC' || i || '\",\"Cor\":\"BRANCA\",\"Valor\":50000}',"
                                " '{\"idVeiculo\":77,\"Placa\":\"PLC' || (i + 1) || '\",\"Cor\":\"PRATA\",\"Valor\":50000}'"));
    // Refreshes planner statistics for the measured queries, and is added only on PostgreSQL.
    if (TestEngine::postgres())
        sql += QStringLiteral("ANALYZE;");
    cat.exec(sql);
    std::printf("carga: %.1f s\n", carga.elapsed() / 1000.0);
    // Flushes the load time at once, before the measures start.
    std::fflush(stdout);

    // Measures as user 2, login u2, one of the 300 users given grants above, and not as user 1.
    svc.local().idUsuario = 2;
    svc.local().nmLogin = QStringLiteral("u2");
    TfrmCadVeiculo w;
    w.show();
    const double lista = mede([&] {
        w.MontaQry(false);
        w.QRY->fetchedRows();
    });
    std::printf("vehicle list, first 50 rows of 20,000 with the user's grants: median %.1f ms (9 runs)\n", lista);
    w.cmbLocalizaPor->setCurrentIndex(0);
    // Searches by the combo's first entry; plates PLC1200..PLC1299 come from i % 9000 in 200..299,
    // so 300 vehicles carry such a plate.
    w.EdtTextoLocaliza->setText(QStringLiteral("PLC12"));
    int achados = 0;
    const double busca = mede([&] {
        w.btnLocalizaClick();
        achados = w.QRY->recordCount();
    });
    std::printf("plate search among 20,000 vehicles: median %.1f ms (%d rows, 9 runs)\n", busca, achados);
    w.chkSomenteAtivos->setChecked(false);
    const double mostra = mede([&] {
        // Vehicle 77 has 2 file rows, 50 ledger rows and all 2,000 snapshots, and is the key for
        // MontaQry(true) and SetFields.
        w.ChaveID = 77;
        w.MontaQry(true);
        w.SetFields();
    });
    std::printf("one vehicle shown with its ledger costs (1,000,000 ledger rows): median %.1f ms (9 runs)\n", mostra);
    TfrmHistoricoVeiculo h;
    // The same vehicle, whose 2,000 snapshots MontaHistorico goes through.
    h.idVeiculo = 77;
    const double historico = mede([&] { h.MontaHistorico(); });
    std::printf("one vehicle's history with 2,000 snapshots: median %.1f ms (9 runs)\n", historico);
    std::fflush(stdout);
    return 0;
}
