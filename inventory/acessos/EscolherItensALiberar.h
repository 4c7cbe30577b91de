#pragma once
#include "app/FormSimples.h"

#include <QList>
#include <QSet>

class QCheckBox;
class QTreeWidget;
class TIntegerEdt;

// Chooser of the uniform items to limit for a job title: the active items of the uniforms group
// (ChavesEstoque::GrupoFardamento) not yet limited for it (idItensExistentes), with check boxes and
// one quantity for all.
class TfrmEscolherItensALiberar : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherItensALiberar(const QString &idItensExistentes, QWidget *owner = nullptr);

    QTreeWidget *lsvItens;      // one row per item, its key in Qt::UserRole of column 0
    QCheckBox *chkMarcarTodos;
    TIntegerEdt *edtQuantidade;

    // The checked rows as (item key, item name).
    QList<QPair<int, QString>> Marcados() const;
    int Quantidade() const;

    void btnOKClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};
