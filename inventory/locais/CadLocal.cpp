/*
 * Builds the stock-location window: a searchable list over estLocal joined to its branch and
 * location type, plus a form whose values go to the insert, update and delete stored procedures.
 * MontaQry turns the list check boxes and the optional user filter into query conditions.
 * SetFields copies the current row into the form. Parametros fills the same form values into SPI
 * and SPU, and SetUpdate adds the row key first. chkTombamentoClick locks the type combo to the
 * asset type while the asset box is checked, and it is rerun after loading a row and before
 * validation.
 */
#include "inventory/locais/CadLocal.h"
#include "inventory/Larguras.h"
#include "app/Geral.h"
#include "framework/Layout.h"
#include "inventory/Campos.h"
#include "inventory/Visibilidade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace Inventario;

TfrmCadLocal::TfrmCadLocal(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Locais"));
    CodigosPermissao(this, CodigoJanela);

    // Each search option pairs a caption with a column expression, so the aliases F, L and T must
    // match the From clause built in MontaQry.
    cmbLocalizaPor->addItem(QStringLiteral("Filial"), QStringLiteral("F.nmFilial"));
    cmbLocalizaPor->addItem(QStringLiteral("Local"), QStringLiteral("L.nmLocal"));
    cmbLocalizaPor->addItem(QStringLiteral("Tipo de Local"), QStringLiteral("T.nmTipoLocal"));
    // Both list filters start unchecked, so the first list shows active locations of every kind.
    chkFiltroTombamento = CheckLista(QStringLiteral("Tombamento"), false, "chkFiltroTombamento");
    chkFiltroDesativado = CheckLista(QStringLiteral("Desativado"), false, "chkFiltroDesativado");

    // SetInsert, SetUpdate and SetDelete fill these three procedures, and SetKey reads the new id
    // back from SPI after an insert.
    SPI.setProcedureName(QStringLiteral("SPIestLocal2"));
    SPU.setProcedureName(QStringLiteral("SPUestLocal2"));
    SPD.setProcedureName(QStringLiteral("SPDestlocal"));

    auto *f = new QFormLayout(tbsDados);
    edtDescricao = Layout::Edit(tbsDados, "edtDescricao", 50);
    cbbFilial = new QComboBox(tbsDados);
    cbbFilial->setObjectName(QStringLiteral("cbbFilial"));
    cbbTipoLocal = new QComboBox(tbsDados);
    cbbTipoLocal->setObjectName(QStringLiteral("cbbTipoLocal"));
    // Creates each check box under tbsDados with its object name and tooltip; passing an empty
    // QString means no tooltip is shown.
    auto chk = [this](const char *nome, const QString &texto, const QString &dica) {
        auto *c = new QCheckBox(texto, tbsDados);
        c->setObjectName(QString::fromLatin1(nome));
        c->setToolTip(dica);
        return c;
    };
    chkTombamento = chk("chkTombamento", QStringLiteral("Tombamento"),
                        QStringLiteral("Se Marcado, este Local é definido como um Local Para Tombamento de Patrimônio"));
    chkDesativado = chk("chkDesativado", QStringLiteral("Desativado"), QStringLiteral("Se Marcado este Local passa a Ficar Desativado Para Movimentações"));
    chkCentroDistribuicao = chk("chkCentroDistribuicao", QStringLiteral("Centro de Distribuição"), QString());
    chkRepasseFlores = chk("chkRepasseFlores", QStringLiteral("Repasse Flores"), QString());
    f->addRow(QStringLiteral("Descrição do Local"), edtDescricao);
    f->addRow(QStringLiteral("Filial"), cbbFilial);
    f->addRow(QStringLiteral("Tipo de Local:"), cbbTipoLocal);
    for (QCheckBox *c : {chkTombamento, chkDesativado, chkCentroDistribuicao, chkRepasseFlores})
        f->addRow(QString(), c);
    // toggled also fires when SetFields calls setChecked, but only if the state actually changes,
    // which is why SetFields and Valida also call the handler directly.
    connect(chkTombamento, &QCheckBox::toggled, this, [this] { chkTombamentoClick(); });
}

void TfrmCadLocal::chkTombamentoClick()
{
    // an asset location is always of the asset type
    if (chkTombamento->isChecked()) {
        // Looks up type 8 by the combo's item data. If that type is not in the list, the current
        // choice stays as it is, but the combo is still disabled.
        const int i = cbbTipoLocal->findData(TipoLocalTombamento);
        if (i >= 0)
            cbbTipoLocal->setCurrentIndex(i);
        cbbTipoLocal->setEnabled(false);
    } else {
        cbbTipoLocal->setEnabled(true);
    }
}

void TfrmCadLocal::MontaQry(bool PreencherCampos)
{
    TFiltros filtros;
    // Always added, so the list never mixes active and deactivated locations; the value is bound
    // as 1 or 0.
    filtros.NaLista(QStringLiteral("L.flDesativado = :flDesativado"), {{QStringLiteral(":flDesativado"), chkFiltroDesativado->isChecked() ? 1 : 0}});
    // This filter only narrows the list when checked; unchecked does not leave asset locations
    // out.
    if (chkFiltroTombamento->isChecked())
        filtros.NaLista(QStringLiteral("L.flTombamento = 1"));
    // Zero or a negative id means no restriction. Exists keeps each linked location once, even if
    // the user has several link rows for it.
    if (idUsuarioFiltro > 0)
        filtros.NaLista(QStringLiteral("Exists (Select 1 From estUsuarioLocal UL (NoLock) Where UL.idLocal = L.idLocal And UL.idUsuario = :idUsuarioFiltro)"),
                        {{QStringLiteral(":idUsuarioFiltro"), idUsuarioFiltro}});
    // The inner join drops locations whose branch is missing, while the left join keeps locations
    // with no type, which then show an empty nmTipoLocal. nmLocalCompleto joins branch and
    // location, for example "Matriz" and "Almoxarifado" give "Matriz - Almoxarifado".
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("L.idLocal, L.nmLocal, L.idFilial, L.idTipoLocal, L.flTombamento, L.flDesativado, L.flCentroDistribuicao,"
                                  " L.flRepasseFlores, F.nmFilial, T.nmTipoLocal, CONCAT(F.nmFilial, ' - ', L.nmLocal) As nmLocalCompleto"),
                   QStringLiteral("estLocal L (NoLock) Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial"
                                  " Left Join estTipoLocal T (NoLock) On T.idTipoLocal = L.idTipoLocal"),
                   QStringLiteral("L.idLocal"), QStringLiteral("F.nmFilial, L.nmLocal"), filtros, 50);
}

void TfrmCadLocal::RetornaDados()
{
    // Both combos are refilled on each call; the type combo also gets a leading prompt entry.
    TQuery f(QStringLiteral("Select idFilial, nmFilial From tbgFilial (NoLock) Order By nmFilial"));
    PreencheCbb(cbbFilial, f, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), 0);
    TQuery t(QStringLiteral("Select idTipoLocal, nmTipoLocal From estTipoLocal (NoLock) Order By nmTipoLocal"));
    PreencheCbb(cbbTipoLocal, t, QStringLiteral("idTipoLocal"), QStringLiteral("nmTipoLocal"), 0, QStringLiteral("--ESCOLHA UM TIPO DE LOCAL"));
}

void TfrmCadLocal::SetVisible()
{
    // flCentroDistribuicao is loaded for SetFields but has no grid column.
    AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 250, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocal"), QStringLiteral("Local"), 250, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmTipoLocal"), QStringLiteral("Tipo de Local"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("flTombamento"), QStringLiteral("Tombamento"), 100, dbg, TBooleanColumn);
    AdicionaColuna(QStringLiteral("flDesativado"), QStringLiteral("Desativado"), 100, dbg, TBooleanColumn);
    AdicionaColuna(QStringLiteral("flRepasseFlores"), QStringLiteral("Repasse Flor"), 100, dbg, TBooleanColumn);
    Inventario::AjustaColunas(dbg, this);
}

// Insert and update send the same seven values. The description is trimmed, and each combo sends
// its selected key rather than its text.
void TfrmCadLocal::Parametros(TStoredProc &sp)
{
    sp.setParam(QStringLiteral("@nmLocal"), edtDescricao->text().trimmed());
    sp.setParam(QStringLiteral("@idFilial"), TGeral::CbbChave(cbbFilial));
    sp.setParam(QStringLiteral("@idTipoLocal"), TGeral::CbbChave(cbbTipoLocal));
    sp.setParam(QStringLiteral("@flTombamento"), chkTombamento->isChecked());
    sp.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked());
    sp.setParam(QStringLiteral("@flRepasseFlores"), chkRepasseFlores->isChecked());
    sp.setParam(QStringLiteral("@flCentroDistribuicao"), chkCentroDistribuicao->isChecked());
}

void TfrmCadLocal::SetInsert() { Parametros(SPI); }

void TfrmCadLocal::SetUpdate()
{
    // Update and delete use ChaveID, the key that SetFields took from the current row.
    SPU.setParam(QStringLiteral("@idLocal"), ChaveID);
    Parametros(SPU);
}

void TfrmCadLocal::SetDelete() { SPD.setParam(QStringLiteral("@idLocal"), ChaveID); }
// The new key is read from SPI's @idLocal parameter after the insert, so the procedure must return
// it there.
void TfrmCadLocal::SetKey() { ChaveID = SPI.param(QStringLiteral("@idLocal")).toInt(); }

void TfrmCadLocal::SetFields()
{
    // With no rows, the form and ChaveID keep their previous values.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idLocal")).asInteger());
    edtDescricao->setText(QRY->field(QStringLiteral("nmLocal")).asString());
    cbbFilial->setCurrentIndex(TGeral::RetornaIndexComboBox(cbbFilial, int(QRY->field(QStringLiteral("idFilial")).asInteger())));
    cbbTipoLocal->setCurrentIndex(TGeral::RetornaIndexComboBox(cbbTipoLocal, int(QRY->field(QStringLiteral("idTipoLocal")).asInteger())));
    chkTombamento->setChecked(QRY->field(QStringLiteral("flTombamento")).asBoolean());
    chkDesativado->setChecked(QRY->field(QStringLiteral("flDesativado")).asBoolean());
    chkCentroDistribuicao->setChecked(QRY->field(QStringLiteral("flCentroDistribuicao")).asBoolean());
    chkRepasseFlores->setChecked(QRY->field(QStringLiteral("flRepasseFlores")).asBoolean());
    // Reapplies the asset rule even when setChecked did not change the state, so the combo lock
    // and type always follow the loaded row.
    chkTombamentoClick();
}

void TfrmCadLocal::Foco() { edtDescricao->setFocus(); }

bool TfrmCadLocal::Valida()
{
    // Forces the asset type into the combo before it is checked, so a checked asset box always
    // saves with type 8.
    chkTombamentoClick();
    // Short-circuits, so the type is checked only after the description passes, and only one
    // message appears at a time.
    return Obrigatorio(edtDescricao, QStringLiteral("Campo Descrição é Obrigatório"))
           && Obrigatorio(cbbTipoLocal, QStringLiteral("Você deve Escolher um Tipo de Local."));
}
