/*
 * Maintains the environment records of estAmbiente through the shared stored-procedure form. The
 * constructor names the insert, update and delete procedures and builds one name editor and a
 * Desativado box. MontaQry and SetVisible define the grid's query and columns, SetFields copies
 * the selected row into the editors, and the Set* methods turn the editors into procedure
 * parameters. ChaveID carries the current record's key through loading, updating and deleting, and
 * holds the key taken back after an insert.
 */
#include "assets/registros/CadAmbiente.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadAmbiente::TfrmCadAmbiente(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Ambientes"));
    Permissoes::setTag(this, CodigoJanela);
    cmbLocalizaPor->addItem(QStringLiteral("Nome do Ambiente"), QStringLiteral("nmAmbiente"));
    // Searching by status matches the grid's Ativo text: flInativo = 1 reads 'Não', anything else
    // reads 'Sim'.
    cmbLocalizaPor->addItem(QStringLiteral("Status"), QStringLiteral("CASE WHEN flInativo = 1 THEN 'Não' ELSE 'Sim' END"));

    SPI.setProcedureName(QStringLiteral("SPIestAmbiente"));
    SPU.setProcedureName(QStringLiteral("SPUestAmbiente"));
    SPD.setProcedureName(QStringLiteral("SPDestAmbiente"));

    auto *f = new QFormLayout(tbsDados);
    edtAmbiente = Layout::Edit(f, QStringLiteral("Ambiente"), "edtAmbiente", 100);
    chkDesativado = Layout::Check(tbsDados, "chkDesativado", QStringLiteral("Desativado"));
    f->addRow(QString(), chkDesativado);
}

void TfrmCadAmbiente::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idAmbiente, nmAmbiente, flInativo, CASE WHEN flInativo = 1 THEN 'Não' ELSE 'Sim' END AS Ativo"),
                   QStringLiteral("estAmbiente (NoLock)"), QStringLiteral("idAmbiente"), QStringLiteral("nmAmbiente"), QString(), 20);
}

void TfrmCadAmbiente::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmAmbiente"), QStringLiteral("Nome do Ambiente"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Ativo"), QStringLiteral("Ativo"), 80, dbg, TSemFormato);
}

void TfrmCadAmbiente::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmAmbiente"), edtAmbiente->text().trimmed());
    // The Desativado box is stored as flInativo: checked gives 1 and unchecked gives 0.
    SPI.setParam(QStringLiteral("@flInativo"), chkDesativado->isChecked() ? 1 : 0);
}

void TfrmCadAmbiente::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idAmbiente"), ChaveID);
    SPU.setParam(QStringLiteral("@nmAmbiente"), edtAmbiente->text().trimmed());
    SPU.setParam(QStringLiteral("@flInativo"), chkDesativado->isChecked() ? 1 : 0);
}

void TfrmCadAmbiente::SetDelete() { SPD.setParam(QStringLiteral("@idAmbiente"), ChaveID); }
// The new record's key is read from SPI's @idAmbiente parameter, which SetInsert never sets.
void TfrmCadAmbiente::SetKey() { ChaveID = SPI.param(QStringLiteral("@idAmbiente")).toInt(); }

void TfrmCadAmbiente::SetFields()
{
    // With no row selected, the editors and ChaveID keep whatever they held.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idAmbiente")).asInteger());
    edtAmbiente->setText(QRY->field(QStringLiteral("nmAmbiente")).asString());
    chkDesativado->setChecked(QRY->field(QStringLiteral("flInativo")).asInteger() != 0);
}

void TfrmCadAmbiente::Foco() { edtAmbiente->setFocus(); }

bool TfrmCadAmbiente::Valida() { return Obrigatorio(edtAmbiente, QStringLiteral("Campo Ambiente é Obrigatório")); }
