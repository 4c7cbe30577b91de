/*
 * Maintains the item statuses of estStatus with the shared stored-procedure form. The constructor
 * names the insert, update and delete procedures and builds a name editor and a Desativado box.
 * The grid lists the name and an Ativo text derived from flDesativado, SetFields loads the
 * selected row, and the Set* methods pass the editors and ChaveID as procedure parameters.
 */
#include "assets/registros/CadStatus.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadStatus::TfrmCadStatus(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Status"));
    Permissoes::setTag(this, CodigoJanela);
    // Only the name is searchable; the Ativo column has no search entry.
    cmbLocalizaPor->addItem(QStringLiteral("Nome do Status"), QStringLiteral("nmStatus"));

    SPI.setProcedureName(QStringLiteral("SPIestStatus"));
    SPU.setProcedureName(QStringLiteral("SPUestStatus"));
    SPD.setProcedureName(QStringLiteral("SPDestStatus"));

    auto *f = new QFormLayout(tbsDados);
    edtStatus = Layout::Edit(f, QStringLiteral("Nome do Status"), "edtStatus", 100);
    chkDesativado = Layout::Check(tbsDados, "chkDesativado", QStringLiteral("Desativado"));
    f->addRow(QString(), chkDesativado);
}

void TfrmCadStatus::MontaQry(bool PreencherCampos)
{
    // Ativo reads 'Não' only when flDesativado is 1 and 'Sim' otherwise, so a row with 0 or any
    // other value shows as active.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idStatus, nmStatus, flDesativado, CASE WHEN flDesativado = 1 THEN 'Não' ELSE 'Sim' END AS Ativo"),
                   QStringLiteral("estStatus (NoLock)"), QStringLiteral("idStatus"), QStringLiteral("nmStatus"), QString(), 20);
}

void TfrmCadStatus::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmStatus"), QStringLiteral("Status"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Ativo"), QStringLiteral("Ativo"), 80, dbg, TSemFormato);
}

void TfrmCadStatus::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmStatus"), edtStatus->text().trimmed());
    SPI.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked() ? 1 : 0);
}

void TfrmCadStatus::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idStatus"), ChaveID);
    SPU.setParam(QStringLiteral("@nmStatus"), edtStatus->text().trimmed());
    SPU.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked() ? 1 : 0);
}

void TfrmCadStatus::SetDelete() { SPD.setParam(QStringLiteral("@idStatus"), ChaveID); }
// The inserted status's key is read back from SPI's @idStatus parameter, which SetInsert leaves
// unset.
void TfrmCadStatus::SetKey() { ChaveID = SPI.param(QStringLiteral("@idStatus")).toInt(); }

void TfrmCadStatus::SetFields()
{
    // An empty query leaves the editors and ChaveID unchanged.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idStatus")).asInteger());
    edtStatus->setText(QRY->field(QStringLiteral("nmStatus")).asString());
    chkDesativado->setChecked(QRY->field(QStringLiteral("flDesativado")).asInteger() != 0);
}

void TfrmCadStatus::Foco() { edtStatus->setFocus(); }

bool TfrmCadStatus::Valida() { return Obrigatorio(edtStatus, QStringLiteral("Campo Nome do Status é Obrigatório")); }
