#pragma once
#include "app/Database.h"
#include "app/Geral.h"

#include <QList>
#include <QString>
#include <utility>

class QComboBox;

// Who sees which catalog item: the item's type must be linked to a security group of the user
// (estGrupoTipoItem + segUsuarioGrupo) and the user must be linked to the item's group
// (estUsuarioGrupo). Both paths are written as EXISTS so that no join multiplies the rows.
namespace Inventario {

// Condition on the item alias `I` (binds :idUsuarioVisTipo and :idUsuarioVisGrupo).
QString CondicaoItemVisivel(const QString &alias = QStringLiteral("I"));

// The session user's values of CondicaoItemVisivel, for a list's filters.
QList<std::pair<QString, QVariant>> ValoresVisibilidade();

template <class Q>
void BindVisibilidade(Q &q)
{
    for (const auto &[nome, valor] : ValoresVisibilidade())
        q.bind(nome, valor);
}

// Active items visible to the user as idItem / nmItem ("name - asset code" for asset items),
// ordered by name. With `comItem`, the item bound to :idItemAtual is added even when it is no
// longer among them (a record whose item was deactivated later still shows it).
QString SqlItensVisiveis(bool comItem = false);

// Fills a picker from a query with bindings; the entry of `chave` selected (else the first).
void PreencheCbb(QComboBox *cbb, TQuery &q, const QString &campoChave, const QString &campoTexto, int chave,
                 const QString &textoPadrao = QString());

}
