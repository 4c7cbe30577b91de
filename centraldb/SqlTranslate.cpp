#include "SqlTranslate.h"
#include <QList>

namespace {

enum class Kind { Space, Comment, String, Word, Bracket, Number, Param, Punct };

struct Token {
    Kind kind;
    QString text;
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@' || c == u'#'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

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
            k = Kind::String;
        } else if (c == u'[') {
            while (j < n && s[j] != u']')
                ++j;
            j = qMin(n, j + 1);
            k = Kind::Bracket;
        } else if (c == u':' && j < n && isWordStart(s[j])) {
            while (j < n && isWordChar(s[j]))
                ++j;
            k = Kind::Param;
        } else if (c == u'?') {
            k = Kind::Param;
        } else if (c.isDigit()) {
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

bool isWord(const Token &t, const char *w) { return t.kind == Kind::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
bool isPunct(const Token &t, char p) { return t.kind == Kind::Punct && t.text.size() == 1 && t.text[0] == QLatin1Char(p); }
bool isBlank(const Token &t) { return t.kind == Kind::Space || t.kind == Kind::Comment; }

class Translator {
public:
    Translator(QList<Token> toks, QString mainCat) : t(std::move(toks)), mainCatalogue(std::move(mainCat)) {}

    QString run()
    {
        dropNationalPrefix();
        dropNoLock();
        catalogueNames();
        functions();
        casts();
        tops();
        QString out;
        for (const Token &k : t)
            out += k.text;
        return out;
    }

private:
    QList<Token> t;
    QString mainCatalogue;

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
    void blank(int from, int to)  // inclusive
    {
        for (int i = from; i <= to; ++i)
            t[i] = {Kind::Space, QString()};
    }

    void dropNationalPrefix()
    {
        for (int i = 0; i + 1 < t.size(); ++i)
            if (isWord(t[i], "N") && t[i + 1].kind == Kind::String && t[i + 1].text.startsWith(u'\''))
                t[i].text.clear();
    }

    // "(NoLock)" and "WITH (NOLOCK)" table hints
    void dropNoLock()
    {
        for (int i = 0; i < t.size(); ++i) {
            if (!isPunct(t[i], '('))
                continue;
            const int w = nextSolid(i);
            if (w < 0 || !isWord(t[w], "nolock"))
                continue;
            const int close = nextSolid(w);
            if (close < 0 || !isPunct(t[close], ')'))
                continue;
            int from = i;
            const int p = prevSolid(i);
            if (p >= 0 && isWord(t[p], "with"))
                from = p;
            blank(from, close);
            t[from].text = QStringLiteral(" ");
        }
    }

    // cat..tbl / cat.dbo.tbl / dbo.tbl
    void catalogueNames()
    {
        for (int i = 0; i < t.size(); ++i) {
            if (t[i].kind != Kind::Word && t[i].kind != Kind::Bracket)
                continue;
            if (i > 0 && isPunct(t[i - 1], '.'))
                continue;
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
        for (int i = 0; i < t.size(); ++i) {
            if (t[i].kind != Kind::Word)
                continue;
            const int open = nextSolid(i);
            if (open < 0 || !isPunct(t[open], '('))
                continue;
            if (isWord(t[i], "isnull")) {
                t[i].text = QStringLiteral("IFNULL");
            } else if (isWord(t[i], "left") || isWord(t[i], "right")) {
                // LEFT and RIGHT are join keywords in SQLite
                t[i].text = u'_' + t[i].text.toUpper();
            } else if (isWord(t[i], "datediff") || isWord(t[i], "dateadd") || isWord(t[i], "datepart")) {
                const int part = nextSolid(open);
                if (part >= 0 && t[part].kind == Kind::Word)
                    t[part] = {Kind::String, QLatin1Char('\'') + t[part].text.toLower() + QLatin1Char('\'')};
            }
        }
    }

    void casts()
    {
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
            if (type < 0 || nextSolid(type) != close)
                continue;
            QString fn;
            if (isWord(t[type], "date"))
                fn = QStringLiteral("_CAST_DATE");
            else if (isWord(t[type], "datetime") || isWord(t[type], "smalldatetime") || isWord(t[type], "datetime2"))
                fn = QStringLiteral("_CAST_DATETIME");
            else
                continue;
            t[i].text = fn;
            blank(as, type);
        }
    }

    // SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n, at the end of the same level
    void tops()
    {
        for (int i = 0; i < t.size(); ++i) {
            if (!isWord(t[i], "top"))
                continue;
            int p = prevSolid(i);
            if (p >= 0 && (isWord(t[p], "distinct") || isWord(t[p], "all")))
                p = prevSolid(p);
            if (p < 0 || !isWord(t[p], "select"))
                continue;
            int a = nextSolid(i);
            if (a < 0)
                continue;
            int last = a;
            QString limit;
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
            blank(i, last);
            // keep the LIMIT before trailing blanks, so the text stays tidy
            int at = end;
            while (at - 1 > last && isBlank(t[at - 1]))
                --at;
            t.insert(at, {Kind::Word, QStringLiteral(" LIMIT ") + limit.trimmed()});
        }
    }
};

}

namespace SqlTranslate {
QString toSqlite(const QString &tsql, const QString &mainCatalogue)
{
    return Translator(tokenize(tsql), mainCatalogue).run();
}
}
