#pragma once
#include <QSqlDatabase>
#include <QString>

// Opens the embedded replacement of the central database: <folder>/<database>.db as the main
// catalogue and the other catalogues as files beside it, attached under their names.
//
// Files are created only when asked (`create`): a new main catalogue gets the schema and, when
// `demo`, the demo data. An existing catalogue whose files have gone missing or were emptied is
// an error, never silently rebuilt. A sibling catalogue that a newer program adds is created
// beside an existing main one (the main catalogue lists the siblings it has).
//
// Every file uses a rollback journal: a transaction that writes several catalogues commits them
// together through SQLite's super-journal, so a crash leaves all of them before or all after.
// Readers share the files with one writer; the busy time-out lets several programs take turns.
//
// A catalogue that cannot be opened (not a database, damaged, read-only, a schema step that
// fails or is newer than the program) raises DbError naming the file: the connection is closed
// and the file left as it was.
namespace EmbeddedCatalog {

struct Options {
    QString folder;
    QString database = QStringLiteral("dbMoranzel");
    bool create = true;          // create missing files (the program allows it only on a first start)
    bool demo = true;            // a new main catalogue gets demo data
    int busyTimeoutMs = 30000;
};

// Opens a Qt connection named `connectionName` on the catalogue. Throws DbError (then no
// connection of that name is left).
QSqlDatabase open(const QString &connectionName, const Options &options);

// Applies the schema steps still missing in every attached catalogue, all in one transaction
// (used by open()). Refuses a catalogue whose steps are newer than the program.
void migrate(QSqlDatabase db, bool demo);

// Whether this catalogue was created with demo data.
bool isDemo(QSqlDatabase db);

// Runs a DDL or multi-statement text directly (no translation). Throws DbError.
void execScript(QSqlDatabase db, const QString &sql);

// File of a catalogue on an open connection ("main" or an attached name).
QString fileOf(QSqlDatabase db, const QString &catalogue = QStringLiteral("main"));

// The engine's English text of a failure, said in Portuguese and naming the file it concerns.
// Texts it does not know are returned as they are.
QString errorText(const QString &engineText, const QString &file);
}
