#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The embedded catalogues' schema as numbered steps. Each step creates or changes objects of one
// catalogue; a file records the last step applied to it (PRAGMA user_version), so a later step
// adds its tables and procedures without touching the data already there.
//
// DDL is SQLite with two conveniences: VARCHAR(n)/CHAR(n)/NVARCHAR(n) columns get the CI_AS
// collation (SQL Server's case-insensitive comparison) and statements are separated by ';'.
struct SchemaStep {
    int version;                 // unique, increasing; never renumber a step that has shipped
    QString catalogue;           // "main" or the attached catalogue's name ("dbFolha", ...)
    QString ddl;
    // Demo rows, run once on a demo catalogue after the DDL (all catalogues attached).
    std::function<void(QSqlDatabase &)> demo;
};

namespace Schema {
// Every step, in version order (Steps.cpp lists them).
const QList<SchemaStep> &steps();
// Views that join several catalogues: SQLite keeps such views only per connection, so they are
// created as TEMP views each time a catalogue is opened ("CREATE TEMP VIEW IF NOT EXISTS ...").
QStringList sessionScripts();
// The catalogues kept beside the main one and attached under their names.
QStringList otherCatalogues();
// Adds COLLATE CI_AS to the text column types of a DDL text.
QString withCollation(const QString &ddl);
// Refuses texts longer than their column's VARCHAR(n)/NVARCHAR(n)/CHAR(n), as SQL Server does
// ("Os dados de texto seriam truncados: coluna <c> da tabela <t> aceita no máximo <n> caracteres."),
// in every table of every attached catalogue: triggers made from the tables as they are. Run after
// the schema steps on every open; writes only when a table changed since (TextLimits.cpp).
void ensureTextLimits(QSqlDatabase db);
}
