/*
 * Links data-centre locations to the branches they serve, in a two-list window. MontaGrupos lists
 * the locations of type TipoLocalCPD. MontaSubDetalhes lists the branches for the selected
 * location and marks those already linked in estCpdLocalFilial. SetInsert and SetDelete pass the
 * location and branch pair to the link procedures.
 */
#include "inventory/locais/CadLocalFilial.h"
#include "inventory/Campos.h"

#include <QTreeWidget>

using namespace Inventario;

TfrmCadLocalFilial::TfrmCadLocalFilial(QWidget *owner) : TfrmCad_SubDetalhe(owner)
{
    setWindowTitle(QStringLiteral("Indicação CPD Locais - Filiais"));
    RotulosSubDetalhe(this, QStringLiteral("Selecione o Local:"), QStringLiteral("Selecione as Filiais:"));
    IdentificadorSubDetalhe = QStringLiteral("idFilial");
    spInsere.setProcedureName(QStringLiteral("SPIestCpdLocalFilial"));
    spExclui.setProcedureName(QStringLiteral("SPDestCpdLocalFilial"));
}

void TfrmCadLocalFilial::MontaGrupos()
{
    LsvGrupo->clear();
    qryGrupo.setSql(QStringLiteral("Select idLocal, nmLocal From estLocal (NoLock) Where idTipoLocal = :idTipoLocal Order By nmLocal"));
    // The type is bound as a parameter; locations of any other type never appear as groups.
    qryGrupo.bind(QStringLiteral(":idTipoLocal"), TipoLocalCPD);
    for (qryGrupo.open(); !qryGrupo.eof(); qryGrupo.next())
        adicionaGrupo(int(qryGrupo.field(QStringLiteral("idLocal")).asInteger()), qryGrupo.field(QStringLiteral("nmLocal")).asString());
    qryGrupo.close();
}

void TfrmCadLocalFilial::MontaSubDetalhes(bool SomenteSelecionadas)
{
    lsvDetalhe->clear();
    // The left join matches on both the branch and the selected location, so Marcado is 1 only
    // when a link row exists for that pair.
    QString sql = QStringLiteral("Select F.idFilial, F.nmFilial, Case When C.idFilial Is Null Then 0 Else 1 End As Marcado From tbgFilial F (NoLock)"
                                 " Left Join estCpdLocalFilial C (NoLock) On C.idFilial = F.idFilial And C.idLocal = :idLocal");
    // With SomenteSelecionadas, only branches already linked to the location are listed.
    if (SomenteSelecionadas)
        sql += QStringLiteral(" Where C.idFilial Is Not Null");
    qrySubDetalhe.setSql(sql + QStringLiteral(" Order By F.nmFilial"));
    qrySubDetalhe.bind(QStringLiteral(":idLocal"), GrupoSelecionado());
    for (qrySubDetalhe.open(); !qrySubDetalhe.eof(); qrySubDetalhe.next())
        adicionaDetalhe(int(qrySubDetalhe.field(QStringLiteral("idFilial")).asInteger()), qrySubDetalhe.field(QStringLiteral("nmFilial")).asString(),
                        qrySubDetalhe.field(QStringLiteral("Marcado")).asBoolean());
    qrySubDetalhe.close();
    TfrmCad_SubDetalhe::MontaSubDetalhes(SomenteSelecionadas);
}

void TfrmCadLocalFilial::SetInsert()
{
    // idGrupo is the location and idDetalhe is the branch.
    spInsere.setParam(QStringLiteral("@idLocal"), idGrupo).setParam(QStringLiteral("@idFilial"), idDetalhe);
}

void TfrmCadLocalFilial::SetDelete()
{
    spExclui.setParam(QStringLiteral("@idLocal"), idGrupo).setParam(QStringLiteral("@idFilial"), idDetalhe);
}
