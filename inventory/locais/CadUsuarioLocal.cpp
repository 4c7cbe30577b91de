/*
 * Links users to stock locations: the groups are all locations in vwestLocal, and the details are
 * users with their login and person name. A user is marked when a row in estUsuarioLocal links
 * them to the selected location. These are the same links that the location list's user filter
 * checks. SetInsert and SetDelete pass the user and location pair to the procedures.
 */
#include "inventory/locais/CadUsuarioLocal.h"
#include "inventory/Campos.h"

#include <QTreeWidget>

using namespace Inventario;

TfrmCadUsuarioLocal::TfrmCadUsuarioLocal(QWidget *owner) : TfrmCad_SubDetalhe(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Usuários do Local"));
    RotulosSubDetalhe(this, QStringLiteral("Selecione um Local:"), QStringLiteral("Usuários do Local Selecionado:"));
    IdentificadorSubDetalhe = QStringLiteral("idUsuario");
    // The first column shows the login and the second shows the person name, which comes from the
    // extra value list passed to adicionaDetalhe.
    lsvDetalhe->setHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Nome")});
    spInsere.setProcedureName(QStringLiteral("SPIestUsuarioLocal"));
    spExclui.setProcedureName(QStringLiteral("SPDestUsuarioLocal"));
}

void TfrmCadUsuarioLocal::MontaGrupos()
{
    LsvGrupo->clear();
    // Groups are ordered by branch and then location, but each shows the combined full name.
    qryGrupo.setSql(QStringLiteral("Select idLocal, nmLocalCompleto From vwestLocal (NoLock) Order By nmFilial, nmLocal"));
    for (qryGrupo.open(); !qryGrupo.eof(); qryGrupo.next())
        adicionaGrupo(int(qryGrupo.field(QStringLiteral("idLocal")).asInteger()), qryGrupo.field(QStringLiteral("nmLocalCompleto")).asString());
    qryGrupo.close();
}

void TfrmCadUsuarioLocal::MontaSubDetalhes(bool SomenteSelecionadas)
{
    lsvDetalhe->clear();
    // The user id is segUsuario's idPessoa. The inner join drops users with no tbgPessoa row, and
    // the left join on both the user and :idLocal sets Marcado for the selected location.
    QString sql = QStringLiteral("Select U.idPessoa As idUsuario, U.nmLogin, P.nmPessoa, Case When UL.idUsuario Is Null Then 0 Else 1 End As Marcado"
                                 " From segUsuario U (NoLock) Inner Join tbgPessoa P (NoLock) On P.idPessoa = U.idPessoa"
                                 " Left Join estUsuarioLocal UL (NoLock) On UL.idUsuario = U.idPessoa And UL.idLocal = :idLocal");
    if (SomenteSelecionadas)
        sql += QStringLiteral(" Where UL.idUsuario Is Not Null");
    qrySubDetalhe.setSql(sql + QStringLiteral(" Order By U.nmLogin, P.nmPessoa"));
    qrySubDetalhe.bind(QStringLiteral(":idLocal"), GrupoSelecionado());
    for (qrySubDetalhe.open(); !qrySubDetalhe.eof(); qrySubDetalhe.next())
        adicionaDetalhe(int(qrySubDetalhe.field(QStringLiteral("idUsuario")).asInteger()), qrySubDetalhe.field(QStringLiteral("nmLogin")).asString(),
                        qrySubDetalhe.field(QStringLiteral("Marcado")).asBoolean(), {qrySubDetalhe.field(QStringLiteral("nmPessoa")).asString()});
    qrySubDetalhe.close();
    TfrmCad_SubDetalhe::MontaSubDetalhes(SomenteSelecionadas);
}

void TfrmCadUsuarioLocal::SetInsert()
{
    // idDetalhe is the user and idGrupo is the location.
    spInsere.setParam(QStringLiteral("@idUsuario"), idDetalhe).setParam(QStringLiteral("@idLocal"), idGrupo);
}

void TfrmCadUsuarioLocal::SetDelete()
{
    spExclui.setParam(QStringLiteral("@idUsuario"), idDetalhe).setParam(QStringLiteral("@idLocal"), idGrupo);
}
