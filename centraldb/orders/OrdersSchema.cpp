/*
 * Declares the orders area's tables as DDL text and returns them as numbered steps for the
 * migration. Step 5000 builds the funeral components, contracts, orders, status history and sales,
 * plus the flower-shop components, in the main catalogue. Step 5010 builds the flower-shop orders
 * in the dbTrevamo catalogue. Steps 5090 and 5091 carry no DDL and only run the demo fillers.
 * funStatusOs is seeded with rows 1, 2 and 3, the same values as the kStatusOS constants the stock
 * windows use.
 */
#include "centraldb/Steps.h"
#include "centraldb/orders/OrdersInternal.h"

// Funeral service orders and component sales (written by the funeral-services system, issued
// from stock here), and the flower-shop orders of the flower-shop catalogue (dbTrevamo).
namespace Schema {

namespace {

// Components (products and services) of the funeral service, contracts, orders and sales. A
// component or sub-component row with idMovimento set has been taken out of stock.
const char *kFuneral = R"(
CREATE TABLE funComponente (
  idComponente INTEGER PRIMARY KEY,
  nmComponente VARCHAR(100) NOT NULL,
  vlComponente REAL NOT NULL DEFAULT 0,
  idItem INTEGER REFERENCES estItem(idItem),
  flDesativado BIT NOT NULL DEFAULT 0
);
CREATE INDEX ixComponenteItem ON funComponente (idItem);

CREATE VIEW vwComponente AS
SELECT C.idComponente, C.nmComponente, C.vlComponente, C.idItem, C.flDesativado
FROM funComponente C;

CREATE TABLE cntContrato (
  idContrato INTEGER PRIMARY KEY,
  cdContrato VARCHAR(20) NOT NULL,
  idPessoa INTEGER REFERENCES tbgPessoa(idPessoa),
  dtContrato DATETIME
);
CREATE INDEX ixContratoCodigo ON cntContrato (cdContrato);

CREATE TABLE funStatusOs (
  idStatusOS INTEGER PRIMARY KEY,
  nmStatusOS VARCHAR(50) NOT NULL
);
INSERT INTO funStatusOs (idStatusOS, nmStatusOS) VALUES (1, 'ABERTA'), (2, 'EXECUTADA'), (3, 'ITENS BAIXADOS');

-- idFilial registered the order, idFilialDestino serves it; dtExecutada is set on execution.
-- dsNotaFiscal fits the issuing movement's document ("NF da OS: " + number, 20 characters).
CREATE TABLE funOS (
  idOS INTEGER PRIMARY KEY,
  cdOS INTEGER NOT NULL,
  dtOS DATETIME NOT NULL,
  idStatusOS INTEGER NOT NULL REFERENCES funStatusOs(idStatusOS),
  idPessoaSolicitante INTEGER REFERENCES tbgPessoa(idPessoa),
  idPessoaFalecida INTEGER REFERENCES tbgPessoa(idPessoa),
  idContrato INTEGER REFERENCES cntContrato(idContrato),
  dsNotaFiscal VARCHAR(10),
  idFilial INTEGER REFERENCES tbgFilial(idFilial),
  idFilialDestino INTEGER REFERENCES tbgFilial(idFilial),
  dtExecutada DATETIME
);
CREATE UNIQUE INDEX uxOSCodigo ON funOS (cdOS);
CREATE INDEX ixOSContrato ON funOS (idContrato);
CREATE INDEX ixOSSolicitante ON funOS (idPessoaSolicitante);
CREATE INDEX ixOSFalecida ON funOS (idPessoaFalecida);
-- open and executed orders by branch (the pending-acceptance watch)
CREATE INDEX ixOSStatusFilial ON funOS (idStatusOS, idFilial);
CREATE INDEX ixOSStatusFilialDestino ON funOS (idStatusOS, idFilialDestino);

CREATE TABLE funOSHistoricoStatus (
  idHistoricoStatus INTEGER PRIMARY KEY,
  idOS INTEGER NOT NULL REFERENCES funOS(idOS),
  idStatusOSAnterior INTEGER,
  idStatusOS INTEGER NOT NULL,
  dsAlteracaoStatus VARCHAR(250),
  nmUsuario VARCHAR(100),
  idUsuario INTEGER,
  dtAlteracao DATETIME NOT NULL
);
CREATE INDEX ixOSHistoricoStatus ON funOSHistoricoStatus (idOS);

CREATE TABLE funComponenteOS (
  idComponenteOS INTEGER PRIMARY KEY,
  idOS INTEGER NOT NULL REFERENCES funOS(idOS),
  idComponente INTEGER NOT NULL REFERENCES funComponente(idComponente),
  qtComponente INTEGER NOT NULL DEFAULT 1,
  vlComponente REAL NOT NULL DEFAULT 0,
  vlDesconto REAL NOT NULL DEFAULT 0,
  idMovimento INTEGER REFERENCES estMovimento(idMovimento)
);
CREATE INDEX ixComponenteOS ON funComponenteOS (idOS);

CREATE TABLE funSubComponenteOS (
  idSubComponenteOS INTEGER PRIMARY KEY,
  idComponenteOS INTEGER NOT NULL REFERENCES funComponenteOS(idComponenteOS),
  idSubComponente INTEGER NOT NULL REFERENCES funComponente(idComponente),
  qtSubComponenteOS INTEGER NOT NULL DEFAULT 1,
  idMovimento INTEGER REFERENCES estMovimento(idMovimento)
);
CREATE INDEX ixSubComponenteOS ON funSubComponenteOS (idComponenteOS);

CREATE TABLE funVenda (
  idVenda INTEGER PRIMARY KEY,
  cdVenda INTEGER NOT NULL,
  dtVenda DATETIME NOT NULL,
  idPessoa INTEGER REFERENCES tbgPessoa(idPessoa),
  idOS INTEGER REFERENCES funOS(idOS)
);
CREATE UNIQUE INDEX uxVendaCodigo ON funVenda (cdVenda);
CREATE INDEX ixVendaPessoa ON funVenda (idPessoa);

CREATE TABLE funComponenteVenda (
  idComponenteVenda INTEGER PRIMARY KEY,
  idVenda INTEGER NOT NULL REFERENCES funVenda(idVenda),
  idComponente INTEGER NOT NULL REFERENCES funComponente(idComponente),
  qtComponente INTEGER NOT NULL DEFAULT 1,
  vlComponente REAL NOT NULL DEFAULT 0,
  vlDesconto REAL NOT NULL DEFAULT 0,
  idMovimento INTEGER REFERENCES estMovimento(idMovimento)
);
CREATE INDEX ixComponenteVenda ON funComponenteVenda (idVenda);

CREATE TABLE funSubComponenteVenda (
  idSubComponenteVenda INTEGER PRIMARY KEY,
  idComponenteVenda INTEGER NOT NULL REFERENCES funComponenteVenda(idComponenteVenda),
  idSubComponente INTEGER NOT NULL REFERENCES funComponente(idComponente),
  qtSubComponenteVenda INTEGER NOT NULL DEFAULT 1,
  idMovimento INTEGER REFERENCES estMovimento(idMovimento)
);
CREATE INDEX ixSubComponenteVenda ON funSubComponenteVenda (idComponenteVenda);

-- the movements that issued an order's items
CREATE INDEX ixMovimentoOS ON estMovimento (idOS) WHERE idOS IS NOT NULL;
)";

// The flower shop's components (central catalogue).
const char *kFlowerComponents = R"(
CREATE TABLE floComponente (
  idComponente INTEGER PRIMARY KEY,
  nmComponente VARCHAR(100) NOT NULL,
  flDesativado BIT NOT NULL DEFAULT 0
);
)";

// The flower-shop system's orders (dbTrevamo): one order per branch, one line per component; the
// central shop sends (qtdEnviado, confirmed by the driver) and the branch confirms receipt.
const char *kFlowerOrders = R"(
CREATE TABLE pedido (
  idPedido INTEGER PRIMARY KEY,
  idFilial INTEGER NOT NULL,
  idUsuarioPedido INTEGER,
  dtPedido DATETIME NOT NULL
);
CREATE INDEX ixPedidoFilial ON pedido (idFilial);

CREATE TABLE OrdemCompra_Pedido (
  idOrdemCompraPedido INTEGER PRIMARY KEY,
  idPedido INTEGER NOT NULL REFERENCES pedido(idPedido),
  idOrdemCompra INTEGER NOT NULL
);
CREATE INDEX ixOrdemCompraPedido ON OrdemCompra_Pedido (idPedido);

CREATE TABLE item_pedido (
  id INTEGER PRIMARY KEY,
  idPedido INTEGER NOT NULL REFERENCES pedido(idPedido),
  idComponente INTEGER NOT NULL,
  qtdItem INTEGER NOT NULL DEFAULT 0,
  qtdEnviado INTEGER,
  qtdRecebido INTEGER,
  dtRecebido DATETIME,
  idUsuarioMotorista INTEGER,
  dtConfirmacaoMotorista DATETIME
);
CREATE INDEX ixItemPedido ON item_pedido (idPedido);
-- lines sent and not yet received (the pending-acceptance watch)
CREATE INDEX ixItemPedidoPendente ON item_pedido (idPedido, dtConfirmacaoMotorista) WHERE qtdRecebido IS NULL AND qtdEnviado IS NOT NULL;
)";

}

// Each part is a step number, a catalogue, its DDL and an optional demo filler. A database records
// every applied number in that catalogue's _passo table and never runs a recorded step again. A
// table added later therefore needs a new step number; editing the DDL of 5000 would never reach
// databases that already hold it.
AreaParts ordersArea()
{
    // schemaOf maps these names to the schemas main and dbtrevamo, and during each step the
    // search_path points there. The unqualified names in kFlowerOrders therefore land in
    // dbtrevamo.
    const QString main = QStringLiteral("main"), trevamo = QStringLiteral("dbTrevamo");
    // Step 5000 also indexes estMovimento and references estItem, so it must run after the steps
    // that create those tables. The demo steps run their filler only on a catalogue created as a
    // demo, but their numbers are recorded either way.
    return {Area::Orders,
            {
                {5000, main, ddl({kFuneral, kFlowerComponents}), nullptr},
                {5010, trevamo, ddl({kFlowerOrders}), nullptr},
                // demo rows need the stock, fleet and asset tables of the earlier areas
                {5090, main, QString(), Orders::fillDemo},
                {5091, main, QString(), Orders::fillDemoVigiados},
            },
            Orders::registerProcedures,
            {}};
}

}
