#pragma once
#include "Cad.h"
#include "Database.h"
#include "DbGrid.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// A record window over one table: the "&Lista" tab to find a row, the "&Dados" tab to see, type
// and change it, and writes through the table's SPI, SPU and SPD procedures. The framework owns
// the flow (states, tabs, search, the procedures and their @Retorno, reloading the list, handing
// a chosen key to the opener); a concrete window supplies its SQL, grid columns, field mapping and
// procedure parameters by overriding the hooks below, in this order:
//
//   MontaQry(PreencherCampos)  SQL text of QRY: search (Op() == l): a like filter on the column
//                              chosen in cmbLocalizaPor, no row limit; inserting/updating or
//                              PreencherCampos: the row of ChaveID; otherwise the first rows
//   RetornaDados               pick lists of the data tab
//   SetVisible                 grid columns over the open query (AdicionaColuna)
//   SetInsert / SetUpdate      parameters of SPI / SPU from the data controls (SPU with ChaveID)
//   SetDelete                  SPD with ChaveID
//   SetKey                     ChaveID from SPI's key output
//   SetFields                  the current row of QRY into the data controls, and ChaveID
//   Foco                       the cursor into the first data control
//
// Checks before saving go in an override of tbtGravaClick() that returns early on failure and
// otherwise calls TfrmCad_SP::tbtGravaClick().
//
// Opened by another window (Secundaria) it shows "OK", which hands ChaveID to the opener in the
// services object's Coringa; also lookup-only (Consulta, set by the opening permission check) it
// shows only the list and "OK", and a caption beginning "Cadastro de " begins "Localizar ".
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
    virtual void SetInsert() {}
    virtual void SetUpdate() {}
    virtual void SetDelete() {}
    virtual void SetKey() {}
    virtual void SetFields() {}
    virtual void Foco() {}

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
    // optional condition Filtro; Top rows unless searching (bound like filter on CampoLocaliza())
    // or showing one record (Chave = ChaveID). Sets the SQL and bindings of QRY (and, in the
    // second variant, opens it).
    void MontaQryPadrao(bool PreencherCampos, const QString &Campos, const QString &De, const QString &Chave, const QString &Ordem,
                        const QString &Filtro = QString(), int Top = 100);
    // Table name qualified with the session's catalogue ("dbMoranzel..estUnidade").
    QString Tabela(const QString &nome) const;

private:
    void constroi();
    void Abertura();
    void ModoConsulta();
    void ReabreLista();                    // MontaQry(true), opened; the counter
    void MostraContador();
    TVariante m_variante;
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
