/*
 * Line edits that hold an int or a double and follow each text change. The base class's Change
 * converts the text through the subclass, rewrites it from the resulting value and then emits
 * OnChange. SetValor and leaving the control write the value's text back through the same rule.
 */
#include "framework/NumericEdits.h"
#include "app/Formatos.h"

#include <QRegularExpression>

// ---------- common change rule ----------

TNumericEdt::TNumericEdt(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TNumericEdt::Change()
{
    // m_reescrevendo stops the setText below from running the rule again; an edit with no parent
    // widget skips the rule.
    if (m_reescrevendo || !parentWidget())
        return;
    const QString digitado = text();
    if (digitado == QLatin1String("-"))
        return;
    if (digitado.isEmpty() || digitado == QLatin1String("NAN"))
        zera();
    else
        converte(digitado);   // a text that does not convert keeps the last value

    const int caret = cursorPosition();
    const QString novo = reescreve(digitado);
    if (novo != digitado) {
        m_reescrevendo = true;
        setText(novo);
        m_reescrevendo = false;
    }
    // A lone "0" puts the caret after the zero, so typing 5 gives "05", which is rewritten to "5";
    // otherwise the caret keeps its place, capped at the new length.
    setCursorPosition(novo == QLatin1String("0") ? 1 : qMin(caret, int(novo.size())));
    emit OnChange();
}

void TNumericEdt::escreve(const QString &texto)
{
    // Skipping an unchanged text avoids an extra textChanged and OnChange.
    if (texto == text())
        return;
    setText(texto);
}

void TNumericEdt::Clear()
{
    zera();
    // clear() runs the rule on the empty text, which rewrites it to the text of zero.
    clear();
}

void TNumericEdt::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    escreve(textoDoValor());
}

// ---------- TIntegerEdt ----------

TIntegerEdt::TIntegerEdt(QWidget *parent) : TNumericEdt(parent)
{
    setText(QStringLiteral("0"));
}

bool TIntegerEdt::converte(const QString &texto)
{
    // The pattern rejects trailing blanks and decimals; e.g. "12a" fails, so FValor keeps 12 and
    // the text returns to "12".
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+$"));
    if (!re.match(texto).hasMatch())
        return false;
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (ok)
        FValor = v;
    return ok;
}

QString TIntegerEdt::reescreve(const QString &) { return QString::number(FValor); }

void TIntegerEdt::SetValor(int valor)
{
    if (valor == FValor)
        return;
    FValor = valor;
    escreve(QString::number(valor));
}

// ---------- TFloatEdt ----------

TFloatEdt::TFloatEdt(QWidget *parent) : TNumericEdt(parent)
{
    setText(formata(0, 2));
}

QString TFloatEdt::formata(double v, int decimais) { return Formatos::Numero(v, decimais, false); }

QString TFloatEdt::formaSimples(double v) { return Formatos::Simples(v); }

bool TFloatEdt::leNumero(const QString &texto, double &valor) { return Formatos::LeNumero(texto, valor); }

bool TFloatEdt::converte(const QString &texto) { return leNumero(texto, FValor); }

QString TFloatEdt::reescreve(const QString &digitado)
{
    QString novo;
    // The typed decimals choose the form. No comma gives formaSimples, and one digit after the
    // comma gives one decimal, so "1,5" stays while typing. Anything else gives two decimals.
    const int virgula = digitado.indexOf(u',');
    if (virgula < 0)
        novo = formaSimples(FValor);
    else if (digitado.size() - virgula - 1 == 1)
        novo = formata(FValor, 1);
    else
        novo = formata(FValor, 2);
    // the value keeps two decimals at most
    leNumero(formata(FValor, 2), FValor);
    return novo;
}

void TFloatEdt::SetValor(double valor)
{
    if (valor == FValor)
        return;
    FValor = valor;
    escreve(formata(valor, 2));
}
