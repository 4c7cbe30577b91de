#include "centraldb/Steps.h"

// Vehicles and their transfers between branches. The first step holds what the pending-acceptance
// watch reads (a vehicle's fleet number and plate, a transfer waiting for the entry branch); the
// vehicle record and the fleet registries add their columns and tables in later steps.
namespace Schema {

namespace {

const char *kVehicles = R"(
CREATE TABLE frtVeiculo (
  idVeiculo INTEGER PRIMARY KEY,
  nnVeiculo VARCHAR(20) NOT NULL,
  dsPlaca VARCHAR(10),
  idFilial INTEGER REFERENCES tbgFilial(idFilial),
  idEmpresa INTEGER REFERENCES tbgEmpresa(idEmpresa),
  flInativo BIT NOT NULL DEFAULT 0,
  flTransferenciaTemporaria BIT NOT NULL DEFAULT 0
);
CREATE INDEX ixVeiculoFilial ON frtVeiculo (idFilial);

-- dtAceite and idUsuarioAceite stay NULL while the entry branch has not answered;
-- idStatus: 3 confirmed, 2 rejected.
CREATE TABLE frtTransferenciaVeiculo (
  idTransferencia INTEGER PRIMARY KEY,
  idFilialSaida INTEGER NOT NULL REFERENCES tbgFilial(idFilial),
  idFilialEntrada INTEGER NOT NULL REFERENCES tbgFilial(idFilial),
  idVeiculo INTEGER NOT NULL REFERENCES frtVeiculo(idVeiculo),
  dsTransferencia VARCHAR(250),
  dtTransferencia DATETIME NOT NULL,
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  dtAceite DATETIME,
  idUsuarioAceite INTEGER REFERENCES segUsuario(idPessoa),
  flTransferenciaTemporaria BIT NOT NULL DEFAULT 0,
  idStatus INTEGER,
  dsMotivoRejeicao VARCHAR(250)
);
CREATE INDEX ixTransferenciaVeiculoVeiculo ON frtTransferenciaVeiculo (idVeiculo);
-- transfers still waiting for their entry branch (the pending-acceptance watch, the side bar)
CREATE INDEX ixTransferenciaVeiculoPendente ON frtTransferenciaVeiculo (idFilialEntrada, dtTransferencia) WHERE dtAceite IS NULL;
)";

}

AreaParts fleetArea()
{
    const QString main = QStringLiteral("main");
    return {Area::Fleet, {{3000, main, ddl({kVehicles}), nullptr}}, nullptr, {}};
}

}
