/*
 * Rewrites the client's T-SQL into SQL that the embedded SQLite engine or the PostgreSQL server
 * accepts, working on a token list rather than a parse tree. tokenize splits the text so that
 * joining the tokens' texts gives back the input unchanged. Translator then runs a fixed series of
 * passes over the tokens in place and joins them again. When the result holds '+', FORMAT, COLLATE
 * or (for PostgreSQL) LIKE, it is tokenized once more and Expressions rewrites operator chains
 * level by level. Any construct the engines cannot express raises DbError with a Portuguese
 * message.
 */
#include "centraldb/SqlTranslate.h"
#include "centraldb/DbError.h"
#include "centraldb/SqliteFunctions.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace {

// Space and Comment count as blank for neighbour searches. Passes turn dropped tokens into empty
// Space tokens, so positions stay stable.
enum class Kind { Space, Comment, String, Word, Bracket, Number, Param, Punct };

struct Token {
    Kind kind;
    QString text;
};

// '@' and '#' start words, so T-SQL variables and temporary-table names stay one token; '$' may
// only continue a word.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@' || c == u'#'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// Scans left to right, and each branch moves j past one token, so every character lands in exactly
// one token. An unterminated comment, literal or bracket runs to the end of the text instead of
// failing.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        int j = i + 1;
        Kind k;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace())
                ++j;
            k = Kind::Space;
        } else if (c == u'-' && j < n && s[j] == u'-') {
            // A '--' comment stops before the newline, which then opens the following Space token.
            while (j < n && s[j] != u'\n')
                ++j;
            k = Kind::Comment;
        } else if (c == u'/' && j < n && s[j] == u'*') {
            const int e = s.indexOf(QStringLiteral("*/"), j + 1);
            j = e < 0 ? n : e + 2;
            k = Kind::Comment;
        } else if (c == u'\'' || c == u'"') {
            // '' inside a literal is an escaped quote
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            // A double-quoted name is also of kind String; passes tell it apart from a literal by
            // its first character.
            k = Kind::String;
        } else if (c == u'[') {
            while (j < n && s[j] != u']')
                ++j;
            // qMin keeps j at n when the closing ']' is missing.
            j = qMin(n, j + 1);
            k = Kind::Bracket;
        } else if (c == u':' && j < n && isWordStart(s[j])) {
            // A ':name' parameter takes word characters after the colon; a lone '?' below is a
            // Param token of its own.
            while (j < n && isWordChar(s[j]))
                ++j;
            k = Kind::Param;
        } else if (c == u'?') {
            k = Kind::Param;
        } else if (c.isDigit()) {
            // Only digits and dots are taken, so 1.5 is one Number, while 1e3 splits into the
            // Number 1 and the Word e3.
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            k = Kind::Number;
        } else if (isWordStart(c)) {
            while (j < n && isWordChar(s[j]))
                ++j;
            k = Kind::Word;
        } else {
            k = Kind::Punct;
        }
        out.append({k, s.mid(i, j - i)});
        i = j;
    }
    return out;
}

// Keyword test without letter case, so SELECT, Select and select all match; only Word tokens
// qualify, never a bracketed or quoted name.
bool isWord(const Token &t, const char *w) { return t.kind == Kind::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
// Because of the size check, a '(' or ')' whose text a pass has lengthened (the heads written for
// CONVERT and CAST, or a wrapper's extra ')') no longer counts as a parenthesis in later passes.
bool isPunct(const Token &t, char p) { return t.kind == Kind::Punct && t.text.size() == 1 && t.text[0] == QLatin1Char(p); }
bool isBlank(const Token &t) { return t.kind == Kind::Space || t.kind == Kind::Comment; }

enum class Target { Sqlite, Postgres };

// Holds the tokens and rewrites them in place through run's passes. Most passes replace a token's
// text or blank tokens rather than removing them, so indices found earlier stay valid; only
// concatArgs and tops insert tokens.
class Translator {
public:
    Translator(QList<Token> toks, QString mainCat, Target target) : t(std::move(toks)), mainCatalogue(std::move(mainCat)), pg(target == Target::Postgres) {}

    // PostgreSQL learns a bound value's type from where it stands: beside a column it takes the
    // column's type (best left so: a number bound against a text column still compares), but in
    // arithmetic and in a function's arguments it takes a text first. There a number or a date
    // says its type.
    bool needsType(int i) const
    {
        // Operators are single Punct tokens; a unary minus right before the parameter also counts.
        auto arithmetic = [&](int k) { return k >= 0 && (isPunct(t[k], '+') || isPunct(t[k], '-') || isPunct(t[k], '*') || isPunct(t[k], '/') || isPunct(t[k], '%')); };
        const int p = prevSolid(i), n = nextSolid(i);
        if (arithmetic(p) || arithmetic(n))
            return true;
        // Outside arithmetic, only a parameter right after '(' or ',' can be a function argument.
        if (p < 0 || !(isPunct(t[p], '(') || isPunct(t[p], ',')))
            return false;
        // the parenthesis it stands in: a function's, not IN (...) or VALUES (...)
        int depth = 0, open = -1;
        // Walks back from p and counts closing parens, so the '(' found is the one enclosing the
        // parameter: in f(g(1), :x) the ')' of g(1) raises the depth, g's '(' lowers it again, and
        // the '(' after f is chosen.
        for (int k = p; k >= 0; --k) {
            if (isPunct(t[k], ')'))
                ++depth;
            else if (isPunct(t[k], '(') && depth-- == 0) {
                open = k;
                break;
            }
        }
        const int f = open < 0 ? -1 : prevSolid(open);
        // Example: in IN (:a, :b) and VALUES (:a) the parameters stay as they are, while in
        // ROUND(:a, 2) :a may be cast.
        return f >= 0 && t[f].kind == Kind::Word && !isWord(t[f], "in") && !isWord(t[f], "values") && !isWord(t[f], "exists") && !isWord(t[f], "top");
    }

    // Only ':name' parameters are typed. They are looked up by the name after the colon in lower
    // case, so bound must use lower-case keys; '?' parameters and names missing from bound stay as
    // they are. With :qt bound to an int inside ROUND(:qt, 2), the token becomes CAST(:qt AS
    // bigint).
    void typeParameters(const QHash<QString, QMetaType::Type> &bound)
    {
        for (int i = 0; i < t.size(); ++i) {
            Token &k = t[i];
            if (k.kind != Kind::Param || !k.text.startsWith(u':') || !needsType(i))
                continue;
            // Stays empty for texts and any other type without a case here, which leaves
            // PostgreSQL's own choice of text in place.
            QString type;
            switch (bound.value(k.text.mid(1).toLower(), QMetaType::UnknownType)) {
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
                type = QStringLiteral("bigint");
                break;
            case QMetaType::Double: case QMetaType::Float:
                type = QStringLiteral("double precision");
                break;
            case QMetaType::QDateTime: case QMetaType::QDate:
                type = QStringLiteral("timestamp");
                break;
            default:
                break;
            }
            // The cast goes into the Param token's own text, so the casts pass never sees it as a
            // CAST word to rewrite.
            if (!type.isEmpty())
                k.text = QStringLiteral("CAST(%1 AS %2)").arg(k.text, type);
        }
    }

    // The passes run in a fixed order over the same list. tops comes before names because names
    // ends an ORDER BY at the ' LIMIT n' word that tops writes. The two PostgreSQL-only passes are
    // skipped for SQLite.
    QString run()
    {
        dropNationalPrefix();
        refuseApply();
        collations();
        dropNoLock();
        catalogueNames();
        functions();
        converts();
        casts();
        if (pg)
            concatArgs();
        tops();
        if (pg)
            names();
        // The tokens' texts are joined with nothing in between, so blanked tokens simply vanish.
        QString out;
        for (const Token &k : t)
            out += k.text;
        return out;
    }

private:
    // The token list that every pass edits in place.
    QList<Token> t;

    // The commas between tokens [from, to) outside inner parentheses.
    QList<int> topLevelCommas(int from, int to) const
    {
        // Depth counts only parentheses inside [from, to), so a comma in a nested call is skipped:
        // for IIF(a, f(b, c), d) it returns the two commas around f(b, c).
        QList<int> commas;
        int depth = 0;
        for (int k = from; k < to; ++k) {
            if (isPunct(t[k], '('))
                ++depth;
            else if (isPunct(t[k], ')'))
                --depth;
            else if (depth == 0 && isPunct(t[k], ','))
                commas << k;
        }
        return commas;
    }
    // The catalogue name that mapCatalogue turns into main, compared without letter case.
    QString mainCatalogue;
    bool pg;

    // Index of the nearest token after i that is not Space or Comment, or -1; prevSolid below does
    // the same backwards.
    int nextSolid(int i) const
    {
        for (++i; i < t.size(); ++i)
            if (!isBlank(t[i]))
                return i;
        return -1;
    }
    int prevSolid(int i) const
    {
        for (--i; i >= 0; --i)
            if (!isBlank(t[i]))
                return i;
        return -1;
    }
    // open must be a '('. Counting from it, this returns the ')' that brings the depth back to
    // zero, or -1 when the text ends first, and every caller then leaves the construct untouched.
    int matchingParen(int open) const
    {
        int depth = 0;
        for (int i = open; i < t.size(); ++i) {
            if (isPunct(t[i], '('))
                ++depth;
            else if (isPunct(t[i], ')') && --depth == 0)
                return i;
        }
        return -1;
    }
    // Turns tokens into empty Space tokens instead of erasing them, so positions the caller
    // recorded stay valid and the blanked run counts as blank for neighbour searches.
    void blank(int from, int to)  // inclusive
    {
        for (int i = from; i <= to; ++i)
            t[i] = {Kind::Space, QString()};
    }

    void dropNationalPrefix()
    {
        // Clears an N that directly touches a single-quoted literal, so N'abc' becomes 'abc'. An N
        // followed by a space or by a double-quoted name keeps its text.
        for (int i = 0; i + 1 < t.size(); ++i)
            if (isWord(t[i], "N") && t[i + 1].kind == Kind::String && t[i + 1].text.startsWith(u'\''))
                t[i].text.clear();
    }

    // "(NoLock)" and "WITH (NOLOCK)" table hints
    void dropNoLock()
    {
        // Looks at each '(' whose first solid token is NOLOCK, or on PostgreSQL any known hint; on
        // PostgreSQL the loop below also takes in comma lists such as (UPDLOCK, ROWLOCK).
        for (int i = 0; i < t.size(); ++i) {
            if (!isPunct(t[i], '('))
                continue;
            int w = nextSolid(i);
            if (w < 0 || !(isWord(t[w], "nolock") || (pg && isHint(t[w]))))
                continue;
            int close = nextSolid(w);
            // the server takes its own locks: on PostgreSQL every table hint goes
            while (pg && close >= 0 && isPunct(t[close], ',')) {
                w = nextSolid(close);
                if (w < 0 || !isHint(t[w]))
                    break;
                close = nextSolid(w);
            }
            // Only a list closed by ')' is removed; anything else, such as an expression that
            // starts with a hint-like word, is left alone.
            if (close < 0 || !isPunct(t[close], ')'))
                continue;
            int from = i;
            const int p = prevSolid(i);
            // A WITH right before the list is part of the hint and goes with it.
            if (p >= 0 && isWord(t[p], "with"))
                from = p;
            blank(from, close);
            // A single space takes the place of the removed run, so the table name and the next
            // word do not run together: 't(NoLock)WHERE' reads 't WHERE'.
            t[from].text = QStringLiteral(" ");
        }
    }

    // Looks the word up without letter case in a fixed set of T-SQL table hints; NOLOCK alone is
    // removed on SQLite, and the whole set on PostgreSQL.
    static bool isHint(const Token &k)
    {
        static const QSet<QString> hints = {QStringLiteral("nolock"), QStringLiteral("readuncommitted"), QStringLiteral("updlock"), QStringLiteral("rowlock"),
                                            QStringLiteral("holdlock"), QStringLiteral("readpast"), QStringLiteral("xlock"), QStringLiteral("tablock"),
                                            QStringLiteral("tablockx"), QStringLiteral("paglock"), QStringLiteral("serializable"), QStringLiteral("readcommitted"),
                                            QStringLiteral("repeatableread"), QStringLiteral("nowait")};
        return k.kind == Kind::Word && hints.contains(k.text.toLower());
    }

    // cat..tbl / cat.dbo.tbl / dbo.tbl
    void catalogueNames()
    {
        // Handles three shapes, and only with adjacent tokens, so the dots must touch the names.
        // With mainCatalogue 'Loja', 'Loja..Cliente' becomes 'main.Cliente', 'dbFolha.dbo.Func'
        // becomes 'dbFolha.Func', and 'dbo.Cliente' becomes 'Cliente'.
        for (int i = 0; i < t.size(); ++i) {
            if (t[i].kind != Kind::Word && t[i].kind != Kind::Bracket)
                continue;
            // A name right after a dot is a later part of a dotted name, never a catalogue.
            if (i > 0 && isPunct(t[i - 1], '.'))
                continue;
            // A bracketed catalogue is compared and written without its brackets.
            const QString name = t[i].kind == Kind::Bracket ? t[i].text.mid(1, t[i].text.size() - 2) : t[i].text;
            if (i + 2 < t.size() && isPunct(t[i + 1], '.') && isPunct(t[i + 2], '.')) {
                t[i].text = mapCatalogue(name);
                t[i + 2].text.clear();
                continue;
            }
            if (i + 3 < t.size() && isPunct(t[i + 1], '.') && (isWord(t[i + 2], "dbo") || t[i + 2].text.compare(QLatin1String("[dbo]"), Qt::CaseInsensitive) == 0)
                && isPunct(t[i + 3], '.')) {
                t[i].text = mapCatalogue(name);
                t[i + 2].text.clear();
                t[i + 3].text.clear();
                continue;
            }
            if (name.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 && i + 1 < t.size() && isPunct(t[i + 1], '.')) {
                t[i].text.clear();
                t[i + 1].text.clear();
            }
        }
    }
    QString mapCatalogue(const QString &name) const
    {
        return name.compare(mainCatalogue, Qt::CaseInsensitive) == 0 ? QStringLiteral("main") : name;
    }

    void functions()
    {
        // Only a word followed (blanks aside) by '(' counts as a call, so a column named left or
        // replace stays untouched.
        for (int i = 0; i < t.size(); ++i) {
            if (t[i].kind != Kind::Word)
                continue;
            const int open = nextSolid(i);
            if (open < 0 || !isPunct(t[open], '('))
                continue;
            // ISNULL becomes IFNULL on SQLite and COALESCE on PostgreSQL, with the same arguments.
            if (isWord(t[i], "isnull")) {
                t[i].text = pg ? QStringLiteral("COALESCE") : QStringLiteral("IFNULL");
            } else if (pg && isWord(t[i], "replace")) {
                t[i].text = QStringLiteral("_REPLACE");   // the server's own refuses case-insensitive texts
            } else if (pg && isWord(t[i], "iif")) {
                iifToCase(i, open);
            } else if (isWord(t[i], "left") || isWord(t[i], "right")) {
                // LEFT and RIGHT are join keywords in SQLite
                t[i].text = u'_' + t[i].text.toUpper();
            } else if (isWord(t[i], "datediff") || isWord(t[i], "dateadd") || isWord(t[i], "datepart")) {
                // DATEDIFF(day, a, b) becomes DATEDIFF('day', a, b): the date-part word turns into
                // a lower-case text literal, so the function gets the part as a value. The
                // function's own name is not changed here.
                const int part = nextSolid(open);
                if (part >= 0 && t[part].kind == Kind::Word)
                    t[part] = {Kind::String, QLatin1Char('\'') + t[part].text.toLower() + QLatin1Char('\'')};
            }
        }
    }

    // CONCAT(a, b) -> CONCAT(_TXT(a), _TXT(b)): a date-time is written as the embedded engine keeps
    // it, so both engines give the same text.
    void concatArgs()
    {
        // Walks backwards, so tokens inserted for one CONCAT never shift the index of an earlier
        // one still to be visited. A CONCAT right after a dot is a qualified name and is skipped.
        for (int i = int(t.size()) - 1; i >= 0; --i) {
            if (!isWord(t[i], "concat") || (i > 0 && isPunct(t[i - 1], '.')))
                continue;
            const int open = nextSolid(i);
            if (open < 0 || !isPunct(t[open], '('))
                continue;
            const int close = matchingParen(open);
            if (close < 0)
                continue;
            QList<QPair<int, int>> args;   // first and last solid token of each argument
            int depth = 0, first = -1, last = -1;
            // Splits the arguments at top-level commas and records each one's first and last solid
            // token; an argument with nothing solid in it is dropped.
            for (int k = open + 1; k <= close; ++k) {
                if (k == close || (depth == 0 && isPunct(t[k], ','))) {
                    if (first >= 0)
                        args.append({first, last});
                    first = last = -1;
                    continue;
                }
                if (isPunct(t[k], '('))
                    ++depth;
                else if (isPunct(t[k], ')'))
                    --depth;
                if (!isBlank(t[k])) {
                    if (first < 0)
                        first = k;
                    last = k;
                }
            }
            // Inserts from the last argument back, and within one argument the ')' before the '('
            // and '_TXT', so each insert leaves the positions still needed unchanged: CONCAT(a, b)
            // becomes CONCAT(_TXT(a), _TXT(b)).
            for (int a = int(args.size()) - 1; a >= 0; --a) {
                t.insert(args[a].second + 1, {Kind::Punct, QStringLiteral(")")});
                t.insert(args[a].first, {Kind::Punct, QStringLiteral("(")});
                t.insert(args[a].first, {Kind::Word, QStringLiteral("_TXT")});
            }
        }
    }

    // IIF(c, a, b) -> CASE WHEN c THEN a ELSE b END (PostgreSQL has no IIF)
    void iifToCase(int word, int open)
    {
        // An unclosed IIF is left as written; a closed one without exactly three top-level
        // arguments is refused.
        const int close = matchingParen(open);
        if (close < 0)
            return;
        const QList<int> commas = topLevelCommas(open + 1, close);
        if (commas.size() != 2)
            throw DbError(QStringLiteral("IIF pede três argumentos."));
        t[word].text = QStringLiteral("CASE");
        // The parentheses and commas become keyword tokens, so IIF(a > 0, 1, 2) reads CASE WHEN a
        // > 0 THEN 1 ELSE 2 END.
        t[open] = {Kind::Word, QStringLiteral(" WHEN ")};
        t[commas[0]] = {Kind::Word, QStringLiteral(" THEN ")};
        t[commas[1]] = {Kind::Word, QStringLiteral(" ELSE ")};
        t[close] = {Kind::Word, QStringLiteral(" END")};
        // Drops one space token after each keyword that replaced a '(' or ',', since those
        // keywords already carry their own spaces.
        for (int k : {open, commas[0], commas[1]})
            if (k + 1 < t.size() && t[k + 1].kind == Kind::Space)
                t[k + 1].text.clear();
    }

    // On PostgreSQL _CONVERT gives text; the wrapper reads it back as the converted type.
    QString typedConvert(const QString &type) const
    {
        // On SQLite every conversion is a bare _CONVERT. On PostgreSQL texts stay bare too, and
        // every other type gets a wrapper that reads the text back. This returns the wrapper's
        // opening: 'int' gives '_AS_INT(_CONVERT', and closeTypedConvert closes it.
        if (!pg)
            return QStringLiteral("_CONVERT");
        if (type.contains(u"char"))
            return QStringLiteral("_CONVERT");
        if (type.startsWith(u"date") || type == u"smalldatetime")
            return QStringLiteral("_AS_DATETIME(_CONVERT");
        if (type == u"int" || type == u"bigint" || type == u"smallint" || type == u"tinyint")
            return QStringLiteral("_AS_INT(_CONVERT");
        if (type == u"bit")
            return QStringLiteral("_AS_BIT(_CONVERT");
        if (type == u"float" || type == u"real")
            return QStringLiteral("_AS_FLOAT(_CONVERT");
        // Any type not named above, such as numeric, decimal or money, is read back as numeric.
        return QStringLiteral("_AS_NUMERIC(_CONVERT");
    }
    // Adds the wrapper's ')' to the call's own closing token exactly when typedConvert opened one,
    // so both must be given the same type name.
    void closeTypedConvert(const QString &type, int close)
    {
        if (typedConvert(type).contains(u'('))
            t[close].text += u')';
    }

    void casts()
    {
        // A CAST to a date type becomes _CAST_DATE or _CAST_DATETIME of the same value, and one to
        // a type in the numeric set below becomes a _CONVERT call. Any other CAST, for instance to
        // a text type, stays as written.
        for (int i = 0; i < t.size(); ++i) {
            if (!isWord(t[i], "cast"))
                continue;
            const int open = nextSolid(i);
            if (open < 0 || !isPunct(t[open], '('))
                continue;
            const int close = matchingParen(open);
            if (close < 0)
                continue;
            // the type is the last word before the closing paren, after a top-level AS
            int depth = 0, as = -1;
            // Keeps the last AS at depth zero, so an AS inside a nested CAST within the value is
            // ignored.
            for (int k = open + 1; k < close; ++k) {
                if (isPunct(t[k], '('))
                    ++depth;
                else if (isPunct(t[k], ')'))
                    --depth;
                else if (depth == 0 && isWord(t[k], "as"))
                    as = k;
            }
            if (as < 0)
                continue;
            const int type = nextSolid(as);
            if (type < 0 || t[type].kind != Kind::Word)
                continue;
            // A size in parentheses after the type is stepped over. The type and its size must
            // then end the CAST; otherwise the CAST is left alone.
            int after = nextSolid(type), sizeOpen = -1, sizeClose = -1;
            if (after >= 0 && isPunct(t[after], '(')) {
                sizeOpen = after;
                sizeClose = matchingParen(after);
                after = sizeClose < 0 ? -1 : nextSolid(sizeClose);
            }
            if (after != close)
                continue;
            QString fn;
            // DATE with a size, or with no date match at all, falls through to the numeric check
            // below.
            if (isWord(t[type], "date") && sizeOpen < 0)
                fn = QStringLiteral("_CAST_DATE");
            else if ((isWord(t[type], "datetime") || isWord(t[type], "smalldatetime") || isWord(t[type], "datetime2")))
                fn = QStringLiteral("_CAST_DATETIME");
            if (!fn.isEmpty()) {
                t[i].text = fn;
                // Blanks everything from AS to just before ')', so CAST(x AS datetime) becomes
                // _CAST_DATETIME(x ).
                blank(as, close - 1);
                continue;
            }
            // numbers go through _CONVERT: SQLite's CAST turns 'abc' into 0 and keeps NUMERIC(p,s) an integer
            const QString name = t[type].text.toLower();
            static const QSet<QString> numeric = {QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("money"), QStringLiteral("smallmoney"),
                                                  QStringLiteral("int"), QStringLiteral("bigint"), QStringLiteral("smallint"), QStringLiteral("tinyint"),
                                                  QStringLiteral("bit"), QStringLiteral("float")};
            if (!numeric.contains(name))
                continue;
            // On SQLite, CAST(x AS numeric(10,2)) becomes _CONVERT('numeric', 10, 2, x ): the head
            // replaces the '(' and the AS part is blanked, which leaves the value as the last
            // argument. On PostgreSQL it also sits inside _AS_NUMERIC(...).
            const QString head = convertHead(name, sizeOpen, sizeClose);
            t[i].text = typedConvert(name);
            t[open].text = head + u' ';
            blank(as, close - 1);
            closeTypedConvert(name, close);
        }
    }

    // "_CONVERT('type', length or precision, scale, " for a T-SQL type and its size, checked here
    QString convertHead(const QString &type, int sizeOpen, int sizeClose) const
    {
        // Splits the size's inner tokens at commas into trimmed texts: (10, 2) gives '10' and '2'.
        QStringList size;
        if (sizeOpen >= 0) {
            QString cur;
            for (int k = sizeOpen + 1; k < sizeClose; ++k) {
                if (isPunct(t[k], ',')) {
                    size << cur.trimmed();
                    cur.clear();
                } else {
                    cur += t[k].text;
                }
            }
            size << cur.trimmed();
        }
        // Reads size item at, or fallback when it is absent. MAX reads as 0, and a size that is
        // not a number, or is negative, is refused.
        auto number = [&](int at, int fallback) {
            if (at >= size.size())
                return fallback;
            if (size[at].compare(QLatin1String("max"), Qt::CaseInsensitive) == 0)
                return 0;
            bool ok = false;
            const int v = size[at].toInt(&ok);
            if (!ok || v < 0)
                throw DbError(QStringLiteral("Tamanho de tipo inválido em %1: %2").arg(type, size.join(u',')));
            return v;
        };
        int a = 0, b = 0;
        // Text types default to length 30 when no size is given. Numeric and decimal default to
        // (18, 0) and require a precision from 1 to 38 and a scale no larger than the precision.
        if (type == u"varchar" || type == u"nvarchar" || type == u"char" || type == u"nchar")
            a = number(0, 30);   // the server's length when none is given
        else if (type == u"numeric" || type == u"decimal") {
            a = number(0, 18);
            b = number(1, 0);
            if (a < 1 || a > 38 || b > a)
                throw DbError(QStringLiteral("Precisão inválida em %1(%2).").arg(type, size.join(u',')));
        } else if (!size.isEmpty() && type != u"float" && type != u"datetime2")
            throw DbError(QStringLiteral("O tipo %1 não tem tamanho.").arg(type));
        // The head opens with '(' and ends with a comma, so the value that follows becomes the
        // next argument: varchar without a size gives ('varchar', 30, 0,.
        return QStringLiteral("('%1', %2, %3,").arg(type).arg(a).arg(b);
    }

    // CONVERT(type[(n[, s])], value[, style]) -> _CONVERT('type', n, s, value[, style])
    void converts()
    {
        static const QSet<QString> types = {QStringLiteral("varchar"), QStringLiteral("nvarchar"), QStringLiteral("char"), QStringLiteral("nchar"),
                                            QStringLiteral("date"), QStringLiteral("datetime"), QStringLiteral("smalldatetime"), QStringLiteral("datetime2"),
                                            QStringLiteral("int"), QStringLiteral("bigint"), QStringLiteral("smallint"), QStringLiteral("tinyint"),
                                            QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("money"), QStringLiteral("smallmoney"),
                                            QStringLiteral("float"), QStringLiteral("real"), QStringLiteral("bit")};
        // Each CONVERT must name a supported type, carry a value and have at most a numeric style;
        // anything else is refused here instead of reaching the engine.
        for (int i = 0; i < t.size(); ++i) {
            if (!isWord(t[i], "convert"))
                continue;
            const int open = nextSolid(i);
            if (open < 0 || !isPunct(t[open], '('))
                continue;
            const int close = matchingParen(open);
            const int type = nextSolid(open);
            if (close < 0 || type < 0)
                continue;
            const QString name = t[type].text.toLower();
            // A type outside the set, or a token that is not a word (a parameter, for example), is
            // refused.
            if (t[type].kind != Kind::Word || !types.contains(name))
                throw DbError(QStringLiteral("CONVERT para o tipo %1 não é suportado pelo banco embutido.").arg(t[type].text));
            int comma = nextSolid(type), sizeOpen = -1, sizeClose = -1;
            if (comma >= 0 && isPunct(t[comma], '(')) {
                sizeOpen = comma;
                sizeClose = matchingParen(comma);
                comma = sizeClose < 0 ? -1 : nextSolid(sizeClose);
            }
            // The value must follow the type, or its size, after a comma.
            if (comma < 0 || !isPunct(t[comma], ','))
                throw DbError(QStringLiteral("CONVERT sem valor a converter."));
            // the style, when given, is the last top-level argument and must be a number the engine knows
            const QList<int> commas = topLevelCommas(comma + 1, close);
            if (commas.size() > 1)
                throw DbError(QStringLiteral("CONVERT com argumentos demais."));
            if (commas.size() == 1) {
                const int st = nextSolid(commas[0]);
                // The style must be a single number that ends the call.
                if (st < 0 || t[st].kind != Kind::Number || nextSolid(st) != close)
                    throw DbError(QStringLiteral("O estilo de CONVERT deve ser um número."));
                const int style = t[st].text.toInt();
                // The style is checked against SqliteFunctions only for text and date targets; for
                // other targets any number is passed on.
                const bool textOrDate = name.contains(u"char") || name.startsWith(u"date") || name == u"smalldatetime";
                if (textOrDate && !SqliteFunctions::convertStyleSupported(style))
                    throw DbError(QStringLiteral("O estilo %1 de CONVERT não é suportado pelo banco embutido.").arg(style));
            }
            // CONVERT(varchar(10), d, 103) becomes _CONVERT('varchar', 10, 0, d, 103): the head
            // replaces the '(', and the type, its size and the first comma are blanked.
            t[i].text = typedConvert(name);
            t[open].text = convertHead(name, sizeOpen, sizeClose);
            blank(type, comma);
            closeTypedConvert(name, close);
        }
    }

    // OUTER/CROSS APPLY has no SQLite form the engine can write for every case: refuse it plainly.
    void refuseApply()
    {
        for (int i = 0; i < t.size(); ++i) {
            if (!isWord(t[i], "apply"))
                continue;
            // APPLY on its own is let through; only after OUTER or CROSS is it refused, with that
            // word in upper case in the message.
            const int p = prevSolid(i);
            if (p >= 0 && (isWord(t[p], "outer") || isWord(t[p], "cross")))
                throw DbError(QStringLiteral("%1 APPLY não é suportado pelo banco embutido.").arg(t[p].text.toUpper()));
        }
    }

    // COLLATE with the server's names -> the engine's CI_AS and CI_AI
    void collations()
    {
        // Collation names ending in _CI_AS, and DATABASE_DEFAULT, become CI_AS, names ending in
        // _CI_AI become CI_AI, the engine's own names pass, and any other name is refused:
        // Latin1_General_CI_AS reads CI_AS.
        for (int i = 0; i < t.size(); ++i) {
            if (!isWord(t[i], "collate"))
                continue;
            const int n = nextSolid(i);
            // A COLLATE not followed by a word or bracketed name is left for the engine to judge.
            if (n < 0 || (t[n].kind != Kind::Word && t[n].kind != Kind::Bracket))
                continue;
            const QString name = t[n].kind == Kind::Bracket ? t[n].text.mid(1, t[n].text.size() - 2) : t[n].text;
            const QString up = name.toUpper();
            if (up == u"CI_AS" || up == u"CI_AI" || up == u"BINARY" || up == u"NOCASE" || up == u"RTRIM")
                continue;   // already the engine's own
            if (up.endsWith(u"_CI_AS") || up == u"DATABASE_DEFAULT")
                t[n] = {Kind::Word, QStringLiteral("CI_AS")};
            else if (up.endsWith(u"_CI_AI"))
                t[n] = {Kind::Word, QStringLiteral("CI_AI")};
            else
                throw DbError(QStringLiteral("A collation %1 não é suportada pelo banco embutido.").arg(name));
        }
    }

    // Words PostgreSQL reads as interval fields; here they are only used to spot bare aliases in a
    // select list.
    static bool isIntervalWord(const Token &k)
    {
        return isWord(k, "year") || isWord(k, "month") || isWord(k, "day") || isWord(k, "hour") || isWord(k, "minute") || isWord(k, "second");
    }

    // PostgreSQL folds unquoted names to lower case, and the catalogue's names were made unquoted.
    // Aliases of the outermost select lists are quoted so the client reads them with the case it
    // wrote (ORDER BY names them the same way); every other [name] or "name" is a name of the
    // catalogue and goes in lower case. Aliases inside subqueries stay unquoted: an outer query may
    // name them in any case.
    void names()
    {
        // Words that end a select list at depth zero. ORDER also starts ORDER BY tracking when BY
        // follows it.
        static const QSet<QString> listEnd = {QStringLiteral("from"), QStringLiteral("into"), QStringLiteral("where"), QStringLiteral("group"),
                                              QStringLiteral("having"), QStringLiteral("order"), QStringLiteral("union"), QStringLiteral("except"),
                                              QStringLiteral("intersect")};
        // A bracketed name, or a String token opened by a double quote, counts as a quoted name;
        // inner strips the delimiters and, for double quotes, undoes doubled quotes.
        auto quotedName = [](const Token &k) { return k.kind == Kind::Bracket || (k.kind == Kind::String && k.text.startsWith(u'"')); };
        auto inner = [](const Token &k) {
            const QString s = k.text.mid(1, k.text.size() - 2);
            return k.text.startsWith(u'"') ? QString(s).replace(QStringLiteral("\"\""), QStringLiteral("\"")) : s;
        };
        // the LIMIT that TOP became ends the statement's last clause
        auto isLimit = [](const Token &k) { return k.kind == Kind::Word && k.text.startsWith(QLatin1String(" LIMIT ")); };
        // Alias names in lower case, mapped to their quoted form, so an ORDER BY item that names
        // one in any letter case gets the same quoting.
        QHash<QString, QString> aliases;
        // Indices already quoted with their letter case kept; the final loop leaves them alone.
        QList<int> done;
        int depth = 0;
        bool inList = false, inOrder = false;
        for (int i = 0; i < t.size(); ++i) {
            const Token &k = t[i];
            if (isPunct(k, '(')) {
                ++depth;
                continue;
            }
            if (isPunct(k, ')')) {
                --depth;
                continue;
            }
            // Only depth zero is examined, which is what keeps aliases inside subqueries unquoted.
            if (depth != 0 || isBlank(k))
                continue;
            if (isWord(k, "select")) {
                inList = true;
                inOrder = false;
                continue;
            }
            // ORDER BY tracking stops at a statement's end, a set operator or the LIMIT written by
            // tops.
            if (isPunct(k, ';') || isWord(k, "union") || isWord(k, "except") || isWord(k, "intersect") || isLimit(k))
                inOrder = false;
            if (k.kind == Kind::Word && listEnd.contains(k.text.toLower())) {
                inList = false;
                if (isWord(k, "order")) {
                    const int by = nextSolid(i);
                    inOrder = by >= 0 && isWord(t[by], "by");
                }
                continue;
            }
            // A ';' also ends the select list, since it is not in listEnd.
            if (isPunct(k, ';'))
                inList = false;
            if (inList) {
                int alias = -1;
                // An alias after AS may be a word, a quoted name or a text literal such as
                // 'Total'.
                if (isWord(k, "as")) {
                    const int n = nextSolid(i);
                    if (n >= 0 && (t[n].kind == Kind::Word || quotedName(t[n]) || t[n].kind == Kind::String))
                        alias = n;
                } else if (quotedName(k) || isIntervalWord(k)) {
                    // "expr [Alias]" without AS (and "expr Year": PostgreSQL takes it only quoted)
                    const int p = prevSolid(i), n = nextSolid(i);
                    const bool afterValue = p >= 0 && (isPunct(t[p], ')') || t[p].kind == Kind::Number || t[p].kind == Kind::String || t[p].kind == Kind::Param
                                                       || quotedName(t[p]) || (t[p].kind == Kind::Word && !isWord(t[p], "select") && !isWord(t[p], "distinct")
                                                                               && !isWord(t[p], "all") && !isWord(t[p], "top")));
                    const bool endsItem = n < 0 || isPunct(t[n], ',') || isPunct(t[n], ';') || isLimit(t[n])
                                          || (t[n].kind == Kind::Word && listEnd.contains(t[n].text.toLower()));
                    // An alias must follow a value and end its item, and the second part of a
                    // dotted name is never an alias: in 'SELECT qt [Quantidade], t.[Nome] FROM t'
                    // only [Quantidade] is quoted with its case, and [Nome] becomes "nome" in the
                    // final loop.
                    if (afterValue && endsItem && !(p >= 0 && isPunct(t[p], '.')))
                        alias = i;
                }
                if (alias >= 0) {
                    const QString name = t[alias].kind == Kind::Word ? t[alias].text : inner(t[alias]);
                    const QString quoted = u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
                    aliases.insert(name.toLower(), quoted);
                    // The alias becomes a double-quoted String token, and the scan resumes right
                    // after it.
                    t[alias] = {Kind::String, quoted};
                    done << alias;
                    i = alias;
                }
                continue;
            }
            if (inOrder && (k.kind == Kind::Word || quotedName(k))) {
                // a sort item that is a bare name: the select list's alias when there is one
                const int p = prevSolid(i), n = nextSolid(i);
                // The item must be the whole sort key: it stands after BY or a comma and is
                // followed by a comma, the end, ASC or DESC.
                const bool whole = p >= 0 && (isWord(t[p], "by") || isPunct(t[p], ','))
                                   && (n < 0 || isPunct(t[n], ',') || isPunct(t[n], ';') || isLimit(t[n]) || isWord(t[n], "asc") || isWord(t[n], "desc"));
                const QString name = k.kind == Kind::Word ? k.text : inner(k);
                // After 'SUM(x) AS Total', ORDER BY total becomes ORDER BY "Total", matching the
                // quoted alias.
                if (whole && aliases.contains(name.toLower())) {
                    t[i] = {Kind::String, aliases.value(name.toLower())};
                    done << i;
                }
            }
        }
        // Every other bracketed or double-quoted name becomes a lower-case double-quoted name:
        // [CodCliente] reads "codcliente".
        for (int i = 0; i < t.size(); ++i)
            if (quotedName(t[i]) && !done.contains(i))
                t[i] = {Kind::String, u'"' + inner(t[i]).toLower().replace(u'"', QStringLiteral("\"\"")) + u'"'};
    }

    // SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n, at the end of the same level
    void tops()
    {
        for (int i = 0; i < t.size(); ++i) {
            if (!isWord(t[i], "top"))
                continue;
            int p = prevSolid(i);
            // SELECT DISTINCT TOP and SELECT ALL TOP count too; a TOP anywhere else is left alone.
            if (p >= 0 && (isWord(t[p], "distinct") || isWord(t[p], "all")))
                p = prevSolid(p);
            if (p < 0 || !isWord(t[p], "select"))
                continue;
            int a = nextSolid(i);
            if (a < 0)
                continue;
            int last = a;
            QString limit;
            // TOP (expr) copies the text inside the parentheses, and TOP 10 or TOP ? copies that
            // one token; any other form is left as written.
            if (isPunct(t[a], '(')) {
                last = matchingParen(a);
                if (last < 0)
                    continue;
                for (int k = a + 1; k < last; ++k)
                    limit += t[k].text;
            } else if (t[a].kind == Kind::Number || t[a].kind == Kind::Param) {
                limit = t[a].text;
            } else {
                continue;
            }
            // end of this SELECT: the paren that closes the level it sits in, or the statement's end
            int depth = 0, end = t.size();
            // Scans up to the ')' that closes the enclosing level or a ';' at depth zero, so a TOP
            // in a subquery gets its LIMIT inside that subquery's parentheses.
            for (int k = last + 1; k < t.size(); ++k) {
                if (isPunct(t[k], '('))
                    ++depth;
                else if (isPunct(t[k], ')')) {
                    if (depth == 0) {
                        end = k;
                        break;
                    }
                    --depth;
                } else if (depth == 0 && isPunct(t[k], ';')) {
                    end = k;
                    break;
                }
            }
            // Blanks TOP and its count rather than removing them, so end and last stay valid for
            // the insert below.
            blank(i, last);
            // keep the LIMIT before trailing blanks, so the text stays tidy
            int at = end;
            while (at - 1 > last && isBlank(t[at - 1]))
                --at;
            // 'SELECT TOP 5 a FROM t ORDER BY a;' becomes 'SELECT  a FROM t ORDER BY a LIMIT 5;'.
            // The LIMIT is a single Word token, so names can recognise it.
            t.insert(at, {Kind::Word, QStringLiteral(" LIMIT ") + limit.trimmed()});
        }
    }
};

// Expressions, on the text the first passes wrote: T-SQL's '+' (which joins texts), FORMAT, and
// LIKE under an accent-insensitive collation (SQLite's like() never sees a collation).
class Expressions {
public:
    Expressions(QList<Token> toks, Target target) : t(std::move(toks)), pg(target == Target::Postgres) {}

    // FORMAT is renamed first. One scan then pairs each '(' with its ')' and each CASE with its
    // END in match (-1 where unpaired), which primary, plain and level use to step over whole
    // groups. Finally the top level is rendered.
    QString run()
    {
        formats(t);
        match.assign(t.size(), -1);
        QList<int> stack;
        for (int i = 0; i < t.size(); ++i) {
            if (isPunct(t[i], '(') || isWord(t[i], "case")) {
                stack << i;
            } else if (isWord(t[i], "end")) {
                // END pairs only when the innermost open entry is a CASE; otherwise it stays
                // unpaired.
                if (!stack.isEmpty() && isWord(t[stack.last()], "case")) {
                    match[stack.last()] = i;
                    match[i] = stack.takeLast();
                }
            } else if (isPunct(t[i], ')')) {
                while (!stack.isEmpty() && !isPunct(t[stack.last()], '('))
                    stack.removeLast();   // a CASE without its END
                if (!stack.isEmpty()) {
                    match[stack.last()] = i;
                    match[i] = stack.takeLast();
                }
            }
        }
        return level(0, int(t.size()));
    }

private:
    QList<Token> t;
    bool pg;
    std::vector<int> match;

    // One operand's token range and what is known of its type. text and number are set only for a
    // bare literal, and both are lost once an operator or COLLATE joins it.
    struct Operand {
        int from = -1, end = -1;   // [from, end)
        bool text = false;         // a text literal (or texts joined)
        bool number = false;       // a number literal
        bool accentless = false;   // carries COLLATE CI_AI
    };

    // FORMAT(value, format[, culture]) -> _FORMAT(...), with a literal format checked here
    void formats(QList<Token> &toks)
    {
        // Renames every FORMAT call. At depth zero it checks a single-quoted format (the second
        // argument) with SqliteFunctions::formatKind and a single-quoted culture (the third)
        // against pt-BR and en-US; arguments that are not literals pass unchecked.
        for (int i = 0; i + 1 < toks.size(); ++i) {
            if (!isWord(toks[i], "format"))
                continue;
            int open = i + 1;
            while (open < toks.size() && isBlank(toks[open]))
                ++open;
            if (open >= toks.size() || !isPunct(toks[open], '('))
                continue;
            toks[i].text = QStringLiteral("_FORMAT");
            int depth = 0, arg = 0;
            for (int k = open + 1; k < toks.size(); ++k) {
                if (isPunct(toks[k], '('))
                    ++depth;
                else if (isPunct(toks[k], ')')) {
                    // depth-- == 0 marks the call's own ')' and ends its scan.
                    if (depth-- == 0)
                        break;
                } else if (depth == 0 && isPunct(toks[k], ','))
                    ++arg;
                else if (depth == 0 && toks[k].kind == Kind::String && toks[k].text.startsWith(u'\'')) {
                    // The literal's text with its quotes removed and '' turned back into '.
                    const QString lit = toks[k].text.mid(1, toks[k].text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
                    if (arg == 1 && SqliteFunctions::formatKind(lit) == SqliteFunctions::FormatKind::Unsupported)
                        throw DbError(QStringLiteral("FORMAT: o formato '%1' não é suportado pelo banco embutido.").arg(lit));
                    if (arg == 2 && lit.compare(QLatin1String("pt-BR"), Qt::CaseInsensitive) != 0 && lit.compare(QLatin1String("en-US"), Qt::CaseInsensitive) != 0)
                        throw DbError(QStringLiteral("FORMAT: a cultura '%1' não é suportada pelo banco embutido (use pt-BR ou en-US).").arg(lit));
                }
            }
        }
    }


    // Words that can never start an operand, so primary does not take SQL syntax for a column
    // name.
    static bool isKeyword(const Token &k)
    {
        static const QSet<QString> words = {
            QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
            QStringLiteral("then"), QStringLiteral("else"), QStringLiteral("when"), QStringLiteral("end"), QStringLiteral("as"), QStringLiteral("asc"),
            QStringLiteral("desc"), QStringLiteral("between"), QStringLiteral("like"), QStringLiteral("in"), QStringLiteral("is"), QStringLiteral("by"),
            QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("having"), QStringLiteral("on"), QStringLiteral("join"), QStringLiteral("inner"),
            QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("outer"), QStringLiteral("cross"), QStringLiteral("full"), QStringLiteral("union"),
            QStringLiteral("all"), QStringLiteral("distinct"), QStringLiteral("top"), QStringLiteral("into"), QStringLiteral("values"), QStringLiteral("set"),
            QStringLiteral("update"), QStringLiteral("delete"), QStringLiteral("insert"), QStringLiteral("exists"), QStringLiteral("escape"),
            QStringLiteral("collate"), QStringLiteral("with"), QStringLiteral("over"), QStringLiteral("partition"), QStringLiteral("limit"),
            QStringLiteral("offset"), QStringLiteral("except"), QStringLiteral("intersect"), QStringLiteral("return"), QStringLiteral("declare"),
            QStringLiteral("exec"), QStringLiteral("execute"), QStringLiteral("if"), QStringLiteral("begin"), QStringLiteral("while"), QStringLiteral("print")};
        return k.kind == Kind::Word && words.contains(k.text.toLower());
    }

    // Like Translator's search, but bounded by to, so a scan stays inside the level being
    // rendered.
    int nextSolid(int i, int to) const
    {
        for (++i; i < to; ++i)
            if (!isBlank(t[i]))
                return i;
        return -1;
    }

    // One operand: signs, then a literal, a name (dotted, maybe a call), a parenthesis or CASE ... END,
    // then any COLLATE. Returns false when nothing here can start one.
    bool primary(int i, int to, Operand &op) const
    {
        op = Operand();
        op.from = i;
        int signs = 0;
        // Leading signs are skipped, and a signed literal is then not counted as text.
        while (i >= 0 && i < to && (isPunct(t[i], '-') || isPunct(t[i], '+'))) {
            ++signs;
            i = nextSolid(i, to);
        }
        if (i < 0 || i >= to)
            return false;
        const Token &k = t[i];
        int last;
        if (k.kind == Kind::String || k.kind == Kind::Number || k.kind == Kind::Param) {
            last = i;
            op.text = k.kind == Kind::String && k.text.startsWith(u'\'') && !signs;
            op.number = k.kind == Kind::Number;
        } else if (isWord(k, "case") || isPunct(k, '(')) {
            // A parenthesis or CASE is one operand only when its partner lies inside the range.
            if (match[i] < 0 || match[i] >= to)
                return false;
            last = match[i];
        } else if ((k.kind == Kind::Word && !isKeyword(k)) || k.kind == Kind::Bracket) {
            last = i;
            // Follows dots through a qualified name (a.b, t.*, t."Col") and then takes a call's
            // argument list, so t.fn(x) is a single operand.
            for (;;) {
                const int n = nextSolid(last, to);
                if (n >= 0 && isPunct(t[n], '.')) {
                    const int m = nextSolid(n, to);
                    if (m >= 0 && (t[m].kind == Kind::Word || t[m].kind == Kind::Bracket || isPunct(t[m], '*') || (t[m].kind == Kind::String && t[m].text.startsWith(u'"')))) {
                        last = m;
                        continue;
                    }
                }
                if (n >= 0 && isPunct(t[n], '(') && match[n] >= 0 && match[n] < to)
                    last = match[n];
                break;
            }
        } else {
            return false;
        }
        // Each trailing COLLATE drops the literal flags, and the last collation named decides
        // accentless: 'a' COLLATE CI_AI is accentless and no longer a text literal.
        for (;;) {
            const int c = nextSolid(last, to);
            if (c < 0 || !isWord(t[c], "collate"))
                break;
            const int name = nextSolid(c, to);
            if (name < 0)
                break;
            op.text = op.number = false;
            op.accentless = t[name].text.compare(QLatin1String("CI_AI"), Qt::CaseInsensitive) == 0;
            last = name;
        }
        op.end = last + 1;
        return true;
    }

    // An operand of '+' or LIKE: primaries joined by * / %.
    bool term(int i, int to, Operand &op) const
    {
        // *, / and % bind tighter than + and -, so a*b+c reads as the term a*b, then c. A product
        // is neither a text nor a number literal, but stays accentless if any factor was.
        if (!primary(i, to, op))
            return false;
        for (;;) {
            const int o = nextSolid(op.end - 1, to);
            if (o < 0 || !(isPunct(t[o], '*') || isPunct(t[o], '/') || isPunct(t[o], '%')))
                return true;
            Operand next;
            const int n = nextSolid(o, to);
            if (n < 0 || !primary(n, to, next))
                return true;
            op.end = next.end;
            op.text = op.number = false;
            op.accentless = op.accentless || next.accentless;
        }
    }

    // Tokens as they are, with inner levels rewritten.
    QString plain(int from, int end)
    {
        // Copies tokens, rendering the inside of each paired group that closes before end through
        // level, so '+' chains nested in parentheses are rewritten too.
        QString out;
        for (int i = from; i < end; ++i) {
            if (match[i] > i && match[i] < end) {
                out += t[i].text + level(i + 1, match[i]) + t[match[i]].text;
                i = match[i];
            } else {
                out += t[i].text;
            }
        }
        return out;
    }

    // A chain of terms joined by + and -, found by its bounds only (rendering comes later, once).
    struct Chain {
        Operand whole;
        QList<Operand> terms;
        QList<int> ops;   // token index of the operator before terms[k + 1]
    };

    // Gathers terms joined by + or -, stopping before a '+=' or where no term follows; only the
    // bounds are found here, so a chain can be tried and dropped without output.
    bool chain(int i, int to, Chain &c) const
    {
        c = Chain();
        Operand first;
        if (!term(i, to, first))
            return false;
        c.whole = first;
        c.terms << first;
        for (;;) {
            const int o = nextSolid(c.whole.end - 1, to);
            if (o < 0 || !(isPunct(t[o], '+') || isPunct(t[o], '-')))
                break;
            const int n = nextSolid(o, to);
            if (n >= 0 && isPunct(t[n], '='))
                break;   // +=
            Operand next;
            if (n < 0 || !term(n, to, next))
                break;
            c.terms << next;
            c.ops << o;
            c.whole.end = next.end;
            c.whole.accentless = c.whole.accentless || next.accentless;
        }
        return true;
    }

    // '+' becomes || for two texts, stays for two number literals, and is _ADD (the server's rule
    // by the values' types) otherwise.
    QString render(const Chain &c)
    {
        bool plus = false;
        for (int o : c.ops)
            plus = plus || isPunct(t[o], '+');
        // A chain with only '-' operators is copied as written.
        if (!plus)
            return plain(c.whole.from, c.whole.end);   // keep the original spacing
        QString text = plain(c.terms[0].from, c.terms[0].end);
        // isText and isNumber describe the text built so far: text joined to text stays text,
        // while a '-' or a mixed join makes it neither.
        bool isText = c.terms[0].text, isNumber = c.terms[0].number;
        for (int k = 1; k < c.terms.size(); ++k) {
            const Operand &next = c.terms[k];
            const QString nextText = plain(next.from, next.end);
            if (isPunct(t[c.ops[k - 1]], '-')) {
                text += QStringLiteral(" - ") + nextText;
                isText = false;
                isNumber = isNumber && next.number;
            } else if (isText && next.text) {
                // 'a' + 'b' becomes ('a' || 'b').
                text = QStringLiteral("(") + text + QStringLiteral(" || ") + nextText + QStringLiteral(")");
            } else if (isNumber && next.number) {
                // 1 + 2 stays 1 + 2.
                text += QStringLiteral(" + ") + nextText;
            } else {
                // PostgreSQL reads a bare literal beside a number as a number: say it is a text
                auto typed = [&](const QString &s, bool literal) { return pg && literal ? QStringLiteral("CAST(") + s + QStringLiteral(" AS text)") : s; };
                // Any other join becomes nested _ADD calls: nome + 'x' gives _ADD(nome, 'x') on
                // SQLite and _ADD(nome, CAST('x' AS text)) on PostgreSQL.
                text = QStringLiteral("_ADD(") + typed(text, isText) + QStringLiteral(", ") + typed(nextText, next.text) + QStringLiteral(")");
                isText = isNumber = false;
            }
        }
        return text;
    }

    // Renders tokens [from, to). Blanks are copied, each chain is rendered once, and a token that
    // starts no chain is copied, with a paired group it opens rendered recursively.
    QString level(int from, int to)
    {
        QString out;
        int i = from;
        while (i < to) {
            if (isBlank(t[i])) {
                out += t[i++].text;
                continue;
            }
            Chain left;
            if (!chain(i, to, left)) {
                // A parenthesis that is no operand (its partner lies beyond to) is copied as is.
                if (match[i] > i && match[i] < to) {
                    out += t[i].text + level(i + 1, match[i]) + t[match[i]].text;
                    i = match[i] + 1;
                } else {
                    out += t[i++].text;
                }
                continue;
            }
            // [NOT] LIKE after it: under CI_AI both sides lose their accents
            int k = nextSolid(left.whole.end - 1, to), notAt = -1;
            if (k >= 0 && isWord(t[k], "not")) {
                notAt = k;
                k = nextSolid(k, to);
            }
            Chain right;
            const int r = k >= 0 && isWord(t[k], "like") ? nextSolid(k, to) : -1;
            // On PostgreSQL every LIKE becomes _like(left, right[, escape]), with each part
            // wrapped in _AI when either side is under CI_AI; NOT LIKE becomes NOT _like(...).
            if (pg && r >= 0 && chain(r, to, right)) {
                // PostgreSQL refuses LIKE under a case-insensitive collation: _like() matches instead
                const bool ai = left.whole.accentless || right.whole.accentless;
                auto side = [&](const Chain &c) { return ai ? QStringLiteral("_AI(") + render(c) + QStringLiteral(")") : render(c); };
                QString call = (notAt >= 0 ? QStringLiteral("NOT ") : QString()) + QStringLiteral("_like(") + side(left) + QStringLiteral(", ") + side(right);
                i = right.whole.end;
                const int e = nextSolid(right.whole.end - 1, to);
                Chain escape;
                // An ESCAPE clause becomes the third argument and gets _AI like the sides.
                if (e >= 0 && isWord(t[e], "escape") && nextSolid(e, to) >= 0 && chain(nextSolid(e, to), to, escape)) {
                    call += QStringLiteral(", ") + (ai ? QStringLiteral("_AI(") + render(escape) + QStringLiteral(")") : render(escape));
                    i = escape.whole.end;
                }
                out += call + QStringLiteral(")");
                continue;
            }
            // On SQLite a LIKE is rewritten only under CI_AI: nome COLLATE CI_AI LIKE 'jo%'
            // becomes _AI(nome COLLATE CI_AI) LIKE _AI('jo%').
            if (r >= 0 && chain(r, to, right) && (left.whole.accentless || right.whole.accentless)) {
                out += QStringLiteral("_AI(") + render(left) + QStringLiteral(")") + (notAt >= 0 ? QStringLiteral(" NOT") : QString())
                       + QStringLiteral(" LIKE _AI(") + render(right) + QStringLiteral(")");
                i = right.whole.end;
                continue;
            }
            // Otherwise only the chain is rendered; a following LIKE is a keyword that starts no
            // chain and is copied on the next round.
            out += render(left);
            i = left.whole.end;
        }
        return out;
    }
};

}

namespace SqlTranslate {
QString toSqlite(const QString &tsql, const QString &mainCatalogue)
{
    // The second pass tokenizes the first pass's output again, so Expressions sees the rewritten
    // text (_CONVERT, LIMIT and so on) rather than the client's.
    QString sqlite = Translator(tokenize(tsql), mainCatalogue, Target::Sqlite).run();
    // the second pass only matters where '+', FORMAT or a collation appears (rare in the client's text)
    if (!sqlite.contains(u'+') && !sqlite.contains(QLatin1String("format"), Qt::CaseInsensitive) && !sqlite.contains(QLatin1String("collate"), Qt::CaseInsensitive))
        return sqlite;
    // The check above reads the whole text, so a '+' inside a literal or comment also leads here;
    // Expressions then copies that token unchanged.
    return Expressions(tokenize(sqlite), Target::Sqlite).run();
}

QString toPostgres(const QString &tsql, const QString &mainCatalogue, const QHash<QString, QMetaType::Type> &bound)
{
    Translator translator(tokenize(tsql), mainCatalogue, Target::Postgres);
    // Parameters are typed on the client's own tokens, before any pass rewrites their neighbours.
    translator.typeParameters(bound);
    QString pg = translator.run();
    // on PostgreSQL LIKE is rewritten too
    if (!pg.contains(u'+') && !pg.contains(QLatin1String("format"), Qt::CaseInsensitive) && !pg.contains(QLatin1String("collate"), Qt::CaseInsensitive)
        && !pg.contains(QLatin1String("like"), Qt::CaseInsensitive))
        return pg;
    return Expressions(tokenize(pg), Target::Postgres).run();
}
}
