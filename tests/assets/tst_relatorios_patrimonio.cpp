/*
 * Tests four asset report windows against a fresh PatMundo per test. Instead of opening a preview,
 * they read what the report would get through Report's preview hook: the requested report
 * variables, and chosen fields from each data set's rows. initTestCase first copies the report
 * templates beside the executable. Each test then sets checkboxes, combos or text, clicks the
 * preview button, and compares the captured title and rows, or the window's last message from
 * m->ultima(). A Previa must exist before the click, because only its constructor installs the
 * hook.
 */
#include "assets/relatorios/ImpHistoricoItemTombamento.h"
#include "assets/relatorios/ImpRelatorioPatrimonios.h"
#include "assets/relatorios/ImpRelatorioTombamento.h"
#include "assets/relatorios/ImpTransferenciaTombamento.h"
#include "reports/Report.h"
#include "tst_transferencias_mundo.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// What the preview would have shown: the variables asked for and some fields of each data set's rows.
struct Previa {
    // Set once the hook has run; a refused preview leaves it false, which is how tests tell a
    // refusal from a shown report.
    bool mostrou = false;
    // Report variable name to its text; names never captured read back through value() as empty
    // strings.
    QMap<QString, QString> variaveis;
    // Data-set name to one string per row, in data-set order, joining the requested fields with
    // '|' in the order given. For example, cdEtiqueta and nEstado give "A3|RUIM", and empty fields
    // leave empty slots, as in "CADASTRO INICIAL||".
    QMap<QString, QStringList> linhas;
    // Page count after prepare(); stays 0 when the hook never ran.
    int paginas = 0;

    // The hook captures this, so a Previa must stay put and outlive every click it should observe.
    // A copy would leave the hook writing into the original object.
    Previa(const QStringList &nomesVariaveis, const QMap<QString, QStringList> &campos)
    {
        // The hook is set through a static call, so the most recently built Previa receives each
        // preview. Running the same window twice overwrites the maps entry by entry.
        Report::setPreviewHook([this, nomesVariaveis, campos](Report &r) {
            mostrou = true;
            for (const QString &v : nomesVariaveis)
                variaveis[v] = r.variableValue(v).toString();
            for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
                // dataSet() is used without a check, so every key in campos must name a data set
                // of the template being previewed.
                TReportDataSet *d = r.dataSet(it.key());
                QStringList l;
                // Walks the data set from first row to eof, reading each requested field by its
                // index.
                for (d->first(); !d->eof(); d->next()) {
                    QStringList c;
                    for (const QString &f : it.value())
                        c << d->value(d->fieldIndex(f)).toString();
                    l << c.join(u'|');
                }
                linhas[it.key()] = l;
            }
            // prepare() lays the report out so that preparedPageCount() has a value; tests only
            // require it to be positive.
            r.prepare();
            paginas = r.preparedPageCount();
        });
    }
    // Clearing the hook keeps later previews from writing into a destroyed Previa.
    ~Previa() { Report::setPreviewHook({}); }
};

// Sets exactly the items whose text appears in textos as checked and unchecks every other item. An
// empty list unchecks all, and texts not present in the widget are ignored.
void marca(QListWidget *l, const QStringList &textos)
{
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setCheckState(textos.contains(l->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Texts of all items in display order, used to compare what a window offers.
QStringList itens(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}
}

// The asset report windows: their filters, titles and the rows each template is given.
class TestRelatoriosPatrimonio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // A new PatMundo per test keeps rows inserted by one test, such as transfers or items, out of
    // the next.
    void init() { m = std::make_unique<PatMundo>(); }
    void cleanup() { m.reset(); }
    void tombamentosTitulo_data();
    void tombamentosTitulo();
    void tombamentosFiltros_data();
    void tombamentosFiltros();
    void tombamentoSemEnderecoImprime();
    void patrimonios();
    void transferenciasFiliais_data();
    void transferenciasFiliais();
    void transferenciasDatas_data();
    void transferenciasDatas();
    void historicoItem();

private:
    std::unique_ptr<PatMundo> m;
};

// Copies the four templates the windows load into the Relatorios folder beside the test
// executable.
void TestRelatoriosPatrimonio::initTestCase()
{
    // the windows read their templates from "Relatorios" beside the executable, as the program does
    const QString raiz = qEnvironmentVariable("VARNELO_SOURCE_DIR", QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../.."));
    // The source root comes from the environment variable when set, otherwise from two levels
    // above this source file.
    const QDir fonte(raiz + QStringLiteral("/Relatorios"));
    const QDir destino(QCoreApplication::applicationDirPath() + QStringLiteral("/Relatorios"));
    QVERIFY(destino.mkpath(QStringLiteral(".")));
    for (const QString &f : {QStringLiteral("Tombamento.fr3"), QStringLiteral("Patrimonio.fr3"), QStringLiteral("TransferenciasTombamento.fr3"),
                             QStringLiteral("HistoricoItemTombamento.fr3")}) {
        // QFile::copy does not overwrite an existing file, so the old copy is removed first. A
        // failed copy reports the source path.
        QFile::remove(destino.filePath(f));
        QVERIFY2(QFile::copy(fonte.filePath(f), destino.filePath(f)), qPrintable(fonte.filePath(f)));
    }
}

void TestRelatoriosPatrimonio::tombamentosTitulo_data()
{
    QTest::addColumn<QStringList>("marcados");
    QTest::addColumn<QString>("titulo");   // empty: refused
    QTest::addColumn<QStringList>("etiquetas");
    // With every record checked, the title says all records. The expected tags include none from
    // SALA VAZIA.
    QTest::newRow("todos") << QStringList{QStringLiteral("PATRIMÔNIO CENTRO"), QStringLiteral("PATRIMÔNIO SUL"), QStringLiteral("SALA VAZIA")}
                           << QStringLiteral("Tombamentos: TODOS OS TOMBAMENTOS")
                           << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("C1")};
    // With only some records checked, the title lists their names joined by ", ", and only C1
    // comes back.
    QTest::newRow("alguns") << QStringList{QStringLiteral("PATRIMÔNIO SUL"), QStringLiteral("SALA VAZIA")}
                            << QStringLiteral("Tombamentos: PATRIMÔNIO SUL, SALA VAZIA") << QStringList{QStringLiteral("C1")};
    // Nothing checked: the empty title marks the case where the window must refuse.
    QTest::newRow("nenhum") << QStringList{} << QString() << QStringList{};
}

void TestRelatoriosPatrimonio::tombamentosTitulo()
{
    QFETCH(QStringList, marcados);
    QFETCH(QString, titulo);
    QFETCH(QStringList, etiquetas);
    TfrmImpRelatorioTombamento w;
    w.show();
    // the user's records, all checked at start; NORTE is not his
    QCOMPARE(itens(w.clbTombamentos), QStringList({QStringLiteral("PATRIMÔNIO CENTRO"), QStringLiteral("PATRIMÔNIO SUL"), QStringLiteral("SALA VAZIA")}));
    QVERIFY(w.chkTodosTombamentos->isChecked());
    QCOMPARE(w.clbTombamentos->item(0)->checkState(), Qt::Checked);
    // Replaces the initial all-checked state with this row's selection.
    marca(w.clbTombamentos, marcados);
    Previa p({QStringLiteral("Tombamentos")}, {{QStringLiteral("Relatorio"), {QStringLiteral("cdEtiqueta")}}});
    w.btnVisualizar->click();
    // An empty expected title means a refusal: no preview, and the window's message names the
    // missing choice.
    if (titulo.isEmpty()) {
        QVERIFY(!p.mostrou);
        QCOMPARE(m->ultima(), QStringLiteral("Você deve escolher pelo menos um Tombamentos."));
        return;
    }
    QCOMPARE(p.variaveis.value(QStringLiteral("Tombamentos")), titulo);
    QStringList r = p.linhas.value(QStringLiteral("Relatorio"));
    // Sorted because this test does not depend on the order of the data set's rows.
    r.sort();
    QCOMPARE(r, etiquetas);
    QVERIFY(p.paginas > 0);
}

void TestRelatoriosPatrimonio::tombamentosFiltros_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QStringList>("relatorio");
    QTest::addColumn<QStringList>("porMarca");
    // estado is the state combo text (empty leaves it untouched), and status lists the statuses to
    // check. With none checked, all three CENTRO tags still come back. porMarca rows are
    // "brand|description|quantity", compared in data-set order.
    QTest::newRow("sem filtro") << QString() << QStringList{}
                                << QStringList{QStringLiteral("A1|BOM"), QStringLiteral("A2|REGULAR"), QStringLiteral("A3|RUIM")}
                                << QStringList{QStringLiteral("AÇOX|ARMÁRIO|1"), QStringLiteral("TOK|CADEIRA|1"), QStringLiteral("TOK|MESA|1")};
    // Choosing a state keeps only the tags in that state, and the brand summary follows the same
    // filter.
    QTest::newRow("ruim") << QStringLiteral("Ruim") << QStringList{} << QStringList{QStringLiteral("A3|RUIM")} << QStringList{QStringLiteral("AÇOX|ARMÁRIO|1")};
    QTest::newRow("regular") << QStringLiteral("Regular") << QStringList{} << QStringList{QStringLiteral("A2|REGULAR")}
                             << QStringList{QStringLiteral("TOK|CADEIRA|1")};
    // Checking EM USO keeps A1 and A3, dropping A2 from both the list and the summary.
    QTest::newRow("status") << QString() << QStringList{QStringLiteral("EM USO")} << QStringList{QStringLiteral("A1|BOM"), QStringLiteral("A3|RUIM")}
                            << QStringList{QStringLiteral("AÇOX|ARMÁRIO|1"), QStringLiteral("TOK|MESA|1")};
}

void TestRelatoriosPatrimonio::tombamentosFiltros()
{
    QFETCH(QString, estado);
    QFETCH(QStringList, status);
    QFETCH(QStringList, relatorio);
    QFETCH(QStringList, porMarca);
    TfrmImpRelatorioTombamento w;
    w.show();
    // The status list starts with nothing checked, so no status filter applies unless the test
    // checks one.
    QCOMPARE(itens(w.clbStatus), QStringList({QStringLiteral("EM USO"), QStringLiteral("GUARDADO")}));
    QVERIFY(!w.chkTodosStatus->isChecked());
    // The existing comment counts the prompt plus two active entries.
    QCOMPARE(w.cbbAmbiente->count(), 3);   // the prompt and the two active ones
    // Only PATRIMÔNIO CENTRO, so only the A tags can appear.
    marca(w.clbTombamentos, {QStringLiteral("PATRIMÔNIO CENTRO")});
    if (!estado.isEmpty())
        w.cbbEstado->setCurrentText(estado);
    marca(w.clbStatus, status);
    Previa p({}, {{QStringLiteral("Relatorio"), {QStringLiteral("cdEtiqueta"), QStringLiteral("nEstado")}},
                  {QStringLiteral("ResumoMarca"), {QStringLiteral("dsMarca"), QStringLiteral("dsDescricao"), QStringLiteral("qtItem")}}});
    w.btnVisualizar->click();
    QStringList r = p.linhas.value(QStringLiteral("Relatorio"));
    r.sort();
    QCOMPARE(r, relatorio);
    // Not sorted: the summary's row order is part of the expectation.
    QCOMPARE(p.linhas.value(QStringLiteral("ResumoMarca")), porMarca);
}

void TestRelatoriosPatrimonio::tombamentoSemEnderecoImprime()
{
    // maria's record has no street and was saved by joao, who has no natural-person row: its items still print
    m->entra(2);
    // After entra(2), the window offers only that user's single record.
    TfrmImpRelatorioTombamento w;
    w.show();
    QCOMPARE(itens(w.clbTombamentos), QStringList{QStringLiteral("PATRIMÔNIO NORTE")});
    Previa p({QStringLiteral("Tombamentos")}, {{QStringLiteral("Relatorio"), {QStringLiteral("cdEtiqueta"), QStringLiteral("nmLocal")}},
                                                {QStringLiteral("ResumoItem"), {QStringLiteral("dsDescricao"), QStringLiteral("qtItem")}}});
    w.btnVisualizar->click();
    // The row still carries its location name, although the record has no street.
    QCOMPARE(p.linhas.value(QStringLiteral("Relatorio")), QStringList{QStringLiteral("B1|PATRIMÔNIO NORTE")});
    QCOMPARE(p.linhas.value(QStringLiteral("ResumoItem")), QStringList{QStringLiteral("COMPUTADOR|1")});
    // A single record offered and checked still gives the all-records title in this window, unlike
    // TfrmImpRelatorioPatrimonios below.
    QCOMPARE(p.variaveis.value(QStringLiteral("Tombamentos")), QStringLiteral("Tombamentos: TODOS OS TOMBAMENTOS"));
}

void TestRelatoriosPatrimonio::patrimonios()
{
    m->entra(2);   // maria: PATRIMÔNIO NORTE, whose record has no address and was saved by a user without a person row
    TfrmImpRelatorioPatrimonios w;
    w.show();
    QCOMPARE(itens(w.clbTombamentos), QStringList({QStringLiteral("PATRIMÔNIO NORTE")}));
    // This window starts with the record unchecked, so the first click must be refused.
    QCOMPARE(w.clbTombamentos->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(w.cbbStatus->itemText(0), QStringLiteral("-- Todos os Status --"));
    Previa p({QStringLiteral("Tombamentos")}, {{QStringLiteral("Relatorio"), {QStringLiteral("cdEtiqueta"), QStringLiteral("nmStatus"), QStringLiteral("nmFilial")}},
                                                {QStringLiteral("Resumo"), {QStringLiteral("dsDescricao"), QStringLiteral("qtItem")}}});
    w.btnVisualizar->click();
    // Refused: the hook never ran, and the message uses the singular wording of this window.
    QVERIFY(!p.mostrou);
    QCOMPARE(m->ultima(), QStringLiteral("Você deve escolher pelo menos um Tombamento."));
    // Ticking the all-records box makes the next click succeed. The title names the one record
    // instead of saying all records.
    w.chkTodosTombamentos->setChecked(true);
    w.btnVisualizar->click();
    QCOMPARE(p.variaveis.value(QStringLiteral("Tombamentos")), QStringLiteral("Tombamentos: PATRIMÔNIO NORTE"));
    QCOMPARE(p.linhas.value(QStringLiteral("Relatorio")), QStringList{QStringLiteral("B1|EM USO|NORTE")});
    QCOMPARE(p.linhas.value(QStringLiteral("Resumo")), QStringList{QStringLiteral("COMPUTADOR|1")});
    // B1 is EM USO, so filtering on GUARDADO must empty the Relatorio data set. The same Previa
    // receives the second run.
    w.cbbStatus->setCurrentText(QStringLiteral("GUARDADO"));
    w.btnVisualizar->click();
    QVERIFY(p.linhas.value(QStringLiteral("Relatorio")).isEmpty());
}

void TestRelatoriosPatrimonio::transferenciasFiliais_data()
{
    QTest::addColumn<QStringList>("filiais");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("linhas");
    // Rows read "branch|tag|from location|to location". These are the two transfers inside the
    // chosen day.
    const QStringList todas{QStringLiteral("CENTRO|A1|PATRIMÔNIO CENTRO|PATRIMÔNIO NORTE"), QStringLiteral("SUL|C1|PATRIMÔNIO SUL|PATRIMÔNIO CENTRO")};
    // Checking no branch and checking every branch give the same title and rows.
    QTest::newRow("nenhuma") << QStringList{} << QStringLiteral("Filiais: TODAS AS FILIIAS") << todas;
    QTest::newRow("todas") << QStringList{QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SUL")} << QStringLiteral("Filiais: TODAS AS FILIIAS")
                           << todas;
    // A single branch is named in the title and keeps only its own transfer.
    QTest::newRow("uma") << QStringList{QStringLiteral("SUL")} << QStringLiteral("Filiais: SUL") << QStringList{todas.last()};
}

void TestRelatoriosPatrimonio::transferenciasFiliais()
{
    QFETCH(QStringList, filiais);
    QFETCH(QString, titulo);
    QFETCH(QStringList, linhas);
    // Three transfers: two fall on the filtered day, one at 23:59, and the third at midnight of
    // the following day. That lets the test check where the end boundary falls.
    m->exec(QStringLiteral(R"(
INSERT INTO estTransferencia (idPatrimonio, idLocalSaida, idLocalEntrada, idUsuarioCadastro, dtCadastro, cdStatus) VALUES
  (1, 1, 2, 1, '2026-03-10 08:00:00.000', 0), (5, 3, 1, 2, '2026-03-10 23:59:00.000', 0), (2, 1, 3, 1, '2026-03-11 00:00:00.000', 0);
)"));
    TfrmImpTransferenciaTombamento w;
    w.show();
    // Each administrative branch is listed once.
    QCOMPARE(itens(w.clbFilialAdm), QStringList({QStringLiteral("ADM NORTE"), QStringLiteral("ADM SUL")}));
    QCOMPARE(itens(w.clbFilial), QStringList({QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SUL")}));
    // an administrative branch narrows the branches and locations offered
    marca(w.clbFilialAdm, {QStringLiteral("ADM SUL")});
    QCOMPARE(itens(w.clbFilial), QStringList{QStringLiteral("SUL")});
    QCOMPARE(itens(w.clbLocal), QStringList{QStringLiteral("PATRIMÔNIO SUL")});
    // Unchecking every administrative branch restores all four locations.
    marca(w.clbFilialAdm, {});
    QCOMPARE(itens(w.clbLocal).size(), 4);
    marca(w.clbFilial, filiais);
    // Same start and end day, so the end day must be counted whole.
    w.edtDe->setText(QStringLiteral("10/03/2026"));
    w.edtAte->setText(QStringLiteral("10/03/2026"));
    Previa p({QStringLiteral("Filiais"), QStringLiteral("Periodo")},
             {{QStringLiteral("Relatorio"), {QStringLiteral("nmFilial"), QStringLiteral("cdEtiqueta"), QStringLiteral("nmSaida"), QStringLiteral("nmEntrada")}}});
    w.btnVisualizar->click();
    QCOMPARE(p.variaveis.value(QStringLiteral("Filiais")), titulo);
    // The period variable repeats both typed dates.
    QCOMPARE(p.variaveis.value(QStringLiteral("Periodo")), QStringLiteral("Período: de 10/03/2026 até 10/03/2026"));
    // the end day counts whole (23:59), the next day's midnight does not
    QCOMPARE(p.linhas.value(QStringLiteral("Relatorio")), linhas);
}

void TestRelatoriosPatrimonio::transferenciasDatas_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("mensagem");
    // An impossible day in the start date, and an end date left as the bare input mask, each give
    // their own error.
    QTest::newRow("inicial") << QStringLiteral("31/02/2026") << QStringLiteral("10/03/2026") << QStringLiteral("A data inicial digitada é inválida.");
    QTest::newRow("final") << QStringLiteral("01/03/2026") << QStringLiteral("  /  /    ") << QStringLiteral("A data Final digitada é inválida.");
}

void TestRelatoriosPatrimonio::transferenciasDatas()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, mensagem);
    TfrmImpTransferenciaTombamento w;
    w.show();
    w.edtDe->setText(de);
    w.edtAte->setText(ate);
    // No fields requested: this Previa only records whether the preview ran.
    Previa p({}, {});
    w.btnVisualizar->click();
    QVERIFY(!p.mostrou);
    QCOMPARE(m->ultima(), mensagem);
    // The message must be shown with the error icon, not just recorded.
    QCOMPARE(m->dialogs().last().icon, TIconeMsg::Erro);
}

void TestRelatoriosPatrimonio::historicoItem()
{
    // Two items carry tag codes, one containing a quote. Item 1 has an initial movement of type
    // 13, which is not inserted here, plus a type 9 loan with a lease row in cnvLocacao. Item 2
    // has only the type 13 movement.
    m->exec(QStringLiteral(R"(
INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'UNIDADE', 'UN');
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo, flDesativado) VALUES (1, '001', 'BENS', 0);
INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) VALUES (1, 'PATRIMÔNIO', 1);
INSERT INTO estItem (idItem, nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem, flTombamento, cdTombamento) VALUES
  (1, 'CADEIRA DE RODAS', 900, 900, 1, 1, 1, 1, 'PAT-1'), (2, 'MULETA', 90, 90, 1, 1, 1, 1, 'A''1');
INSERT INTO estItemLocal (idItemLocal, idItem, idLocal, qtAtual) VALUES (1, 1, 1, 1), (2, 2, 1, 1);
INSERT INTO estTipoMovimento (idTipoMovimento, nmMovimento, flEntrada) VALUES (9, 'EMPRÉSTIMO', 0);
INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento) VALUES
  (1, '2026-01-05 08:00:00.000', 1, 900, 1, 13), (2, '2026-02-01 09:30:00.000', 1, 45, 1, 9), (3, '2026-01-05 08:00:00.000', 1, 90, 2, 13);
INSERT INTO cnvLocacao (idMovimento, cdContrato, cdLocacao, dtLocacao) VALUES (2, 'CT-77', 'LOC-9', '2026-02-01 00:00:00.000');
)"));
    TfrmImpHistoricoItemTombamento w;
    w.show();
    Previa p({}, {{QStringLiteral("Relatorio"), {QStringLiteral("nmMovimento"), QStringLiteral("cdContrato"), QStringLiteral("cdLocacao")}}});
    // With no code typed, the window asks for one.
    w.btnVisualizar->click();
    QCOMPARE(m->ultima(), QStringLiteral("Digite o código de tombamento para localizar o item"));

    // an unknown code: the message, "Item" emptied, no report
    w.edtItem->setText(QStringLiteral("antigo"));
    // "PAT-%" would match PAT-1 as a LIKE pattern. The not-found message shows the code is
    // compared as typed.
    w.edtCodigo->setText(QStringLiteral("PAT-%"));
    // Return in the code field runs the lookup.
    QTest::keyClick(w.edtCodigo, Qt::Key_Return);
    QCOMPARE(m->ultima(), QStringLiteral("Erro: não foi encontrado um item com este código."));
    QCOMPARE(m->dialogs().last().icon, TIconeMsg::Erro);
    // The stale item name typed before is cleared when the lookup fails.
    QVERIFY(w.edtItem->text().isEmpty());
    // The failed lookup leaves nothing to print, so no preview runs.
    w.btnVisualizar->click();
    QVERIFY(!p.mostrou);

    // a quote is just a character of the code
    w.edtCodigo->setText(QStringLiteral("A'1"));
    // The lookup with a quote in the code finds the second item.
    QTest::keyClick(w.edtCodigo, Qt::Key_Return);
    QCOMPARE(w.edtItem->text(), QStringLiteral("MULETA"));

    // The code is changed but not looked up with Return; clicking preview performs the lookup
    // itself.
    w.edtCodigo->setText(QStringLiteral("PAT-1"));
    w.btnVisualizar->click();
    QCOMPARE(w.edtItem->text(), QStringLiteral("CADEIRA DE RODAS"));
    QVERIFY(p.mostrou);
    // Only item 1's movements, in this order. The initial movement has no lease, so its contract
    // and lease fields are empty, and the loan carries its contract and lease codes.
    QCOMPARE(p.linhas.value(QStringLiteral("Relatorio")),
             QStringList({QStringLiteral("CADASTRO INICIAL||"), QStringLiteral("EMPRÉSTIMO|CT-77|LOC-9")}));
    QVERIFY(p.paginas > 0);
}

VARNELO_TEST_MAIN(TestRelatoriosPatrimonio)
#include "tst_relatorios_patrimonio.moc"
