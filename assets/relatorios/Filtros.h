#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QWidget;
class TQuery;
struct StandardReportInfo;

// What the asset report windows share: check lists with their "mark / unmark all" box, the keys
// and texts of the checked entries, key lists bound as values, and the report's standard data.
namespace RelatoriosPatrimonio {

// A check list and its box; the box sets every entry to its state.
struct TLista {
    QListWidget *lista;
    QCheckBox *todos;
};
TLista Lista(QWidget *pai, const char *nome, const char *nomeTodos, const QString &textoTodos, bool marcado);

// Fills the list from the query (key, text); entries take the box's state, or stay checked when
// `manter` holds their key (a list refilled after a filter changed).
void Preenche(const TLista &l, TQuery &q, const QString &chave, const QString &texto, const QList<int> *manter = nullptr);

QList<int> Marcados(const QListWidget *l);
QStringList TextosMarcados(const QListWidget *l);
// True when every entry or none is checked.
bool TodosOuNenhum(const QListWidget *l);

// "coluna In (:p0, :p1, ...)" with every key bound to `q` (call again after setSql, which forgets them).
QString EmLista(TQuery &q, const QString &coluna, const QString &prefixo, const QList<int> &chaves);

StandardReportInfo Info();

// Keeps the query's SQL text in the configured folder (nothing when none is configured).
void SalvaSQL(const TQuery &q, const QString &arquivo);

}
