/*
 * Grants users visibility of fleet types on the two-list form inherited from TfrmCad_SubDetalhe,
 * listing every type whether deactivated or not. The left list holds active users and the right
 * list the types, ticked where estUsuarioTipoFrota has a grant for the chosen user. The
 * constructor renames the inherited captions and names the procedures, the Monta methods fill the
 * lists, and SetInsert and SetDelete pass user and type to the procedures. A failed save reloads
 * the ticks before the error goes on.
 */
#include "fleet/visibilidade/CadVisibilidadeUsuarioTipoFrota.h"
#include "app/Permissoes.h"

#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

TfrmCadVisibilidadeUsuarioTipoFrota::TfrmCadVisibilidadeUsuarioTipoFrota(QWidget *owner) : TfrmCad_SubDetalhe(owner)
{
    setWindowTitle(QStringLiteral("Visibilidade Usuário Por Tipo de Frota"));
    Permissoes::setTag(this, CodigoJanela);
    // Labels are matched by their exact inherited text; any other label keeps its wording.
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l->text() == QLatin1String("Selecione um Grupo:"))
            l->setText(QStringLiteral("Selecione um Usuário:"));
        else if (l->text() == QLatin1String("Selecione um Item:"))
            l->setText(QStringLiteral("Selecione o Tipo de Frota:"));
    }
    IdentificadorSubDetalhe = QStringLiteral("idTipoFrota");
    spInsere.setProcedureName(QStringLiteral("SPIestUsuarioTipoFrota"));
    spExclui.setProcedureName(QStringLiteral("SPDestUsuarioTipoFrota"));
}

void TfrmCadVisibilidadeUsuarioTipoFrota::MontaGrupos()
{
    LsvGrupo->clear();
    // Only users with no dtInativo; ordered by login while the Usuario column is shown.
    qryGrupo.setSql(QStringLiteral("select U.idUsuario, U.Usuario from vwUsuario U (NoLock) where U.dtInativo IS NULL order by U.nmLogin"));
    for (qryGrupo.open(); !qryGrupo.eof(); qryGrupo.next())
        adicionaGrupo(int(qryGrupo.field(QStringLiteral("idUsuario")).asInteger()), qryGrupo.field(QStringLiteral("Usuario")).asString().trimmed());
    qryGrupo.close();
}

void TfrmCadVisibilidadeUsuarioTipoFrota::MontaSubDetalhes(bool SomenteSelecionadas)
{
    lsvDetalhe->clear();
    // There is no Where clause here, so the optional filter below starts with "where" rather than
    // "and"; a type with a grant has a non-null Presente and is ticked.
    QString sql = QStringLiteral("select T.idTipoFrota, T.nmTipoFrota, UL.idRegistro Presente from frtTipoFrota T (NoLock)"
                                 " left join estUsuarioTipoFrota UL (NoLock) on UL.idTipoFrota = T.idTipoFrota and UL.idUsuario = :idUsuario");
    if (SomenteSelecionadas)
        sql += QStringLiteral(" where UL.idRegistro IS NOT NULL");
    qrySubDetalhe.setSql(sql + QStringLiteral(" order by T.nmTipoFrota"));
    // GrupoSelecionado is the user chosen on the left, bound rather than pasted into the SQL.
    qrySubDetalhe.bind(QStringLiteral("idUsuario"), GrupoSelecionado());
    for (qrySubDetalhe.open(); !qrySubDetalhe.eof(); qrySubDetalhe.next())
        adicionaDetalhe(int(qrySubDetalhe.field(QStringLiteral("idTipoFrota")).asInteger()), qrySubDetalhe.field(QStringLiteral("nmTipoFrota")).asString().trimmed(),
                        !qrySubDetalhe.field(QStringLiteral("Presente")).isNull());
    qrySubDetalhe.close();
    // Runs after the rows are added so the base sees the complete list.
    TfrmCad_SubDetalhe::MontaSubDetalhes(SomenteSelecionadas);
}

// idGrupo is the user and idDetalhe the fleet type; the names must match the procedure's
// parameters.
void TfrmCadVisibilidadeUsuarioTipoFrota::SetInsert() { spInsere.setParam(QStringLiteral("@idUsuario"), idGrupo).setParam(QStringLiteral("@idTipoFrota"), idDetalhe); }

void TfrmCadVisibilidadeUsuarioTipoFrota::SetDelete() { spExclui.setParam(QStringLiteral("@idUsuario"), idGrupo).setParam(QStringLiteral("@idTipoFrota"), idDetalhe); }

void TfrmCadVisibilidadeUsuarioTipoFrota::btnGravarClick()
{
    // a refused grant writes nothing: the ticks then show again what the user really has
    try {
        TfrmCad_SubDetalhe::btnGravarClick();
    } catch (...) {
        // Same "only selected" filter as before the save, then the error continues to the caller.
        MontaSubDetalhes(chkSomenteSelecionados->isChecked());
        throw;
    }
}
