#pragma once
#include "app/Database.h"
#include "app/DbGrid.h"
#include "framework/Cad.h"

#include <QVariantMap>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// One extra condition of a list query: a T-SQL fragment naming its values as :names, and the
// values bound to them (never pasted into the text).
struct TFiltro {
    QString sql;
    QList<std::pair<QString, QVariant>> valores;
};

// The extra conditions of a list (MontaQryPadrao). `Sempre` conditions hold in every mode (what
// the window may show at all: visibility, the user's locations); `NaLista` ones narrow the first
// rows and the search but not the one record shown after saving (an item saved as deactivated
// still shows although the list has only active ones).
//   TFiltros f;
//   f.Sempre(CondicaoItemVisivel(), {{":idUsuarioVisTipo", u}, {":idUsuarioVisGrupo", u}});
//   if (chkSomenteAtivos->isChecked())
//       f.NaLista("I.flDesativado = 0");
struct TFiltros {
    QList<TFiltro> sempre;
    QList<TFiltro> naLista;
    TFiltros &Sempre(const QString &sql, const QList<std::pair<QString, QVariant>> &valores = {})
    {
        sempre.append({sql, valores});
        return *this;
    }
    TFiltros &NaLista(const QString &sql, const QList<std::pair<QString, QVariant>> &valores = {})
    {
        naLista.append({sql, valores});
        return *this;
    }
};

// A record window over one table: the "&Lista" tab to find a row, the "&Dados" tab to see, type
// and change it, and writes through the table's SPI, SPU and SPD procedures. The framework owns
// the flow (states, tabs, search, the procedures and their @Retorno, reloading the list, handing
// a chosen key to the opener, keyboard focus); a concrete window supplies its SQL, grid columns,
// field mapping, checks and procedure parameters by overriding the hooks below, in this order:
//
//   MontaQry(PreencherCampos)  SQL text of QRY, normally one call of MontaQryPadrao (below)
//   RetornaDados               pick lists of the data tab
//   SetVisible                 grid columns over the open query (AdicionaColuna)
//   Valida                     checks before saving (states i and u); false stops the save
//   SetInsert / SetUpdate      parameters of SPI / SPU from the data controls (SPU with ChaveID)
//   SetDelete                  SPD with ChaveID
//   SetKey                     ChaveID from SPI's key output
//   SetFields                  the current row of QRY into the data controls, and ChaveID
//   Foco                       the cursor into the first data control
//
// The list query: MontaQryPadrao(PreencherCampos, Campos, De, Chave, Ordem, Filtros, Top) builds
// the three modes: searching (Op() == l) the condition of FiltroLocaliza() and no row limit;
// inserting/updating or PreencherCampos the row Chave = ChaveID; otherwise the first Top rows.
// Extra conditions go in a TFiltros with their bound values. FiltroLocaliza() is a hook too:
// by default the column chosen in cmbLocalizaPor "like" the typed text anywhere; a window that
// searches a column another way (exact code, digits alone, an expression) overrides it with
// LocalizaContem / LocalizaIgual.
//
// Checks before saving go in Valida(), with Obrigatorio / Recusa (TfrmCad) for the message:
//   bool Valida() override
//   {
//       return Obrigatorio(edtNome, "Informe o nome da unidade de medida.")
//              && Obrigatorio(edtSigla, "Informe a sigla da unidade de medida.");
//   }
// (Overriding tbtGravaClick() with the checks before calling the base still works.)
//
// Saving is one client transaction. An update first reads the record again by its key
// (MontaQry(true)) and compares it with the row as it was when "&Altera" was pressed: when
// another user changed it since, nothing is written, the user is told and the data tab shows
// the record as it is now, still editable. Columns that change without the record changing
// (sums of other tables) are listed in CamposSemConferencia.
//
// Opened by another window (Secundaria) it shows "OK", which hands ChaveID to the opener in the
// services object's Coringa; also lookup-only (Consulta, set by the opening permission check) it
// shows only the list and "OK", and a caption beginning "Cadastro de " begins "Localizar ".
// "OK" never hands back a record other than the one shown: a record being typed is saved first.
//
// Keyboard: Escape closes the window (an open drop-down list only closes itself); Enter in the
// search edit searches (also with a partly filled mask); after saving, cancelling or deleting
// the focus goes back to the grid or the data tab, so the shortcuts keep working.
class TfrmCad_SP : public TfrmCad {
    Q_OBJECT
public:
    explicit TfrmCad_SP(QWidget *owner = nullptr);
    ~TfrmCad_SP() override;

    QTabWidget *PGC;
    QWidget *tbsLista, *tbsDados;
    QComboBox *cmbLocalizaPor;       // search columns: text shown, column name as item data
    QLineEdit *EdtTextoLocaliza;
    QPushButton *btnLocaliza;
    QLabel *lblQtdResultado;
    TDBGrid *dbg;
    QWidget *pnlBaixo;
    QPushButton *btnOK;
    TQueryModel *QRY;                // the list; its current row is the selected record
    TStoredProc SPI, SPU, SPD;

    int ChaveID = 0;                 // key of the selected record

    // ---- hooks (none has an effect here) ----
    virtual void MontaQry(bool PreencherCampos) {}
    virtual void RetornaDados() {}
    virtual void SetVisible() {}
    virtual bool Valida() { return true; }
    virtual void SetInsert() {}
    virtual void SetUpdate() {}
    virtual void SetDelete() {}
    virtual void SetKey() {}
    virtual void SetFields() {}
    virtual void Foco() {}
    // The search condition (Op() == l): by default LocalizaContem(CampoLocaliza(), typed text).
    virtual TFiltro FiltroLocaliza() const;

    // Result columns that may differ from the row read at "&Altera" without it meaning that
    // another user changed the record (sums over other tables, texts of joined records).
    QStringList CamposSemConferencia;

    // ---- handlers ----
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    virtual void btnLocalizaClick();
    virtual void dbgDblClick();
    virtual void btnOKClick();

protected:
    // First variant: the framework executes the procedures and opens QRY. Second: SetInsert,
    // SetUpdate and SetDelete execute their procedure and MontaQry opens QRY itself; no counter.
    enum class TVariante { Primeira, Segunda };
    TfrmCad_SP(QWidget *owner, TVariante variante);
    TVariante variante() const { return m_variante; }

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The data tab: state i clears it, u fills it editable, other states fill it read-only.
    void ExibeDados();
    // Shows the data tab (running ExibeDados).
    void MostraDados();
    virtual void HabilitaDados(bool habilitado);
    virtual bool DadosEditaveis() const;
    virtual void AposGravar() {}

    // ---- helpers for concrete windows ----
    // Column chosen in cmbLocalizaPor (its item data, else its text) and the typed search text.
    QString CampoLocaliza() const;
    // The registries' list convention for MontaQry: Campos from De, ordered by Ordem, with the
    // optional condition Filtro (held in every mode); Top rows unless searching (FiltroLocaliza())
    // or showing one record (Chave = ChaveID). Sets the SQL and bindings of QRY (and, in the
    // second variant, opens it).
    void MontaQryPadrao(bool PreencherCampos, const QString &Campos, const QString &De, const QString &Chave, const QString &Ordem,
                        const QString &Filtro = QString(), int Top = 100);
    // The same with extra conditions that carry bound values (see TFiltros).
    void MontaQryPadrao(bool PreencherCampos, const QString &Campos, const QString &De, const QString &Chave, const QString &Ordem,
                        const TFiltros &Filtros, int Top = 100);
    // Search conditions for FiltroLocaliza: Expressao like the text anywhere (%, _ and [ taken
    // literally), or Expressao equal to the value.
    TFiltro LocalizaContem(const QString &Expressao, const QString &Texto) const;
    TFiltro LocalizaIgual(const QString &Expressao, const QVariant &Valor) const;
    // True when the search edit holds nothing typed (a mask's literals alone count as empty).
    bool TextoLocalizaVazio() const;
    // A check box on the search panel (beside the search button); clicking it lists again
    // (searching again when a text is typed).
    QCheckBox *CheckLista(const QString &Texto, bool Marcado, const char *Nome = nullptr);
    // Table name qualified with the session's catalogue ("dbMoranzel..estUnidade").
    QString Tabela(const QString &nome) const;

private:
    void constroi();
    void Abertura();
    void ModoConsulta();
    void ReabreLista();                    // MontaQry(true), opened; the counter
    void MostraContador();
    void ListaDeNovo();                    // the list again after a filter changed
    void RetomaFoco();                     // the focus back inside the window after an action
    // The current row of QRY, field by field (what the user was shown).
    QVariantMap LinhaAtual() const;
    // Inside the save's transaction: false when the record changed since LinhaAtual() was taken
    // at "&Altera" (QRY then holds the record as it is now).
    bool RegistroInalterado();
    void Recarrega();                      // after a refused update: the record as it is now
    TVariante m_variante;
    QVariantMap m_lidoAoAlterar;
};

// The second variant: the concrete window executes its procedures in SetInsert, SetUpdate and
// SetDelete and opens QRY in MontaQry; no SetKey and no counter. Toolbar "&Incluir" ... "E&xcluir".
class TfrmCad_SP2 : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCad_SP2(QWidget *owner = nullptr);

    QLineEdit *edtTextoLocaliza;   // the same controls under this variant's names
    TDBGrid *DBG;
    TQuery qryDados;               // a spare query for the window

private:
    void SetKey() final {}
};
