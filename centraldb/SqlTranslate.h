#pragma once
#include <QHash>
#include <QMetaType>
#include <QString>

// Turns the client's T-SQL text into the dialect of the engine that runs it: SQLite for the
// embedded engine, PostgreSQL for a central server. Only the forms the client uses are
// translated; anything else passes unchanged.
//   (NoLock), WITH (NOLOCK)        -> removed (on PostgreSQL every table hint)
//   cat..tbl, cat.dbo.tbl         -> cat.tbl (the main catalogue's name -> main)
//   dbo.tbl, dbo.f(               -> tbl, f(
//   TOP n, TOP (n), TOP (:p)       -> LIMIT at the end of the same SELECT
//   ISNULL(                       -> IFNULL( / COALESCE(
//   LEFT( RIGHT(                  -> _LEFT( _RIGHT(
//   DATEDIFF/DATEADD/DATEPART(part -> the part as a quoted text
//   CAST(x AS DATE|DATETIME)      -> _CAST_DATE(x) / _CAST_DATETIME(x)
//   CONVERT, CAST to numbers      -> _CONVERT('type', n, s, x[, style]) (on PostgreSQL read back as
//                                    the type by _AS_INT, _AS_NUMERIC, ...)
//   FORMAT(                       -> _FORMAT(
//   a + b                         -> a || b for two texts, _ADD(a, b) when the types are unknown
//   N'text'                       -> 'text'
// PostgreSQL only:
//   a [NOT] LIKE b [ESCAPE c]     -> [NOT] _like(a, b[, c]) (its LIKE refuses case-insensitive texts)
//   REPLACE(                      -> _REPLACE(
//   IIF(c, a, b)                  -> CASE WHEN c THEN a ELSE b END
//   [name], "name"                -> "name" in lower case (the catalogue's names are unquoted)
//   SELECT x AS Alias             -> AS "Alias" in the outermost select list, so the alias keeps its case
namespace SqlTranslate {
QString toSqlite(const QString &tsql, const QString &mainCatalogue);
// `bound` gives the types of the values bound to named placeholders (name without ':', lower
// case): numbers and dates are written CAST(:name AS ...), because the server otherwise takes a
// placeholder beside '+' or in a function for a text (:a + :b would join two numbers).
QString toPostgres(const QString &tsql, const QString &mainCatalogue, const QHash<QString, QMetaType::Type> &bound = {});
}
