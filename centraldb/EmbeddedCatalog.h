#pragma once
#include <QSqlDatabase>
#include <QString>

// Opens (and when missing creates) the embedded replacement of the central database:
// <folder>/<database>.db as the main catalogue and the other catalogues as files beside it,
// attached under their names. New files get the schema; a new main catalogue gets demo data
// unless `demo` is false. WAL and a busy time-out let several programs share one catalogue.
namespace EmbeddedCatalog {

struct Options {
    QString folder;
    QString database = QStringLiteral("dbMoranzel");
    bool demo = true;
    int busyTimeoutMs = 30000;
};

// Opens a Qt connection named `connectionName` on the catalogue. Throws DbError.
QSqlDatabase open(const QString &connectionName, const Options &options);

// Applies the schema steps still missing in every attached catalogue (used by open()).
void migrate(QSqlDatabase db, bool demo);

// Whether this catalogue was created with demo data.
bool isDemo(QSqlDatabase db);

// Runs a DDL or multi-statement text directly (no translation). Throws DbError.
void execScript(QSqlDatabase db, const QString &sql);
}
