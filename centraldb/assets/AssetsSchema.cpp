/*
 * Defines the database steps of the assets area and hands them to the step machinery as one
 * AreaParts value, together with the procedure registration. Two SQL scripts build the schema.
 * kAssets creates the items and the transfer requests. kTombamento adds the classification
 * registries, the tagging record of each location, extra item columns, photos, history and record
 * attachments, and it alters estPatrimonio, so it must follow kAssets. A later step with no SQL
 * runs the demo filler, and the transfer steps from stepsTransferencias are appended to the same
 * list.
 */
#include "centraldb/Steps.h"
#include "centraldb/assets/AssetsInternal.h"

// Tagged assets and their transfers between tagged locations. The first step holds what the
// pending-acceptance watch reads (the asset's description, tag and value, a request waiting for
// its entry location); the tagging records and registries add their tables in later steps.
namespace Schema {

namespace {

// estPatrimonio.idTombamento is a plain integer here with no REFERENCES clause, because
// estTombamento only comes into being in the kTombamento script. cdEtiqueta gets an ordinary index
// now and a unique one later, so the same column ends up with both indexes. The partial index on
// cdStatus = 0 holds only pending rows: when an acceptance sets cdStatus to 1, that row leaves the
// index.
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

// Registries that classify an item, the tagging record of a location, the item's own columns,
// its photos, its history and the record's attachments.
// estPatrimonio.cdEstado: 0 good ("Bom"), 1 fair ("Regular"), 2 poor ("Ruim"; any other value reads as poor).
// estHistoricoPatrimonio.cdMovimento: the event as the history tab shows it ('INCLUSÃO', 'CORREÇÃO',
// 'TRANSFERÊNCIA - SAÍDA', 'TRANSFERÊNCIA - ENTRADA').
const char *kTombamento = R"(
CREATE TABLE estGrupoConta (
  idConta INTEGER PRIMARY KEY,
  cdConta INTEGER NOT NULL,
  nmGrupoConta VARCHAR(100) NOT NULL,
  dsAbreviacao VARCHAR(20),
  flDesativado BIT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX uxGrupoContaNumero ON estGrupoConta (cdConta);

CREATE TABLE estAmbiente (
  idAmbiente INTEGER PRIMARY KEY,
  nmAmbiente VARCHAR(100) NOT NULL,
  flInativo BIT NOT NULL DEFAULT 0
);

CREATE TABLE estStatus (
  idStatus INTEGER PRIMARY KEY,
  nmStatus VARCHAR(100) NOT NULL,
  flDesativado BIT NOT NULL DEFAULT 0
);

-- one tagging record per location: the unique index is the rule, not the window's list
CREATE TABLE estTombamento (
  idTombamento INTEGER PRIMARY KEY,
  idFilial INTEGER NOT NULL REFERENCES tbgFilial(idFilial),
  idLocal INTEGER NOT NULL REFERENCES estLocal(idLocal),
  idPessoa INTEGER REFERENCES tbgPessoa(idPessoa),
  idLogradouro INTEGER REFERENCES tbgLogradouro(idLogradouro),
  nnNumeroLogradouro VARCHAR(20),
  dsComplementoLogradouro VARCHAR(100),
  idUsuarioCadastro INTEGER REFERENCES segUsuario(idPessoa),
  dtCadastro DATETIME
);
CREATE UNIQUE INDEX uxTombamentoLocal ON estTombamento (idLocal);
CREATE INDEX ixTombamentoFilial ON estTombamento (idFilial);

ALTER TABLE estPatrimonio ADD COLUMN idGrupoConta INTEGER REFERENCES estGrupoConta(idConta);
ALTER TABLE estPatrimonio ADD COLUMN idAmbiente INTEGER REFERENCES estAmbiente(idAmbiente);
ALTER TABLE estPatrimonio ADD COLUMN idStatus INTEGER REFERENCES estStatus(idStatus);
ALTER TABLE estPatrimonio ADD COLUMN cdReferencia VARCHAR(50);
ALTER TABLE estPatrimonio ADD COLUMN cdDocumento VARCHAR(50);
ALTER TABLE estPatrimonio ADD COLUMN cdEstado INTEGER NOT NULL DEFAULT 0;
ALTER TABLE estPatrimonio ADD COLUMN dtAquisicao DATETIME;
ALTER TABLE estPatrimonio ADD COLUMN dtVidaUtil INTEGER;
ALTER TABLE estPatrimonio ADD COLUMN idUsuarioCadastro INTEGER REFERENCES segUsuario(idPessoa);
-- a tag names one item: equality on the whole tag, nothing like a pattern
CREATE UNIQUE INDEX uxPatrimonioEtiqueta ON estPatrimonio (cdEtiqueta);
CREATE INDEX ixPatrimonioTombamento ON estPatrimonio (idTombamento, dtCadastro);

-- photos of an item; the latest is the highest idAnexo. dsURL is the stored name on the web server.
CREATE TABLE estPatrimonioAnexos (
  idAnexo INTEGER PRIMARY KEY,
  idPatrimonio INTEGER NOT NULL REFERENCES estPatrimonio(idPatrimonio),
  nmArquivo VARCHAR(150) NOT NULL,
  dsURL VARCHAR(250) NOT NULL,
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  dtEnviado DATETIME
);
CREATE INDEX ixPatrimonioAnexosItem ON estPatrimonioAnexos (idPatrimonio, idAnexo);

-- one line per event of an item: who, when, what (cdMovimento) and under which tagging record
CREATE TABLE estHistoricoPatrimonio (
  idHistorico INTEGER PRIMARY KEY,
  idPatrimonio INTEGER NOT NULL REFERENCES estPatrimonio(idPatrimonio),
  idTombamento INTEGER REFERENCES estTombamento(idTombamento),
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  dtMovimento DATETIME NOT NULL,
  cdMovimento VARCHAR(50) NOT NULL,
  dsDescricao VARCHAR(500)
);
CREATE INDEX ixHistoricoPatrimonioTombamento ON estHistoricoPatrimonio (idTombamento, dtMovimento);
CREATE INDEX ixHistoricoPatrimonioItem ON estHistoricoPatrimonio (idPatrimonio, dtMovimento);

-- files of a tagging record in object storage; nmArquivo is the stored name (stamp, '-', name)
CREATE TABLE estArquivoTombamento (
  idArquivoTombamento INTEGER PRIMARY KEY,
  idTombamento INTEGER NOT NULL REFERENCES estTombamento(idTombamento),
  nmArquivo VARCHAR(250) NOT NULL,
  dsTamanho VARCHAR(30),
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  dtEnviado DATETIME
);
CREATE INDEX ixArquivoTombamento ON estArquivoTombamento (idTombamento, nmArquivo);
)";

}

// Each step entry is a number, a database name, SQL text and an optional filler function. Here a
// step either runs DDL with a nullptr filler or runs a filler with empty SQL, never both. Step
// 4001 has to come after 4000, because its ALTER TABLE and CREATE INDEX statements work on
// estPatrimonio, which 4000 creates.
AreaParts assetsArea()
{
    // Every step of this area names this same database, including the ones appended from
    // stepsTransferencias.
    const QString main = QStringLiteral("main");
    AreaParts parts{Area::Assets,
                    {{4000, main, ddl({kAssets}), nullptr},
                     {4001, main, ddl({kTombamento}), nullptr},
                     {4090, main, QString(), Assets::fillDemo}},
                    [] {
                        // Registration happens inside this callback, when the step machinery
                        // invokes it, not while the parts are being built.
                        Assets::registerProcedures();
                        // Adds the three transfer procedures SPIestTransferencia,
                        // SPUestTransferencia and SPDestTransferencia. They run the request,
                        // acceptance and deletion handlers.
                        Assets::registerProceduresTransferencias();
                    },
                    {}};
    // Appends two steps. Step 4050 creates cnvLocacao and two more partial indexes on
    // estTransferencia, so it needs the table that step 4000 creates. Step 4095 fills the demo
    // transfers and rentals. That filler writes nothing if estTombamento or segUsuario is missing,
    // or if there is no second tagging record with at least three items.
    parts.steps << Assets::stepsTransferencias();
    return parts;
}

}
