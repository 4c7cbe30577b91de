/*
 * Base of the single-table record windows, plus the Protegido helper. Protegido wraps each toolbar
 * action so an exception is shown as a message and the window stays open. TfrmCad builds the
 * toolbar, keeps the editing state m_op and enables the buttons to match it through Operacao. The
 * insert, update and delete handlers first check the button's permission, store the outcome in
 * NaoInclui, NaoAltera or NaoExclui and only then change state, so derived handlers read those
 * flags after calling the base. Limpa, Vazio, Recusa and Obrigatorio serve the data controls and
 * the checks before saving.
 */
#include "framework/Cad.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/NumericEdits.h"
#include "framework/Teclado.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void Protegido(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (...) {
        // catch (...) takes any exception; the handler's remaining steps are skipped and the text
        // comes from mensagemDe on the current exception.
        TApplication::mostraErro(TApplication::mensagemDe(std::current_exception()));
    }
}

TfrmCad::TfrmCad(QWidget *owner, TLegendas legendas) : TfrmSimples(owner)
{
    // system menu and minimise only (inside the MDI area the sub-window frame decides)
    setWindowFlags(windowFlags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(760, 520);
    Teclado::Observa();

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    tlbCadastro = new QToolBar(this);
    tlbCadastro->setObjectName(QStringLiteral("tlbCadastro"));
    tlbCadastro->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbCadastro->setIconSize(QSize(24, 24));
    raiz->addWidget(tlbCadastro);
    m_corpo = new QVBoxLayout;
    m_corpo->setContentsMargins(4, 4, 4, 4);
    raiz->addLayout(m_corpo, 1);

    // Incluir selects the infinitive captions; any other value gives the first-generation ones.
    const bool nova = legendas == TLegendas::Incluir;
    auto botao = [this](const char *nome, const QString &texto, const QString &dica, QStyle::StandardPixmap icone, void (TfrmCad::*handler)()) {
        auto *a = tlbCadastro->addAction(style()->standardIcon(icone), texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        a->setStatusTip(dica);
        // Alt + the underlined letter, only while this window has the focus
        a->setShortcut(QKeySequence::mnemonic(texto));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        // Tag 0 marks the action as unprotected until a window gives it an operation code.
        Permissoes::setTag(a, 0);
        // handler points to a virtual member, so the derived window's override is the one that
        // runs, inside Protegido.
        connect(a, &QAction::triggered, this, [this, handler] { Protegido([&] { (this->*handler)(); }); });
        return a;
    };
    tbtInclui = botao("tbtInclui", nova ? QStringLiteral("&Incluir") : QStringLiteral("&Inclui"), QStringLiteral("Inclui um Novo Cadastro"),
                      QStyle::SP_FileIcon, &TfrmCad::tbtIncluiClick);
    tbtAltera = botao("tbtAltera", nova ? QStringLiteral("&Alterar") : QStringLiteral("&Altera"), QStringLiteral("Altera o Cadastro Selecionado"),
                      QStyle::SP_FileDialogDetailedView, &TfrmCad::tbtAlteraClick);
    tbtCancela = botao("tbtCancela", nova ? QStringLiteral("&Cancelar") : QStringLiteral("&Cancela"),
                       QStringLiteral("Cancela a Alteração/Digitação Atual"), QStyle::SP_DialogCancelButton, &TfrmCad::tbtCancelaClick);
    tbtGrava = botao("tbtGrava", nova ? QStringLiteral("&Gravar") : QStringLiteral("&Grava"), QStringLiteral("Grava a Alteração/Digitação Atual"),
                     QStyle::SP_DialogSaveButton, &TfrmCad::tbtGravaClick);
    tlbCadastro->addSeparator();
    tbtExclui = botao("tbtExclui", nova ? QStringLiteral("E&xcluir") : QStringLiteral("E&xclui"), QStringLiteral("Exclui o Cadastro Selecionado"),
                      QStyle::SP_TrashIcon, &TfrmCad::tbtExcluiClick);
}

namespace {
// The toolbar's buttons follow their action (also after a window-wide enabling pass touched them).
void habilita(QAction *a, bool on)
{
    a->setEnabled(on);
    for (QObject *o : a->associatedObjects())
        if (auto *b = qobject_cast<QToolButton *>(o))
            b->setEnabled(on);
}
}

void TfrmCad::Operacao(TOperacao op)
{
    // s, c and l only reach the toolbar; Op() keeps reporting the last i, u, b or d.
    if (op == TOperacao::i || op == TOperacao::u || op == TOperacao::b || op == TOperacao::d)
        m_op = op;
    // Worked cases: b and s enable only Inclui, Altera and Exclui; i, u, c and l enable only
    // Cancela and Grava; d disables all five while a delete is being confirmed.
    const bool navegando = op == TOperacao::b || op == TOperacao::s;
    const bool editando = !navegando && op != TOperacao::d;
    habilita(tbtInclui, navegando);
    habilita(tbtAltera, navegando);
    habilita(tbtExclui, navegando);
    habilita(tbtCancela, editando);
    habilita(tbtGrava, editando);
}

void TfrmCad::Limpa()
{
    // findChildren searches recursively, so controls on every tab page are cleared, hidden ones
    // included.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // the editors inside combo and spin boxes belong to those controls
        if (qobject_cast<QComboBox *>(e->parentWidget()) || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        e->clear();
    }
    for (QTextEdit *e : findChildren<QTextEdit *>())
        e->clear();
    for (QPlainTextEdit *e : findChildren<QPlainTextEdit *>())
        e->clear();
    for (QComboBox *c : findChildren<QComboBox *>())
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    for (QCheckBox *c : findChildren<QCheckBox *>())
        c->setChecked(false);
    // radio groups: explicit button groups, and the radio buttons of a group box
    for (QButtonGroup *g : findChildren<QButtonGroup *>())
        if (!g->buttons().isEmpty())
            g->buttons().first()->setChecked(true);
    // A group box's direct radio buttons are reset here only when the first one has no
    // QButtonGroup, because the loop above already handled those groups.
    for (QGroupBox *g : findChildren<QGroupBox *>()) {
        const auto radios = g->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
        if (!radios.isEmpty() && !radios.first()->group())
            radios.first()->setChecked(true);
    }
}

// Forwards to the global function of the same name, so derived windows can call it unqualified.
void TfrmCad::AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, Qt::Alignment Alinhamento, TDBGrid *DBGR)
{
    ::AdicionaColuna(Campo, Titulo, Tamanho, Alinhamento, DBGR);
}

void TfrmCad::AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, TFormatoColunaDbGrid Formato)
{
    ::AdicionaColuna(Campo, Titulo, Tamanho, Grid, Formato);
}

void TfrmCad::AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, int TipoFormato)
{
    ::AdicionaColuna(Campo, Titulo, Tamanho, Grid, TipoFormato);
}

bool TfrmCad::Vazio(const QWidget *campo)
{
    // A number edit counts as empty at 0, not when blank.
    if (auto *n = qobject_cast<const TIntegerEdt *>(campo))
        return n->Valor() == 0;
    if (auto *n = qobject_cast<const TFloatEdt *>(campo))
        return n->Valor() == 0;
    if (auto *e = qobject_cast<const QLineEdit *>(campo)) {
        // With a mask the text keeps its literal characters, so only letters and digits count: a
        // CPF mask showing "   .   .   -  " is empty.
        if (e->inputMask().isEmpty())
            return e->text().trimmed().isEmpty();
        for (QChar c : e->text())
            if (c.isLetterOrNumber())
                return false;
        return true;
    }
    if (auto *c = qobject_cast<const QComboBox *>(campo)) {
        // Nothing chosen: a fixed list is empty, and an editable one is empty only when nothing
        // was typed.
        if (c->currentIndex() < 0)
            return !c->isEditable() || c->currentText().trimmed().isEmpty();
        if (c->isEditable() && c->currentText().trimmed().isEmpty())
            return true;
        // a "-- Selecione --" entry carries the key 0
        const QVariant chave = c->currentData();
        bool numero = false;
        const qlonglong k = chave.toLongLong(&numero);
        // A chosen entry is empty only when its data converts to the number 0; entries with text
        // data or no data count as filled.
        return chave.isValid() && numero && k == 0;
    }
    if (auto *t = qobject_cast<const QPlainTextEdit *>(campo))
        return t->toPlainText().trimmed().isEmpty();
    if (auto *t = qobject_cast<const QTextEdit *>(campo))
        return t->toPlainText().trimmed().isEmpty();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(campo))
        return s->text().trimmed().isEmpty();
    // Other widget types are never reported empty, so Obrigatorio lets them pass.
    return false;
}

bool TfrmCad::Recusa(QWidget *campo, const QString &mensagem)
{
    // The message comes first; with a null field nothing else happens.
    Geral().MSG_OK(mensagem, false);
    if (!campo)
        return false;
    // the tabs that hold the field, outermost first; their display is not re-run (it would
    // clear or refill what the user typed)
    QList<std::pair<QTabWidget *, QWidget *>> abas;
    // Walks up from the field to the window; each ancestor that is a page directly in a
    // QTabWidget's stack is recorded with its tab widget, prepended so the outermost is selected
    // first.
    for (QWidget *w = campo; w && w != this; w = w->parentWidget())
        if (auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (auto *tab = qobject_cast<QTabWidget *>(pilha->parentWidget()))
                abas.prepend({tab, w});
    for (const auto &[tab, pagina] : abas) {
        // Blocking currentChanged keeps a tab change from running its display handler (ExibeDados
        // in TfrmCad_SP), which would overwrite the values being checked.
        const QSignalBlocker bloqueio(tab);
        tab->setCurrentWidget(pagina);
    }
    campo->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->selectAll();
    // Always false, so a check can end with return Recusa(...).
    return false;
}

// True when the field is filled; when it is empty Recusa reports it and the result is false.
bool TfrmCad::Obrigatorio(QWidget *campo, const QString &mensagem) { return !Vazio(campo) || Recusa(campo, mensagem); }

bool TfrmCad::Recusado(QAction *botao, char operacao)
{
    const TGeral &g = Geral();
    // The action's Tag is checked against the session's granted and denied lists; an allowed press
    // shows nothing.
    if (Permissoes::Permitido(Permissoes::tag(botao), g.Permissoes, g.Negacoes))
        return false;
    Geral().MSG_OK(Permissoes::MensagemSemPermissao(operacao), false);
    return true;
}

void TfrmCad::tbtIncluiClick()
{
    // The flag keeps the refusal for the derived handler, which calls this first and then decides
    // whether to go on.
    NaoInclui = Recusado(tbtInclui, 'i');
    if (!NaoInclui)
        Operacao(TOperacao::i);
}

void TfrmCad::tbtAlteraClick()
{
    NaoAltera = Recusado(tbtAltera, 'u');
    if (!NaoAltera)
        Operacao(TOperacao::u);
}

void TfrmCad::tbtExcluiClick()
{
    NaoExclui = Recusado(tbtExclui, 'd');
    if (!NaoExclui)
        Operacao(TOperacao::d);
}

// Cancel and save have no permission check; cancel stores b and save only shows the toolbar as
// browsing.
void TfrmCad::tbtCancelaClick() { Operacao(TOperacao::b); }

void TfrmCad::tbtGravaClick() { Operacao(TOperacao::s); }

void TfrmCad::FormShow()
{
    // A minimised MDI child is shown again when restored; m_exibida keeps the opening and the b
    // state from running again then.
    if (m_exibida)
        return;
    m_exibida = true;
    TfrmSimples::FormShow();
    Operacao(TOperacao::b);
}

void TfrmCad::FormClose()
{
    // Reset so that the next show after a close runs the full opening again.
    m_exibida = false;
    TfrmSimples::FormClose();
}
