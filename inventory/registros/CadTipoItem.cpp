/*
 * Registers item types in estTipoItem, each with a name and an active flag, through the TfrmCad_SP
 * cycle. MontaQry builds the list, SetFields loads the current row into the edit and checkbox, and
 * SetInsert, SetUpdate and SetDelete fill the procedures named in the constructor.
 */
#include "inventory/registros/CadTipoItem.h"
#include "inventory/Larguras.h"
#include "framework/Layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadTipoItem::TfrmCadTipoItem(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Tipos de Itens"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome do tipo"), QStringLiteral("nmTipoItem"));
    // This checkbox starts checked and is read each time MontaQry runs, limiting the list to
    // flAtivo = 1.
    chkSomenteAtivos = CheckLista(QStringLiteral("Somente Ativos"), true, "chkSomenteAtivos");

    SPI.setProcedureName(QStringLiteral("SPIestTipoItem2"));
    SPU.setProcedureName(QStringLiteral("SPUestTipoItem2"));
    SPD.setProcedureName(QStringLiteral("SPDestTipoItem"));

    auto *f = new QFormLayout(tbsDados);
    edtTipo = Layout::Edit(f, QStringLiteral("Tipo:"), "edtTipo", 50);
    chkAtivo = Layout::Check(tbsDados, "chkAtivo", QStringLiteral("Ativo"));
    f->addRow(QString(), chkAtivo);
}

void TfrmCadTipoItem::MontaQry(bool PreencherCampos)
{
    // Situacao is derived in SQL: flAtivo 1 gives Ativo, and any other value, including null,
    // gives Inativo. When the filter box is unchecked, an empty condition is passed to NaLista.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idTipoItem, nmTipoItem, flAtivo, Case When flAtivo = 1 Then 'Ativo' Else 'Inativo' End As Situacao"),
                   QStringLiteral("estTipoItem (NoLock)"), QStringLiteral("idTipoItem"), QStringLiteral("idTipoItem"),
                   TFiltros().NaLista(chkSomenteAtivos->isChecked() ? QStringLiteral("flAtivo = 1") : QString()));
}

void TfrmCadTipoItem::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmTipoItem"), QStringLiteral("Nome"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Situacao"), QStringLiteral("Situacao"), 100, dbg, TSemFormato);
    Inventario::AjustaColunas(dbg, this);
}

void TfrmCadTipoItem::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmTipoItem"), edtTipo->text().trimmed());
    // The checkbox is sent as 1 or 0, the same encoding SetUpdate uses.
    SPI.setParam(QStringLiteral("@flAtivo"), chkAtivo->isChecked() ? 1 : 0);
}

void TfrmCadTipoItem::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idTipoItem"), ChaveID);
    SPU.setParam(QStringLiteral("@nmTipoItem"), edtTipo->text().trimmed());
    SPU.setParam(QStringLiteral("@flAtivo"), chkAtivo->isChecked() ? 1 : 0);
}

void TfrmCadTipoItem::SetDelete() { SPD.setParam(QStringLiteral("@idTipoItem"), ChaveID); }
void TfrmCadTipoItem::SetKey() { ChaveID = SPI.param(QStringLiteral("@idTipoItem")).toInt(); }

void TfrmCadTipoItem::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idTipoItem")).asInteger());
    edtTipo->setText(QRY->field(QStringLiteral("nmTipoItem")).asString());
    // The box follows the derived Situacao text, not flAtivo itself. For example, flAtivo 0 gives
    // Inativo and an unchecked box, so changing the SQL label would leave every box unchecked.
    chkAtivo->setChecked(QRY->field(QStringLiteral("Situacao")).asString() == QLatin1String("Ativo"));
}

void TfrmCadTipoItem::Foco() { edtTipo->setFocus(); }

bool TfrmCadTipoItem::Valida() { return Obrigatorio(edtTipo, QStringLiteral("Informe o nome do tipo de item.")); }
