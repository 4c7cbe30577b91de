#pragma once
#include <QString>
struct sqlite3;

// What the embedded engine adds to every SQLite connection so that the client's T-SQL behaves
// as on the server: the CI_AS collation (case-insensitive, accent-sensitive, trailing blanks
// ignored; accented letters sort beside plain ones) and CI_AI (accents ignored too), LIKE with
// SQL Server's [set] syntax under the same comparison, and the T-SQL functions the client calls
// (GETDATE, CONCAT, YEAR, MONTH, DAY, DATEADD, DATEDIFF, DATEPART, LEN, LEFT, RIGHT, CHARINDEX,
// REPLICATE, UPPER, LOWER, formatarCPF, formatarCNPJ, SCOPE_IDENTITY, NEWID, ...), plus the
// helpers the translation step writes: _ADD (T-SQL '+'), _CONVERT (CONVERT and CAST with the
// server's rules), _FORMAT (FORMAT with .NET format texts) and _AI (LIKE without accents).
// The same source is also built as the loadable extension libvarnelo_sqlite for the sqlite3 tool.
namespace SqliteFunctions {
void install(sqlite3 *db);

// Exposed for tests: SQL Server LIKE semantics under the CI_AS comparison.
bool like(const QString &text, const QString &pattern, QChar escape = QChar());
int compareCI_AS(const QString &a, const QString &b);
QString formatarCPF(const QString &cpf);
QString formatarCNPJ(const QString &cnpj);

// What a FORMAT text applies to, for the translation step to refuse what the engine cannot write.
enum class FormatKind { Date, Number, Either, Unsupported };
FormatKind formatKind(const QString &fmt);
// Whether CONVERT's date style is one the engine writes and reads.
bool convertStyleSupported(int style);
}
