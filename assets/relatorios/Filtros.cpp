/*
 * Helpers shared by the asset report windows. Lista builds a check list tied to its mark-all box,
 * and Preenche fills it from a query, keeping each key in the item's user data. Marcados and
 * TextosMarcados read the checked entries back, and EmLista turns those keys into a bound In
 * condition.
 */
#include "assets/relatorios/Filtros.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Settings.h"
#include "framework/Layout.h"
#include "reports/Report.h"
#include "reports/TextExports.h"

#include <QCheckBox>
#include <QListWidget>

namespace RelatoriosPatrimonio {

TLista Lista(QWidget *pai, const char *nome, const char *nomeTodos, const QString &textoTodos, bool marcado)
{
    TLista l{new QListWidget(pai), Layout::Check(pai, nomeTodos, textoTodos, marcado)};
    l.lista->setObjectName(QLatin1String(nome));
    QListWidget *lista = l.lista;
    QObject::connect(l.todos, &QCheckBox::toggled, lista, [lista](bool m) {
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(m ? Qt::Checked : Qt::Unchecked);
    });
    return l;
}

void Preenche(const TLista &l, TQuery &q, const QString &chave, const QString &texto, const QList<int> *manter)
{
    // Signals are blocked while the list is cleared and refilled, so the changes made here emit
    // none.
    const QSignalBlocker b(l.lista);
    l.lista->clear();
    for (q.open(); !q.eof(); q.next()) {
        auto *it = new QListWidgetItem(q.field(texto).asString().trimmed(), l.lista);
        const int id = int(q.field(chave).asInteger());
        it->setData(Qt::UserRole, id);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // A given manter list overrides the box: only the keys it holds come back checked.
        const bool marcado = manter ? manter->contains(id) : l.todos->isChecked();
        it->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
}

QList<int> Marcados(const QListWidget *l)
{
    QList<int> r;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            r << l->item(i)->data(Qt::UserRole).toInt();
    return r;
}

QStringList TextosMarcados(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            r << l->item(i)->text();
    return r;
}

bool TodosOuNenhum(const QListWidget *l)
{
    const int n = int(Marcados(l).size());
    // An empty list counts as none checked and gives true.
    return n == 0 || n == l->count();
}

QString EmLista(TQuery &q, const QString &coluna, const QString &prefixo, const QList<int> &chaves)
{
    QStringList nomes;
    for (int i = 0; i < chaves.size(); ++i) {
        // Names are numbered by position: prefix t with keys 5 and 9 gives ':t0, :t1', bound to 5
        // and 9, and the text 'T.idTombamento In (:t0, :t1)'.
        const QString n = QStringLiteral(":%1%2").arg(prefixo).arg(i);
        nomes << n;
        q.bind(n, chaves.at(i));
    }
    return QStringLiteral("%1 In (%2)").arg(coluna, nomes.join(QStringLiteral(", ")));
}

StandardReportInfo Info()
{
    auto &g = Geral();
    return {TGeral::DiretorioAplicacao(), g.TituloComVersao(), g.Copyright, g.Nome};
}

void SalvaSQL(const TQuery &q, const QString &arquivo)
{
    auto &g = Geral();
    // Without settings, the folder passed is empty.
    SalvaTextoSQL(q, arquivo, QString(), g.Ini ? g.Ini->caminhoSalvarTextoSQL() : QString(), g.nmSistema);
}

}
