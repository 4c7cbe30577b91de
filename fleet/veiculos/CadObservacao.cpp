/*
 * Modal dialog for writing or viewing one vehicle observation. The caller calls Prepara to fill in
 * the author, the date and the text and to choose edit or read-only mode, runs the dialog, and on
 * acceptance reads Texto. Saving is accepted only when the text is not blank. Cancel and Escape
 * reject.
 */
#include "fleet/veiculos/CadObservacao.h"
#include "app/Geral.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

TfrmCadObservacao::TfrmCadObservacao(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Cadastro / Alteração de Observação do Veículo"));
    resize(480, 260);
    auto *v = new QVBoxLayout(this);
    lblUsuario = new QLabel(this);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    mmoObservacao = new QPlainTextEdit(this);
    mmoObservacao->setObjectName(QStringLiteral("mmoObservacao"));
    v->addWidget(lblUsuario);
    v->addWidget(lblData);
    v->addWidget(mmoObservacao, 1);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    h->addWidget(btnSalvar);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(mmoObservacao, &QPlainTextEdit::textChanged, this, [this] {
        // the column holds 250 characters
        const QString t = mmoObservacao->toPlainText();
        // Text typed or pasted beyond 250 characters is cut back. setPlainText fires textChanged
        // again, but the shortened text passes the check, so the handler does not loop.
        if (t.size() > 250) {
            mmoObservacao->setPlainText(t.left(250));
            // setPlainText puts the cursor at the start, so it is moved to the end and typing
            // continues where it was.
            mmoObservacao->moveCursor(QTextCursor::End);
        }
    });
}

void TfrmCadObservacao::Prepara(const QString &usuario, const QDateTime &data, const QString &texto, bool alterar, bool somenteLeitura)
{
    lblUsuario->setText(QStringLiteral("Usuário: ") + usuario);
    lblData->setText(QStringLiteral("Data do Registro: ") + data.toString(QStringLiteral("dd/MM/yyyy")));
    mmoObservacao->setPlainText(texto);
    mmoObservacao->setReadOnly(somenteLeitura);
    btnSalvar->setText(alterar ? QStringLiteral("Alterar") : QStringLiteral("Salvar"));
    // In read-only mode the save button is hidden, which leaves only Cancel.
    btnSalvar->setVisible(!somenteLeitura);
}

// Trimmed, so text made only of whitespace counts as empty in btnSalvarClick.
QString TfrmCadObservacao::Texto() const { return mmoObservacao->toPlainText().trimmed(); }

void TfrmCadObservacao::btnSalvarClick()
{
    if (Texto().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Informe o texto da Observação!"));
        mmoObservacao->setFocus();
        return;
    }
    accept();
}

bool TfrmCadObservacao::FormKeyDown(QKeyEvent *event)
{
    // Returning false tells the caller that the key was not consumed. Only Escape is handled here.
    if (event->key() != Qt::Key_Escape)
        return false;
    reject();
    return true;
}
