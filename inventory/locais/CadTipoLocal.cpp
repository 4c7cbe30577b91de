/*
 * Maintains location types with a list over estTipoLocal sorted by name, a single name field, and
 * insert, update and delete procedures. Names are trimmed and upper-cased before insert and
 * update, so " depósito " is stored as "DEPÓSITO". After an insert, SetKey takes the new id from
 * SPI's @idTipoLocal parameter.
 */
#include "inventory/locais/CadTipoLocal.h"
#include "inventory/Larguras.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadTipoLocal::TfrmCadTipoLocal(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Tipo de Local"));
    cmbLocalizaPor->addItem(QStringLiteral("Tipo de Local"), QStringLiteral("nmTipoLocal"));
    SPI.setProcedureName(QStringLiteral("SPIestTipoLocal"));
    SPU.setProcedureName(QStringLiteral("SPUestTipoLocal"));
    SPD.setProcedureName(QStringLiteral("SPDestTipoLocal"));
    auto *f = new QFormLayout(tbsDados);
    edtTipoLocal = Layout::Edit(f, QStringLiteral("Tipo de Local:"), "edtTipoLocal", 50);
}

void TfrmCadTipoLocal::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos, QStringLiteral("idTipoLocal, nmTipoLocal"), QStringLiteral("estTipoLocal (NoLock)"), QStringLiteral("idTipoLocal"),
                   QStringLiteral("nmTipoLocal"));
}

void TfrmCadTipoLocal::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmTipoLocal"), QStringLiteral("Tipo de Local"), 350, dbg, TSemFormato);
    Inventario::AjustaColunas(dbg, this);
}

// Uses the same normalisation as SetUpdate, so inserted and edited names always match in form.
void TfrmCadTipoLocal::SetInsert() { SPI.setParam(QStringLiteral("@nmTipoLocal"), edtTipoLocal->text().trimmed().toUpper()); }

void TfrmCadTipoLocal::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idTipoLocal"), ChaveID);
    SPU.setParam(QStringLiteral("@nmTipoLocal"), edtTipoLocal->text().trimmed().toUpper());
}

void TfrmCadTipoLocal::SetDelete() { SPD.setParam(QStringLiteral("@idTipoLocal"), ChaveID); }
void TfrmCadTipoLocal::SetKey() { ChaveID = SPI.param(QStringLiteral("@idTipoLocal")).toInt(); }

void TfrmCadTipoLocal::SetFields()
{
    // With no rows, ChaveID and the name field keep their previous values.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idTipoLocal")).asInteger());
    edtTipoLocal->setText(QRY->field(QStringLiteral("nmTipoLocal")).asString());
}

void TfrmCadTipoLocal::Foco() { edtTipoLocal->setFocus(); }

// Only checks that a name is present.
bool TfrmCadTipoLocal::Valida() { return Obrigatorio(edtTipoLocal, QStringLiteral("Informe o tipo de local.")); }
