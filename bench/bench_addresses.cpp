// Similar-name search of streets (the check before a street is saved) among 500,000 streets of one
// state's cities, on the embedded engine and on PostgreSQL side by side (BenchEngines.h): 50 cities,
// 1,000 neighbourhoods; one neighbourhood holds 20,000 streets, the others about 480 each. Measured
// for a name of five words (seven fragments) in an ordinary and in the crowded neighbourhood, and
// the exact-duplicate count before it. Prints medians.
#include "BenchEngines.h"
#include "addresses/Enderecos.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

// Runs twice. The parent process runs both children and returns their combined status. Each child,
// started with VARNELO_BENCH_ENGINE set, loads the street data and measures on the engine that
// TestEngine reports.
int main(int argc, char **argv)
{
    // A status of zero or more means this is the parent, which has already echoed both children
    // and printed the ratios. A child gets -1 and falls through to measure.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    // This is set before TApplication is constructed so that Qt picks the offscreen platform
    // plugin, and the program can run without a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;

    // Times only the data load. Its line has no "median", so the parent echoes it tagged with the
    // engine in brackets and does not collect it as a measure.
    QElapsedTimer carga;
    carga.start();
    // Every generated city points at this state, idEstado 1.
    cat.exec(QStringLiteral("INSERT INTO tbgEstado (idEstado, sgEstado, nmEstado, flHomologado) VALUES (1, 'SP', 'São Paulo', 1)"));
    // street names: a kind, a middle of one to three words, a number; one in eight reads "das Flores"
    const QString nome = QStringLiteral(
        "CASE i % 4 WHEN 0 THEN 'Rua' WHEN 1 THEN 'Avenida' WHEN 2 THEN 'Travessa' ELSE 'Alameda' END || ' ' ||"
        " CASE i % 8 WHEN 0 THEN 'das Flores' WHEN 1 THEN 'do Campo Alegre' WHEN 2 THEN 'Sete de Setembro' WHEN 3 THEN 'dos Pinheiros'"
        " WHEN 4 THEN 'São João' WHEN 5 THEN 'Dom Pedro II' WHEN 6 THEN 'das Palmeiras do Sul' ELSE 'Brasil' END || ' ' || CAST(i AS TEXT)");
    // Streets 1..20000 go to neighbourhood 1. Every other street goes to 2 + (i % 999), which
    // falls in 2..1000, so 999 neighbourhoods share 480,000 streets, about 480 each. For example,
    // i = 20001 gives 20001 % 999 = 21, so it goes to neighbourhood 23.
    const QString bairro = QStringLiteral("CASE WHEN i <= 20000 THEN 1 ELSE 2 + (i % 999) END");
    // Both branches insert the same rows, and nome and bairro fill %1 and %2 in each. PostgreSQL
    // counts with generate_series and ends with ANALYZE so its planner has statistics for the new
    // rows. The embedded engine counts with a recursive CTE per table.
    if (TestEngine::postgres())
        cat.exec(QStringLiteral(
                     "INSERT INTO tbgCidade (idCidade, nmCidade, idEstado, flHomologado) SELECT i, 'Cidade ' || CAST(i AS TEXT), 1, 1 FROM generate_series(1, 50) AS n(i);"
                     "INSERT INTO tbgBairro (idBairro, nmBairro, idCidade, flHomologado) SELECT i, 'Bairro ' || CAST(i AS TEXT), (i % 50) + 1, 1 FROM generate_series(1, 1000) AS n(i);"
                     "INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, cdCEP, idBairro, flHomologado) SELECT i, %1, NULL, %2, 1 FROM generate_series(1, 500000) AS n(i);"
                     "ANALYZE")
                     .arg(nome, bairro));
    else
        cat.exec(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)"
                     "  INSERT INTO tbgCidade (idCidade, nmCidade, idEstado, flHomologado) SELECT i, 'Cidade ' || CAST(i AS TEXT), 1, 1 FROM n;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
                     "  INSERT INTO tbgBairro (idBairro, nmBairro, idCidade, flHomologado) SELECT i, 'Bairro ' || CAST(i AS TEXT), (i % 50) + 1, 1 FROM n;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500000)"
                     "  INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, cdCEP, idBairro, flHomologado) SELECT i, %1, NULL, %2, 1 FROM n;")
                     .arg(nome, bairro));
    // elapsed() is in milliseconds, so dividing by 1000 prints seconds.
    std::printf("carga: %.1f s\n", carga.elapsed() / 1000.0);
    std::fflush(stdout);

    // Each generated name ends in its own number, so no stored street equals this text exactly.
    // Its words overlap the "das Flores" names, which are every eighth street and always start
    // with "Rua", and the "do Campo Alegre" names.
    const QString digitado = QStringLiteral("Rua das Flores do Campo");
    struct Caso {
        const char *oque;
        int idBairro;
    };
    // Neighbourhood 500 is one of the ordinary ones. Neighbourhood 1 holds streets 1..20000.
    for (const Caso &c : {Caso{"ordinary neighbourhood (~480 streets)", 500}, Caso{"crowded neighbourhood (20,000 streets)", 1}}) {
        // The neighbourhood and city names come from the catalogue. The state strings match the
        // single state row inserted above.
        TQuery q(QStringLiteral("Select B.nmBairro, C.nmCidade From tbgBairro B Inner Join tbgCidade C On C.idCidade = B.idCidade Where B.idBairro = :id"));
        q.bind(QStringLiteral("id"), c.idBairro);
        q.open();
        const Enderecos::TPais pais{q.field(QStringLiteral("nmBairro")).asString(), q.field(QStringLiteral("nmCidade")).asString(), QStringLiteral("São Paulo"),
                                    QStringLiteral("SP")};
        int achados = 0;
        // mede runs the search 9 times and returns the median in milliseconds. achados is
        // overwritten on each run, so it keeps the last run's candidate count.
        const double semelhantes = mede([&] { achados = int(Enderecos::Semelhantes(Enderecos::TTipoNome::Logradouro, digitado, pais).size()); });
        // The result is discarded; only the time is kept.
        const double duplicado = mede([&] { Enderecos::Duplicado(Enderecos::TTipoNome::Logradouro, digitado, pais); });
        // The text before ": median" becomes the key the parent matches across engines for the
        // ratio. It must be identical in both children, so it carries the case label and nothing
        // engine-specific.
        std::printf("similar-street search among 500,000 streets, %s: median %.1f ms (%d candidates, 9 runs)\n", c.oque, semelhantes, achados);
        std::printf("exact-duplicate street check among 500,000 streets, %s: median %.1f ms (9 runs)\n", c.oque, duplicado);
        std::fflush(stdout);
    }
    // runChild treats any non-zero exit as a failed measurement.
    return 0;
}
