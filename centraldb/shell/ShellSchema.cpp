/*
 * Defines the Shell area's database as SQL text blocks in an anonymous namespace, and shellArea
 * groups them into numbered steps, each applied to one catalogue: main for places, people,
 * security, sessions, messages and the blocking tables, and dbFolha for payroll. Every block
 * refers only to tables created earlier in its own text, by an earlier block of the same step, or
 * by an earlier step. So the steps must be applied in ascending order, 100 to 103. The holiday
 * view is kept outside the steps because it joins main and dbFolha, and SQLite only lets a TEMP
 * view reach into another attached catalogue.
 */
#include "centraldb/shell/ShellData.h"
#include "centraldb/Steps.h"

// Security, people, companies, branches, parameters, login, main window and the pending-acceptance
// blocking. Payroll (dbFolha) holds employees, careers and holidays. Each block below is named
// after what it holds; the step table at the end says which blocks make each step. A step that
// has shipped never changes: a change is a new step.
namespace Schema {

namespace {

// Company-wide parameters read by the programs (cntParametro).
const char *kParametros = R"(
CREATE TABLE cntParametro (
  idParametro INTEGER PRIMARY KEY,
  nmParametro VARCHAR(100),
  vlInteger INTEGER,
  vlFloat REAL,
  vlBoolean BIT,
  vlString VARCHAR(500),
  vlTexto VARCHAR(500),
  vlData DATETIME
);
)";

// Regions, companies, administrative branches, branches and departments.
const char *kLugares = R"(
CREATE TABLE tbgRegional (
  idRegional INTEGER PRIMARY KEY,
  nmRegional VARCHAR(60) NOT NULL,
  flDesativado BIT NOT NULL DEFAULT 0
);

CREATE TABLE tbgEmpresa (
  idEmpresa INTEGER PRIMARY KEY,
  nmFantasia VARCHAR(100) NOT NULL,
  nmRazaoSocial VARCHAR(150),
  cdCNPJ VARCHAR(14),
  flDesativado BIT NOT NULL DEFAULT 0
);

CREATE TABLE tbgFilialAdministrativa (
  idFilialAdministrativa INTEGER PRIMARY KEY,
  nmFilialAdministrativa VARCHAR(60) NOT NULL,
  idRegional INTEGER REFERENCES tbgRegional(idRegional),
  flDesativada BIT NOT NULL DEFAULT 0
);

CREATE TABLE tbgFilial (
  idFilial INTEGER PRIMARY KEY,
  nmFilial VARCHAR(60) NOT NULL,
  idEmpresa INTEGER REFERENCES tbgEmpresa(idEmpresa),
  idFilialAdministrativa INTEGER REFERENCES tbgFilialAdministrativa(idFilialAdministrativa),
  idRegional INTEGER REFERENCES tbgRegional(idRegional),
  cdCNPJ VARCHAR(14),
  flDesativada BIT NOT NULL DEFAULT 0
);
CREATE INDEX ixTbgFilial_idEmpresa ON tbgFilial(idEmpresa);

CREATE TABLE tbgDepartamento (
  idDepartamento INTEGER PRIMARY KEY,
  nmDepartamento VARCHAR(60) NOT NULL,
  flDesativado BIT NOT NULL DEFAULT 0
);
)";

// People and their natural-person half.
const char *kPessoas = R"(
CREATE TABLE tbgPessoa (
  idPessoa INTEGER PRIMARY KEY,
  nmPessoa VARCHAR(100) NOT NULL,
  cdTelefones VARCHAR(200),
  cdFoneSMS VARCHAR(20),
  dsEmail VARCHAR(70),
  flPessoaFisica BIT NOT NULL DEFAULT 1,
  dtCadastro DATETIME
);

CREATE TABLE tbgPessoaFisica (
  idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa(idPessoa),
  cdCPF VARCHAR(11),
  cdRG VARCHAR(20),
  dtNascimento DATETIME,
  flMasculino BIT
);
CREATE INDEX ixTbgPessoaFisica_cdCPF ON tbgPessoaFisica(cdCPF);

CREATE VIEW vwPessoa AS
SELECT P.idPessoa, P.nmPessoa, PF.cdCPF
FROM tbgPessoa P
LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa;
)";

// Working timetables.
const char *kHorarios = R"(
-- Working days and hours ("hh:mm") per weekday.
CREATE TABLE tbgHorarioDeTrabalho (
  idHorarioDeTrabalho INTEGER PRIMARY KEY,
  nmHorarioDeTrabalho VARCHAR(60) NOT NULL,
  flDomingo BIT NOT NULL DEFAULT 0,
  flSegunda BIT NOT NULL DEFAULT 0,
  flTerca BIT NOT NULL DEFAULT 0,
  flQuarta BIT NOT NULL DEFAULT 0,
  flQuinta BIT NOT NULL DEFAULT 0,
  flSexta BIT NOT NULL DEFAULT 0,
  flSabado BIT NOT NULL DEFAULT 0,
  dsHoraIniDomingo VARCHAR(5), dsHoraFimDomingo VARCHAR(5),
  dsHoraIniSegunda VARCHAR(5), dsHoraFimSegunda VARCHAR(5),
  dsHoraIniTerca VARCHAR(5), dsHoraFimTerca VARCHAR(5),
  dsHoraIniQuarta VARCHAR(5), dsHoraFimQuarta VARCHAR(5),
  dsHoraIniQuinta VARCHAR(5), dsHoraFimQuinta VARCHAR(5),
  dsHoraIniSexta VARCHAR(5), dsHoraFimSexta VARCHAR(5),
  dsHoraIniSabado VARCHAR(5), dsHoraFimSabado VARCHAR(5)
);
)";

// Users, operations, security groups and what each user may see.
const char *kUsuarios = R"(
-- dsSenha: MD5 digest of the password as 32 hexadecimal digits (NULL accepts any password).
CREATE TABLE segUsuario (
  idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa(idPessoa),
  nmLogin VARCHAR(30) NOT NULL,
  dsSenha VARCHAR(100),
  idFilial INTEGER REFERENCES tbgFilial(idFilial),
  idDepartamento INTEGER REFERENCES tbgDepartamento(idDepartamento),
  dtInativo DATETIME,
  dtVencimentoSenha DATETIME,
  flBurlaLimiteHorarioExpediente BIT NOT NULL DEFAULT 0,
  flResponsavelPatrimonio BIT NOT NULL DEFAULT 0,
  dtTentativaLogin DATETIME,
  dtUltimoAcesso DATETIME,
  dtAlteracaoSenha DATETIME,
  dtCadastro DATETIME
);
CREATE UNIQUE INDEX uxSegUsuario_nmLogin ON segUsuario(nmLogin);

CREATE TABLE SegOperacao (
  idOperacao INTEGER PRIMARY KEY,
  cdOperacao INTEGER NOT NULL UNIQUE,
  nmOperacao VARCHAR(100)
);

-- flExclusao: 0 = the group grants its operations, 1 = it denies them.
CREATE TABLE SegGrupo (
  idGrupo INTEGER PRIMARY KEY,
  nmGrupo VARCHAR(60) NOT NULL,
  flExclusao BIT NOT NULL DEFAULT 0
);

CREATE TABLE SegOperacaoGrupo (
  idOperacaoGrupo INTEGER PRIMARY KEY,
  idGrupo INTEGER NOT NULL REFERENCES SegGrupo(idGrupo),
  idOperacao INTEGER NOT NULL REFERENCES SegOperacao(idOperacao),
  UNIQUE (idGrupo, idOperacao)
);

CREATE TABLE SegUsuarioGrupo (
  idUsuarioGrupo INTEGER PRIMARY KEY,
  idPessoa INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idGrupo INTEGER NOT NULL REFERENCES SegGrupo(idGrupo),
  UNIQUE (idPessoa, idGrupo)
);
CREATE INDEX ixSegUsuarioGrupo_idGrupo ON SegUsuarioGrupo(idGrupo);

-- Branches a user may log into and work with.
CREATE TABLE segVisibilidadeFilial (
  idVisibilidadeFilial INTEGER PRIMARY KEY,
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idFilial INTEGER NOT NULL REFERENCES tbgFilial(idFilial),
  UNIQUE (idUsuario, idFilial)
);
CREATE INDEX ixSegVisibilidadeFilial_idFilial ON segVisibilidadeFilial(idFilial);

CREATE TABLE segVisibilidadeEmpresa (
  idVisibilidadeEmpresa INTEGER PRIMARY KEY,
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idEmpresa INTEGER NOT NULL REFERENCES tbgEmpresa(idEmpresa),
  UNIQUE (idUsuario, idEmpresa)
);

CREATE VIEW vwUsuario AS
SELECT U.idPessoa AS idUsuario, U.idPessoa, P.nmPessoa AS nmUsuario, U.nmLogin,
       U.nmLogin || ' - ' || P.nmPessoa AS Usuario,
       U.dtInativo, U.idFilial, F.nmFilial, F.idFilialAdministrativa, F.idEmpresa, U.idDepartamento, P.dsEmail
FROM segUsuario U
INNER JOIN tbgPessoa P ON P.idPessoa = U.idPessoa
LEFT JOIN tbgFilial F ON F.idFilial = U.idFilial;
)";

// Programs, their versions, login records and the login pictures.
const char *kSessao = R"(
CREATE TABLE segSistema (
  idSistema INTEGER PRIMARY KEY,
  nmSistema VARCHAR(50) NOT NULL UNIQUE,
  dsSistema VARCHAR(100),
  flAtiva BIT NOT NULL DEFAULT 1
);

-- flVersaoMinima: installing this version is mandatory. dsHashSHA256: digest of the installer,
-- checked after the download when present.
CREATE TABLE segVersaoSistema (
  idVersaoSistema INTEGER PRIMARY KEY,
  idSistema INTEGER NOT NULL REFERENCES segSistema(idSistema),
  nnVersao1 INTEGER NOT NULL,
  nnVersao2 INTEGER NOT NULL,
  nnVersao3 INTEGER NOT NULL,
  nnVersao4 INTEGER NOT NULL,
  dsVersao VARCHAR(8000),
  flAtiva BIT NOT NULL DEFAULT 1,
  flVersaoMinima BIT NOT NULL DEFAULT 0,
  dsArquivoOrigem1 VARCHAR(500),
  dsArquivoOrigem2 VARCHAR(500),
  dsArquivoDestino VARCHAR(260),
  dsParametros VARCHAR(500),
  dsHashSHA256 VARCHAR(64),
  dtCadastro DATETIME
);
CREATE INDEX ixSegVersaoSistema_idSistema ON segVersaoSistema(idSistema);

-- One row per successful login.
CREATE TABLE segConexao (
  idConexao INTEGER PRIMARY KEY,
  idPessoa INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  nmLogin VARCHAR(30),
  nmSistema VARCHAR(50),
  nnVersao VARCHAR(20),
  dtConexao DATETIME NOT NULL
);
CREATE INDEX ixSegConexao_idPessoa ON segConexao(idPessoa, dtConexao);

-- Login picture and banner per company trade name ("-- TODAS AS EMPRESAS --" is the fallback).
CREATE TABLE segImagemSistemas (
  idImagem INTEGER PRIMARY KEY,
  nmFantasiaEmpresa VARCHAR(100) NOT NULL,
  imgLogin BLOB,
  imgPrincipal BLOB,
  cdCorLabels VARCHAR(30),
  dtInicio DATETIME,
  dtFim DATETIME
);
)";

// Messages to users, groups and branches, and the procedure documents.
const char *kMensagens = R"(
CREATE TABLE tbgMensagem (
  idMensagem INTEGER PRIMARY KEY,
  dsTitulo VARCHAR(150) NOT NULL,
  dsMensagem VARCHAR(8000),
  dtCadastro DATETIME,
  nnTipoMensagem INTEGER NOT NULL DEFAULT 2,
  dtInicioCirculacao DATETIME,
  dtFimCirculacao DATETIME,
  flAtiva BIT NOT NULL DEFAULT 1,
  idUsuarioCadastro INTEGER REFERENCES segUsuario(idPessoa)
);

-- A message goes to a group, a user or a branch (one of the three per row).
CREATE TABLE tbgDestinatarioMensagem (
  idDestinatarioMensagem INTEGER PRIMARY KEY,
  idMensagem INTEGER NOT NULL REFERENCES tbgMensagem(idMensagem),
  idGrupo INTEGER REFERENCES SegGrupo(idGrupo),
  idUsuario INTEGER REFERENCES segUsuario(idPessoa),
  idFilial INTEGER REFERENCES tbgFilial(idFilial)
);
CREATE INDEX ixTbgDestinatarioMensagem_idMensagem ON tbgDestinatarioMensagem(idMensagem);

CREATE TABLE tbgMensagemLida (
  idMensagemLida INTEGER PRIMARY KEY,
  idMensagem INTEGER NOT NULL REFERENCES tbgMensagem(idMensagem),
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  dtLeitura DATETIME,
  UNIQUE (idMensagem, idUsuario)
);

CREATE TABLE tbgArquivoMensagem (
  idArquivoMensagem INTEGER PRIMARY KEY,
  idMensagem INTEGER NOT NULL REFERENCES tbgMensagem(idMensagem),
  nmArquivo VARCHAR(255) NOT NULL
);
CREATE INDEX ixTbgArquivoMensagem_idMensagem ON tbgArquivoMensagem(idMensagem);

-- The company's procedure documents, per department (files on the company's web server).
CREATE TABLE tbgArquivosProcedimentos (
  idProcedimento INTEGER PRIMARY KEY,
  nmProcedimento VARCHAR(150) NOT NULL,
  nmArquivo VARCHAR(255) NOT NULL,
  idDepartamento INTEGER NOT NULL REFERENCES tbgDepartamento(idDepartamento),
  flDesativado BIT NOT NULL DEFAULT 0,
  dtCadastro DATETIME
);
)";

// Extra working time requests and the events of a customer's record.
const char *kHoraExtraEventos = R"(
CREATE TABLE tbgStatusSolicitacaoHoraExtra (
  idStatus INTEGER PRIMARY KEY,
  nmStatus VARCHAR(30) NOT NULL
);
INSERT INTO tbgStatusSolicitacaoHoraExtra (idStatus, nmStatus) VALUES
  (1, 'PENDENTE'), (2, 'NEGADA'), (3, 'APROVADA');

-- tempoSolicitado: the end of the working window asked for; approved requests have idStatus 3.
CREATE TABLE tbgSolicitacaoHoraExtra (
  idSolicitacao INTEGER PRIMARY KEY,
  dtSolicitacao DATETIME NOT NULL,
  tempoSolicitado DATETIME NOT NULL,
  idUsuarioSolicita INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idFilialSolicita INTEGER REFERENCES tbgFilial(idFilial),
  dsJustificativa VARCHAR(300) NOT NULL,
  idStatus INTEGER NOT NULL DEFAULT 1 REFERENCES tbgStatusSolicitacaoHoraExtra(idStatus),
  idUsuarioAprova INTEGER REFERENCES segUsuario(idPessoa),
  dtAprovacao DATETIME
);
CREATE INDEX ixTbgSolicitacaoHoraExtra_usuario ON tbgSolicitacaoHoraExtra(idUsuarioSolicita, tempoSolicitado);

CREATE TABLE cntTipoEvento (
  idTipoEvento INTEGER PRIMARY KEY,
  nmTipoEvento VARCHAR(60) NOT NULL
);
INSERT INTO cntTipoEvento (idTipoEvento, nmTipoEvento) VALUES (10, 'ATUALIZAÇÃO CADASTRAL');

-- Events of a customer's record; idContrato NULL when the event concerns no contract.
CREATE TABLE cntEventoContrato (
  idEventoContrato INTEGER PRIMARY KEY,
  dtEvento DATETIME NOT NULL,
  dsSuma VARCHAR(500) NOT NULL,
  flAvisar BIT NOT NULL DEFAULT 0,
  idTipoEvento INTEGER NOT NULL REFERENCES cntTipoEvento(idTipoEvento),
  idContrato INTEGER,
  idPessoa INTEGER REFERENCES tbgPessoa(idPessoa),
  idMotivoCancelamento INTEGER,
  dtCadastro DATETIME
);
CREATE INDEX ixCntEventoContrato_idPessoa ON cntEventoContrato(idPessoa);
)";

// The pending-acceptance blocking: kinds of pending items, watched users and their history.
const char *kBloqueio = R"(
-- Kinds of pending items watched at the start of a session; nmSistemaResolucao is where they are resolved.
CREATE TABLE estTipoAvisoBloqueio (
  idTipoAviso INTEGER PRIMARY KEY,
  nmTipoAviso VARCHAR(100) NOT NULL,
  nmSistemaResolucao VARCHAR(30),
  flDesativado BIT NOT NULL DEFAULT 0
);
INSERT INTO estTipoAvisoBloqueio (idTipoAviso, nmTipoAviso, nmSistemaResolucao, flDesativado) VALUES
  (1, 'TRANSFERÊNCIAS DE ESTOQUE', 'VARNELO', 0),
  (2, 'TRANSFERÊNCIAS DE VEÍCULO', 'VARNELO', 0),
  (3, 'TRANSFERÊNCIAS DE PATRIMÔNIO', 'VARNELO', 0),
  (4, 'TRANSFERÊNCIAS DE FARDAMENTO', 'NORVAS', 0),
  (5, 'BAIXA DE ITENS DE OS PENDENTES', 'VARNELO', 0),
  (6, 'OS ABERTAS PENDENTES', 'CALDEMIR', 0),
  (8, 'ITENS PENDENTES DE CONFIRMAÇÃO DE RECEBIMENTO', 'BROMELTA', 0);

-- qtBloqueia below 1: parameter 9044 applies. flApenasNotifica: only show, never count or block.
CREATE TABLE segUsuarioBloqueioAvisos (
  idBloqueio INTEGER PRIMARY KEY,
  idUsuario INTEGER NOT NULL REFERENCES segUsuario(idPessoa),
  idTipoAviso INTEGER NOT NULL REFERENCES estTipoAvisoBloqueio(idTipoAviso),
  qtVisto INTEGER NOT NULL DEFAULT 0,
  qtBloqueia INTEGER NOT NULL DEFAULT 0,
  nnQtdDias INTEGER NOT NULL DEFAULT 0,
  flApenasNotifica BIT NOT NULL DEFAULT 0,
  idUsuarioRegistro INTEGER REFERENCES segUsuario(idPessoa),
  dtRegistro DATETIME
);
CREATE INDEX ixSegUsuarioBloqueioAvisos_usuario ON segUsuarioBloqueioAvisos(idUsuario, idTipoAviso);

-- Written by the registration procedures; dsHistorico is a JSON object
-- (acao, flApenasNotifica, qtVisto, qtBloqueia, nnQtdDias). Kept when the registration is removed.
CREATE TABLE segUsuarioBloqueioAvisosHistorico (
  idHistorico INTEGER PRIMARY KEY,
  idUsuario INTEGER NOT NULL,
  idTipoAviso INTEGER NOT NULL,
  idUsuarioRegistro INTEGER,
  dtRegistro DATETIME NOT NULL,
  dsHistorico VARCHAR(1000)
);
CREATE INDEX ixSegUsuarioBloqueioAvisosHistorico_usuario ON segUsuarioBloqueioAvisosHistorico(idUsuario, idTipoAviso);
)";

// One registration per user and notice type: the monitors and the administration window read a
// single row. Rows written twice before the index existed keep the last one, as the monitors
// already read them.
const char *kBloqueioUnico = R"(
DELETE FROM segUsuarioBloqueioAvisos
WHERE idBloqueio NOT IN (SELECT MAX(B.idBloqueio) FROM segUsuarioBloqueioAvisos B GROUP BY B.idUsuario, B.idTipoAviso);
CREATE UNIQUE INDEX uxSegUsuarioBloqueioAvisos_usuarioTipo ON segUsuarioBloqueioAvisos(idUsuario, idTipoAviso);
)";

// Payroll: job titles, employees, careers, holidays, uniform requests (dbFolha).
const char *kFolha = R"(
-- The payroll's own copy of the branch names.
CREATE TABLE folFilial (
  idFilial INTEGER PRIMARY KEY,
  nmFilial VARCHAR(60) NOT NULL
);

CREATE TABLE folCargo (
  idCargo INTEGER PRIMARY KEY,
  nmCargo VARCHAR(100) NOT NULL,
  nmUsual VARCHAR(100)
);

CREATE TABLE folCargoNivel (
  idCargoNivel INTEGER PRIMARY KEY,
  idCargo INTEGER NOT NULL REFERENCES folCargo(idCargo),
  nmNivel VARCHAR(30) NOT NULL
);

-- idUsuario: the user (segUsuario.idPessoa of the main catalogue) linked to the employee;
-- idHorarioDeTrabalho: the main catalogue's timetable.
CREATE TABLE folFuncionario (
  idFuncionario INTEGER PRIMARY KEY,
  nmFuncionario VARCHAR(100) NOT NULL,
  cpf VARCHAR(11),
  dtNascimento DATETIME,
  flMasculino BIT,
  cdMatriculaDp VARCHAR(20),
  idUsuario INTEGER,
  idHorarioDeTrabalho INTEGER,
  dtAdmissao DATETIME,
  dtDemissao DATETIME
);
CREATE INDEX ixFolFuncionario_idUsuario ON folFuncionario(idUsuario);

CREATE TABLE folCarreira (
  idCarreira INTEGER PRIMARY KEY,
  idFuncionario INTEGER NOT NULL REFERENCES folFuncionario(idFuncionario),
  idCargo INTEGER REFERENCES folCargo(idCargo),
  idCargoNivel INTEGER REFERENCES folCargoNivel(idCargoNivel),
  idFilial INTEGER REFERENCES folFilial(idFilial),
  dtInicio DATETIME NOT NULL,
  dtFim DATETIME,
  flExigeHorarioExpediente BIT NOT NULL DEFAULT 0
);
CREATE INDEX ixFolCarreira_idFuncionario ON folCarreira(idFuncionario, dtInicio);

-- flInativo: 0 while the holiday still keeps the user deactivated; 1 once the user was reactivated.
CREATE TABLE folFerias (
  idFerias INTEGER PRIMARY KEY,
  idFuncionario INTEGER NOT NULL REFERENCES folFuncionario(idFuncionario),
  dtInicioFerias DATETIME NOT NULL,
  dtFimFerias DATETIME NOT NULL,
  flInativo BIT NOT NULL DEFAULT 0
);
CREATE INDEX ixFolFerias_idFuncionario ON folFerias(idFuncionario);

-- Uniform requests (header) and their items; idLocalMovimento is the stock location that ships them.
CREATE TABLE folSolicitacaoFardamento (
  idSolicitacaoFardamento INTEGER PRIMARY KEY,
  idFuncionario INTEGER NOT NULL REFERENCES folFuncionario(idFuncionario),
  dtSolicitacao DATETIME NOT NULL,
  flDevolucao BIT NOT NULL DEFAULT 0,
  idLocalMovimento INTEGER,
  idUsuarioSolicita INTEGER
);

CREATE TABLE folFardamentoSolicitacao (
  idFardamentoSolicitacao INTEGER PRIMARY KEY,
  idSolicitacaoFardamento INTEGER NOT NULL REFERENCES folSolicitacaoFardamento(idSolicitacaoFardamento),
  idItem INTEGER NOT NULL,
  qtSolicitada INTEGER NOT NULL DEFAULT 0,
  qtEnviada INTEGER,
  dsMedida VARCHAR(20),
  dtEnviada DATETIME,
  idUsuarioEnvia INTEGER,
  dtRecebida DATETIME,
  idUsuarioRecebe INTEGER
);
CREATE INDEX ixFolFardamentoSolicitacao_solicitacao ON folFardamentoSolicitacao(idSolicitacaoFardamento);

-- The latest career record of each employee (latest start, then latest record).
CREATE VIEW vwUltimaCarreiraFuncionario AS
SELECT F.idUsuario, F.idFuncionario, C.idCargo, C.idCargoNivel, C.flExigeHorarioExpediente, F.idHorarioDeTrabalho
FROM folFuncionario F
INNER JOIN folCarreira C ON C.idFuncionario = F.idFuncionario
WHERE C.idCarreira = (SELECT C2.idCarreira FROM folCarreira C2 WHERE C2.idFuncionario = F.idFuncionario
                      ORDER BY C2.dtInicio DESC, C2.idCarreira DESC LIMIT 1);

-- Employees still employed, with their latest career.
CREATE VIEW vwCarreiraAtiva AS
SELECT F.idFuncionario, F.nmFuncionario, F.cpf, FI.nmFilial, C.idFilial, CG.nmUsual AS Cargo, C.idCargo,
       C.idCarreira, F.cdMatriculaDp
FROM folFuncionario F
INNER JOIN folCarreira C ON C.idFuncionario = F.idFuncionario
LEFT JOIN folCargo CG ON CG.idCargo = C.idCargo
LEFT JOIN folFilial FI ON FI.idFilial = C.idFilial
WHERE F.dtDemissao IS NULL
  AND C.idCarreira = (SELECT C2.idCarreira FROM folCarreira C2 WHERE C2.idFuncionario = F.idFuncionario
                      ORDER BY C2.dtInicio DESC, C2.idCarreira DESC LIMIT 1);
)";

// Users kept inactive by a holiday: the deactivation must not be later than the holiday's
// end, so a user deactivated for another reason afterwards is never reactivated by it. A view
// across two catalogues, so it is created on every connection.
const char *kFeriasSessao = R"(
CREATE TEMP VIEW IF NOT EXISTS vwUsuarioDesativadoFerias AS
SELECT U.idPessoa, FE.idFerias, FE.dtFimFerias, FE.flInativo, U.nmLogin
FROM main.segUsuario U
INNER JOIN dbFolha.folFuncionario F ON F.idUsuario = U.idPessoa
INNER JOIN dbFolha.folFerias FE ON FE.idFuncionario = F.idFuncionario
WHERE U.dtInativo IS NOT NULL
  AND date(U.dtInativo) <= date(FE.dtFimFerias);
)";

}

// Builds the area description again on each call. It holds the area tag, the step list, the
// ShellDb::registerProcedures callback, and the per-connection statements. The only per-connection
// statement is the holiday view, converted from UTF-8 so its accented-free SQL reaches Qt as a
// QString.
AreaParts shellArea()
{
    // These strings must match the schema names the SQL uses. kFeriasSessao qualifies its tables
    // with main. and dbFolha., so the payroll catalogue has to be attached under exactly this name
    // for the view to resolve.
    const QString main = QStringLiteral("main"), folha = QStringLiteral("dbFolha");
    // Each entry gives the step number, the catalogue, the combined DDL of its blocks, and an
    // optional ShellDb function, which is nullptr for steps 100 and 103. Step 101 uses segUsuario,
    // tbgFilial, SegGrupo and tbgDepartamento from step 100. Step 103 needs
    // segUsuarioBloqueioAvisos from step 101. Its cleanup keeps MAX(idBloqueio) per user and type:
    // rows 7 and 12 for user 5, type 1 leave only 12, and only then can the unique index be built.
    // In dbFolha, folFuncionario.idUsuario and idHorarioDeTrabalho carry no REFERENCES, since
    // SQLite foreign keys cannot point into another catalogue.
    return {Area::Shell,
            {
                {100, main, ddl({kParametros, kLugares, kPessoas, kHorarios, kUsuarios}), nullptr},
                {101, main, ddl({kSessao, kMensagens, kHoraExtraEventos, kBloqueio}), ShellDb::demoMain},
                {102, folha, ddl({kFolha}), ShellDb::demoFolha},
                {103, main, ddl({kBloqueioUnico}), nullptr},
            },
            ShellDb::registerProcedures,
            {QString::fromUtf8(kFeriasSessao)}};
}

}
