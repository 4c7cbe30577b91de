/*
 * Two modal dialogs built on TfrmSimples. The choice list loads the rows of qryDados into
 * lsbLista, keeping each row's key under Qt::UserRole. When flFilterQry is set it refills the list
 * as the user types. On confirmation it moves qryDados onto the chosen row before closing with OK.
 * The message dialog closes with OK only when some text was typed.
 */
#include "framework/Dialogos.h"
#include "framework/Cad.h"
#include "app/Geral.h"
#include "framework/Layout.h"
#include "framework/Teclado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---------- TfrmMontaListBox ----------

TfrmMontaListBox::TfrmMontaListBox(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Listagem"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 460);
    Teclado::Observa();

    auto *v = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    lblTitulo->setFont(f);
    v->addWidget(lblTitulo);
    v->addWidget(new QLabel(QStringLiteral("Digite o texto para filtrar o item desejado"), this));
    edtLocaliza = new QLineEdit(this);
    edtLocaliza->setObjectName(QStringLiteral("edtLocaliza"));
    v->addWidget(edtLocaliza);
    lsbLista = new QListWidget(this);
    lsbLista->setObjectName(QStringLiteral("lsbLista"));
    v->addWidget(lsbLista, 1);
    const auto botoes = Layout::OkCancelar(this, v, [this] { btnCOnfirmaClick(); }, "btnCOnfirma", "btnCancel");
    btnCOnfirma = botoes.ok;
    btnCancel = botoes.cancelar;

    qryDados = new TQueryModel(this);

    // textEdited comes only from the user's typing, so the setText here does not call this handler
    // again; the caret is put back because setText moves it to the end.
    connect(edtLocaliza, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString maiusculas = t.toUpper();
        if (maiusculas != t) {
            const int caret = edtLocaliza->cursorPosition();
            edtLocaliza->setText(maiusculas);
            edtLocaliza->setCursorPosition(caret);
        }
    });
    // Runs through Protegido, like the other actions here, so an error raised while refilling,
    // such as a missing field, is shown rather than escaping the slot.
    connect(edtLocaliza, &QLineEdit::textChanged, this, [this] { Protegido([this] { edtLocalizaChange(); }); });
    connect(edtLocaliza, &QLineEdit::returnPressed, this, [this] { Protegido([this] { btnCOnfirmaClick(); }); });
    connect(lsbLista, &QListWidget::itemDoubleClicked, this, [this] { Protegido([this] { btnCOnfirmaClick(); }); });
}

void TfrmMontaListBox::MontaListBox()
{
    if (!qryDados->active())
        qryDados->open();
    qryDados->fetchAll();
    const int colChave = qryDados->fieldIndex(CampoChave);
    const int colTexto = qryDados->fieldIndex(CampoString);
    // Both column names are checked before the list is cleared, so a wrong CampoChave or
    // CampoString leaves the old entries and raises DbError naming the field.
    if (colChave < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(CampoChave));
    if (colTexto < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(CampoString));
    lsbLista->clear();
    for (int r = 0; r < qryDados->fetchedRows(); ++r) {
        // Texts are trimmed before matching and showing; e.g. the filter "LOC" keeps a row
        // "Deposito Local " and shows it as "Deposito Local".
        const QString texto = qryDados->field(r, CampoString).asString().trimmed();
        // the filter matches the text anywhere, letter case ignored
        if (!m_filtro.isEmpty() && !texto.contains(m_filtro, Qt::CaseInsensitive))
            continue;
        auto *item = new QListWidgetItem(texto, lsbLista);
        item->setData(Qt::UserRole, int(qryDados->field(r, CampoChave).asInteger()));
    }
}

void TfrmMontaListBox::edtLocalizaChange()
{
    // Without flFilterQry the edit is still upper-cased, but m_filtro stays empty and the list
    // keeps every row.
    if (!flFilterQry)
        return;
    m_filtro = edtLocaliza->text();
    MontaListBox();
}

void TfrmMontaListBox::btnCOnfirmaClick()
{
    QListWidgetItem *item = lsbLista->currentItem();
    // An entry counts only if it is both current and selected; a current entry left unselected
    // gives the warning and the window stays open.
    if (!item || !item->isSelected()) {
        Geral().MSG_OK(QStringLiteral("Não Foi selecionado Nenhum Item!"), true);
        lsbLista->setFocus();
        return;
    }
    // Positions qryDados on the row whose CampoChave equals the entry's stored key, which is the
    // row the caller reads after exec().
    qryDados->locate(CampoChave, item->data(Qt::UserRole));
    done(ModalResult::OK);
}

void TfrmMontaListBox::FormShow()
{
    TfrmSimples::FormShow();
    edtLocaliza->setFocus();
}

bool TfrmMontaListBox::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (Teclado::EscapeDePopup(event))
            return false;   // it closed a pop-up (the edit's context menu) only
        done(ModalResult::Cancel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms here only while the list has focus; in the search edit, returnPressed
        // already runs the confirmation.
        if (lsbLista->hasFocus()) {
            Protegido([this] { btnCOnfirmaClick(); });
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---------- TfrmMensagensNOVO_Incluir ----------

TfrmMensagensNOVO_Incluir::TfrmMensagensNOVO_Incluir(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Incluir mensagem"));
    resize(460, 300);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Mensagem"), this));
    mmoMensagem = new QPlainTextEdit(this);
    mmoMensagem->setObjectName(QStringLiteral("mmoMensagem"));
    v->addWidget(mmoMensagem, 1);
    const auto botoes = Layout::OkCancelar(this, v, [this] { btnOKClick(); });
    btnOK = botoes.ok;
    btnCancelar = botoes.cancelar;
}

void TfrmMensagensNOVO_Incluir::btnOKClick()
{
    // Blank or whitespace-only text keeps the dialog open, with the focus back on the memo.
    if (mmoMensagem->toPlainText().trimmed().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Digite a mensagem."), true);
        mmoMensagem->setFocus();
        return;
    }
    done(ModalResult::OK);
}
