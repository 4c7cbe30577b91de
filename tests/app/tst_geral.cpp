/*
 * Tests the helpers of the services object TGeral against a shared table, tmpNome, made once in
 * initTestCase. The helpers cover single-value lookups with Volte, the server clock, connecting to
 * a catalogue, value and text conversions, and filling combo boxes and list widgets from a TQuery.
 * The table's seven rows hold padded names, a NULL value, quotes and LIKE wildcards, so every
 * query test can check that bound values stay literal. g() reaches TGeral through TestServices.
 * cleanupTestCase frees the services before the catalogue.
 */
#include "app/Geral.h"
#include "tests/support/ScriptedDialogs.h"
#include "centraldb/ServerClock.h"
#include "centraldb/postgres/PgCatalog.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

// Query and lookup helpers of the services object.
class TstGeral : public QObject {
    Q_OBJECT

private:
    // Both objects are created in initTestCase and released in cleanupTestCase, services first.
    std::unique_ptr<TestCatalogue> cat;
    std::unique_ptr<TestServices> svc;
    // g() is only usable between initTestCase and cleanupTestCase, while svc exists.
    TGeral &g() { return svc->local(); }

    static QListWidget *checkList(const QList<QPair<int, QString>> &rows, const QList<int> &checked)
    {
        auto *clb = new QListWidget;
        for (int i = 0; i < rows.size(); ++i) {
            auto *it = new QListWidgetItem(rows[i].second, clb);
            it->setData(Qt::UserRole, rows[i].first);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(checked.contains(i) ? Qt::Checked : Qt::Unchecked);
        }
        return clb;
    }

private slots:
    void initTestCase()
    {
        cat = std::make_unique<TestCatalogue>();
        svc = std::make_unique<TestServices>();
        cat->exec(QStringLiteral(
            "CREATE TABLE tmpNome (idNome INTEGER PRIMARY KEY, nmNome VARCHAR(60), vlNome REAL);"
            "INSERT INTO tmpNome VALUES (1, '  Alfa  ', 1.5);"
            "INSERT INTO tmpNome VALUES (2, 'Beta', NULL);"
            "INSERT INTO tmpNome VALUES (3, 'x'' or ''1''=''1', 0);"
            "INSERT INTO tmpNome VALUES (4, '100%', 0);"
            "INSERT INTO tmpNome VALUES (5, 'a_b', 0);"
            "INSERT INTO tmpNome VALUES (6, '[x]', 0);"
            "INSERT INTO tmpNome VALUES (7, 'O''Brien', 0);"));
    }

    void cleanupTestCase()
    {
        svc.reset();
        cat.reset();
    }

    // ---------- Volte ----------

    void volte_noRowIsNull_defaultReplacesNull()
    {
        const QString none = QStringLiteral("select nmNome from tmpNome where idNome = -1");
        // With no row the result is Null; the second call shows a default taking its place.
        const QVariant v = g().Volte(none, QStringLiteral("nmNome"));
        QVERIFY(v.isNull());
        QCOMPARE(g().Volte(none, QStringLiteral("nmNome"), QVariant(0)).toInt(), 0);
        // a NULL value is Null too, and the default takes its place
        const QString nulo = QStringLiteral("select vlNome from tmpNome where idNome = 2");
        QVERIFY(g().Volte(nulo, QStringLiteral("vlNome")).isNull());
        QCOMPARE(g().Volte(nulo, QStringLiteral("vlNome"), QVariant(-1)).toInt(), -1);
        // a value is returned as it is, the default untouched
        QCOMPARE(g().Volte(QStringLiteral("select vlNome from tmpNome where idNome = 1"), QStringLiteral("VLNOME"), QVariant(9)).toDouble(), 1.5);
    }

    void volte_missingColumnIsAnError()
    {
        // A column missing from the result raises DbError instead of returning Null.
        QVERIFY_THROWS_EXCEPTION(DbError, g().Volte(QStringLiteral("select nmNome from tmpNome"), QStringLiteral("naoExiste")));
        // even when the query has no row
        QVERIFY_THROWS_EXCEPTION(DbError, g().Volte(QStringLiteral("select nmNome from tmpNome where 1 = 0"), QStringLiteral("naoExiste")));
        // a database error reaches the caller
        QVERIFY_THROWS_EXCEPTION(DbError, g().Volte(QStringLiteral("select * from tabelaQueNaoExiste"), QStringLiteral("x")));
    }

    void volte_boundValuesAreLiteral_data()
    {
        QTest::addColumn<QString>("value");
        // 0 means no row matches exactly.
        QTest::addColumn<int>("exactKey");    // row whose name is exactly the value (0 = none)
        // -1 means several rows contain the value.
        QTest::addColumn<int>("likeKey");     // the one row containing it (0 = none, -1 = several)
        // The value is bound, so it only matches row 3 by its literal name, and no OR clause is
        // added.
        QTest::newRow("injection") << QStringLiteral("x' or '1'='1") << 3 << 3;
        // Unescaped, % would match all seven rows. A count of 1 requires likeContains to make the
        // wildcard literal.
        QTest::newRow("percent") << QStringLiteral("%") << 0 << 4;
        QTest::newRow("underscore") << QStringLiteral("_") << 0 << 5;
        QTest::newRow("bracket") << QStringLiteral("[") << 0 << 6;
        QTest::newRow("quote") << QStringLiteral("'") << 0 << -1;
        QTest::newRow("quote exact") << QStringLiteral("O'Brien") << 7 << 7;
        QTest::newRow("no such name") << QStringLiteral("Gama") << 0 << 0;
    }

    void volte_boundValuesAreLiteral()
    {
        QFETCH(QString, value);
        QFETCH(int, exactKey);
        QFETCH(int, likeKey);
        const QVariant exact = g().Volte(QStringLiteral("select idNome from tmpNome (NoLock) where nmNome = :nm"), QStringLiteral("idNome"),
                                         SqlParams{{QStringLiteral(":nm"), value}}, QVariant(0));
        QCOMPARE(exact.toInt(), exactKey);

        const QVariant count = g().Volte(QStringLiteral("select count(*) Qtd from tmpNome where nmNome like :nm"), QStringLiteral("Qtd"),
                                         SqlParams().bind(QStringLiteral("nm"), likeContains(value)));
        if (likeKey == -1) {
            QCOMPARE(count.toInt(), 2);   // x' or '1'='1 and O'Brien
        } else {
            QCOMPARE(count.toInt(), likeKey ? 1 : 0);
            if (likeKey)
                QCOMPARE(g().Volte(QStringLiteral("select idNome from tmpNome where nmNome like :nm"), QStringLiteral("idNome"),
                                   SqlParams{{QStringLiteral(":nm"), likeContains(value)}})
                             .toInt(),
                         likeKey);
        }
        // the table is still whole
        QCOMPARE(cat->scalar(QStringLiteral("select count(*) from tmpNome")).toInt(), 7);
    }

    void dataServidor_readsTheServerClock()
    {
        // The fixed time has milliseconds, so the comparison also shows DataServidor keeps them.
        const QDateTime fixed(QDate(2024, 3, 9), QTime(14, 25, 36, 120));
        ServerClock::setFixed(fixed);
        QCOMPARE(g().DataServidor(), fixed);
        ServerClock::setFixed(QDateTime());
    }

    void conectaBD()
    {
        QTemporaryDir dir;
        TADOConnection conn;
        TADOConnection *previous = TADOConnection::defaultConnection();
        TADOConnection::setDefaultConnection(&conn);
        const QString oldServer = g().Servidor;
        // the catalogues of this test live in its folder, or in databases of its own on the server
        const bool servidor = TestEngine::postgres();
        // The process id in the database name keeps concurrent runs from sharing one catalogue.
        const QString banco = QStringLiteral("vt_conecta_%1").arg(QCoreApplication::applicationPid());
        auto noServidor = [](const QString &database, int porta = TestEngine::pgPort()) {
            return QStringLiteral("pgsql:%1:%2/%3").arg(TestEngine::pgHost()).arg(porta).arg(database);
        };
        auto opcoes = [](const QString &database) {
            PgCatalog::Options o;
            o.host = TestEngine::pgHost();
            o.port = TestEngine::pgPort();
            o.database = database;
            o.user = QStringLiteral("postgres");
            o.sslMode = QStringLiteral("disable");
            return o;
        };

        QString erro = QStringLiteral("antigo");
        g().CriaCatalogoDemo = true;   // a first start: the missing catalogue is made
        g().Servidor = servidor ? noServidor(banco) : QStringLiteral("embedded:") + dir.path();
        g().DataBase = QStringLiteral("dbConecta");
        QVERIFY2(g().ConectaBD(erro), qPrintable(erro));
        QVERIFY(erro.isEmpty());
        QVERIFY(conn.isOpen());
        QCOMPARE(conn.isPostgres(), servidor);
        QCOMPARE(conn.params().appName, QStringLiteral("Varnelo"));
        // The catalogue must now exist: as a database on the server, or as dbConecta.db in the
        // folder.
        QVERIFY(servidor ? PgCatalog::databaseExists(opcoes(banco)) : QFile::exists(dir.filePath(QStringLiteral("dbConecta.db"))));

        // a catalogue that cannot be created: false, the message in Erro, connection closed
        if (servidor) {
            g().Servidor = noServidor(banco, 1);   // nothing listens there
        } else {
            // A plain file named arquivo makes arquivo/sub impossible to create as a folder, so
            // the embedded catalogue cannot be made.
            QFile blocker(dir.filePath(QStringLiteral("arquivo")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            g().Servidor = QStringLiteral("embedded:") + dir.filePath(QStringLiteral("arquivo/sub"));
        }
        QVERIFY(!g().ConectaBD(erro));
        QVERIFY(!erro.isEmpty());
        QVERIFY(!conn.isOpen());

        // any other start: a missing catalogue is an error, and nothing is created
        g().CriaCatalogoDemo = false;
        // The _sumiu name is one no earlier step created.
        g().Servidor = servidor ? noServidor(banco + QStringLiteral("_sumiu")) : QStringLiteral("embedded:") + dir.path();
        g().DataBase = QStringLiteral("dbSumiu");
        QVERIFY(!g().ConectaBD(erro));
        QVERIFY(!erro.isEmpty());
        QVERIFY(servidor ? !PgCatalog::databaseExists(opcoes(banco + QStringLiteral("_sumiu")))
                         : !QFile::exists(dir.filePath(QStringLiteral("dbSumiu.db"))));

        // Restores the shared settings so later tests connect as before.
        g().Servidor = oldServer;
        g().DataBase = QStringLiteral("dbMoranzel");
        TADOConnection::setDefaultConnection(previous);
        conn.close();
        if (servidor)
            PgCatalog::dropDatabase(opcoes(banco));
    }

    // ---------- values ----------

    void retornaNulo_data()
    {
        QTest::addColumn<QVariant>("in");
        // An invalid out value stands for unassigned, as distinct from Null.
        QTest::addColumn<QVariant>("out");    // invalid QVariant: unassigned
        QTest::addColumn<bool>("isNull");
        // Texts are trimmed, including control characters. Texts that end up empty, and zeros of
        // any numeric type, become Null. Dates, booleans and Null itself come back unassigned.
        QTest::newRow("three spaces") << QVariant(QStringLiteral("   ")) << QVariant() << true;
        QTest::newRow(" ab ") << QVariant(QStringLiteral(" ab ")) << QVariant(QStringLiteral("ab")) << false;
        QTest::newRow("control chars") << QVariant(QStringLiteral("\t\r\n x\t\x01")) << QVariant(QStringLiteral("x")) << false;
        QTest::newRow("only control") << QVariant(QStringLiteral("\t\r\n")) << QVariant() << true;
        QTest::newRow("empty") << QVariant(QString()) << QVariant() << true;
        QTest::newRow("int 0") << QVariant(0) << QVariant() << true;
        QTest::newRow("int 7") << QVariant(7) << QVariant(7) << false;
        QTest::newRow("int64 0 (from the database)") << QVariant(qlonglong(0)) << QVariant() << true;
        QTest::newRow("int64 12") << QVariant(qlonglong(12)) << QVariant(qlonglong(12)) << false;
        QTest::newRow("double 0.0") << QVariant(0.0) << QVariant() << true;
        QTest::newRow("double 2.5") << QVariant(2.5) << QVariant(2.5) << false;
        QTest::newRow("date: unassigned") << QVariant(QDate(2024, 1, 1)) << QVariant() << false;
        QTest::newRow("bool: unassigned") << QVariant(true) << QVariant() << false;
        QTest::newRow("null: unassigned") << VarNull() << QVariant() << false;
    }

    void retornaNulo()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        QFETCH(bool, isNull);
        const QVariant r = TGeral::RetornaNulo(in);
        if (isNull) {
            // Null here means valid but isNull, which is how it differs from the unassigned case.
            QVERIFY(r.isValid());   // Null, not unassigned
            QVERIFY(r.isNull());
        } else if (!out.isValid()) {
            QVERIFY(!r.isValid());
        } else {
            QCOMPARE(r, out);
        }
    }

    void iifAndIsNull()
    {
        QCOMPARE(TGeral::IIF(true, 1, 2).toInt(), 1);
        QCOMPARE(TGeral::IIF(false, 1, 2).toInt(), 2);
        QCOMPARE(TGeral::ISNULL(VarNull(), 5).toInt(), 5);
        QCOMPARE(TGeral::ISNULL(QVariant(), 5).toInt(), 5);
        QCOMPARE(TGeral::ISNULL(0, 5).toInt(), 0);
        // ISNULL replaces only Null or unassigned values, so an empty text comes back as it is.
        QCOMPARE(TGeral::ISNULL(QString(), QStringLiteral("x")).toString(), QString());   // an empty text is not Null
    }

    // ---------- texts ----------

    void retornaNumeros_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("cpf") << QStringLiteral("123.456.789-09") << QStringLiteral("12345678909");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("none") << QStringLiteral("abc") << QString();
        // Only ASCII digits are kept; the Arabic-Indic digit is dropped.
        QTest::newRow("non-ascii digits dropped") << QStringLiteral("1٣2") << QStringLiteral("12");
    }

    void retornaNumeros()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(TGeral::RetornaNumeros(in), out);
    }

    void completaString_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("qtd");
        QTest::addColumn<QChar>("c");
        QTest::addColumn<bool>("direita");
        QTest::addColumn<QString>("out");
        // The text is padded with c up to qtd, on the left unless direita is set. Longer texts
        // keep their first qtd characters, for example "123" to 2 gives "12".
        QTest::newRow("7 to 2 left") << QStringLiteral("7") << 2 << QChar(u'0') << false << QStringLiteral("07");
        QTest::newRow("123 to 2 truncated") << QStringLiteral("123") << 2 << QChar(u'0') << false << QStringLiteral("12");
        QTest::newRow("right") << QStringLiteral("ab") << 5 << QChar(u'.') << true << QStringLiteral("ab...");
        QTest::newRow("exact") << QStringLiteral("abc") << 3 << QChar(u' ') << true << QStringLiteral("abc");
        QTest::newRow("empty") << QString() << 3 << QChar(u'x') << false << QStringLiteral("xxx");
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << QChar(u'x') << false << QString();
    }

    void completaString()
    {
        QFETCH(QString, texto);
        QFETCH(int, qtd);
        QFETCH(QChar, c);
        QFETCH(bool, direita);
        QFETCH(QString, out);
        QCOMPARE(TGeral::CompletaString(texto, qtd, c, direita), out);
    }

    void formataData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("out");   // empty: ConvertError
        // Input is day/month/year, with an optional time. dias is added and the result comes back
        // as year-month-day, crossing month and year ends.
        QTest::newRow("month end + 1") << QStringLiteral("31/01/2024") << 1 << QStringLiteral("2024-02-01");
        QTest::newRow("leap day") << QStringLiteral("28/02/2024") << 1 << QStringLiteral("2024-02-29");
        QTest::newRow("negative") << QStringLiteral("01/03/2023") << -1 << QStringLiteral("2023-02-28");
        QTest::newRow("with time") << QStringLiteral("31/12/2023 23:59:59") << 1 << QStringLiteral("2024-01-01");
        QTest::newRow("with hh:mm") << QStringLiteral("05/06/2024 08:30") << 0 << QStringLiteral("2024-06-05");
        QTest::newRow("one digit day") << QStringLiteral("5/6/2024") << 0 << QStringLiteral("2024-06-05");
        QTest::newRow("not a date") << QStringLiteral("abc") << 0 << QString();
        // A mask with only separators and blanks is not a date.
        QTest::newRow("empty mask") << QStringLiteral("  /  /    ") << 0 << QString();
        QTest::newRow("day 31 of april") << QStringLiteral("31/04/2024") << 0 << QString();
        QTest::newRow("bad time") << QStringLiteral("01/01/2024 25:00") << 0 << QString();
        // ISO order is refused; only the day-first form is read.
        QTest::newRow("iso is not local") << QStringLiteral("2024-01-31") << 0 << QString();
    }

    void formataData()
    {
        QFETCH(QString, data);
        QFETCH(int, dias);
        QFETCH(QString, out);
        if (out.isEmpty())
            QVERIFY_THROWS_EXCEPTION(ConvertError, TGeral::FormataData(data, dias));
        else
            QCOMPARE(TGeral::FormataData(data, dias), out);
    }

    void trocaCaracterEspecial_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("especiais");
        QTest::addColumn<QString>("out");
        // Accents are removed first. With the flag, spaces and specials then become underscores,
        // while º has already turned into o.
        QTest::newRow("Ação Nº flag") << QStringLiteral("Ação Nº 1/2") << true << QStringLiteral("Acao_No_1/2");
        QTest::newRow("Ação Nº no flag") << QStringLiteral("Ação Nº 1/2") << false << QStringLiteral("Acao No 1/2");
        QTest::newRow("all letters") << QStringLiteral("áàãâä ÁÀÃÂÄ éèê ÊÉÈ íì ÍÌ óòöõô ÓÒÖÕÔ úùüÚÙÜ çÇ ñÑ ªºï") << false
                                     << QStringLiteral("aaaaa AAAAA eee EEE ii II ooooo OOOOO uuuuuu cC nN aoi");
        // Capital letters that the accent table does not cover are left untouched.
        QTest::newRow("capital accents not in the table") << QStringLiteral("ÎÏÛ") << false << QStringLiteral("ÎÏÛ");
        // 44 distinct specials (ª and º already became a and o in the first pass)
        QTest::newRow("every special") << QStringLiteral("<>!@#$%¨&*()+={}[]?;:,|\"~^´`æÆø£Øƒ¿®½¼ßµþýÝ ªº") << true
                                       << QString(44, u'_') + QStringLiteral("ao");
        // Dots, dashes, slashes, backslash, apostrophe and underscore are not specials and stay as
        // they are.
        QTest::newRow("kept") << QStringLiteral("a.b-c/d\\e'f_g") << true << QStringLiteral("a.b-c/d\\e'f_g");
        QTest::newRow("specials without flag") << QStringLiteral("a b!") << false << QStringLiteral("a b!");
        // Each space is replaced on its own, so two spaces give two underscores.
        QTest::newRow("every occurrence") << QStringLiteral("ãã  ãã") << true << QStringLiteral("aa__aa");
    }

    void trocaCaracterEspecial()
    {
        QFETCH(QString, in);
        QFETCH(bool, especiais);
        QFETCH(QString, out);
        QCOMPARE(TGeral::TrocaCaracterEspecial(in, especiais), out);
    }

    // ---------- pick lists ----------

    void montaCbb()
    {
        QComboBox cbb;
        cbb.addItem(QStringLiteral("velho"), 99);
        // The spy shows that filling the box, including selecting the placeholder, emits no
        // currentIndexChanged.
        QSignalSpy changed(&cbb, &QComboBox::currentIndexChanged);
        TQuery q(QStringLiteral("select idNome, nmNome from tmpNome where idNome <= 2 order by idNome"));
        TGeral::MontaCbb(QStringLiteral("-- Selecione --"), QStringLiteral("idNome"), QStringLiteral("nmNome"), &cbb, q, true);
        QCOMPARE(cbb.count(), 3);
        QCOMPARE(cbb.itemText(0), QStringLiteral("-- Selecione --"));
        QCOMPARE(cbb.itemText(1), QStringLiteral("Alfa"));   // trimmed
        QCOMPARE(cbb.itemData(1).toInt(), 1);
        QCOMPARE(cbb.itemData(2).toInt(), 2);
        QCOMPARE(cbb.currentIndex(), 0);
        // The placeholder's key is 0.
        QCOMPARE(TGeral::CbbChave(&cbb), 0);                 // the placeholder
        QVERIFY(!q.active());                                // FecharQuery
        QCOMPARE(changed.count(), 0);                        // filling is not a user's choice

        cbb.setCurrentIndex(2);
        QCOMPARE(TGeral::CbbChave(&cbb), 2);
        QCOMPARE(TGeral::CbbChaveStr(&cbb), QStringLiteral("2"));
        QCOMPARE(TGeral::RetornaIndexComboBox(&cbb, 1), 1);
        // A key that is not in the box gives index 0, which is the placeholder.
        QCOMPARE(TGeral::RetornaIndexComboBox(&cbb, 42), 0);  // missing key selects the placeholder
        cbb.setCurrentIndex(-1);
        // With nothing selected, both key getters give -1.
        QCOMPARE(TGeral::CbbChave(&cbb), -1);
        QCOMPARE(TGeral::CbbChaveStr(&cbb), QStringLiteral("-1"));

        // without placeholder: the first row is selected; an empty result selects nothing
        TQuery vazio(QStringLiteral("select idNome, nmNome from tmpNome where 1 = 0"));
        TGeral::MontaCbb(QString(), QStringLiteral("idNome"), QStringLiteral("nmNome"), &cbb, vazio, false);
        QCOMPARE(cbb.count(), 0);
        QCOMPARE(TGeral::CbbChave(&cbb), -1);
        QVERIFY(vazio.active());
    }

    void montaCbb_openQueryReadInItsState_missingColumnRaises()
    {
        QComboBox cbb;
        TQuery q(QStringLiteral("select idNome, nmNome from tmpNome order by idNome"));
        q.open();
        // The query is open and positioned on row 2, so MontaCbb reads on from there without
        // rerunning it: 6 items, the first with key 2.
        q.next();   // already past the first row: not re-run
        TGeral::MontaCbb(QString(), QStringLiteral("idNome"), QStringLiteral("nmNome"), &cbb, q, true);
        QCOMPARE(cbb.count(), 6);
        QCOMPARE(cbb.itemData(0).toInt(), 2);

        TQuery bad(QStringLiteral("select idNome from tmpNome"));
        // bad lacks nmNome. The placeholder is added before the missing column raises DbError, so
        // one item remains.
        QVERIFY_THROWS_EXCEPTION(DbError, TGeral::MontaCbb(QStringLiteral("-- X --"), QStringLiteral("idNome"), QStringLiteral("nmNome"), &cbb, bad, true));
        QCOMPARE(cbb.count(), 1);   // left with what was added before the error
    }

    void montaClbAndListBox()
    {
        QListWidget clb;
        TQuery q1(QStringLiteral("select idNome, nmNome from tmpNome where idNome = 1"));
        TQuery q2(QStringLiteral("select idNome, nmNome from tmpNome where idNome = 2"));
        TGeral::MontaClb(QStringLiteral("idNome"), QStringLiteral("nmNome"), &clb, q1, true, true);
        TGeral::MontaClb(QStringLiteral("idNome"), QStringLiteral("nmNome"), &clb, q2, false, true);   // appended
        QCOMPARE(clb.count(), 2);
        QCOMPARE(clb.item(0)->text(), QStringLiteral("Alfa"));
        QCOMPARE(clb.item(1)->data(Qt::UserRole).toInt(), 2);
        QCOMPARE(clb.item(0)->checkState(), Qt::Unchecked);
        QVERIFY(clb.item(0)->flags() & Qt::ItemIsUserCheckable);
        // Filling a check list adds unchecked, checkable items and selects no row.
        QCOMPARE(clb.currentRow(), -1);
        TQuery q3(QStringLiteral("select idNome, nmNome from tmpNome where idNome = 2"));
        TGeral::MontaClb(QStringLiteral("idNome"), QStringLiteral("nmNome"), &clb, q3, true, true);      // cleared first
        QCOMPARE(clb.count(), 1);

        QListWidget lsb;
        lsb.addItem(QStringLiteral("velho"));
        TQuery q4(QStringLiteral("select idNome, nmNome from tmpNome where idNome in (1, 2) order by idNome"));
        // "velho" is gone afterwards, so MontaListBox clears the list. With false the query stays
        // open, and its items are not checkable.
        TGeral::MontaListBox(QStringLiteral("idNome"), QStringLiteral("nmNome"), &lsb, q4, false);
        QCOMPARE(lsb.count(), 2);
        QCOMPARE(lsb.item(1)->text(), QStringLiteral("Beta"));
        QVERIFY(!(lsb.item(0)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(q4.active());
    }

    void checkListKeys_data()
    {
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("chaves");
        QTest::addColumn<QStringList>("linhas");
        // RetornaValoresCheckList returns four texts: the keys, the names, a flag, and the names
        // quoted with inner quotes doubled. When nothing is found from the index on, the keys and
        // names come back empty and the flag is "1".
        const QStringList none{QString(), QString(), QStringLiteral("1"), QString()};
        QTest::newRow("none") << QList<int>{} << 0 << QString() << none;
        // The flag is "1" when the checked count equals the whole list, and "0" for a partial
        // choice, as in the next row.
        QTest::newRow("all") << QList<int>{0, 1, 2} << 0 << QStringLiteral("10, 20, 30")
                             << QStringList{QStringLiteral("10, 20, 30"), QStringLiteral("Um, O'Dois, Tres"), QStringLiteral("1"),
                                            QStringLiteral("'Um', 'O''Dois', 'Tres'")};
        QTest::newRow("some") << QList<int>{1} << 0 << QStringLiteral("20")
                              << QStringList{QStringLiteral("20"), QStringLiteral("O'Dois"), QStringLiteral("0"), QStringLiteral("'O''Dois'")};
        // from index 1: the count found is compared with the whole list
        QTest::newRow("from 1, rest checked") << QList<int>{1, 2} << 1 << QStringLiteral("20, 30")
                                              << QStringList{QStringLiteral("20, 30"), QStringLiteral("O'Dois, Tres"), QStringLiteral("0"),
                                                             QStringLiteral("'O''Dois', 'Tres'")};
        // ChavesClb still gives 10 because it looks at every row, while RetornaValoresCheckList
        // starts at index 1 and finds nothing.
        QTest::newRow("from 1, only skipped checked") << QList<int>{0} << 1 << QStringLiteral("10") << none;
    }

    void checkListKeys()
    {
        QFETCH(QList<int>, checked);
        QFETCH(int, indice);
        QFETCH(QString, chaves);
        QFETCH(QStringList, linhas);
        std::unique_ptr<QListWidget> clb(checkList({{10, QStringLiteral("Um")}, {20, QStringLiteral("O'Dois")}, {30, QStringLiteral("Tres")}}, checked));
        // The keys of the checked rows are joined with ", ", for example "10, 20, 30".
        QCOMPARE(TGeral::ChavesClb(clb.get()), chaves);
        QCOMPARE(TGeral::RetornaValoresCheckList(clb.get(), indice), linhas);
    }
};

QTEST_MAIN(TstGeral)
#include "tst_geral.moc"
