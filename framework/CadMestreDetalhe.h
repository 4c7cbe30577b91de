#pragma once
#include "framework/CadSP.h"

// A record window whose data tab holds the master record on its first inner tab(s) and dependent
// lists (details) on further inner tabs. Details belong to a saved master: they are hidden while
// the master is typed and shown while it is browsed.
//
//   inserting / updating : fixed tabs enabled, detail tabs hidden, first inner tab shown (an
//                          update started on a fixed tab stays there)
//   any other state      : fixed tabs disabled (read-only), detail tabs visible, first inner tab
//
// The first QtdAbasFixas inner tabs are the master's (1 unless the window says otherwise in its
// constructor); concrete windows put the master's controls on tbsPrincipal and add their detail
// tabs to pgcDados after the fixed ones. Hooks and flow as in TfrmCad_SP.
class TfrmCad_SPMestreDetalhe : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCad_SPMestreDetalhe(QWidget *owner = nullptr);

    QTabWidget *pgcDados;
    QWidget *tbsPrincipal;
    int QtdAbasFixas = 1;

    void tbtCancelaClick() override;

protected:
    TfrmCad_SPMestreDetalhe(QWidget *owner, TVariante variante);
    void FormShow() override;
    void HabilitaDados(bool habilitado) override;
    bool DadosEditaveis() const override;
    void AposGravar() override;

private:
    void constroi();
};

// The same in the second variant: the concrete window executes its procedures and opens its list
// (toolbar "&Incluir" ... "E&xcluir", no SetKey, no counter).
class TfrmCAD_SPMestreDetalhe2 : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCAD_SPMestreDetalhe2(QWidget *owner = nullptr);

    QLineEdit *edtTextoLocaliza;
    TDBGrid *DBG;
    TQuery qryDados;

private:
    void SetKey() final {}
};
