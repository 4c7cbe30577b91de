#pragma once
#include <QList>
#include <functional>
#include <QString>

class QListWidget;
class QTreeWidget;
class QWidget;
class TStoredProc;
class TfrmSimples;

// What the access-rule windows share: the opening check of their code, the check boxes copied to
// a whole list, and the batch that writes every row or none.
namespace Acessos {

// The session may open a window of that code; otherwise the refusal is shown and the window
// closes. Called when the window is shown.
bool AbreComPermissao(TfrmSimples *janela, int codigo);

// Copies a "mark all" box's state to every row.
void MarcaTodos(QListWidget *lista, bool marca);
void MarcaTodos(QTreeWidget *lista, bool marca);

// One row of a batch: the procedure to run and the name the user knows the row by.
struct TLinhaLote {
    QString nome;
    std::function<void(TStoredProc &)> parametros;
};

// Runs the procedure once per row inside one transaction. A row answered with @Retorno = -1
// undoes the whole batch; the user is then told "<nada>" and the rows that were refused. An
// error raised by the database undoes it too and reaches the caller. True when every row was
// written.
bool GravaLote(const QString &procedimento, const QList<TLinhaLote> &linhas, const QString &nada, const QString &recusadas);

}
