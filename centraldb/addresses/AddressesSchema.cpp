/*
 * Defines the address area of the schema. One DDL text creates the chain from region down to
 * street, a street history table and the vwEndereco view. addressesArea wraps it as two steps of
 * the Addresses area, one that runs the DDL and one that fills demo rows, together with the area's
 * procedure registrar.
 */
#include "centraldb/addresses/AddressesInternal.h"
#include "centraldb/Steps.h"

// Regions, states, cities, districts, neighbourhoods and streets: one chain of shared registers
// that every address elsewhere points into (a street), read whole through vwEndereco. Foreign keys
// everywhere, so the database itself keeps a used row from being deleted.
namespace Schema {

namespace {

// Every street needs a neighbourhood, every neighbourhood and district a city, and every city a
// state, so the inner joins of vwEndereco drop no street. District and region are the only
// optional links, and both stay out of the view. The history table has no foreign key to the
// street, so its lines outlive a deleted street.
const char *kEnderecos = R"(
CREATE TABLE tbgRegiao (
  idRegiao INTEGER PRIMARY KEY,
  nmRegiao VARCHAR(50) NOT NULL,
  flSistema BIT NOT NULL DEFAULT 0
);

CREATE TABLE tbgEstado (
  idEstado INTEGER PRIMARY KEY,
  sgEstado VARCHAR(2) NOT NULL,
  nmEstado VARCHAR(50) NOT NULL,
  flHomologado BIT,
  idRegiao INTEGER REFERENCES tbgRegiao(idRegiao)
);
CREATE INDEX ixEstadoNome ON tbgEstado (nmEstado);
CREATE INDEX ixEstadoRegiao ON tbgEstado (idRegiao);

CREATE TABLE tbgCidade (
  idCidade INTEGER PRIMARY KEY,
  nmCidade VARCHAR(100) NOT NULL,
  idEstado INTEGER NOT NULL REFERENCES tbgEstado(idEstado),
  flHomologado BIT
);
CREATE INDEX ixCidadeEstado ON tbgCidade (idEstado);
CREATE INDEX ixCidadeNome ON tbgCidade (nmCidade);

CREATE TABLE tbgDistrito (
  idDistrito INTEGER PRIMARY KEY,
  nmDistrito VARCHAR(100) NOT NULL,
  idCidade INTEGER NOT NULL REFERENCES tbgCidade(idCidade),
  flHomologado BIT
);
CREATE INDEX ixDistritoCidade ON tbgDistrito (idCidade);

CREATE TABLE tbgBairro (
  idBairro INTEGER PRIMARY KEY,
  nmBairro VARCHAR(100) NOT NULL,
  idCidade INTEGER NOT NULL REFERENCES tbgCidade(idCidade),
  flHomologado BIT
);
CREATE INDEX ixBairroCidade ON tbgBairro (idCidade);
CREATE INDEX ixBairroNome ON tbgBairro (nmBairro);

-- cdCEP as typed in its mask (99999-999), NULL when not known
CREATE TABLE tbgLogradouro (
  idLogradouro INTEGER PRIMARY KEY,
  nmLogradouro VARCHAR(150) NOT NULL,
  cdCEP VARCHAR(9),
  idBairro INTEGER NOT NULL REFERENCES tbgBairro(idBairro),
  idDistrito INTEGER REFERENCES tbgDistrito(idDistrito),
  flHomologado BIT
);
CREATE INDEX ixLogradouroBairro ON tbgLogradouro (idBairro);
CREATE INDEX ixLogradouroDistrito ON tbgLogradouro (idDistrito);
CREATE INDEX ixLogradouroCEP ON tbgLogradouro (cdCEP);

-- who wrote or deleted a street, and what it was (the street procedures' login parameter)
CREATE TABLE tbgLogradouroHistorico (
  idLogradouroHistorico INTEGER PRIMARY KEY,
  idLogradouro INTEGER NOT NULL,
  dsOperacao VARCHAR(10) NOT NULL,
  nmLogradouro VARCHAR(150),
  cdCEP VARCHAR(9),
  idBairro INTEGER,
  idDistrito INTEGER,
  nmLogin VARCHAR(50),
  dtOperacao DATETIME NOT NULL
);
CREATE INDEX ixLogradouroHistorico ON tbgLogradouroHistorico (idLogradouro);

CREATE VIEW vwEndereco AS
SELECT L.idLogradouro, L.nmLogradouro, L.cdCEP, B.idBairro, B.nmBairro, C.idCidade, C.nmCidade,
       E.idEstado, E.nmEstado, E.sgEstado
FROM tbgLogradouro L
JOIN tbgBairro B ON B.idBairro = L.idBairro
JOIN tbgCidade C ON C.idCidade = B.idCidade
JOIN tbgEstado E ON E.idEstado = C.idEstado;
)";

}

// Step 2000 carries only SQL and no function. Step 2090 has an empty SQL text and only the demo
// function, so its rows are written by code rather than by DDL.
AreaParts addressesArea()
{
    const QString main = QStringLiteral("main");
    return {Area::Addresses,
            {
                {2000, main, ddl({kEnderecos}), nullptr},
                {2090, main, QString(), Enderecos::fillDemo},
            },
            Enderecos::registerProcedures,
            {}};
}

}
