#pragma once
#include "app/Geral.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

class TfrmCad;

// A small stock world for the window tests: user 1 (logged in) sees type CONSUMO through a
// security group and group ESCRITÓRIO through his item groups; type RESTRITO and group OCULTO are
// not his. One maker/supplier, two ordinary locations of user 1, one location of nobody and one
// asset location.
struct InvMundo {
    InvMundo();
    ~InvMundo();

    std::unique_ptr<TestCatalogue> cat;
    std::unique_ptr<TestServices> svc;

    qint64 unidade = 1, grupo = 1, grupoOculto = 2, tipo = 1, tipoRestrito = 2;
    qint64 pessoa = 0, fabricante = 0, fornecedor = 0;
    qint64 local = 1, local2 = 2, localAlheio = 3, localTombamento = 4;

    ScriptedDialogs &dialogs() { return svc->dialogs; }
    QVariant valor(const QString &sql) { return cat->scalar(sql); }
    void exec(const QString &sql) { cat->exec(sql); }
    void concede(int codigoJanela);

    // A catalog item written directly (visible unless told otherwise).
    qint64 item(const QString &nome, qint64 tipoItem = 1, qint64 grupoItem = 1, bool tombamento = false, const QString &codigo = QString(),
                bool semContagem = false);
    qint64 itemLocal(qint64 idItem, qint64 idLocal, int qt = 0, bool desativado = false);
};

// Clicks a record window's toolbar action.
void clica(TfrmCad &w, QAction *a);

// Acts on the next window of type T that opens modally (runs once the modal loop has started).
template <class T>
void aoAbrir(std::function<void(T *)> acao)
{
    QTimer::singleShot(0, [acao] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                acao(t);
                return;
            }
        QFAIL("the expected window did not open");
    });
}
