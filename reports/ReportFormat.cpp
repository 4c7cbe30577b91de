#include "ReportFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace ReportFormat {

namespace {
QString groupThousands(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

bool allZeroDigits(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit() && c != QLatin1Char('0'))
            return false;
    return true;
}
}

QString number(double v, int decimals, bool thousands)
{
    if (std::isnan(v) || std::isinf(v))
        return QString();
    QString t;
    if (decimals < 0) {
        t = QString::number(std::fabs(v), 'f', 10);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    } else {
        t = QString::number(std::fabs(v), 'f', decimals);
    }
    const int dot = t.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (thousands)
        intPart = groupThousands(intPart);
    QString out = frac.isEmpty() ? intPart : intPart + QLatin1Char(',') + frac;
    if (v < 0 && !allZeroDigits(out))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString integer(qint64 v, bool thousands)
{
    const bool neg = v < 0;
    const quint64 mag = neg ? quint64(-(v + 1)) + 1 : quint64(v);
    const QString digits = QString::number(mag);
    return (neg ? QStringLiteral("-") : QString()) + (thousands ? groupThousands(digits) : digits);
}

QString money(double v)
{
    const QString n = number(std::fabs(v), 2, true);
    return (v < 0 && n != QLatin1String("0,00") ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + n;
}

QString date(const QDateTime &dt) { return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString dateTime(const QDateTime &dt) { return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString(); }
QString yesNo(bool v) { return v ? QStringLiteral("SIM") : QStringLiteral("NÃO"); }

namespace {
QString onlyDigits(const QString &s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}
}

QString cpf(const QString &text)
{
    const QString d = onlyDigits(text);
    if (d.size() != 11)
        return text.trimmed();
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

QString cnpj(const QString &text)
{
    const QString d = onlyDigits(text);
    if (d.size() != 14)
        return text.trimmed();
    return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

namespace {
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
        s.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
        static const QRegularExpression br(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$|^-?\\d+(,\\d+)?$"));
        if (!br.match(s).hasMatch())
            return false;
        s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        *out = s.toDouble(&ok);
        return ok;
    }
    default: return false;
    }
}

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
        return number(d, ok ? dec : 2, true);
    }
    if (kind == QLatin1String("integer")) {
        if (!toNumber(v, &d))
            return plain(v);
        return integer(qint64(std::llround(d)), true);
    }
    if (kind == QLatin1String("money")) {
        if (!toNumber(v, &d))
            return plain(v);
        return money(d);
    }
    if (kind == QLatin1String("date") || kind == QLatin1String("datetime") || kind == QLatin1String("time")) {
        const QDateTime dt = v.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), v.toTime()) : asDateTime(v);
        if (!dt.isValid())
            return plain(v);
        if (!arg.isEmpty())
            return dt.toString(arg);
        if (kind == QLatin1String("date"))
            return date(dt);
        if (kind == QLatin1String("time"))
            return dt.toString(QStringLiteral("HH:mm:ss"));
        return dateTime(dt);
    }
    if (kind == QLatin1String("yesno")) {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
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
    return plain(v);
}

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

double excelSerial(const QDateTime &dt)
{
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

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
    const qint64 msOfDay = ((h * 60 + mi) * 60 + s) * 1000 + ms;
    *serial = double(date.toJulianDay() - epoch) + msOfDay / 86400000.0;
    *hasTime = msOfDay != 0;
    return true;
}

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
    out.replace(grouping, QStringLiteral("#,##0"));
    return out;
}

QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}
