/*
 * Justification dialog: on every change the memo is cut to QtdMaxCampo and the counter line is
 * rebuilt from the limits and the trimmed text. Confirmar accepts only a non-empty trimmed text
 * that is at least QtdMinimoLimiteCaractere long.
 */
#include "framework/MensagemJustificativa.h"
#include "app/Geral.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMensagemJustificativa::TfrmMensagemJustificativa(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Motivo"));
    resize(460, 260);
    auto *v = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setWordWrap(true);
    QFont f = lblTitulo->font();
    f.setBold(true);
    lblTitulo->setFont(f);
    v->addWidget(lblTitulo);
    mmoJustificativa = new QPlainTextEdit(this);
    mmoJustificativa->setObjectName(QStringLiteral("mmoJustificativa"));
    v->addWidget(mmoJustificativa, 1);
    lblContador = new QLabel(this);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    v->addWidget(lblContador);
    auto *h = new QHBoxLayout;
    h->addStretch();
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    h->addWidget(btnConfirmar);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmMensagemJustificativa::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmSimples::reject);
    connect(mmoJustificativa, &QPlainTextEdit::textChanged, this, [this] {
        // The length is cut before the counter is rebuilt, so the counter never shows a length
        // above the maximum.
        LimitaTamanho();
        AtualizaContador();
    });
    // Fills the counter before the first keystroke; FormShow fills it again for limits that the
    // caller sets after construction.
    AtualizaContador();
}

void TfrmMensagemJustificativa::DefineTitulo(const QString &titulo) { lblTitulo->setText(titulo); }

QString TfrmMensagemJustificativa::Texto() const { return mmoJustificativa->toPlainText().trimmed(); }

void TfrmMensagemJustificativa::FormShow()
{
    AtualizaContador();
    mmoJustificativa->setFocus();
}

// The memo takes no more than the maximum (typed or pasted).
void TfrmMensagemJustificativa::LimitaTamanho()
{
    if (QtdMaxCampo <= 0)
        return;
    const QString t = mmoJustificativa->toPlainText();
    // The limit counts the raw text, blanks included, while the counter and the minimum use the
    // trimmed text; e.g. with a maximum of 10, pasting 15 characters keeps the first 10.
    if (t.size() <= QtdMaxCampo)
        return;
    // Blocks textChanged so that setPlainText does not re-enter this handler; afterwards the
    // cursor is put at the end, after the last kept character.
    const QSignalBlocker b(mmoJustificativa);
    mmoJustificativa->setPlainText(t.left(QtdMaxCampo));
    QTextCursor c = mmoJustificativa->textCursor();
    c.movePosition(QTextCursor::End);
    mmoJustificativa->setTextCursor(c);
}

void TfrmMensagemJustificativa::AtualizaContador()
{
    QString t = QStringLiteral("Caracteres: ");
    if (QtdMinimoLimiteCaractere > 0)
        t += QStringLiteral("Mínimo: %1 | ").arg(QtdMinimoLimiteCaractere);
    if (QtdMaxCampo > 0)
        t += QStringLiteral("Máximo: %1 | ").arg(QtdMaxCampo);
    // Example: a minimum of 20, a maximum of 200 and "  abc " typed give "Caracteres: Mínimo: 20 |
    // Máximo: 200 | Digitado: 3".
    t += QStringLiteral("Digitado: %1").arg(Texto().size());
    lblContador->setText(t);
}

void TfrmMensagemJustificativa::btnConfirmarClick()
{
    const QString t = Texto();
    if (t.isEmpty()) {
        Geral().MSG_OK(QStringLiteral("A justificativa é Obrigatória!"));
        mmoJustificativa->setFocus();
        return;
    }
    // Reached only with non-empty text, so a minimum of 0 or 1 always passes here.
    if (t.size() < QtdMinimoLimiteCaractere) {
        Geral().MSG_OK(QStringLiteral("A justificativa deve conter no mínimo %1 caracteres!").arg(QtdMinimoLimiteCaractere));
        mmoJustificativa->setFocus();
        return;
    }
    accept();
}
