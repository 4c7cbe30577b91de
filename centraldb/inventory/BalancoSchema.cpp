#include "centraldb/inventory/BalancoInternal.h"
#include "centraldb/inventory/InventoryInternal.h"
#include "centraldb/Steps.h"

// Stock counts and the item access rules (permitted groups, uniform limits per job title).
namespace Inventory {

namespace {

// A count records what was found in one location on one day, beside what the system shows; it
// writes no movement. One line per count and item local: saving the count again replaces its
// lines instead of adding new ones.
const char *kBalanco = R"(
CREATE TABLE estBalanco (
  idBalanco INTEGER PRIMARY KEY,
  nmBalanco VARCHAR(MAX),
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  idLocal INTEGER NOT NULL REFERENCES estLocal(idLocal),
  dtBalanco DATETIME NOT NULL,
  dtFim DATETIME
);
CREATE INDEX ixBalancoNome ON estBalanco (nmBalanco);
CREATE INDEX ixBalancoLocal ON estBalanco (idLocal);

CREATE TABLE estItemBalanco (
  idItemBalanco INTEGER PRIMARY KEY,
  idBalanco INTEGER NOT NULL REFERENCES estBalanco(idBalanco),
  idItemLocal INTEGER NOT NULL REFERENCES estItemLocal(idItemLocal),
  qtBalanco INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX uxItemBalanco ON estItemBalanco (idBalanco, idItemLocal);
CREATE INDEX ixItemBalancoItemLocal ON estItemBalanco (idItemLocal);
)";

// The most of each uniform item that a holder of a job title may request; one limit per title
// and item (a new quantity is a removal and a new limit). idItem is the main catalogue's item.
const char *kFardamentoLimite = R"(
CREATE TABLE folFardamentoLimiteCargo (
  idLimite INTEGER PRIMARY KEY,
  idCargo INTEGER NOT NULL REFERENCES folCargo(idCargo),
  idItem INTEGER NOT NULL,
  qtLimite INTEGER NOT NULL
);
CREATE UNIQUE INDEX uxFardamentoLimiteCargo ON folFardamentoLimiteCargo (idCargo, idItem);
CREATE INDEX ixFardamentoLimiteItem ON folFardamentoLimiteCargo (idItem);
)";

}

QList<SchemaStep> stepsBalanco()
{
    return {
        {600, QStringLiteral("main"), Schema::ddl({kBalanco}), nullptr},
        {610, QStringLiteral("dbFolha"), Schema::ddl({kFardamentoLimite}), nullptr},
        // demo rows need the movements' demo (locations, item locals) and the payroll's job titles
        {690, QStringLiteral("main"), QString(), fillDemoBalanco},
    };
}

void registerProceduresBalanco()
{
    registerProceduresContagem();
    registerProceduresAcessos();
}

}
