#include "SqliteFunctions.h"
#include "ServerClock.h"

#include <QDate>
#include <QUuid>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// ---------- UTF-8 and the CI_AS comparison ----------

void decodeUtf8(const unsigned char *s, int n, std::vector<char32_t> &out)
{
    out.clear();
    int i = 0;
    while (i < n) {
        unsigned char c = s[i];
        char32_t cp;
        int len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c >> 5) == 0x6 && i + 1 < n) { cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F); len = 2; }
        else if ((c >> 4) == 0xE && i + 2 < n) { cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F); len = 3; }
        else if ((c >> 3) == 0x1E && i + 3 < n) { cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F); len = 4; }
        else { cp = 0xFFFD; len = 1; }
        out.push_back(cp);
        i += len;
    }
}

inline char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Base letter of a folded character (á -> a), used only to order accented words beside plain ones.
char32_t baseLetter(char32_t c)
{
    if (c < 0xC0)
        return c;
    static char32_t table[0x250];
    static bool built = false;
    if (!built) {
        for (char32_t i = 0; i < 0x250; ++i) {
            table[i] = i;
            const QString d = QChar(char16_t(i)).decomposition();
            if (!d.isEmpty() && QChar(char16_t(i)).decompositionTag() == QChar::Canonical)
                table[i] = fold(d.at(0).unicode());
        }
        built = true;
    }
    return c < 0x250 ? table[c] : c;
}

bool isAscii(const unsigned char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

int trimTrailingBlanks(const unsigned char *s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

int compareBytes(const unsigned char *a, int na, const unsigned char *b, int nb)
{
    na = trimTrailingBlanks(a, na);
    nb = trimTrailingBlanks(b, nb);
    if (isAscii(a, na) && isAscii(b, nb)) {
        const int n = std::min(na, nb);
        for (int i = 0; i < n; ++i) {
            const int ca = fold(a[i]), cb = fold(b[i]);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return na == nb ? 0 : (na < nb ? -1 : 1);
    }
    thread_local std::vector<char32_t> ua, ub;
    decodeUtf8(a, na, ua);
    decodeUtf8(b, nb, ub);
    for (auto &c : ua) c = fold(c);
    for (auto &c : ub) c = fold(c);
    const size_t n = std::min(ua.size(), ub.size());
    for (size_t i = 0; i < n; ++i) {   // primary: letters without accents
        const char32_t ca = baseLetter(ua[i]), cb = baseLetter(ub[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (ua.size() != ub.size())
        return ua.size() < ub.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i)     // secondary: accents count
        if (ua[i] != ub[i])
            return ua[i] < ub[i] ? -1 : 1;
    return 0;
}

int collationCI_AS(void *, int na, const void *a, int nb, const void *b)
{
    return compareBytes(static_cast<const unsigned char *>(a), na, static_cast<const unsigned char *>(b), nb);
}

// ---------- LIKE ----------

struct PatToken {
    enum Type { AnySeq, AnyOne, Literal, Set } type;
    char32_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

void parsePattern(const std::vector<char32_t> &p, char32_t esc, bool hasEsc, std::vector<PatToken> &out)
{
    out.clear();
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        PatToken t;
        if (hasEsc && c == esc && i + 1 < p.size()) {
            t.type = PatToken::Literal;
            t.ch = p[++i];
        } else if (c == '%') {
            if (!out.empty() && out.back().type == PatToken::AnySeq)
                continue;
            t.type = PatToken::AnySeq;
        } else if (c == '_') {
            t.type = PatToken::AnyOne;
        } else if (c == '[') {
            size_t j = i + 1;
            // a set runs to the next ']' (the first character after '[' or '[^' may be ']' itself)
            size_t close = j;
            if (close < p.size() && p[close] == '^')
                ++close;
            if (close < p.size() && p[close] == ']')
                ++close;
            while (close < p.size() && p[close] != ']')
                ++close;
            if (close >= p.size()) {   // no closing bracket: a literal '['
                t.type = PatToken::Literal;
                t.ch = c;
            } else {
                t.type = PatToken::Set;
                if (j < close && p[j] == '^' && close - j > 1) {
                    t.negated = true;
                    ++j;
                }
                for (; j < close; ++j) {
                    if (j + 2 < close && p[j + 1] == '-')
                        { t.ranges.push_back({p[j], p[j + 2]}); j += 2; }
                    else
                        t.ranges.push_back({p[j], p[j]});
                }
                i = close;
            }
        } else {
            t.type = PatToken::Literal;
            t.ch = c;
        }
        out.push_back(std::move(t));
    }
}

bool matchOne(const PatToken &t, char32_t c)
{
    switch (t.type) {
    case PatToken::AnyOne: return true;
    case PatToken::Literal: return t.ch == c;
    case PatToken::Set: {
        bool in = false;
        for (auto &r : t.ranges)
            if (c >= r.first && c <= r.second) { in = true; break; }
        return in != t.negated;
    }
    default: return false;
    }
}

bool wildMatch(const std::vector<PatToken> &p, const std::vector<char32_t> &s)
{
    size_t pi = 0, si = 0, starP = SIZE_MAX, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].type == PatToken::AnySeq) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && matchOne(p[pi], s[si])) {
            ++pi;
            ++si;
        } else if (starP != SIZE_MAX) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].type == PatToken::AnySeq)
        ++pi;
    return pi == p.size();
}

bool likeBytes(const unsigned char *text, int nt, const unsigned char *pat, int np, char32_t esc, bool hasEsc)
{
    thread_local std::vector<char32_t> ut, up;
    thread_local std::vector<PatToken> toks;
    decodeUtf8(text, nt, ut);
    decodeUtf8(pat, np, up);
    for (auto &c : ut) c = fold(c);
    for (auto &c : up) c = fold(c);
    parsePattern(up, fold(esc), hasEsc, toks);
    return wildMatch(toks, ut);
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text[, escape]) implements "text LIKE pattern"
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *pat = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    const auto *txt = sqlite3_value_text(argv[1]);
    const int nt = sqlite3_value_bytes(argv[1]);
    char32_t esc = 0;
    bool hasEsc = false;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        std::vector<char32_t> e;
        decodeUtf8(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), e);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
        hasEsc = true;
    }
    sqlite3_result_int(ctx, likeBytes(txt, nt, pat, np, esc, hasEsc) ? 1 : 0);
}

// ---------- dates ----------

struct DT {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    bool ok = false;
};

int digits(const char *p, int n, bool &ok)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') { ok = false; return 0; }
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

DT parseDT(const char *s, int n)
{
    DT r;
    while (n > 0 && s[0] == ' ') { ++s; --n; }
    while (n > 0 && s[n - 1] == ' ') --n;
    bool ok = true;
    int i;
    if (n >= 10 && s[4] == '-' && s[7] == '-') {
        r.y = digits(s, 4, ok); r.mo = digits(s + 5, 2, ok); r.d = digits(s + 8, 2, ok);
        i = 10;
    } else if (n >= 8 && (n == 8 || s[8] == ' ')) {   // yyyyMMdd
        bool all = true;
        digits(s, 8, all);
        if (!all)
            return r;
        r.y = digits(s, 4, ok); r.mo = digits(s + 4, 2, ok); r.d = digits(s + 6, 2, ok);
        i = 8;
    } else {
        return r;
    }
    if (i < n && (s[i] == ' ' || s[i] == 'T') && n >= i + 6 && s[i + 3] == ':') {
        r.h = digits(s + i + 1, 2, ok); r.mi = digits(s + i + 4, 2, ok);
        i += 6;
        if (i < n && s[i] == ':' && n >= i + 3) {
            r.s = digits(s + i + 1, 2, ok);
            i += 3;
            if (i < n && s[i] == '.') {
                int k = i + 1, frac = 0, cnt = 0;
                while (k < n && s[k] >= '0' && s[k] <= '9') {
                    if (cnt < 3) { frac = frac * 10 + (s[k] - '0'); ++cnt; }
                    ++k;
                }
                while (cnt < 3) { frac *= 10; ++cnt; }
                r.ms = frac;
            }
        }
    }
    r.ok = ok && QDate::isValid(r.y, r.mo, r.d) && r.h < 24 && r.mi < 60 && r.s < 60;
    return r;
}

bool argDT(sqlite3_value *v, DT &out)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return false;
    out = parseDT(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    return out.ok;
}

void resultDT(sqlite3_context *ctx, const QDate &date, int h, int mi, int s, int ms)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(), date.month(), date.day(), h, mi, s, ms);
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

qint64 totalMs(const DT &d)
{
    return (QDate(d.y, d.mo, d.d).toJulianDay() * 86400LL + d.h * 3600 + d.mi * 60 + d.s) * 1000 + d.ms;
}

QString partName(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v))).trimmed().toLower();
}

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QByteArray t = ServerClock::toStorage(ServerClock::now()).toUtf8();
    sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
}

void fnYMD(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    DT d;
    if (!argDT(argv[0], d)) { sqlite3_result_null(ctx); return; }
    const intptr_t which = reinterpret_cast<intptr_t>(sqlite3_user_data(ctx));
    sqlite3_result_int(ctx, which == 0 ? d.y : which == 1 ? d.mo : d.d);
}

void fnCastDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    DT d;
    if (!argDT(argv[0], d)) { sqlite3_result_null(ctx); return; }
    const bool keepTime = sqlite3_user_data(ctx) != nullptr;
    resultDT(ctx, QDate(d.y, d.mo, d.d), keepTime ? d.h : 0, keepTime ? d.mi : 0, keepTime ? d.s : 0, keepTime ? d.ms : 0);
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    DT d;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || !argDT(argv[2], d)) { sqlite3_result_null(ctx); return; }
    const QString part = partName(argv[0]);
    const qint64 n = sqlite3_value_int64(argv[1]);
    QDate date(d.y, d.mo, d.d);
    if (part == u"year" || part == u"yy" || part == u"yyyy") date = date.addYears(int(n));
    else if (part == u"quarter" || part == u"qq" || part == u"q") date = date.addMonths(int(n * 3));
    else if (part == u"month" || part == u"mm" || part == u"m") date = date.addMonths(int(n));
    else if (part == u"week" || part == u"wk" || part == u"ww") date = date.addDays(n * 7);
    else if (part == u"day" || part == u"dd" || part == u"d" || part == u"dayofyear" || part == u"dy" || part == u"y" || part == u"weekday" || part == u"dw") date = date.addDays(n);
    else {
        qint64 mult;
        if (part == u"hour" || part == u"hh") mult = 3600000;
        else if (part == u"minute" || part == u"mi" || part == u"n") mult = 60000;
        else if (part == u"second" || part == u"ss" || part == u"s") mult = 1000;
        else if (part == u"millisecond" || part == u"ms") mult = 1;
        else { sqlite3_result_error(ctx, "DATEADD: parte de data desconhecida", -1); return; }
        qint64 t = totalMs(d) + n * mult;
        const qint64 dayMs = 86400000LL;
        qint64 jd = t >= 0 ? t / dayMs : -((-t + dayMs - 1) / dayMs);
        qint64 rest = t - jd * dayMs;
        resultDT(ctx, QDate::fromJulianDay(jd), int(rest / 3600000), int(rest / 60000 % 60), int(rest / 1000 % 60), int(rest % 1000));
        return;
    }
    resultDT(ctx, date, d.h, d.mi, d.s, d.ms);
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    DT a, b;
    if (!argDT(argv[1], a) || !argDT(argv[2], b)) { sqlite3_result_null(ctx); return; }
    const QString part = partName(argv[0]);
    const QDate da(a.y, a.mo, a.d), db(b.y, b.mo, b.d);
    qint64 r;
    // SQL Server counts the boundaries crossed, not whole periods
    if (part == u"year" || part == u"yy" || part == u"yyyy") r = b.y - a.y;
    else if (part == u"quarter" || part == u"qq" || part == u"q") r = (b.y * 4 + (b.mo - 1) / 3) - (a.y * 4 + (a.mo - 1) / 3);
    else if (part == u"month" || part == u"mm" || part == u"m") r = (b.y * 12 + b.mo) - (a.y * 12 + a.mo);
    else if (part == u"day" || part == u"dd" || part == u"d" || part == u"dayofyear" || part == u"dy" || part == u"y") r = db.toJulianDay() - da.toJulianDay();
    else if (part == u"week" || part == u"wk" || part == u"ww") {
        const qint64 sa = da.toJulianDay() - (da.dayOfWeek() % 7), sb = db.toJulianDay() - (db.dayOfWeek() % 7);
        r = (sb - sa) / 7;
    } else if (part == u"hour" || part == u"hh") r = totalMs(b) / 3600000 - totalMs(a) / 3600000;
    else if (part == u"minute" || part == u"mi" || part == u"n") r = totalMs(b) / 60000 - totalMs(a) / 60000;
    else if (part == u"second" || part == u"ss" || part == u"s") r = totalMs(b) / 1000 - totalMs(a) / 1000;
    else if (part == u"millisecond" || part == u"ms") r = totalMs(b) - totalMs(a);
    else { sqlite3_result_error(ctx, "DATEDIFF: parte de data desconhecida", -1); return; }
    sqlite3_result_int64(ctx, r);
}

void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    DT d;
    if (!argDT(argv[1], d)) { sqlite3_result_null(ctx); return; }
    const QString part = partName(argv[0]);
    const QDate date(d.y, d.mo, d.d);
    qint64 r;
    if (part == u"year" || part == u"yy" || part == u"yyyy") r = d.y;
    else if (part == u"quarter" || part == u"qq" || part == u"q") r = (d.mo - 1) / 3 + 1;
    else if (part == u"month" || part == u"mm" || part == u"m") r = d.mo;
    else if (part == u"dayofyear" || part == u"dy" || part == u"y") r = date.dayOfYear();
    else if (part == u"day" || part == u"dd" || part == u"d") r = d.d;
    else if (part == u"weekday" || part == u"dw") r = date.dayOfWeek() % 7 + 1;   // Sunday = 1
    else if (part == u"week" || part == u"wk" || part == u"ww") {
        const QDate jan1(d.y, 1, 1);
        r = (date.dayOfYear() - 1 + (jan1.dayOfWeek() % 7)) / 7 + 1;
    } else if (part == u"hour" || part == u"hh") r = d.h;
    else if (part == u"minute" || part == u"mi" || part == u"n") r = d.mi;
    else if (part == u"second" || part == u"ss" || part == u"s") r = d.s;
    else if (part == u"millisecond" || part == u"ms") r = d.ms;
    else { sqlite3_result_error(ctx, "DATEPART: parte de data desconhecida", -1); return; }
    sqlite3_result_int64(ctx, r);
}

// ---------- text ----------

QString argText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    std::string out;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            out.append(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QString s = argText(argv[0]);
    int n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    sqlite3_result_int(ctx, s.left(n).toUcs4().size());
}

void fnLeftRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    const int n = qMax(0, sqlite3_value_int(argv[1]));
    resultText(ctx, sqlite3_user_data(ctx) ? s.right(n) : s.left(n));
}

void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const int from = argc > 2 ? qMax(1, sqlite3_value_int(argv[2])) : 1;
    const int at = argText(argv[1]).indexOf(argText(argv[0]), from - 1, Qt::CaseInsensitive);
    sqlite3_result_int(ctx, at + 1);
}

void fnReplicate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).repeated(qMax(0, sqlite3_value_int(argv[1]))));
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, QString(qMax(0, sqlite3_value_int(argv[0])), u' '));
}

void fnCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    resultText(ctx, sqlite3_user_data(ctx) ? s.toUpper() : s.toLower());
}

void fnFormatarCPF(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, SqliteFunctions::formatarCPF(argText(argv[0])));
}

void fnScopeIdentity(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

void fnNewId(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void fnRound(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const double v = sqlite3_value_double(argv[0]);
    const bool up = sqlite3_user_data(ctx) != nullptr;
    sqlite3_result_double(ctx, up ? std::ceil(v) : std::floor(v));
}

void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_int(ctx, 0); return; }
    bool ok = false;
    argText(argv[0]).trimmed().toDouble(&ok);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void add(sqlite3 *db, const char *name, int nargs, void (*fn)(sqlite3_context *, int, sqlite3_value **), void *data = nullptr, bool deterministic = true)
{
    sqlite3_create_function_v2(db, name, nargs, SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0), data, fn, nullptr, nullptr, nullptr);
}

}

namespace SqliteFunctions {

void install(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "CI_AS", SQLITE_UTF8, nullptr, collationCI_AS, nullptr);
    add(db, "like", 2, fnLike);
    add(db, "like", 3, fnLike);
    add(db, "GETDATE", 0, fnGetDate, nullptr, false);
    add(db, "YEAR", 1, fnYMD, reinterpret_cast<void *>(0));
    add(db, "MONTH", 1, fnYMD, reinterpret_cast<void *>(1));
    add(db, "DAY", 1, fnYMD, reinterpret_cast<void *>(2));
    add(db, "_CAST_DATE", 1, fnCastDate);
    add(db, "_CAST_DATETIME", 1, fnCastDate, reinterpret_cast<void *>(1));
    add(db, "DATEADD", 3, fnDateAdd);
    add(db, "DATEDIFF", 3, fnDateDiff);
    add(db, "DATEPART", 2, fnDatePart);
    add(db, "CONCAT", -1, fnConcat);
    add(db, "LEN", 1, fnLen);
    add(db, "_LEFT", 2, fnLeftRight);
    add(db, "_RIGHT", 2, fnLeftRight, reinterpret_cast<void *>(1));
    add(db, "CHARINDEX", 2, fnCharIndex);
    add(db, "CHARINDEX", 3, fnCharIndex);
    add(db, "REPLICATE", 2, fnReplicate);
    add(db, "SPACE", 1, fnSpace);
    add(db, "UPPER", 1, fnCase, reinterpret_cast<void *>(1));
    add(db, "LOWER", 1, fnCase);
    add(db, "formatarCPF", 1, fnFormatarCPF);
    add(db, "SCOPE_IDENTITY", 0, fnScopeIdentity, nullptr, false);
    add(db, "NEWID", 0, fnNewId, nullptr, false);
    add(db, "FLOOR", 1, fnRound);
    add(db, "CEILING", 1, fnRound, reinterpret_cast<void *>(1));
    add(db, "ISNUMERIC", 1, fnIsNumeric);
}

bool like(const QString &text, const QString &pattern, QChar escape)
{
    const QByteArray t = text.toUtf8(), p = pattern.toUtf8();
    return likeBytes(reinterpret_cast<const unsigned char *>(t.constData()), t.size(), reinterpret_cast<const unsigned char *>(p.constData()),
                     p.size(), escape.unicode(), !escape.isNull());
}

int compareCI_AS(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return compareBytes(reinterpret_cast<const unsigned char *>(x.constData()), x.size(), reinterpret_cast<const unsigned char *>(y.constData()), y.size());
}

QString formatarCPF(const QString &cpf)
{
    QString d;
    for (QChar c : cpf)
        if (c.isDigit())
            d += c;
    if (d.isEmpty())
        return QString();
    if (d.size() > 11)
        return cpf.trimmed();
    d = d.rightJustified(11, u'0');
    return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

}
