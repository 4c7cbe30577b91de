#pragma once
#include "app/DbGrid.h"
#include "app/FormSimples.h"

#include <functional>

class QAction;
class QToolBar;
class QVBoxLayout;

// Editing state of a record window. The order is part of the contract (states are compared).
enum class TOperacao : int {
    i,   // inserting
    u,   // updating
    b,   // browsing
    d,   // deleting
    s,   // just saved
    c,   // cancelled
    l    // searching
};

// Runs a user action; an error it raises is shown the program-wide way ("ACONTECEU UM ERRO: ")
// and the window runs on.
void Protegido(const std::function<void()> &acao);

// Root of the record windows that keep one table: the editing toolbar, the editing state and its
// effect on the toolbar, the permission check of each toolbar button and clearing of the data
// controls. It shows no data itself (TfrmCad_SP and the master-detail windows add that).
//
// Toolbar: "&Inclui", "&Altera", "&Cancela", "&Grava", separator, "E&xclui". Each action's "Tag"
// property holds its operation code (0 = not protected). Derived windows put their content in
// layoutCorpo().
class TfrmCad : public TfrmSimples {
    Q_OBJECT
public:
    // Captions of the toolbar: the first generation ("&Inclui" ...) or the second ("&Incluir" ...).
    enum class TLegendas { Inclui, Incluir };

    explicit TfrmCad(QWidget *owner = nullptr, TLegendas legendas = TLegendas::Inclui);

    TOperacao Op() const { return m_op; }
    // Sets the state (i, u, b and d are stored; s, c and l only set the toolbar) and the toolbar.
    void Operacao(TOperacao op);
    // Empties the data controls: text edits cleared, combo boxes on their first entry (none when
    // empty), radio groups on their first choice, check boxes unchecked.
    void Limpa();

    // Appends a column bound to Campo to the grid, with the alignment of its cells and title.
    static void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, Qt::Alignment Alinhamento, TDBGrid *DBGR);
    // The grid's column operations with a display format (DbGrid.h), reachable from windows too.
    static void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, TFormatoColunaDbGrid Formato);
    static void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, int TipoFormato);

    // Checks before saving. Recusa shows the message (information icon), brings the field into
    // view (selecting the tabs that hold it, without re-running their display) and gives it the
    // focus; it returns false so that a check reads `return Recusa(...)`. Obrigatorio does that
    // when the field is empty: blank text (a mask's literals alone count as blank), a number
    // edit at 0, a drop-down list with nothing chosen or on an entry whose key is 0.
    bool Recusa(QWidget *campo, const QString &mensagem);
    bool Obrigatorio(QWidget *campo, const QString &mensagem);
    static bool Vazio(const QWidget *campo);

    QToolBar *tlbCadastro;
    QAction *tbtInclui, *tbtAltera, *tbtCancela, *tbtGrava, *tbtExclui;

    // Result of the last permission check of the matching button.
    bool NaoInclui = false;
    bool NaoAltera = false;
    bool NaoExclui = false;

    // Toolbar handlers. Derived windows call these first and then continue (the three checked
    // ones leave their Nao... flag set when the press was refused).
    virtual void tbtIncluiClick();
    virtual void tbtAlteraClick();
    virtual void tbtCancelaClick();
    virtual void tbtGravaClick();
    virtual void tbtExcluiClick();

protected:
    // The opening runs when the window is shown, not again when an MDI child is restored from
    // minimised (Qt shows it again): derived windows ask jaExibida() before their own opening.
    void FormShow() override;
    void FormClose() override;
    bool jaExibida() const { return m_exibida; }
    QVBoxLayout *layoutCorpo() const { return m_corpo; }
    // Stores the state without touching the toolbar (the search runs in l and returns to b).
    void DefineOp(TOperacao op) { m_op = op; }
    // True (and the refusal shown) when the session may not use the button.
    bool Recusado(QAction *botao, char operacao);

private:
    TOperacao m_op = TOperacao::b;
    QVBoxLayout *m_corpo;
    bool m_exibida = false;
};
