/*
 * Turns the current row of a report data set into one compact JSON object, re-indents a JSON
 * object text, writes text files and cuts one field out of a delimited line. QueryToJson walks the
 * fields in order, writes each key through appendJsonString and each value by its field kind, with
 * dates going through jsonDate and other kinds through textOf; the TQuery overload wraps the query
 * in a TQueryDataSet and delegates. FormataJSON runs a JsonFormatter, a recursive-descent pass
 * that validates the text while copying its tokens into indented output. Both file writers go
 * through writeFile, which uses QSaveFile so that a failed write raises ReportError.
 */
#include "reports/TextExports.h"
#include "app/Database.h"
#include "reports/ReportDataSet.h"
#include "reports/ReportError.h"
#include "reports/ReportFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

namespace {

void appendJsonString(QString &out, const QString &s)
{
    out += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

// An invalid value, or one at or before the zero date, gives an empty string, so such dates reach
// the JSON as "". The ISO form writes milliseconds followed by a literal Z.
QString jsonDate(const QVariant &v, TFormatoDataJson fmt)
{
    const QDateTime dt = v.toDateTime();
    // zero (30/12/1899) or earlier counts as no date
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    if (!dt.isValid() || dt <= zero)
        return QString();
    switch (fmt) {
    case djPadraoBrasileiro: return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case djSQLServer: return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case djJavaScript_ISO8601: return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    }
    // Reached only when fmt holds a value outside the three enumerators.
    return QString();
}

// Doubles are written in shortest round-trip form, and non-finite ones as empty text. Date-times
// go through ReportFormat::plain, and anything else through QVariant::toString.
QString textOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) {
        double d = v.toDouble();
        return std::isfinite(d) ? QString::number(d, 'g', QLocale::FloatingPointShortest) : QString();
    }
    if (v.typeId() == QMetaType::QDateTime)
        return ReportFormat::plain(v);
    return v.toString();
}

}

QString QueryToJson(TReportDataSet &ds, TRotuloJson RotuloJson, TFormatoDataJson FormatoDataHora)
{
    // A closed data set, or one with no current row, yields an empty object rather than an error.
    if (!ds.active() || ds.eof())
        return QStringLiteral("{}");
    QString out = QStringLiteral("{");
    const int n = ds.fieldCount();
    for (int i = 0; i < n; ++i) {
        const FieldInfo f = ds.fieldInfo(i);
        if (i > 0)
            out += QLatin1Char(',');
        // Each field writes its own pair, so two fields with the same name or label give a
        // repeated key.
        appendJsonString(out, RotuloJson == rjDisplayLabel ? f.label : f.name);
        out += QLatin1Char(':');
        const QVariant v = ds.value(i);
        switch (f.kind) {
        case FieldKind::Integer:
            // A null integer is written as 0, not as null.
            out += v.isNull() ? QStringLiteral("0") : QString::number(v.toLongLong());
            break;
        case FieldKind::Boolean:
            // A null boolean converts to false through toBool.
            out += v.toBool() ? QLatin1String("true") : QLatin1String("false");
            break;
        case FieldKind::Float: {
            // d starts at 0, so a null value is written as 0.
            double d = 0;
            if (!v.isNull())
                ReportFormat::toNumber(v, &d);
            // JSON has no NaN or infinity
            out += std::isfinite(d) ? QString::number(d, 'g', QLocale::FloatingPointShortest) : QStringLiteral("null");
            break;
        }
        case FieldKind::DateTime:
            // A null value gives "", and jsonDate also gives "" for an invalid or zero date.
            appendJsonString(out, v.isNull() ? QString() : jsonDate(v, FormatoDataHora));
            break;
        case FieldKind::String:
            // Strings are trimmed at both ends, and null becomes "".
            appendJsonString(out, v.isNull() ? QString() : v.toString().trimmed());
            break;
        default:
            appendJsonString(out, v.isNull() ? QString() : textOf(v).trimmed());
            break;
        }
    }
    out += QLatin1Char('}');
    return out;
}

QString QueryToJson(TQuery &QRY, TRotuloJson RotuloJson, TFormatoDataJson FormatoDataHora, const QHash<QString, QString> &displayLabels)
{
    // The query is checked first, so a closed or empty query returns "{}" without building the
    // adapter. Otherwise TQueryDataSet supplies the fields and the labels from displayLabels.
    if (!QRY.active() || QRY.eof())
        return QStringLiteral("{}");
    TQueryDataSet ds(QRY, displayLabels);
    return QueryToJson(ds, RotuloJson, FormatoDataHora);
}

// ---------- FormataJSON ----------

namespace {

// A single forward pass over s with cursor i, appending to out. Validation and formatting happen
// together, and any error throws ReportError carrying the 1-based position i + 1. Strings and keys
// are copied verbatim, so key order, duplicates and escapes are kept as written.
class JsonFormatter {
public:
    explicit JsonFormatter(const QString &t) : s(t) {}

    QString run()
    {
        skipWs();
        // Only an object is accepted at the top; a top-level array or scalar is rejected.
        if (i >= s.size() || s[i] != QLatin1Char('{'))
            fail(QStringLiteral("o texto não é um objeto JSON"));
        value(0);
        skipWs();
        // Any non-blank text after the closing brace is rejected.
        if (i < s.size())
            fail(QStringLiteral("texto após o fim do objeto"));
        return out;
    }

private:
    // A reference to the caller's text, so the formatter must not outlive it. FormataJSON uses it
    // as a temporary within one expression.
    const QString &s;
    int i = 0;
    QString out;

    [[noreturn]] void fail(const QString &why) const
    {
        throw ReportError(QStringLiteral("JSON inválido (posição %1): %2").arg(i + 1).arg(why));
    }
    void skipWs()
    {
        // Only these four JSON blanks are skipped; any other character reaches value or literal
        // and fails there.
        while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t') || s[i] == QLatin1Char('\n') || s[i] == QLatin1Char('\r')))
            ++i;
    }
    void indent(int level)
    {
        out += QLatin1Char('\n');
        out += QString(level * 2, QLatin1Char(' '));
    }
    // Expects i at the opening quote. It checks every escape and rejects raw control characters,
    // then copies the whole literal, quotes included.
    void string()
    {
        const int start = i++;
        while (i < s.size() && s[i] != QLatin1Char('"')) {
            if (s[i] == QLatin1Char('\\')) {
                ++i;
                // A backslash at the very end leaves the loop, and the unterminated-text check
                // then throws.
                if (i >= s.size())
                    break;
                if (s[i] == QLatin1Char('u')) {
                    for (int k = 1; k <= 4; ++k)
                        if (i + k >= s.size() || !isxdigit(s[i + k].toLatin1()))
                            fail(QStringLiteral("escape \\u inválido"));
                    i += 4;
                } else if (!QStringLiteral("\"\\/bfnrt").contains(s[i])) {
                    fail(QStringLiteral("escape inválido"));
                }
            } else if (s[i].unicode() < 0x20) {
                fail(QStringLiteral("caractere de controle em texto"));
            }
            ++i;
        }
        if (i >= s.size())
            fail(QStringLiteral("texto sem aspas de fechamento"));
        ++i;
        out += QStringView(s).mid(start, i - start);
    }
    // Collects a run of letters, digits, '-', '+' and '.', then accepts true, false, null or a
    // number. An empty run means an unexpected character such as '}' or ':' stood where a value
    // was due, and the error quotes that single character.
    void literal()
    {
        const int start = i;
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+') || s[i] == QLatin1Char('.')))
            ++i;
        const QString t = s.mid(start, i - start);
        if (t == QLatin1String("true") || t == QLatin1String("false") || t == QLatin1String("null")) {
            out += t;
            return;
        }
        // Strict JSON numbers only: "-0.5e+3" matches, while "01", "+1", "1." and ".5" do not.
        static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
        if (t.isEmpty() || !number.match(t).hasMatch())
            fail(QStringLiteral("valor inválido: %1").arg(t.isEmpty() ? QString(s.mid(i, 1)) : t));
        out += t;
    }
    // Containers put each element on its own line, two blanks deeper than level, and the closing
    // bracket back at level. For example, {"a":[1,2]} becomes { / "a": [ / 1, / 2 / ] / } on six
    // lines with indents 0, 2, 4, 4, 2 and 0.
    void value(int level)
    {
        skipWs();
        if (i >= s.size())
            fail(QStringLiteral("fim inesperado"));
        const QChar c = s[i];
        if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            const bool obj = c == QLatin1Char('{');
            const QChar close = obj ? QLatin1Char('}') : QLatin1Char(']');
            out += c;
            ++i;
            skipWs();
            // An empty container stays {} or [] on one line.
            if (i < s.size() && s[i] == close) {
                out += close;
                ++i;
                return;
            }
            for (;;) {
                // The new line is written before blanks are skipped, so the input's own line
                // breaks are dropped.
                indent(level + 1);
                skipWs();
                if (obj) {
                    if (i >= s.size() || s[i] != QLatin1Char('"'))
                        fail(QStringLiteral("esperado o nome de um campo"));
                    string();
                    skipWs();
                    if (i >= s.size() || s[i] != QLatin1Char(':'))
                        fail(QStringLiteral("esperado ':'"));
                    ++i;
                    out += QLatin1String(": ");
                }
                value(level + 1);
                skipWs();
                // A trailing comma is rejected on the next turn. In an object the next character
                // is not a quote; in an array, literal meets ']' with an empty run.
                if (i < s.size() && s[i] == QLatin1Char(',')) {
                    out += QLatin1Char(',');
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == close) {
                    ++i;
                    indent(level);
                    out += close;
                    return;
                }
                fail(obj ? QStringLiteral("esperado ',' ou '}'") : QStringLiteral("esperado ',' ou ']'"));
            }
        }
        if (c == QLatin1Char('"')) {
            string();
            return;
        }
        literal();
    }
};

}

QString FormataJSON(const QString &TextoJson) { return JsonFormatter(TextoJson).run(); }

// ---------- files ----------

namespace {
// QSaveFile replaces path only on commit, so a failed open, short write or failed commit throws
// ReportError with the native path and leaves any existing file as it was.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
}
}

void SalvaComoUTF8(const QString &dsPathArquivo, const QString &TEXTO)
{
    // Whitespace-only text returns before the file is opened.
    if (TEXTO.trimmed().isEmpty())
        return;
    writeFile(dsPathArquivo, TEXTO.toUtf8());
}

QString SalvaTextoSQL(const QString &textoSQL, const QString &NomeArquivo, const QString &DiretorioAlternativo,
                      const QString &pastaConfigurada, const QString &nmSistema)
{
    // A non-blank alternate folder wins over the configured one; both are trimmed first.
    const QString folder = !DiretorioAlternativo.trimmed().isEmpty() ? DiretorioAlternativo.trimmed() : pastaConfigurada.trimmed();
    if (folder.isEmpty())
        return QString();
    // Native separators are converted first, so a folder given with backslashes still joins
    // correctly with QDir.
    const QString path = QDir(QDir::fromNativeSeparators(folder)).filePath(nmSistema + QLatin1Char('_') + NomeArquivo);
#ifdef Q_OS_WIN
    const QString eol = QStringLiteral("\r\n");
#else
    const QString eol = QStringLiteral("\n");
#endif
    // CRLF is folded to LF, then the lines are joined with the platform end-of-line plus one final
    // end-of-line. On Windows, "a\r\nb" becomes "a\r\nb\r\n". The bytes use the local 8-bit
    // encoding, not UTF-8.
    QStringList lines = QString(textoSQL).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    writeFile(path, (lines.join(eol) + eol).toLocal8Bit());
    return path;
}

QString SalvaTextoSQL(const TQuery &QRY, const QString &NomeArquivo, const QString &DiretorioAlternativo,
                      const QString &pastaConfigurada, const QString &nmSistema)
{
    return SalvaTextoSQL(QRY.sql(), NomeArquivo, DiretorioAlternativo, pastaConfigurada, nmSistema);
}

// Coluna − 1 times, the text up to and including the first character of the separator's first
// occurrence is dropped (nothing when it no longer occurs); the field is the text before the next
// occurrence (or all of it); double quotes are then removed. Quotes do not protect separators.
QString RetornaColunaCSV(const QString &Texto, const QString &Separador, int Coluna)
{
    QString t = Texto;
    // With an empty separator the whole text is returned, with only its quotes removed.
    if (!Separador.isEmpty()) {
        // With "a;b;c", ";" and Coluna 2, the loop leaves "b;c" and the cut gives "b". With Coluna
        // 5, the loop stops shrinking at "c", so a column past the end returns the last field. A
        // Coluna of 1 or less skips the loop and gives the first field.
        for (int k = 1; k < Coluna; ++k) {
            const int p = t.indexOf(Separador);
            if (p >= 0)
                t = t.mid(p + 1);
        }
        const int p = t.indexOf(Separador);
        if (p >= 0)
            t = t.left(p);
    }
    return t.remove(QLatin1Char('"'));
}
