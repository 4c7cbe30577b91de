// Item catalog timings on 100,000 items and 300,000 item locals, on the embedded engine and on
// PostgreSQL side by side (BenchEngines.h): the list's first rows and a name search, for a user who
// sees every item and for one whose type and group links let him see one item in two hundred
// (both visibility links filter). Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "inventory/catalogo/CadCatalogo.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    // Only a negative status lets this process go on to load data and time the window; any other
    // value is returned as the exit code as it stands.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    // Set before TApplication is constructed, since the platform plugin is chosen then; the window
    // shown at 89 then needs no display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;

    // Covers every insert, the visibility links and the ANALYZE, up to the summary printed at 83.
    QElapsedTimer carga;
    carga.start();
    cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR'), (2, 'MARIA');
INSERT INTO tbgFilial (idFilial, nmFilial, flDesativada) VALUES (1, 'CENTRO', 0);
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin'), (2, 'maria');
INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (1, 'TODOS'), (2, 'POUCOS');
INSERT INTO segUsuarioGrupo (idGrupo, idPessoa) VALUES (1, 1), (2, 2);
INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'UNIDADE', 'UN');
INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (10, 'NORTEX', 0);
INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial, cdCNPJ) VALUES (10, 'NORTEX LTDA', '11444777000161');
INSERT INTO estFabricante (idFabricante, idPessoaJuridica) VALUES (1, 10);
)"));
    // the same generated rows on both engines, each written in its own form; three item locals
    // per item, in three different locations
    if (TestEngine::postgres())
        cat.exec(QStringLiteral(R"(
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo) SELECT i, lpad(i::text, 3, '0'), 'GRUPO ' || lpad(i::text, 2, '0') FROM generate_series(1, 20) AS n(i);
INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) SELECT i, 'TIPO ' || lpad(i::text, 2, '0'), 1 FROM generate_series(1, 10) AS n(i);
INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal) SELECT i, 'LOCAL ' || lpad(i::text, 3, '0'), 1, 10 FROM generate_series(1, 100) AS n(i);
INSERT INTO estItem (idItem, nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem, idFabricante, flDesativado)
  SELECT i, 'ITEM ' || lpad(((i::bigint * 7919) % 100000)::text, 6, '0') || ' ' || CASE i % 3 WHEN 0 THEN 'PARAFUSO' WHEN 1 THEN 'CANETA' ELSE 'PAPEL' END,
         1, 2, 1, (i % 20) + 1, (i % 10) + 1, 1, CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END FROM generate_series(1, 100000) AS n(i);
)"));
    else
        cat.exec(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
  INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo) SELECT i, printf('%03d', i), printf('GRUPO %02d', i) FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)
  INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) SELECT i, printf('TIPO %02d', i), 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
  INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal) SELECT i, printf('LOCAL %03d', i), 1, 10 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
  INSERT INTO estItem (idItem, nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem, idFabricante, flDesativado)
  SELECT i, printf('ITEM %06d %s', (i * 7919) % 100000, CASE i % 3 WHEN 0 THEN 'PARAFUSO' WHEN 1 THEN 'CANETA' ELSE 'PAPEL' END),
         1, 2, 1, (i % 20) + 1, (i % 10) + 1, 1, CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END FROM n;
)"));
    // Must run after the groups and types exist, because two of these inserts copy their ids:
    // group 1 gets all 10 types and user 1 gets all 20 groups, while group 2 and user 2 get a
    // single link each.
    cat.exec(QStringLiteral(R"(
INSERT INTO estGrupoTipoItem (idGrupo, idTipoItem) SELECT 1, idTipoItem FROM estTipoItem;
INSERT INTO estGrupoTipoItem (idGrupo, idTipoItem) VALUES (2, 1);
INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) SELECT 1, idGrupo FROM estGrupo;
INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) VALUES (2, 1);
)"));
    // Item local rows for offsets 0, 33 and 66 land in locations ((i + d) % 100) + 1. For i = 1
    // that gives locations 2, 35 and 68 with quantities 1, 6 and 4. ANALYZE comes last so the
    // planner's statistics see all rows.
    if (TestEngine::postgres())
        cat.exec(QStringLiteral(R"(
INSERT INTO estItemLocal (idItem, idLocal, qtAtual)
  SELECT i, ((i + o.d) % 100) + 1, (i + o.d) % 7 FROM generate_series(1, 100000) AS n(i) CROSS JOIN (VALUES (0), (33), (66)) AS o(d);
ANALYZE;
)"));
    else
        cat.exec(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
  INSERT INTO estItemLocal (idItem, idLocal, qtAtual)
  SELECT i, ((i + o.d) % 100) + 1, (i + o.d) % 7 FROM n CROSS JOIN (SELECT 0 AS d UNION ALL SELECT 33 UNION ALL SELECT 66) AS o;
ANALYZE;
)"));
    // The counts are read back from the tables, so the line reports what was loaded rather than
    // the intended totals.
    std::printf("carga: %lld itens, %lld itens locais em %.0f ms\n", cat.scalar(QStringLiteral("select count(*) from estItem")).toLongLong(),
                cat.scalar(QStringLiteral("select count(*) from estItemLocal")).toLongLong(), carga.nsecsElapsed() / 1e6);

    // Each user gets a fresh window, built after the user id is set on the shared services.
    for (int usuario : {1, 2}) {
        svc.local().idUsuario = usuario;
        TfrmCadCatalogo w;
        w.show();
        // Read right after show(), before the timed runs, so it counts only the rows the first
        // open fetched.
        const int linhas = w.QRY->fetchedRows();
        // Each run closes the query, rebuilds it and fetches every row, so the median covers the
        // whole visible list, not only its first page. The count of runs is mede's second
        // argument, and without one the printed text says nine.
        const double lista = mede([&] {
            w.QRY->close();
            w.MontaQry(false);
            w.QRY->fetchAll();
        });
        // 7919 shares no factor with 100000, so (i * 7919) % 100000 gives each of the 100,000
        // items a distinct six-digit code; the code 000123 belongs to exactly one item.
        w.edtTextoLocaliza->setText(QStringLiteral("000123"));
        const double raro = mede([&] { w.btnLocalizaClick(); }, 5);
        // Taken after the last of the five runs.
        const int achadosRaro = w.QRY->recordCount();
        // The names hold 'CANETA' in upper case for every i with i % 3 == 1, which is 33,334 items
        // before visibility is applied.
        w.edtTextoLocaliza->setText(QStringLiteral("caneta"));
        // the window shows the first page of the result (this kind of window has no counter)
        const double comum = mede([&] { w.btnLocalizaClick(); }, 5);
        // Rows fetched for the shown page, set against the full recordCount printed at 105.
        const int pagina = w.QRY->fetchedRows();
        std::printf("catalog list over 100,000 items, user %d: median %.1f ms (first %d rows, 9 runs)\n", usuario, lista, linhas);
        std::printf("catalog name search, rare, user %d: median %.1f ms (%d found, 5 runs)\n", usuario, raro, achadosRaro);
        std::printf("catalog name search, common, user %d: median %.1f ms (%d rows shown of %d, 5 runs)\n", usuario, comum, pagina, w.QRY->recordCount());
    }
    return 0;
}
