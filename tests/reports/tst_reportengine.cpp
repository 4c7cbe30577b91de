/*
 * Drives the report engine directly. Templates are loaded from inline XML or from the source tree,
 * bound to in-memory data sets or queries, and prepared into pages. The results are checked
 * through prepared page texts and items, PDFs read back with pdftotext and pdfinfo, painted
 * images, and the preview widget. initTestCase fixes the report clock so printed times are
 * predictable and clears the preview hook; cleanupTestCase restores the clock. Cases that change
 * the preview hook or the dialog seams in ReportPreviewDialogs set them back themselves.
 */
#include "app/Database.h"
#include "reports/Report.h"
#include "reports/ReportBarcode.h"
#include "reports/ReportError.h"
#include "reports/ReportFormat.h"
#include "reports/ReportPreview.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "tests/reports/support_reports.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The banded report engine: templates, data sets, variables, layout, PDF output and the preview.
class TstReportEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void groupsSumsAndPages();
    void groupConditionInBrackets();
    void variables_data();
    void variables();
    void missingTemplateNamesTheFile();
    void templateErrors_data();
    void templateErrors();
    void basicListings_data();
    void basicListings();
    void listingFromQuery();
    void pagesPaperAndVisibility();
    void barcodes();
    void picturesFromFileAndBlob();
    void stretchAndDetail();
    void preview();
    void previewHook();
    void expressions_data();
    void expressions();
    void unreadableExpressions_data();
    void unreadableExpressions();
    void colours_data();
    void colours();
    void previewFitsTheShownWindow();
    void longMemosStretch_data();
    void longMemosStretch();
    void overflowingMemoShowsItsFirstLine();
    void excelExportHoldsTheDataOnce();

private:
    // Temporary folder for every PDF and spreadsheet the cases write; pdf() places its files there
    // by name.
    QTemporaryDir m_dir;
    QString pdf(Report &r, const QString &name);
};

namespace {

// Template shared by several cases. It groups on nmGrupo, numbers master rows with Line#, sums in
// the group footer and the summary, counts the Linhas band in the summary, and prints the page
// count in the page footer. &lt;, &gt; and &quot; are the XML escapes for the angle brackets and
// quotes inside the expressions.
const char *kGroupTemplate = R"XML(<?xml version="1.0" encoding="utf-8"?>
<Report name="Itens">
  <Variables><Variable name="Aplicacao" value="''"/><Variable name="Usuario" value="''"/><Variable name="Periodo" value="''"/></Variables>
  <Page name="P1" paper="A4" margins="10,10,10,10">
    <ReportTitle height="10"><Memo left="0" top="0" width="190" height="8" font-size="14" bold="true">Itens por Grupo</Memo></ReportTitle>
    <PageHeader height="6">
      <Memo left="0" top="0" width="120" height="5">[Aplicacao] | Usuário: [Usuario]</Memo>
      <Memo left="120" top="0" width="70" height="5" align="right">[Periodo]</Memo>
    </PageHeader>
    <GroupHeader name="G1" condition="Itens.&quot;nmGrupo&quot;" height="6">
      <Memo left="0" top="0" width="190" height="6" bold="true" frame="bottom">Grupo: [Itens."nmGrupo"]</Memo>
    </GroupHeader>
    <MasterData name="Linhas" dataset="Itens" height="5" even-color="#EEEEEE">
      <Memo left="0" top="0" width="15" height="5" align="right">[Line#]</Memo>
      <Memo left="20" top="0" width="80" height="5">[Itens."nmItem"]</Memo>
      <Memo left="100" top="0" width="30" height="5" format="date">[Itens."dtCompra"]</Memo>
      <Memo left="130" top="0" width="25" height="5" align="right" format="number:2">[Itens."qtItem"]</Memo>
      <Memo left="155" top="0" width="35" height="5" align="right" format="money">[&lt;Itens."qtItem"&gt; * &lt;Itens."vlItem"&gt;]</Memo>
    </MasterData>
    <GroupFooter height="6">
      <Memo left="0" top="0" width="120" height="5">Fim de [Itens."nmGrupo"]: [COUNT()] itens</Memo>
      <Memo left="120" top="0" width="70" height="5" align="right" format="money">Total do grupo: [SUM(&lt;Itens."qtItem"&gt; * &lt;Itens."vlItem"&gt;)]</Memo>
    </GroupFooter>
    <Summary height="8">
      <Memo left="0" top="1" width="60" height="5" bold="true" format="money">Total geral: [SUM(&lt;Itens."qtItem"&gt; * &lt;Itens."vlItem"&gt;)]</Memo>
      <Memo left="60" top="1" width="60" height="5" bold="true">em [COUNT(Linhas)] itens</Memo>
    </Summary>
    <PageFooter height="6">
      <Memo left="0" top="0" width="190" height="5" align="right">Página [Page#] de [TotalPages#]</Memo>
    </PageFooter>
  </Page>
</Report>
)XML";

// Three groups in data order: two Ferramentas rows, then fillerRows Limpeza rows with no date and
// 1.0 × 1.0 each, then one Papelaria row. With 80 fillers the grand total is 2 × 25.5 + 1183.56 +
// 80 + 10 × 0.75 = 1322.06 over 83 rows.
TMemoryDataSet itemsDataSet(int fillerRows)
{
    TMemoryDataSet ds;
    ds.addField(QStringLiteral("nmGrupo")).addField(QStringLiteral("nmItem")).addField(QStringLiteral("dtCompra"), FieldKind::DateTime)
        .addField(QStringLiteral("qtItem"), FieldKind::Float).addField(QStringLiteral("vlItem"), FieldKind::Float);
    ds.appendRow({QStringLiteral("Ferramentas"), QStringLiteral("Martelo"), QStringLiteral("2024-03-05 00:00:00.000"), 2.0, 25.5});
    ds.appendRow({QStringLiteral("Ferramentas"), QStringLiteral("Chave d'água"), QStringLiteral("2024-03-06 10:00:00.000"), 1.0, 1183.56});
    for (int i = 0; i < fillerRows; ++i)
        ds.appendRow({QStringLiteral("Limpeza"), QStringLiteral("Sabão %1").arg(i + 1, 3, 10, QLatin1Char('0')), QVariant(), 1.0, 1.0});
    // This date is given as a QDateTime while the others are texts, so the date column receives
    // both kinds of input.
    ds.appendRow({QStringLiteral("Papelaria"), QStringLiteral("Caneta"), QDateTime(QDate(2023, 12, 31), QTime(0, 0)), 10.0, 0.75});
    return ds;
}

// Collapses runs of blanks in each line, so pdftotext's layout spacing does not matter when a
// whole printed row is compared.
QStringList lines(const QString &text)
{
    QStringList out;
    for (const QString &l : text.split(QLatin1Char('\n')))
        out << l.simplified();
    return out;
}

}

void TstReportEngine::initTestCase()
{
    // Every printed time in this suite comes from this clock, which is why basicListings can
    // expect a fixed "Impresso em" text.
    Report::setClock([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 15, 0)); });
    Report::setPreviewHook(nullptr);
}

void TstReportEngine::cleanupTestCase() { Report::setClock({}); }

// Writes m_dir/name.pdf and returns the path. Callers read preparedPageCount right after this,
// without calling prepare themselves.
QString TstReportEngine::pdf(Report &r, const QString &name)
{
    const QString path = m_dir.filePath(name + QStringLiteral(".pdf"));
    r.exportToPdf(path);
    return path;
}

void TstReportEngine::groupsSumsAndPages()
{
    // 80 filler rows make the Limpeza group long enough to need a second page.
    TMemoryDataSet ds = itemsDataSet(80);
    Report r;
    r.loadFromXml(kGroupTemplate, QStringLiteral("Itens.fr3"));
    r.setDataSet(QStringLiteral("Itens"), &ds);
    r.setVariable(QStringLiteral("Aplicacao"), ReportFormat::quoted(QStringLiteral("Varnelo - Versão 2.8.7.1")));
    r.setVariable(QStringLiteral("Usuario"), ReportFormat::quoted(QStringLiteral("Ana D'Ávila")));
    // Variables hold expressions, not values. The first two are wrapped by ReportFormat::quoted,
    // which also copes with the apostrophe in the user name. Periodo is three joined literals that
    // print as one text.
    r.setVariable(QStringLiteral("Periodo"), QStringLiteral("'De 01/03/2024' + ' até ' + '31/03/2024'"));
    const QString file = pdf(r, QStringLiteral("grupos"));
    const int pages = r.preparedPageCount();
    QVERIFY2(pages >= 2, "the filler rows must spill onto more pages");
    QCOMPARE(pdfPageCount(file), pages);
    const QString text = pdfText(file);
    const QStringList ls = lines(text);
    QVERIFY(ls.contains(QStringLiteral("Itens por Grupo")));
    // the page header and page numbers on every page
    QCOMPARE(text.count(QStringLiteral("Varnelo - Versão 2.8.7.1 | Usuário: Ana D'Ávila")), pages);
    QCOMPARE(text.count(QStringLiteral("De 01/03/2024 até 31/03/2024")), pages);
    for (int p = 1; p <= pages; ++p)
        QVERIFY2(text.contains(QStringLiteral("Página %1 de %2").arg(p).arg(pages)), qPrintable(QString::number(p)));
    QCOMPARE(text.count(QStringLiteral("Itens por Grupo")), 1);   // the title only once
    // formatted values of a row: line number, date, quantity, computed money
    QVERIFY(ls.contains(QStringLiteral("1 Martelo 05/03/2024 2,00 R$ 51,00")));
    QVERIFY(ls.contains(QStringLiteral("2 Chave d'água 06/03/2024 1,00 R$ 1.183,56")));
    QVERIFY(ls.contains(QStringLiteral("1 Caneta 31/12/2023 10,00 R$ 7,50")));   // numbering restarts per group
    // group footers use their own group's last row and sums
    QVERIFY(ls.contains(QStringLiteral("Fim de Ferramentas: 2 itens Total do grupo: R$ 1.234,56")));
    // 80 fillers at 1 × 1 give R$ 80,00.
    QVERIFY(ls.contains(QStringLiteral("Fim de Limpeza: 80 itens Total do grupo: R$ 80,00")));
    QVERIFY(ls.contains(QStringLiteral("Fim de Papelaria: 1 itens Total do grupo: R$ 7,50")));
    // COUNT(Linhas) counts master rows across all groups (2 + 80 + 1 = 83), while COUNT() in the
    // group footer counts only the current group.
    QVERIFY(ls.contains(QStringLiteral("Total geral: R$ 1.322,06 em 83 itens")));
    QCOMPARE(text.count(QStringLiteral("Grupo: Limpeza")), 1);
    // the summary is on the last page
    QVERIFY(r.prepared().pageText(pages - 1).contains(QStringLiteral("Total geral")));
}

void TstReportEngine::groupConditionInBrackets()
{
    // a condition written the way a memo writes an expression groups the same way
    TMemoryDataSet ds = itemsDataSet(3);
    QStringList paginas;
    // Each spelling replaces the condition attribute by text, with &quot; kept as the XML escape.
    for (const QString &condicao : {QStringLiteral("Itens.&quot;nmGrupo&quot;"), QStringLiteral("[Itens.&quot;nmGrupo&quot;]")}) {
        Report r;
        r.loadFromXml(QString::fromUtf8(kGroupTemplate).replace(QStringLiteral("condition=\"Itens.&quot;nmGrupo&quot;\""),
                                                                 QStringLiteral("condition=\"%1\"").arg(condicao))
                          .toUtf8(),
                      QStringLiteral("Itens.fr3"));
        r.setDataSet(QStringLiteral("Itens"), &ds);
        r.prepare();
        paginas << r.prepared().pageText(0);
    }
    QVERIFY(paginas.at(0).contains(QStringLiteral("Grupo: Limpeza")));
    // Identical first pages show that the bracketed condition groups exactly like the bare one.
    QCOMPARE(paginas.at(1), paginas.at(0));
}

void TstReportEngine::variables_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("value");
    // Each row sets V to the expression and expects its evaluated value. Words that are neither a
    // known variable nor a readable expression are kept as literal text.
    QTest::newRow("quoted text") << ReportFormat::quoted(QStringLiteral("Filial d'Oeste")) << QVariant(QStringLiteral("Filial d'Oeste"));
    QTest::newRow("joined texts") << "'De ' + '01/01/2024'" << QVariant(QStringLiteral("De 01/01/2024"));
    QTest::newRow("number") << "42" << QVariant(qint64(42));
    // Outra is set to 'outra' in variables() before V is set.
    QTest::newRow("another variable") << "Outra + '!'" << QVariant(QStringLiteral("outra!"));
    QTest::newRow("unquoted word stays text") << "Centro" << QVariant(QStringLiteral("Centro"));
    QTest::newRow("unquoted words stay text") << "Filial Centro" << QVariant(QStringLiteral("Filial Centro"));
    QTest::newRow("unterminated quote stays text") << "'abc" << QVariant(QStringLiteral("'abc"));
}

void TstReportEngine::variables()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, value);
    Report r;
    r.setVariable(QStringLiteral("Outra"), QStringLiteral("'outra'"));
    r.setVariable(QStringLiteral("V"), expression);
    // The lookup uses lowercase v although the variable was set as V, so names match regardless of
    // letter case. An unknown name gives a null QVariant.
    QCOMPARE(r.variableValue(QStringLiteral("v")), value);
    QVERIFY(r.variableValue(QStringLiteral("NaoDefinida")).isNull());
}

void TstReportEngine::missingTemplateNamesTheFile()
{
    Report r;
    // The first field is the base folder; the template is looked for in its Relatorios subfolder.
    StandardReportInfo info{m_dir.path(), QStringLiteral("Varnelo - Versão 1"), QStringLiteral("(c)"), QStringLiteral("Ana")};
    try {
        CarregaRelatorio(r, QStringLiteral("NaoExiste.fr3"), info);
        QFAIL("a missing template was accepted");
    } catch (const ReportError &e) {
        // The message names the full path in native separators.
        QCOMPARE(e.message(), QStringLiteral("Arquivo de relatório não encontrado: %1")
                                  .arg(QDir::toNativeSeparators(QDir(m_dir.path()).filePath(QStringLiteral("Relatorios/NaoExiste.fr3")))));
    }
}

void TstReportEngine::templateErrors_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // Each message is matched as a substring. For malformed XML only the start, which holds the
    // template name, is fixed.
    QTest::newRow("not xml") << QByteArray("<Report><Page>") << "Modelo de relatório inválido (X.fr3";
    QTest::newRow("unknown band") << QByteArray("<Report><Page><Banda/></Page></Report>") << "banda desconhecida: Banda";
    QTest::newRow("data band without data set") << QByteArray("<Report><Page><MasterData/></Page></Report>") << "não indica o conjunto de dados";
    QTest::newRow("unbound data set") << QByteArray("<Report><Page><MasterData dataset=\"Outro\"/></Page></Report>")
                                      << "usa o conjunto de dados 'Outro', que não foi informado";
    QTest::newRow("unknown field") << QByteArray("<Report><Page><MasterData dataset=\"D\"><Memo>[D.\"xyz\"]</Memo></MasterData></Page></Report>")
                                   << "usa o campo \"xyz\" do conjunto de dados 'D'";
    QTest::newRow("footer without group") << QByteArray("<Report><Page><MasterData dataset=\"D\"/><GroupFooter/></Page></Report>")
                                          << "rodapé de grupo";
    QTest::newRow("bad paper") << QByteArray("<Report><Page paper=\"A9\"/></Report>") << "tamanho de papel desconhecido: A9";
}

void TstReportEngine::templateErrors()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    // D is bound with only the field a, so the rows that name xyz or the unbound 'Outro' fail on
    // those and not on a missing data set.
    TMemoryDataSet d;
    d.addField(QStringLiteral("a"));
    Report r;
    r.setDataSet(QStringLiteral("D"), &d);
    try {
        // Some errors come from loadFromXml and others only from prepare, so both calls are inside
        // the try.
        r.loadFromXml(xml, QStringLiteral("X.fr3"));
        r.prepare();
        QFAIL("accepted");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TstReportEngine::basicListings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("row");       // first row as printed
    QTest::addColumn<QString>("total");
    // The row column is the first data row after blanks are collapsed. The fourth field, when
    // present, holds the same digits on every row; the maker and supplier templates print it with
    // punctuation, while the movement-types template prints it as given.
    QTest::newRow("units") << "Unidades.fr3" << "Unidades" << QStringList{"idUnidade", "nmUnidade", "sgUnidade"}
                           << "Relação de Unidades de Medida" << "1 Nome 1 S1" << "Total de unidades: 150";
    QTest::newRow("makers") << "Fabricantes.fr3" << "Fabricantes" << QStringList{"idPessoa", "nmPessoa", "cdTelefones", "cdCNPJ"}
                            << "Relação de Fabricantes" << "1 Nome 1 S1 12.345.678/0001-95" << "Total de fabricantes: 150";
    QTest::newRow("suppliers") << "Fornecedores.fr3" << "Fornecedores" << QStringList{"idPessoa", "nmPessoa", "cdTelefones", "cdCNPJ"}
                               << "Relação de Fornecedores" << "1 Nome 1 S1 12.345.678/0001-95" << "Total de fornecedores: 150";
    QTest::newRow("groups") << "GruposDeItens.fr3" << "GruposDeItens" << QStringList{"idGrupo", "nmGrupo", "cdGrupo"}
                            << "Relação de Grupos de Itens" << "1 Nome 1 S1" << "Total de grupos: 150";
    QTest::newRow("movement types") << "TiposDeMovimento.fr3" << "TiposDeMovimento"
                                    << QStringList{"idTipoMovimento", "nmMovimento", "Entrada", "Ativo"}
                                    << "Relação de Tipos de Movimento" << "1 Nome 1 S1 12345678000195" << "Total de tipos de movimento: 150";
}

void TstReportEngine::basicListings()
{
    QFETCH(QString, file);
    QFETCH(QString, dataSet);
    QFETCH(QStringList, fields);
    QFETCH(QString, title);
    QFETCH(QString, row);
    QFETCH(QString, total);
    TMemoryDataSet ds;
    // Only the key field is typed Integer; the rest are added without a kind.
    ds.addField(fields[0], FieldKind::Integer);
    for (int i = 1; i < fields.size(); ++i)
        ds.addField(fields[i]);
    // 150 rows are expected to need at least two pages, which is checked below.
    for (int i = 1; i <= 150; ++i) {
        QVariantList v{qint64(i), QStringLiteral("Nome %1").arg(i), QStringLiteral("S%1").arg(i)};
        // Only the four-field listings get a fourth value.
        if (fields.size() > 3)
            v << QStringLiteral("12345678000195");
        ds.appendRow(v);
    }
    Report r;
    // The Usuario variable is stored as a quoted expression, as the next check shows.
    CarregaRelatorio(r, file, {sourceDir(), QStringLiteral("Varnelo - Versão 2.8.7.1"), QStringLiteral("Copyright © Selvane"), QStringLiteral("Maria José")});
    QCOMPARE(r.variable(QStringLiteral("Usuario")), QStringLiteral("'Maria José'"));
    r.setDataSet(dataSet, &ds);
    const QString text = pdfText(pdf(r, dataSet));
    const int pages = r.preparedPageCount();
    QVERIFY(pages >= 2);
    QCOMPARE(text.count(title), 1 + pages);   // the title, and the footer of every page
    QCOMPARE(text.count(QStringLiteral("Varnelo - Versão 2.8.7.1")), pages);
    QCOMPARE(text.count(QStringLiteral("Usuário: Maria José")), pages);
    QCOMPARE(text.count(QStringLiteral("Copyright © Selvane")), pages);
    QVERIFY(text.contains(QStringLiteral("Impresso em 10/06/2024 às 09:15:00")));
    QVERIFY2(lines(text).contains(row), qPrintable(text.left(2000)));
    QVERIFY(text.contains(QStringLiteral("Nome 150")));
    QVERIFY(text.contains(total));
    // Only the last page has "Página N de N" with both numbers equal to the page count.
    QVERIFY(text.contains(QStringLiteral("Página %1 de %1").arg(pages)));
}

void TstReportEngine::listingFromQuery()
{
    TestCatalogue cat;
    cat.exec(QStringLiteral("CREATE TABLE tstUnidade (idUnidade INTEGER PRIMARY KEY, nmUnidade VARCHAR(50), sgUnidade VARCHAR(5))"));
    cat.exec(QStringLiteral("INSERT INTO tstUnidade VALUES (1, 'Quilograma', 'KG'); INSERT INTO tstUnidade VALUES (2, 'Caixa', 'CX')"));
    // Ordered by name, so Caixa (id 2) must print before Quilograma (id 1).
    TQuery q(QStringLiteral("select idUnidade, nmUnidade, sgUnidade from tstUnidade order by nmUnidade"));
    q.open();
    Report r;
    CarregaRelatorio(r, QStringLiteral("Unidades.fr3"), {sourceDir(), QStringLiteral("Varnelo"), QString(), QStringLiteral("Ana")});
    r.setQuery(QStringLiteral("Unidades"), q);
    QStringList ls = lines(pdfText(pdf(r, QStringLiteral("unidades_q"))));
    QVERIFY(ls.indexOf(QStringLiteral("2 Caixa CX")) >= 0);
    QVERIFY(ls.indexOf(QStringLiteral("2 Caixa CX")) < ls.indexOf(QStringLiteral("1 Quilograma KG")));
    // preparing again runs the query again (the preview's page set-up does that)
    cat.exec(QStringLiteral("INSERT INTO tstUnidade VALUES (3, 'Metro', 'M')"));
    r.prepare();
    QVERIFY(r.prepared().pageText(0).contains(QStringLiteral("Metro")));
    // The total counts three rows after the insert, not the two of the first run.
    QVERIFY(r.prepared().pageText(0).contains(QStringLiteral("Total de unidades: 3")));
}

void TstReportEngine::pagesPaperAndVisibility()
{
    // Three pages with different paper, each with only a title band: A4 portrait, Letter
    // landscape, and a custom 100 × 50 mm label.
    const QByteArray xml = R"XML(<Report>
      <Page name="Capa" paper="A4"><ReportTitle height="10"><Memo width="100">Capa do relatório</Memo></ReportTitle></Page>
      <Page name="Dados" paper="Letter" orientation="landscape"><ReportTitle height="10"><Memo width="100">Página de dados</Memo></ReportTitle></Page>
      <Page name="Etiqueta" paper="custom" width="100" height="50" margins="2,2,2,2"><ReportTitle height="10"><Memo width="90">Etiqueta</Memo></ReportTitle></Page>
    </Report>)XML";
    Report r;
    r.loadFromXml(xml, QStringLiteral("Paginas.fr3"));
    QString file = pdf(r, QStringLiteral("paginas"));
    QCOMPARE(pdfPageCount(file), 3);
    QProcess info;
    // -f and -l make pdfinfo report the size of pages 1 to 3, in points.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), file});
    QVERIFY(info.waitForFinished());
    const QString sizes = QString::fromUtf8(info.readAllStandardOutput());
    // A4 is 595 × 842 pt, Letter landscape turns 612 × 792 into 792 × 612, and 100 × 50 mm is
    // about 283 × 142 pt.
    QVERIFY2(sizes.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595(\\.\\d+)? x 842"))), qPrintable(sizes));
    QVERIFY2(sizes.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+792(\\.0+)? x 612"))), qPrintable(sizes));
    QVERIFY2(sizes.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+283(\\.\\d+)? x 142"))), qPrintable(sizes));
    // a window hides pages; the first page takes a printer paper code (5 = legal)
    r.setPageVisible(0, false);
    // With page 0 hidden, this page is printed first. Its orientation is reset as well, because
    // landscape would swap the expected size.
    r.templatePage(1).setPaperSize(5);
    r.templatePage(1).orientation = QPageLayout::Portrait;
    file = pdf(r, QStringLiteral("paginas2"));
    QCOMPARE(pdfPageCount(file), 2);
    const QString text = pdfText(file);
    QVERIFY(!text.contains(QStringLiteral("Capa do relatório")));
    QVERIFY(text.contains(QStringLiteral("Página de dados")));
    // Prepared page sizes are in millimetres: 8.5 × 14 inches times 25.4.
    QCOMPARE(r.prepared().pages[0].size(), QSizeF(8.5 * 25.4, 14 * 25.4));
    // An index beyond the three template pages throws.
    QVERIFY_THROWS_EXCEPTION(ReportError, r.setPageVisible(5, true));
}

void TstReportEngine::barcodes()
{
    // Twelve digits are given and the encoder appends the check digit, so the printed texts join
    // to thirteen digits.
    const BarcodeShape ean = encodeBarcode(QStringLiteral("ean13"), QStringLiteral("789123456789"), true);
    QVERIFY2(ean.error.isEmpty(), qPrintable(ean.error));
    QVERIFY(ean.bars.size() > 20);
    QString digits;
    for (const auto &t : ean.texts)
        digits += t.text;
    QCOMPARE(digits, QStringLiteral("7891234567895"));   // the check digit is added
    // A QR code is two-dimensional and has no human-readable texts; the input includes a non-ASCII
    // letter.
    const BarcodeShape qr = encodeBarcode(QStringLiteral("qr"), QStringLiteral("https://exemplo.com.br/ç"), true);
    QVERIFY(qr.error.isEmpty() && qr.twoDimensional && qr.bars.size() > 20 && qr.texts.isEmpty());
    // Encoding errors are returned in the shape, not thrown.
    QVERIFY(!encodeBarcode(QStringLiteral("ean13"), QStringLiteral("ABC"), true).error.isEmpty());
    QVERIFY(encodeBarcode(QStringLiteral("xpto"), QStringLiteral("1"), true).error.contains(QStringLiteral("desconhecido")));

    TMemoryDataSet ds;
    ds.addField(QStringLiteral("cdBarras")).addField(QStringLiteral("nmItem"));
    ds.appendRow({QStringLiteral("ITEM-0042"), QStringLiteral("Parafuso")});
    ds.appendRow({QStringLiteral("ABC"), QStringLiteral("Inválido")});
    Report r;
    // Each row gets a code 128 and an EAN-13 symbol of the same text. Two rows give four barcodes,
    // and the EAN-13 one fails on both rows, since neither text is digits.
    r.loadFromXml(R"XML(<Report><Page paper="custom" width="100" height="60">
        <MasterData dataset="Etiquetas" height="30">
          <Memo left="0" top="0" width="60" height="5">[Etiquetas."nmItem"]</Memo>
          <Barcode left="0" top="6" width="60" height="15" type="code128" text="[Etiquetas.&quot;cdBarras&quot;]"/>
          <Barcode left="62" top="6" width="15" height="15" type="ean13" text="[Etiquetas.&quot;cdBarras&quot;]"/>
        </MasterData></Page></Report>)XML",
                  QStringLiteral("Barras.fr3"));
    r.setDataSet(QStringLiteral("Etiquetas"), &ds);
    // Without -layout, so the human-readable line comes out as a plain run of text.
    const QString text = pdfText(pdf(r, QStringLiteral("barras")), false);
    QVERIFY2(text.contains(QStringLiteral("ITEM-0042")), qPrintable(text));   // human-readable line of the symbol
    QCOMPARE(r.prepared().barcodes.size(), 4);
    QVERIFY(!r.prepared().barcodes[1].error.isEmpty());   // "ITEM-0042" is no EAN: the error is drawn instead
    // the bars are painted: dark pixels inside the code 128 area
    QImage img(QSize(400, 240), QImage::Format_RGB32);
    img.fill(Qt::white);
    // 101.6 dpi is 4 pixels per millimetre (101.6 / 25.4), which matches the resolution passed to
    // paintPage.
    img.setDotsPerMeterX(qRound(101.6 / 0.0254));
    img.setDotsPerMeterY(qRound(101.6 / 0.0254));
    {
        QPainter p(&img);
        r.prepared().paintPage(p, 0, 101.6);
    }
    int dark = 0;
    for (int x = 40; x < 280; ++x)   // 10 mm margin, 4 pixels per mm; row 22 mm from the top
        if (qGray(img.pixel(x, 88)) < 100)
            ++dark;
    // More than 40 dark pixels along the 240-pixel scan line means bars were drawn, not just an
    // outline.
    QVERIFY2(dark > 40, qPrintable(QString::number(dark)));
}

void TstReportEngine::picturesFromFileAndBlob()
{
    // A red file picture and a blue PNG blob are told apart by colour on the painted page.
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QTemporaryDir dir;
    QVERIFY(red.save(dir.filePath(QStringLiteral("logo.png"))));
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    blue.save(&buf, "PNG");
    QFile f(dir.filePath(QStringLiteral("Fotos.fr3")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file attribute is relative, so logo.png is found next to Fotos.fr3. That is why the
    // template is written into the same folder and loaded with loadFromFile.
    f.write(R"XML(<Report><Page paper="custom" width="100" height="100" margins="0,0,0,0">
        <ReportTitle height="20"><Picture left="0" top="0" width="40" height="20" file="logo.png"/></ReportTitle>
        <MasterData dataset="F" height="20"><Picture left="0" top="0" width="20" height="20" field="F.&quot;imgFoto&quot;"/></MasterData>
      </Page></Report>)XML");
    f.close();
    TMemoryDataSet ds;
    ds.addField(QStringLiteral("imgFoto"), FieldKind::Blob);
    ds.appendRow({png});
    // The second row's blob is not an image and must leave its band blank.
    ds.appendRow({QByteArray("not an image")});
    Report r;
    r.loadFromFile(f.fileName());
    r.setDataSet(QStringLiteral("F"), &ds);
    r.prepare();
    QImage img(QSize(100, 100), QImage::Format_RGB32);   // 1 pixel per mm
    // 1000 dots per metre with 25.4 dpi gives one pixel per millimetre, so pixel coordinates are
    // millimetres on the page.
    img.setDotsPerMeterX(1000);
    img.setDotsPerMeterY(1000);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        r.prepared().paintPage(p, 0, 25.4);
    }
    // (20,10) lies inside the 40 × 20 mm title picture, (10,30) in the first master row at 20–40
    // mm, and (10,50) in the second at 40–60 mm.
    QCOMPARE(QColor(img.pixel(20, 10)), QColor(Qt::red));    // the file picture, relative to the template
    QCOMPARE(QColor(img.pixel(10, 30)), QColor(Qt::blue));   // the blob of the first row
    QCOMPARE(QColor(img.pixel(10, 50)), QColor(Qt::white));  // a bad blob draws nothing
}

void TstReportEngine::stretchAndDetail()
{
    TMemoryDataSet master, detail;
    master.addField(QStringLiteral("idPedido"), FieldKind::Integer).addField(QStringLiteral("dsObs"));
    // Thirty repeats of the text cannot fit one 6 mm line in a 60 mm memo, so stretch must grow
    // it.
    master.appendRow({qint64(1), QString(QStringLiteral("observação longa ")).repeated(30)});
    master.appendRow({qint64(2), QStringLiteral("curta")});
    detail.addField(QStringLiteral("idPedido"), FieldKind::Integer).addField(QStringLiteral("nmItem"));
    // Detail rows are interleaved across orders. The link idPedido=idPedido gives each master row
    // its own detail rows, in data order.
    detail.appendRow({qint64(2), QStringLiteral("Rosa")});
    detail.appendRow({qint64(1), QStringLiteral("Cravo")});
    detail.appendRow({qint64(2), QStringLiteral("Lírio")});
    Report r;
    r.loadFromXml(R"XML(<Report><Page>
        <MasterData name="M" dataset="Pedidos" height="6">
          <Memo left="0" top="0" width="20" height="6">Pedido [Pedidos."idPedido"]</Memo>
          <Memo left="20" top="0" width="60" height="6" stretch="true" frame="all">[Pedidos."dsObs"]</Memo>
        </MasterData>
        <DetailData dataset="Itens" link="idPedido=idPedido" height="5">
          <Memo left="5" top="0" width="60" height="5">- [Itens."nmItem"] do pedido [Pedidos."idPedido"]</Memo>
        </DetailData>
      </Page></Report>)XML",
                  QStringLiteral("Pedidos.fr3"));
    r.setDataSet(QStringLiteral("Pedidos"), &master);
    r.setDataSet(QStringLiteral("Itens"), &detail);
    r.prepare();
    const QString text = r.prepared().pageText(0);
    // Three detail lines in all: one for order 1 and two for order 2.
    QCOMPARE(text.count(QStringLiteral("- ")), 3);
    QVERIFY(text.indexOf(QStringLiteral("- Cravo do pedido 1")) < text.indexOf(QStringLiteral("Pedido 2")));
    QVERIFY(text.indexOf(QStringLiteral("- Rosa do pedido 2")) < text.indexOf(QStringLiteral("- Lírio do pedido 2")));
    // the long text grew its memo; the next band starts below it
    const auto &items = r.prepared().pages[0].items;
    const auto obs = std::find_if(items.begin(), items.end(), [](const PreparedItem &i) { return i.text.startsWith(QStringLiteral("observação")); });
    const auto cravo = std::find_if(items.begin(), items.end(), [](const PreparedItem &i) { return i.text.contains(QStringLiteral("Cravo")); });
    // More than twice the memo's 6 mm height shows that it grew. The detail line must start at or
    // below the memo's bottom, with 0.01 mm allowed for rounding.
    QVERIFY(obs->rect.height() > 12);
    QVERIFY(cravo->rect.top() >= obs->rect.bottom() - 0.01);
}

void TstReportEngine::preview()
{
    ScriptedDialogs dlg;
    // 150 fillers give at least three pages for paging and for printing a page range.
    TMemoryDataSet ds = itemsDataSet(150);
    Report r;
    r.loadFromXml(kGroupTemplate, QStringLiteral("Itens.fr3"));
    r.setDataSet(QStringLiteral("Itens"), &ds);
    r.prepare();
    ReportPreview pv(r);
    pv.resize(900, 700);
    const int pages = pv.pageCount();
    QVERIFY(pages >= 3);
    QCOMPARE(pv.currentPage(), 0);
    // A page beyond the end is clamped to the last page.
    pv.goToPage(pages + 5);
    QCOMPARE(pv.currentPage(), pages - 1);
    pv.goToPage(0);
    QTest::keyClick(&pv, Qt::Key_PageDown);
    QCOMPARE(pv.currentPage(), 1);
    pv.setZoom(2.0);
    QCOMPARE(pv.zoom(), 2.0);

    // find: from the current position onwards, wrapping; case ignored
    QVERIFY(pv.findNext(QStringLiteral("caneta")));
    // Searching from page 1, the first "caneta" is the Papelaria row on the last page; the next
    // search wraps round to Martelo on page 0.
    QCOMPARE(pv.currentPage(), pages - 1);
    QVERIFY(pv.findNext(QStringLiteral("MARTELO")));
    QCOMPARE(pv.currentPage(), 0);
    QVERIFY(!pv.findNext(QStringLiteral("inexistente")));
    QCOMPARE(pv.statusText(), QStringLiteral("Texto não encontrado: inexistente"));

    // exports ask for the file through the dialog seam; cancelling writes nothing
    QVERIFY(!pv.exportPdf());
    const QString pdfPath = m_dir.filePath(QStringLiteral("previa"));
    // answerFile queues the name that the next file dialog returns. The page count is read from
    // the path plus ".pdf", so the export adds the extension when it is missing.
    dlg.answerFile(pdfPath);
    QVERIFY(pv.exportPdf());
    QCOMPARE(pdfPageCount(pdfPath + QStringLiteral(".pdf")), pages);
    const QString xlsx = m_dir.filePath(QStringLiteral("previa.xlsx"));
    dlg.answerFile(xlsx);
    QVERIFY(pv.exportXlsx());
    // The cancelled PDF export still opened a dialog, hence the two PDF captions.
    QCOMPARE(dlg.fileCaptions, (QStringList{QStringLiteral("Exportar para PDF"), QStringLiteral("Exportar para PDF"), QStringLiteral("Exportar para Excel")}));
    // The spreadsheet content is checked only when openpyxl is present; the export itself was
    // checked above either way.
    if (!pythonWithOpenpyxl().isEmpty()) {
        const QJsonObject book = readXlsx(xlsx);
        const QJsonObject cells = book.value(QStringLiteral("sheets")).toArray().at(0).toObject().value(QStringLiteral("cells")).toObject();
        bool martelo = false, total = false;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonObject c = it.value().toObject();
            martelo |= c.value(QStringLiteral("v")).toString() == QStringLiteral("Martelo");
            // a money memo of one expression is exported as a number with the money format
            total |= c.value(QStringLiteral("t")).toString() == QStringLiteral("n") && qFuzzyCompare(c.value(QStringLiteral("v")).toDouble(), 51.0)
                && c.value(QStringLiteral("fmt")).toString() == QStringLiteral("\"R$ \"#,##0.00");
        }
        QVERIFY(martelo);
        QVERIFY(total);
    }

    // print through the dialog seam (here into a PDF file)
    const QString printed = m_dir.filePath(QStringLiteral("impresso.pdf"));
    // The seam returns true as if the dialog were accepted and prints pages 2 to 3 into a PDF, so
    // two pages come out and the first of them says Página 2.
    ReportPreviewDialogs::printDialog = [&](QPrinter &pr, QWidget *) {
        pr.setOutputFormat(QPrinter::PdfFormat);
        pr.setOutputFileName(printed);
        pr.setPrintRange(QPrinter::PageRange);
        pr.setFromTo(2, 3);
        return true;
    };
    pv.print();
    QCOMPARE(pdfPageCount(printed), 2);
    QVERIFY(pdfText(printed).contains(QStringLiteral("Página 2 de %1").arg(pages)));

    // page set-up: landscape has fewer rows per page, so more pages
    ReportPreviewDialogs::pageSetupDialog = [](QPrinter &pr, QWidget *) {
        pr.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    pv.pageSetup();
    // Both seams are restored before the checks, so a failing check cannot leave them replaced for
    // later cases.
    ReportPreviewDialogs::restoreDefaults();
    QVERIFY(pv.pageCount() > pages);
    QCOMPARE(r.prepared().pages[0].orientation, QPageLayout::Landscape);
    // No message box was raised at any step.
    QVERIFY(dlg.messages.isEmpty());
}

void TstReportEngine::previewHook()
{
    TMemoryDataSet ds = itemsDataSet(1);
    Report r;
    r.loadFromXml(kGroupTemplate, QStringLiteral("Itens.fr3"));
    r.setDataSet(QStringLiteral("Itens"), &ds);
    int shown = 0;
    // With a hook set, showPreview prepares the report and calls the hook instead of showing a
    // window. One filler row keeps the report to a single page.
    Report::setPreviewHook([&](Report &rep) {
        ++shown;
        QVERIFY(rep.isPrepared());
        QCOMPARE(rep.preparedPageCount(), 1);
    });
    r.showPreview();
    // Cleared before the count check, so an early return cannot leave the hook set.
    Report::setPreviewHook(nullptr);
    QCOMPARE(shown, 1);
}

namespace {

// One row for the expression cases: a text, an integer, a fraction, a date and a NULL.
TMemoryDataSet expressionRow()
{
    TMemoryDataSet ds;
    ds.addField(QStringLiteral("nmItem")).addField(QStringLiteral("qtItem"), FieldKind::Integer).addField(QStringLiteral("vlItem"), FieldKind::Float)
        .addField(QStringLiteral("dtCompra"), FieldKind::DateTime).addField(QStringLiteral("dsNulo"));
    // dsNulo is NULL; the case that compares NULL with an empty text uses it.
    ds.appendRow({QStringLiteral("Caneta"), qint64(3), 1234.5, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), QVariant()});
    return ds;
}

// Wraps one memo in a master band named Dados over data set D, with the variable Filial set to
// 'Centro'. Text and format are HTML-escaped so that quotes, < and > survive in XML. Error
// messages name this lone memo 'Memo 1'.
QByteArray oneMemoTemplate(const QString &text, const QString &format = QString())
{
    QString memo = text.toHtmlEscaped();
    return QStringLiteral(R"(<Report><Variables><Variable name="Filial" value="'Centro'"/></Variables><Page>
        <MasterData name="Dados" dataset="D" height="6"><Memo left="0" top="0" width="150" height="6" format="%1">%2</Memo></MasterData>
      </Page></Report>)")
        .arg(format.toHtmlEscaped(), memo)
        .toUtf8();
}

}

void TstReportEngine::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("printed");
    // The expected text is the whole page text, so the memo must be the only thing printed.
    QTest::newRow("IIF, comparison true") << "[IIF(<D.\"qtItem\"> > 2, 'muitos', 'poucos')]" << "" << "muitos";
    // Field references work with or without the angle brackets.
    QTest::newRow("IIF, comparison false") << "[IIF(D.\"qtItem\" >= 4, 'muitos', 'poucos')]" << "" << "poucos";
    QTest::newRow("= on texts") << "[IIF(D.\"nmItem\" = 'Caneta', 'sim', 'não')]" << "" << "sim";
    QTest::newRow("<> on texts") << "[IIF(D.\"nmItem\" <> 'Caneta', 'sim', 'não')]" << "" << "não";
    QTest::newRow("< and <= on numbers") << "[IIF((D.\"vlItem\" < 1234.6) and (D.\"qtItem\" <= 3), 'ok', 'x')]" << "" << "ok";
    QTest::newRow("or, not") << "[IIF(not (D.\"qtItem\" = 3) or (D.\"nmItem\" = 'Lápis'), 'x', 'ok')]" << "" << "ok";
    QTest::newRow("NULL equals an empty text") << "[IIF(D.\"dsNulo\" = '', 'vazio', 'x')]" << "" << "vazio";
    QTest::newRow("dates compare as dates") << "[IIF(D.\"dtCompra\" > '2024-01-31 00:00:00.000', 'depois', 'antes')]" << "" << "depois";
    QTest::newRow("UpperCase") << "[UpperCase(D.\"nmItem\")] azul" << "" << "CANETA azul";
    QTest::newRow("LowerCase of a variable") << "[LowerCase(Filial)]" << "" << "centro";
    QTest::newRow("Trim") << "[Trim('  a b  ')]|" << "" << "a b|";
    // Numbers print with comma decimals and dot thousands, whatever separators the pattern uses.
    QTest::newRow("FormatFloat thousands") << "[FormatFloat('#,##0.00', D.\"vlItem\")]" << "" << "1.234,50";
    QTest::newRow("FormatFloat optional decimals") << "[FormatFloat('0.###', 2.5)]" << "" << "2,5";
    // For a negative value, the minus sign goes before the literal prefix: 0 - 3 with 'R$
    // #,##0.00' gives -R$ 3,00.
    QTest::newRow("FormatFloat money text, negative") << "[FormatFloat('R$ #,##0.00', 0 - 3)]" << "" << "-R$ 3,00";
    QTest::newRow("FormatFloat leading zeros") << "[FormatFloat('000', D.\"qtItem\")]" << "" << "003";
    QTest::newRow("FormatDateTime") << "[FormatDateTime('dd/mm/yyyy hh:nn:ss', D.\"dtCompra\")]" << "" << "05/03/2024 14:07:09";
    // mm right after hh is read as minutes, so this gives 14:07 and not the month.
    QTest::newRow("FormatDateTime, minutes after hours") << "[FormatDateTime('dd/mm/yy hh:mm', D.\"dtCompra\")]" << "" << "05/03/24 14:07";
    QTest::newRow("texts joined with +") << "[D.\"nmItem\" + ' - ' + D.\"qtItem\"]" << "" << "Caneta - 3";
    // A true comparison prints as SIM. 2 * 3 binds first, so the left side is 1 + 6 = 7.
    QTest::newRow("precedence") << "[1 + 2 * 3 = 7]" << "" << "SIM";
    // Display formats accept mixed letter case here: dd/MM/yyyy with nn for minutes.
    QTest::newRow("date-time display format") << "[D.\"dtCompra\"]" << "dd/MM/yyyy hh:nn:ss" << "05/03/2024 14:07:09";
    QTest::newRow("date display format, month names") << "[D.\"dtCompra\"]" << "dd 'de' mmmm 'de' yyyy" << "05 de março de 2024";
    QTest::newRow("number display format") << "[D.\"vlItem\"]" << "#,##0.00" << "1.234,50";
    QTest::newRow("number display format with text") << "[D.\"qtItem\"]" << "0 'un.'" << "3 un.";
    // The name with a blank resolves to the variable that expressions() sets before loading.
    QTest::newRow("a variable with blanks in its name") << "[Margem superior]" << "" << "12";
}

void TstReportEngine::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, printed);
    TMemoryDataSet ds = expressionRow();
    Report r;
    r.loadFromXml(oneMemoTemplate(text, format), QStringLiteral("Expr.fr3"));
    r.setVariable(QStringLiteral("Margem superior"), QStringLiteral("12"));
    r.setDataSet(QStringLiteral("D"), &ds);
    r.prepare();
    // The page holds only this memo, so its text must equal the expected text exactly.
    QCOMPARE(r.prepared().pageText(0), printed);
}

void TstReportEngine::unreadableExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("atLoad");     // found when loading (else when preparing)
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown function") << "[UperCase(D.\"nmItem\")]" << "" << true << "função desconhecida: UperCase";
    QTest::newRow("IIF missing an argument") << "[IIF(D.\"qtItem\" > 1, 'a')]" << "" << true << "IIF precisa de 3 argumentos";
    QTest::newRow("comparison without right side") << "[D.\"qtItem\" >= ]" << "" << true << "expressão incompleta";
    QTest::newRow("unclosed parenthesis") << "Total: [UpperCase(D.\"nmItem\"]" << "" << true << "falta ')'";
    // An empty reason accepts any message, as long as it names the template and shows the
    // expression.
    QTest::newRow("stray character") << "[Total R$]" << "" << true << "";
    // atLoad is false for the misspelt variables, so loading succeeds and prepare raises the
    // error.
    QTest::newRow("misspelt variable") << "Filial: [Filail]" << "" << false << "variável desconhecida: Filail";
    QTest::newRow("misspelt variable in a condition") << "[IIF(Filail = 'x', 1, 2)]" << "" << false << "variável desconhecida: Filail";
    QTest::newRow("unknown display format") << "[D.\"qtItem\"]" << "moeda" << true << "formato de exibição desconhecido: moeda";
}

void TstReportEngine::unreadableExpressions()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(bool, atLoad);
    QFETCH(QString, why);
    TMemoryDataSet ds = expressionRow();
    Report r;
    QString message;
    bool loaded = false;
    try {
        r.loadFromXml(oneMemoTemplate(text, format), QStringLiteral("Expr.fr3"));
        loaded = true;
        r.setDataSet(QStringLiteral("D"), &ds);
        r.prepare();
        QFAIL("the template was accepted");
    } catch (const ReportError &e) {
        message = e.message();
    }
    // atLoad true means loadFromXml itself threw, so loaded stayed false.
    QCOMPARE(!loaded, atLoad);
    // the template, the object and what could not be read
    QVERIFY2(message.startsWith(QStringLiteral("Modelo Expr.fr3, objeto 'Memo 1' da banda 'Dados'")), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    if (format.isEmpty()) {
        // the expression as written (blanks aside)
        const QString expr = text.mid(text.indexOf(QLatin1Char('[')), text.lastIndexOf(QLatin1Char(']')) - text.indexOf(QLatin1Char('[')) + 1);
        QVERIFY2(QString(message).remove(QLatin1Char(' ')).contains(QString(expr).remove(QLatin1Char(' '))), qPrintable(message));
    }
    // A failed prepare leaves the report unprepared.
    QVERIFY(!r.isPrepared());
}

void TstReportEngine::colours_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<QColor>("colour");
    // Windows values are BGR: decimal 255 is red, and $00800000 is navy.
    QTest::newRow("Windows value, decimal") << "16777215" << QColor(Qt::white);
    QTest::newRow("Windows value, decimal BGR") << "255" << QColor(255, 0, 0);
    QTest::newRow("Windows value, hex BGR") << "$00800000" << QColor(0, 0, 128);
    QTest::newRow("Windows name") << "clNavy" << QColor(0, 0, 128);
    QTest::newRow("Windows name, letter case") << "CLWHITE" << QColor(Qt::white);
    QTest::newRow("Windows system colour") << "clBtnFace" << QColor(0xF0, 0xF0, 0xF0);
    QTest::newRow("zebra grey") << "14408151" << QColor(215, 217, 219);
    QTest::newRow("web notation") << "#336699" << QColor(0x33, 0x66, 0x99);
    // A plain name follows the web meaning of green, which is Qt::darkGreen (0,128,0), not
    // Qt::green.
    QTest::newRow("colour name") << "green" << QColor(Qt::darkGreen);
    QTest::newRow("none") << "clNone" << QColor();
    QTest::newRow("unknown name") << "clRosa" << QColor(1, 2, 3);      // (1,2,3): refused
    QTest::newRow("garbage") << "$XYZ" << QColor(1, 2, 3);
}

void TstReportEngine::colours()
{
    QFETCH(QString, notation);
    QFETCH(QColor, colour);
    const QByteArray xml = QStringLiteral(R"(<Report><Page><ReportTitle height="5"><Memo fill="%1">x</Memo></ReportTitle></Page></Report>)")
                               .arg(notation)
                               .toUtf8();
    Report r;
    // (1,2,3) marks the rows whose notation must be refused when the template is loaded.
    if (colour == QColor(1, 2, 3)) {
        QVERIFY_THROWS_EXCEPTION(ReportError, r.loadFromXml(xml, QStringLiteral("Cores.fr3")));
        return;
    }
    r.loadFromXml(xml, QStringLiteral("Cores.fr3"));
    // The parsed colour is read from the first object of the first band of the first template
    // page.
    QCOMPARE(r.templatePage(0).bands[0].objects[0].style.fill, colour);
}

// The page is fitted to the window as it is shown, not to the scroll area's size before showing;
// "Fechar" never goes into the toolbar's overflow menu.
void TstReportEngine::previewFitsTheShownWindow()
{
    TMemoryDataSet ds = itemsDataSet(5);
    Report r;
    r.loadFromXml(kGroupTemplate, QStringLiteral("Itens.fr3"));
    r.setDataSet(QStringLiteral("Itens"), &ds);
    r.prepare();
    // Width 0 keeps the widget's default size; 640 is a narrow window, where toolbar buttons could
    // overflow.
    for (int width : {0, 640}) {
        ReportPreview pv(r);
        if (width)
            pv.resize(width, 600);
        pv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pv));
        // Pending events are processed so that the fit done on showing has run before the pixmap
        // is measured.
        QApplication::processEvents();
        auto *view = pv.findChild<QLabel *>(QStringLiteral("lblPagina"));
        QVERIFY(view);
        auto *scroll = pv.findChild<QScrollArea *>();
        // Dividing by the device pixel ratio gives logical pixels, which can be compared with the
        // viewport width.
        const double shown = view->pixmap().width() / view->pixmap().devicePixelRatio();
        // "Largura da página": the page takes the visible width (less a small border)
        QVERIFY2(shown > scroll->viewport()->width() - 40 && shown <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(scroll->viewport()->width())));
        // The button is found by its text, whatever class the toolbar gives it.
        QAbstractButton *close = nullptr;
        for (QAbstractButton *b : pv.findChildren<QAbstractButton *>())
            if (b->text() == QLatin1String("Fechar"))
                close = b;
        QVERIFY(close);
        QVERIFY2(close->isVisible(), qPrintable(QString::number(pv.width())));
        // Being visible is not enough: the button's whole rectangle must lie inside the window.
        QVERIFY(pv.rect().contains(QRect(close->mapTo(&pv, QPoint(0, 0)), close->size())));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!pv.isVisible());
    }
}

// Listings whose text columns can be longer than a line: the row grows to show all of it.
void TstReportEngine::longMemosStretch_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("dataSet");
    QTest::newRow("fabricantes") << "Fabricantes.fr3" << "Fabricantes";
    QTest::newRow("fornecedores") << "Fornecedores.fr3" << "Fornecedores";
}

void TstReportEngine::longMemosStretch()
{
    QFETCH(QString, file);
    QFETCH(QString, dataSet);
    // A phone list long enough to wrap in the template's phones column.
    const QString phones = QStringLiteral("(11) 3333-4444 / (11) 98888-7777 / (21) 2222-1111 ramal 204");
    TMemoryDataSet ds;
    ds.addField(QStringLiteral("idPessoa"), FieldKind::Integer).addField(QStringLiteral("nmPessoa")).addField(QStringLiteral("cdTelefones"))
        .addField(QStringLiteral("cdCNPJ"));
    ds.appendRow({qint64(1), QStringLiteral("ACME"), phones, QStringLiteral("12345678000195")});
    ds.appendRow({qint64(2), QStringLiteral("BETA"), QStringLiteral("(11) 1111-2222"), QStringLiteral("12345678000195")});
    Report r;
    CarregaRelatorio(r, file, {sourceDir(), QStringLiteral("Varnelo"), QString(), QStringLiteral("Ana")});
    r.setDataSet(dataSet, &ds);
    r.prepare();
    const auto &items = r.prepared().pages[0].items;
    const auto memo = std::find_if(items.begin(), items.end(), [&](const PreparedItem &i) { return i.text == phones; });
    const auto next = std::find_if(items.begin(), items.end(), [](const PreparedItem &i) { return i.text == QLatin1String("BETA"); });
    QVERIFY(memo != items.end() && next != items.end());
    // every line of the text fits in the memo
    QImage ref(1, 1, QImage::Format_RGB32);
    // Text is measured at 600 dpi on a 1 × 1 image, so the font metrics use a known resolution.
    ref.setDotsPerMeterX(qRound(600 / 0.0254));
    ref.setDotsPerMeterY(qRound(600 / 0.0254));
    const QFontMetricsF fm(r.prepared().styles[memo->style].font, &ref);
    const double pxPerMm = 600 / 25.4;
    // The wrap width is the memo's width less 1 mm, converted to pixels, and the height is
    // converted back to millimetres.
    const double need = fm.boundingRect(QRectF(0, 0, (memo->rect.width() - 1.0) * pxPerMm, 1e6), Qt::TextWordWrap, phones).height() / pxPerMm;
    // Needing more than 5.5 mm ensures that the case really spans several lines.
    QVERIFY2(need > 5.5, "the case needs more than one line");
    QVERIFY2(memo->rect.height() >= need, qPrintable(QStringLiteral("%1 < %2").arg(memo->rect.height()).arg(need)));
    // The next row, BETA, starts no higher than the bottom of the grown memo.
    QVERIFY(next->rect.top() >= memo->rect.bottom() - 0.01);
}

// A memo whose text is taller than the memo shows its first line whole (top-aligned and cut at
// the bottom), not the middle of the text with half lines above and below.
void TstReportEngine::overflowingMemoShowsItsFirstLine()
{
    // Paints one 60 × 6 mm memo at 12 pt on a 60 × 20 mm page, at 10 pixels per millimetre (254
    // dpi).
    auto paint = [](const QString &text, const QString &valign) {
        Report r;
        r.loadFromXml(QStringLiteral(R"(<Report><Page paper="custom" width="60" height="20" margins="0,0,0,0"><ReportTitle height="20">
            <Memo left="0" top="0" width="60" height="6" font-size="12" valign="%1">%2</Memo></ReportTitle></Page></Report>)")
                          .arg(valign, text)
                          .toUtf8(),
                      QStringLiteral("Memo.fr3"));
        r.prepare();
        QImage img(QSize(600, 200), QImage::Format_RGB32);   // 10 pixels per mm
        img.setDotsPerMeterX(10000);
        img.setDotsPerMeterY(10000);
        img.fill(Qt::white);
        QPainter p(&img);
        r.prepared().paintPage(p, 0, 254);
        p.end();
        return img;
    };
    const QImage firstLine = paint(QStringLiteral("Primeira"), QStringLiteral("top"));
    // The reference is the first line alone with top alignment; the overflow case has three lines
    // and asks for centre alignment.
    const QImage overflow = paint(QStringLiteral("Primeira\nSegunda\nTerceira"), QStringLiteral("center"));
    int ink = 0;
    // Rows 0 to 59 are the memo's 6 mm and must match pixel for pixel. The ink count proves that
    // the reference drew text at all.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 600; ++x) {
            QCOMPARE(overflow.pixel(x, y), firstLine.pixel(x, y));
            ink += qGray(firstLine.pixel(x, y)) < 128;
        }
    QVERIFY(ink > 100);
    for (int y = 60; y < 200; ++y)   // nothing drawn below the memo
        for (int x = 0; x < 600; ++x)
            QCOMPARE(qGray(overflow.pixel(x, y)), 255);
}

// "Exportar Excel" of a report of several pages: the records once, under one header row, with no
// page header, footer, title or summary inside the data.
void TstReportEngine::excelExportHoldsTheDataOnce()
{
    if (pythonWithOpenpyxl().isEmpty())
        QSKIP("python3-openpyxl is not installed");
    ScriptedDialogs dlg;
    TMemoryDataSet ds;
    ds.addField(QStringLiteral("idPessoa"), FieldKind::Integer).addField(QStringLiteral("nmPessoa")).addField(QStringLiteral("cdTelefones"))
        .addField(QStringLiteral("cdCNPJ"));
    // 160 rows give at least three pages, so any repeated headers or footers would appear inside
    // the data if they were exported.
    const int rows = 160;
    for (int i = 1; i <= rows; ++i)
        ds.appendRow({qint64(i), QStringLiteral("Fabricante %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("(11) 3333-%1").arg(i, 4, 10, QLatin1Char('0')),
                      QStringLiteral("12345678000195")});
    Report r;
    CarregaRelatorio(r, QStringLiteral("Fabricantes.fr3"), {sourceDir(), QStringLiteral("Varnelo - Versão 2.8.7.1"), QString(), QStringLiteral("Ana")});
    r.setDataSet(QStringLiteral("Fabricantes"), &ds);
    r.prepare();
    QVERIFY(r.preparedPageCount() >= 3);
    ReportPreview pv(r);
    const QString xlsx = m_dir.filePath(QStringLiteral("fabricantes.xlsx"));
    // Given a path, exportXlsx writes without asking through a dialog.
    QVERIFY(pv.exportXlsx(xlsx));
    const QJsonObject book = readXlsx(xlsx);
    const QJsonObject sheet = book.value(QStringLiteral("sheets")).toArray().at(0).toObject();
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    // Row 1 holds the template's column captions, not the field names.
    QCOMPARE(xlsxCell(book, QStringLiteral("A1")).value(QStringLiteral("v")).toString(), QStringLiteral("Código"));
    QCOMPARE(xlsxCell(book, QStringLiteral("B1")).value(QStringLiteral("v")).toString(), QStringLiteral("Nome"));
    QCOMPARE(xlsxCell(book, QStringLiteral("C1")).value(QStringLiteral("v")).toString(), QStringLiteral("Telefones"));
    QCOMPARE(xlsxCell(book, QStringLiteral("D1")).value(QStringLiteral("v")).toString(), QStringLiteral("CNPJ"));
    // The sheet ends after one header row plus 160 records, and the auto filter spans A1 to D161.
    QCOMPARE(sheet.value(QStringLiteral("rows")).toInt(), rows + 1);
    QCOMPARE(sheet.value(QStringLiteral("filter")).toString(), QStringLiteral("A1:D%1").arg(rows + 1));
    // a row: the key as a number, the texts as shown
    QJsonObject c = xlsxCell(book, QStringLiteral("A%1").arg(rows + 1));
    QCOMPARE(c.value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    QCOMPARE(c.value(QStringLiteral("v")).toInt(), rows);
    QCOMPARE(xlsxCell(book, QStringLiteral("B2")).value(QStringLiteral("v")).toString(), QStringLiteral("Fabricante 001"));
    // Texts are exported as shown, with the punctuation the template applies to the CNPJ.
    QCOMPARE(xlsxCell(book, QStringLiteral("D2")).value(QStringLiteral("v")).toString(), QStringLiteral("12.345.678/0001-95"));
    int headers = 0;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QString v = it.value().toObject().value(QStringLiteral("v")).toString();
        QVERIFY2(!v.contains(QStringLiteral("Página")) && !v.contains(QStringLiteral("Varnelo")) && !v.contains(QStringLiteral("Relação"))
                     && !v.contains(QStringLiteral("Total de")),
                 qPrintable(it.key() + QLatin1Char(' ') + v));
        // Exactly one cell may read Código, so the header row is not repeated per page.
        headers += v == QStringLiteral("Código");
    }
    QCOMPARE(headers, 1);
}

QTEST_MAIN(TstReportEngine)
#include "tst_reportengine.moc"
