/*
 * Builds the inventory area of the central database as a list of numbered steps, each pairing a
 * schema name with either SQL text or a fill function. Five DDL blocks create the catalog
 * registries, the item catalog, the locations with per-location stock, the movement types with
 * their movements, and the views the windows read. Later blocks add the transfer-deletion
 * requests, the partial indexes on estMovimento and the server-only name statistics. The blocks
 * reference tables of earlier areas (tbgPessoa, tbgFilial, segUsuario, segGrupo, segUsuarioGrupo),
 * so those must already exist, and each later block depends on tables or indexes created by the
 * earlier ones. inventoryArea assembles the steps, attaches a callback that registers the area's
 * procedures, and appends the purchase and balance steps.
 */
#include "centraldb/Steps.h"
#include "centraldb/inventory/InventoryInternal.h"

// Units, item catalog and registries, stock locations and local stock, movement types and
// movements. Foreign keys are declared everywhere so that the database itself refuses to
// delete a row that other rows still use.
namespace Schema {

namespace {

// Registries of the catalog: units, groups, types, legal entities, makers and suppliers.
const char *kRegistries = R"(
CREATE TABLE estUnidade (
  idUnidade INTEGER PRIMARY KEY,
  nmUnidade VARCHAR(50) NOT NULL,
  sgUnidade VARCHAR(10) NOT NULL
);

CREATE TABLE estGrupo (
  idGrupo INTEGER PRIMARY KEY,
  cdGrupo VARCHAR(20),
  nmGrupo VARCHAR(50) NOT NULL,
  flDesativado BIT NOT NULL DEFAULT 0
);

CREATE TABLE estTipoItem (
  idTipoItem INTEGER PRIMARY KEY,
  nmTipoItem VARCHAR(50) NOT NULL,
  flAtivo INTEGER NOT NULL DEFAULT 1
);

-- The legal-entity half of a person; the trade name, telephones and e-mail live in tbgPessoa.
-- dsSenha holds the MD5 digest (32 hex digits) of the customer-area password, never the text.
CREATE TABLE tbgPessoaJuridica (
  idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa(idPessoa),
  nmRazaoSocial VARCHAR(70),
  cdCNPJ VARCHAR(14),
  dsEmailResponsavel VARCHAR(70),
  dsSenha VARCHAR(100),
  nmUsuarioAlteracao VARCHAR(50),
  dtAlteracao DATETIME
);
CREATE INDEX ixPessoaJuridicaCNPJ ON tbgPessoaJuridica (cdCNPJ);

CREATE TABLE estFabricante (
  idFabricante INTEGER PRIMARY KEY,
  idPessoaJuridica INTEGER NOT NULL REFERENCES tbgPessoaJuridica(idPessoa)
);
CREATE UNIQUE INDEX uxFabricantePessoa ON estFabricante (idPessoaJuridica);

CREATE TABLE estFornecedor (
  idFornecedor INTEGER PRIMARY KEY,
  idPessoaJuridica INTEGER NOT NULL REFERENCES tbgPessoaJuridica(idPessoa)
);
CREATE UNIQUE INDEX uxFornecedorPessoa ON estFornecedor (idPessoaJuridica);
)";

// The item catalog with its suppliers, composition and visibility links.
const char *kCatalog = R"(
CREATE TABLE estItem (
  idItem INTEGER PRIMARY KEY,
  nmItem VARCHAR(60) NOT NULL,
  vlCompra REAL NOT NULL DEFAULT 0,
  vlVenda REAL NOT NULL DEFAULT 0,
  idUnidade INTEGER NOT NULL REFERENCES estUnidade(idUnidade),
  idGrupo INTEGER NOT NULL REFERENCES estGrupo(idGrupo),
  idTipoItem INTEGER NOT NULL REFERENCES estTipoItem(idTipoItem),
  idFabricante INTEGER REFERENCES estFabricante(idFabricante),
  flSemContagem BIT NOT NULL DEFAULT 0,
  flDesativado BIT NOT NULL DEFAULT 0,
  vlRateio REAL NOT NULL DEFAULT 0,
  flLocacao BIT NOT NULL DEFAULT 0,
  flVenda BIT NOT NULL DEFAULT 0,
  flContrato BIT NOT NULL DEFAULT 0,
  flEmbalagem BIT NOT NULL DEFAULT 0,
  flCarne BIT NOT NULL DEFAULT 0,
  flCartao BIT NOT NULL DEFAULT 0,
  flParcelado BIT NOT NULL DEFAULT 0,
  flPermiteCompraEntrada BIT NOT NULL DEFAULT 0,
  flPedido BIT NOT NULL DEFAULT 0,
  flTombamento BIT NOT NULL DEFAULT 0,
  cdTombamento VARCHAR(20),
  vlPercentualMarkup REAL NOT NULL DEFAULT 0,
  vlPercentualImposto REAL NOT NULL DEFAULT 0,
  dtCadastro DATETIME
);
CREATE INDEX ixItemNome ON estItem (nmItem);
CREATE INDEX ixItemGrupo ON estItem (idGrupo);
CREATE INDEX ixItemTipo ON estItem (idTipoItem);
-- an asset tag code belongs to one item only
CREATE UNIQUE INDEX uxItemTombamento ON estItem (cdTombamento) WHERE cdTombamento IS NOT NULL AND cdTombamento <> '';

CREATE TABLE estItemFornecedor (
  idItem INTEGER NOT NULL REFERENCES estItem(idItem),
  idFornecedor INTEGER NOT NULL REFERENCES estFornecedor(idFornecedor),
  vlUltValor REAL,
  PRIMARY KEY (idItem, idFornecedor)
);
CREATE INDEX ixItemFornecedorFornecedor ON estItemFornecedor (idFornecedor);

CREATE TABLE estComposicaoItem (
  idComposicaoItem INTEGER PRIMARY KEY,
  idItemPai INTEGER NOT NULL REFERENCES estItem(idItem),
  idItem INTEGER NOT NULL REFERENCES estItem(idItem),
  qtItem REAL NOT NULL DEFAULT 0,
  idUnidade INTEGER REFERENCES estUnidade(idUnidade),
  vlCusto REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixComposicaoPai ON estComposicaoItem (idItemPai);
CREATE INDEX ixComposicaoItem ON estComposicaoItem (idItem);

-- item types a security group may see
CREATE TABLE estGrupoTipoItem (
  idGrupo INTEGER NOT NULL REFERENCES segGrupo(idGrupo),
  idTipoItem INTEGER NOT NULL REFERENCES estTipoItem(idTipoItem),
  PRIMARY KEY (idGrupo, idTipoItem)
);
CREATE INDEX ixGrupoTipoItemTipo ON estGrupoTipoItem (idTipoItem);

-- item groups a user may see
CREATE TABLE estUsuarioGrupo (
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idGrupo INTEGER NOT NULL REFERENCES estGrupo(idGrupo),
  PRIMARY KEY (idUsuario, idGrupo)
);
CREATE INDEX ixUsuarioGrupoGrupo ON estUsuarioGrupo (idGrupo);

-- item types granted to a user directly (besides the security-group path)
CREATE TABLE estUsuarioTipoItem (
  idTipoItem INTEGER NOT NULL REFERENCES estTipoItem(idTipoItem),
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  PRIMARY KEY (idTipoItem, idUsuario)
);
CREATE INDEX ixUsuarioTipoItemUsuario ON estUsuarioTipoItem (idUsuario);
)";

// Stock locations, their users and the stock of every item in every location.
const char *kLocations = R"(
CREATE TABLE estTipoLocal (
  idTipoLocal INTEGER PRIMARY KEY,
  nmTipoLocal VARCHAR(50) NOT NULL
);

CREATE TABLE estLocal (
  idLocal INTEGER PRIMARY KEY,
  nmLocal VARCHAR(50) NOT NULL,
  idFilial INTEGER NOT NULL REFERENCES tbgFilial(idFilial),
  idTipoLocal INTEGER REFERENCES estTipoLocal(idTipoLocal),
  flTombamento BIT NOT NULL DEFAULT 0,
  flDesativado BIT NOT NULL DEFAULT 0,
  flCentroDistribuicao BIT NOT NULL DEFAULT 0,
  flRepasseFlores BIT NOT NULL DEFAULT 0
);
CREATE INDEX ixLocalFilial ON estLocal (idFilial);

-- location types whose keys the windows rely on
INSERT INTO estTipoLocal (idTipoLocal, nmTipoLocal) VALUES (8, 'TOMBAMENTO'), (10, 'CPD');

-- branches served by a data-centre location
CREATE TABLE estCpdLocalFilial (
  idLocalFilial INTEGER PRIMARY KEY,
  idLocal INTEGER NOT NULL REFERENCES estLocal(idLocal),
  idFilial INTEGER NOT NULL REFERENCES tbgFilial(idFilial)
);
CREATE UNIQUE INDEX uxCpdLocalFilial ON estCpdLocalFilial (idLocal, idFilial);

-- the locations whose stock a user may see and move
CREATE TABLE estUsuarioLocal (
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idLocal INTEGER NOT NULL REFERENCES estLocal(idLocal),
  PRIMARY KEY (idUsuario, idLocal)
);
CREATE INDEX ixUsuarioLocalLocal ON estUsuarioLocal (idLocal);

CREATE TABLE estItemLocal (
  idItemLocal INTEGER PRIMARY KEY,
  idItem INTEGER NOT NULL REFERENCES estItem(idItem),
  idLocal INTEGER NOT NULL REFERENCES estLocal(idLocal),
  cdBarras VARCHAR(10),
  qtAtual INTEGER NOT NULL DEFAULT 0,
  qtIdeal INTEGER NOT NULL DEFAULT 0,
  qtSeguranca INTEGER NOT NULL DEFAULT 0,
  qtReposicao INTEGER NOT NULL DEFAULT 0,
  qtTeto INTEGER NOT NULL DEFAULT 0,
  qtDiasCompra INTEGER,
  qtDiasPrazo INTEGER,
  qtRedutor REAL,
  VlPercentualVenda REAL,
  vlCompra REAL NOT NULL DEFAULT 0,
  vlVenda REAL NOT NULL DEFAULT 0,
  vlVendaVista REAL NOT NULL DEFAULT 0,
  vlLocacao REAL NOT NULL DEFAULT 0,
  flDesativado BIT NOT NULL DEFAULT 0,
  dtCadastro DATETIME
);
CREATE UNIQUE INDEX uxItemLocal ON estItemLocal (idItem, idLocal);
CREATE INDEX ixItemLocalLocal ON estItemLocal (idLocal);
CREATE UNIQUE INDEX uxItemLocalBarras ON estItemLocal (cdBarras) WHERE cdBarras IS NOT NULL;
)";

// Movement types, movements and what hangs on them.
const char *kMovements = R"(
CREATE TABLE estTipoMovimento (
  idTipoMovimento INTEGER PRIMARY KEY,
  nmMovimento VARCHAR(50) NOT NULL,
  flEntrada BIT NOT NULL DEFAULT 1,
  flDesativado BIT NOT NULL DEFAULT 0,
  flAutomatico BIT NOT NULL DEFAULT 0,
  flAnexos BIT NOT NULL DEFAULT 0,
  flExibeTelaCorrecao BIT NOT NULL DEFAULT 0
);
-- movement types whose keys the windows and the other systems rely on
INSERT INTO estTipoMovimento (idTipoMovimento, nmMovimento, flEntrada, flAutomatico) VALUES
  (3, 'COMPRA - ENTRADA', 1, 0),
  (6, 'TRANSFERÊNCIA - ENTRADA', 1, 1),
  (12, 'BAIXA DE OS / VENDA', 0, 1),
  (13, 'CADASTRO INICIAL', 1, 1),
  (50, 'TRANSFERÊNCIA - SAÍDA', 0, 1),
  (99, 'DOAÇÃO', 0, 0),
  (247, 'SAÍDA DO CAMINHÃO - ORDEM DE COMPRA', 0, 1);

-- flAlterouEstoque: whether this movement changed qtAtual, so that deleting it undoes exactly
-- what it did (an opening record or a "Sem Contagem" movement changed nothing).
CREATE TABLE estMovimento (
  idMovimento INTEGER PRIMARY KEY,
  dtMovimento DATETIME NOT NULL,
  dsMovimento VARCHAR(250),
  qtMovimento INTEGER NOT NULL DEFAULT 0,
  vlMovimento REAL,
  cdDocumento VARCHAR(20),
  idItemLocal INTEGER NOT NULL REFERENCES estItemLocal(idItemLocal),
  idTipoMovimento INTEGER NOT NULL REFERENCES estTipoMovimento(idTipoMovimento),
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  idLocalTransferencia INTEGER REFERENCES estLocal(idLocal),
  idOS INTEGER,
  idMovimentoConfirma INTEGER REFERENCES estMovimento(idMovimento),
  vlAlteracaoItemLocal REAL,
  vlCompraRateio REAL,
  flAlterouEstoque BIT NOT NULL DEFAULT 0
);
CREATE INDEX ixMovimentoItemLocal ON estMovimento (idItemLocal);
CREATE INDEX ixMovimentoData ON estMovimento (dtMovimento);
CREATE INDEX ixMovimentoTipo ON estMovimento (idTipoMovimento);
CREATE INDEX ixMovimentoConfirma ON estMovimento (idMovimentoConfirma);

CREATE TABLE estArquivoMovimento (
  idArquivoMovimento INTEGER PRIMARY KEY,
  idMovimento INTEGER NOT NULL REFERENCES estMovimento(idMovimento),
  nmArquivo VARCHAR(250) NOT NULL,
  dsTamanho VARCHAR(150),
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  dtEnviado DATETIME
);
CREATE INDEX ixArquivoMovimento ON estArquivoMovimento (idMovimento);

CREATE TABLE estTipoMovimentoBloqueiaItem (
  idRegistro INTEGER PRIMARY KEY,
  idTipoMovimento INTEGER NOT NULL REFERENCES estTipoMovimento(idTipoMovimento),
  idItem INTEGER NOT NULL REFERENCES estItem(idItem)
);
CREATE UNIQUE INDEX uxTipoMovimentoBloqueiaItem ON estTipoMovimentoBloqueiaItem (idTipoMovimento, idItem);

-- a movement type is usable by the users of a security group or by one user
CREATE TABLE segVisibilidadeTipoMovimento (
  idVisibilidadeTipoMovimento INTEGER PRIMARY KEY,
  idTipoMovimento INTEGER NOT NULL REFERENCES estTipoMovimento(idTipoMovimento),
  idGrupo INTEGER REFERENCES segGrupo(idGrupo),
  idUsuario INTEGER REFERENCES segUsuario(idPessoa)
);
CREATE INDEX ixVisibilidadeTipoMovimento ON segVisibilidadeTipoMovimento (idTipoMovimento);
)";

// Transfers between locations: a transfer is a type-50 exit of the source item local whose
// idLocalTransferencia is the destination; accepting it writes a type-6 entry and points the exit's
// idMovimentoConfirma at it. The receiver may ask the sender to delete it: one request row, pending
// while dtAprovado is NULL. The request keeps copies of the transfer, which may be gone later, so
// idMovimento has no foreign key.
const char *kTransfers = R"(
CREATE TABLE estMovimentoTransferenciaExclusao (
  idMovimentoExclusao INTEGER PRIMARY KEY,
  idMovimento INTEGER NOT NULL,
  dtMovimento DATETIME,
  qtMovimento INTEGER,
  idUsuarioMovimento INTEGER REFERENCES segUsuario(idPessoa),
  idItemLocal INTEGER REFERENCES estItemLocal(idItemLocal),
  idLocalTransferencia INTEGER REFERENCES estLocal(idLocal),
  idUsuarioSolicita INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  dsSolicitacao VARCHAR(500) NOT NULL,
  dtSolicitacao DATETIME NOT NULL,
  dtAprovado DATETIME
);
CREATE INDEX ixTransferenciaExclusaoMovimento ON estMovimentoTransferenciaExclusao (idMovimento);
-- one pending request per transfer
CREATE UNIQUE INDEX uxTransferenciaExclusaoPendente ON estMovimentoTransferenciaExclusao (idMovimento) WHERE dtAprovado IS NULL;

-- transfers still awaiting acceptance, by destination and by sender (side bar, pending watch)
CREATE INDEX ixMovimentoTransferenciaDestino ON estMovimento (idLocalTransferencia, dtMovimento) WHERE idTipoMovimento = 50 AND idMovimentoConfirma IS NULL;
CREATE INDEX ixMovimentoTransferenciaEnviada ON estMovimento (idUsuario, dtMovimento) WHERE idTipoMovimento = 50 AND idMovimentoConfirma IS NULL;
-- movements of one item local newest first (the movement list, stock history)
CREATE INDEX ixMovimentoItemLocalId ON estMovimento (idItemLocal, idMovimento);
)";

// Only a confirmed transfer-out names its entry: the index of idMovimentoConfirma keeps those rows
// alone, so a search for the unconfirmed ones (IS NULL, most of the table) never walks it and the
// planner takes the pending-transfer indexes instead.
const char *kConfirmaPreenchido = R"(
DROP INDEX ixMovimentoConfirma;
CREATE INDEX ixMovimentoConfirmaPreenchido ON estMovimento (idMovimentoConfirma) WHERE idMovimentoConfirma IS NOT NULL;
)";

// Views with the names and formulas the windows read.
const char *kViews = R"(
CREATE VIEW vwestLocal AS
SELECT L.idLocal, L.nmLocal, L.idFilial, F.nmFilial, F.idRegional, F.idFilialAdministrativa, F.idEmpresa,
       L.idTipoLocal, (F.nmFilial || ' - ' || L.nmLocal) COLLATE CI_AS AS nmLocalCompleto,
       L.flDesativado, L.flTombamento, L.flCentroDistribuicao, L.flRepasseFlores, F.flDesativada AS FilialDesativada
FROM estLocal L
JOIN tbgFilial F ON F.idFilial = L.idFilial;

-- One row per item local with what the windows show beside it. Item-local columns keep their
-- names; the item's prices are vlCatalogo (purchase) and vlVendaCatalogo (sale); the location's
-- flags are LocalDesativado and flLocalTombamento.
CREATE VIEW vwItemLocal AS
SELECT IL.idItemLocal, IL.idItem, IL.idLocal, IL.cdBarras, IL.qtAtual, IL.qtIdeal, IL.qtSeguranca, IL.qtReposicao,
       IL.qtTeto, IL.qtDiasCompra, IL.qtDiasPrazo, IL.qtRedutor, IL.VlPercentualVenda, IL.vlCompra, IL.vlVenda,
       IL.vlVendaVista, IL.vlLocacao, IL.flDesativado,
       I.nmItem, I.cdTombamento, I.flTombamento, I.flSemContagem, I.idGrupo, I.idTipoItem, I.idUnidade, I.idFabricante,
       I.vlRateio, I.vlCompra AS vlCatalogo, I.vlVenda AS vlVendaCatalogo, I.flDesativado AS ItemDesativado,
       I.flLocacao, I.flVenda, I.flParcelado, I.flPermiteCompraEntrada, I.flPedido,
       U.nmUnidade, U.sgUnidade, G.nmGrupo, T.nmTipoItem,
       L.nmLocal, L.idFilial, F.nmFilial, F.idRegional, F.idFilialAdministrativa, L.idTipoLocal,
       (F.nmFilial || ' - ' || L.nmLocal) COLLATE CI_AS AS nmLocalCompleto,
       L.flDesativado AS LocalDesativado, L.flTombamento AS flLocalTombamento, L.flCentroDistribuicao
FROM estItemLocal IL
JOIN estItem I ON I.idItem = IL.idItem
JOIN estUnidade U ON U.idUnidade = I.idUnidade
JOIN estGrupo G ON G.idGrupo = I.idGrupo
JOIN estTipoItem T ON T.idTipoItem = I.idTipoItem
JOIN estLocal L ON L.idLocal = IL.idLocal
JOIN tbgFilial F ON F.idFilial = L.idFilial;

-- Cost of a composed item and the suggested sale price from its two percentages:
--   cost      = sum of component quantity x unit cost
--   price     = cost x (1 + markup%) / (1 - tax%)   (tax is charged on the sale price)
--   tax       = price x tax%
--   margin    = price - cost - tax   (= cost x markup%)
--   margin %  = margin / price
CREATE VIEW vwEstComposicaoItem AS
SELECT C.idItem, C.vlCustoProduto, C.vlPrecoVendaSugerido,
       C.vlPrecoVendaSugerido - C.vlCustoProduto - C.vlImpostoAPagar AS vlMargem,
       CASE WHEN C.vlPrecoVendaSugerido > 0
            THEN (C.vlPrecoVendaSugerido - C.vlCustoProduto - C.vlImpostoAPagar) * 100.0 / C.vlPrecoVendaSugerido
            ELSE 0 END AS vlPercentualMargem,
       C.vlPercentualMarkup, C.vlPercentualImposto, C.vlImpostoAPagar
FROM (
  SELECT B.idItem, B.vlCustoProduto, B.vlPercentualMarkup, B.vlPercentualImposto, B.vlPrecoVendaSugerido,
         B.vlPrecoVendaSugerido * B.vlPercentualImposto / 100.0 AS vlImpostoAPagar
  FROM (
    SELECT A.idItem, A.vlCustoProduto, A.vlPercentualMarkup, A.vlPercentualImposto,
           CASE WHEN A.vlPercentualImposto < 100
                THEN A.vlCustoProduto * (1 + A.vlPercentualMarkup / 100.0) / (1 - A.vlPercentualImposto / 100.0)
                ELSE 0 END AS vlPrecoVendaSugerido
    FROM (
      SELECT I.idItem, SUM(CI.qtItem * CI.vlCusto) AS vlCustoProduto,
             I.vlPercentualMarkup, I.vlPercentualImposto
      FROM estItem I
      JOIN estComposicaoItem CI ON CI.idItemPai = I.idItem
      GROUP BY I.idItem, I.vlPercentualMarkup, I.vlPercentualImposto
    ) A
  ) B
) C;

-- item types a user sees through a security group
CREATE VIEW vwVisibilidadeTipoItem AS
SELECT DISTINCT T.idTipoItem, T.nmTipoItem, T.flAtivo, UG.idPessoa AS idUsuario
FROM estTipoItem T
JOIN estGrupoTipoItem GT ON GT.idTipoItem = T.idTipoItem
JOIN segUsuarioGrupo UG ON UG.idGrupo = GT.idGrupo;

-- item types a user sees through a security group or a direct grant
CREATE VIEW vwVisibilidadeTipoItemUsuario AS
SELECT idTipoItem, nmTipoItem, flAtivo, idUsuario FROM vwVisibilidadeTipoItem
UNION
SELECT T.idTipoItem, T.nmTipoItem, T.flAtivo, UT.idUsuario
FROM estTipoItem T
JOIN estUsuarioTipoItem UT ON UT.idTipoItem = T.idTipoItem;

-- movement types a user may use (through a security group or directly)
CREATE VIEW vwVisibilidadeTipoMovimento AS
SELECT TM.idTipoMovimento, TM.nmMovimento, TM.flEntrada, TM.flDesativado, TM.flAutomatico, TM.flAnexos, UG.idPessoa AS idUsuario
FROM estTipoMovimento TM
JOIN segVisibilidadeTipoMovimento V ON V.idTipoMovimento = TM.idTipoMovimento
JOIN segUsuarioGrupo UG ON UG.idGrupo = V.idGrupo
UNION
SELECT TM.idTipoMovimento, TM.nmMovimento, TM.flEntrada, TM.flDesativado, TM.flAutomatico, TM.flAnexos, V.idUsuario
FROM estTipoMovimento TM
JOIN segVisibilidadeTipoMovimento V ON V.idTipoMovimento = TM.idTipoMovimento
WHERE V.idUsuario IS NOT NULL;
)";

// The server's planner guesses how many items a "name contains" search keeps from a fixed share
// per letter typed (a few dozen rows of 100,000) and then sorts every match before the first page,
// instead of walking the name index until a page is full. Statistics on the lower-case name (the
// form the search compares) give it the real share. The embedded engine has no use for them.
const char *kEstatisticaNomeItem = R"(
CREATE STATISTICS stxItemNomeMinusculo ON (lower(nmItem::text)) FROM estItem;
ANALYZE estItem;
)";

}

// Returns the inventory area's parts, building a fresh value on each call. The step numbers follow
// the dependencies between blocks. Step 340 (views) joins tables from 300 to 330, and step 400
// adds partial indexes to estMovimento, which 330 creates. Step 410 drops ixMovimentoConfirma,
// which only 330 creates, and its DROP has no IF EXISTS, so it fails if run before 330 or a second
// time. In step 400, the partial unique index on requests rejects a second pending request for the
// same idMovimento. Once dtAprovado is filled, the old row leaves that index and a new request for
// the transfer is accepted.
AreaParts inventoryArea()
{
    // One schema name is shared by every step below, including the server-only statistics step.
    const QString main = QStringLiteral("main");
    // Entries whose function is nullptr carry only SQL, while the two demo entries carry an empty
    // QString and a fill function instead. The entries are not written in number order: 390
    // precedes 400, and 420 is written last although 490 is higher. The statistics text goes
    // through QString::fromUtf8 and Schema::serverOnly rather than ddl, because it uses PostgreSQL
    // syntax (CREATE STATISTICS and a ::text cast). The trailing empty braces leave the last
    // AreaParts member default-initialised. Step 490, fillDemoMovimentos, carries a higher number
    // than both the transfer indexes at 400 and the partial confirmation index at 410.
    AreaParts parts{Area::Inventory,
            {
                {300, main, ddl({kRegistries}), nullptr},
                {310, main, ddl({kCatalog}), nullptr},
                {320, main, ddl({kLocations}), nullptr},
                {330, main, ddl({kMovements}), nullptr},
                {340, main, ddl({kViews}), nullptr},
                // demo rows need every table above and the branches and users of the earlier areas
                {390, main, QString(), Inventory::fillDemo},
                {400, main, ddl({kTransfers}), nullptr},
                {410, main, ddl({kConfirmaPreenchido}), nullptr},
                {490, main, QString(), Inventory::fillDemoMovimentos},
                Schema::serverOnly(420, main, QString::fromUtf8(kEstatisticaNomeItem)),
            },
            [] {
                // The callback only registers procedures and creates no rows. The core, purchase
                // and balance registrations run in that order each time it is called, and
                // AreaParts decides when that happens. The views in step 340 encode the
                // composed-item pricing. With cost 100, markup 30 and tax 20, the suggested price
                // is 100 × 1.3 / 0.8 = 162.5, the tax is 32.5, and the margin is 30 (cost ×
                // markup), about 18.46 percent of the price. A tax of 100 or more yields price 0,
                // and a price of 0 yields margin percentage 0.
                Inventory::registerProcedures();
                // Purchase procedures are registered after the core ones within the same callback.
                Inventory::registerProceduresCompras();
                // Balance procedures are registered last within the callback.
                Inventory::registerProceduresBalanco();
            },
            {}};
    // Appends the purchase steps and then the balance steps after the core list; C++17 evaluates
    // chained << left to right, so stepsCompras() runs before stepsBalanco(). These steps carry
    // their own numbers and are not merged into the brace list above.
    parts.steps << Inventory::stepsCompras() << Inventory::stepsBalanco();
    // The returned value includes the appended purchase and balance steps together with the
    // registration callback.
    return parts;
}

}
