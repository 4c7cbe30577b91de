/*
 * Drives the tag search window against a fresh PatMundo per test. Each data row names a column to
 * search by, the text to type and the tags expected back; localiza picks the column, clicks search
 * and compares the tag list. The window's query reads rows a page at a time, so the etiquetas
 * helper forces a full fetch before reading cdEtiqueta from each row. semLimiteDeLinhas inserts
 * 450 extra items to check paging against the total count, then opens single rows in the data tab
 * by a grid double click.
 */
#include "app/DbGrid.h"
#include "assets/relatorios/PesquisaEtiqueta.h"
#include "tst_transferencias_mundo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

// The tag search: every row (read as the grid scrolls), contains-searches on each offered column
// with the typed text taken literally, and the chosen row in the read-only data tab.
class TestEtiquetaPesquisa : public QObject {
    Q_OBJECT
private slots:
    // A new world for each test function and each data row, so the 450 rows inserted by
    // semLimiteDeLinhas never reach the localiza rows.
    void init() { m = std::make_unique<PatMundo>(); }
    void cleanup() { m.reset(); }
    void localiza_data();
    void localiza();
    void semLimiteDeLinhas();

private:
    // Returns the tags in query order. fetchAll comes first because fetchedRows counts only rows
    // already read; without it the list would stop at the first page.
    QStringList etiquetas(TfrmPesquisaEtiqueta &w)
    {
        w.QRY->fetchAll();
        QStringList r;
        for (int i = 0; i < w.QRY->fetchedRows(); ++i)
            r << w.QRY->field(i, QStringLiteral("cdEtiqueta")).asString();
        return r;
    }
    std::unique_ptr<PatMundo> m;
};

void TestEtiquetaPesquisa::localiza_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperadas");   // in list order: location, then tag
    QTest::newRow("meio da etiqueta") << QStringLiteral("Etiqueta") << QStringLiteral("1")
                                      << QStringList{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")};
    // The underscore is taken as a plain character, not as a one-character wildcard, and no tag
    // contains one, so nothing comes back.
    QTest::newRow("curinga literal") << QStringLiteral("Etiqueta") << QStringLiteral("_") << QStringList{};
    QTest::newRow("local") << QStringLiteral("Local") << QStringLiteral("norte") << QStringList{QStringLiteral("B1")};
    QTest::newRow("ambiente") << QStringLiteral("Ambiente") << QStringLiteral("DEPÓ") << QStringList{QStringLiteral("A3")};
    QTest::newRow("status") << QStringLiteral("Status") << QStringLiteral("guard") << QStringList{QStringLiteral("A2")};
    // Contains-search, not prefix: 'ATA' is found inside a city such as NATAL for C1, as the data
    // tab shows later; B1 has no address and so no city, and is left out.
    QTest::newRow("cidade") << QStringLiteral("Cidade") << QStringLiteral("ATA")
                            << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("C1")};
    QTest::newRow("estado") << QStringLiteral("Estado") << QStringLiteral("grande") << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("C1")};
    QTest::newRow("descrição") << QStringLiteral("Descrição") << QStringLiteral("ADEI") << QStringList{QStringLiteral("A2")};
}

void TestEtiquetaPesquisa::localiza()
{
    QFETCH(QString, coluna);
    QFETCH(QString, texto);
    QFETCH(QStringList, esperadas);
    TfrmPesquisaEtiqueta w;
    w.show();
    // The register toolbar is hidden, so this window only searches.
    QVERIFY(w.tlbCadastro->isHidden());
    // every item on opening, by location and tag
    QCOMPARE(etiquetas(w), QStringList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("B1"), QStringLiteral("C1")}));
    // Comparing right after setting makes the row fail here if the combo did not take the column
    // name, instead of searching by some other column.
    w.cmbLocalizaPor->setCurrentText(coluna);
    QCOMPARE(w.cmbLocalizaPor->currentText(), coluna);
    w.EdtTextoLocaliza->setText(texto);
    w.btnLocaliza->click();
    QCOMPARE(etiquetas(w), esperadas);
}

void TestEtiquetaPesquisa::semLimiteDeLinhas()
{
    // Multi-row insert of 450 items. For i = 7 the row is (107, 3, 'S0007', 'CADEIRA 107', …): %1
    // is used twice for 100 + i and %2 is i padded to four digits. With the five demo tags the
    // table holds 455 rows.
    QString sql = QStringLiteral("INSERT INTO estPatrimonio (idPatrimonio, idTombamento, cdEtiqueta, dsDescricao, vlValor, cdEstado, idAmbiente, idGrupoConta, idStatus) VALUES ");
    QStringList linhas;
    for (int i = 1; i <= 450; ++i)
        linhas << QStringLiteral("(%1, 3, 'S%2', 'CADEIRA %1', 10, 0, 1, 1, 1)").arg(100 + i).arg(i, 4, 10, QLatin1Char('0'));
    m->exec(sql + linhas.join(QStringLiteral(", ")));
    TfrmPesquisaEtiqueta w;
    w.show();
    QVERIFY(w.QRY->fetchedRows() < 455);   // the first page only
    // recordCount gives the whole result, 455, while fetchedRows stays at what has been read so
    // far.
    QCOMPARE(w.QRY->recordCount(), 455);
    // etiquetas fetches the rest, so all 455 tags come back: the search sets no row limit.
    QCOMPARE(etiquetas(w).size(), 455);

    // the chosen row in the data tab, read-only; the record without an address shows no city
    w.EdtTextoLocaliza->setText(QStringLiteral("B1"));
    // Exactly one row must remain, so the double click below opens B1 and no other item.
    w.btnLocaliza->click();
    QCOMPARE(w.QRY->fetchedRows(), 1);
    // The signal is emitted directly instead of clicking a cell; it opens the current row in the
    // data tab.
    emit w.dbg->DblClick();
    QCOMPARE(w.edtNome->text(), QStringLiteral("COMPUTADOR"));
    QCOMPARE(w.edtTombamento->text(), QStringLiteral("PATRIMÔNIO NORTE"));
    QCOMPARE(w.edtAmbiente->text(), QStringLiteral("SALA"));
    QCOMPARE(w.edtStatus->text(), QStringLiteral("EM USO"));
    QCOMPARE(w.edtCidade->text(), QString());
    QCOMPARE(w.edtEtiqueta->text(), QStringLiteral("B1"));
    QVERIFY(w.edtNome->isReadOnly());
    // A second search and double click refill the fields with C1, whose city and state are joined
    // by ' - '.
    w.EdtTextoLocaliza->setText(QStringLiteral("C1"));
    w.btnLocaliza->click();
    emit w.dbg->DblClick();
    QCOMPARE(w.edtCidade->text(), QStringLiteral("NATAL - RN"));
}

VARNELO_TEST_MAIN(TestEtiquetaPesquisa)
#include "tst_etiqueta_pesquisa.moc"
