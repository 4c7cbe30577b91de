/*
 * Shared helpers of the access-rule windows: a permission gate run when a window is shown,
 * mark-all setters for list and tree widgets, and a batch writer that runs one stored procedure
 * per row inside one TTransacao.
 */
#include "inventory/acessos/Acessos.h"
#include "app/Database.h"
#include "app/FormSimples.h"
#include "app/Geral.h"
#include "app/Permissoes.h"

#include <QListWidget>
#include <QMetaObject>
#include <QTreeWidget>
#include <QWidget>

namespace Acessos {

bool AbreComPermissao(TfrmSimples *janela, int codigo)
{
    TGeral &g = Geral();
    if (Permissoes::Permitido(codigo, g.Permissoes, g.Negacoes))
        return true;
    // Disabled at once, so nothing can be clicked while the message is up and before the queued
    // close runs.
    janela->setEnabled(false);
    g.MSG_OK(QStringLiteral("Sem permissão para abrir esta janela!"));
    // closed once the showing is over (an MDI child cannot close while it is being shown)
    QMetaObject::invokeMethod(janela, [janela] { janela->close(); }, Qt::QueuedConnection);
    return false;
}

void MarcaTodos(QListWidget *lista, bool marca)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

void MarcaTodos(QTreeWidget *lista, bool marca)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, marca ? Qt::Checked : Qt::Unchecked);
}

bool GravaLote(const QString &procedimento, const QList<TLinhaLote> &linhas, const QString &nada, const QString &recusadas)
{
    QStringList recusados;
    {
        TTransacao t;
        for (const TLinhaLote &l : linhas) {
            TStoredProc sp(nullptr, procedimento);
            l.parametros(sp);
            t.exec(sp);
            // Later rows still run after a refusal, so the message can name every refused row.
            if (sp.retorno() == -1)
                recusados << l.nome;
        }
        // A failed commit also reaches the rollback and the message, with no names after the
        // caption.
        if (recusados.isEmpty() && t.commit())
            return true;
        t.rollback();
    }
    Geral().MSG_OK(QStringLiteral("%1\r%2 %3.").arg(nada, recusadas, recusados.join(QStringLiteral(", "))), true);
    return false;
}

}
