#pragma once
#include "app/Geral.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <memory>

// A small address world: region 1 fixed by the system, region 2 not; states SP (1) and BA (2);
// cities São João do Rio Preto (1), Juazeiro (2), São João da Boa Vista (3, not homologated) and
// Recife Antigo (6) in SP, Juazeiro (4) and Salvador (5) in BA; neighbourhoods Centro (1) and
// Jardim das Flores (2) of city 1; streets of Centro: Rua das Flores (1), Rua das Flores do Campo (2),
// Rua D'Água (3, no CEP), Rua 5000 (4), Avenida Brasil (5); district Talhado (1) of city 1.
// The session's user is maria (id 1).
struct EndMundo {
    EndMundo();
    ~EndMundo();

    std::unique_ptr<TestCatalogue> cat;
    std::unique_ptr<TestServices> svc;

    ScriptedDialogs &dialogs() { return svc->dialogs; }
    QVariant valor(const QString &sql) { return cat->scalar(sql); }
    void exec(const QString &sql) { cat->exec(sql); }
    // Grants the homologation code to the session.
    void homologa();
};
