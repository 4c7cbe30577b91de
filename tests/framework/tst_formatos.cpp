/*
 * Data-driven QTest cases pin the text made and read by the Brazilian number, money, document and
 * file-size functions. Each _data method fills a table, and QTest runs its rows one at a time
 * through the slot of the same name, which fetches the columns and compares one call's result with
 * the expected text. numeros picks the formatter from the formato column. leNumero checks each
 * parse both through LeNumero's success flag and through Numero(QString), which gives 0 on
 * refusal.
 */
#include "app/Formatos.h"
#include "framework/NumericEdits.h"

#include <QTest>
#include <limits>

// The one module of Brazilian number, money and document formats.
class TestFormatos : public QObject {
    Q_OBJECT
private slots:
    void numeros_data();
    void numeros();
    void leNumero_data();
    void leNumero();
    void documentos_data();
    void documentos();
    void tamanhoDeArquivo_data();
    void tamanhoDeArquivo();
};

void TestFormatos::numeros_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    // 1234567.891 rounds to two decimals, 89, and groups thousands with dots: 1.234.567,89.
    QTest::newRow("money with thousands") << "Valor" << 1234567.891 << "1.234.567,89";
    QTest::newRow("money below a thousand") << "Valor" << 12.5 << "12,50";
    QTest::newRow("money negative") << "Valor" << -1234.5 << "-1.234,50";
    // -0.004 rounds to zero, and a value that rounds to zero shows no minus sign, so the text is
    // never -0,00; the currency and edit rows check the same.
    QTest::newRow("tiny negative shows no sign") << "Valor" << -0.004 << "0,00";
    QTest::newRow("currency") << "Moeda" << 1234.5 << "R$ 1.234,50";
    // For money the minus sign goes before the R$ symbol.
    QTest::newRow("currency negative") << "Moeda" << -3.0 << "-R$ 3,00";
    QTest::newRow("currency tiny negative") << "Moeda" << -0.001 << "R$ 0,00";
    QTest::newRow("percent") << "Percentual" << 12.5 << "12,50%";
    QTest::newRow("percent of a thousand") << "Percentual" << 1500.0 << "1.500,00%";
    // Four decimals with the third argument false: 1234.56789 rounds at the fourth place to
    // 1234,5679, with no thousands dot.
    QTest::newRow("four decimals, no thousands") << "Numero4" << 1234.56789 << "1234,5679";
    // A decimal count of -1 keeps only the decimals the value needs, 1.234,5, and none for a whole
    // number, while still grouping thousands.
    QTest::newRow("as many decimals as needed") << "NumeroLivre" << 1234.5 << "1.234,5";
    QTest::newRow("whole number, decimals as needed") << "NumeroLivre" << 7.0 << "7";
    QTest::newRow("shortest exact form") << "Simples" << 1234.5 << "1234,5";
    QTest::newRow("shortest form of zero") << "Simples" << 0.0 << "0";
    QTest::newRow("not a number") << "Valor" << std::numeric_limits<double>::quiet_NaN() << "";
    // the float edit's own texts go through the module
    QTest::newRow("edit text") << "Edit" << -0.001 << "0,00";
    QTest::newRow("edit text has no thousands") << "Edit" << 98765.4 << "98765,40";
}

void TestFormatos::numeros()
{
    QFETCH(QString, formato);
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QString t;
    // Any formato not named here, that is the Edit rows, falls through to TFloatEdt::formata with
    // two decimals.
    if (formato == QLatin1String("Valor"))
        t = Formatos::Valor(valor);
    else if (formato == QLatin1String("Moeda"))
        t = Formatos::Moeda(valor);
    else if (formato == QLatin1String("Percentual"))
        t = Formatos::Percentual(valor);
    else if (formato == QLatin1String("Numero4"))
        t = Formatos::Numero(valor, 4, false);
    else if (formato == QLatin1String("NumeroLivre"))
        t = Formatos::Numero(valor, -1);
    else if (formato == QLatin1String("Simples"))
        t = Formatos::Simples(valor);
    else
        t = TFloatEdt::formata(valor, 2);
    QCOMPARE(t, texto);
    // These two checks run on every row, apart from the fetched data; qint64's minimum has no
    // positive counterpart, so it tests the sign at the edge, and false turns off the thousands
    // dots.
    QCOMPARE(Formatos::Inteiro(-1234567), QStringLiteral("-1.234.567"));
    QCOMPARE(Formatos::Inteiro(std::numeric_limits<qint64>::min(), false), QStringLiteral("-9223372036854775808"));
}

void TestFormatos::leNumero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("valor");
    QTest::newRow("thousands and decimals") << "1.234,56" << true << 1234.56;
    QTest::newRow("millions") << "12.345.678,9" << true << 12345678.9;
    QTest::newRow("thousands without decimals") << "1.234" << true << 1234.0;
    QTest::newRow("plain") << "1234,56" << true << 1234.56;
    QTest::newRow("negative with thousands") << "-1.234,5" << true << -1234.5;
    QTest::newRow("comma first") << ",5" << true << 0.5;
    QTest::newRow("comma last") << "12," << true << 12.0;
    QTest::newRow("blanks around") << "  7,25 " << true << 7.25;
    QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
    // A dot is accepted only as a thousands separator followed by three digits, so 1.5 and 1.23,4
    // are refused; the comma is the one decimal point.
    QTest::newRow("dot as decimal point") << "1.5" << false << 0.0;
    QTest::newRow("group of two") << "1.23,4" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("overflow") << "1E999" << false << 0.0;
}

void TestFormatos::leNumero()
{
    QFETCH(QString, texto);
    QFETCH(bool, ok);
    QFETCH(double, valor);
    // -99 is a value no row expects, so the comparison below proves LeNumero leaves its output
    // alone when it refuses the text.
    double lido = -99;
    QCOMPARE(Formatos::LeNumero(texto, lido), ok);
    QCOMPARE(lido, ok ? valor : -99.0);   // untouched when refused
    QCOMPARE(Formatos::Numero(texto), ok ? valor : 0.0);
}

void TestFormatos::documentos_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("formatado");
    QTest::newRow("CPF digits") << "CPF" << "12345678909" << "123.456.789-09";
    QTest::newRow("CPF already punctuated") << "CPF" << "123.456.789-09" << "123.456.789-09";
    // Text too short for a CPF comes back trimmed, with no punctuation added.
    QTest::newRow("CPF too short") << "CPF" << " 1234 " << "1234";
    QTest::newRow("CNPJ digits") << "CNPJ" << "11222333000181" << "11.222.333/0001-81";
    QTest::newRow("CNPJ from a mask") << "CNPJ" << "11.222.333/0001-81" << "11.222.333/0001-81";
    QTest::newRow("CNPJ partial") << "CNPJ" << "11.222" << "11.222";
}

void TestFormatos::documentos()
{
    QFETCH(QString, tipo);
    QFETCH(QString, texto);
    QFETCH(QString, formatado);
    QCOMPARE(tipo == QLatin1String("CPF") ? Formatos::CPF(texto) : Formatos::CNPJ(texto), formatado);
    QCOMPARE(Formatos::SoDigitos(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11222333000181"));
}

void TestFormatos::tamanhoDeArquivo_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero") << qint64(0) << " bytes";
    QTest::newRow("bytes") << qint64(512) << "512 bytes";
    // The unit changes only above 1024 bytes: 1536 / 1024 gives 1,5 KB and 1310720 / 1048576 gives
    // 1,25 MB.
    QTest::newRow("exactly one KB stays in bytes") << qint64(1024) << "1024 bytes";
    QTest::newRow("half a KB more") << qint64(1536) << "1,5 KB";
    QTest::newRow("MB") << qint64(1310720) << "1,25 MB";
    // 3 GB plus one byte still reads 3 GB, because the extra byte vanishes at two decimals.
    QTest::newRow("GB") << qint64(3) * 1024 * 1024 * 1024 + 1 << "3 GB";
}

void TestFormatos::tamanhoDeArquivo()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, texto);
    // The pt-BR locale is passed explicitly, so the decimal commas do not depend on the machine
    // running the test.
    QCOMPARE(Formatos::TamanhoDeArquivo(bytes, QLocale(QLocale::Portuguese, QLocale::Brazil)), texto);
}

QTEST_GUILESS_MAIN(TestFormatos)
#include "tst_formatos.moc"
