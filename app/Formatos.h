#pragma once
#include <QLocale>
#include <QString>

// Brazilian number, money and document formats: the one place every window, list, report and
// export takes them from. Thousands with ".", decimals with ",", never "-0,00".
//
//   Formatos::Valor(1234.5)             "1.234,50"
//   Formatos::Moeda(-3)                 "-R$ 3,00"
//   Formatos::Numero(1234.5, 3, false)  "1234,500"
//   Formatos::Percentual(12.5)          "12,50%"
//   Formatos::LeNumero("1.234,56", v)   true, v = 1234.56
//   Formatos::CPF("12345678909")        "123.456.789-09"
namespace Formatos {

// decimais < 0: as many as needed, up to 10 ("1,5"; a whole number shows none).
QString Numero(double v, int decimais = 2, bool milhar = true);
QString Inteiro(qint64 v, bool milhar = true);
QString Valor(double v);                       // money without the symbol: "1.234,56"
QString Moeda(double v);                       // "R$ 1.234,56", negatives "-R$ 1.234,56"
QString Percentual(double v, int decimais = 2);   // "12,50%" (v already in percent)
// The value's shortest exact decimal form, no thousands: "1234,5", "0".
QString Simples(double v);

// A number typed the Brazilian way: "1.234,56", "1234,56", "-3", ",5", "12,"; the thousands
// dots only in groups of three ("1.5" is refused); an exponent only without thousands
// ("1,5E3"). Blanks around it are ignored. false (valor untouched) for anything else.
bool LeNumero(const QString &texto, double &valor);
// The same, 0 when the text is not a number.
double Numero(const QString &texto);

QString SoDigitos(const QString &texto);
// 11 digits (punctuation ignored) as "000.000.000-00"; other text comes back trimmed.
QString CPF(const QString &texto);
// 14 digits as "00.000.000/0000-00"; other text comes back trimmed.
QString CNPJ(const QString &texto);

// "#.## unidade" with bytes, KB, MB or GB (1024 steps; a size equal to a step stays in the unit
// below): up to two decimals without trailing zeros or a leading zero ("512 bytes", ",5 KB",
// "1,25 MB"); 0 gives " bytes". The decimal point is the given locale's.
QString TamanhoDeArquivo(qint64 bytes, const QLocale &locale = QLocale());

// Orders texts as the lists do in the database: letter case ignored, an accented letter beside
// its plain one (ÁGUA before BANANA); <0, 0, >0.
int ComparaTexto(const QString &a, const QString &b);

}
