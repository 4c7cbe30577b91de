/*
 * Reads a user's granted and denied operation codes from the security tables, tests codes against
 * those two lists, and applies the result to a window's actions and widgets through their "Tag"
 * property. SelecionaOperacoes must fill the lists before Permitido, DesabilitaOperacoes or
 * ConsultaAoAbrir can give meaningful answers.
 */
#include "app/Permissoes.h"
#include "app/Database.h"

#include <QAction>
#include <QWidget>

namespace Permissoes {

int tag(const QObject *o)
{
    // A missing or non-numeric Tag converts to 0, which counts as unprotected.
    return o ? o->property("Tag").toInt() : 0;
}

void setTag(QObject *o, int code)
{
    if (o)
        o->setProperty("Tag", code);
}

bool Permitido(int code, const QStringList &permissoes, const QStringList &negacoes)
{
    if (code == 0)
        return true;
    const QString c = QString::number(code);
    return permissoes.contains(c) && !negacoes.contains(c);
}

void SelecionaOperacoes(TADOConnection *conn, int idUsuario, QStringList &permissoes, QStringList &negacoes)
{
    if (idUsuario <= 0)
        return;
    TQuery q(QStringLiteral(" Select O.cdOperacao, G.flExclusao from SegUsuario U (NoLock), SegUsuarioGrupo UG (NoLock), SegGrupo G (NoLock), "
                            "SegOperacaoGrupo OG (NoLock), SegOperacao O (NoLock) where UG.idPessoa = U.idPessoa and UG.idGrupo = G.idGrupo "
                            "and OG.idGrupo = G.idGrupo and OG.idOperacao = O.idOperacao and U.idPessoa = :idUsuario"),
             conn);
    q.bind(QStringLiteral("idUsuario"), idUsuario);
    q.open();
    permissoes.clear();
    negacoes.clear();
    for (; !q.eof(); q.next()) {
        const QString code = QString::number(q.field(QStringLiteral("cdOperacao")).asInteger());
        const TField excl = q.field(QStringLiteral("flExclusao"));
        // A null exclusion flag skips the row. Values other than 0 and 1 are ignored too, so that
        // code lands in neither list.
        if (excl.isNull())
            continue;
        if (excl.asInteger() == 0)
            permissoes << code;
        else if (excl.asInteger() == 1)
            negacoes << code;
    }
}

void DesabilitaOperacoes(QWidget *form, int idUsuario, const QStringList &permissoes, const QStringList &negacoes)
{
    if (!form)
        return;
    // A generic lambda lets one rule serve QAction and QWidget, which share no setEnabled base.
    auto apply = [&](QObject *o, auto setEnabled) {
        const int code = tag(o);
        // With no user logged in, coded objects are disabled and uncoded ones are left as they
        // were, not enabled.
        if (idUsuario <= 0) {
            if (code != 0)
                setEnabled(false);
            return;
        }
        setEnabled(code == 0 || Permitido(code, permissoes, negacoes));
    };
    for (QAction *a : form->findChildren<QAction *>())
        apply(a, [a](bool on) { a->setEnabled(on); });
    for (QWidget *w : form->findChildren<QWidget *>())
        apply(w, [w](bool on) { w->setEnabled(on); });
}

bool ConsultaAoAbrir(int code, const QStringList &permissoes, const QStringList &negacoes)
{
    // True means the window opens lookup-only; code 0 never does.
    return code != 0 && !Permitido(code, permissoes, negacoes);
}

QString MensagemSemPermissao(char operacao)
{
    switch (operacao) {
    case 'i': return QStringLiteral("Sem permissão para Incluir nesta janela!");
    case 'u': return QStringLiteral("Sem permissão para Alterar nesta janela!");
    default: return QStringLiteral("Sem permissão para Excluir nesta janela!");
    }
}

}
