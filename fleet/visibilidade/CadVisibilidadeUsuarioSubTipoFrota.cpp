/*
 * Grants users visibility of active fleet subtypes on the two-list form inherited from
 * TfrmCad_SubDetalhe. The left list holds active users. The right list holds the subtypes, ticked
 * where estUsuarioSubTipoFrota already has a grant. The constructor renames the inherited captions
 * and names the insert and delete procedures, MontaGrupos and MontaSubDetalhes fill the lists, and
 * SetInsert and SetDelete pass the chosen user and subtype to those procedures. A failed save
 * reloads the ticks before the error goes on.
 */
#include "fleet/visibilidade/CadVisibilidadeUsuarioSubTipoFrota.h"
#include "app/Permissoes.h"

#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

TfrmCadVisibilidadeUsuarioSubTipoFrota::TfrmCadVisibilidadeUsuarioSubTipoFrota(QWidget *owner) : TfrmCad_SubDetalhe(owner)
{
    setWindowTitle(QStringLiteral("Visibilidade Usuário - Sub Tipo Frota"));
    Permissoes::setTag(this, CodigoJanela);
    // The captions are matched by their exact inherited text, so a label whose text differs at all
    // keeps its group or item wording.
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l->text() == QLatin1String("Selecione um Grupo:"))
            l->setText(QStringLiteral("Selecione um Usuário:"));
        else if (l->text() == QLatin1String("Selecione um Item:"))
            l->setText(QStringLiteral("Selecione um SubTipo Frota:"));
    }
    // Names the key column of the detail rows for the base form.
    IdentificadorSubDetalhe = QStringLiteral("idSubTipoFrota");
    spInsere.setProcedureName(QStringLiteral("SPIestUsuarioSubTipoFrota"));
    spExclui.setProcedureName(QStringLiteral("SPDestUsuarioSubTipoFrota"));
}

void TfrmCadVisibilidadeUsuarioSubTipoFrota::MontaGrupos()
{
    LsvGrupo->clear();
    // Only users with no dtInativo are listed; rows come in login order while the list shows the
    // Usuario column.
    qryGrupo.setSql(QStringLiteral("select U.idUsuario, U.Usuario from vwUsuario U (NoLock) where U.dtInativo IS NULL order by U.nmLogin"));
    for (qryGrupo.open(); !qryGrupo.eof(); qryGrupo.next())
        adicionaGrupo(int(qryGrupo.field(QStringLiteral("idUsuario")).asInteger()), qryGrupo.field(QStringLiteral("Usuario")).asString().trimmed());
    qryGrupo.close();
}

void TfrmCadVisibilidadeUsuarioSubTipoFrota::MontaSubDetalhes(bool SomenteSelecionadas)
{
    lsvDetalhe->clear();
    // The left join keeps every active subtype: one granted to the chosen user gets a non-null
    // Presente, one without a grant gets null and is shown unticked. The text already ends in a
    // Where clause, so the optional filter below joins it with "and".
    QString sql = QStringLiteral("select T.idSubTipoFrota, T.nmSubTipoFrota, UL.idRegistro Presente from frtSubTipoFrota T (NoLock)"
                                 " left join estUsuarioSubTipoFrota UL (NoLock) on UL.idSubTipoFrota = T.idSubTipoFrota and UL.idUsuario = :idUsuario Where T.flDesativado = 0");
    if (SomenteSelecionadas)
        sql += QStringLiteral(" and UL.idRegistro IS NOT NULL");
    qrySubDetalhe.setSql(sql + QStringLiteral(" order by T.nmSubTipoFrota"));
    // The user id is bound as a parameter, not pasted into the text; GrupoSelecionado gives the
    // user chosen in the left list.
    qrySubDetalhe.bind(QStringLiteral("idUsuario"), GrupoSelecionado());
    for (qrySubDetalhe.open(); !qrySubDetalhe.eof(); qrySubDetalhe.next())
        adicionaDetalhe(int(qrySubDetalhe.field(QStringLiteral("idSubTipoFrota")).asInteger()), qrySubDetalhe.field(QStringLiteral("nmSubTipoFrota")).asString().trimmed(),
                        !qrySubDetalhe.field(QStringLiteral("Presente")).isNull());
    qrySubDetalhe.close();
    // The base version runs after the list is filled, so it sees every detail row.
    TfrmCad_SubDetalhe::MontaSubDetalhes(SomenteSelecionadas);
}

// idGrupo is the user and idDetalhe the subtype; these parameter names must match the ones the
// procedure declares.
void TfrmCadVisibilidadeUsuarioSubTipoFrota::SetInsert() { spInsere.setParam(QStringLiteral("@idUsuario"), idGrupo).setParam(QStringLiteral("@idSubTipoFrota"), idDetalhe); }

void TfrmCadVisibilidadeUsuarioSubTipoFrota::SetDelete() { spExclui.setParam(QStringLiteral("@idUsuario"), idGrupo).setParam(QStringLiteral("@idSubTipoFrota"), idDetalhe); }

void TfrmCadVisibilidadeUsuarioSubTipoFrota::btnGravarClick()
{
    // a refused grant writes nothing: the ticks then show again what the user really has
    try {
        TfrmCad_SubDetalhe::btnGravarClick();
    } catch (...) {
        // Reloads with the same "only selected" filter the user had on, then rethrows so the error
        // still reaches the caller of the save.
        MontaSubDetalhes(chkSomenteSelecionados->isChecked());
        throw;
    }
}
