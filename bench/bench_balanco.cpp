// Stock count of one location holding 5,000 item locals, on the embedded engine and on PostgreSQL
// side by side (BenchEngines.h): filling the count grid when the location is chosen, saving a new
// count (header and 5,000 lines in one transaction) and saving it again (every line replaced).
// Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "inventory/balanco/CadBalanco.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <cstdio>

namespace {
// Clicks the toolbar button that holds the action, so the action runs through its widget the way a
// user's mouse click does.
void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
}

// Parent runs both engines. The child fills the count grid once, then times five new saves and
// five re-saves of one count.
int main(int argc, char **argv)
{
    // -1 marks a child, which measures; anything else is the parent's final status.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;
    svc.local().idUsuario = 1;

    // Both locations belong to branch 1 and are linked to user 1, as are both item types, so the
    // form offers them for this user.
    cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR');
INSERT INTO tbgFilial (idFilial, nmFilial, flDesativada) VALUES (1, 'CENTRO', 0);
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin');
INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'UNIDADE', 'UN');
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo) VALUES (1, '001', 'ESCRITÓRIO'), (2, '002', 'LIMPEZA');
INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) VALUES (1, 'CONSUMO', 1), (2, 'REVENDA', 1);
INSERT INTO estUsuarioTipoItem (idTipoItem, idUsuario) VALUES (1, 1), (2, 1);
INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal) VALUES (1, 'ALMOXARIFADO', 1, 10), (2, 'LOJA', 1, 10);
INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (1, 1), (1, 2);
)"));
    // 20,000 items; 5,000 of them in stock in the counted location, the rest elsewhere
    if (TestEngine::postgres())
        cat.exec(QStringLiteral(R"(
INSERT INTO estItem (idItem, nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem)
  SELECT i, 'ITEM ' || lpad(((i::bigint * 7919) % 20000)::text, 6, '0'), 1, 2, 1, (i % 2) + 1, (i % 2) + 1 FROM generate_series(1, 20000) AS n(i);
INSERT INTO estItemLocal (idItem, idLocal, qtAtual) SELECT i, CASE WHEN i <= 5000 THEN 1 ELSE 2 END, (i % 40) + 1 FROM generate_series(1, 20000) AS n(i);
ANALYZE;
)"));
    else
        cat.exec(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
  INSERT INTO estItem (idItem, nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem)
  SELECT i, printf('ITEM %06d', (i * 7919) % 20000), 1, 2, 1, (i % 2) + 1, (i % 2) + 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
  INSERT INTO estItemLocal (idItem, idLocal, qtAtual) SELECT i, CASE WHEN i <= 5000 THEN 1 ELSE 2 END, (i % 40) + 1 FROM n;
ANALYZE;
)"));

    // Inclui puts the form in insert mode. setCurrentIndex does not emit activated, so each
    // combo's activated signal is emitted by hand to run the form's reaction to a choice.
    TfrmCadBalanco w;
    w.show();
    clica(w, w.tbtInclui);
    w.cbbFilial->setCurrentIndex(w.cbbFilial->findData(1));
    emit w.cbbFilial->activated(w.cbbFilial->currentIndex());
    w.cbbLocal->setCurrentIndex(w.cbbLocal->findData(1));
    // Each of the 9 runs re-emits activated for location 1, which refills the grid from items
    // 1..5000, the item locals stored there.
    const double preenche = mede([&] { emit w.cbbLocal->activated(w.cbbLocal->currentIndex()); });
    const int linhas = w.grdItens->rowCount();

    // new counts: every run saves the header and all lines, half of them typed (only "Grava" timed)
    QList<double> novos, regravados;
    // Five new counts, each timed once. Their median is taken after the loop.
    for (int n = 1; n <= 5; ++n) {
        // When a save has left insert mode, the loop re-enters insert and re-selects branch and
        // location to refill the grid. On the first pass the form is still in insert mode from
        // above.
        if (w.Op() != TOperacao::i) {
            clica(w, w.tbtInclui);
            w.cbbFilial->setCurrentIndex(w.cbbFilial->findData(1));
            emit w.cbbFilial->activated(w.cbbFilial->currentIndex());
            w.cbbLocal->setCurrentIndex(w.cbbLocal->findData(1));
            emit w.cbbLocal->activated(w.cbbLocal->currentIndex());
        }
        w.edtNome->setText(QStringLiteral("CONTAGEM %1").arg(n));
        // Every other row gets a typed quantity of r % 50. For example, row 52 gets 2.
        for (int r = 0; r < w.grdItens->rowCount(); r += 2)
            w.grdItens->item(r, TfrmCadBalanco::cQtdBalanco)->setText(QString::number(r % 50));
        // With one run, mede returns that single timing, since the median of one value is itself.
        novos << mede([&] { clica(w, w.tbtGrava); }, 1);
    }
    // After the fifth save, ChaveID is the last count's key; this counts its lines.
    const qint64 gravadas = cat.scalar(QStringLiteral("SELECT COUNT(*) FROM estItemBalanco WHERE idBalanco = %1").arg(w.ChaveID)).toLongLong();
    // the last count saved again with other quantities
    for (int n = 1; n <= 5; ++n) {
        // Altera reopens the saved count. Every third row gets (r + n) % 30; for example, r = 3
        // with n = 1 gives 4.
        clica(w, w.tbtAltera);
        for (int r = 0; r < w.grdItens->rowCount(); r += 3)
            w.grdItens->item(r, TfrmCadBalanco::cQtdBalanco)->setText(QString::number((r + n) % 30));
        regravados << mede([&] { clica(w, w.tbtGrava); }, 1);
    }
    // Each list holds five timings, and median takes the middle one, index 2 once sorted.
    const double novo = median(novos), regrava = median(regravados);
    // Collects any messages the dialogs showed during the saves, before results are printed.
    const QStringList erros = svc.dialogs.texts();
    std::printf("count grid fill, 5,000 item locals: median %.1f ms (%d rows, 9 runs)\n", preenche, linhas);
    std::printf("count save, new, 5,000 lines: median %.1f ms (%lld lines written, 5 runs)\n", novo, gravadas);
    // The line count is read again after the re-saves, to show that lines were replaced rather
    // than added.
    std::printf("count save again, 5,000 lines: median %.1f ms (%lld lines kept, 5 runs)\n", regrava,
                cat.scalar(QStringLiteral("SELECT COUNT(*) FROM estItemBalanco WHERE idBalanco = %1").arg(w.ChaveID)).toLongLong());
    // This line has no "median", so the parent echoes it tagged with the engine in brackets.
    if (!erros.isEmpty())
        std::printf("messages: %s\n", qPrintable(erros.join(u'|')));
    // Exits 0 even when messages appeared; they are only printed.
    return 0;
}
