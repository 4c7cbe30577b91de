/*
 * Builds the SQL pieces that limit catalog items to those the session user may see, and fills
 * combo boxes with a chosen key. The condition uses two named parameters that both take the same
 * user id, so every query that embeds it must also be bound through ValoresVisibilidade or
 * BindVisibilidade.
 */
#include "inventory/Visibilidade.h"

#include <QComboBox>

namespace Inventario {

QString CondicaoItemVisivel(const QString &a)
{
    // %1 appears twice, so the alias must name a row that has both idTipoItem and idGrupo.
    return QStringLiteral("Exists (Select 1 From estGrupoTipoItem GTI (NoLock) Inner Join segUsuarioGrupo SUG (NoLock) On SUG.idGrupo = GTI.idGrupo"
                          " Where GTI.idTipoItem = %1.idTipoItem And SUG.idPessoa = :idUsuarioVisTipo)"
                          " And Exists (Select 1 From estUsuarioGrupo EUG (NoLock) Where EUG.idGrupo = %1.idGrupo And EUG.idUsuario = :idUsuarioVisGrupo)")
        .arg(a);
}

QList<std::pair<QString, QVariant>> ValoresVisibilidade()
{
    const int usuario = Geral().idUsuario;
    return {{QStringLiteral(":idUsuarioVisTipo"), usuario}, {QStringLiteral(":idUsuarioVisGrupo"), usuario}};
}

QString SqlItensVisiveis(bool comItem)
{
    const QString nome = QStringLiteral("Case When I.flTombamento = 1 Then CONCAT(I.nmItem, ' - ', ISNULL(I.cdTombamento, '')) Else I.nmItem End");
    QString sql = QStringLiteral("Select I.idItem, %1 As nmItem From estItem I (NoLock) Where I.flDesativado = 0 And %2").arg(nome, CondicaoItemVisivel());
    if (comItem)
        sql += QStringLiteral(" Union Select I.idItem, %1 As nmItem From estItem I (NoLock) Where I.idItem = :idItemAtual").arg(nome);
    return sql + QStringLiteral(" Order By nmItem");
}

void PreencheCbb(QComboBox *cbb, TQuery &q, const QString &campoChave, const QString &campoTexto, int chave, const QString &textoPadrao)
{
    TGeral::MontaCbb(textoPadrao, campoChave, campoTexto, cbb, q, true);
    // The blocker covers only the selection, not the fill above it. A key that is not found falls
    // back to the first entry, or to -1 when the box is empty.
    const QSignalBlocker b(cbb);
    const int i = cbb->findData(chave);
    cbb->setCurrentIndex(i >= 0 ? i : (cbb->count() > 0 ? 0 : -1));
}

}
