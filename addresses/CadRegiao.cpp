/*
 * Implements the register of regions on tbgRegiao, which holds only a name. Every insert and
 * update sends flSistema as 0. Before altering or deleting, FixoDoSistema checks the current row
 * of QRY. It shows a message and blocks the base handler when that row is flagged as fixed by the
 * system.
 */
#include "addresses/CadRegiao.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadRegiao::TfrmCadRegiao(QWidget *owner) : TfrmCadEndereco(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Regiao"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("nmRegiao"));
    SPI.setProcedureName(QStringLiteral("SPItbgRegiao"));
    SPU.setProcedureName(QStringLiteral("SPUtbgRegiao"));
    SPD.setProcedureName(QStringLiteral("SPDtbgRegiao"));
    auto *f = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(f, QStringLiteral("Nome da Região"), "edtNome", 50);
}

void TfrmCadRegiao::MontaQry(bool PreencherCampos)
{
    // Rows are keyed by idRegiao and ordered by nmRegiao. flSistema is selected so that
    // FixoDoSistema can read it.
    MontaQryPadrao(PreencherCampos, QStringLiteral("idRegiao, nmRegiao, flSistema"), Tabela(QStringLiteral("tbgRegiao")) + QStringLiteral(" (NoLock)"),
                   QStringLiteral("idRegiao"), QStringLiteral("nmRegiao"));
}

void TfrmCadRegiao::SetVisible() { AdicionaColuna(QStringLiteral("nmRegiao"), QStringLiteral("Nome da Região"), 300, dbg, TSemFormato); }

bool TfrmCadRegiao::Valida() { return Obrigatorio(edtNome, QStringLiteral("Informe o nome da região.")); }

void TfrmCadRegiao::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmRegiao"), edtNome->text().trimmed());
    // Rows saved here are never marked as fixed.
    SPI.setParam(QStringLiteral("@flSistema"), 0);
}

void TfrmCadRegiao::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idRegiao"), ChaveID);
    SPU.setParam(QStringLiteral("@nmRegiao"), edtNome->text().trimmed());
    SPU.setParam(QStringLiteral("@flSistema"), 0);
}

void TfrmCadRegiao::SetDelete() { SPD.setParam(QStringLiteral("@idRegiao"), ChaveID); }

void TfrmCadRegiao::SetKey() { ChaveID = SPI.param(QStringLiteral("@idRegiao")).toInt(); }

void TfrmCadRegiao::SetFields()
{
    // With no row, the edit keeps whatever it held.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idRegiao")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmRegiao")).asString());
}

void TfrmCadRegiao::Foco() { edtNome->setFocus(); }

bool TfrmCadRegiao::FixoDoSistema()
{
    // An empty query, or a row whose flag reads false, lets the base handler run.
    if (QRY->isEmpty() || !QRY->field(QStringLiteral("flSistema")).asBoolean())
        return false;
    Geral().MSG_OK(QStringLiteral("Não é permitido alterar este cadastro porque ele é fixo do sistema"), false);
    return true;
}

void TfrmCadRegiao::tbtAlteraClick()
{
    if (!FixoDoSistema())
        TfrmCadEndereco::tbtAlteraClick();
}

void TfrmCadRegiao::tbtExcluiClick()
{
    if (!FixoDoSistema())
        TfrmCadEndereco::tbtExcluiClick();
}
