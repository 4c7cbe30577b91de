#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>

// The central catalogue on a PostgreSQL server: one database whose schemas are the catalogues
// (`main` for the session's own, `dbfolha`, `dbseguranca`, ... for the others), so the client's
// cross-catalogue names keep working. The same numbered schema steps as the embedded catalogue
// create and upgrade it (each schema lists the steps it has in `_passo`); the same C++ procedures
// run on it inside a server transaction.
//
// Server text: "pgsql:<host>[:<port>][/<database>]". Without a database name the catalogue's
// name (lower case) is used.
namespace PgCatalog {

struct Options {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database;            // the PostgreSQL database
    QString user;
    QString password;
    int connectTimeoutSeconds = 10;
    QString sslMode = QStringLiteral("prefer");   // disable | allow | prefer | require | verify-ca | verify-full
    QString appName = QStringLiteral("Varnelo");
    bool create = true;          // create the database and its schema when missing
    bool demo = true;            // a new catalogue gets demo data
};

// Whether `server` names a PostgreSQL server, and its parts. `catalogue` gives the database
// name when the server text has none.
bool isServer(const QString &server);
Options parse(const QString &server, const QString &catalogue);

// Opens a Qt connection named `connectionName` (creating and upgrading the catalogue as the
// options allow). Throws DbError; then no connection of that name is left.
QSqlDatabase open(const QString &connectionName, const Options &options);

// Connects without touching the schema (administration: creating, copying, dropping).
QSqlDatabase connect(const QString &connectionName, const Options &options);
void disconnect(const QString &connectionName);

// Creates the database itself when it is missing (through the server's maintenance database).
// Returns false when it already existed.
bool createDatabase(const Options &options);
// Drops a database (a failed copy leaves nothing behind).
void dropDatabase(const Options &options);
bool databaseExists(const Options &options);

// Applies the missing schema steps, one transaction; refuses a catalogue newer than the program.
// `progress` (optional) hears each step applied: (done, total).
void migrate(QSqlDatabase db, bool demo, const std::function<void(int, int)> &progress = {});
// Whether the catalogue has its schema (the main schema lists its steps).
bool hasCatalogue(QSqlDatabase db);
// Brings every identity key past the highest key in its table (after rows written with their keys).
void resyncKeys(QSqlDatabase db);
// The per-session settings and the session views; run on every new connection.
void prepareSession(QSqlDatabase db);

// The schema steps' SQLite DDL in PostgreSQL's form, one statement an item.
QStringList ddl(const QString &sqliteDdl);
// Runs SQL statements in the common form (fixtures, scripts): DDL is converted first.
void execScript(QSqlDatabase db, const QString &sql);

// The server's text of a failure said in Portuguese (refusals of the schema named as the embedded
// engine names them). `server` names the server in connection failures.
QString errorText(const QString &serverText, const QString &sqlState, const QString &server = QString());

// Whether the transaction of a PostgreSQL connection is open (also when a failed statement left
// it aborted).
bool inTransaction(const QSqlDatabase &db);
bool isPostgres(const QSqlDatabase &db);
// Whether a failed statement spoiled the open transaction (COMMIT would only roll it back).
bool transactionSpoiled(const QSqlDatabase &db);
// A name as the schema steps spell it ("nmitem" -> "nmItem"); names it does not know unchanged.
QString canonicalName(const QString &name);

// Where a column of a query's result comes from: a table's column (with whether it is the
// table's identity key), or an expression. Read from the result without asking the server, so it
// also holds while a forward-only reader has rows pending.
struct ColumnOrigin {
    bool tableColumn = false;
    bool identity = false;
};
ColumnOrigin columnOrigin(const QSqlQuery &q, int column);

// Schemas of the catalogues, main first.
QStringList schemas();
}
