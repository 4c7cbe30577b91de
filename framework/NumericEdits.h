#pragma once
#include <QLineEdit>

// Numeric edits: the text always shows a valid number. Every change of the text is converted;
// a text that does not convert is replaced at once by the last valid value, so an invalid
// keystroke simply does not stick. Keys are not filtered. "-" alone is left as typed so that a
// negative number can be entered. OnChange fires after the text has been rewritten.
class TNumericEdt : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
public:
    void Clear();   // empty text: the value becomes 0

signals:
    void OnChange();

protected:
    explicit TNumericEdt(QWidget *parent);
    // Converts the typed text into the value (false: not a number) and writes the text back.
    virtual bool converte(const QString &texto) = 0;
    virtual void zera() = 0;
    // The text that replaces the typed one (and the value as that text shows it).
    virtual QString reescreve(const QString &digitado) = 0;
    virtual QString textoDoValor() const = 0;   // the text shown on leaving the control
    void escreve(const QString &texto);         // sets the text through the change rule
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Change();
    bool m_reescrevendo = false;
};

class TIntegerEdt : public TNumericEdt {
    Q_OBJECT
    Q_PROPERTY(int Valor READ Valor WRITE SetValor)
public:
    explicit TIntegerEdt(QWidget *parent = nullptr);
    int Valor() const { return FValor; }
    void SetValor(int valor);

protected:
    bool converte(const QString &texto) override;
    void zera() override { FValor = 0; }
    QString reescreve(const QString &digitado) override;
    QString textoDoValor() const override { return QString::number(FValor); }

private:
    int FValor = 0;
};

class TFloatEdt : public TNumericEdt {
    Q_OBJECT
    Q_PROPERTY(double Valor READ Valor WRITE SetValor)
public:
    explicit TFloatEdt(QWidget *parent = nullptr);
    double Valor() const { return FValor; }
    void SetValor(double valor);

    // Kept for callers not yet on app/Formatos.h: Formatos::Numero(v, decimais, false),
    // Formatos::Simples and Formatos::LeNumero.
    static QString formata(double v, int decimais);
    static QString formaSimples(double v);
    static bool leNumero(const QString &texto, double &valor);

protected:
    bool converte(const QString &texto) override;
    void zera() override { FValor = 0; }
    QString reescreve(const QString &digitado) override;
    QString textoDoValor() const override { return formata(FValor, 2); }

private:
    double FValor = 0;
};
