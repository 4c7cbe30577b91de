#include "app/Database.h"
#include "centraldb/Schema.h"
#include "centraldb/Steps.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <QtTest>

// The area table of schema steps and its check, and the declared text lengths the engine
// enforces as the server does.

namespace {

QString refusal(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

QString sqlRefusal(const QString &tsql, const QList<QPair<QString, QVariant>> &params = {})
{
    return refusal([&] {
        TQuery q(tsql);
        for (const auto &[k, v] : params)
            q.bind(k, v);
        q.execSql();
    });
}

QString procRefusal(const QString &name, const QList<QPair<QString, QVariant>> &params)
{
    return refusal([&] {
        TStoredProc p(TADOConnection::defaultConnection(), name);
        for (const auto &[k, v] : params)
            p.setParam(k, v);
        p.execProc();
    });
}

QString truncated(const char *column, const char *table, int max)
{
    return QStringLiteral("Os dados de texto seriam truncados: coluna %1 da tabela %2 aceita no máximo %3 caracteres.")
        .arg(QLatin1String(column), QLatin1String(table))
        .arg(max);
}

int schemaVersion(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA schema_version")) && q.next() ? q.value(0).toInt() : -1;
}

int limitTriggers(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT (SELECT count(*) FROM main.sqlite_master WHERE type = 'trigger' AND name LIKE '\\_tam\\_%' ESCAPE '\\') "
                          "+ (SELECT count(*) FROM dbFolha.sqlite_master WHERE type = 'trigger' AND name LIKE '\\_tam\\_%' ESCAPE '\\')"));
    return q.next() ? q.value(0).toInt() : -1;
}

}

class TstSchemaSteps : public QObject {
    Q_OBJECT

private slots:
    void areaTable()
    {
        // one range per area, none overlapping, and every step of the program inside its own
        QSet<int> seen;
        for (const Schema::AreaRange &a : Schema::kAreaRanges) {
            QVERIFY2(!seen.contains(int(a.area)), a.folder);
            seen.insert(int(a.area));
            QVERIFY(a.first <= a.last);
            for (const Schema::AreaRange &b : Schema::kAreaRanges)
                if (&a != &b)
                    QVERIFY2(a.last < b.first || b.last < a.first, a.folder);
        }
        QCOMPARE(seen.size(), 7);
        QVERIFY(Schema::areas().size() >= 2);
        for (const Schema::AreaParts &p : Schema::areas())
            for (const SchemaStep &s : p.steps)
                QVERIFY(s.version >= Schema::rangeOf(p.area).first && s.version <= Schema::rangeOf(p.area).last);
    }

    void stepNumbersChecked_data()
    {
        QTest::addColumn<int>("shellStep");
        QTest::addColumn<int>("inventoryStep");
        QTest::addColumn<QString>("error");   // empty = accepted
        QTest::newRow("each inside its range") << 150 << 350 << "";
        QTest::newRow("shell step in the inventory range") << 300 << 350 << "O passo 300 do esquema da área shell está fora da faixa da área (100 a 299).";
        QTest::newRow("inventory step below its range") << 150 << 299 << "O passo 299 do esquema da área inventory está fora da faixa da área (300 a 999).";
    }

    void stepNumbersChecked()
    {
        QFETCH(int, shellStep);
        QFETCH(int, inventoryStep);
        QFETCH(QString, error);
        const QList<Schema::AreaParts> parts{
            {Schema::Area::Shell, {{shellStep, QStringLiteral("main"), QString(), nullptr}}, nullptr, {}},
            {Schema::Area::Inventory, {{inventoryStep, QStringLiteral("main"), QString(), nullptr}}, nullptr, {}},
        };
        const QString raised = refusal([&] { Schema::checkSteps(parts); });
        if (error.isEmpty())
            QVERIFY2(raised.isEmpty(), qPrintable(raised));
        else
            QVERIFY2(raised.contains(error), qPrintable(raised));

        // two steps of one area with the same number
        const QList<Schema::AreaParts> twice{
            {Schema::Area::Fleet, {{3000, QStringLiteral("main"), QString(), nullptr}, {3000, QStringLiteral("main"), QString(), nullptr}}, nullptr, {}}};
        QVERIFY(refusal([&] { Schema::checkSteps(twice); }).contains(QStringLiteral("O passo 3000 do esquema está repetido")));
    }

    // Texts longer than their column are refused on every path a value reaches a table: generated
    // and hand-written procedures, the client's INSERT and UPDATE, in the main and sibling catalogues.
    void textLengthsEnforced_data()
    {
        QTest::addColumn<QString>("kind");   // proc | sql
        QTest::addColumn<QString>("text");   // procedure name or T-SQL with :v for the value
        QTest::addColumn<QString>("param");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("error");   // empty = accepted
        const QString unidade = QStringLiteral("insert into estUnidade (nmUnidade, sgUnidade) values (:v, 'UN')");
        QTest::newRow("generated procedure, 300 in 50") << "proc" << "SPIestGrupo" << "@nmGrupo" << 300 << truncated("nmGrupo", "estGrupo", 50);
        QTest::newRow("generated procedure, exactly 50") << "proc" << "SPIestGrupo" << "@nmGrupo" << 50 << "";
        QTest::newRow("hand-written procedure") << "proc" << "SPIestTipoItem2" << "@nmTipoItem" << 51 << truncated("nmTipoItem", "estTipoItem", 50);
        QTest::newRow("client insert") << "sql" << unidade << "v" << 51 << truncated("nmUnidade", "estUnidade", 50);
        QTest::newRow("client insert, accented letters count once") << "sql" << unidade << "v" << -50 << "";
        QTest::newRow("client update") << "sql" << "update tbgRegional set nmRegional = :v where idRegional = 1" << "v" << 61
                                       << truncated("nmRegional", "tbgRegional", 60);
        QTest::newRow("sibling catalogue") << "sql" << "insert into dbFolha..folCargo (nmCargo) values (:v)" << "v" << 101 << truncated("nmCargo", "folCargo", 100);
    }

    void textLengthsEnforced()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, param);
        QFETCH(int, length);
        QFETCH(QString, error);
        TestCatalogue cat;
        QSqlDatabase db = cat.connection().database();
        Schema::ensureTextLimits(db);   // what opening a catalogue runs after its steps
        cat.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (1, 'NORTE')"));
        const QString value = length < 0 ? QString(-length, QChar(0xC7)) : QString(length, u'x');   // Ç: two bytes, one character

        const QString raised = kind == QLatin1String("proc") ? procRefusal(text, {{param, value}}) : sqlRefusal(text, {{param, value}});
        QCOMPARE(raised, error);
        if (!error.isEmpty()) {
            // nothing longer than its column was kept anywhere
            QCOMPARE(cat.scalar(QStringLiteral("select (select count(*) from estUnidade) + (select count(*) from estGrupo)")).toInt(), 0);
            QCOMPARE(cat.scalar(QStringLiteral("select nmRegional from tbgRegional")).toString(), QStringLiteral("NORTE"));
        }
    }

    // The demo rows are written before the limits exist on a new catalogue: they must fit too, or
    // loading them into a server would fail.
    void demoRowsFitTheirColumns()
    {
        EMBEDDED_ONLY("a server's limits exist before its demo rows, which could not be written otherwise");
        TestCatalogue cat(true);
        QSqlDatabase db = cat.connection().database();
        QStringList offenders;
        for (const char *schema : {"main", "dbFolha"}) {
            QSqlQuery cols(db);
            QVERIFY(cols.exec(QStringLiteral("SELECT m.name, p.name, p.type FROM %1.sqlite_master m JOIN pragma_table_info(m.name, '%1') p "
                                             "WHERE m.type = 'table' AND p.type LIKE '%CHAR(%'")
                                  .arg(QLatin1String(schema))));
            while (cols.next()) {
                const QString table = cols.value(0).toString(), column = cols.value(1).toString();
                const int max = cols.value(2).toString().section(u'(', 1).section(u')', 0, 0).toInt();
                if (max <= 0)
                    continue;   // VARCHAR(MAX)
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM %1.\"%2\" WHERE length(\"%3\") > %4").arg(QLatin1String(schema), table, column).arg(max)));
                if (q.next() && q.value(0).toInt() > 0)
                    offenders << table + u'.' + column;
            }
        }
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
    }

    // A catalogue made before the limits existed gets them at its next opening; an unchanged one
    // is only read; a table a later step changes is checked with its new columns.
    void limitsOnUpgradeAndChange()
    {
        EMBEDDED_ONLY("the limits are triggers made when the catalogue opens");
        TestCatalogue cat;
        QSqlDatabase db = cat.connection().database();
        Schema::ensureTextLimits(db);
        const int triggers = limitTriggers(db);
        QVERIFY(triggers > 60);

        // as made by an older program
        QSqlQuery names(db);
        QStringList drops;
        for (const char *schema : {"main", "dbFolha"}) {
            names.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' AND name LIKE '\\_tam\\_%' ESCAPE '\\'").arg(QLatin1String(schema)));
            while (names.next())
                drops << QStringLiteral("DROP TRIGGER %1.\"%2\";").arg(QLatin1String(schema), names.value(0).toString());
        }
        names.finish();
        cat.exec(drops.join(u'\n'));
        QCOMPARE(limitTriggers(db), 0);
        QVERIFY(sqlRefusal(QStringLiteral("insert into estGrupo (nmGrupo) values (:v)"), {{"v", QString(51, u'g')}}).isEmpty());

        Schema::ensureTextLimits(db);
        QCOMPARE(limitTriggers(db), triggers);
        QCOMPARE(sqlRefusal(QStringLiteral("insert into estGrupo (nmGrupo) values (:v)"), {{"v", QString(51, u'g')}}), truncated("nmGrupo", "estGrupo", 50));

        const int version = schemaVersion(db);
        Schema::ensureTextLimits(db);
        QCOMPARE(schemaVersion(db), version);

        // a later step adds a column
        cat.exec(QStringLiteral("ALTER TABLE estGrupo ADD COLUMN sgGrupo VARCHAR(5) COLLATE CI_AS"));
        Schema::ensureTextLimits(db);
        QCOMPARE(limitTriggers(db), triggers);
        QCOMPARE(sqlRefusal(QStringLiteral("insert into estGrupo (nmGrupo, sgGrupo) values ('A', :v)"), {{"v", QStringLiteral("ABCDEF")}}),
                 truncated("sgGrupo", "estGrupo", 5));
        QCOMPARE(sqlRefusal(QStringLiteral("update estGrupo set sgGrupo = :v"), {{"v", QStringLiteral("ABCDEF")}}), truncated("sgGrupo", "estGrupo", 5));
        // the row kept from before, too long in a column the update does not touch, may still change
        QCOMPARE(sqlRefusal(QStringLiteral("update estGrupo set sgGrupo = :v"), {{"v", QStringLiteral("ABC")}}), QString());
    }

    // A column added by a later step is limited like the columns of its table's first step.
    void limitOfAColumnAddedLater()
    {
        TestCatalogue cat;
        cat.exec(QStringLiteral("ALTER TABLE estGrupo ADD COLUMN sgGrupo VARCHAR(5) COLLATE CI_AS"));
        Schema::ensureTextLimits(cat.connection().database());
        QCOMPARE(sqlRefusal(QStringLiteral("insert into estGrupo (nmGrupo, sgGrupo) values ('A', :v)"), {{"v", QStringLiteral("ABCDEF")}}),
                 truncated("sgGrupo", "estGrupo", 5));
        QCOMPARE(sqlRefusal(QStringLiteral("insert into estGrupo (nmGrupo, sgGrupo) values ('A', :v)"), {{"v", QStringLiteral("ABCDE")}}), QString());
        QCOMPARE(sqlRefusal(QStringLiteral("update estGrupo set sgGrupo = :v"), {{"v", QStringLiteral("ABCDEF")}}), truncated("sgGrupo", "estGrupo", 5));
        QCOMPARE(cat.scalar(QStringLiteral("select sgGrupo from estGrupo")).toString(), QStringLiteral("ABCDE"));
    }

    // Each catalogue keeps the list of its applied steps: a step numbered below the highest one
    // (a new step of a lower area) is still applied, a catalogue from before the list is taken
    // as having every step up to its number, and a step this program does not know refuses it.
    // A planner-only step: the server runs it, the embedded engine (which could not parse it)
    // only records it, so both keep the same list of applied steps.
    void serverOnlyStep()
    {
        try {
            const SchemaStep step = Schema::serverOnly(9999, QStringLiteral("main"), QStringLiteral("CREATE STATISTICS s ON (lower(nmItem::text)) FROM estItem"));
            QVERIFY(Schema::isServerOnly(step));
            QVERIFY(!Schema::isServerOnly(SchemaStep{9998, QStringLiteral("main"), QStringLiteral("-- a comment\nCREATE INDEX x ON estItem (idItem)"), nullptr}));
            TestCatalogue cat;
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from _passo where nrPasso = 420")).toInt(), 1);
            if (TestEngine::postgres())
                QCOMPARE(cat.scalar(QStringLiteral("select count(*) from pg_statistic_ext where stxname = 'stxitemnomeminusculo'")).toInt(), 1);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    void stepsAppliedByList()
    {
        try {
            TestCatalogue cat;
            cat.exec(QStringLiteral("DELETE FROM main._passo WHERE nrPasso = 340; DROP VIEW vwVisibilidadeTipoMovimento; DROP VIEW vwVisibilidadeTipoItemUsuario; "
                                    "DROP VIEW vwVisibilidadeTipoItem; DROP VIEW vwEstComposicaoItem; DROP VIEW vwItemLocal; DROP VIEW vwestLocal;"));
            // a server catalogue never existed before the list
            const bool semLista = !TestEngine::postgres();
            if (semLista)
                cat.exec(QStringLiteral("DROP TABLE dbFolha._passo;"));
            auto abre = [&] {
                TADOConnection c;
                ConnectionParams p;
                p.database = QStringLiteral("dbMoranzel");
                p.server = cat.server();
                p.login = cat.connection().params().login;
                p.sslMode = cat.connection().params().sslMode;
                p.demo = false;
                p.create = false;
                c.open(p);
            };
            abre();
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from vwVisibilidadeTipoMovimento where 1 = 0")).toInt(), 0);   // it exists again
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from _passo where nrPasso = 340")).toInt(), 1);
            // the payroll catalogue's list was rebuilt from its version: every step it knows, once
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from dbFolha.._passo where nrPasso = 102")).toInt(), 1);
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from dbFolha.._passo")).toInt(),
                     cat.scalar(QStringLiteral("select count(distinct nrPasso) from dbFolha.._passo")).toInt());

            cat.exec(QStringLiteral("INSERT INTO main._passo (nrPasso) VALUES (150)"));
            const QString e = refusal(abre);
            QVERIFY2(e.contains(QStringLiteral("versão mais nova")) && e.contains(QStringLiteral("passo 150")), qPrintable(e));
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TstSchemaSteps)
#include "tst_schema_steps.moc"
