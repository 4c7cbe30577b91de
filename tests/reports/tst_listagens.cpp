/*
 * Opens each registered basic listing window the way the application does, with a preview hook
 * that exports the report to PDF and spreadsheet instead of showing it. The checks then run on the
 * PDF text. initTestCase writes the catalogue settings before building the data module, checks
 * that its connection is open, and registers the listings. cleanupTestCase removes the hook and
 * frees the objects in the reverse of their creation order, which the unique_ptr members make
 * explicit.
 */
#include "app/DataModule.h"
#include "app/Geral.h"
#include "centraldb/ServerClock.h"
#include "reports/ListagensBasicas.h"
#include "reports/Report.h"
#include "app/RegistroJanelas.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "tests/reports/support_reports.h"

#include <QtTest>

// The five basic listings on the demo catalogue: each previews, prints to PDF with the three
// standard variables on every page, and exports to a spreadsheet.
class TstListagens : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestCatalogue> cat;
    std::unique_ptr<TestServices> services;
    std::unique_ptr<TDM> dm;
    QTemporaryDir out;

private slots:
    void initTestCase()
    {
        cat = std::make_unique<TestCatalogue>(true);
        services = std::make_unique<TestServices>();
        // the data module opens the settings' default catalogue: the demo one of the test's engine
        services->local().Ini->ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("ServidorPadrao"), cat->server());
        services->local().Ini->ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("DatabasePadrao"), cat->database());
        dm = std::make_unique<TDM>();
        QVERIFY2(dm->ADOConnection1->isOpen(), qPrintable(dm->ErroAoConectar));
        services->local().Nome = QStringLiteral("ADMINISTRADOR DO SISTEMA");
        ListagensBasicas::registra();
    }

    void cleanupTestCase()
    {
        Report::setPreviewHook({});
        dm.reset();
        services.reset();
        cat.reset();
    }

    void listagem_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("resposta");          // answer to the active-only question (0: none asked)
        QTest::addColumn<QString>("esperado");      // a row the listing must show
        QTest::addColumn<QString>("ausente");       // a row it must not show
        QTest::newRow("unidades") << "RelUnidades" << 0 << "QUILOGRAMA" << "";
        QTest::newRow("fabricantes") << "RelFabricantes" << 0 << "" << "";
        QTest::newRow("fornecedores") << "RelFornecedores" << 0 << "" << "";
        QTest::newRow("grupos") << "RelGruposDeItens" << 0 << "" << "";
        // Answering Yes to the active-only question must leave out inactive types, so the text
        // must not contain the word given in the last column.
        QTest::newRow("tipos, somente ativos") << "RelTiposDeMovimento" << int(MsgResult::Yes) << "CADASTRO INICIAL" << "NÃO";
        QTest::newRow("tipos, todos") << "RelTiposDeMovimento" << int(MsgResult::No) << "DOAÇÃO" << "";
    }

    void listagem()
    {
        QFETCH(QString, nome);
        QFETCH(int, resposta);
        QFETCH(QString, esperado);
        QFETCH(QString, ausente);
        QVERIFY(RegistroJanelas::existe(nome));
        // The answer is queued before the window opens, because the question comes while the
        // window builds its report.
        if (resposta)
            services->dialogs.answer(resposta);
        const QString pdf = out.filePath(nome + QStringLiteral(".pdf"));
        const QString xlsx = out.filePath(nome + QStringLiteral(".xlsx"));
        int paginas = 0;
        // The hook runs in place of the preview and captures pdf, xlsx and paginas by reference.
        // It stays set for the later rows and is cleared in cleanupTestCase.
        Report::setPreviewHook([&](Report &r) {
            r.exportToPdf(pdf);
            r.exportToXlsx(xlsx);
            paginas = r.preparedPageCount();
        });
        (*RegistroJanelas::abridor(nome))();
        QVERIFY(paginas > 0);
        if (resposta)
            QCOMPARE(services->dialogs.last().text, QStringLiteral("Deseja Imprimir Somente os Tipo de Movimento Ativo?"));
        const QString text = pdfText(pdf);
        QCOMPARE(pdfPageCount(pdf), paginas);
        // Each of the three standard texts must appear exactly once per page, so counting them in
        // the whole PDF checks every page at once.
        QCOMPARE(text.count(QStringLiteral("Varnelo - Versão 2.8.7.1")), paginas);
        QCOMPARE(text.count(QStringLiteral("ADMINISTRADOR DO SISTEMA")), paginas);
        QCOMPARE(text.count(QStringLiteral("Moranzel")), paginas);
        if (!esperado.isEmpty())
            QVERIFY2(text.contains(esperado), qPrintable(text.left(2000)));
        if (!ausente.isEmpty())
            QVERIFY2(!text.contains(ausente), qPrintable(text.left(2000)));
        QVERIFY(QFileInfo(xlsx).size() > 0);
    }

    // "Impresso em [Date] às [Time]" is the database server's time, read through the services
    // object (here the embedded engine's clock, fixed), not the workstation's.
    void printedAtTheServersTime()
    {
        const QDateTime server(QDate(2031, 7, 4), QTime(6, 5, 4));
        // The fixed time is cleared right after the window runs, before any check that could
        // return early.
        ServerClock::setFixed(server);
        QString text;
        // Only the first prepared page's text is needed, so this hook does not export anything.
        Report::setPreviewHook([&](Report &r) { text = r.prepared().pageText(0); });
        (*RegistroJanelas::abridor(QStringLiteral("RelUnidades")))();
        ServerClock::setFixed(QDateTime());
        QVERIFY2(text.contains(QStringLiteral("Impresso em 04/07/2031 às 06:05:04")), qPrintable(text));
    }

    void missingTemplateNamesTheFile()
    {
        Report rep;
        try {
            CarregaRelatorio(rep, QStringLiteral("NaoExiste.fr3"), {TGeral::DiretorioAplicacao(), QString(), QString(), QString()});
            QFAIL("no error");
        } catch (const std::exception &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("NaoExiste.fr3")));
        }
    }
};

VARNELO_TEST_MAIN(TstListagens)
#include "tst_listagens.moc"
