/*
 * Declares the documents area's tables and installs them as steps of the area. kProtocolos holds
 * the whole DDL as one script. Lookup tables come first, then proProtocolo, the numbering counter,
 * history and attachments, so every REFERENCES target defined in the script is created before the
 * tables that use it. documentsArea returns two steps in "main", the DDL and then the demo fill,
 * and hands over the procedure registration.
 */
#include "centraldb/Steps.h"
#include "centraldb/documents/DocumentsInternal.h"

// Document protocols: requests filed with another sector (destination and subject), their status
// tables, the handling sector's history and equipment, and the attached files' stored names.
namespace Schema {

namespace {

// segUsuario and tbgFilial are referenced here but created elsewhere. The counter row starts at 0,
// so the first protocol handed out gets number 1. Attachment names carry a unique index across all
// protocols, which arquivoInsere checks before inserting.
const char *kProtocolos = R"(
CREATE TABLE proDestino (
  idDestino INTEGER PRIMARY KEY,
  nmDestino VARCHAR(50) NOT NULL
);

CREATE TABLE proAssuntoDestino (
  idAssunto INTEGER PRIMARY KEY,
  dsAssunto VARCHAR(100) NOT NULL,
  idDestino INTEGER NOT NULL REFERENCES proDestino(idDestino)
);
CREATE INDEX ixAssuntoDestino ON proAssuntoDestino (idDestino);

CREATE TABLE proStatusSolicitacao (
  idStatusSolicitacao INTEGER PRIMARY KEY,
  nmStatusSolicitacao VARCHAR(50) NOT NULL
);

CREATE TABLE proStatusProducao (
  idStatusProducao INTEGER PRIMARY KEY,
  nmStatusProducao VARCHAR(50) NOT NULL
);

CREATE TABLE proEquipamento (
  idEquipamento INTEGER PRIMARY KEY,
  nnTombamentoGVX INTEGER,
  nmMarca VARCHAR(50),
  dsModelo VARCHAR(50),
  dsEquipamento VARCHAR(100),
  idTipoEquipamento INTEGER
);

-- nnProtocolo is handed out by SPIproProtocolo2 from proNumeracaoProtocolo, never typed.
CREATE TABLE proProtocolo (
  idProtocolo INTEGER PRIMARY KEY,
  nnProtocolo INTEGER NOT NULL,
  dtProtocolo DATETIME NOT NULL,
  dsTitulo VARCHAR(50) NOT NULL,
  dsEmail VARCHAR(50),
  dsTelefone VARCHAR(30),
  dsSolicitacao VARCHAR(4000),
  idSolicitante INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idFilial INTEGER REFERENCES tbgFilial(idFilial),
  idStatusSolicitacao INTEGER NOT NULL REFERENCES proStatusSolicitacao(idStatusSolicitacao),
  idStatusProducao INTEGER NOT NULL REFERENCES proStatusProducao(idStatusProducao),
  dtPrevisao DATETIME,
  dtConclusao DATETIME,
  nmResponsavel VARCHAR(100),
  idAssunto INTEGER REFERENCES proAssuntoDestino(idAssunto),
  flRejeicaoLida BIT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX uxProtocoloNumero ON proProtocolo (nnProtocolo);
-- the requester's own list and inbox
CREATE INDEX ixProtocoloSolicitanteData ON proProtocolo (idSolicitante, dtProtocolo);
CREATE INDEX ixProtocoloSolicitanteProducao ON proProtocolo (idSolicitante, idStatusProducao);
CREATE INDEX ixProtocoloSolicitanteSolicitacao ON proProtocolo (idSolicitante, idStatusSolicitacao);

-- One row: the last protocol number handed out (raised in one statement, so two workstations
-- never get the same number).
CREATE TABLE proNumeracaoProtocolo (
  idNumeracao INTEGER PRIMARY KEY,
  nnUltimo INTEGER NOT NULL
);
INSERT INTO proNumeracaoProtocolo (idNumeracao, nnUltimo) VALUES (1, 0);

CREATE TABLE proHistorico (
  idHistorico INTEGER PRIMARY KEY,
  dtHistorico DATETIME NOT NULL,
  dsHistorico VARCHAR(4000),
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  idProtocolo INTEGER NOT NULL REFERENCES proProtocolo(idProtocolo),
  idEquipamento INTEGER REFERENCES proEquipamento(idEquipamento)
);
CREATE INDEX ixHistoricoProtocolo ON proHistorico (idProtocolo, dtHistorico);

-- nmArquivo: the stored name ("yymmddHHMMSS-<cleaned name>"), one object key under "protocolo/",
-- so it is unique over every protocol.
CREATE TABLE ProArquivoProtocolo (
  idArquivoProtocolo INTEGER PRIMARY KEY,
  idProtocolo INTEGER NOT NULL REFERENCES proProtocolo(idProtocolo),
  nmArquivo VARCHAR(250) NOT NULL,
  dsTamanho VARCHAR(30)
);
CREATE UNIQUE INDEX uxArquivoProtocoloNome ON ProArquivoProtocolo (nmArquivo);
CREATE INDEX ixArquivoProtocolo ON ProArquivoProtocolo (idProtocolo);
)";

}

// The step at 1000 runs the DDL and has no callback. The step at 1090 has no SQL and only calls
// fillDemo with the database. registerProcedures is passed to the area to install the handlers,
// and the last member is left empty.
AreaParts documentsArea()
{
    const QString main = QStringLiteral("main");
    return {Area::Documents,
            {
                {1000, main, ddl({kProtocolos}), nullptr},
                // demo rows need the users and branches of the shell area
                {1090, main, QString(), Documents::fillDemo},
            },
            Documents::registerProcedures,
            {}};
}

}
