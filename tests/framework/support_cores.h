/*
 * Builds one color register window, over the tstCor table, on top of any of the framework base
 * windows, plus the concrete variants that the tests open. The constructor names the three stored
 * procedures and puts a single name edit on the page that principal() picks for the base. The Set*
 * overrides copy that edit and ChaveID into the procedure parameters. They run the procedure
 * themselves only in the second variant, and SetFields reads the key and the name back from the
 * current query row.
 */
#pragma once
#include "framework/CadMestreDetalhe.h"
#include "framework/CadSP.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <type_traits>

// Shared by the record-window tests of this folder.
// A small register over its own table (tstCor: idCor, nmCor), in each framework flavour.
template <class Base>
class JanelaCores : public Base {
public:
    JanelaCores()
    {
        this->setWindowTitle(QStringLiteral("Cadastro de Cores"));
        this->cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("nmCor"));
        this->SPI.setProcedureName(QStringLiteral("SPItstCor"));
        this->SPU.setProcedureName(QStringLiteral("SPUtstCor"));
        this->SPD.setProcedureName(QStringLiteral("SPDtstCor"));
        // The page is chosen per base, so the same constructor works for the flat and the
        // master-detail windows.
        QWidget *pagina = principal();
        auto *v = new QVBoxLayout(pagina);
        edtNome = new QLineEdit(pagina);
        v->addWidget(edtNome);
    }
    QWidget *principal()
    {
        // For bases derived from TfrmCad_SPMestreDetalhe the page is tbsPrincipal, otherwise
        // tbsDados; if constexpr keeps the branch that is not taken from being compiled.
        if constexpr (std::is_base_of_v<TfrmCad_SPMestreDetalhe, Base>)
            return this->tbsPrincipal;
        else
            return this->tbsDados;
    }
    bool segunda() const { return this->variante() == Base::TVariante::Segunda; }

    void MontaQry(bool PreencherCampos) override
    {
        this->MontaQryPadrao(PreencherCampos, QStringLiteral("idCor, nmCor"), QStringLiteral("tstCor (NoLock)"), QStringLiteral("idCor"),
                             QStringLiteral("nmCor"));
    }
    void SetVisible() override { this->AdicionaColuna(QStringLiteral("nmCor"), QStringLiteral("Nome"), 200, this->dbg, TSemFormato); }
    void SetInsert() override
    {
        this->SPI.setParam(QStringLiteral("@nmCor"), edtNome->text());
        // Only the second variant runs the procedure here; in the others this method only fills
        // the parameters.
        if (segunda())
            this->SPI.execProc();
    }
    void SetUpdate() override
    {
        this->SPU.setParam(QStringLiteral("@idCor"), this->ChaveID).setParam(QStringLiteral("@nmCor"), edtNome->text());
        if (segunda())
            this->SPU.execProc();
    }
    void SetDelete() override
    {
        this->SPD.setParam(QStringLiteral("@idCor"), this->ChaveID);
        if (segunda())
            this->SPD.execProc();
    }
    void SetFields() override
    {
        // With no current row there is nothing to read, so ChaveID and the edit keep their
        // previous values.
        if (this->QRY->isEmpty())
            return;
        this->ChaveID = int(this->QRY->field(QStringLiteral("idCor")).asInteger());
        edtNome->setText(this->QRY->field(QStringLiteral("nmCor")).asString());
    }
    void Foco() override { edtNome->setFocus(); }

    QLineEdit *edtNome;
};

class CoresSP : public JanelaCores<TfrmCad_SP> {
public:
    // Takes the key the insert procedure wrote into its @idCor parameter; CoresSP2 has no such
    // override, so its ChaveID stays as it was.
    void SetKey() override { ChaveID = SPI.param(QStringLiteral("@idCor")).toInt(); }
};
using CoresSP2 = JanelaCores<TfrmCad_SP2>;

// Master with two fixed tabs and one detail tab.
class CoresMD : public JanelaCores<TfrmCad_SPMestreDetalhe> {
public:
    CoresMD()
    {
        // Two fixed tabs: the main page and tbsComplemento; tbsDetalhe, added after them, is
        // treated as a detail tab.
        QtdAbasFixas = 2;
        tbsComplemento = new QWidget;
        pgcDados->addTab(tbsComplemento, QStringLiteral("Complemento"));
        tbsDetalhe = new QWidget;
        pgcDados->addTab(tbsDetalhe, QStringLiteral("Detalhe"));
    }
    void SetKey() override { ChaveID = SPI.param(QStringLiteral("@idCor")).toInt(); }
    QWidget *tbsComplemento, *tbsDetalhe;
};

