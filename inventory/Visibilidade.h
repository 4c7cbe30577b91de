#pragma once
#include "app/Database.h"
#include "app/DbGrid.h"
#include "app/Geral.h"

#include <QString>

class QComboBox;

// Who sees which catalog item: the item's type must be linked to a security group of the user
// (estGrupoTipoItem + segUsuarioGrupo) and the user must be linked to the item's group
// (estUsuarioGrupo). Both paths are written as EXISTS so that no join multiplies the rows.
namespace Inventario {

// Condition on the item alias `I` (binds :idUsuarioVisTipo and :idUsuarioVisGrupo).
QString CondicaoItemVisivel(const QString &alias = QStringLiteral("I"));

template <class Q>
void BindVisibilidade(Q &q)
{
    const int usuario = Geral().idUsuario;
    q.bind(QStringLiteral(":idUsuarioVisTipo"), usuario);
    q.bind(QStringLiteral(":idUsuarioVisGrupo"), usuario);
}

// Active items visible to the user as idItem / nmItem ("name - asset code" for asset items),
// ordered by name. With `comItem`, the item bound to :idItemAtual is added even when it is no
// longer among them (a record whose item was deactivated later still shows it).
QString SqlItensVisiveis(bool comItem = false);

// Fills a picker from a query with bindings; the entry of `chave` selected (else the first).
void PreencheCbb(QComboBox *cbb, TQuery &q, const QString &campoChave, const QString &campoTexto, int chave,
                 const QString &textoPadrao = QString());

// Money/number text with two decimals and the decimal comma ("1.234,56").
QString FormataValor(double v, int decimais = 2);


}

class QCheckBox;
class TfrmCad_SP;

namespace Inventario {
// A check box on the list tab's search panel (beside "Localiza"); clicking it lists again.
QCheckBox *ChkLista(TfrmCad_SP *frm, const QString &texto, bool marcado);
}
