/*
 * Table-driven QTest cases fix which texts the CPF and CNPJ check-digit validators and the date
 * and time validators accept. Each row gives an input and the expected verdict, and for dates and
 * times a flag says whether the field is required. The rows show that empty text or an untouched
 * mask passes only when the field is optional, while a half-typed mask or an impossible date or
 * time fails either way.
 */
#include "app/Validacao.h"

#include <QTest>

class TestValidacao : public QObject {
    Q_OBJECT
private slots:
    void cpf_data();
    void cpf();
    void cnpj_data();
    void cnpj();
    void data_data();
    void data();
    void hora_data();
    void hora();
};

void TestValidacao::cpf_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("valido");
    QTest::newRow("valid") << "52998224725" << true;
    QTest::newRow("valid 2") << "11144477735" << true;
    // Valid numbers whose check digits fall on the edge cases named in their labels.
    QTest::newRow("valid, first check digit 0") << "10000000108" << true;
    QTest::newRow("valid, second check digit from 10 or 11") << "10000003700" << true;
    QTest::newRow("wrong check digits") << "12345678900" << false;
    QTest::newRow("wrong second digit") << "52998224724" << false;
    QTest::newRow("wrong first digit") << "52998224715" << false;
    // A run of one repeated digit is refused, zeros included.
    QTest::newRow("eleven equal digits") << "11111111111" << false;
    QTest::newRow("zeros") << "00000000000" << false;
    // The length must be exactly eleven digits; ten, twelve or none are refused.
    QTest::newRow("ten digits") << "5299822472" << false;
    QTest::newRow("twelve digits") << "529982247250" << false;
    QTest::newRow("empty") << "" << false;
}

void TestValidacao::cpf()
{
    QFETCH(QString, numero);
    QFETCH(bool, valido);
    QCOMPARE(ValidaCPF(numero), valido);
}

void TestValidacao::cnpj_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("valido");
    QTest::newRow("valid") << "11222333000181" << true;
    QTest::newRow("valid 2") << "11444777000161" << true;
    QTest::newRow("valid, second digit 0") << "04252011000110" << true;
    QTest::newRow("wrong second digit") << "11222333000180" << false;
    QTest::newRow("wrong first digit") << "11222333000191" << false;
    QTest::newRow("fourteen equal digits") << "00000000000000" << false;
    // A CNPJ must have exactly fourteen digits.
    QTest::newRow("thirteen digits") << "1122233300018" << false;
    QTest::newRow("fifteen digits") << "112223330001810" << false;
}

void TestValidacao::cnpj()
{
    QFETCH(QString, numero);
    QFETCH(bool, valido);
    QCOMPARE(ValidaCNPJ(numero), valido);
}

void TestValidacao::data_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("obrigatoria");
    QTest::addColumn<bool>("valida");
    QTest::newRow("empty, optional") << "" << false << true;
    QTest::newRow("empty, required") << "" << true << false;
    // A mask holding only its separators counts as empty.
    QTest::newRow("empty mask, optional") << "  /  /    " << false << true;
    QTest::newRow("empty mask, required") << "  /  /    " << true << false;
    // Partly typed text is invalid even when the field is optional.
    QTest::newRow("half-typed mask") << "12/  /    " << false << false;
    // An impossible date fails whether or not the field is required, and 29 February passes only
    // in a leap year.
    QTest::newRow("31 February, optional") << "31/02/2024" << false << false;
    QTest::newRow("31 February, required") << "31/02/2024" << true << false;
    QTest::newRow("29 February of a leap year") << "29/02/2024" << true << true;
    QTest::newRow("29 February otherwise") << "29/02/2023" << true << false;
    // Besides a full date, a date with a time, a time alone, a two-digit year and a day with its
    // month are accepted.
    QTest::newRow("date and time") << "15/03/2024 10:30" << true << true;
    QTest::newRow("date and time with seconds") << "15/03/2024 10:30:15" << true << true;
    QTest::newRow("date and impossible time") << "15/03/2024 25:00" << true << false;
    QTest::newRow("time alone") << "10:30" << true << true;
    QTest::newRow("two-digit year") << "1/1/24" << true << true;
    QTest::newRow("day and month") << "15/03" << true << true;
    // Only the local day/month/year order is read, so the ISO form and month 13 are refused.
    QTest::newRow("ISO form is not the local one") << "2024-03-15" << true << false;
    QTest::newRow("letters") << "abc" << false << true;
    QTest::newRow("letters, required") << "abc" << true << false;
    QTest::newRow("month 13") << "01/13/2024" << true << false;
}

void TestValidacao::data()
{
    QFETCH(QString, texto);
    QFETCH(bool, obrigatoria);
    QFETCH(bool, valida);
    QCOMPARE(ValidaData(texto, obrigatoria), valida);
}

void TestValidacao::hora_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("obrigatoria");
    QTest::addColumn<bool>("valida");
    QTest::newRow("empty, optional") << "" << false << true;
    QTest::newRow("empty mask, optional") << "  :  " << false << true;
    QTest::newRow("empty mask, required") << "  :  " << true << false;
    QTest::newRow("last minute") << "23:59" << true << true;
    QTest::newRow("with seconds") << "08:15:30" << true << true;
    // Hours run 0 to 23 and minutes 0 to 59.
    QTest::newRow("24 hours") << "24:00" << true << false;
    QTest::newRow("60 minutes") << "12:60" << true << false;
    // ValidaHora refuses a date.
    QTest::newRow("a date is not a time") << "15/03/2024" << true << false;
}

void TestValidacao::hora()
{
    QFETCH(QString, texto);
    QFETCH(bool, obrigatoria);
    QFETCH(bool, valida);
    QCOMPARE(ValidaHora(texto, obrigatoria), valida);
}

QTEST_GUILESS_MAIN(TestValidacao)
#include "tst_validacao.moc"
