#include "centraldb/Steps.h"
#include "centraldb/assets/AssetsInternal.h"

// Tagged assets and their transfers between tagged locations. The first step holds what the
// pending-acceptance watch reads (the asset's description, tag and value, a request waiting for
// its entry location); the tagging records and registries add their tables in later steps.
namespace Schema {

namespace {

const char *kAssets = R"(
CREATE TABLE estPatrimonio (
  idPatrimonio INTEGER PRIMARY KEY,
  idTombamento INTEGER,
  cdEtiqueta VARCHAR(20) NOT NULL,
  dsDescricao VARCHAR(250) NOT NULL,
  dsMarca VARCHAR(100),
  vlValor REAL NOT NULL DEFAULT 0,
  dtCadastro DATETIME
);
CREATE INDEX ixPatrimonioEtiqueta ON estPatrimonio (cdEtiqueta);

-- cdStatus: 0 pending, 1 accepted (idUsuarioTransferencia and dtTransferencia say by whom and when).
CREATE TABLE estTransferencia (
  idTransferencia INTEGER PRIMARY KEY,
  idPatrimonio INTEGER NOT NULL REFERENCES estPatrimonio(idPatrimonio),
  idLocalSaida INTEGER NOT NULL REFERENCES estLocal(idLocal),
  idLocalEntrada INTEGER NOT NULL REFERENCES estLocal(idLocal),
  dsObservacao VARCHAR(250),
  idUsuarioCadastro INTEGER REFERENCES segUsuario(idPessoa),
  dtCadastro DATETIME NOT NULL,
  idUsuarioTransferencia INTEGER REFERENCES segUsuario(idPessoa),
  dtTransferencia DATETIME,
  cdStatus INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTransferenciaPatrimonio ON estTransferencia (idPatrimonio);
-- requests still waiting for their entry location (the pending-acceptance watch)
CREATE INDEX ixTransferenciaPendente ON estTransferencia (idLocalEntrada, dtCadastro) WHERE cdStatus = 0;
)";

}

AreaParts assetsArea()
{
    const QString main = QStringLiteral("main");
    AreaParts parts{Area::Assets,
                    {{4000, main, ddl({kAssets}), nullptr}},
                    [] {
                        Assets::registerProcedures();
                        Assets::registerProceduresTransferencias();
                    },
                    {}};
    parts.steps << Assets::stepsTransferencias();
    return parts;
}

}
