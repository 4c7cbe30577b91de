/*
 * Checks the embedded catalogue behind the client's login, main window and blocking features by
 * running the client's own SQL and stored-procedure calls. Read-only checks share one demo
 * catalogue, created in initTestCase under a fixed server clock and released in cleanupTestCase.
 * The procedures test instead builds a separate catalogue for each data row, so writes never reach
 * the shared one. The helper one() reads the first field of a query and returns the text "<no
 * row>" when nothing comes back; several expected strings in the procedure table depend on that
 * text.
 */
#include "app/Database.h"
#include "centraldb/ServerClock.h"
#include "centraldb/shell/ShellData.h"
#include "centraldb/SqliteHandle.h"
#include "centraldb/postgres/PgCatalog.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QImage>
#include <QSqlDriver>
#include <QtTest>
#include <sqlite3.h>

// The security, login, main-window and blocking part of the embedded catalogue, checked through
// the queries and procedure calls the client makes.
class TestShellSchema : public QObject {
    Q_OBJECT

private:
    // Shared catalogue for every read-only test. It is created once and released in
    // cleanupTestCase, so no test that writes may use it.
    std::unique_ptr<TestCatalogue> demo;

    // Hex-encoded MD5 of the text; QByteArray::toHex gives lowercase. Stored passwords are
    // compared in this form, as the admin check in demoCatalogue shows.
    static QString md5(const char *text) { return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex()); }

    // Runs tsql and returns the first field of the first row. It uses the given connection, or the
    // shared catalogue when none is passed.
    QVariant one(const QString &tsql, TADOConnection *c = nullptr)
    {
        // The procedures test passes its own per-row catalogue here, so the check reads the same
        // database the procedure wrote to.
        TQuery q(tsql, c ? c : &demo->connection());
        q.open();
        // An empty result becomes the "<no row>" text rather than a null QVariant. The "watch:
        // unknown notice type" row expects exactly that text.
        return q.eof() ? QVariant(QStringLiteral("<no row>")) : q.field(0).value();
    }

private slots:
    // Runs before the tests, and the clock is fixed before the catalogue is built. Password
    // expiry, holiday end dates and the timestamps the procedures write are then all measured
    // against one known instant.
    void initTestCase()
    {
        // This instant is repeated as `now` in procedures_data, and the timestamps written by the
        // procedures are expected to equal it.
        ServerClock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));   // a Friday
        // The flag is true here and false in procedures; the comment there describes false as a
        // catalogue without the other areas' demo data.
        demo = std::make_unique<TestCatalogue>(true);
    }

    // Undoes initTestCase in the reverse order: the catalogue is released first, then the clock.
    void cleanupTestCase()
    {
        demo.reset();
        // The clock is handed an empty QDateTime, the same setter initTestCase used to fix it.
        ServerClock::setFixed(QDateTime());
    }

    // Each block runs one query the client makes and checks the demo data that the shell's screens
    // depend on.
    void demoCatalogue()
    {
        // the administrator must change an expired password at the first login
        TQuery admin(QStringLiteral("select dsSenha, dtVencimentoSenha from segUsuario (NoLock) where nmLogin = :login"));
        // The login is bound as a parameter instead of being spliced into the SQL text.
        admin.bind(QStringLiteral(":login"), QStringLiteral("admin"));
        admin.open();
        // The stored value is the MD5 hex of the plain password, matching what md5() produces.
        QCOMPARE(admin.field(QStringLiteral("dsSenha")).asString(), md5("admin"));
        // An expiry at or before the fixed clock is what makes this login count as expired.
        QVERIFY(admin.field(QStringLiteral("dtVencimentoSenha")).asDateTime() <= ServerClock::now());

        // the version being built is the newest one: no update is offered
        TQuery v(QStringLiteral("select count(*) Qtd from segVersaoSistema V (NoLock) inner join segSistema S (NoLock) on S.idSistema = V.idSistema "
                                "where S.nmSistema = :sistema and V.flAtiva = 1 and S.flAtiva = 1 "
                                "and V.nnVersao1 * 1000000 + V.nnVersao2 * 10000 + V.nnVersao3 * 100 + V.nnVersao4 >= :atual"));
        v.bind(QStringLiteral(":sistema"), QStringLiteral("Varnelo")).bind(QStringLiteral(":atual"), 2080701);
        v.open();
        // Exactly one row means no other active version is newer or equal, so the client offers no
        // update.
        QCOMPARE(v.field(0).asInteger(), 1);

        // every picture decodes, with the company name drawn over its background
        TQuery img(QStringLiteral("select nmFantasiaEmpresa, imgLogin, imgPrincipal from segImagemSistemas (NoLock) order by nmFantasiaEmpresa"));
        // Collects the company names in query order, to compare the set and its ordering once the
        // loop ends.
        QStringList names;
        for (img.open(); !img.eof(); img.next()) {
            names << img.field(QStringLiteral("nmFantasiaEmpresa")).asString();
            for (const char *col : {"imgLogin", "imgPrincipal"}) {
                // Both picture columns hold PNG bytes. A blob that fails to decode gives a null
                // QImage, and the failure message names the column.
                const QImage pic = QImage::fromData(img.field(QLatin1String(col)).value().toByteArray(), "PNG");
                QVERIFY2(!pic.isNull(), col);
                // A white pixel near the top-left corner would mean a blank background, so that
                // pixel must carry some colour.
                QVERIFY(pic.pixel(2, 2) != qRgb(255, 255, 255));
                // Counts pure-white pixels along one row three eighths of the way down. With a
                // height of 80 that is row 30. White pixels on that row are taken as the drawn
                // text, and at least one is required.
                int ink = 0;
                for (int x = 0; x < pic.width(); ++x)
                    ink += pic.pixel(x, pic.height() * 3 / 8) == qRgb(255, 255, 255);
                QVERIFY2(ink > 0, col);
            }
        }
        // "order by" sorts by name. The expected list puts the all-companies entry, which begins
        // with "--", ahead of the company name.
        QCOMPARE(names, (QStringList{QStringLiteral("-- TODAS AS EMPRESAS --"), QStringLiteral("Moranzel")}));

        // the branches offered at login: visible and active, by name
        TQuery f(QStringLiteral("select F.idFilial, F.nmFilial, U.idFilial AS idFilialAtual, E.nmFantasia from tbgFilial F (NoLock) "
                                "inner join segVisibilidadeFilial VF (NoLock) on VF.idFilial = F.idFilial "
                                "inner join segUsuario U (NoLock) on U.idPessoa = VF.idUsuario "
                                "inner join tbgEmpresa E (NoLock) on E.idEmpresa = F.idEmpresa "
                                "where U.nmLogin = :login and ISNULL(flDesativada, 0) = 0 order by F.nmFilial"));
        // Only branches that the login can see through segVisibilidadeFilial are returned. Rows
        // whose flDesativada is set are dropped; ISNULL treats a null flag as active.
        f.bind(QStringLiteral(":login"), QStringLiteral("admin"));
        QStringList branches;
        for (f.open(); !f.eof(); f.next())
            branches << f.field(QStringLiteral("nmFilial")).asString() + u'/' + f.field(QStringLiteral("nmFantasia")).asString();
        // The order is by branch name alone. Each entry is written as branch/company so that a
        // wrong join to the company table shows up.
        QCOMPARE(branches, (QStringList{QStringLiteral("FILIAL CENTRO/Moranzel"), QStringLiteral("FILIAL NORTE/Moranzel"), QStringLiteral("FILIAL SUL/Moranzel"),
                                        QStringLiteral("MATRIZ/Moranzel")}));

        // a user kept inactive by a holiday that has ended is offered for reactivation
        TQuery h(QStringLiteral("select top 1 idPessoa, idFerias, dtFimFerias from vwUsuarioDesativadoFerias (NoLock) "
                                "where flInativo = 0 and nmLogin = :login order by idFerias desc"));
        // The view row must have flInativo = 0 and an ended holiday. "top 1 … order by idFerias
        // desc" takes the most recent holiday when there are several.
        h.bind(QStringLiteral(":login"), QStringLiteral("ana"));
        h.open();
        QVERIFY(!h.eof());
        QCOMPARE(h.field(QStringLiteral("dtFimFerias")).asDate(), QDate(2024, 3, 14));
        // The same query is rebound and reopened for a second login. That login has no ended
        // holiday in the demo data, so no row comes back.
        h.bind(QStringLiteral(":login"), QStringLiteral("maria"));
        h.open();
        QVERIFY(h.eof());

        // the timetable of the working-hours check, across the payroll catalogue
        TQuery t(QStringLiteral("select H.* from tbgHorarioDeTrabalho H (NoLock) inner join dbFolha..folFuncionario F on F.idHorarioDeTrabalho = H.idHorarioDeTrabalho "
                                "where F.idFuncionario = (select idFuncionario from dbFolha..folFuncionario where idUsuario = :usuario)"));
        // The join reaches the second catalogue through the dbFolha.. prefix, linking a user to an
        // employee and then to that employee's timetable.
        t.bind(QStringLiteral(":usuario"), 2);
        t.open();
        // The Saturday flag and end time are checked with their expected values, and Sunday is
        // expected to be off.
        QCOMPARE(t.field(QStringLiteral("flSabado")).asBoolean(), true);
        QCOMPARE(t.field(QStringLiteral("dsHoraFimSabado")).asString(), QStringLiteral("12:00"));
        QCOMPARE(t.field(QStringLiteral("flDomingo")).asBoolean(), false);
    }

    // Gathers the declared collation of every text column in all attached catalogues and fails,
    // listing the offenders, if any collation is not CI_AS.
    void textColumnsCollateCI_AS()
    {
        // Raw QSqlDatabase access, because the check reads engine metadata rather than going
        // through the client's query layer.
        QSqlDatabase db = demo->connection().database();
        // every text column of every catalogue with its collation
        QList<QPair<QString, QString>> columns;
        if (demo->connection().isPostgres()) {
            QStringList schemas;
            // Each schema name is quoted so it can go into the IN list of the catalogue query.
            for (const QString &s : PgCatalog::schemas())
                schemas << u'\'' + s + u'\'';
            QSqlQuery q(db);
            // Only ordinary tables (relkind 'r') in the listed schemas are read, with text,
            // varchar and bpchar columns that have not been dropped. The escaped underscore
            // pattern skips tables whose names begin with "_". coalesce turns a missing collation
            // into empty text, and that counts as an offender.
            QVERIFY(q.exec(QStringLiteral("SELECT n.nspname || '.' || c.relname || '.' || a.attname, coalesce(co.collname, '') FROM pg_attribute a "
                                          "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
                                          "WHERE c.relkind = 'r' AND n.nspname IN (%1) AND c.relname NOT LIKE '\\_%' AND a.attnum > 0 AND NOT a.attisdropped "
                                          "AND a.atttypid IN ('text'::regtype, 'varchar'::regtype, 'bpchar'::regtype)")
                               .arg(schemas.join(u','))));
            // The collation name is upper-cased, so a lower-case ci_as also passes on Postgres.
            while (q.next())
                columns.append({q.value(0).toString(), q.value(1).toString().toUpper()});
        } else {
            // The native sqlite3 pointer is needed because the SQL interface does not report a
            // column's collation.
            sqlite3 *h = sqliteHandle(db.driver()->handle());
            QVERIFY(h);
            QSqlQuery cats(db);
            // Lists every attached database (main plus any attached catalogues). Column 1 of each
            // row is the schema name.
            QVERIFY(cats.exec(QStringLiteral("PRAGMA database_list")));
            while (cats.next()) {
                const QString schema = cats.value(1).toString();
                QSqlQuery tables(db);
                // Names starting with "sqlite" are left out, which excludes SQLite's own tables.
                tables.exec(QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name NOT LIKE '[_]%'").arg(schema));
                while (tables.next()) {
                    const QString table = tables.value(0).toString();
                    QSqlQuery cols(db);
                    // table_info supplies the column names. Column 1 of each row is the name,
                    // which is passed to the metadata call.
                    cols.exec(QStringLiteral("PRAGMA \"%1\".table_info(\"%2\")").arg(schema, table));
                    while (cols.next()) {
                        const QByteArray column = cols.value(1).toString().toUtf8();
                        const char *type = nullptr, *coll = nullptr;
                        // Fills in the declared type and collation sequence for one column. A
                        // non-OK return fails the test, and the message names the column.
                        QCOMPARE(sqlite3_table_column_metadata(h, schema.toUtf8().constData(), table.toUtf8().constData(), column.constData(), &type, &coll,
                                                               nullptr, nullptr, nullptr),
                                 SQLITE_OK);
                        // A null type pointer is treated as an empty type. An empty type matches
                        // none of the text markers, so the column is skipped.
                        const QString t = QString::fromUtf8(type ? type : "").toUpper();
                        // These are SQLite's text-affinity markers: a declared type containing
                        // CHAR, CLOB or TEXT stores text. Other columns are not checked.
                        if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
                            columns.append({schema + u'.' + table + u'.' + QString::fromUtf8(column), QString::fromUtf8(coll ? coll : "")});
                    }
                }
            }
        }
        // Collects every text column whose collation differs from CI_AS, comparing the exact text.
        QStringList offenders;
        for (const auto &[column, collation] : std::as_const(columns))
            if (collation != QLatin1String("CI_AS"))
                offenders << column;
        // A floor on the number of columns found, so a discovery step that found nothing cannot
        // pass by having no offenders.
        QVERIFY(columns.size() > 50);
        // The failure message lists each offending column as schema.table.column.
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
    }

    // The login's reading of the user, as the client writes it.
    void loginQuery_data()
    {
        // Each row is one login, plus the expected reading packed into one string.
        QTest::addColumn<QString>("login");
        // Null fields are written as the text NULL. The employee flag is 1 or 0, depending on
        // whether an employee row was joined.
        QTest::addColumn<QString>("expected");   // name|CPF|employee?|job|hours enforced|timetable|must be employee; empty = no row
        // The upper-case login still has to find the lower-case stored user.
        QTest::newRow("admin, any letter case") << "ADMIN" << "ADMINISTRADOR DO SISTEMA|529.982.247-25|1|1|0|NULL|1";
        QTest::newRow("latest career") << "maria" << "MARIA APARECIDA SOUZA|123.456.789-09|1|2|1|1|1";
        QTest::newRow("no CPF yet") << "carlos" << "CARLOS EDUARDO LIMA||1|3|0|2|1";
        QTest::newRow("no employee") << "pedro" << "PEDRO HENRIQUE ALVES|246.813.579-28|0|NULL|NULL|NULL|1";
        // An empty expected string sends loginQuery down the branch that requires no row.
        QTest::newRow("unknown login") << "ninguem" << "";
    }

    // Runs the client's login query and packs seven of its fields into the same format as the data
    // table.
    void loginQuery()
    {
        QFETCH(QString, login);
        QFETCH(QString, expected);
        TQuery q(QStringLiteral(
            "select P.idPessoa, P.nmPessoa, U.dtInativo, U.dtVencimentoSenha, F.idFilialAdministrativa, U.idFilial, U.nmLogin, U.dsSenha, "
            "U.flBurlaLimiteHorarioExpediente, U.idDepartamento, F.nmFilial, ISNULL(dbo.formatarCPF(P.cdCPF), '') AS cdCPF, FL.idFuncionario, FL.idCargo, "
            "FL.idCargoNivel, FL.flExigeHorarioExpediente, FL.idHorarioDeTrabalho, CP.vlBoolean AS flExigeFuncionario "
            "from segUsuario U (NoLock) "
            "inner join vwPessoa P (NoLock) on P.idPessoa = U.idPessoa "
            "inner join tbgFilial F (NoLock) on F.idFilial = U.idFilial "
            "left join dbFolha..vwUltimaCarreiraFuncionario FL (NoLock) on FL.idUsuario = U.idPessoa "
            "left join cntParametro CP (NoLock) on CP.idParametro = 8915 "
            "where U.nmLogin = :login"));
        q.bind(QStringLiteral(":login"), login);
        q.open();
        if (expected.isEmpty()) {
            QVERIFY(q.eof());
            return;
        }
        QVERIFY(!q.eof());
        // Reads a field by name and writes null as "NULL", so a missing value can be told apart
        // from empty text.
        const auto text = [&q](const char *name) {
            const TField f = q.field(QLatin1String(name));
            return f.isNull() ? QStringLiteral("NULL") : f.asString();
        };
        // The employee flag comes from whether idFuncionario is null, not from its value. For
        // example, a user with no employee row gives 0 followed by NULL job, hours and timetable
        // fields.
        const QString got = QStringList{text("nmPessoa"), text("cdCPF"), q.field(QStringLiteral("idFuncionario")).isNull() ? QStringLiteral("0") : QStringLiteral("1"),
                                        text("idCargo"), text("flExigeHorarioExpediente"), text("idHorarioDeTrabalho"), text("flExigeFuncionario")}
                                .join(u'|');
        QCOMPARE(got, expected);
        // The stored login must match the entered one apart from letter case.
        QCOMPARE(q.field(QStringLiteral("nmLogin")).asString().toLower(), login.toLower());
        // A second row fails the test. A user matching several rows in the left-joined career view
        // would show up here as duplicates.
        q.next();
        QVERIFY2(q.eof(), "one row per login");
    }

    // Each row gives a login, an operation code, and whether that code should appear among the
    // user's grants and among the user's denials.
    void permissionQuery_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("denied");
        // Grant and denial are checked separately, so the "granted and denied" row expects the
        // code in both lists.
        QTest::newRow("clerk may delete catalog items") << "maria" << 102130005 << true << false;
        QTest::newRow("granted and denied") << "joao" << 102130005 << true << true;
        QTest::newRow("clerk has no fleet") << "maria" << 105240033 << false << false;
        QTest::newRow("fleet staff") << "carlos" << 105240033 << true << false;
    }

    // Rebuilds the client's two permission lists for a login, checks one code against them, then
    // checks that the administrator holds every code.
    void permissionQuery()
    {
        QFETCH(QString, login);
        QFETCH(int, code);
        QFETCH(bool, granted);
        QFETCH(bool, denied);
        // First looks up the login's idPessoa, then reads each operation reached through the
        // user's groups. A group with flExclusao 0 adds to the grants, and any other value adds to
        // the denials.
        const auto lists = [](const QString &who) {
            TQuery id(QStringLiteral("select idPessoa from segUsuario where nmLogin = :login"));
            id.bind(QStringLiteral(":login"), who);
            id.open();
            TQuery q(QStringLiteral(" Select O.cdOperacao, G.flExclusao from SegUsuario U (NoLock), SegUsuarioGrupo UG (NoLock), SegGrupo G (NoLock), "
                                    "SegOperacaoGrupo OG (NoLock), SegOperacao O (NoLock) where UG.idPessoa = U.idPessoa and UG.idGrupo = G.idGrupo "
                                    "and OG.idGrupo = G.idGrupo and OG.idOperacao = O.idOperacao and U.idPessoa = :idUsuario"));
            // The operation query keys on the id from the first query, as the client does, rather
            // than joining on the login.
            q.bind(QStringLiteral(":idUsuario"), id.field(0).asInteger());
            QPair<QStringList, QStringList> pn;
            for (q.open(); !q.eof(); q.next())
                (q.field(QStringLiteral("flExclusao")).asInteger() == 0 ? pn.first : pn.second) << q.field(QStringLiteral("cdOperacao")).asString();
            return pn;
        };
        // The first list holds the grants and the second the denials.
        const auto [permissoes, negacoes] = lists(login);
        QCOMPARE(permissoes.contains(QString::number(code)), granted);
        QCOMPARE(negacoes.contains(QString::number(code)), denied);

        // the administrator holds every code the program carries
        const auto [adminGrants, adminDenials] = lists(QStringLiteral("admin"));
        // Every code returned by ShellDb::operationCodes() must be granted to the administrator.
        // This runs again for each data row.
        for (int c : ShellDb::operationCodes())
            QVERIFY2(adminGrants.contains(QString::number(c)), qPrintable(QString::number(c)));
        // The administrator must not be in any group that denies a code.
        QVERIFY(adminDenials.isEmpty());
    }

    // Each hand-written procedure on fresh demo rows: what it writes, or its refusal and that
    // nothing was written.
    void procedures_data()
    {
        // Each row names a procedure, its parameters, how many times to call it, part of the
        // expected refusal text, a check query run afterwards, and that query's expected result.
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("error");   // part of the refusal message; empty = succeeds
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        // Repeats the fixed clock set in initTestCase. Timestamps written by the procedures are
        // expected to equal it, printed with milliseconds.
        const QDateTime now = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        // Shows the person's CPF and the employee's cpf side by side for person 4. A null is
        // written as "NULL", so the rows can tell "left empty" apart from "set".
        const QString cpfs = QStringLiteral("select CONCAT(ISNULL(PF.cdCPF, 'NULL'), '|', ISNULL(F.cpf, 'NULL')) from tbgPessoaFisica PF "
                                            "inner join dbFolha..folFuncionario F on F.idUsuario = PF.idPessoa where PF.idPessoa = 4");
        // Reads the seen count, the blocking count and the number of history rows for that user,
        // for watch 1. In the demo data this starts as "0|3|1".
        const QString bloqueio = QStringLiteral("select CONCAT(qtVisto, '|', qtBloqueia, '|', (select count(*) from segUsuarioBloqueioAvisosHistorico H "
                                                "where H.idUsuario = B.idUsuario)) from segUsuarioBloqueioAvisos B where idBloqueio = 1");

        // Reads the branch of persons 1 and 2 together. It starts as "1|1", so a refusal leaves
        // "1|1" and the accepted change to branch 3 gives "3|1".
        const QString branch = QStringLiteral("select CONCAT((select idFilial from segUsuario where idPessoa = 1), '|', (select idFilial from segUsuario where idPessoa = 2))");
        // Each procedure has a success row and one or more refusal rows, and every refusal row
        // checks that the data is unchanged.
        QTest::newRow("branch: chosen") << "SPUsegUsuario_idFilial" << QVariantMap{{"@idPessoa", 1}, {"@idFilial", 3}} << 1 << "" << branch << "3|1";
        QTest::newRow("branch: not visible") << "SPUsegUsuario_idFilial" << QVariantMap{{"@idPessoa", 2}, {"@idFilial", 3}} << 1
                                             << "não tem acesso à filial FILIAL SUL" << branch << "1|1";
        QTest::newRow("branch: unknown user") << "SPUsegUsuario_idFilial" << QVariantMap{{"@idPessoa", 999}, {"@idFilial", 1}} << 1
                                              << "Usuário não encontrado (código 999)" << branch << "1|1";

        // With an empty table every max() is NULL, and CONCAT renders a NULL as empty text. That
        // is why the refusal row expects "0||||".
        const QString conexao = QStringLiteral("select CONCAT(count(*), '|', max(nmLogin), '|', max(nmSistema), '|', max(nnVersao), '|', max(dtConexao)) from segConexao");
        QTest::newRow("login recorded") << "SPIsegConexao"
                                        << QVariantMap{{"@idPessoa", 1}, {"@nmLogin", "admin"}, {"@nmSistema", "Varnelo"}, {"@nnVersao", "2.8.7.1"}} << 1 << ""
                                        << conexao << "1|admin|Varnelo|2.8.7.1|2024-03-15 10:00:00.000";
        QTest::newRow("login: unknown user") << "SPIsegConexao"
                                             << QVariantMap{{"@idPessoa", 999}, {"@nmLogin", "x"}, {"@nmSistema", "Varnelo"}, {"@nnVersao", "2.8.7.1"}} << 1
                                             << "Usuário não encontrado" << conexao << "0||||";

        // %1 is filled with the person's id for each row. The CASE writes a missing due date as
        // NULL and leaves it distinct from empty text.
        const QString senha = QStringLiteral("select CONCAT(dsSenha, '|', CASE WHEN dtVencimentoSenha IS NULL THEN 'NULL' ELSE CONCAT(dtVencimentoSenha, '') END) from segUsuario where idPessoa = %1");
        QTest::newRow("password changed") << "SPUsegUsuarioAlteracaoSenha"
                                          << QVariantMap{{"@idPessoa", 1}, {"@dtVencimentoSenha", now.addMonths(12)}, {"@dsSenha", md5("Nova@123")}} << 1 << ""
                                          << senha.arg(1) << md5("Nova@123") + QStringLiteral("|2025-03-15 10:00:00.000");
        QTest::newRow("password: no due date stays none") << "SPUsegUsuarioAlteracaoSenha"
                                                          << QVariantMap{{"@idPessoa", 2}, {"@dtVencimentoSenha", QVariant()}, {"@dsSenha", md5("Nova@123")}}
                                                          << 1 << "" << senha.arg(2) << md5("Nova@123") + QStringLiteral("|NULL");
        // A password of a single space is refused as not given, and the stored hash and due date
        // stay as they were in the demo data.
        QTest::newRow("password: empty") << "SPUsegUsuarioAlteracaoSenha" << QVariantMap{{"@idPessoa", 1}, {"@dtVencimentoSenha", now}, {"@dsSenha", " "}}
                                         << 1 << "A senha não foi informada" << senha.arg(1) << md5("admin") + QStringLiteral("|2024-03-14 10:00:00.000");
        QTest::newRow("password: too long") << "SPUsegUsuarioAlteracaoSenha"
                                            << QVariantMap{{"@idPessoa", 1}, {"@dtVencimentoSenha", now}, {"@dsSenha", QString(101, u'a')}} << 1
                                            << "no máximo 100 caracteres" << senha.arg(1) << md5("admin") + QStringLiteral("|2024-03-14 10:00:00.000");

        QTest::newRow("CPF on person and employee") << "SPUtbgPessoaFisica_cdCPF"
                                                    << QVariantMap{{"@idPessoa", 4}, {"@cdCPF", "39053344705"}, {"@flAtualizaFuncionario", true}} << 1 << ""
                                                    << cpfs << "39053344705|39053344705";
        QTest::newRow("CPF on person only") << "SPUtbgPessoaFisica_cdCPF"
                                            << QVariantMap{{"@idPessoa", 4}, {"@cdCPF", "39053344705"}, {"@flAtualizaFuncionario", false}} << 1 << ""
                                            << cpfs << "39053344705|NULL";
        // The only change from the accepted row is the last digit. Neither the person's CPF nor
        // the employee's cpf is written.
        QTest::newRow("CPF: wrong check digit") << "SPUtbgPessoaFisica_cdCPF"
                                                << QVariantMap{{"@idPessoa", 4}, {"@cdCPF", "39053344706"}, {"@flAtualizaFuncionario", true}} << 1
                                                << "CPF inválido" << cpfs << "NULL|NULL";
        // The person does not exist, so the check counts rows carrying that CPF instead of using
        // the person-4 query; none must exist.
        QTest::newRow("CPF: unknown person") << "SPUtbgPessoaFisica_cdCPF"
                                             << QVariantMap{{"@idPessoa", 999}, {"@cdCPF", "39053344705"}, {"@flAtualizaFuncionario", true}} << 1
                                             << "Pessoa não encontrada (código 999)" << QStringLiteral("select count(*) from tbgPessoaFisica where cdCPF = '39053344705'")
                                             << "0";

        // The CASE writes a null contract as "NULL". The accepted row passes @idContrato 0 and
        // expects NULL to be stored.
        const QString evento = QStringLiteral("select CONCAT(count(*), '|', max(idPessoa), '|', CASE WHEN max(idContrato) IS NULL THEN 'NULL' ELSE CONCAT(max(idContrato), '') END, '|', max(dsSuma)) from cntEventoContrato");
        const QVariantMap eventoCpf{{"@dtEvento", now}, {"@dsSuma", "ATUALIZAÇÃO DO CPF(TELA LOGIN)"}, {"@flAvisar", false}, {"@idTipoEvento", 10},
                                    {"@idContrato", 0}, {"@idPessoa", 4}, {"@idMotivoCancelamento", QVariant()}};
        QTest::newRow("event recorded") << "SPIcntEventoContrato2" << eventoCpf << 1 << "" << evento << "1|4|NULL|ATUALIZAÇÃO DO CPF(TELA LOGIN)";
        // A copy of the accepted parameters with only the person changed, so the refusal is caused
        // by that one field.
        QVariantMap eventoSemPessoa = eventoCpf;
        eventoSemPessoa["@idPessoa"] = 999;
        // Nothing is inserted, so the count is 0, the maxima render as empty text, and the
        // contract shows as NULL.
        QTest::newRow("event: unknown person") << "SPIcntEventoContrato2" << eventoSemPessoa << 1 << "Pessoa não encontrada" << evento << "0||NULL|";

        const QString extra = QStringLiteral("select CONCAT(count(*), '|', max(tempoSolicitado), '|', max(dtSolicitacao)) from tbgSolicitacaoHoraExtra where idStatus = 1");
        const QVariantMap pedido{{"@tempoSolicitado", QDateTime(QDate(2024, 3, 15), QTime(20, 0))}, {"@idUsuarioSolicita", 2}, {"@idFilialSolicita", 1},
                                 {"@dsJustificativa", "Fechamento do inventário mensal da matriz."}};
        QTest::newRow("extra time requested") << "SPItbgSolicitacaoHoraExtra" << pedido << 1 << "" << extra
                                              << "1|2024-03-15 20:00:00.000|2024-03-15 10:00:00.000";
        QVariantMap semJustificativa = pedido;
        semJustificativa["@dsJustificativa"] = "   ";
        QTest::newRow("extra time: no justification") << "SPItbgSolicitacaoHoraExtra" << semJustificativa << 1 << "A justificativa é obrigatória" << extra << "0||";

        const QString lida = QStringLiteral("select CONCAT(count(*), '|', max(dtLeitura)) from tbgMensagemLida");
        // Called twice with the same user, message and time. Both calls must succeed and only one
        // read mark may exist.
        QTest::newRow("message read twice, one mark") << "SPItbgMensagemLida" << QVariantMap{{"@idUsuario", 2}, {"@idMensagem", 3}, {"@dtLeitura", now}} << 2 << ""
                                                      << lida << "1|2024-03-15 10:00:00.000";
        QTest::newRow("message: unknown") << "SPItbgMensagemLida" << QVariantMap{{"@idUsuario", 2}, {"@idMensagem", 999}, {"@dtLeitura", now}} << 1
                                          << "Mensagem não encontrada" << lida << "0|";

        const QString pedro = QStringLiteral("select CONCAT(B.qtBloqueia, '|', B.flApenasNotifica, '|', H.dsHistorico) from segUsuarioBloqueioAvisos B "
                                             "inner join segUsuarioBloqueioAvisosHistorico H on H.idUsuario = B.idUsuario and H.idTipoAviso = B.idTipoAviso "
                                             "where B.idUsuario = 6");
        // Person 6 has no watch in the demo data. The check joins the watch to its history, so a
        // successful insert must also write a history row.
        const QVariantMap registro{{"@idUsuario", 6}, {"@idTipoAviso", 3}, {"@qtVisto", 0}, {"@qtBloqueia", 3}, {"@nnQtdDias", 2}, {"@flApenasNotifica", true},
                                   {"@idUsuarioRegistro", 1}};
        QTest::newRow("watch registered") << "SPIsegUsuarioBloqueioAvisos" << registro << 1 << "" << pedro
                                          << QStringLiteral("3|1|{\"acao\":\"INCLUSÃO\",\"flApenasNotifica\":\"NÃO\",\"nnQtdDias\":2,\"qtBloqueia\":3,\"qtVisto\":0}");
        QVariantMap repetido = registro;
        repetido["@idUsuario"] = 2;
        repetido["@idTipoAviso"] = 1;
        // User 2 already has a watch of notice type 1 (watch 1). The refusal leaves it unchanged
        // at "0|3|1", with its single history row.
        QTest::newRow("watch: already registered") << "SPIsegUsuarioBloqueioAvisos" << repetido << 1 << "já está cadastrado" << bloqueio << "0|3|1";
        QVariantMap tipoDesconhecido = registro;
        tipoDesconhecido["@idTipoAviso"] = 7;
        // Nothing is written, so the join in the check query finds no row and one() returns "<no
        // row>".
        QTest::newRow("watch: unknown notice type") << "SPIsegUsuarioBloqueioAvisos" << tipoDesconhecido << 1 << "Tipo de pendência não encontrado" << pedro << "<no row>";

        const QVariantMap liberar{{"@idBloqueio", 1}, {"@qtVisto", 4}, {"@qtBloqueia", 6}, {"@nnQtdDias", 0}, {"@flApenasNotifica", false},
                                  {"@idUsuario", 2}, {"@idTipoAviso", 1}, {"@idUsuarioRegistro", 1}};
        // The update sets the counts to 4 and 6 and adds one history row, so the history count
        // goes from 1 to 2.
        QTest::newRow("watch changed") << "SPUsegUsuarioBloqueioAvisos" << liberar << 1 << "" << bloqueio << "4|6|2";
        QVariantMap negativo = liberar;
        negativo["@qtBloqueia"] = -1;
        QTest::newRow("watch: negative allowance") << "SPUsegUsuarioBloqueioAvisos" << negativo << 1 << "não podem ser negativas" << bloqueio << "0|3|1";

        const QString maria = QStringLiteral("select CONCAT((select count(*) from segUsuarioBloqueioAvisos where idUsuario = 2), '|', "
                                             "(select count(*) from segUsuarioBloqueioAvisosHistorico where idUsuario = 2))");
        // The watch row is deleted and one history row is added. The count for user 2 goes from
        // "1|1" (as the refusal row shows) to "0|2".
        QTest::newRow("watch removed, history kept") << "SPDsegUsuarioBloqueioAvisos2" << QVariantMap{{"@idBloqueio", 1}, {"@idUsuarioRegistro", 1}} << 1 << ""
                                                     << maria << "0|2";
        QTest::newRow("watch: remove unknown") << "SPDsegUsuarioBloqueioAvisos2" << QVariantMap{{"@idBloqueio", 999}, {"@idUsuarioRegistro", 1}} << 1
                                               << "Cadastro de bloqueio não encontrado (código 999)" << maria << "1|1";

        // Unlike the full update, this call changes only the two counts and adds no history row,
        // so the history count stays at 1.
        QTest::newRow("warnings counted") << "SPUsegUsuarioBloqueioAvisos_Quantidades" << QVariantMap{{"@idBloqueio", 1}, {"@qtVisto", 5}, {"@qtBloqueia", 3}}
                                          << 1 << "" << bloqueio << "5|3|1";
        QTest::newRow("warnings: unknown watch") << "SPUsegUsuarioBloqueioAvisos_Quantidades" << QVariantMap{{"@idBloqueio", 999}, {"@qtVisto", 5}, {"@qtBloqueia", 3}}
                                                 << 1 << "Cadastro de bloqueio não encontrado" << bloqueio << "0|3|1";
    }

    // Builds a fresh catalogue, calls the procedure the number of times the row asks, checks the
    // refusal text, then runs the check query on that catalogue.
    void procedures()
    {
        QFETCH(QString, proc);
        QFETCH(QVariantMap, params);
        QFETCH(int, calls);
        QFETCH(QString, error);
        QFETCH(QString, check);
        QFETCH(QString, expected);

        // this area's demo rows only, on a catalogue without the other areas' demo data
        TestCatalogue cat(false);
        QSqlDatabase db = cat.connection().database();
        // The demo inserts run in one transaction and must commit before any procedure is called.
        QVERIFY(db.transaction());
        ShellDb::demoMain(db);
        ShellDb::demoFolha(db);
        QVERIFY(db.commit());
        // Runs only on Postgres, after the commit and before the first procedure call.
        if (cat.connection().isPostgres())
            PgCatalog::resyncKeys(db);   // the demo rows carry their own keys

        // Keeps the message of the last refusal raised in the loop. It stays empty if every call
        // succeeded.
        QString raised;
        for (int i = 0; i < calls; ++i) {
            // A new procedure object for each call, with every parameter from the row set again.
            TStoredProc sp(&cat.connection(), proc);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                sp.setParam(it.key(), it.value());
            try {
                sp.execProc();
                // A call that does not throw must return 1.
                QCOMPARE(sp.retorno(), 1);
            } catch (const DbError &e) {
                // A refusal surfaces as a DbError. It is caught rather than failing the test, so
                // it can be compared with the expected text.
                raised = e.message();
            }
        }
        // An empty error column means every call must succeed. Otherwise the expected text only
        // has to appear somewhere within the raised message.
        if (error.isEmpty())
            QVERIFY2(raised.isEmpty(), qPrintable(raised));
        else
            QVERIFY2(raised.contains(error), qPrintable(QStringLiteral("raised: ") + raised));
        // Runs for every row, success or refusal. This confirms that a refused call left the data
        // as it was.
        QCOMPARE(one(check, &cat.connection()).toString(), expected);
    }
};

// Builds the test runner without a GUI application object.
QTEST_GUILESS_MAIN(TestShellSchema)
#include "tst_shell_schema.moc"
