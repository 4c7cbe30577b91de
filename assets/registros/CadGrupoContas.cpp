/*
 * Maintains the account groups of estGrupoConta with the shared stored-procedure form: a number, a
 * name, an abbreviation and a Desativado flag. Insert and update fill the same four parameters
 * through parametros, and update adds the key first. Valida refuses a number that is zero or
 * negative or already used by another group. SetFields records the number the loaded group had,
 * and Valida uses it to let a group keep its own number.
 */
#include "assets/registros/CadGrupoContas.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadGrupoContas::TfrmCadGrupoContas(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Grupo de Contas"));
    Permissoes::setTag(this, CodigoJanela);
    // The number search compares cdConta as text.
    cmbLocalizaPor->addItem(QStringLiteral("Número"), QStringLiteral("CAST(cdConta AS VARCHAR(20))"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome do Grupo"), QStringLiteral("nmGrupoConta"));
    cmbLocalizaPor->addItem(QStringLiteral("Status"), QStringLiteral("CASE WHEN flDesativado = 1 THEN 'Não' ELSE 'Sim' END"));

    SPI.setProcedureName(QStringLiteral("SPIestGrupoConta"));
    SPU.setProcedureName(QStringLiteral("SPUestGrupoConta"));
    SPD.setProcedureName(QStringLiteral("SPDestGrupoConta"));

    auto *f = new QFormLayout(tbsDados);
    edtNumero = new TIntegerEdt(tbsDados);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    edtNumero->setMaximumWidth(120);
    f->addRow(QStringLiteral("Nº"), edtNumero);
    edtGrupo = Layout::Edit(f, QStringLiteral("Grupo de Contas"), "edtGrupo", 100);
    edtAbreviacao = Layout::Edit(f, QStringLiteral("Abreviação"), "edtAbreviacao", 20);
    chkDesativado = Layout::Check(tbsDados, "chkDesativado", QStringLiteral("Desativado"));
    f->addRow(QString(), chkDesativado);
}

void TfrmCadGrupoContas::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idConta, cdConta, nmGrupoConta, dsAbreviacao, flDesativado,"
                                  " CASE WHEN flDesativado = 1 THEN 'Não' ELSE 'Sim' END AS Ativo"),
                   QStringLiteral("estGrupoConta (NoLock)"), QStringLiteral("idConta"), QStringLiteral("cdConta"), QString(), 20);
}

void TfrmCadGrupoContas::SetVisible()
{
    AdicionaColuna(QStringLiteral("cdConta"), QStringLiteral("Nº"), 80, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmGrupoConta"), QStringLiteral("Grupo de Contas"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("dsAbreviacao"), QStringLiteral("Abreviação"), 100, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Ativo"), QStringLiteral("Ativo"), 60, dbg, TSemFormato);
}

// Shared by insert and update so both send identical values; no @idConta is set here.
void TfrmCadGrupoContas::parametros(TStoredProc &sp)
{
    sp.setParam(QStringLiteral("@cdConta"), edtNumero->Valor());
    sp.setParam(QStringLiteral("@nmGrupoConta"), edtGrupo->text().trimmed());
    sp.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked() ? 1 : 0);
    sp.setParam(QStringLiteral("@dsAbreviacao"), edtAbreviacao->text().trimmed());
}

void TfrmCadGrupoContas::SetInsert() { parametros(SPI); }

void TfrmCadGrupoContas::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idConta"), ChaveID);
    parametros(SPU);
}

void TfrmCadGrupoContas::SetDelete() { SPD.setParam(QStringLiteral("@idConta"), ChaveID); }
void TfrmCadGrupoContas::SetKey() { ChaveID = SPI.param(QStringLiteral("@idConta")).toInt(); }

void TfrmCadGrupoContas::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idConta")).asInteger());
    // Kept apart from the editor so Valida still knows the stored number after the user retypes
    // it.
    m_numeroGravado = int(QRY->field(QStringLiteral("cdConta")).asInteger());
    edtNumero->SetValor(m_numeroGravado);
    edtGrupo->setText(QRY->field(QStringLiteral("nmGrupoConta")).asString());
    edtAbreviacao->setText(QRY->field(QStringLiteral("dsAbreviacao")).asString());
    chkDesativado->setChecked(QRY->field(QStringLiteral("flDesativado")).asInteger() != 0);
}

void TfrmCadGrupoContas::Foco() { edtNumero->setFocus(); }

bool TfrmCadGrupoContas::Valida()
{
    const int numero = edtNumero->Valor();
    // A new group has no stored number, so 0 is used, and any group already holding the typed
    // number counts.
    const int gravado = Op() == TOperacao::i ? 0 : m_numeroGravado;
    TQuery q;
    // Excluding the stored number lets an edited group keep its own. Loaded with 12 and left at
    // 12, the filter is cdConta = 12 And cdConta <> 12 and counts 0. Changed to 15 while another
    // group has 15, it counts 1 and is refused.
    q.setSql(QStringLiteral("SELECT COUNT(idConta) qte FROM estGrupoConta WHERE cdConta = :numero AND cdConta <> :gravado"));
    q.bind(QStringLiteral(":numero"), numero).bind(QStringLiteral(":gravado"), gravado);
    q.open();
    const int usados = int(q.field(QStringLiteral("qte")).asInteger());
    // A zero or negative number is refused before the duplicate count is looked at.
    if (numero <= 0)
        return Recusa(edtNumero, QStringLiteral("Campo Número é Obrigatório"));
    if (usados > 0)
        return Recusa(edtNumero, QStringLiteral("Número já cadastrado"));
    // Name and abbreviation are checked in that order, and the first empty one stops the check.
    return Obrigatorio(edtGrupo, QStringLiteral("Campo Grupo de Contas é Obrigatório"))
           && Obrigatorio(edtAbreviacao, QStringLiteral("Campo Abreviação é Obrigatório"));
}
