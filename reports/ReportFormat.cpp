/*
 * Turns report values into printed text and reads the texts templates store. apply() is the entry
 * point: it splits a format at its first ':' into a kind and an argument, coerces the value with
 * toNumber() or asDateTime(), and falls back to plain() whenever the value does not fit. A format
 * that names no kind goes through patternKind() to formatFloat(), which splits sections and hands
 * each to formatSection(), or to formatDateTime(). Output follows Brazilian conventions: '.'
 * groups thousands, ',' marks decimals, dates read dd/MM/yyyy. The rest parses colours and stored
 * date texts, computes spreadsheet day serials and rewrites number formats for spreadsheets.
 */
#include "reports/ReportFormat.h"
#include "app/Formatos.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace ReportFormat {

QString number(double v, int decimals, bool thousands) { return Formatos::Numero(v, decimals, thousands); }
QString integer(qint64 v, bool thousands) { return Formatos::Inteiro(v, thousands); }
QString money(double v) { return Formatos::Moeda(v); }

// An invalid date-time, such as one from a Null field or an unreadable text, prints as an empty
// text rather than a placeholder.
QString date(const QDateTime &dt) { return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString dateTime(const QDateTime &dt) { return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString(); }
QString yesNo(bool v) { return v ? QStringLiteral("SIM") : QStringLiteral("NÃO"); }

QString cpf(const QString &text) { return Formatos::CPF(text); }
QString cnpj(const QString &text) { return Formatos::CNPJ(text); }

namespace {
// A QDate becomes its midnight and a text goes through parseStoredDateTime(); numbers and every
// other type give an invalid QDateTime, which callers read as "not a date".
QDateTime asDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    case QMetaType::QString: return parseStoredDateTime(v.toString());
    default: return QDateTime();
    }
}
}

// Text for a value with no format. Null or invalid prints empty, booleans print SIM/NÃO, and
// integers print without grouping. A date-time at exactly 00:00:00 prints as dd/MM/yyyy and any
// other time adds HH:mm:ss. Byte arrays, such as image data, print nothing.
QString plain(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool: return yesNo(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    // Signed and unsigned types take separate conversions so that an unsigned value above the
    // signed range does not print negative.
    case QMetaType::SChar: return QString::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: return QString::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return number(v.toDouble(), -1, false);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = asDateTime(v);
        return dt.time() == QTime(0, 0) ? date(dt) : dateTime(dt);
    }
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray: return QString();
    default: return v.toString();
    }
}

// Returns false and leaves *out untouched for Null, blank text and text that is neither C notation
// nor a Brazilian number; callers then print plain() instead.
bool toNumber(const QVariant &v, double *out)
{
    if (v.isNull() || !v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool: *out = v.toBool() ? 1 : 0; return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: *out = v.toDouble(); return true;
    case QMetaType::QString: {
        QString s = v.toString().trimmed();
        if (s.isEmpty())
            return false;
        bool ok = false;
        const double d = s.toDouble(&ok);   // C notation first ("1234.5")
        if (ok) {
            *out = d;
            return true;
        }
        // A currency prefix and blanks are dropped, so "R$ 1.234,56" becomes "1.234,56" before the
        // Brazilian check.
        s.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
        // Either digits grouped in threes by dots with an optional comma fraction, or plain digits
        // with an optional comma fraction; a text such as "12,34,5" is refused.
        static const QRegularExpression br(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$|^-?\\d+(,\\d+)?$"));
        if (!br.match(s).hasMatch())
            return false;
        // Trace: "1.234,56" loses its dots, giving "1234,56", then its comma turns into a dot,
        // giving "1234.56", which reads as 1234.56.
        s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        *out = s.toDouble(&ok);
        return ok;
    }
    default: return false;
    }
}

// An empty format prints plain(). Otherwise a Null value prints empty whatever the format. The
// kind is matched case-insensitively and the argument is everything after the first colon.
QString apply(const QString &format, const QVariant &v)
{
    if (format.isEmpty())
        return plain(v);
    if (v.isNull() || !v.isValid())
        return QString();
    const int colon = format.indexOf(QLatin1Char(':'));
    const QString kind = (colon < 0 ? format : format.left(colon)).trimmed().toLower();
    const QString arg = colon < 0 ? QString() : format.mid(colon + 1);
    double d = 0;
    if (kind == QLatin1String("number")) {
        if (!toNumber(v, &d))
            return plain(v);
        bool ok = false;
        const int dec = arg.toInt(&ok);
        // "number:3" gives three decimals; "number" alone or an argument that is not an integer
        // gives two. Grouping is always on.
        return number(d, ok ? dec : 2, true);
    }
    if (kind == QLatin1String("integer")) {
        if (!toNumber(v, &d))
            return plain(v);
        // std::llround rounds halves away from zero: 2.5 prints 3 and -2.5 prints -3.
        return integer(qint64(std::llround(d)), true);
    }
    if (kind == QLatin1String("money")) {
        if (!toNumber(v, &d))
            return plain(v);
        return money(d);
    }
    if (kind == QLatin1String("date") || kind == QLatin1String("datetime") || kind == QLatin1String("time")) {
        // A bare QTime is set on the day excelSerial() counts from, making it a valid QDateTime;
        // that date only shows if the pattern asks for it.
        const QDateTime dt = v.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), v.toTime()) : asDateTime(v);
        if (!dt.isValid())
            return plain(v);
        // "date:dd/mm/yy" uses the argument as a pattern; with no argument the kind picks its
        // fixed form.
        if (!arg.isEmpty())
            return formatDateTime(arg, dt);
        if (kind == QLatin1String("date"))
            return date(dt);
        if (kind == QLatin1String("time"))
            return dt.toString(QStringLiteral("HH:mm:ss"));
        return dateTime(dt);
    }
    if (kind == QLatin1String("yesno")) {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            // Text counts as yes when it equals "true" in any case or reads as a nonzero integer:
            // "1" prints SIM, while "0" or "abc" prints NÃO.
            return yesNo(s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toLongLong() != 0);
        }
        return yesNo(v.toBool());
    }
    if (kind == QLatin1String("cpf"))
        return cpf(v.toString());
    if (kind == QLatin1String("cnpj"))
        return cnpj(v.toString());
    if (kind == QLatin1String("text"))
        return v.toString();
    // Any other format is taken as a pattern: "#,##0.00" goes to formatFloat() and "dd/mm/yyyy" to
    // formatDateTime(). A word that is neither prints plain().
    switch (patternKind(format)) {
    case PatternKind::Number:
        if (!toNumber(v, &d))
            return plain(v);
        return formatFloat(format, d);
    case PatternKind::DateTime: {
        const QDateTime dt = v.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), v.toTime()) : asDateTime(v);
        return dt.isValid() ? formatDateTime(format, dt) : plain(v);
    }
    case PatternKind::None: break;
    }
    return plain(v);
}

// Accepts the same kinds and patterns apply() dispatches on. A blank format counts as known
// because apply() prints it plain.
bool isKnownFormat(const QString &format)
{
    if (format.trimmed().isEmpty())
        return true;
    const int colon = format.indexOf(QLatin1Char(':'));
    const QString kind = (colon < 0 ? format : format.left(colon)).trimmed().toLower();
    static const QStringList kinds{QStringLiteral("number"), QStringLiteral("integer"), QStringLiteral("money"), QStringLiteral("date"),
                                   QStringLiteral("datetime"), QStringLiteral("time"), QStringLiteral("yesno"), QStringLiteral("cpf"),
                                   QStringLiteral("cnpj"), QStringLiteral("text")};
    if (kinds.contains(kind))
        return true;
    return patternKind(format) != PatternKind::None;
}

// ---------- patterns ----------

namespace {

// The pattern's text outside quotes.
QString unquoted(const QString &pattern)
{
    QString out;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else
            out += c;
    }
    return out;
}

// One section of a number pattern, applied to a non-negative value.
QString formatSection(const QString &section, double v)
{
    // placeholders: from the first of 0 # . , to the last 0 # (outside quotes)
    QString prefix, suffix, digits;
    // Quoted text is copied literally into the prefix or suffix. The first placeholder outside
    // quotes starts the digits, and the first other character or quote after them ends them; later
    // placeholders land in the suffix. Trace "R$ #,##0.00": the prefix is "R$ " and the digits are
    // "#,##0.00". A '%' outside quotes multiplies the value by 100.
    bool inQuote = false;
    QChar quote;
    int stage = 0;   // 0 prefix, 1 placeholders, 2 suffix
    bool percent = false;
    for (const QChar c : section) {
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            else
                (stage == 0 ? prefix : suffix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = true;
            quote = c;
            if (stage == 1)
                stage = 2;
            continue;
        }
        const bool ph = c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (ph && stage < 2) {
            stage = 1;
            digits += c;
            continue;
        }
        if (c == QLatin1Char('%'))
            percent = true;
        if (stage == 1)
            stage = 2;
        (stage == 0 ? prefix : suffix) += c;
    }
    if (percent)
        v *= 100;
    // The digits are split at their first '.'. For "#,##0.00": grouping is on, one integer digit
    // is required, and the fraction keeps at least two and at most two digits.
    const int dot = digits.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? digits : digits.left(dot);
    const QString fracPart = dot < 0 ? QString() : digits.mid(dot + 1);
    const bool thousands = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPart.count(QLatin1Char('#')));
    QString t = Formatos::Numero(v, maxFrac, false);   // "1234,50"
    const int comma = t.indexOf(QLatin1Char(','));
    QString whole = comma < 0 ? t : t.left(comma);
    QString frac = comma < 0 ? QString() : t.mid(comma + 1);
    // Trace 1234.5 with "#,##0.0#": two decimals give "1234,50", and the trailing zero is cut down
    // to the one required digit, so the fraction is "5" and the whole part is "1.234", printing
    // "1.234,5".
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // With no required integer digit a zero whole part disappears: "#.##" prints 0.5 as ",5".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (thousands) {
        QString grouped;
        // A dot goes before each digit that has a multiple of three digits after it, so "1234567"
        // becomes "1.234.567".
        for (int i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                grouped += QLatin1Char('.');
            grouped += whole[i];
        }
        whole = grouped;
    }
    const QString number = frac.isEmpty() ? whole : whole + QLatin1Char(',') + frac;
    return prefix + number + suffix;
}

}

PatternKind patternKind(const QString &format)
{
    // A number pattern has a 0 or # outside quotes. Otherwise the pattern is date-time only when,
    // once am/pm markers are removed, every letter outside quotes is one of d m y h n s z and
    // there is at least one. "dd/mm/yyyy" is DateTime; "R$" and "text" are None.
    QString f = unquoted(format);
    if (f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#')))
        return PatternKind::Number;
    // a date-time pattern has only date letters besides separators
    f = f.toLower().remove(QLatin1String("am/pm")).remove(QLatin1String("a/p"));
    bool any = false;
    for (const QChar c : f) {
        if (!c.isLetter())
            continue;
        if (!QStringLiteral("dmyhnsz").contains(c))
            return PatternKind::None;
        any = true;
    }
    return any ? PatternKind::DateTime : PatternKind::None;
}

QString formatFloat(const QString &pattern, double v)
{
    // NaN and infinities print empty.
    if (std::isnan(v) || std::isinf(v))
        return QString();
    // sections split at ';' outside quotes
    QStringList sections;
    QString cur;
    QChar quote;
    // Sections are positive;negative;zero, and a ';' inside quotes stays in its section.
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    // The zero section is used only for an exact 0. The negative section gets the absolute value
    // and no sign is added, so "0;(0)" prints -5 as "(5)". An empty section falls back to the
    // first one.
    if (v == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(sections[2], 0);
    if (v < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(sections[1], -v);
    const QString out = formatSection(sections[0], std::fabs(v));
    // A '-' is added only when a nonzero digit printed: -0.001 with "0.00" prints "0,00", not
    // "-0,00".
    bool allZero = true;
    for (const QChar c : out)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    return v < 0 && !allZero ? QLatin1Char('-') + out : out;
}

QString formatDateTime(const QString &pattern, const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    // Day and month names come from the Brazilian Portuguese locale whatever the system locale is.
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // am/pm anywhere makes the hours 12-hour
    const QString low = pattern.toLower();
    // An am/pm marker anywhere in the pattern switches every 'h' run to 12-hour form.
    const bool twelve = low.contains(QLatin1String("am/pm")) || low.contains(QLatin1String("a/p"));
    QString out;
    bool lastWasHour = false;
    const int n = pattern.size();
    // The pattern is read in runs of one letter, case ignored; the length of a run picks the form,
    // such as "d" unpadded, "dd" padded, "ddd" short name and "dddd" long name.
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
            // pattern.
            const int end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (low.mid(i, 5) == QLatin1String("am/pm")) {
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (low.mid(i, 3) == QLatin1String("a/p")) {
            out += t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            i += 3;
            continue;
        }
        const QChar l = c.toLower();
        int run = 1;
        while (i + run < n && pattern[i + run].toLower() == l)
            ++run;
        auto two = [](int x) { return QStringLiteral("%1").arg(x, 2, 10, QLatin1Char('0')); };
        if (l == QLatin1Char('d')) {
            if (run >= 4)
                out += br.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (run == 3)
                out += br.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += run == 2 ? two(d.day()) : QString::number(d.day());
            lastWasHour = false;
        } else if (l == QLatin1Char('m')) {
            // "mm" right after an hour is minutes; "MM" is always the month
            const bool minutes = lastWasHour && run <= 2 && !(run == 2 && pattern.mid(i, 2) == QLatin1String("MM"));
            if (minutes)
                out += run == 2 ? two(t.minute()) : QString::number(t.minute());
            else if (run >= 4)
                out += br.monthName(d.month(), QLocale::LongFormat);
            else if (run == 3)
                out += br.monthName(d.month(), QLocale::ShortFormat);
            else
                out += run == 2 ? two(d.month()) : QString::number(d.month());
            lastWasHour = false;
        } else if (l == QLatin1Char('y')) {
            // "yy" or "y" prints the last two digits of the year; "yyy" or longer prints it in
            // full.
            out += run <= 2 ? two(d.year() % 100) : QString::number(d.year());
            lastWasHour = false;
        } else if (l == QLatin1Char('h')) {
            int h = t.hour();
            // In 12-hour form hour 0 prints 12 and hour 13 prints 1.
            if (twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run >= 2 ? two(h) : QString::number(h);
            lastWasHour = true;
        } else if (l == QLatin1Char('n')) {
            out += run >= 2 ? two(t.minute()) : QString::number(t.minute());
            lastWasHour = false;
        } else if (l == QLatin1Char('s')) {
            out += run >= 2 ? two(t.second()) : QString::number(t.second());
            lastWasHour = false;
        } else if (l == QLatin1Char('z')) {
            // "zzz" pads milliseconds to three digits; "z" and "zz" print them unpadded.
            out += run >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) : QString::number(t.msec());
            lastWasHour = false;
        } else {
            // Characters with no meaning, including other letters, are copied as they are, so "/"
            // and ":" pass through.
            out += pattern.mid(i, run);
        }
        i += run;
    }
    return out;
}

// Stored colours hold red in the low byte, as the table in parseColor() shows with clRed, so they
// are swapped into 0xRRGGBB for QColor; -1 means no colour. A value with any bit of its high byte
// set is treated as a system colour keyed by its low byte, and unlisted ones give -1.
int windowsColorToRgb(qint64 color)
{
    const quint32 c = quint32(color);
    if (c == 0x1FFFFFFFu || c == 0x20000000u)
        return -1;   // clNone, clDefault
    if (c & 0xFF000000u) {
        // system colours (0x800000nn): the usual light theme values
        switch (c & 0xFFu) {
        case 5: return 0xFFFFFF;     // clWindow
        case 8: return 0x000000;     // clWindowText
        case 15: return 0xF0F0F0;    // clBtnFace
        case 18: return 0x000000;    // clBtnText
        case 13: return 0x0078D7;    // clHighlight
        case 14: return 0xFFFFFF;    // clHighlightText
        case 16: return 0xA0A0A0;    // clBtnShadow
        default: return -1;
        }
    }
    // Trace clRed, stored as 0x0000FF: r is 0xFF and g and b are 0, giving 0xFF0000.
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

// Accepts "none"/"clNone" (an invalid QColor with *ok true), hexadecimal after '$' or "0x",
// decimal (negatives included), the cl names below, and anything QColor::fromString reads. *ok is
// false when a number maps to no colour or no form reads the text.
QColor parseColor(const QString &text, bool *ok)
{
    *ok = true;
    const QString s = text.trimmed();
    if (s.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0)
        return QColor();
    qint64 value = 0;
    bool isValue = false;
    if (s.startsWith(QLatin1Char('$')) || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        value = s.mid(s.startsWith(QLatin1Char('$')) ? 1 : 2).toLongLong(&isValue, 16);
    } else if (!s.isEmpty() && (s[0].isDigit() || s[0] == QLatin1Char('-'))) {
        value = s.toLongLong(&isValue);
    } else if (s.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        static const struct {
            const char *name;
            quint32 value;
        } names[] = {
            {"clBlack", 0x000000},     {"clMaroon", 0x000080},    {"clGreen", 0x008000},     {"clOlive", 0x008080},
            {"clNavy", 0x800000},      {"clPurple", 0x800080},    {"clTeal", 0x808000},      {"clGray", 0x808080},
            {"clSilver", 0xC0C0C0},    {"clRed", 0x0000FF},       {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
            {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},      {"clWhite", 0xFFFFFF},
            {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},  {"clCream", 0xF0FBFF},     {"clMedGray", 0xA4A0A0},
            {"clLtGray", 0xC0C0C0},    {"clDkGray", 0x808080},    {"clWindow", 0x80000005},  {"clWindowText", 0x80000008},
            {"clBtnFace", 0x8000000F}, {"clBtnText", 0x80000012}, {"clHighlight", 0x8000000D}, {"clHighlightText", 0x8000000E},
            {"clBtnShadow", 0x80000010},
        };
        // A cl name that is not in the table leaves isValue false and goes on to
        // QColor::fromString.
        for (const auto &n : names)
            if (s.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
                value = n.value;
                isValue = true;
            }
    }
    if (isValue) {
        const int rgb = windowsColorToRgb(value);
        if (rgb < 0) {
            *ok = false;
            return QColor();
        }
        return QColor::fromRgb(QRgb(rgb));
    }
    const QColor c = QColor::fromString(s);
    *ok = c.isValid();
    return c;
}

// A fast path reads fixed layouts by position: "yyyy-MM-dd", then with ' ' or 'T' and "HH:mm:ss",
// then with ".zzz" at exactly 23 characters. An impossible calendar date or time in these layouts
// returns invalid at once without trying other forms.
QDateTime parseStoredDateTime(const QString &text)
{
    const QChar *c = text.constData();
    const int n = text.size();
    auto dig = [&](int i) { return i < n && c[i].unicode() >= '0' && c[i].unicode() <= '9'; };
    auto num = [&](int i, int len) {
        int r = 0;
        for (int k = 0; k < len; ++k)
            r = r * 10 + (c[i + k].unicode() - '0');
        return r;
    };
    if (n >= 10 && dig(0) && dig(1) && dig(2) && dig(3) && c[4] == QLatin1Char('-') && dig(5) && dig(6) && c[7] == QLatin1Char('-')
        && dig(8) && dig(9)) {
        const QDate d(num(0, 4), num(5, 2), num(8, 2));
        if (!d.isValid())
            return {};
        if (n == 10)
            return d.startOfDay();
        if ((c[10] == QLatin1Char(' ') || c[10] == QLatin1Char('T')) && n >= 19 && dig(11) && dig(12) && c[13] == QLatin1Char(':')
            && dig(14) && dig(15) && c[16] == QLatin1Char(':') && dig(17) && dig(18)) {
            int ms = 0;
            if (n == 23 && c[19] == QLatin1Char('.') && dig(20) && dig(21) && dig(22))
                ms = num(20, 3);
            else if (n != 19)
                return QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
            const QTime t(num(11, 2), num(14, 2), num(17, 2), ms);
            if (!t.isValid())
                return {};
            return QDateTime(d, t);
        }
    }
    // Texts outside the fast layouts are trimmed and, at 10 to 30 characters, tried against three
    // fixed forms and then ISO; anything else is invalid.
    const QString t = text.trimmed();
    if (t.size() < 10 || t.size() > 30)
        return {};
    for (const char *f : {"yyyy-MM-dd HH:mm", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return QDateTime::fromString(t, Qt::ISODateWithMs);
}

// Days since 30/12/1899 plus the fraction of the day gone: noon on the day after that date gives
// 1.5.
double excelSerial(const QDateTime &dt)
{
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Computes the same serial without building a QDateTime, accepting only lengths 10, 19 and 23 with
// every separator at its fixed place. hasTime is false for 00:00:00.000, so such a value reads
// like a bare date.
bool storedTextToSerial(QStringView text, double *serial, bool *hasTime)
{
    const int n = int(text.size());
    if (n != 10 && n != 19 && n != 23)
        return false;
    const QChar *c = text.data();
    auto num = [&](int i, int len, int *out) {
        int r = 0;
        for (int k = 0; k < len; ++k) {
            const ushort u = c[i + k].unicode();
            if (u < '0' || u > '9')
                return false;
            r = r * 10 + (u - '0');
        }
        *out = r;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (!num(0, 4, &y) || c[4] != QLatin1Char('-') || !num(5, 2, &mo) || c[7] != QLatin1Char('-') || !num(8, 2, &d))
        return false;
    if (n >= 19 && ((c[10] != QLatin1Char(' ') && c[10] != QLatin1Char('T')) || !num(11, 2, &h) || c[13] != QLatin1Char(':')
                    || !num(14, 2, &mi) || c[16] != QLatin1Char(':') || !num(17, 2, &s)))
        return false;
    if (n == 23 && (c[19] != QLatin1Char('.') || !num(20, 3, &ms)))
        return false;
    const QDate date(y, mo, d);
    if (!date.isValid() || h > 23 || mi > 59 || s > 59)
        return false;
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    // The product fits in an int: at most 86,399,999 milliseconds in a day.
    const qint64 msOfDay = ((h * 60 + mi) * 60 + s) * 1000 + ms;
    *serial = double(date.toJulianDay() - epoch) + msOfDay / 86400000.0;
    *hasTime = msOfDay != 0;
    return true;
}

// Empty, "@" and "General" formats, and formats with no 0, # or ? (dates and times), come back
// unchanged. Otherwise each '.' and ',' outside quotes, brackets and escapes trade places, and
// runs of letters, '$' and blanks are put in quotes. Trace: "R$ #.##0,00" becomes "\"R$
// \"#,##0.00".
QString excelNumberFormat(const QString &localFormat)
{
    const QString f = localFormat.trimmed();
    if (f.isEmpty() || f == QLatin1String("@") || f.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return f;
    // Date and time patterns have no digit placeholders and need no change.
    if (!f.contains(QLatin1Char('0')) && !f.contains(QLatin1Char('#')) && !f.contains(QLatin1Char('?')))
        return f;
    QString out;
    const int n = f.size();
    for (int i = 0; i < n; ++i) {
        const QChar ch = f[i];
        if (ch == QLatin1Char('"')) {
            const int end = f.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? n - 1 : end;
            out += f.mid(i, stop - i + 1);
            // An unclosed quote takes the rest of the format and gets a closing quote so the
            // result stays balanced.
            if (end < 0)
                out += QLatin1Char('"');
            i = stop;
        } else if (ch == QLatin1Char('\\') && i + 1 < n) {
            out += f.mid(i, 2);
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const int end = f.indexOf(QLatin1Char(']'), i);
            const int stop = end < 0 ? n - 1 : end;
            out += f.mid(i, stop - i + 1);
            i = stop;
        } else if (ch == QLatin1Char('.')) {
            out += QLatin1Char(',');
        } else if (ch == QLatin1Char(',')) {
            out += QLatin1Char('.');
        } else if ((ch == QLatin1Char('E') || ch == QLatin1Char('e')) && i + 1 < n
                   && (f[i + 1] == QLatin1Char('+') || f[i + 1] == QLatin1Char('-'))) {
            out += f.mid(i, 2);
            ++i;
        } else if (ch.isLetter() || ch == QLatin1Char('$')) {
            // literal text (currency symbols, units) goes between quotes, with its blanks
            int j = i;
            while (j < n && (f[j].isLetter() || f[j] == QLatin1Char('$') || f[j] == QLatin1Char(' ')))
                ++j;
            out += QLatin1Char('"') + f.mid(i, j - i) + QLatin1Char('"');
            i = j - 1;
        } else {
            out += ch;
        }
    }
    static const QRegularExpression grouping(QStringLiteral("#{2,},##0"));
    // A longer grouping collapses to the standard one: "##.##0" becomes "##,##0" after the swap
    // and then "#,##0".
    out.replace(grouping, QStringLiteral("#,##0"));
    return out;
}

// Makes a text literal for the expression language by doubling inner quotes: it's becomes 'it''s'.
QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}
