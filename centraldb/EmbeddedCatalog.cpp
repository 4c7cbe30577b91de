#include "EmbeddedCatalog.h"
#include "DbError.h"
#include "Schema.h"
#include "SqliteFunctions.h"
#include "SqliteHandle.h"
#include "Steps.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
}

int userVersion(QSqlDatabase db, const QString &schema)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA \"%1\".user_version").arg(schema)) || !q.next())
        return 0;
    return q.value(0).toInt();
}

}

namespace Schema {

QStringList otherCatalogues()
{
    return {QStringLiteral("dbFolha"), QStringLiteral("dbSeguranca"), QStringLiteral("dbTALMUR"), QStringLiteral("dbTrevamo"),
            QStringLiteral("dbMoranzel2")};
}

QString withCollation(const QString &ddl)
{
    static const QRegularExpression re(QStringLiteral("\\b(N?VARCHAR|N?CHAR)\\s*\\(\\s*(\\d+|MAX)\\s*\\)(?!\\s*COLLATE)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = ddl;
    out.replace(re, QStringLiteral("\\1(\\2) COLLATE CI_AS"));
    return out;
}

}

namespace EmbeddedCatalog {

void execScript(QSqlDatabase db, const QString &sql)
{
    sqlite3 *h = sqliteHandle(db.driver()->handle());
    if (!h)
        throw DbError(QStringLiteral("Conexão embutida não está aberta."));
    char *err = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(h, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "erro desconhecido");
        sqlite3_free(err);
        throw DbError(msg);
    }
}

bool isDemo(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT flDemo FROM main._catalogo")) && q.next() && q.value(0).toInt() == 1;
}

void migrate(QSqlDatabase db, bool demoForNew)
{
    const bool fresh = userVersion(db, QStringLiteral("main")) == 0;
    if (fresh) {
        exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS main._catalogo (flDemo INTEGER NOT NULL, dtCriacao TEXT)"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO main._catalogo (flDemo, dtCriacao) SELECT ?, datetime('now','localtime') WHERE NOT EXISTS (SELECT 1 FROM main._catalogo)"));
        q.addBindValue(demoForNew ? 1 : 0);
        q.exec();
    }
    const bool demo = isDemo(db);
    QMap<QString, int> applied;
    for (const SchemaStep &step : Schema::steps()) {
        const QString cat = step.catalogue.isEmpty() ? QStringLiteral("main") : step.catalogue;
        if (!applied.contains(cat))
            applied[cat] = userVersion(db, cat);
        if (step.version <= applied[cat])
            continue;
        // DDL and demo rows of one step land together or not at all
        exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            // another program may have applied it while we waited for the lock
            if (userVersion(db, cat) >= step.version) {
                exec(db, QStringLiteral("COMMIT"));
                applied[cat] = userVersion(db, cat);
                continue;
            }
            QString ddl = Schema::withCollation(step.ddl);
            if (cat != QLatin1String("main")) {
                // unqualified CREATE statements go to the step's catalogue
                static const QRegularExpression create(QStringLiteral("\\bCREATE\\s+(TABLE|VIEW|INDEX|UNIQUE\\s+INDEX|TRIGGER)\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(?![\\w]+\\.)"),
                                                       QRegularExpression::CaseInsensitiveOption);
                ddl.replace(create, QStringLiteral("CREATE \\1 \\2%1.").arg(cat));
            }
            if (!ddl.trimmed().isEmpty())
                execScript(db, ddl);
            if (demo && step.demo)
                step.demo(db);
            exec(db, QStringLiteral("PRAGMA \"%1\".user_version = %2").arg(cat).arg(step.version));
            exec(db, QStringLiteral("COMMIT"));
        } catch (const DbError &e) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw DbError(QStringLiteral("Falha ao atualizar o catálogo %1 (passo %2): %3").arg(cat).arg(step.version).arg(e.message()));
        } catch (...) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        applied[cat] = step.version;
    }
}

QSqlDatabase open(const QString &connectionName, const Options &o)
{
    if (o.database.isEmpty() || o.database.contains(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]"))))
        throw DbError(QStringLiteral("Nome de catálogo inválido: %1").arg(o.database));
    QDir dir(o.folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw DbError(QStringLiteral("Não foi possível criar a pasta do banco de dados: %1").arg(o.folder));

    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(dir.filePath(o.database + QStringLiteral(".db")));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(o.busyTimeoutMs));
    if (!db.open())
        throw DbError(db.lastError().text());
    sqlite3 *h = sqliteHandle(db.driver()->handle());
    if (!h)
        throw DbError(QStringLiteral("O driver SQLite não expõe sua conexão."));
    SqliteFunctions::install(h);
    sqlite3_busy_timeout(h, o.busyTimeoutMs);

    exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    for (const QString &cat : Schema::otherCatalogues()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(cat));
        q.addBindValue(dir.filePath(cat + QStringLiteral(".db")));
        if (!q.exec())
            throw DbError(q.lastError().databaseText());
        exec(db, QStringLiteral("PRAGMA \"%1\".journal_mode = WAL").arg(cat));
        exec(db, QStringLiteral("PRAGMA \"%1\".synchronous = NORMAL").arg(cat));
    }
    Schema::registerProcedures();
    migrate(db, o.demo);
    for (const QString &script : Schema::sessionScripts())
        execScript(db, script);
    return db;
}

}
