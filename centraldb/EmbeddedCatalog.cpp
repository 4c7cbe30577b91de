/*
 * Opens a set of SQLite files as one catalogue and brings their schema up to date. open() checks
 * the name and folder and opens the main file with a busy time-out and extra SQL functions. It
 * makes sure each file can be read and written before anything is written, then attaches each
 * sibling named by otherCatalogues. Every file gets a rollback journal and FULL sync, and then
 * migrate() applies the missing schema steps in one IMMEDIATE transaction. Each catalogue records
 * its applied step numbers in _passo and its highest number in user_version, while main records
 * its siblings and its demo flag. Any failure in open closes the connection, deletes the files
 * this call created and raises a Portuguese message naming the file.
 */
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/StepCheck.h"
#include "centraldb/DbError.h"
#include "centraldb/Schema.h"
#include "centraldb/SqliteFunctions.h"
#include "centraldb/SqliteHandle.h"
#include "centraldb/Steps.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// Prefers the engine's own text over Qt's wrapper so that errorText can match SQLite's English
// phrases.
QString engineText(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

sqlite3 *handleOf(QSqlDatabase db)
{
    // Throws instead of returning null, so callers can hand the result straight to sqlite3
    // functions.
    sqlite3 *h = db.isOpen() ? sqliteHandle(db.driver()->handle()) : nullptr;
    if (!h)
        throw DbError(QStringLiteral("Conexão embutida não está aberta."));
    return h;
}

void exec(QSqlDatabase db, const QString &sql, const QString &file = QString())
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(EmbeddedCatalog::errorText(engineText(q.lastError()), file.isEmpty() ? EmbeddedCatalog::fileOf(db) : file));
}

int userVersion(QSqlDatabase db, const QString &schema)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA \"%1\".user_version").arg(schema)) || !q.next())
        throw DbError(EmbeddedCatalog::errorText(engineText(q.lastError()), EmbeddedCatalog::fileOf(db, schema)));
    return q.value(0).toInt();
}

bool hasTable(QSqlDatabase db, const QString &schema, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master WHERE type = 'table' AND name = ?").arg(schema));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        throw DbError(EmbeddedCatalog::errorText(engineText(q.lastError()), EmbeddedCatalog::fileOf(db, schema)));
    return q.value(0).toInt() > 0;
}

// Reads the file's header and schema before anything is written to it: a file that is not a
// database, is damaged or cannot be written is refused while it is still untouched.
int checkReadable(QSqlDatabase db, const QString &schema, const QString &file)
{
    QSqlQuery q(db);
    // Counting sqlite_master forces SQLite to read the header and schema, so a non-database or
    // damaged file fails here while it is still untouched.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(schema)) || !q.next())
        throw DbError(EmbeddedCatalog::errorText(engineText(q.lastError()), file));
    const int objects = q.value(0).toInt();
    // The statement is finished before the read-only check so that it holds nothing open on the
    // file.
    q.finish();
    // sqlite3_db_readonly gives 1 for read-only and -1 for an unknown schema name, and only 1 is
    // refused. The English text makes errorText produce its read-only message. The object count is
    // returned so that open() can tell an empty main file apart.
    if (sqlite3_db_readonly(handleOf(db), schema.toUtf8().constData()) == 1)
        throw DbError(EmbeddedCatalog::errorText(QStringLiteral("attempt to write a readonly database"), file));
    return objects;
}

QString notFound(const QString &file) { return QStringLiteral("O banco de dados %1 não foi encontrado.").arg(QDir::toNativeSeparators(file)); }

const QString kSteps = QStringLiteral("_passo");

// A step with no catalogue belongs to main.
QString catalogueOf(const SchemaStep &step) { return step.catalogue.isEmpty() ? QStringLiteral("main") : step.catalogue; }

// The steps applied to a catalogue. Areas number their steps in separate ranges, so a new step of
// a lower area (shell 103) can arrive after a higher one (inventory 390): each catalogue keeps the
// list of what it has, not only the highest number. A catalogue from before the list had every
// step up to its user_version.
QSet<int> appliedSteps(QSqlDatabase db, const QString &cat)
{
    QSet<int> out;
    if (hasTable(db, cat, kSteps)) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT nrPasso FROM \"%1\".%2").arg(cat, kSteps)))
            throw DbError(EmbeddedCatalog::errorText(engineText(q.lastError()), EmbeddedCatalog::fileOf(db, cat)));
        while (q.next())
            out.insert(q.value(0).toInt());
        return out;
    }
    // Fallback for a catalogue without _passo: a user_version of 390 on main counts as every main
    // step numbered up to 390.
    const int v = userVersion(db, cat);
    for (const SchemaStep &step : Schema::steps())
        if (catalogueOf(step) == cat && step.version <= v)
            out.insert(step.version);
    return out;
}

// A catalogue changed by a newer program must not be written by this one.
void refuseNewer(QSqlDatabase db)
{
    // Passes the applied steps only where the _passo list exists, and an empty set otherwise,
    // along with each file's name and user_version.
    Schema::refuseNewer(catalogueOf, [&](const QString &cat) { return hasTable(db, cat, kSteps) ? appliedSteps(db, cat) : QSet<int>(); },
                        [&](const QString &cat) { return QDir::toNativeSeparators(EmbeddedCatalog::fileOf(db, cat)); },
                        [&](const QString &cat) { return userVersion(db, cat); });
}

const QString kRegistry = QStringLiteral("_catalogo_anexo");

// The siblings the main catalogue has; empty optional-like flag when it keeps no list (a
// catalogue created before the list existed: every sibling was created with it).
bool registeredSiblings(QSqlDatabase db, QSet<QString> &out)
{
    // Returning false means "no list": open() then expects every sibling file, and needsWork asks
    // for a migration that creates the list.
    if (!hasTable(db, QStringLiteral("main"), kRegistry))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT nmCatalogo FROM main.%1").arg(kRegistry)))
        throw DbError(EmbeddedCatalog::errorText(engineText(q.lastError()), EmbeddedCatalog::fileOf(db)));
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return true;
}

// Only reads, so an up-to-date catalogue opens without a write transaction. It returns true when
// any catalogue lacks _passo, any step is unapplied, the sibling list is missing or a sibling is
// unlisted.
bool needsWork(QSqlDatabase db)
{
    QMap<QString, QSet<int>> applied;
    for (const SchemaStep &step : Schema::steps()) {
        const QString cat = catalogueOf(step);
        if (!applied.contains(cat)) {
            if (!hasTable(db, cat, kSteps))
                return true;   // the list of applied steps is made on the next migration
            applied[cat] = appliedSteps(db, cat);
        }
        if (!applied[cat].contains(step.version))
            return true;
    }
    QSet<QString> listed;
    if (!registeredSiblings(db, listed))
        return true;
    for (const QString &cat : Schema::otherCatalogues())
        if (!listed.contains(cat.toLower()))
            return true;
    return false;
}

}

namespace Schema {

QStringList otherCatalogues()
{
    // open() attaches these five files in this order, each as <name>.db beside the main file.
    return {QStringLiteral("dbFolha"), QStringLiteral("dbSeguranca"), QStringLiteral("dbTALMUR"), QStringLiteral("dbTrevamo"),
            QStringLiteral("dbMoranzel2")};
}

QString withCollation(const QString &ddl)
{
    // Adds COLLATE CI_AS after each CHAR, NCHAR, VARCHAR or NVARCHAR size not already followed by
    // COLLATE. For example, "VARCHAR(60) NOT NULL" becomes "VARCHAR(60) COLLATE CI_AS NOT NULL",
    // and "NVARCHAR(MAX)" becomes "NVARCHAR COLLATE CI_AS".
    static const QRegularExpression re(QStringLiteral("\\b(N?VARCHAR|N?CHAR)\\s*\\(\\s*(\\d+|MAX)\\s*\\)(?!\\s*COLLATE)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // VARCHAR(MAX) is a type name SQLite cannot read: the column keeps no size (and no limit)
    QString out;
    qsizetype from = 0;
    for (auto it = re.globalMatch(ddl); it.hasNext();) {
        const auto m = it.next();
        // Text between matches is copied unchanged. The tail after the last match is added once
        // the loop ends.
        out += QStringView(ddl).mid(from, m.capturedStart() - from);
        const bool semLimite = m.captured(2).compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0;
        out += semLimite ? m.captured(1) + QStringLiteral(" COLLATE CI_AS") : m.captured(1) + u'(' + m.captured(2) + QStringLiteral(") COLLATE CI_AS");
        from = m.capturedEnd();
    }
    out += QStringView(ddl).mid(from);
    return out;
}

}

namespace EmbeddedCatalog {

QString fileOf(QSqlDatabase db, const QString &catalogue)
{
    sqlite3 *h = db.isOpen() ? sqliteHandle(db.driver()->handle()) : nullptr;
    // sqlite3_db_filename gives an empty string for a temporary or in-memory database. The
    // fallback is the connection's name for main, or the catalogue name itself, so a message
    // always names something.
    const char *f = h ? sqlite3_db_filename(h, catalogue.toUtf8().constData()) : nullptr;
    if (f && *f)
        return QString::fromUtf8(f);
    return catalogue == QLatin1String("main") ? db.databaseName() : catalogue;
}

QString errorText(const QString &engineText, const QString &file)
{
    const QString t = engineText.trimmed();
    const QString f = QDir::toNativeSeparators(file);
    // Case-insensitive substring tests where the first matching group wins. For example,
    // checkReadable's "attempt to write a readonly database" becomes the read-only message, and
    // unknown texts come back trimmed.
    auto has = [&t](const char *s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (has("file is not a database") || has("file is encrypted"))
        return QStringLiteral("O arquivo %1 não é um banco de dados válido.").arg(f);
    if (has("disk image is malformed") || has("malformed database schema") || has("database corruption"))
        return QStringLiteral("O banco de dados %1 está danificado.").arg(f);
    if (has("readonly database") || has("read-only database"))
        return QStringLiteral("O banco de dados %1 está somente para leitura: não é possível gravar nele.").arg(f);
    if (has("database is locked") || has("database table is locked") || has("database schema is locked"))
        return QStringLiteral("O banco de dados %1 está bloqueado por outro programa. Tente novamente em instantes.").arg(f);
    if (has("database or disk is full"))
        return QStringLiteral("Disco cheio: não foi possível gravar em %1.").arg(f);
    if (has("unable to open database file"))
        return QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(f);
    if (has("disk I/O error"))
        return QStringLiteral("Erro de leitura ou gravação no disco em %1.").arg(f);
    return t;
}

void execScript(QSqlDatabase db, const QString &sql)
{
    sqlite3 *h = handleOf(db);
    char *err = nullptr;
    const QByteArray text = sql.toUtf8();
    // sqlite3_exec runs every statement in the text and stops at the first failure. Earlier
    // statements stay applied unless an enclosing transaction is rolled back.
    if (sqlite3_exec(h, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "erro desconhecido");
        // The message is copied before SQLite's buffer is freed, and sqlite3_free accepts null.
        sqlite3_free(err);
        throw DbError(errorText(msg, fileOf(db)));
    }
}

bool isDemo(QSqlDatabase db)
{
    QSqlQuery q(db);
    // A failed query, such as one on a catalogue without _catalogo, reads as not demo.
    return q.exec(QStringLiteral("SELECT flDemo FROM main._catalogo")) && q.next() && q.value(0).toInt() == 1;
}

void migrate(QSqlDatabase db, bool demoForNew)
{
    // Checked before taking any lock, so a newer file is refused even when nothing needs work.
    refuseNewer(db);
    if (!needsWork(db))
        return;
    // every missing step of every catalogue, and the list of siblings, land together or not at
    // all: a step that fails leaves the files as they were
    exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    // Holds the step being applied, and stays 0 while only bookkeeping runs, so the error names a
    // step only when one failed.
    int current = 0;
    QString currentCat;
    try {
        // another program may have changed them while we waited for the lock
        refuseNewer(db);
        // Only the first migration of a main file records the demo flag and creation time. An
        // existing flag is never changed.
        if (!hasTable(db, QStringLiteral("main"), QStringLiteral("_catalogo"))) {
            exec(db, QStringLiteral("CREATE TABLE main._catalogo (flDemo INTEGER NOT NULL, dtCriacao TEXT)"));
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO main._catalogo (flDemo, dtCriacao) VALUES (?, datetime('now','localtime'))"));
            q.addBindValue(demoForNew ? 1 : 0);
            if (!q.exec())
                throw DbError(errorText(engineText(q.lastError()), fileOf(db)));
        }
        exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (nmCatalogo TEXT PRIMARY KEY)").arg(kRegistry));
        for (const QString &cat : Schema::otherCatalogues()) {
            QSqlQuery q(db);
            // INSERT OR IGNORE lets repeated migrations add only siblings that are newly named.
            q.prepare(QStringLiteral("INSERT OR IGNORE INTO main.%1 (nmCatalogo) VALUES (?)").arg(kRegistry));
            q.addBindValue(cat);
            if (!q.exec())
                throw DbError(errorText(engineText(q.lastError()), fileOf(db)));
        }
        // Read after the insert above, so a brand-new catalogue gets its demo rows in this same
        // transaction.
        const bool demo = isDemo(db);
        QMap<QString, QSet<int>> applied;
        for (const SchemaStep &step : Schema::steps()) {
            const QString cat = catalogueOf(step);
            if (!applied.contains(cat)) {
                // The first time a catalogue is met, its _passo list is created. Steps inferred
                // from user_version are written into it, so older files switch to the list.
                applied[cat] = appliedSteps(db, cat);
                exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\".%2 (nrPasso INTEGER PRIMARY KEY)").arg(cat, kSteps));
                for (int n : applied[cat])
                    exec(db, QStringLiteral("INSERT OR IGNORE INTO \"%1\".%2 (nrPasso) VALUES (%3)").arg(cat, kSteps).arg(n));
            }
            if (applied[cat].contains(step.version))
                continue;
            current = step.version;
            currentCat = cat;
            // a server-only step (planner statistics) has nothing for this engine
            QString ddl = Schema::isServerOnly(step) ? QString() : Schema::withCollation(step.ddl);
            // Unqualified CREATE statements are qualified with the catalogue, and already
            // qualified names are left alone. In dbFolha, "CREATE TABLE IF NOT EXISTS tbX ("
            // becomes "CREATE TABLE IF NOT EXISTS dbFolha.tbX (".
            if (cat != QLatin1String("main")) {
                // unqualified CREATE statements go to the step's catalogue
                static const QRegularExpression create(QStringLiteral("\\bCREATE\\s+(TABLE|VIEW|INDEX|UNIQUE\\s+INDEX|TRIGGER)\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(?![\\w]+\\.)"),
                                                       QRegularExpression::CaseInsensitiveOption);
                ddl.replace(create, QStringLiteral("CREATE \\1 \\2%1.").arg(cat));
            }
            // A server-only step has no text here but is still recorded as applied below.
            if (!ddl.trimmed().isEmpty())
                execScript(db, ddl);
            // Demo rows are written only into a demo catalogue, and only for steps that define
            // them.
            if (demo && step.demo)
                step.demo(db);
            exec(db, QStringLiteral("INSERT INTO \"%1\".%2 (nrPasso) VALUES (%3)").arg(cat, kSteps).arg(step.version));
            // the highest number stays in user_version too: an older program refuses the file
            if (step.version > userVersion(db, cat))
                exec(db, QStringLiteral("PRAGMA \"%1\".user_version = %2").arg(cat).arg(step.version));
            // Marks the step applied so the same catalogue's later steps see it in this run.
            applied[cat].insert(step.version);
        }
        exec(db, QStringLiteral("COMMIT"));
    } catch (const DbError &e) {
        // Rolls back every catalogue at once. An error from ROLLBACK itself is ignored so the
        // original error is the one raised.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        if (current == 0)
            throw;
        throw DbError(QStringLiteral("Falha ao atualizar o banco de dados %1 (passo %2): %3")
                          .arg(QDir::toNativeSeparators(fileOf(db, currentCat)))
                          .arg(current)
                          .arg(e.message()));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

QSqlDatabase open(const QString &connectionName, const Options &o)
{
    if (o.database.isEmpty() || o.database.contains(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]"))))
        throw DbError(QStringLiteral("Nome de catálogo inválido: %1").arg(o.database));
    QDir dir(o.folder);
    if (!dir.exists()) {
        if (!o.create)
            throw DbError(QStringLiteral("A pasta do banco de dados %1 não foi encontrada.").arg(QDir::toNativeSeparators(o.folder)));
        if (!dir.mkpath(QStringLiteral(".")))
            throw DbError(QStringLiteral("Não foi possível criar a pasta do banco de dados: %1").arg(QDir::toNativeSeparators(o.folder)));
    }
    const QString mainFile = dir.filePath(o.database + QStringLiteral(".db"));
    // Without create, a missing main file is an error and is never rebuilt.
    const bool mainExisted = QFileInfo::exists(mainFile);
    if (!mainExisted && !o.create)
        throw DbError(notFound(mainFile));

    QStringList created;   // files this call made: removed again when it fails
    if (!mainExisted)
        created << mainFile;
    // An earlier connection of the same name is dropped so that a fresh one can be added.
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);

    // The connection copy lives in its own block so it is gone before removeDatabase runs. Only
    // files this call made are deleted, with their -journal files.
    auto fail = [&](const QString &message) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
        for (const QString &f : std::as_const(created)) {
            QFile::remove(f);
            QFile::remove(f + QStringLiteral("-journal"));
        }
        throw DbError(message);
    };

    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(mainFile);
        // The busy time-out is set both through the Qt driver option and directly on the SQLite
        // handle below.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(o.busyTimeoutMs));
        if (!db.open())
            throw DbError(errorText(engineText(db.lastError()), mainFile));
        sqlite3 *h = handleOf(db);
        // The extra SQL functions are installed before any query or schema step runs.
        SqliteFunctions::install(h);
        sqlite3_busy_timeout(h, o.busyTimeoutMs);

        const int objects = checkReadable(db, QStringLiteral("main"), mainFile);
        // No objects and user_version 0 means a new or zero-length file. Only create allows
        // filling it.
        const bool emptyMain = objects == 0 && userVersion(db, QStringLiteral("main")) == 0;
        if (emptyMain && !o.create)
            throw DbError(QStringLiteral("O banco de dados %1 está vazio.").arg(QDir::toNativeSeparators(mainFile)));

        QSet<QString> listed;
        // An empty main file has no list, and its siblings are all new.
        const bool keepsList = !emptyMain && registeredSiblings(db, listed);
        for (const QString &cat : Schema::otherCatalogues()) {
            const QString file = dir.filePath(cat + QStringLiteral(".db"));
            if (!QFileInfo::exists(file)) {
                // a sibling this catalogue never had (added by a newer program) is created beside it
                const bool expected = !emptyMain && (!keepsList || listed.contains(cat.toLower()));
                if (expected && !o.create)
                    throw DbError(notFound(file));
                created << file;
            }
            QSqlQuery q(db);
            // ATTACH creates the file when it does not exist.
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(cat));
            q.addBindValue(file);
            if (!q.exec())
                throw DbError(errorText(engineText(q.lastError()), file));
            checkReadable(db, cat, file);
        }

        // one journal kind for every file: a rollback journal, so that a transaction over several
        // catalogues commits them together (a write-ahead log commits each file on its own)
        for (const QString &cat : QStringList{QStringLiteral("main")} + Schema::otherCatalogues()) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA \"%1\".journal_mode = DELETE").arg(cat)) || !q.next())
                throw DbError(errorText(engineText(q.lastError()), fileOf(db, cat)));
            if (q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
                throw DbError(errorText(QStringLiteral("database is locked"), fileOf(db, cat)));
            q.finish();
            exec(db, QStringLiteral("PRAGMA \"%1\".synchronous = FULL").arg(cat));
        }
        // Foreign keys are enforced for this connection.
        exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        Schema::registerProcedures();
        // Migration runs after the procedures are registered, since demo steps may call them.
        // Limits and session scripts come last, on the migrated schema.
        migrate(db, o.demo);
        // declared text lengths, as the server enforces them (writes only when a table changed)
        Schema::ensureTextLimits(db);
        for (const QString &script : Schema::sessionScripts())
            execScript(db, script);
        return db;
    } catch (const DbError &e) {
        // Errors from other code that are not DbError are converted the same way, so the caller
        // sees only DbError.
        fail(e.message());
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
    return QSqlDatabase();
}

}
