#pragma once
#include <QString>

// Turns the client's T-SQL text into the SQLite dialect of the embedded engine.
// Only the forms the client uses are translated; anything else passes unchanged.
//   (NoLock), WITH (NOLOCK)        -> removed
//   cat..tbl, cat.dbo.tbl         -> cat.tbl (the main catalogue's name -> main)
//   dbo.tbl, dbo.f(               -> tbl, f(
//   TOP n, TOP (n), TOP (:p)       -> LIMIT at the end of the same SELECT
//   ISNULL(                       -> IFNULL(
//   LEFT( RIGHT(                  -> _LEFT( _RIGHT(
//   DATEDIFF/DATEADD/DATEPART(part -> the part as a quoted text
//   CAST(x AS DATE|DATETIME)      -> _CAST_DATE(x) / _CAST_DATETIME(x)
//   N'text'                       -> 'text'
namespace SqlTranslate {
QString toSqlite(const QString &tsql, const QString &mainCatalogue);
}
