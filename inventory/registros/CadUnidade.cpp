/*
 * Registers units of measure, each with a name and an abbreviation, through the TfrmCad_SP cycle.
 * MontaQry lists estUnidade, SetFields copies the current row into the two edits, and the Set
 * methods fill the SPI, SPU and SPD procedures named in the constructor.
 */
#include "inventory/registros/CadUnidade.h"
#include "inventory/Larguras.h"
#include "app/Geral.h"
#include "framework/Layout.h"
#include "inventory/Campos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadUnidade::TfrmCadUnidade(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Unidades de Medida"));
    Inventario::CodigosPermissao(this, CodigoJanela);

    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("nmUnidade"));
    // Search can be by name or by abbreviation; each item's data holds the column name of that
    // choice.
    cmbLocalizaPor->addItem(QStringLiteral("Sigla"), QStringLiteral("sgUnidade"));

    SPI.setProcedureName(QStringLiteral("SPIestUnidade"));
    SPU.setProcedureName(QStringLiteral("SPUestUnidade"));
    SPD.setProcedureName(QStringLiteral("SPDestUnidade"));

    auto *f = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(f, QStringLiteral("Nome"), "edtNome", 50);
    edtSigla = Layout::Edit(f, QStringLiteral("Sigla"), "edtSigla", 10);
    edtSigla->setMaximumWidth(120);
}

void TfrmCadUnidade::MontaQry(bool PreencherCampos)
{
    // The table name goes through Tabela before the NoLock hint is appended. No filter argument is
    // passed, so the list is not narrowed here.
    MontaQryPadrao(PreencherCampos, QStringLiteral("idUnidade, nmUnidade, sgUnidade"), Tabela(QStringLiteral("estUnidade")) + QStringLiteral(" (NoLock)"),
                   QStringLiteral("idUnidade"), QStringLiteral("nmUnidade"));
}

void TfrmCadUnidade::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmUnidade"), QStringLiteral("Nome"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("sgUnidade"), QStringLiteral("Sigla"), 100, dbg, TSemFormato);
    Inventario::AjustaColunas(dbg, this);
}

void TfrmCadUnidade::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmUnidade"), edtNome->text().trimmed());
    // Both values are trimmed, so surrounding spaces typed by the user are not stored.
    SPI.setParam(QStringLiteral("@sgUnidade"), edtSigla->text().trimmed());
}

void TfrmCadUnidade::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idUnidade"), ChaveID);
    SPU.setParam(QStringLiteral("@nmUnidade"), edtNome->text().trimmed());
    SPU.setParam(QStringLiteral("@sgUnidade"), edtSigla->text().trimmed());
}

void TfrmCadUnidade::SetDelete() { SPD.setParam(QStringLiteral("@idUnidade"), ChaveID); }

// SetInsert does not set @idUnidade, so this reads the id the insert procedure leaves there. It
// holds only after SPI has run.
void TfrmCadUnidade::SetKey() { ChaveID = SPI.param(QStringLiteral("@idUnidade")).toInt(); }

void TfrmCadUnidade::SetFields()
{
    // With no current row, the edits and ChaveID keep their previous values.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idUnidade")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmUnidade")).asString());
    edtSigla->setText(QRY->field(QStringLiteral("sgUnidade")).asString());
}

void TfrmCadUnidade::Foco() { edtNome->setFocus(); }

bool TfrmCadUnidade::Valida()
{
    // The name is checked first; if it is missing, the abbreviation is not checked and only the
    // name message is reported.
    return Obrigatorio(edtNome, QStringLiteral("Informe o nome da unidade de medida."))
           && Obrigatorio(edtSigla, QStringLiteral("Informe a sigla da unidade de medida."));
}
