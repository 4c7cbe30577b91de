/*
 * Formats and parses numbers in Brazilian notation, with a dot for thousands and a comma for
 * decimals, and also formats CPF, CNPJ and file sizes. Numero(double) is the core formatter that
 * Valor, Moeda and Percentual build on. agrupa inserts the thousands dots, and soZeros suppresses
 * the minus sign of values that round to zero. LeNumero parses the same notation back, and
 * Numero(QString) wraps it, giving 0 on failure.
 */
#include "app/Formatos.h"
#include "centraldb/SqliteFunctions.h"

#include <QRegularExpression>
#include <cmath>

namespace Formatos {

namespace {

// Puts a dot before each group of three digits counted from the right. For "1234567", n = 7 and
// dots go before i = 1 and i = 4, giving "1.234.567".
QString agrupa(const QString &digitos)
{
    QString out;
    const int n = int(digitos.size());
    out.reserve(n + n / 3);
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digitos[i];
    }
    return out;
}

// Ignores separators and signs; only a nonzero digit makes it false.
bool soZeros(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit() && c != u'0')
            return false;
    return true;
}

}

QString Numero(double v, int decimais, bool milhar)
{
    if (std::isnan(v) || std::isinf(v))
        return QString();
    QString t;
    // A negative decimais prints up to 10 decimals and trims them. 2.5 prints as "2.5000000000"
    // and becomes "2.5"; 3.0 becomes "3".
    if (decimais < 0) {
        t = QString::number(std::fabs(v), 'f', 10);
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    } else {
        // The magnitude is formatted here, and the sign is added at the end.
        t = QString::number(std::fabs(v), 'f', decimais);
    }
    const int ponto = int(t.indexOf(u'.'));
    QString inteira = ponto < 0 ? t : t.left(ponto);
    const QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    if (milhar)
        inteira = agrupa(inteira);
    // For -1234.5 with 2 decimals and grouping, this gives "1.234,50" and then "-1.234,50". For
    // -0.004, it gives "0,00" with no sign.
    QString out = fracao.isEmpty() ? inteira : inteira + u',' + fracao;
    // a value that rounds to zero shows no sign
    if (v < 0 && !soZeros(out))
        out.prepend(u'-');
    return out;
}

QString Inteiro(qint64 v, bool milhar)
{
    const bool negativo = v < 0;
    // Computes the magnitude without negating v, which would overflow for the smallest qint64. -(v
    // + 1) fits, and adding 1 as unsigned gives 9223372036854775808.
    const quint64 modulo = negativo ? quint64(-(v + 1)) + 1 : quint64(v);
    const QString digitos = QString::number(modulo);
    return (negativo ? QStringLiteral("-") : QString()) + (milhar ? agrupa(digitos) : digitos);
}

QString Valor(double v) { return Numero(v, 2, true); }

QString Moeda(double v)
{
    // The sign goes before the currency symbol. -0.001 formats as "R$ 0,00", without a sign.
    const QString n = Numero(std::fabs(v), 2, true);
    return (v < 0 && n != QLatin1String("0,00") ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + n;
}

QString Percentual(double v, int decimais) { return Numero(v, decimais, true) + u'%'; }

QString Simples(double v)
{
    // Otherwise gives up to 15 significant digits with a comma: 0.1 gives "0,1" and 1e20 gives
    // "1e+20".
    if (v == 0 || std::isnan(v) || std::isinf(v))
        return QStringLiteral("0");
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

bool LeNumero(const QString &texto, double &valor)
{
    // plain digits (with an optional exponent) or digits grouped by three with dots
    static const QRegularExpression simples(QStringLiteral("^\\s*([+-]?)(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    // "12,5", ",5" and "-3e2" match the first pattern. "1.234,56" matches the second and becomes
    // "1234,56". "1.234" is read as 1234, and "12.34" matches neither.
    static const QRegularExpression agrupado(QStringLiteral("^\\s*([+-]?)(\\d{1,3}(?:\\.\\d{3})+)(,\\d*)?\\s*$"));
    QString numero;
    if (const auto m = simples.match(texto); m.hasMatch())
        numero = m.captured(1) + m.captured(2) + m.captured(3);
    else if (const auto g = agrupado.match(texto); g.hasMatch())
        numero = g.captured(1) + QString(g.captured(2)).remove(u'.') + g.captured(3);
    else
        return false;
    bool ok = false;
    const double v = numero.replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    valor = v;
    return true;
}

double Numero(const QString &texto)
{
    double v = 0;
    // Invalid text and a real zero both give 0.
    return LeNumero(texto, v) ? v : 0;
}

QString SoDigitos(const QString &texto)
{
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

QString CPF(const QString &texto)
{
    const QString d = SoDigitos(texto);
    // Text without exactly 11 digits comes back trimmed but unformatted. 12345678901 gives
    // "123.456.789-01".
    if (d.size() != 11)
        return texto.trimmed();
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

QString CNPJ(const QString &texto)
{
    const QString d = SoDigitos(texto);
    if (d.size() != 14)
        return texto.trimmed();
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

QString TamanhoDeArquivo(qint64 bytes, const QLocale &locale)
{
    constexpr qint64 KB = 1024, MB = KB * 1024, GB = MB * 1024;
    double valor = double(bytes);
    QString unidade = QStringLiteral("bytes");
    // The comparisons are strict, so exactly 1024 stays in bytes, while 1536 becomes 1.5 KB.
    if (bytes > GB) {
        valor /= double(GB);
        unidade = QStringLiteral("GB");
    } else if (bytes > MB) {
        valor /= double(MB);
        unidade = QStringLiteral("MB");
    } else if (bytes > KB) {
        valor /= double(KB);
        unidade = QStringLiteral("KB");
    }
    // "#.##": no trailing zeros and no forced digit (0 shows nothing)
    QString n = QString::number(valor, 'f', 2);
    while (n.endsWith(u'0') && n.contains(u'.'))
        n.chop(1);
    if (n.endsWith(u'.'))
        n.chop(1);
    // Zero bytes gives an empty number, so the result is " bytes". A leading 0 before the decimal
    // point is dropped.
    if (n == QLatin1String("0") || n == QLatin1String("-0"))
        n.clear();
    else if (n.startsWith(QLatin1String("0.")))
        n.remove(0, 1);
    else if (n.startsWith(QLatin1String("-0.")))
        n.remove(1, 1);
    // The locale decides the decimal character; 1536 gives "1,5 KB" under a comma locale.
    n.replace(u'.', locale.decimalPoint());
    return n + u' ' + unidade;
}

int ComparaTexto(const QString &a, const QString &b)
{
    return SqliteFunctions::compareCI_AS(a, b);
}

}
