#pragma once
#include "AoAbrir.h"
#include "app/Principal.h"

#include <QMdiArea>
#include <QMap>
#include <QMdiSubWindow>
#include <memory>

class TestCatalogue;
class TestServices;

// A user's session on the real main window: the login window filled as a user fills it, the
// session's first windows (welcome, messages) closed as a user closes them, and windows opened
// through the menus. Install AoAbrir handlers for other windows the session shows before entra().
class Percurso {
public:
    Percurso(TestCatalogue &cat, TestServices &svc);
    ~Percurso();

    // Logs in; false when the login was refused (the main window is not kept).
    bool entra(const QString &login, const QString &senha, int filial);
    // Closes the session's main window and its windows.
    void sai();
    TfrmPrincipal &principal() { return *m_principal; }

    // Triggers the menu entry with this caption (under `menu`); false when it is missing or disabled.
    bool menu(const QString &texto, const QString &submenu = QString());
    // The open MDI child of class T (the newest one), waiting briefly for it.
    template <class T>
    T *janela()
    {
        for (int vez = 0; vez < 100; ++vez) {
            const auto subs = m_principal->findChildren<QMdiSubWindow *>();
            for (auto it = subs.crbegin(); it != subs.crend(); ++it)
                if (auto *t = qobject_cast<T *>((*it)->widget()))
                    return t;
            for (auto *t : m_principal->findChildren<T *>())
                return t;
            QTest::qWait(10);
        }
        return nullptr;
    }

    // Saves a picture of the widget as <VARNELO_SHOTS>/<nome>.png when that variable names a folder.
    static void foto(QWidget *w, const QString &nome);

private:
    TestServices &m_svc;
    QMap<QString, QString> m_senhas;   // passwords changed during the run
    std::unique_ptr<TfrmPrincipal> m_principal;
};
