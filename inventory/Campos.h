#pragma once
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "framework/CadSubDetalhe.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

// Small pieces the stock windows share: the four permission codes of a window and its buttons,
// the text-or-NULL rule of optional fields, the CNPJ mask and the captions of a group/detail
// window.
namespace Inventario {

// The window's code and its Inclui (+1), Altera (+2) and Exclui (+5) codes.
inline void CodigosPermissao(TfrmCad *w, int codigo)
{
    Permissoes::setTag(w, codigo);
    Permissoes::setTag(w->tbtInclui, codigo + 1);
    Permissoes::setTag(w->tbtAltera, codigo + 2);
    Permissoes::setTag(w->tbtExclui, codigo + 5);
}

// An empty (blank) box is sent as NULL.
inline QVariant TextoOuNulo(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    return t.isEmpty() ? VarNull() : QVariant(t);
}

inline const QString MascaraCNPJ = QStringLiteral("99.999.999/9999-99;_");

// The group/detail window's two captions.
inline void RotulosSubDetalhe(TfrmCad_SubDetalhe *w, const QString &grupo, const QString &detalhe)
{
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (l->text() == QLatin1String("Selecione um Grupo:"))
            l->setText(grupo);
        else if (l->text() == QLatin1String("Selecione um Item:"))
            l->setText(detalhe);
    }
}

}
