/*
 * Registers SQLite collations and scalar functions that copy a server dialect's text comparison,
 * LIKE, date arithmetic, string helpers, FORMAT and CONVERT, so queries written for that dialect
 * can run on the embedded engine. install binds the C callbacks to SQL names and argument counts.
 * Some entries carry a small user-data tag that picks a variant: YEAR/MONTH/DAY, LEFT/RIGHT,
 * UPPER/LOWER, FLOOR/CEILING, and date versus date-time cast. The callbacks share helpers: UTF-8
 * decoding and case folding feed both collations and LIKE, parseDT feeds every date function, and
 * decimalRound feeds FORMAT and numeric CONVERT. Scratch vectors are thread_local, so connections
 * used on different threads never share buffers.
 */
#include "centraldb/SqliteFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

// The same source builds the loadable extension (libvarnelo_sqlite) that lets the standard sqlite3
// tool read and check a catalogue: there every SQLite call goes through the loader's routine table.
#ifdef VARNELO_SQLITE_EXTENSION
#include <sqlite3ext.h>
// Declares the routine-table pointer that SQLITE_EXTENSION_INIT2 fills when the library is loaded;
// the sqlite3ext.h macros send every sqlite3_* call below through that table.
SQLITE_EXTENSION_INIT1
#else
#include "centraldb/ServerClock.h"
#include <sqlite3.h>
#endif

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// ---------- UTF-8 and the CI_AS comparison ----------

void decodeUtf8(const unsigned char *s, int n, std::vector<char32_t> &out)
{
    // Decodes by the lead byte only: continuation bytes are masked, not checked. A lead byte whose
    // sequence would run past n, or a byte that is not a valid lead, becomes U+FFFD and advances
    // one byte. Example: C3 A9 gives ((0x03)<<6)|0x29 = 0xE9. out is cleared first because callers
    // reuse thread_local vectors.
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
    // ASCII takes a fast path that only lowers A–Z. Everything else uses Qt's simple case folding,
    // so 'Á' becomes 'á' before baseLetter strips the accent.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Base letter of a folded character (á -> a), used only to order accented words beside plain ones.
struct BaseTable {
    // Indexed by code point below 0x250 (Latin-1 plus Latin Extended-A/B); each slot holds that
    // character's base letter, or the character itself when it has none.
    char32_t v[0x250];
    BaseTable()
    {
        for (char32_t i = 0; i < 0x250; ++i) {
            v[i] = i;
            const QString d = QChar(char16_t(i)).decomposition();
            // Only canonical decompositions are used, so compatibility forms such as ligatures or
            // superscripts keep their own value. The first character of the decomposition is the
            // base letter, and it is folded so the table maps into the same lower-case space the
            // comparisons use.
            if (!d.isEmpty() && QChar(char16_t(i)).decompositionTag() == QChar::Canonical)
                v[i] = fold(d.at(0).unicode());
        }
    }
};

char32_t baseLetter(char32_t c)
{
    // Below 0xC0 no entry differs from its index, so the table is skipped. Code points at or above
    // 0x250 come back unchanged, which means their accents still count at the primary level.
    if (c < 0xC0)
        return c;
    static const BaseTable table;   // built once, thread-safe
    return c < 0x250 ? table.v[c] : c;
}

bool isAscii(const unsigned char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

// Only ASCII spaces are dropped; tabs and other blanks still count.
int trimTrailingBlanks(const unsigned char *s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// Latin1_General_CI_AS: letters compare first without accents or case (so Á sorts with A, Ç with
// C), and only words equal at that level are told apart by their accents. CI_AI stops at the first
// level. Trailing blanks never count.
int compareBytes(const unsigned char *a, int na, const unsigned char *b, int nb, bool accents = true)
{
    // With the trim, "abc  " and "abc" compare equal at every level.
    na = trimTrailingBlanks(a, na);
    nb = trimTrailingBlanks(b, nb);
    // When both sides are pure ASCII there are no accents, so one byte-wise folded pass gives the
    // answer. "Apple" vs "apple" gives 0; "ab" vs "abc" gives -1 through the length check.
    if (isAscii(a, na) && isAscii(b, nb)) {
        const int n = std::min(na, nb);
        for (int i = 0; i < n; ++i) {
            const int ca = fold(a[i]), cb = fold(b[i]);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return na == nb ? 0 : (na < nb ? -1 : 1);
    }
    // thread_local keeps the decode buffers allocated between calls without sharing them across
    // threads.
    thread_local std::vector<char32_t> ua, ub;
    decodeUtf8(a, na, ua);
    decodeUtf8(b, nb, ub);
    for (auto &c : ua) c = fold(c);
    for (auto &c : ub) c = fold(c);
    const size_t n = std::min(ua.size(), ub.size());
    // Example: "ação" vs "acao". Here ç and ã reduce to c and a, so the primary pass finds no
    // difference. The lengths match, so the secondary pass decides: 0xE7 against 0x63 returns 1,
    // and "acao" sorts first.
    for (size_t i = 0; i < n; ++i) {   // primary: letters without accents
        const char32_t ca = baseLetter(ua[i]), cb = baseLetter(ub[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Lengths are compared in code points only after the primary pass, so a word that is a prefix
    // of another sorts first. A longer word can still sort earlier when a letter differs.
    if (ua.size() != ub.size())
        return ua.size() < ub.size() ? -1 : 1;
    if (!accents)
        return 0;
    // The secondary level compares folded code points, so case never counts here either, and
    // accented variants order by code point.
    for (size_t i = 0; i < n; ++i)     // secondary: accents count
        if (ua[i] != ub[i])
            return ua[i] < ub[i] ? -1 : 1;
    return 0;
}

// SQLite passes the byte length with each side, and the buffers need not be NUL-terminated, so
// compareBytes works strictly within na and nb.
int collationCI_AS(void *, int na, const void *a, int nb, const void *b)
{
    return compareBytes(static_cast<const unsigned char *>(a), na, static_cast<const unsigned char *>(b), nb);
}

int collationCI_AI(void *, int na, const void *a, int nb, const void *b)
{
    return compareBytes(static_cast<const unsigned char *>(a), na, static_cast<const unsigned char *>(b), nb, false);
}

// ---------- LIKE ----------

struct PatToken {
    // AnySeq is '%', AnyOne is '_', Set is a bracket expression, and Literal is any other
    // character or an escaped one.
    enum Type { AnySeq, AnyOne, Literal, Set } type;
    // The character a Literal token must equal; unused by the other types.
    char32_t ch = 0;
    bool negated = false;
    // Inclusive code-point ranges of a Set; a single member is stored as the pair (c, c).
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

void parsePattern(const std::vector<char32_t> &p, char32_t esc, bool hasEsc, std::vector<PatToken> &out)
{
    out.clear();
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        PatToken t;
        // The escape makes the next character literal even when it is '%', '_' or '['. An escape
        // as the last character falls through to the other branches and is read as an ordinary
        // character.
        if (hasEsc && c == esc && i + 1 < p.size()) {
            t.type = PatToken::Literal;
            t.ch = p[++i];
        } else if (c == '%') {
            // Consecutive '%' collapse into one token, so "a%%b" parses like "a%b" and wildMatch
            // sees at most one AnySeq in a row.
            if (!out.empty() && out.back().type == PatToken::AnySeq)
                continue;
            t.type = PatToken::AnySeq;
        } else if (c == '_') {
            t.type = PatToken::AnyOne;
        } else if (c == '[') {
            // Example "[]a]": j points at ']', which is taken as a member, so the scan stops at
            // the second ']' and the set holds ']' and 'a'.
            size_t j = i + 1;
            // a set runs to the next ']' (the first character after '[' or '[^' may be ']' itself)
            size_t close = j;
            if (close < p.size() && p[close] == '^')
                ++close;
            if (close < p.size() && p[close] == ']')
                ++close;
            while (close < p.size() && p[close] != ']')
                ++close;
            // An unclosed '[' is only a literal; the characters after it are parsed as usual on
            // later iterations.
            if (close >= p.size()) {   // no closing bracket: a literal '['
                t.type = PatToken::Literal;
                t.ch = c;
            } else {
                t.type = PatToken::Set;
                // A leading '^' negates the set; j moves past it so it is not stored as a member.
                if (j < close && p[j] == '^' && close - j > 1) {
                    t.negated = true;
                    ++j;
                }
                for (; j < close; ++j) {
                    // "a-z" becomes one range. A '-' with no character after it inside the set, as
                    // in "[a-]", is stored as a plain member. Because the pattern was folded,
                    // "[A-Z]" arrives as "[a-z]".
                    if (j + 2 < close && p[j + 1] == '-')
                        { t.ranges.push_back({p[j], p[j + 2]}); j += 2; }
                    else
                        t.ranges.push_back({p[j], p[j]});
                }
                // i lands on ']' so the loop's ++i resumes after the set.
                i = close;
            }
        } else {
            t.type = PatToken::Literal;
            t.ch = c;
        }
        out.push_back(std::move(t));
    }
}

// Only AnyOne, Literal and Set consume one character here; AnySeq is handled by wildMatch and
// never reaches a match.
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
    // Greedy matcher with one backtrack point. starP is the last '%' seen and starS the text
    // position where it began absorbing; on a mismatch '%' takes one more character and matching
    // resumes after it. Trace "%b" on "ab": '%' is recorded, 'b' fails on 'a', so '%' takes 'a',
    // 'b' matches 'b', and the result is true.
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
    // Trailing '%' tokens match the empty rest, so "ab%" matches "ab".
    while (pi < p.size() && p[pi].type == PatToken::AnySeq)
        ++pi;
    return pi == p.size();
}

bool likeBytes(const unsigned char *text, int nt, const unsigned char *pat, int np, char32_t esc, bool hasEsc)
{
    // Both sides are folded but not stripped of accents, so LIKE ignores case and keeps accents;
    // accent-insensitive matching goes through _AI.
    thread_local std::vector<char32_t> ut, up;
    thread_local std::vector<PatToken> toks;
    decodeUtf8(text, nt, ut);
    decodeUtf8(pat, np, up);
    for (auto &c : ut) c = fold(c);
    for (auto &c : up) c = fold(c);
    // The escape is folded too, so that it equals its own folded occurrence in the pattern; an
    // escape of 'A' then also fires on 'a'.
    parsePattern(up, fold(esc), hasEsc, toks);
    return wildMatch(toks, ut);
}

// SQLite rewrites "X LIKE Y [ESCAPE Z]" as like(Y, X[, Z]), which is why argv[0] is the pattern.
// Registering "like" replaces the built-in operator on this connection. A NULL pattern or text
// gives NULL; a NULL escape means no escape.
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
        // The escape must decode to exactly one code point; an empty or longer string is an SQL
        // error.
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
    // Fields are filled by parseDT; ok is true only when every field passed its range check.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    bool ok = false;
};

// ok is cleared on a non-digit but never set back to true, so one failure sticks across a chain of
// calls that share the flag.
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
    // Blanks on both ends are dropped before any position is checked.
    while (n > 0 && s[0] == ' ') { ++s; --n; }
    while (n > 0 && s[n - 1] == ' ') --n;
    bool ok = true;
    int i;
    // The "yyyy-MM-dd" form checks only the separator positions; a non-digit in the numbers clears
    // ok through digits.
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
    // The time needs at least "HH:mm" after a ' ' or 'T'. Seconds are optional, and the fraction
    // may have any length: only its first three digits are kept, then padded, so ".5" gives 500
    // and ".12345" gives 123.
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
    // QDate::isValid checks month and day, leap years included. Hours, minutes and seconds are
    // checked against their limits here; digits never yields a negative value.
    r.ok = ok && QDate::isValid(r.y, r.mo, r.d) && r.h < 24 && r.mi < 60 && r.s < 60;
    return r;
}

bool argDT(sqlite3_value *v, DT &out)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return false;
    // sqlite3_value_text renders numbers as text, so an eight-digit integer is read through the
    // compact yyyyMMdd form.
    out = parseDT(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    return out.ok;
}

void resultDT(sqlite3_context *ctx, const QDate &date, int h, int mi, int s, int ms)
{
    char buf[32];
    // Always writes the 23-character "yyyy-MM-dd HH:mm:ss.zzz" form, which parseDT reads back;
    // fnConvert tests for that exact length.
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(), date.month(), date.day(), h, mi, s, ms);
    // SQLITE_TRANSIENT makes SQLite copy buf before this stack buffer goes away.
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

qint64 totalMs(const DT &d)
{
    // Milliseconds counted from Julian day 0. For dates in the Julian-day range this is about
    // 2.1e14, well inside qint64.
    return (QDate(d.y, d.mo, d.d).toJulianDay() * 86400LL + d.h * 3600 + d.mi * 60 + d.s) * 1000 + d.ms;
}

QString partName(sqlite3_value *v)
{
    // Trimmed and lower-cased, so 'DAY', 'Day' and ' dd ' all select the same part.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v))).trimmed().toLower();
}

// Registered as non-deterministic, so SQLite evaluates it each time instead of treating repeated
// calls as one value.
void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
#ifdef VARNELO_SQLITE_EXTENSION
    // The loadable extension has no ServerClock, so it writes the process's local time in the same
    // storage form.
    const QByteArray t = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
#else
    const QByteArray t = ServerClock::toStorage(ServerClock::now()).toUtf8();
#endif
    sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
}

void fnYMD(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    DT d;
    if (!argDT(argv[0], d)) { sqlite3_result_null(ctx); return; }
    // The tag set by install picks the field: 0 for YEAR, 1 for MONTH, 2 for DAY.
    const intptr_t which = reinterpret_cast<intptr_t>(sqlite3_user_data(ctx));
    sqlite3_result_int(ctx, which == 0 ? d.y : which == 1 ? d.mo : d.d);
}

void fnCastDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    DT d;
    if (!argDT(argv[0], d)) { sqlite3_result_null(ctx); return; }
    // A non-null tag (_CAST_DATETIME) keeps the time. _CAST_DATE zeroes it but still returns the
    // full timestamp text.
    const bool keepTime = sqlite3_user_data(ctx) != nullptr;
    resultDT(ctx, QDate(d.y, d.mo, d.d), keepTime ? d.h : 0, keepTime ? d.mi : 0, keepTime ? d.s : 0, keepTime ? d.ms : 0);
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    DT d;
    // A NULL count or a value that does not parse as a date gives NULL.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || !argDT(argv[2], d)) { sqlite3_result_null(ctx); return; }
    const QString part = partName(argv[0]);
    const qint64 n = sqlite3_value_int64(argv[1]);
    QDate date(d.y, d.mo, d.d);
    // Calendar parts move only the date and keep the time of day. Qt's addMonths and addYears
    // clamp the day to the end of a shorter month. dayofyear and weekday add plain days.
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
        // Time parts are added to the absolute millisecond count, which is then split back into a
        // day and a time of day.
        qint64 t = totalMs(d) + n * mult;
        const qint64 dayMs = 86400000LL;
        // Floor division keeps the remainder non-negative. For t = -1: jd = -((1 + 86399999) /
        // 86400000) = -1 and rest = 86399999, which is 23:59:59.999 of the day before Julian day
        // 0.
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
        // dayOfWeek()%7 makes Sunday 0, so each date is moved back to its own Sunday; the week
        // count is the distance between those Sundays over 7. A Saturday to the following Sunday
        // gives (J+1 - (J-6)) / 7 = 1.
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
        // Adds Jan 1's weekday offset (Sunday 0) so that week 2 begins on the first Sunday. If Jan
        // 1 is a Saturday (offset 6), Jan 2 gives (1 + 6) / 7 + 1 = 2.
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
    // The byte count is passed so the conversion takes exactly the value's bytes; numbers come out
    // in SQLite's text form.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    // SQLITE_TRANSIENT is required because b is destroyed when this function returns.
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // NULL arguments are skipped rather than making the result NULL, so CONCAT of only NULLs
    // returns an empty string.
    std::string out;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_NULL)
            continue;
        // a whole number held as a real reads as the server writes it ("3", not "3.0")
        if (const double v = type == SQLITE_FLOAT ? sqlite3_value_double(argv[i]) : 0; type == SQLITE_FLOAT && v == std::trunc(v) && std::fabs(v) < 1e15) {
            out += std::to_string(static_cast<long long>(v));
            continue;
        }
        // Integers, text and blobs are appended as SQLite's text rendering of them.
        out.append(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
    }
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QString s = argText(argv[0]);
    int n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    // toUcs4 counts code points, so a character stored as a surrogate pair counts once.
    sqlite3_result_int(ctx, s.left(n).toUcs4().size());
}

void fnLeftRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    // Negative counts clamp to 0, giving an empty string. The count is in QString UTF-16 units.
    const int n = qMax(0, sqlite3_value_int(argv[1]));
    // A non-null tag registers this as _RIGHT; without it the function is _LEFT.
    resultText(ctx, sqlite3_user_data(ctx) ? s.right(n) : s.left(n));
}

void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // CHARINDEX(find, in[, start]): start is 1-based and raised to at least 1.
    const int from = argc > 2 ? qMax(1, sqlite3_value_int(argv[2])) : 1;
    // The search ignores case. indexOf returns -1 when nothing is found, so the +1 below yields 0;
    // CHARINDEX('b', 'abc') gives 1 + 1 = 2.
    const int at = argText(argv[1]).indexOf(argText(argv[0]), from - 1, Qt::CaseInsensitive);
    sqlite3_result_int(ctx, at + 1);
}

void fnReplicate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // A negative count becomes 0 and gives an empty string.
    resultText(ctx, argText(argv[0]).repeated(qMax(0, sqlite3_value_int(argv[1]))));
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // sqlite3_value_int reads NULL as 0, so SPACE(NULL) returns an empty string rather than NULL.
    resultText(ctx, QString(qMax(0, sqlite3_value_int(argv[0])), u' '));
}

void fnCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    // The tag is set only for UPPER; Qt's full Unicode case mapping applies, not only ASCII.
    resultText(ctx, sqlite3_user_data(ctx) ? s.toUpper() : s.toLower());
}

void fnFormatarCPF(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, SqliteFunctions::formatarCPF(argText(argv[0])));
}

void fnScopeIdentity(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Reports the connection's last inserted rowid, whichever table it came from; registered
    // non-deterministic so each call reads it fresh.
    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

void fnNewId(sqlite3_context *ctx, int, sqlite3_value **)
{
    // A random UUID as 36 upper-case characters without braces.
    resultText(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void fnRound(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // a whole number's floor and ceiling are itself, of its own type
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) { sqlite3_result_value(ctx, argv[0]); return; }
    const double v = sqlite3_value_double(argv[0]);
    const bool up = sqlite3_user_data(ctx) != nullptr;
    // A real stays a real: 2.5 gives 3.0 for CEILING and 2.0 for FLOOR.
    sqlite3_result_double(ctx, up ? std::ceil(v) : std::floor(v));
}

void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL gives 0, not NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_int(ctx, 0); return; }
    bool ok = false;
    // Any value is read as its text form, trimmed; it counts as numeric when Qt parses it as a
    // double.
    argText(argv[0]).trimmed().toDouble(&ok);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void fnFormatarCNPJ(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, SqliteFunctions::formatarCNPJ(argText(argv[0])));
}

// _AI(text): the text without accents, for LIKE under an accent-insensitive collation
void fnAI(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    thread_local std::vector<char32_t> u;
    decodeUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), u);
    QString out;
    out.reserve(int(u.size()));
    for (char32_t c : u) {
        // Folding before the base lookup gives lower-case, unaccented text, so "Ação" becomes
        // "acao". Characters outside the table's range keep their accents.
        const char32_t b = baseLetter(fold(c));
        // Code points above U+FFFF need two UTF-16 units in a QString.
        if (QChar::requiresSurrogates(b)) {
            out += QChar(QChar::highSurrogate(b));
            out += QChar(QChar::lowSurrogate(b));
        } else {
            out += QChar(char16_t(b));
        }
    }
    resultText(ctx, out);
}

// ---------- arithmetic and conversions with SQL Server's rules ----------

void resultError(sqlite3_context *ctx, const QString &message)
{
    // The explicit byte length keeps multi-byte UTF-8 messages intact.
    const QByteArray b = message.toUtf8();
    sqlite3_result_error(ctx, b.constData(), b.size());
}

bool isNumberType(int type) { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }

bool looksLikeStoredDate(const QString &s)
{
    // Matches the stored date shape: a date, optionally with hours and minutes, seconds and a
    // fraction. It gates the date-specific messages and the CONVERT date paths.
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    return re.match(s).hasMatch();
}

QString conversionFailed(const QString &text, const char *type)
{
    // Date-shaped text gets a message pointing to DATEADD/DATEDIFF, since adding a number to a
    // stored date reaches this path.
    if (looksLikeStoredDate(text.trimmed()))
        return QStringLiteral("Falha na conversão da data '%1' para %2: use DATEADD/DATEDIFF para calcular com datas.").arg(text, QLatin1String(type));
    return QStringLiteral("Falha na conversão do valor '%1' para %2.").arg(text, QLatin1String(type));
}

bool textToInteger(const QString &text, qint64 &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) { out = 0; return true; }   // SQL Server converts '' to 0
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    // The pattern rules out decimals and exponents, so '1.5' is not an integer; toLongLong still
    // fails on values beyond 64 bits.
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    out = t.toLongLong(&ok);
    return ok;
}

bool textToDouble(const QString &text, double &out, bool emptyIsZero = true)
{
    const QString t = text.trimmed();
    // Empty text converts to 0 only when emptyIsZero is set; fnConvert clears it for numeric,
    // decimal and money targets.
    if (t.isEmpty()) { out = 0; return emptyIsZero; }
    // Accepts forms like "5.", ".5" and "1e3"; rejects a comma decimal such as "1,5", hexadecimal
    // and words.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    return ok;
}

// a + b: texts are joined; a text beside a number becomes that number first (an error when it
// is not one), as SQL Server does by type precedence.
void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
        // Two texts are joined through CONCAT's code, so the result is their plain concatenation.
        fnConcat(ctx, 2, argv);
        return;
    }
    // Reaching here with neither side numeric means a blob is involved, which is refused.
    if (!isNumberType(ta) && !isNumberType(tb)) {
        sqlite3_result_error(ctx, "Operador + com valores binários não é suportado pelo banco embutido.", -1);
        return;
    }
    // One real side makes the whole sum real and text is read as a double; otherwise text must be
    // an integer. So '1.5' + 1 is a conversion error, while '1.5' + 1.0 gives 2.5.
    const bool real = ta == SQLITE_FLOAT || tb == SQLITE_FLOAT;
    double d[2] = {0, 0};
    qint64 n[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const int type = k == 0 ? ta : tb;
        if (type == SQLITE_INTEGER) {
            n[k] = sqlite3_value_int64(argv[k]);
            d[k] = double(n[k]);
        } else if (type == SQLITE_FLOAT) {
            d[k] = sqlite3_value_double(argv[k]);
        } else if (type == SQLITE_TEXT) {
            const QString text = argText(argv[k]);
            const bool ok = real ? textToDouble(text, d[k]) : textToInteger(text, n[k]);
            if (!ok) { resultError(ctx, conversionFailed(text, real ? "número" : "inteiro")); return; }
            if (!real) d[k] = double(n[k]);
        } else {
            sqlite3_result_error(ctx, "Operador + com valores binários não é suportado pelo banco embutido.", -1);
            return;
        }
    }
    qint64 sum;
    // The compiler builtin detects 64-bit overflow, so 9223372036854775807 + 1 raises an error
    // instead of wrapping.
    if (!real && !__builtin_add_overflow(n[0], n[1], &sum))
        sqlite3_result_int64(ctx, sum);
    else if (!real)
        sqlite3_result_error(ctx, "Estouro aritmético na soma.", -1);
    else
        sqlite3_result_double(ctx, d[0] + d[1]);
}

// Rounds half away from zero at `decimals` places, on the value's shortest decimal form, so that
// 2.675 gives 2.68 as it does for a decimal on the server. Returns the digits with a '.'.
QString decimalRound(double v, int decimals)
{
    char buf[64];
    // Fifteen significant digits drop the binary tail: 2.675 is held as 2.67499999… and prints as
    // "2.675". The sign is dropped here, and callers put it back.
    snprintf(buf, sizeof buf, "%.15g", std::fabs(v));
    // expand to plain digits
    QString digits;
    int point;
    {
        const QString s = QString::fromLatin1(buf);
        const int e = s.indexOf(u'e');
        QString mant = e < 0 ? s : s.left(e);
        const int exp = e < 0 ? 0 : s.mid(e + 1).toInt();
        const int dot = mant.indexOf(u'.');
        // point is where the decimal point falls in digits. "1.5e-07" gives mant "1.5", exp -7 and
        // point -6; six zeros are then prepended, leaving "00000015" with point 0.
        point = (dot < 0 ? mant.size() : dot) + exp;
        digits = mant.remove(u'.');
        while (point > digits.size()) digits += u'0';
        while (point < 0) { digits.prepend(u'0'); ++point; }
    }
    // digits[0..point) integer part, the rest the fraction
    int keep = point + decimals;
    while (digits.size() < keep) digits += u'0';
    // Only the first dropped digit decides, on the magnitude, which rounds half away from zero.
    // Trace 2.675 at 2 places: "2675", keep 3, digit '5', so the result is "268" and then "2.68".
    bool roundUp = keep < digits.size() && digits[keep] >= u'5';
    digits.truncate(keep);
    // The carry runs left through nines. 9.995 at 2 places: "999" becomes "000", the carry falls
    // off the front, a '1' is prepended and point grows, giving "10.00".
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') { digits[i] = u'0'; continue; }
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        if (i < 0) { digits.prepend(u'1'); ++point; }
    }
    // Leading zeros are stripped down to a single '0'; with decimals 0 only the integer part is
    // returned.
    QString intPart = digits.left(point);
    while (intPart.size() > 1 && intPart[0] == u'0') intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    return decimals > 0 ? intPart + u'.' + digits.mid(point, decimals) : intPart;
}

bool isZeroDigits(const QString &s)
{
    // True for results like "0.00", which callers use to drop the minus sign when a small negative
    // rounds to zero, so -0.001 at 2 places shows "0.00".
    for (QChar c : s)
        if (c != u'0' && c != u'.')
            return false;
    return true;
}

// ---------- FORMAT with .NET format texts ----------

struct Culture {
    // Decimal and group separators, plus pt, which selects the Portuguese names, patterns and
    // currency forms.
    QChar dec, group;
    bool pt;
};

bool cultureFor(const QString &name, Culture &c)
{
    // An empty name means pt-BR. Any name other than the two listed returns false, and fnFormat
    // turns that into an error.
    const QString n = name.trimmed().toLower();
    if (n.isEmpty() || n == u"pt-br") { c = {u',', u'.', true}; return true; }
    if (n == u"en-us") { c = {u'.', u',', false}; return true; }
    return false;
}

// Month tables are indexed by month - 1. The day tables below start at Sunday, matching
// dayOfWeek()%7.
const char *const kMonthsPt[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
const char *const kMonthsPtShort[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
const char *const kMonthsEn[] = {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"};
const char *const kDaysPt[] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado"};
const char *const kDaysPtShort[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char *const kDaysEn[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QString standardDatePattern(QChar f, const Culture &c)
{
    // Maps a one-letter standard format to a custom pattern for the culture. An unknown letter
    // gives an empty string, which formatDate reports as unsupported. The combined forms g, G, f
    // and F are built from d, D, t and T.
    switch (f.unicode()) {
    case 'd': return c.pt ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("M/d/yyyy");
    case 'D': return c.pt ? QStringLiteral("dddd, d' de 'MMMM' de 'yyyy") : QStringLiteral("dddd, MMMM d, yyyy");
    case 't': return c.pt ? QStringLiteral("HH:mm") : QStringLiteral("h:mm tt");
    case 'T': return c.pt ? QStringLiteral("HH:mm:ss") : QStringLiteral("h:mm:ss tt");
    case 'g': return standardDatePattern(u'd', c) + u' ' + standardDatePattern(u't', c);
    case 'G': return standardDatePattern(u'd', c) + u' ' + standardDatePattern(u'T', c);
    case 'f': return standardDatePattern(u'D', c) + u' ' + standardDatePattern(u't', c);
    case 'F': return standardDatePattern(u'D', c) + u' ' + standardDatePattern(u'T', c);
    case 'm': case 'M': return c.pt ? QStringLiteral("d' de 'MMMM") : QStringLiteral("MMMM d");
    case 'y': case 'Y': return c.pt ? QStringLiteral("MMMM' de 'yyyy") : QStringLiteral("MMMM yyyy");
    case 's': return QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss");
    default: return QString();
    }
}

// A custom date format; an empty `out` with ok=false means a specifier the engine does not write.
bool formatDate(const DT &d, const QString &fmt, const Culture &c, QString &out, QString *why)
{
    QString pattern = fmt;
    // A single character is always a standard format. A two-character "%x" strips the '%' so the
    // letter is read as a custom specifier, for example "%d" for the bare day number.
    if (fmt.size() == 1) {
        pattern = standardDatePattern(fmt[0], c);
        if (pattern.isEmpty()) {
            if (why) *why = QStringLiteral("o formato de data '%1' não é suportado").arg(fmt);
            return false;
        }
    } else if (fmt.size() == 2 && fmt[0] == u'%') {
        pattern = fmt.mid(1);
    }
    out.clear();
    const QDate date(d.y, d.mo, d.d);
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar ch = pattern[i];
        int run = 1;
        while (i + run < n && pattern[i + run] == ch) ++run;
        auto num = [&](int v, int width) { out += QString::number(v).rightJustified(width, u'0'); };
        switch (ch.unicode()) {
        case 'd':
            if (run <= 2) num(d.d, run);
            else {
                const int w = date.dayOfWeek() % 7;
                // The English short day is the first three letters of the full name; Portuguese
                // has its own short table.
                out += QString::fromUtf8(run == 3 ? (c.pt ? kDaysPtShort[w] : QByteArray(kDaysEn[w]).left(3).constData()) : (c.pt ? kDaysPt[w] : kDaysEn[w]));
            }
            break;
        case 'M':
            if (run <= 2) num(d.mo, run);
            else out += QString::fromUtf8(run == 3 ? (c.pt ? kMonthsPtShort[d.mo - 1] : QByteArray(kMonthsEn[d.mo - 1]).left(3).constData())
                                                   : (c.pt ? kMonthsPt[d.mo - 1] : kMonthsEn[d.mo - 1]));
            break;
        case 'y':
            // "y" is the two-digit year without padding (year 2005 gives "5"), "yy" pads to two,
            // and longer runs pad the full year to the run length.
            if (run == 1) num(d.y % 100, 1);
            else if (run == 2) num(d.y % 100, 2);
            else num(d.y, run);
            break;
        case 'H': num(d.h, qMin(run, 2)); break;
        // 12-hour clock: hour 0 and hour 12 both show 12.
        case 'h': num(d.h % 12 == 0 ? 12 : d.h % 12, qMin(run, 2)); break;
        case 'm': num(d.mi, qMin(run, 2)); break;
        case 's': num(d.s, qMin(run, 2)); break;
        // Up to seven fraction digits, taken from milliseconds and then padded with zeros: ms 50
        // gives "050" for "fff" and "0500" for "ffff". 'F' trims trailing zeros, and if nothing
        // remains it also drops a '.' just written.
        case 'f': case 'F': {
            if (run > 7) { if (why) *why = QStringLiteral("frações de segundo demais"); return false; }
            QString frac = QString::number(d.ms).rightJustified(3, u'0') + QStringLiteral("0000");
            frac.truncate(run);
            if (ch == u'F') {
                while (frac.endsWith(u'0')) frac.chop(1);
                if (frac.isEmpty() && out.endsWith(u'.')) out.chop(1);
            }
            out += frac;
            break;
        }
        case 't':
            // 't' is refused under pt-BR; in English one 't' writes A/P and two or more write
            // AM/PM.
            if (c.pt) { if (why) *why = QStringLiteral("AM/PM ('t') não é suportado em pt-BR"); return false; }
            out += run == 1 ? QString(d.h < 12 ? u'A' : u'P') : QString(d.h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
            break;
        case 'g': case 'K': case 'z':
            if (why) *why = QStringLiteral("o especificador '%1' não é suportado").arg(ch);
            return false;
        // Quoted text is copied up to the matching quote of the same kind, and i jumps past it; an
        // unclosed quote fails.
        case '\'': case '"': {
            const int close = pattern.indexOf(ch, i + 1);
            if (close < 0) { if (why) *why = QStringLiteral("aspas sem fechamento no formato"); return false; }
            out += pattern.mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        case '\\':
            // A backslash writes the next character literally; a trailing backslash writes
            // nothing.
            if (i + 1 < n) out += pattern[i + 1];
            i += 2;
            continue;
        case '%':
            // A lone '%' is skipped, as in the two-character "%x" form.
            ++i;
            continue;
        default:
            out += QString(run, ch);   // separators and other letters are written as they are
        }
        i += run;
    }
    return true;
}

QString groupDigits(const QString &intPart, QChar sep)
{
    QString out;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
        // A separator goes before each group of three counted from the right: "1234567" becomes
        // "1.234.567" under pt-BR.
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += intPart[i];
    }
    return out;
}

// Number formats: standard N, F, C, P, D (with an optional precision) and custom ones made of
// 0, #, ',', '.', '%' and literal text.
bool formatNumber(double v, bool isInt, qint64 iv, const QString &fmt, const Culture &c, QString &out, QString *why)
{
    // A standard number format takes a letter and an optional precision of up to two digits.
    // Without a precision, N, F, C and P default to 2 places.
    static const QRegularExpression standard(QStringLiteral("^([NnFfCcPpDdGg])(\\d{0,2})$"));
    const auto m = standard.match(fmt);
    if (m.hasMatch()) {
        const QChar k = m.captured(1).at(0).toUpper();
        const bool hasPrec = !m.captured(2).isEmpty();
        const int prec = hasPrec ? m.captured(2).toInt() : 2;
        if (k == u'D') {
            // D only applies to integer values; formatKind classes "D" as Either, so a real gets
            // NULL rather than an error.
            if (!isInt) { out.clear(); return false; }   // .NET refuses: the server gives NULL
            // The magnitude is computed as -(iv+1)+1 in unsigned arithmetic, so LLONG_MIN gives
            // 2^63 without signed overflow. "D5" on -42 gives "-00042".
            const QString digits = QString::number(iv < 0 ? -(iv + 1) + 1ULL : quint64(iv)).rightJustified(hasPrec ? prec : 1, u'0');
            out = (iv < 0 ? QStringLiteral("-") : QString()) + digits;
            return true;
        }
        if (k == u'G') {
            // Integers print exactly. Reals use the given precision or 15 significant digits, and
            // only the '.' is swapped for the culture's decimal mark.
            out = isInt ? QString::number(iv) : QString::number(v, 'g', hasPrec && prec > 0 ? prec : 15);
            out.replace(u'.', c.dec);
            return true;
        }
        // P scales by 100: 0.1234 with "P" rounds 12.34 to "12.34", written "12,34%" in pt-BR and
        // "12.34 %" in en-US.
        const double value = k == u'P' ? v * 100 : v;
        const QString r = decimalRound(value, prec);
        const bool negative = value < 0 && !isZeroDigits(r);
        const int dot = r.indexOf(u'.');
        QString intPart = dot < 0 ? r : r.left(dot);
        const QString frac = dot < 0 ? QString() : r.mid(dot + 1);
        // N, C and P group thousands and F does not; "N" on 1234.5 in pt-BR gives "1.234,50".
        if (k != u'F') intPart = groupDigits(intPart, c.group);
        QString body = intPart + (frac.isEmpty() ? QString() : c.dec + frac);
        if (k == u'C') {
            // Currency: pt-BR writes "R$ 1.234,50" with a leading '-' when negative; en-US writes
            // "$1,234.50" and wraps negatives as "($1,234.50)".
            if (c.pt) out = (negative ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + body;
            else out = negative ? QStringLiteral("($") + body + u')' : u'$' + body;
        } else if (k == u'P') {
            out = (negative ? QStringLiteral("-") : QString()) + body + (c.pt ? QStringLiteral("%") : QStringLiteral(" %"));
        } else {
            out = (negative ? QStringLiteral("-") : QString()) + body;
        }
        return true;
    }
    // custom
    QString prefix, suffix, intPat, fracPat;
    // prefix and suffix collect literal text before and after the digit placeholders; intPat and
    // fracPat keep the 0, # and ',' on each side of the decimal point.
    bool inNumber = false, afterNumber = false, seenDot = false, percent = false;
    const int n = fmt.size();
    for (int i = 0; i < n; ++i) {
        const QChar ch = fmt[i];
        // ',' and '.' are placeholders only inside the number. Placeholders that appear after
        // suffix text has started are refused.
        if (ch == u'0' || ch == u'#' || (inNumber && !afterNumber && (ch == u',' || ch == u'.'))) {
            if (afterNumber) { if (why) *why = QStringLiteral("texto entre os dígitos do formato"); return false; }
            inNumber = true;
            if (ch == u'.') { if (seenDot) { if (why) *why = QStringLiteral("dois pontos decimais"); return false; } seenDot = true; continue; }
            (seenDot ? fracPat : intPat) += ch;
            continue;
        }
        // A '.' directly before a placeholder starts the number at its fraction, as in ".00".
        if (ch == u'.' && !inNumber && i + 1 < n && (fmt[i + 1] == u'0' || fmt[i + 1] == u'#')) {
            inNumber = true; seenDot = true;
            continue;
        }
        // Sections (';'), exponents and per-mille are refused with a reason.
        if (ch == u';' || ch == u'E' || ch == u'e' || ch == QChar(0x2030)) {
            if (why) *why = QStringLiteral("o especificador '%1' não é suportado").arg(ch);
            return false;
        }
        QString lit;
        if (ch == u'\'' || ch == u'"') {
            const int close = fmt.indexOf(ch, i + 1);
            if (close < 0) { if (why) *why = QStringLiteral("aspas sem fechamento no formato"); return false; }
            lit = fmt.mid(i + 1, close - i - 1);
            i = close;
        } else if (ch == u'\\') {
            if (i + 1 < n) lit = fmt[++i];
        } else {
            // A '%' anywhere scales the value by 100 and is also written as literal text.
            if (ch == u'%') { percent = true; lit = QStringLiteral("%"); }
            else lit = ch;
        }
        if (inNumber) afterNumber = true;
        (inNumber ? suffix : prefix) += lit;
    }
    if (!inNumber) { if (why) *why = QStringLiteral("o formato '%1' não é suportado").arg(fmt); return false; }
    // A trailing ',' in the integer part, a scaling comma, is refused.
    if (intPat.endsWith(u',')) { if (why) *why = QStringLiteral("vírgula de escala não é suportada"); return false; }
    // Any ',' in the integer placeholders turns grouping on; where it sits does not matter once
    // removed.
    const bool grouping = intPat.contains(u',');
    intPat.remove(u',');
    fracPat.remove(u',');
    const int firstZero = intPat.indexOf(u'0');
    // The minimum integer digits run from the first '0' to the end: "#,##0" becomes "###0", giving
    // 1, and "00.0" gives 2.
    const int minInt = firstZero < 0 ? 0 : intPat.size() - firstZero;
    const int maxDec = fracPat.size();
    // The minimum decimals end at the last '0': "0.0#" gives at most 2 and at least 1 places.
    const int minDec = fracPat.lastIndexOf(u'0') + 1;
    const double value = percent ? v * 100 : v;
    const QString r = decimalRound(value, maxDec);
    const bool negative = value < 0 && !isZeroDigits(r);
    const int dot = r.indexOf(u'.');
    QString intPart = dot < 0 ? r : r.left(dot);
    QString frac = dot < 0 ? QString() : r.mid(dot + 1);
    while (frac.size() > minDec && frac.endsWith(u'0')) frac.chop(1);
    // With no required integer digit a zero integer part disappears: "#.##" on 0.5 gives ",5" in
    // pt-BR.
    if (intPart == u"0" && minInt == 0) intPart.clear();
    intPart = intPart.rightJustified(minInt, u'0');
    if (grouping) intPart = groupDigits(intPart, c.group);
    // The sign goes before the prefix. "#,##0.00" on 1234.5 in pt-BR gives "1.234,50".
    out = (negative ? QStringLiteral("-") : QString()) + prefix + intPart + (frac.isEmpty() ? QString() : c.dec + frac) + suffix;
    return true;
}

// FORMAT(value, format[, culture]): dates and numbers as the server's .NET formatting writes them
// (pt-BR unless a culture is given). A value the format cannot apply to gives NULL, as on the server.
void fnFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A NULL value or format gives NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    Culture c;
    // A NULL or missing culture means pt-BR. argv[2] is read in the error text only when it was
    // passed, because an empty name always succeeds.
    if (!cultureFor(argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? argText(argv[2]) : QString(), c)) {
        resultError(ctx, QStringLiteral("FORMAT: a cultura '%1' não é suportada pelo banco embutido (use pt-BR ou en-US).").arg(argText(argv[2])));
        return;
    }
    const QString fmt = argText(argv[1]);
    QString out, why;
    const int type = sqlite3_value_type(argv[0]);
    bool ok;
    // Text values must parse as dates; numbers held as text are not formatted as numbers.
    if (type == SQLITE_TEXT) {
        DT d;
        if (!argDT(argv[0], d)) {
            resultError(ctx, QStringLiteral("FORMAT: o valor '%1' não é uma data nem um número.").arg(argText(argv[0])));
            return;
        }
        // A number-only format on a date fails before formatDate runs, which leads to NULL below.
        ok = SqliteFunctions::formatKind(fmt) != SqliteFunctions::FormatKind::Number && formatDate(d, fmt, c, out, &why);
    } else if (isNumberType(type)) {
        ok = SqliteFunctions::formatKind(fmt) != SqliteFunctions::FormatKind::Date
             && formatNumber(sqlite3_value_double(argv[0]), type == SQLITE_INTEGER, sqlite3_value_int64(argv[0]), fmt, c, out, &why);
    } else {
        sqlite3_result_error(ctx, "FORMAT: tipo de valor não suportado.", -1);
        return;
    }
    // A format the engine cannot write at all is an error. A format that is valid but not for this
    // kind of value, such as "N2" on a date or "D" on a real, gives NULL.
    if (!ok) {
        if (SqliteFunctions::formatKind(fmt) == SqliteFunctions::FormatKind::Unsupported) {
            resultError(ctx, QStringLiteral("FORMAT: o formato '%1' não é suportado pelo banco embutido.").arg(fmt));
            return;
        }
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, out);
}

// ---------- CONVERT and CAST ----------

QString two(int v) { return QString::number(v).rightJustified(2, u'0'); }
QString three(int v) { return QString::number(v).rightJustified(3, u'0'); }

// A date-time as CONVERT(VARCHAR, date, style) writes it; empty for a style the engine does not know.
QString dateToText(const DT &d, int style)
{
    // Styles from 100 up use four-digit years and lower styles two digits, so style 3 writes
    // dd/MM/yy and 103 writes dd/MM/yyyy.
    const QString yyyy = QString::number(d.y).rightJustified(4, u'0'), yy = two(d.y % 100);
    const QString Y = style >= 100 ? yyyy : yy;
    const QString time = two(d.h) + u':' + two(d.mi) + u':' + two(d.s);
    switch (style) {
    case 0: case 100: {
        static const char *const mon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int h12 = d.h % 12 == 0 ? 12 : d.h % 12;
        // arg with width 2 pads with spaces, so the day and the 12-hour hour are space-aligned;
        // 13:05 writes " 1:05PM".
        return QStringLiteral("%1 %2 %3 %4:%5%6").arg(QLatin1String(mon[d.mo - 1])).arg(d.d, 2).arg(yyyy).arg(h12, 2).arg(two(d.mi), d.h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    }
    case 1: case 101: return two(d.mo) + u'/' + two(d.d) + u'/' + Y;
    case 2: case 102: return Y + u'.' + two(d.mo) + u'.' + two(d.d);
    case 3: case 103: return two(d.d) + u'/' + two(d.mo) + u'/' + Y;
    case 4: case 104: return two(d.d) + u'.' + two(d.mo) + u'.' + Y;
    case 5: case 105: return two(d.d) + u'-' + two(d.mo) + u'-' + Y;
    case 10: case 110: return two(d.mo) + u'-' + two(d.d) + u'-' + Y;
    case 11: case 111: return Y + u'/' + two(d.mo) + u'/' + two(d.d);
    case 12: case 112: return Y + two(d.mo) + two(d.d);
    case 8: case 108: return time;
    case 14: case 114: return time + u':' + three(d.ms);
    case 20: case 120: return yyyy + u'-' + two(d.mo) + u'-' + two(d.d) + u' ' + time;
    case 21: case 25: case 121: return yyyy + u'-' + two(d.mo) + u'-' + two(d.d) + u' ' + time + u'.' + three(d.ms);
    case 23: return yyyy + u'-' + two(d.mo) + u'-' + two(d.d);
    // Style 126 shows milliseconds only when they are not zero.
    case 126: return yyyy + u'-' + two(d.mo) + u'-' + two(d.d) + u'T' + time + (d.ms ? u'.' + three(d.ms) : QString());
    // An empty result marks an unknown style; callers and convertStyleSupported treat it that way.
    default: return QString();
    }
}

// Text read as a date under a CONVERT style (day first for 103/104/105, month first for 101/110).
bool textToDate(const QString &text, int style, DT &out)
{
    const QString s = text.trimmed();
    const QByteArray b = s.toUtf8();
    // No style (-1) and the ISO-like styles all go through parseDT, which accepts the stored form
    // and yyyyMMdd.
    if (style < 0 || style == 0 || style == 100 || style == 112 || style == 12 || style == 120 || style == 20 || style == 121 || style == 21
        || style == 23 || style == 126 || style == 25) {
        out = parseDT(b.constData(), b.size());
        if (!out.ok && style == 126 && s.size() > 10 && s[10] == u'T')
            out = parseDT(b.constData(), b.size());
        return out.ok;
    }
    // Three numeric groups split by '/', '.' or '-', with an optional time; the style decides
    // which group is the day, month or year.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,4})[/.-](\\d{1,2})[/.-](\\d{1,4})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return false;
    int a = m.captured(1).toInt(), b2 = m.captured(2).toInt(), c = m.captured(3).toInt();
    int y, mo, d;
    switch (style % 100) {
    case 1: case 10: mo = a; d = b2; y = c; break;        // mm/dd/yyyy
    case 3: case 4: case 5: d = a; mo = b2; y = c; break; // dd/mm/yyyy
    case 2: case 11: y = a; mo = b2; d = c; break;        // yyyy.mm.dd
    default: return false;
    }
    // Two-digit years pivot at 50: 05 becomes 2005 and 87 becomes 1987.
    if (y < 100) y += y < 50 ? 2000 : 1900;
    out = DT();
    out.y = y; out.mo = mo; out.d = d;
    out.h = m.captured(4).toInt(); out.mi = m.captured(5).toInt(); out.s = m.captured(6).toInt();
    // Fractions pad on the right, so ".5" is 500 ms.
    out.ms = m.captured(7).isEmpty() ? 0 : m.captured(7).leftJustified(3, u'0').toInt();
    out.ok = QDate::isValid(y, mo, d) && out.h < 24 && out.mi < 60 && out.s < 60;
    return out.ok;
}

void resultNumeric(sqlite3_context *ctx, double v, int precision, int scale)
{
    // Rounds to scale, then the integer digits must fit precision - scale. A "0" integer part
    // counts as no digits. numeric(5,2) of 1234.5 gives "1234.50", and 4 digits over a limit of 3
    // is an error.
    const QString r = decimalRound(v, scale);
    const int dot = r.indexOf(u'.');
    const int intDigits = (dot < 0 ? r : r.left(dot)) == u"0" ? 0 : int((dot < 0 ? r : r.left(dot)).size());
    if (intDigits > precision - scale) {
        sqlite3_result_error(ctx, "Estouro aritmético ao converter para numeric.", -1);
        return;
    }
    const double out = r.toDouble();
    // The sign is restored because decimalRound works on the magnitude; the result is the double
    // nearest the rounded decimal.
    sqlite3_result_double(ctx, v < 0 ? -out : out);
}

// _CONVERT(type, length or precision, scale, value[, style]): CONVERT and CAST with the server's
// results, or an error where the embedded engine cannot tell what the server would give.
void fnConvert(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Arguments are the target type name, a length or precision, a scale, the value, and an
    // optional style (-1 when missing or NULL).
    const QString type = argText(argv[0]).toLower();
    const int len = sqlite3_value_int(argv[1]), scale = sqlite3_value_int(argv[2]);
    sqlite3_value *v = argv[3];
    const int vt = sqlite3_value_type(v);
    const int style = argc > 4 && sqlite3_value_type(argv[4]) != SQLITE_NULL ? sqlite3_value_int(argv[4]) : -1;
    if (vt == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString text = vt == SQLITE_TEXT ? argText(v) : QString();

    if (type == u"varchar" || type == u"nvarchar" || type == u"char" || type == u"nchar") {
        QString out;
        // Integers become their decimal digits.
        if (vt == SQLITE_INTEGER) {
            out = QString::number(sqlite3_value_int64(v));
        } else if (vt == SQLITE_FLOAT) {
            resultError(ctx, QStringLiteral("CONVERT de número fracionário para texto não é suportado pelo banco embutido: use FORMAT ou formate no programa."));
            return;
        } else if (vt == SQLITE_TEXT) {
            DT d;
            const bool storedDate = looksLikeStoredDate(text);
            // Date-shaped text with a style is reparsed and rewritten in that style; a style
            // dateToText does not know is an error.
            if (style >= 0 && storedDate && textToDate(text, -1, d)) {
                out = dateToText(d, style);
                if (out.isEmpty()) { resultError(ctx, QStringLiteral("CONVERT: estilo %1 não é suportado pelo banco embutido.").arg(style)); return; }
            } else if (style < 0 && storedDate && text.size() == 23) {
                resultError(ctx, QStringLiteral("CONVERT de data para texto sem estilo não é suportado pelo banco embutido: informe o estilo (103, 120, ...)."));
                return;
            } else {
                out = text;
            }
        } else {
            sqlite3_result_error(ctx, "CONVERT: tipo de valor não suportado.", -1);
            return;
        }
        // The length truncates in UTF-16 units. For char and nchar, but not the var forms, the
        // text is then padded with spaces to that length.
        if (len > 0) {
            out.truncate(len);
            if (type.endsWith(u"char") && !type.contains(u"var"))
                out = out.leftJustified(len, u' ');
        }
        resultText(ctx, out);
        return;
    }
    if (type == u"date" || type == u"datetime" || type == u"smalldatetime" || type == u"datetime2") {
        DT d;
        // Only text can become a date; a number reaches the error, with its text form in the
        // message.
        if (vt != SQLITE_TEXT || !textToDate(text, style, d)) {
            resultError(ctx, QStringLiteral("Falha na conversão de '%1' para data.").arg(vt == SQLITE_TEXT ? text : argText(v)));
            return;
        }
        // The date type zeroes the time but still returns the full timestamp text.
        const bool keepTime = type != u"date";
        resultDT(ctx, QDate(d.y, d.mo, d.d), keepTime ? d.h : 0, keepTime ? d.mi : 0, keepTime ? d.s : 0, keepTime ? d.ms : 0);
        return;
    }
    if (type == u"int" || type == u"bigint" || type == u"smallint" || type == u"tinyint") {
        qint64 n;
        // Reals are truncated toward zero, so 2.9 gives 2 and -2.9 gives -2.
        if (vt == SQLITE_INTEGER) n = sqlite3_value_int64(v);
        else if (vt == SQLITE_FLOAT) n = qint64(std::trunc(sqlite3_value_double(v)));   // the server truncates
        else if (!textToInteger(text, n)) { resultError(ctx, conversionFailed(text, "inteiro")); return; }
        // Ranges follow the target: tinyint 0 to 255, smallint and int signed 16 and 32 bits,
        // bigint the whole qint64 range.
        const qint64 lo = type == u"int" ? -2147483648LL : type == u"smallint" ? -32768 : type == u"tinyint" ? 0 : LLONG_MIN;
        const qint64 hi = type == u"int" ? 2147483647LL : type == u"smallint" ? 32767 : type == u"tinyint" ? 255 : LLONG_MAX;
        if (n < lo || n > hi) { resultError(ctx, QStringLiteral("Estouro aritmético ao converter para %1.").arg(type)); return; }
        sqlite3_result_int64(ctx, n);
        return;
    }
    if (type == u"float" || type == u"real" || type == u"numeric" || type == u"decimal" || type == u"money" || type == u"smallmoney") {
        double d;
        if (isNumberType(vt)) d = sqlite3_value_double(v);
        else if (!textToDouble(text, d, type == u"float" || type == u"real")) { resultError(ctx, conversionFailed(text, "número")); return; }
        if (type == u"float" || type == u"real")
            sqlite3_result_double(ctx, d);
        else
            resultNumeric(ctx, d, type == u"money" ? 19 : type == u"smallmoney" ? 10 : len, type.endsWith(u"money") ? 4 : scale);
        return;
    }
    if (type == u"bit") {
        // Any nonzero number is 1, including 0.5.
        if (isNumberType(vt)) { sqlite3_result_int(ctx, sqlite3_value_double(v) != 0 ? 1 : 0); return; }
        const QString t = text.trimmed().toLower();
        qint64 n;
        // 'true' and 'false' are matched without regard to case, integer text maps nonzero to 1,
        // and any other text is an error.
        if (t == u"true") sqlite3_result_int(ctx, 1);
        else if (t == u"false") sqlite3_result_int(ctx, 0);
        else if (textToInteger(t, n)) sqlite3_result_int(ctx, n != 0 ? 1 : 0);
        else resultError(ctx, conversionFailed(text, "bit"));
        return;
    }
    resultError(ctx, QStringLiteral("CONVERT para %1 não é suportado pelo banco embutido.").arg(type));
}

void add(sqlite3 *db, const char *name, int nargs, void (*fn)(sqlite3_context *, int, sqlite3_value **), void *data = nullptr, bool deterministic = true)
{
    // Functions are registered for UTF-8 text. The deterministic flag lets SQLite reuse results
    // and allow the function in indexes; GETDATE, SCOPE_IDENTITY and NEWID pass false.
    sqlite3_create_function_v2(db, name, nargs, SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0), data, fn, nullptr, nullptr, nullptr);
}

}

namespace SqliteFunctions {

void install(sqlite3 *db)
{
    // The collations become usable as COLLATE CI_AS and COLLATE CI_AI on this connection.
    sqlite3_create_collation_v2(db, "CI_AS", SQLITE_UTF8, nullptr, collationCI_AS, nullptr);
    sqlite3_create_collation_v2(db, "CI_AI", SQLITE_UTF8, nullptr, collationCI_AI, nullptr);
    add(db, "_AI", 1, fnAI);
    add(db, "_ADD", 2, fnAdd);
    add(db, "_FORMAT", 2, fnFormat);
    add(db, "_FORMAT", 3, fnFormat);
    add(db, "_CONVERT", 4, fnConvert);
    add(db, "_CONVERT", 5, fnConvert);
    add(db, "formatarCNPJ", 1, fnFormatarCNPJ);
    // Registering "like" with two and three arguments replaces SQLite's own LIKE and LIKE … ESCAPE
    // for this connection.
    add(db, "like", 2, fnLike);
    add(db, "like", 3, fnLike);
    add(db, "GETDATE", 0, fnGetDate, nullptr, false);
    // The tag is a small integer carried in the user-data pointer and read back by fnYMD.
    add(db, "YEAR", 1, fnYMD, reinterpret_cast<void *>(0));
    add(db, "MONTH", 1, fnYMD, reinterpret_cast<void *>(1));
    add(db, "DAY", 1, fnYMD, reinterpret_cast<void *>(2));
    add(db, "_CAST_DATE", 1, fnCastDate);
    add(db, "_CAST_DATETIME", 1, fnCastDate, reinterpret_cast<void *>(1));
    add(db, "DATEADD", 3, fnDateAdd);
    add(db, "DATEDIFF", 3, fnDateDiff);
    add(db, "DATEPART", 2, fnDatePart);
    // -1 lets CONCAT take any number of arguments.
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
    // Runs the same matcher on Qt strings; a null QChar escape means no escape character.
    const QByteArray t = text.toUtf8(), p = pattern.toUtf8();
    return likeBytes(reinterpret_cast<const unsigned char *>(t.constData()), t.size(), reinterpret_cast<const unsigned char *>(p.constData()),
                     p.size(), escape.unicode(), !escape.isNull());
}

int compareCI_AS(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // The same ordering as the CI_AS collation, returning -1, 0 or 1.
    return compareBytes(reinterpret_cast<const unsigned char *>(x.constData()), x.size(), reinterpret_cast<const unsigned char *>(y.constData()), y.size());
}

QString formatarCPF(const QString &cpf)
{
    // Only digits are kept. No digits gives an empty result, and more than 11 returns the trimmed
    // input as it was. Shorter input is left-padded with zeros: "1234567890" becomes
    // "012.345.678-90".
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

QString formatarCNPJ(const QString &cnpj)
{
    // Same rules with 14 digits: "1234567890123" pads to "01234567890123" and is written
    // "01.234.567/8901-23".
    QString d;
    for (QChar c : cnpj)
        if (c.isDigit())
            d += c;
    if (d.isEmpty())
        return QString();
    if (d.size() > 14)
        return cnpj.trimmed();
    d = d.rightJustified(14, u'0');
    return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

FormatKind formatKind(const QString &fmt)
{
    // Numbers only: N, C or P alone, or any standard letter with a precision. D, G and F alone can
    // format either a number or a date.
    static const QRegularExpression number(QStringLiteral("^[NnCcPp]$|^[NnFfCcPpDdGg]\\d{1,2}$"));
    static const QRegularExpression dateOrNumber(QStringLiteral("^[DdGgFf]$"));
    // These single letters are read only as standard date formats.
    static const QRegularExpression date(QStringLiteral("^[tTmMyYs]$"));
    if (number.match(fmt).hasMatch())
        return FormatKind::Number;
    if (dateOrNumber.match(fmt).hasMatch())
        return FormatKind::Either;
    if (date.match(fmt).hasMatch())
        return FormatKind::Date;
    // Any other single character, and the E, X and R forms, are reported as unsupported.
    if (fmt.size() == 1 || QRegularExpression(QStringLiteral("^[EeXxRr]\\d{0,2}$")).match(fmt).hasMatch())
        return FormatKind::Unsupported;   // scientific, hexadecimal, round-trip: not written here
    Culture c;
    cultureFor(QString(), c);
    QString out;
    bool custom = false;
    for (QChar ch : fmt) {
        // Scanning stops at the first quote, so a '0' or '#' inside quoted text is not taken as a
        // placeholder.
        if (ch == u'\'' || ch == u'"')
            break;   // quoted text: the placeholders before it decide
        if (ch == u'0' || ch == u'#') { custom = true; break; }
    }
    if (custom)
        return formatNumber(1, false, 1, fmt, c, out, nullptr) ? FormatKind::Number : FormatKind::Unsupported;
    static const QRegularExpression dateLetters(QStringLiteral("[dMyHhmsfF]"));
    // Without any date letter the text cannot be a date format either.
    if (!dateLetters.match(fmt).hasMatch())
        return FormatKind::Unsupported;
    DT sample;
    // Hour 13 lets the 12-hour and AM/PM specifiers be tried on an afternoon time.
    sample.y = 2000; sample.mo = 1; sample.d = 1; sample.h = 13; sample.ok = true;
    // The sample is formatted under pt-BR and then en-US, so a format that only English accepts,
    // such as one with "tt", still counts as Date.
    return formatDate(sample, fmt, c, out, nullptr) || formatDate(sample, fmt, {u'.', u',', false}, out, nullptr) ? FormatKind::Date : FormatKind::Unsupported;
}

bool convertStyleSupported(int style)
{
    DT sample;
    sample.y = 2000; sample.mo = 1; sample.d = 1; sample.ok = true;
    // A style counts as supported when dateToText writes something for the sample.
    return !dateToText(sample, style).isEmpty();
}

}

#ifdef VARNELO_SQLITE_EXTENSION
// Entry point named after the library file, found by ".load libvarnelo_sqlite".
extern "C" Q_DECL_EXPORT int sqlite3_varnelosqlite_init(sqlite3 *db, char **, const sqlite3_api_routines *api)
{
    // Stores the routine table before any sqlite3_* call; install below depends on it.
    SQLITE_EXTENSION_INIT2(api);
    // Registers everything on the loading connection and always reports success.
    SqliteFunctions::install(db);
    return SQLITE_OK;
}
#endif
