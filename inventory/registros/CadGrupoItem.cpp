/*
 * Register of item groups in estGrupo, each with an optional code, a required name and a disabled
 * flag. The list is searched by name or code, and its Status column is computed in SQL from
 * flDesativado. The "Somente Ativos" check limits the list to groups that are not disabled. The
 * SPIestGrupo, SPUestGrupo and SPDestGrupo procedures receive the fields through SetInsert,
 * SetUpdate and SetDelete, and SetKey reads the new idGrupo back from SPI.
 */
#include "inventory/registros/CadGrupoItem.h"
#include "inventory/Larguras.h"
#include "framework/Layout.h"
#include "inventory/Campos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace Inventario;

TfrmCadGrupoItem::TfrmCadGrupoItem(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro Grupo de Itens"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("nmGrupo"));
    cmbLocalizaPor->addItem(QStringLiteral("Código"), QStringLiteral("cdGrupo"));
    // Checked by default, so the list starts without disabled groups; MontaQry reads the check
    // each time it builds the query.
    chkSomenteAtivos = CheckLista(QStringLiteral("Somente Ativos"), true, "chkSomenteAtivos");

    SPI.setProcedureName(QStringLiteral("SPIestGrupo"));
    SPU.setProcedureName(QStringLiteral("SPUestGrupo"));
    SPD.setProcedureName(QStringLiteral("SPDestGrupo"));

    auto *f = new QFormLayout(tbsDados);
    edtCodigo = Layout::Edit(f, QStringLiteral("Cód. Grupo"), "edtCodigo", 20);
    edtCodigo->setMaximumWidth(150);
    edtNome = Layout::Edit(f, QStringLiteral("Nome do Grupo"), "edtNome", 50);
    chkDesativado = Layout::Check(tbsDados, "chkDesativado", QStringLiteral("Desativado"));
    f->addRow(QString(), chkDesativado);
}

void TfrmCadGrupoItem::MontaQry(bool PreencherCampos)
{
    // When the check is off an empty QString is passed instead of the flDesativado = 0 condition.
    // The CASE turns flag 1 into "Desativado" and any other value into "Ativado".
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idGrupo, nmGrupo, cdGrupo, flDesativado, Case When flDesativado = 1 Then 'Desativado' Else 'Ativado' End As Status"),
                   Tabela(QStringLiteral("estGrupo")) + QStringLiteral(" (NoLock)"), QStringLiteral("idGrupo"), QStringLiteral("nmGrupo"),
                   TFiltros().NaLista(chkSomenteAtivos->isChecked() ? QStringLiteral("flDesativado = 0") : QString()));
}

void TfrmCadGrupoItem::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmGrupo"), QStringLiteral("Nome do Grupo"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdGrupo"), QStringLiteral("Cód.Grupo "), 100, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Status"), QStringLiteral("Status"), 100, dbg, TSemFormato);
    Inventario::AjustaColunas(dbg, this);
}

void TfrmCadGrupoItem::SetInsert()
{
    // The code goes through TextoOuNulo because it is optional, while the name is always sent
    // trimmed because Valida requires it.
    SPI.setParam(QStringLiteral("@cdGrupo"), TextoOuNulo(edtCodigo));
    SPI.setParam(QStringLiteral("@nmGrupo"), edtNome->text().trimmed());
    SPI.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked());
}

void TfrmCadGrupoItem::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idGrupo"), ChaveID);
    SPU.setParam(QStringLiteral("@cdGrupo"), TextoOuNulo(edtCodigo));
    SPU.setParam(QStringLiteral("@nmGrupo"), edtNome->text().trimmed());
    SPU.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked());
}

void TfrmCadGrupoItem::SetDelete() { SPD.setParam(QStringLiteral("@idGrupo"), ChaveID); }
// The new group's key is read from the @idGrupo parameter of SPI after the insert.
void TfrmCadGrupoItem::SetKey() { ChaveID = SPI.param(QStringLiteral("@idGrupo")).toInt(); }

void TfrmCadGrupoItem::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idGrupo")).asInteger());
    edtCodigo->setText(QRY->field(QStringLiteral("cdGrupo")).asString());
    edtNome->setText(QRY->field(QStringLiteral("nmGrupo")).asString());
    chkDesativado->setChecked(QRY->field(QStringLiteral("flDesativado")).asBoolean());
}

void TfrmCadGrupoItem::Foco() { edtCodigo->setFocus(); }

// Only the name is checked; a blank code is accepted.
bool TfrmCadGrupoItem::Valida() { return Obrigatorio(edtNome, QStringLiteral("Informe o nome do grupo.")); }
