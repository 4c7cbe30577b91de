/*
 * Builds the fleet area's schema as numbered steps, each naming its target database and carrying
 * either a DDL string or a demo fill function. fleetArea hands these over together with
 * Fleet::registerProcedures. Step 3000 creates the bare vehicle and transfer tables. Step 3001
 * then creates the registers and widens frtVeiculo with ALTER TABLE, so it needs frtVeiculo to
 * exist already. Steps 3002 and 3003 place the ledger slice and the audit table in their own
 * databases. The demo steps 3090 and 3091 carry no DDL and depend on all of the above.
 */
#include "centraldb/Steps.h"
#include "centraldb/fleet/FleetInternal.h"

// Vehicles and their transfers between branches. The first step holds what the pending-acceptance
// watch reads (a vehicle's fleet number and plate, a transfer waiting for the entry branch); the
// vehicle record and the fleet registries add their columns and tables in later steps.
namespace Schema {

namespace {

// First step's DDL. frtVeiculo starts with only what the pending-acceptance watch needs; kVeiculo
// adds the remaining columns later with ALTER TABLE, so a new vehicle column belongs there and not
// here. ixTransferenciaVeiculoPendente is a partial index holding only rows whose dtAceite is
// still NULL, so a transfer leaves it once accepted. Its key order, entry branch and then date,
// lets one branch's waiting transfers be read already sorted by date. Both tables keep their own
// flTransferenciaTemporaria flag, each defaulting to 0.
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

// The small registers every vehicle points at, and who may see which fleet types and subtypes.
const char *kRegistros = R"(
CREATE TABLE frtMarca (
  idMarca INTEGER PRIMARY KEY,
  nmMarca VARCHAR(50) NOT NULL
);
CREATE TABLE frtModelo (
  idModelo INTEGER PRIMARY KEY,
  nmModelo VARCHAR(50) NOT NULL,
  idMarca INTEGER NOT NULL REFERENCES frtMarca(idMarca)
);
CREATE INDEX ixModeloMarca ON frtModelo (idMarca);
CREATE TABLE frtTipoVeiculo (
  idTipoVeiculo INTEGER PRIMARY KEY,
  nmTipoVeiculo VARCHAR(50) NOT NULL
);
-- nnTipoFrota: the type's number, the prefix of its vehicles' fleet numbers
CREATE TABLE frtTipoFrota (
  idTipoFrota INTEGER PRIMARY KEY,
  nnTipoFrota VARCHAR(20) NOT NULL,
  nmTipoFrota VARCHAR(50) NOT NULL,
  flDesativado BIT NOT NULL DEFAULT 0,
  flMonitoramento BIT NOT NULL DEFAULT 0,
  flObrigatorioCondutor BIT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX uxTipoFrotaNumero ON frtTipoFrota (nnTipoFrota);
CREATE TABLE frtSubTipoFrota (
  idSubTipoFrota INTEGER PRIMARY KEY,
  nmSubTipoFrota VARCHAR(50) NOT NULL,
  flDesativado BIT NOT NULL DEFAULT 0,
  flMonitoramento BIT NOT NULL DEFAULT 0
);
CREATE TABLE frtTipoManutencao (
  idTipoManutencao INTEGER PRIMARY KEY,
  dsTipoManutencao VARCHAR(100) NOT NULL
);
CREATE TABLE frtTipoHistorico (
  idTipoHistorico INTEGER PRIMARY KEY,
  dsTipoHistorico VARCHAR(100) NOT NULL
);
CREATE TABLE frtSeguradora (
  idSeguradora INTEGER PRIMARY KEY,
  nmSeguradora VARCHAR(100) NOT NULL,
  dsTelefone1 VARCHAR(14),
  dsTelefone2 VARCHAR(14),
  nmContato VARCHAR(100)
);
CREATE TABLE frtServico (
  idServico INTEGER PRIMARY KEY,
  dsServico VARCHAR(100) NOT NULL,
  vlPrecoSugerido REAL,
  flExigePecas BIT NOT NULL DEFAULT 0
);
-- the row with key 1 stands for "other place"
CREATE TABLE estLocalServico (
  idLocalServico INTEGER PRIMARY KEY,
  nmLocal VARCHAR(100) NOT NULL,
  idLogradouro INTEGER REFERENCES tbgLogradouro(idLogradouro),
  nnEndereco VARCHAR(20),
  dsComplemento VARCHAR(100),
  dsContato VARCHAR(100),
  cdTelefone VARCHAR(20),
  cdEmail VARCHAR(100)
);
CREATE TABLE estUsuarioTipoFrota (
  idRegistro INTEGER PRIMARY KEY,
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idTipoFrota INTEGER NOT NULL REFERENCES frtTipoFrota(idTipoFrota),
  UNIQUE (idUsuario, idTipoFrota)
);
CREATE INDEX ixUsuarioTipoFrotaTipo ON estUsuarioTipoFrota (idTipoFrota);
CREATE TABLE estUsuarioSubTipoFrota (
  idRegistro INTEGER PRIMARY KEY,
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idSubTipoFrota INTEGER NOT NULL REFERENCES frtSubTipoFrota(idSubTipoFrota),
  UNIQUE (idUsuario, idSubTipoFrota)
);
CREATE INDEX ixUsuarioSubTipoFrotaSub ON estUsuarioSubTipoFrota (idSubTipoFrota);
)";

// The vehicle record's own columns, its files, observations, history events, maintenance
// orders and insurance policies.
const char *kVeiculo = R"(
ALTER TABLE frtVeiculo ADD COLUMN dsRenavam VARCHAR(20);
ALTER TABLE frtVeiculo ADD COLUMN dsChassi VARCHAR(20);
ALTER TABLE frtVeiculo ADD COLUMN nnAnoFabricacao VARCHAR(4);
ALTER TABLE frtVeiculo ADD COLUMN nnAnoModelo VARCHAR(4);
ALTER TABLE frtVeiculo ADD COLUMN dsTipoCombustivel VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN dsCor VARCHAR(20);
ALTER TABLE frtVeiculo ADD COLUMN dsMotor VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN dsEspecie VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN nmNacionalidade VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN nmCategoriaPlaca VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN idTipoVeiculo INTEGER REFERENCES frtTipoVeiculo(idTipoVeiculo);
ALTER TABLE frtVeiculo ADD COLUMN idTipoFrota INTEGER REFERENCES frtTipoFrota(idTipoFrota);
ALTER TABLE frtVeiculo ADD COLUMN idSubTipoFrota INTEGER REFERENCES frtSubTipoFrota(idSubTipoFrota);
ALTER TABLE frtVeiculo ADD COLUMN idMarca INTEGER REFERENCES frtMarca(idMarca);
ALTER TABLE frtVeiculo ADD COLUMN idModelo INTEGER REFERENCES frtModelo(idModelo);
ALTER TABLE frtVeiculo ADD COLUMN idCidadePlaca INTEGER REFERENCES tbgCidade(idCidade);
ALTER TABLE frtVeiculo ADD COLUMN flRastreado BIT NOT NULL DEFAULT 0;
ALTER TABLE frtVeiculo ADD COLUMN vlRastreamento REAL;
ALTER TABLE frtVeiculo ADD COLUMN flPadronizado BIT NOT NULL DEFAULT 0;
ALTER TABLE frtVeiculo ADD COLUMN nmProprietario VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN flGravame BIT NOT NULL DEFAULT 0;
ALTER TABLE frtVeiculo ADD COLUMN cdSNGCPFCNPJ VARCHAR(14);
ALTER TABLE frtVeiculo ADD COLUMN nmFinanceira VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN dsSNG VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN dsStatus VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN vlLimiteCombustivel REAL;
ALTER TABLE frtVeiculo ADD COLUMN vlVeiculo REAL;
ALTER TABLE frtVeiculo ADD COLUMN dtInativo DATETIME;
ALTER TABLE frtVeiculo ADD COLUMN dsInativo VARCHAR(250);
ALTER TABLE frtVeiculo ADD COLUMN cdStatusVeiculo INTEGER NOT NULL DEFAULT 1;
ALTER TABLE frtVeiculo ADD COLUMN dtGravame DATETIME;
ALTER TABLE frtVeiculo ADD COLUMN dsPlotagem VARCHAR(50);
ALTER TABLE frtVeiculo ADD COLUMN dsObservacao VARCHAR(250);
ALTER TABLE frtVeiculo ADD COLUMN nnCRV VARCHAR(20);
ALTER TABLE frtVeiculo ADD COLUMN nnSegCRV VARCHAR(20);
ALTER TABLE frtVeiculo ADD COLUMN dtAquisicao DATETIME;
ALTER TABLE frtVeiculo ADD COLUMN vlCompra REAL;
ALTER TABLE frtVeiculo ADD COLUMN cdNotaFiscal VARCHAR(100);
ALTER TABLE frtVeiculo ADD COLUMN cdCNPJ VARCHAR(20);
ALTER TABLE frtVeiculo ADD COLUMN cdTipoVeiculoFIPE INTEGER;
ALTER TABLE frtVeiculo ADD COLUMN dsTipoVeiculoFIPE VARCHAR(30);
ALTER TABLE frtVeiculo ADD COLUMN cdMarcaFIPE INTEGER;
ALTER TABLE frtVeiculo ADD COLUMN dsMarcaFIPE VARCHAR(100);
ALTER TABLE frtVeiculo ADD COLUMN cdModeloFIPE INTEGER;
ALTER TABLE frtVeiculo ADD COLUMN dsModeloFIPE VARCHAR(100);
ALTER TABLE frtVeiculo ADD COLUMN cdAnoCombustivelFIPE VARCHAR(20);
ALTER TABLE frtVeiculo ADD COLUMN dsAnoCombustivelFIPE VARCHAR(30);
ALTER TABLE frtVeiculo ADD COLUMN cdMesReferenciaFIPE INTEGER;
ALTER TABLE frtVeiculo ADD COLUMN dsMesReferenciaFIPE VARCHAR(30);
ALTER TABLE frtVeiculo ADD COLUMN idFuncionarioCondutor INTEGER;
-- one vehicle per fleet number; "0" marks a vehicle still waiting for its number
CREATE UNIQUE INDEX uxVeiculoNumero ON frtVeiculo (nnVeiculo) WHERE nnVeiculo <> '0';
CREATE INDEX ixVeiculoPlaca ON frtVeiculo (dsPlaca);
CREATE INDEX ixVeiculoTipoFrota ON frtVeiculo (idTipoFrota, nnVeiculo);
CREATE INDEX ixVeiculoSubTipo ON frtVeiculo (idSubTipoFrota);

CREATE TABLE frtArquivoVeiculo (
  idArquivoVeiculo INTEGER PRIMARY KEY,
  idVeiculo INTEGER NOT NULL REFERENCES frtVeiculo(idVeiculo),
  nmArquivo VARCHAR(250) NOT NULL,
  dsTamanho VARCHAR(150),
  flDocumentoVeiculo BIT NOT NULL DEFAULT 0
);
CREATE INDEX ixArquivoVeiculoVeiculo ON frtArquivoVeiculo (idVeiculo, flDocumentoVeiculo);

CREATE TABLE frtObservacaoVeiculo (
  idObsVeiculo INTEGER PRIMARY KEY,
  idVeiculo INTEGER NOT NULL REFERENCES frtVeiculo(idVeiculo),
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  dtRegistro DATETIME NOT NULL,
  dsOBS VARCHAR(250) NOT NULL
);
CREATE INDEX ixObservacaoVeiculoVeiculo ON frtObservacaoVeiculo (idVeiculo);

CREATE TABLE frtHistoricoVeiculo (
  idHistoricoVeiculo INTEGER PRIMARY KEY,
  idVeiculo INTEGER NOT NULL REFERENCES frtVeiculo(idVeiculo),
  dtHistorico DATETIME NOT NULL,
  idTipoHistorico INTEGER NOT NULL REFERENCES frtTipoHistorico(idTipoHistorico),
  dsHistorico VARCHAR(500),
  dsInativo VARCHAR(250),
  idUsuario INTEGER
);
CREATE INDEX ixHistoricoVeiculoVeiculo ON frtHistoricoVeiculo (idVeiculo, dtHistorico);

CREATE TABLE frtManutencaoVeiculo (
  idManutencaoVeiculo INTEGER PRIMARY KEY,
  idVeiculo INTEGER NOT NULL REFERENCES frtVeiculo(idVeiculo),
  idTipoManutencao INTEGER NOT NULL REFERENCES frtTipoManutencao(idTipoManutencao),
  dtManutencao DATETIME NOT NULL,
  dsManutencao VARCHAR(250),
  dsObservacao VARCHAR(250)
);
CREATE INDEX ixManutencaoVeiculoVeiculo ON frtManutencaoVeiculo (idVeiculo, dtManutencao);

CREATE TABLE frtSeguro (
  idSeguro INTEGER PRIMARY KEY,
  dtVigencia DATETIME,
  vlSeguro REAL,
  dtVencimento DATETIME,
  vlPago REAL,
  dtPagamento DATETIME,
  idSeguradora INTEGER NOT NULL REFERENCES frtSeguradora(idSeguradora),
  idVeiculo INTEGER REFERENCES frtVeiculo(idVeiculo),
  dsCobertura VARCHAR(8000)
);
)";

// The financial system's ledger (its first table here): only what the vehicle costs read.
const char *kLedger = R"(
CREATE TABLE tlmLANCAMENTO (
  idLANCAMENTO INTEGER PRIMARY KEY,
  dtLANCAMENTO DATETIME,
  idCONTADEBITO INTEGER NOT NULL,
  idVeiculo INTEGER,
  vlLANCAMENTO REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixLancamentoVeiculo ON tlmLANCAMENTO (idVeiculo, idCONTADEBITO);
)";

// Audit trail of the vehicle register: one row per save or deletion, JSON snapshots.
const char *kAuditoria = R"(
CREATE TABLE frtVeiculoBAK (
  idBak INTEGER PRIMARY KEY,
  dtBak DATETIME NOT NULL,
  cdOperacao CHAR(1) NOT NULL,
  nmLogin VARCHAR(50),
  idVeiculo INTEGER NOT NULL,
  dsAntes VARCHAR(8000),
  dsDepois VARCHAR(8000)
);
CREATE INDEX ixVeiculoBAKVeiculo ON frtVeiculoBAK (idVeiculo, dtBak);
)";

}

// Returns the area tag, the step list, the procedure registrar and an empty last part. Each step
// is a number, a database name, DDL text and a fill function, and exactly one of the last two is
// used. In step 3001, kRegistros is listed before kVeiculo because kVeiculo's new columns
// reference frtTipoVeiculo, frtTipoFrota, frtSubTipoFrota, frtMarca and frtModelo. Step 3001 also
// adds the unique partial index uxVeiculoNumero, which skips rows whose nnVeiculo is '0', so any
// number of vehicles may wait with '0' while every other fleet number stays unique.
AreaParts fleetArea()
{
    // Database name shared by steps 3000, 3001, 3090 and 3091; the ledger goes to dbTALMUR and the
    // audit table to dbSeguranca instead.
    const QString main = QStringLiteral("main");
    // The demo steps pass an empty QString as their DDL and a fill function instead, and are
    // numbered after every schema step of the area. Their tables therefore exist before any demo
    // row is written: the vehicle and transfer tables from 3000 and the registers from 3001.
    // Fleet::fillDemoTransferencias runs as its own step after fillDemo, so transfers can refer to
    // vehicles that fillDemo has already written.
    return {Area::Fleet,
            {
                {3000, main, ddl({kVehicles}), nullptr},
                {3001, main, ddl({kRegistros, kVeiculo}), nullptr},
                {3002, QStringLiteral("dbTALMUR"), ddl({kLedger}), nullptr},
                {3003, QStringLiteral("dbSeguranca"), ddl({kAuditoria}), nullptr},
                // demo rows need the tables above, the addresses and the payroll
                {3090, main, QString(), Fleet::fillDemo},
                {3091, main, QString(), Fleet::fillDemoTransferencias},
            },
            Fleet::registerProcedures,
            {}};
}

}
