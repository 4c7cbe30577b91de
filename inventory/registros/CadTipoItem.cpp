#include "inventory/registros/CadTipoItem.h"
#include "app/Geral.h"
#include "inventory/Visibilidade.h"
#include "inventory/Campos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace Inventario;

TfrmCadTipoItem::TfrmCadTipoItem(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Tipos de Itens"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome do tipo"), QStringLiteral("nmTipoItem"));
    chkSomenteAtivos = ChkLista(this, QStringLiteral("Somente Ativos"), true);
    chkSomenteAtivos->setObjectName(QStringLiteral("chkSomenteAtivos"));

    SPI.setProcedureName(QStringLiteral("SPIestTipoItem2"));
    SPU.setProcedureName(QStringLiteral("SPUestTipoItem2"));
    SPD.setProcedureName(QStringLiteral("SPDestTipoItem"));

    auto *f = new QFormLayout(tbsDados);
    edtTipo = NovoEdit(tbsDados, "edtTipo", 50);
    chkAtivo = NovoChk(tbsDados, "chkAtivo", QStringLiteral("Ativo"));
    f->addRow(QStringLiteral("Tipo:"), edtTipo);
    f->addRow(QString(), chkAtivo);
}

void TfrmCadTipoItem::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idTipoItem, nmTipoItem, flAtivo, Case When flAtivo = 1 Then 'Ativo' Else 'Inativo' End As Situacao"),
                   QStringLiteral("estTipoItem (NoLock)"), QStringLiteral("idTipoItem"), QStringLiteral("idTipoItem"),
                   chkSomenteAtivos->isChecked() ? QStringLiteral("flAtivo = 1") : QString());
}

void TfrmCadTipoItem::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmTipoItem"), QStringLiteral("Nome"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Situacao"), QStringLiteral("Situacao"), 100, dbg, TSemFormato);
}

void TfrmCadTipoItem::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmTipoItem"), edtTipo->text().trimmed());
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
    chkAtivo->setChecked(QRY->field(QStringLiteral("Situacao")).asString() == QLatin1String("Ativo"));
}

void TfrmCadTipoItem::Foco() { edtTipo->setFocus(); }

void TfrmCadTipoItem::tbtGravaClick()
{
    if (Editando(Op()) && edtTipo->text().trimmed().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Informe o nome do tipo de item."), false);
        edtTipo->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}
