/*
 * Creates named controls for windows built in code and adds two behaviours. One is an OK/Cancelar
 * row whose OK runs a confirmation action through Protegido. The other is an event filter that
 * turns an unhandled Enter inside an area into Tab.
 */
#include "framework/Layout.h"
#include "app/DbGrid.h"
#include "app/FormSimples.h"
#include "framework/Cad.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace Layout {

namespace {

template <class W>
W *nomeia(W *w, const char *nome)
{
    // A null name leaves the object name unset.
    if (nome)
        w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Enter that a field of the area let through (the field ignored it) becomes Tab.
class EnterComoTab : public QObject {
public:
    using QObject::QObject;
    // The filter sits on the area itself, so it sees only the key presses that the focused field
    // ignored and passed up to its parents.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Any modifier other than the keypad one lets the key through, so Shift+Enter or
        // Ctrl+Enter is not turned into Tab.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        QWidget *campo = QApplication::focusWidget();
        auto *area = static_cast<QWidget *>(parent());
        // The focus must be inside this area and on a field that avanca accepts; otherwise the
        // Enter goes on unchanged.
        if (!campo || !area->isAncestorOf(campo) || !avanca(campo))
            return false;
        // The Tab is sent to the field itself, so focus moves as if Tab had been pressed there;
        // returning true stops the Enter.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &tab);
        return true;
    }

private:
    static bool avanca(QWidget *campo)
    {
        // the editor inside a combo or spin box stands for its box
        if (auto *dono = campo->parentWidget(); dono && (qobject_cast<QComboBox *>(dono) || qobject_cast<QAbstractSpinBox *>(dono)))
            campo = dono;
        return qobject_cast<QLineEdit *>(campo) || qobject_cast<QComboBox *>(campo) || qobject_cast<QAbstractSpinBox *>(campo);
    }
};

}

QLineEdit *Edit(QWidget *pai, const char *nome, int maximo)
{
    auto *e = nomeia(new QLineEdit(pai), nome);
    // With 0 or a negative maximum, the edit keeps QLineEdit's default length limit.
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QLineEdit *Edit(QFormLayout *form, const QString &rotulo, const char *nome, int maximo)
{
    QLineEdit *e = Edit(form->parentWidget(), nome, maximo);
    form->addRow(rotulo, e);
    return e;
}

QCheckBox *Check(QWidget *pai, const char *nome, const QString &texto, bool marcado)
{
    auto *c = nomeia(new QCheckBox(texto, pai), nome);
    c->setChecked(marcado);
    return c;
}

QPushButton *Botao(QWidget *pai, const char *nome, const QString &texto) { return nomeia(new QPushButton(texto, pai), nome); }

TDBGrid *Grade(QWidget *pai, const char *nome, TQueryModel *dados)
{
    auto *g = nomeia(new TDBGrid(pai), nome);
    g->setDataSet(dados);
    return g;
}

TBotoesOk OkCancelar(TfrmSimples *janela, QBoxLayout *onde, std::function<void()> aoConfirmar, const char *nomeOk, const char *nomeCancelar,
                     const QString &textoOk, const QString &textoCancelar)
{
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    TBotoesOk b{Botao(janela, nomeOk, textoOk), Botao(janela, nomeCancelar, textoCancelar)};
    linha->addWidget(b.ok);
    linha->addWidget(b.cancelar);
    onde->addLayout(linha);
    // The lambda holds its own copy of aoConfirmar; with janela as context, the connection ends
    // when the window is destroyed.
    QObject::connect(b.ok, &QPushButton::clicked, janela, [janela, aoConfirmar = std::move(aoConfirmar)] {
        if (aoConfirmar)
            Protegido(aoConfirmar);
        else
            janela->done(ModalResult::OK);
    });
    QObject::connect(b.cancelar, &QPushButton::clicked, janela, [janela] { janela->done(ModalResult::Cancel); });
    return b;
}

void EnterAvanca(QWidget *area)
{
    static const char *const marca = "varneloEnterAvanca";
    // The dynamic property marks an area that is already set up, so repeated calls install one
    // filter only; the filter is a child of the area and is deleted with it.
    if (!area || area->property(marca).toBool())
        return;
    area->setProperty(marca, true);
    area->installEventFilter(new EnterComoTab(area));
}

}
