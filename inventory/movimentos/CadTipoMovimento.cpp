/*
 * Edits movement types (estTipoMovimento) in a form built on TfrmCad_SP. The constructor builds
 * the list filter and the data tab and names the insert, update and delete procedures. MontaQry
 * and SetVisible fill and lay out the list grid. SetFields copies the current row into the
 * editors. Valida gates saving, and SetInsert or SetUpdate pass the editor values to their
 * procedure through Parametros. SetKey reads back the key produced by an insert.
 */
#include "inventory/movimentos/CadTipoMovimento.h"
#include "framework/Layout.h"
#include "inventory/Campos.h"
#include "inventory/Larguras.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

TfrmCadTipoMovimento::TfrmCadTipoMovimento(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Tipos de Movimentos"));
    // Registers the window's permission code so the inherited actions can be allowed or refused
    // for the user.
    Inventario::CodigosPermissao(this, CodigoJanela);
    // The item's data, nmMovimento, is the column that the search box matches against; its text is
    // the visible label.
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("nmMovimento"));
    // Unchecked by default, so the list starts with disabled types included.
    chkSomenteAtivos = CheckLista(QStringLiteral("Somente Ativos"), false, "chkSomenteAtivos");

    SPI.setProcedureName(QStringLiteral("SPIestTipoMovimento"));
    SPU.setProcedureName(QStringLiteral("SPUestTipoMovimento"));
    SPD.setProcedureName(QStringLiteral("SPDestTipoMovimento"));

    auto *f = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(f, QStringLiteral("Nome do Movimento"), "edtNome", 50);
    auto *grupo = new QGroupBox(QStringLiteral("Tipo"), tbsDados);
    grupo->setObjectName(QStringLiteral("rdgTipo"));
    auto *h = new QHBoxLayout(grupo);
    rdbEntrada = new QRadioButton(QStringLiteral("Entrada"), grupo);
    rdbEntrada->setObjectName(QStringLiteral("rdbEntrada"));
    rdbSaida = new QRadioButton(QStringLiteral("Saída"), grupo);
    rdbSaida->setObjectName(QStringLiteral("rdbSaida"));
    h->addWidget(rdbEntrada);
    h->addWidget(rdbSaida);
    rdbEntrada->setChecked(true);
    f->addRow(QString(), grupo);
    chkDesativado = Layout::Check(tbsDados, "chkDesativado", QStringLiteral("Desativado"));
    chkAutomatico = Layout::Check(tbsDados, "chkAutomatico", QStringLiteral("Automático"));
    chkAnexos = Layout::Check(tbsDados, "chkAnexos", QStringLiteral("Anexo Obrigatório"));
    // Each flag gets its own form row with an empty label, below the Entrada/Saída group.
    for (QCheckBox *c : {chkDesativado, chkAutomatico, chkAnexos})
        f->addRow(QString(), c);
}

void TfrmCadTipoMovimento::MontaQry(bool PreencherCampos)
{
    // TipoMovimento and Ativo are computed in SQL only for display: flEntrada 1 gives 'Entrada',
    // anything else 'Saída'; flDesativado 1 gives 'NÃO', anything else 'SIM'. When "Somente
    // Ativos" is unchecked, an empty filter is passed, so no activity condition is added.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idTipoMovimento, nmMovimento, flEntrada, flDesativado, flAutomatico, flAnexos,"
                                  " Case When flEntrada = 1 Then 'Entrada' Else 'Saída' End As TipoMovimento,"
                                  " Case When flDesativado = 1 Then 'NÃO' Else 'SIM' End As Ativo"),
                   Tabela(QStringLiteral("estTipoMovimento")) + QStringLiteral(" (NoLock)"), QStringLiteral("idTipoMovimento"),
                   QStringLiteral("nmMovimento"), TFiltros().NaLista(chkSomenteAtivos->isChecked() ? QStringLiteral("flDesativado = 0") : QString()),
                   100);
}

void TfrmCadTipoMovimento::SetVisible()
{
    // Only the display columns are shown; the raw flags stay in the query for SetFields.
    AdicionaColuna(QStringLiteral("nmMovimento"), QStringLiteral(" Nome"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("TipoMovimento"), QStringLiteral("TipoMovimento"), 100, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Ativo"), QStringLiteral("Ativo"), 60, dbg, TSemFormato);
    Inventario::AjustaColunas(dbg, this);
}

void TfrmCadTipoMovimento::Parametros(TStoredProc &sp)
{
    // The name is trimmed so surrounding spaces are not stored; the radio choice and the
    // checkboxes go as 1 or 0.
    sp.setParam(QStringLiteral("@nmMovimento"), edtNome->text().trimmed());
    sp.setParam(QStringLiteral("@flEntrada"), rdbEntrada->isChecked() ? 1 : 0);
    sp.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked() ? 1 : 0);
    sp.setParam(QStringLiteral("@flAutomatico"), chkAutomatico->isChecked() ? 1 : 0);
    sp.setParam(QStringLiteral("@flAnexos"), chkAnexos->isChecked() ? 1 : 0);
}

void TfrmCadTipoMovimento::SetInsert() { Parametros(SPI); }

void TfrmCadTipoMovimento::SetUpdate()
{
    // Update sends the same fields as insert plus the key of the record loaded by SetFields.
    SPU.setParam(QStringLiteral("@idTipoMovimento"), ChaveID);
    Parametros(SPU);
}

void TfrmCadTipoMovimento::SetDelete() { SPD.setParam(QStringLiteral("@idTipoMovimento"), ChaveID); }
// After SPI runs, its @idTipoMovimento parameter carries the new record's key, which becomes the
// current ChaveID.
void TfrmCadTipoMovimento::SetKey() { ChaveID = SPI.param(QStringLiteral("@idTipoMovimento")).toInt(); }

void TfrmCadTipoMovimento::SetFields()
{
    // With no current row the editors keep whatever they already hold.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idTipoMovimento")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmMovimento")).asString());
    const bool entrada = QRY->field(QStringLiteral("flEntrada")).asBoolean();
    // Both buttons are set explicitly so the group always shows exactly the stored direction.
    rdbEntrada->setChecked(entrada);
    rdbSaida->setChecked(!entrada);
    chkDesativado->setChecked(QRY->field(QStringLiteral("flDesativado")).asBoolean());
    chkAutomatico->setChecked(QRY->field(QStringLiteral("flAutomatico")).asBoolean());
    chkAnexos->setChecked(QRY->field(QStringLiteral("flAnexos")).asBoolean());
}

void TfrmCadTipoMovimento::Foco() { edtNome->setFocus(); }

// Only the name is mandatory; the direction always has a value because Entrada starts checked.
bool TfrmCadTipoMovimento::Valida() { return Obrigatorio(edtNome, QStringLiteral("Informe o nome do movimento.")); }
