/*
 * Converts dates and times typed in the local format and checks the check digits of CPF and CNPJ
 * numbers. The validators build on the converters: an optional field holding no digit passes,
 * otherwise the text must convert. Text is matched with anchored patterns and then range-checked,
 * so "24:00" or a day beyond the month's end fails.
 */
#include "app/Validacao.h"

#include <QRegularExpression>

namespace {

bool semDigitos(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit())
            return false;
    return true;
}

// "hh:nn" or "hh:nn:ss" (one or two digits each)
QTime leHora(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return QTime();
    const int h = m.captured(1).toInt(), n = m.captured(2).toInt(), s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || n > 59 || s > 59)
        return QTime();
    return QTime(h, n, s);
}

// "dd/mm/yyyy", "dd/mm/yy" (two-digit years within 50 years of today, as the regional settings
// read them) or "dd/mm" (this year)
QDate leData(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})(?:/(\\d{1,4}))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return QDate();
    const int hoje = QDate::currentDate().year();
    int ano = hoje;
    if (!m.captured(3).isEmpty()) {
        ano = m.captured(3).toInt();
        // Two-digit years move into the hundred years starting 50 years before today. Example: if
        // hoje were 2030, inicio is 1980; "85" becomes 1985, and "20" becomes 1920, below 1980, so
        // 2020. Three- and four-digit years are taken as typed.
        if (m.captured(3).size() <= 2) {
            const int inicio = hoje - 50;
            ano += (inicio / 100) * 100;
            if (ano < inicio)
                ano += 100;
        }
        if (ano < 1)
            return QDate();
    }
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() ? d : QDate();
}

}

QTime LeHoraBR(const QString &texto) { return leHora(texto.trimmed()); }

QDateTime LeDataHoraBR(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QDateTime();
    if (!t.contains(u'/')) {
        const QTime h = leHora(t);
        // a time alone is that time on day zero of the calendar the program has always used
        return h.isValid() ? QDateTime(QDate(1899, 12, 30), h) : QDateTime();
    }
    // Splits at the first space: the left part must be a date and the rest, trimmed, a time; a
    // date with no space is taken at midnight.
    const int espaco = t.indexOf(u' ');
    const QDate d = leData(espaco < 0 ? t : t.left(espaco));
    if (!d.isValid())
        return QDateTime();
    if (espaco < 0)
        return QDateTime(d, QTime(0, 0));
    const QTime h = leHora(t.mid(espaco + 1).trimmed());
    return h.isValid() ? QDateTime(d, h) : QDateTime();
}

bool ValidaData(const QString &Data, bool DataObrigatoria)
{
    if (!DataObrigatoria && semDigitos(Data))
        return true;
    return LeDataHoraBR(Data).isValid();
}

bool ValidaHora(const QString &Hora, bool HoraObrigatoria)
{
    if (!HoraObrigatoria && semDigitos(Hora))
        return true;
    return LeHoraBR(Hora).isValid();
}

namespace {
// Digit value as the character code minus that of '0' (callers pass digits only).
inline int dig(const QString &s, int i) { return s.at(i).unicode() - u'0'; }

bool todosIguais(const QString &s)
{
    for (QChar c : s)
        if (c != s.at(0))
            return false;
    return true;
}
}

bool ValidaCPF(const QString &cpf)
{
    if (cpf.size() != 11 || todosIguais(cpf))
        return false;
    int s = 0;
    for (int i = 0; i < 9; ++i)
        s += (10 - i) * dig(cpf, i);
    // First check digit: weights 10 down to 2 on the first nine digits; a remainder below 2 gives
    // 0, else 11 minus it. For "123456789" the sum is 210 and the remainder 1, so the digit is 0.
    const int r = s % 11;
    const int c1 = r < 2 ? 0 : 11 - r;
    int t = 0;
    for (int i = 0; i < 9; ++i)
        t += (11 - i) * dig(cpf, i);
    t += 2 * c1;
    // Weights 11 down to 3 plus twice the first digit; turning results above 9 into 0 is the same
    // rule. Continuing, 255 leaves 2, giving 9, so "12345678909" passes.
    int c2 = 11 - (t % 11);
    if (c2 > 9)
        c2 = 0;
    return dig(cpf, 9) == c1 && dig(cpf, 10) == c2;
}

bool ValidaCNPJ(const QString &cnpj)
{
    if (cnpj.size() != 14 || todosIguais(cnpj))
        return false;
    static const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s = 0, t = 0;
    for (int i = 0; i < 12; ++i) {
        s += p1[i] * dig(cnpj, i);
        t += p2[i] * dig(cnpj, i);
    }
    // Same mod-11 rule for CNPJ, with the p1 weights for the first digit and the p2 weights plus
    // twice the first digit for the second.
    int c1 = 11 - (s % 11);
    if (c1 > 9)
        c1 = 0;
    t += 2 * c1;
    const int r = t % 11;
    const int c2 = r < 2 ? 0 : 11 - r;
    return dig(cnpj, 12) == c1 && dig(cnpj, 13) == c2;
}
