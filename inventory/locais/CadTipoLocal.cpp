#include "inventory/locais/CadTipoLocal.h"
#include "app/Geral.h"
#include "inventory/Campos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace Inventario;

TfrmCadTipoLocal::TfrmCadTipoLocal(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Tipo de Local"));
    cmbLocalizaPor->addItem(QStringLiteral("Tipo de Local"), QStringLiteral("nmTipoLocal"));
    SPI.setProcedureName(QStringLiteral("SPIestTipoLocal"));
    SPU.setProcedureName(QStringLiteral("SPUestTipoLocal"));
    SPD.setProcedureName(QStringLiteral("SPDestTipoLocal"));
    auto *f = new QFormLayout(tbsDados);
    edtTipoLocal = new QLineEdit(tbsDados);
    edtTipoLocal->setObjectName(QStringLiteral("edtTipoLocal"));
    edtTipoLocal->setMaxLength(50);
    f->addRow(QStringLiteral("Tipo de Local:"), edtTipoLocal);
}

void TfrmCadTipoLocal::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos, QStringLiteral("idTipoLocal, nmTipoLocal"), QStringLiteral("estTipoLocal (NoLock)"), QStringLiteral("idTipoLocal"),
                   QStringLiteral("nmTipoLocal"));
}

void TfrmCadTipoLocal::SetVisible() { AdicionaColuna(QStringLiteral("nmTipoLocal"), QStringLiteral("Tipo de Local"), 350, dbg, TSemFormato); }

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
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idTipoLocal")).asInteger());
    edtTipoLocal->setText(QRY->field(QStringLiteral("nmTipoLocal")).asString());
}

void TfrmCadTipoLocal::Foco() { edtTipoLocal->setFocus(); }

void TfrmCadTipoLocal::tbtGravaClick()
{
    if (Editando(Op()) && edtTipoLocal->text().trimmed().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Informe o tipo de local."), false);
        edtTipoLocal->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}
