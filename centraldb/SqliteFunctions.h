#pragma once
#include <QString>
struct sqlite3;

// What the embedded engine adds to every SQLite connection so that the client's T-SQL behaves
// as on the server: the CI_AS collation (case-insensitive, accent-sensitive, trailing blanks
// ignored), LIKE with SQL Server's [set] syntax under the same comparison, and the T-SQL
// functions the client calls (GETDATE, CONCAT, YEAR, MONTH, DAY, DATEADD, DATEDIFF, DATEPART,
// LEN, LEFT, RIGHT, CHARINDEX, REPLICATE, UPPER, LOWER, formatarCPF, SCOPE_IDENTITY, NEWID, ...).
namespace SqliteFunctions {
void install(sqlite3 *db);

// Exposed for tests: SQL Server LIKE semantics under the CI_AS comparison.
bool like(const QString &text, const QString &pattern, QChar escape = QChar());
int compareCI_AS(const QString &a, const QString &b);
QString formatarCPF(const QString &cpf);
}
