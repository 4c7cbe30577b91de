// The pending-acceptance watch: the monitors of each notice type (counters, limited use, the end
// of the program), their order and failures at the start of a session, the limit of one user
// after another logs in, and the administration window with its dialogs.
#include "tst_login_base.h"

#include "app/InicioSessao.h"
#include "app/pendencias/BloquearUsuariosPorPendenciaDeAceite.h"
#include "app/pendencias/EditausuarioBloqueio.h"
#include "app/pendencias/HistoricoBloqueioAviso.h"
#include "app/pendencias/InclusaoUsuarioPendencia.h"
#include "app/pendencias/Pendencia.h"
#include "app/pendencias/Pendencias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

using namespace LoginTeste;

namespace {

// What a monitor showed before its OK was pressed.
struct Visto {
    // Counts the windows the OK callback saw; it stays 0 when the monitor finds nothing pending
    // and opens no window.
    int vezes = 0;
    // Rows in the pending list; primeira gets the first row's cells in column order and stays
    // empty when there are no rows.
    int linhas = 0;
    QString mensagem, aviso;
    QStringList primeira;
};

// A small stock and order world for user 1 (maria): her storeroom, a location of another user,
// and the tables each notice type reads.
struct Mundo : Base {
    // Marks user 1 as logged in and seeds two locations on branches 1 and 2, tied to users 1 and
    // 4. It also seeds the item-location row 1 in user 4's location, which transfers() moves from,
    // and row 2 in location 1.
    Mundo()
    {
        g().idUsuario = 1;
        g().Logado = true;
        cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (30, 'SOLICITANTE'), (31, 'FALECIDO');
INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (1, 'ESTOQUE');
INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'UNIDADE', 'UN');
INSERT INTO estGrupo (idGrupo, nmGrupo) VALUES (1, 'GERAL');
INSERT INTO estTipoItem (idTipoItem, nmTipoItem) VALUES (1, 'CONSUMO');
INSERT INTO estItem (idItem, nmItem, idUnidade, idGrupo, idTipoItem) VALUES (1, 'CANETA', 1, 1, 1), (2, 'CAMISA', 1, 1, 1);
INSERT INTO estLocal (idLocal, nmLocal, idFilial) VALUES (1, 'ALMOXARIFADO', 1), (2, 'LOJA', 2);
INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (1, 1), (4, 2);
INSERT INTO estItemLocal (idItemLocal, idItem, idLocal, qtAtual) VALUES (1, 1, 2, 50), (2, 1, 1, 50);
)"));
    }
    // Parameter 9044 supplies the view limit. With 5, the first monitored view in
    // exemploTransferenciasDeEstoque leaves both counters at 5.
    void parametro(int avisos) { cat.exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, vlInteger) VALUES (9044, 'AVISOS', %1)").arg(avisos)); }
    // Adds one watch row for a user and notice type, with its seen and blocking counters, grace
    // days and notify-only flag. The parameter order differs from the column order, but each
    // argument fills its own column. The database refuses a second row for the same pair.
    void registra(int tipo, int visto, int bloqueia, bool notifica = false, int dias = 0, int usuario = 1)
    {
        cat.exec(QStringLiteral("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia, nnQtdDias, flApenasNotifica) VALUES (%1, %2, %3, %4, %5, %6)")
                     .arg(usuario)
                     .arg(tipo)
                     .arg(visto)
                     .arg(bloqueia)
                     .arg(dias)
                     .arg(notifica ? 1 : 0));
    }
    // `n` transfers from the other user's shop into maria's storeroom, not yet accepted
    void transferencias(int n)
    {
        // Each transfer gets day i + 1 in a one-digit day field of the date text, so n must stay
        // below 10; every row moves from item-location 1 to location 1 with movement type 50 and
        // has no confirmation.
        for (int i = 0; i < n; ++i)
            cat.exec(QStringLiteral("INSERT INTO estMovimento (dtMovimento, qtMovimento, idItemLocal, idTipoMovimento, idLocalTransferencia) "
                                    "VALUES ('2026-03-0%1 09:00:00.000', 1, 1, 50, 1)")
                         .arg(i + 1));
    }
    // Two requests for employee 100 from location 1, the second flagged as a return. Of the three
    // item rows, only the first is pending: 2 shirts in size M, sent and not received. The second
    // row was received and the third belongs to the return.
    void fardamento()
    {
        cat.exec(QStringLiteral(R"(
INSERT INTO dbFolha.folSolicitacaoFardamento (idSolicitacaoFardamento, idFuncionario, dtSolicitacao, flDevolucao, idLocalMovimento) VALUES
  (1, 100, '2026-02-01 10:00:00.000', 0, 1), (2, 100, '2026-02-01 10:00:00.000', 1, 1);
INSERT INTO dbFolha.folFardamentoSolicitacao (idSolicitacaoFardamento, idItem, qtSolicitada, qtEnviada, dsMedida, dtEnviada, dtRecebida) VALUES
  (1, 2, 2, 2, 'M', '2026-02-05 10:00:00.000', NULL), (1, 2, 1, 1, 'G', '2026-02-05 10:00:00.000', '2026-02-06 10:00:00.000'),
  (2, 2, 1, 1, 'P', '2026-02-05 10:00:00.000', NULL);
)"));
    }
    // Returns the (qtVisto, qtBloqueia) pair for one user and type.
    QPair<int, int> contadores(int tipo, int usuario = 1)
    {
        TQuery q(QStringLiteral("SELECT qtVisto, qtBloqueia FROM segUsuarioBloqueioAvisos WHERE idUsuario = :u AND idTipoAviso = :t"));
        q.bind(QStringLiteral("u"), usuario);
        q.bind(QStringLiteral("t"), tipo);
        q.open();
        return {int(q.field(QStringLiteral("qtVisto")).asInteger()), int(q.field(QStringLiteral("qtBloqueia")).asInteger())};
    }
    // Runs one monitor as the session start does, pressing OK on its window.
    Visto monitor(int tipo, bool notifica = false)
    {
        Visto v;
        // Records what the window showed, then presses OK; when nothing is pending no window opens
        // and v keeps its zeros.
        AoAbrir<TfrmPendencia> ok([&v](TfrmPendencia &w) {
            ++v.vezes;
            v.linhas = w.lsvPendencias->topLevelItemCount();
            v.mensagem = w.lblMensagem->text();
            v.aviso = w.lblAviso->text();
            // The v.linhas guard keeps topLevelItem(0) from being read on an empty list.
            for (int c = 0; v.linhas && c < w.lsvPendencias->columnCount(); ++c)
                v.primeira << w.lsvPendencias->topLevelItem(0)->text(c);
            w.btnOK->click();
        });
        // VerificaPendencias runs the whole check for one type: counters, window, and any closing
        // of the program. flApenasNotifica is set before the call because it changes that path.
        TfrmPendencia frm(tipo);
        frm.flApenasNotifica = notifica;
        frm.VerificaPendencias();
        return v;
    }
};

}

class TestPendencias : public QObject {
    Q_OBJECT
private slots:
    // Each test starts and ends with the process-wide terminated flag cleared, and cleanup also
    // clears the session-start monitor hook and the limited-user id, so a closed program or a user
    // limit does not carry over.
    void init() { TApplication::resetTerminated(); }
    void cleanup()
    {
        InicioSessao::MonitorPendencias = nullptr;
        InicioSessao::idUsuarioLimitado = 0;
        TApplication::resetTerminated();
    }
    void exemploTransferenciasDeEstoque();
    void fardamentoFechaOPrograma();
    void apenasNotifica();
    void semPendenciasZeraContadores();
    void consultasDeCadaTipo_data();
    void consultasDeCadaTipo();
    void erroDeUmMonitorNaoImpedeOsOutros();
    void outroUsuarioNaoHerdaOLimite();
    void umRegistroPorUsuarioETipo();
    void administracaoInclusaoERemocao();
    void administracaoLiberaEHistorico();
    void catalogoDeDemonstracao();
};

void TestPendencias::exemploTransferenciasDeEstoque()
{
    Mundo m;
    // With a limit of 5 and 4 views already seen, this run is the fifth. The counters end at (5,
    // 5), the block count rising from 0 to the parameter, and the warning reports 0 left.
    m.parametro(5);
    m.registra(1, 4, 0);
    m.transferencias(3);
    // a transfer into another user's location and an accepted one do not count
    m.cat.exec(QStringLiteral("INSERT INTO estMovimento (dtMovimento, qtMovimento, idItemLocal, idTipoMovimento, idLocalTransferencia) VALUES ('2026-03-05 09:00:00.000', 1, 2, 50, 2);"
                              "INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, idItemLocal, idTipoMovimento) VALUES (99, '2026-03-05 09:00:00.000', 1, 2, 6);"
                              "INSERT INTO estMovimento (dtMovimento, qtMovimento, idItemLocal, idTipoMovimento, idLocalTransferencia, idMovimentoConfirma) VALUES ('2026-03-05 09:00:00.000', 1, 1, 50, 1, 99);"));
    // Only the three unconfirmed transfers into location 1 are listed, and the one with the latest
    // day comes first.
    Visto v = m.monitor(1);
    QCOMPARE(v.vezes, 1);
    QCOMPARE(v.linhas, 3);
    QCOMPARE(v.mensagem, QStringLiteral("Existem 3 pendência de aceite. Acesse o sistema VARNELO para aceitar."));
    QCOMPARE(v.aviso, QStringLiteral("Faltam 0 avisos antes do bloqueio do sistema!"));
    QCOMPARE(v.primeira, (QStringList{QStringLiteral("03/03/2026 09:00"), QStringLiteral("ALMOXARIFADO - MATRIZ"), QStringLiteral("CANETA"),
                                      QStringLiteral("TRANSFERÊNCIA")}));   // newest first
    QCOMPARE(m.contadores(1), qMakePair(5, 5));
    // A shown notice turns on the session's limit flag.
    QVERIFY(Geral().flLimitaFunerarioGestorPendencias);

    // This sixth view goes past the block count of 5 and still closes nothing for type 1; the seen
    // counter grows to 6.
    v = m.monitor(1);
    QCOMPARE(m.contadores(1), qMakePair(6, 5));
    QVERIFY(v.aviso.isEmpty());   // resolved in this program: it stays open
    QVERIFY(!TApplication::terminated());

    // a deletion asked by the receiver is the sender's to answer: shown to the source's user
    m.cat.exec(QStringLiteral("INSERT INTO estMovimentoTransferenciaExclusao (idMovimento, idUsuarioSolicita, dsSolicitacao, dtSolicitacao) "
                              "SELECT MIN(idMovimento), 1, 'Enviado por engano, favor excluir', '2026-03-09 10:00:00.000' FROM estMovimento WHERE idTipoMovimento = 50"));
    // The arguments are type, user, grace days and reference time. The deletion request takes one
    // of user 1's three incoming transfers out of her count (3 to 2).
    QCOMPARE(TfrmPendencia::contaPendencias(1, 1, 0, agora()), 2);
    QCOMPARE(TfrmPendencia::contaPendencias(1, 4, 0, agora()), 2);   // the other user: his own transfer and the deletion
}

void TestPendencias::fardamentoFechaOPrograma()
{
    Mundo m;
    // Limit 3 with 3 views already seen makes this the fourth view. The counters become (4, 3),
    // the warning announces the close, the application is marked terminated, and an error dialog
    // follows the OK.
    m.parametro(3);
    m.registra(4, 3, 0);
    m.fardamento();
    Visto v = m.monitor(4);
    QCOMPARE(v.linhas, 1);   // returns and received items are not pending
    QCOMPARE(v.primeira.mid(0, 5), (QStringList{QStringLiteral("MARIA SOUZA"), QStringLiteral("CAMISA"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("M")}));
    QCOMPARE(v.aviso, QStringLiteral("ATENÇÃO! O SISTEMA SERÁ FECHADO!"));
    QCOMPARE(m.contadores(4), qMakePair(4, 3));
    QVERIFY(TApplication::terminated());
    QCOMPARE(m.svc.dialogs.last().text, QStringLiteral("O Sistema será fechado!\rVá ao sistema NORVAS e faça o aceite das transferências pendentes.\r"
                                                       "Caso seja urgente, entre em contato com o Varnelo e peça a liberação de acesso."));
    QCOMPARE(m.svc.dialogs.last().icon, TIconeMsg::Erro);
}

void TestPendencias::apenasNotifica()
{
    Mundo m;
    m.parametro(1);
    // With the notify-only row and flag, the window still opens but the counters stay (7, 1)
    // although 7 is past 1. Neither the limit flag nor termination follows, and no dialog is
    // recorded.
    m.registra(4, 7, 1, true);
    m.fardamento();
    const Visto v = m.monitor(4, true);
    QCOMPARE(v.linhas, 1);
    QCOMPARE(m.contadores(4), qMakePair(7, 1));
    QVERIFY(!Geral().flLimitaFunerarioGestorPendencias);
    QVERIFY(!TApplication::terminated());
    QVERIFY(m.svc.dialogs.messages.isEmpty());
}

void TestPendencias::semPendenciasZeraContadores()
{
    Mundo m;
    // Nothing is pending, so no window opens. The seen counter returns to 0, and the block count
    // goes from 2 to the parameter's 4.
    m.parametro(4);
    m.registra(1, 6, 2);
    const Visto v = m.monitor(1);
    QCOMPARE(v.vezes, 0);
    QCOMPARE(m.contadores(1), qMakePair(0, 4));
    QVERIFY(!Geral().flLimitaFunerarioGestorPendencias);
}

void TestPendencias::consultasDeCadaTipo_data()
{
    // Expected counts for user 1 against the rows seeded in the test body; dias is the grace
    // period passed to contaPendencias.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("esperadas");
    // Of the two vehicle transfers, only the one without dtAceite counts.
    QTest::newRow("veículo") << 2 << 0 << 1;
    // Only the status-0 asset transfer into location 1 counts; the status-1 one and the one
    // leaving location 1 do not.
    QTest::newRow("patrimônio") << 3 << 0 << 1;
    QTest::newRow("OS executada: uma linha por filial visível") << 5 << 0 << 3;
    QTest::newRow("OS aberta: uma vez") << 6 << 0 << 2;
    QTest::newRow("floricultura, sem carência") << 8 << 0 << 2;
    // The same flower-order rows that give 2 without grace give 0 with 10 grace days.
    QTest::newRow("floricultura, dentro da carência") << 8 << 10 << 0;
}

void TestPendencias::consultasDeCadaTipo()
{
    QFETCH(int, tipo);
    QFETCH(int, dias);
    QFETCH(int, esperadas);
    Mundo m;
    // maria sees every branch and works in location 1 only
    m.cat.exec(QStringLiteral(R"(
INSERT INTO frtVeiculo (idVeiculo, nnVeiculo, dsPlaca) VALUES (1, ' 101 ', 'ABC1D23');
INSERT INTO frtTransferenciaVeiculo (idFilialSaida, idFilialEntrada, idVeiculo, dtTransferencia, dtAceite, idUsuarioAceite) VALUES
  (2, 1, 1, '2026-03-01 10:00:00.000', NULL, NULL), (1, 2, 1, '2026-03-01 10:00:00.000', '2026-03-02 10:00:00.000', 4);
INSERT INTO estPatrimonio (idPatrimonio, cdEtiqueta, dsDescricao, vlValor) VALUES (1, '000123', 'MESA', 350);
INSERT INTO estTransferencia (idPatrimonio, idLocalSaida, idLocalEntrada, dtCadastro, cdStatus) VALUES
  (1, 2, 1, '2026-03-01 10:00:00.000', 0), (1, 2, 1, '2026-03-01 10:00:00.000', 1), (1, 1, 2, '2026-03-01 10:00:00.000', 0);
INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida, idFilial, idFilialDestino, dtExecutada) VALUES
  (1, '2026-02-20 10:00:00.000', 2, 30, 31, 1, 2, '2026-03-01 10:00:00.000'),
  (2, '2026-02-20 10:00:00.000', 2, 30, 31, 1, 1, '2026-03-01 10:00:00.000'),
  (3, '2026-02-20 10:00:00.000', 2, 30, 31, 1, 1, '2026-03-08 10:00:00.000'),
  (4, '2026-03-04 10:00:00.000', 1, 30, 31, 1, 2, NULL),
  (5, '2026-03-05 00:00:00.000', 1, 30, 31, 2, 2, NULL),
  (6, '2026-03-04 10:00:00.000', 1, 30, 31, 2, 1, NULL);
INSERT INTO floComponente (idComponente, nmComponente) VALUES (1, 'ROSA');
INSERT INTO dbTrevamo.pedido (idPedido, idFilial, idUsuarioPedido, dtPedido) VALUES (1, 1, 1, '2026-02-20 10:00:00.000'), (2, 2, 4, '2026-02-20 10:00:00.000');
INSERT INTO dbTrevamo.OrdemCompra_Pedido (idPedido, idOrdemCompra) VALUES (1, 77), (2, 78);
INSERT INTO dbTrevamo.item_pedido (idPedido, idComponente, qtdItem, qtdEnviado, qtdRecebido, dtConfirmacaoMotorista) VALUES
  (1, 1, 10, 10, NULL, '2026-03-05 10:00:00.000'), (1, 1, 5, 5, 5, '2026-03-05 10:00:00.000'), (1, 1, 5, NULL, NULL, NULL),
  (2, 1, 3, 3, NULL, '2026-03-05 10:00:00.000');
)"));
    QCOMPARE(TfrmPendencia::contaPendencias(tipo, 1, dias, agora()), esperadas);
}

void TestPendencias::erroDeUmMonitorNaoImpedeOsOutros()
{
    Mundo m;
    m.parametro(3);
    m.registra(3, 0, 3);
    m.registra(2, 0, 3);
    m.registra(4, 0, 3);
    m.fardamento();
    // Dropping this table makes the type 2 monitor fail when it queries.
    m.cat.exec(QStringLiteral("DROP TABLE frtTransferenciaVeiculo"));
    // Installs the per-type monitors that the session start runs; cleanup resets
    // InicioSessao::MonitorPendencias after each test.
    Pendencias::registra();
    QList<int> mostrados;
    AoAbrir<TfrmPendencia> ok([&mostrados](TfrmPendencia &w) {
        mostrados << w.idTipoAviso();
        w.btnOK->click();
    });
    // The types run in turn. The failure of type 2 becomes an error dialog, and the run goes on to
    // type 4, whose counters move from (0, 3) to (1, 3).
    InicioSessao::VerificaPendenciasDeAceite(Geral());
    QCOMPARE(mostrados, QList<int>{4});   // 3 has nothing pending, 2 failed
    QVERIFY(m.svc.dialogs.texts().first().startsWith(QStringLiteral("ACONTECEU UM ERRO: \r")));
    QCOMPARE(m.contadores(4), qMakePair(1, 3));
}

void TestPendencias::outroUsuarioNaoHerdaOLimite()
{
    Mundo m;
    m.parametro(3);
    // Parameter 9239 supplies 30, and the lock end below is the reference time plus 30 × 60 s.
    m.cat.exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, vlInteger) VALUES (9239, 'MINUTOS', 30)"));
    m.registra(1, 0, 3);
    m.transferencias(1);
    m.registra(1, 0, 3, false, 0, 4);   // jose, nothing pending
    Pendencias::registra();
    AoAbrir<TfrmPendencia> ok([](TfrmPendencia &w) { w.btnOK->click(); });
    InicioSessao::TEstado estado;
    estado.ContratosFrotaPendentes = false;
    Geral().CPF = QStringLiteral("52998224725");
    // User 1 has one pending transfer, so the start turns on the limit flag and sets
    // FinalBloqueio.
    InicioSessao::Executa(Geral(), estado);
    QVERIFY(Geral().flLimitaFunerarioGestorPendencias);
    QCOMPARE(estado.FinalBloqueio, agora().addSecs(30 * 60));

    // the same user again keeps the end already running
    ServerClock::setFixed(agora().addSecs(600));
    InicioSessao::Executa(Geral(), estado);
    QCOMPARE(estado.FinalBloqueio, agora().addSecs(30 * 60));
    QCOMPARE(m.contadores(1).first, 2);

    // "Fazer Login" as jose: his own checks, no limit of maria's
    Geral().idUsuario = 4;
    // User 4 has nothing pending, so Executa clears the flag and invalidates FinalBloqueio, and
    // his counters become (0, 3).
    InicioSessao::Executa(Geral(), estado);
    QVERIFY(!Geral().flLimitaFunerarioGestorPendencias);
    QVERIFY(!estado.FinalBloqueio.isValid());
    QCOMPARE(m.contadores(1, 4), qMakePair(0, 3));
}

void TestPendencias::umRegistroPorUsuarioETipo()
{
    Mundo m;
    m.registra(1, 0, 3);
    m.registra(2, 0, 3);
    // the database itself keeps one row per user and type
    QSqlQuery q(m.cat.connection().database());
    // A direct insert of the duplicate pair (user 1, type 1) fails, and the row count stays at 2.
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia, nnQtdDias, flApenasNotifica) VALUES (1, 1, 0, 3, 0, 0)")));
    QCOMPARE(m.cat.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuarioBloqueioAvisos WHERE idUsuario = 1")).toInt(), 2);
    // the procedure says it in words
    TStoredProc sp(nullptr, QStringLiteral("SPIsegUsuarioBloqueioAvisos"));
    sp.setParam(QStringLiteral("@idUsuario"), 1);
    sp.setParam(QStringLiteral("@idTipoAviso"), 1);
    sp.setParam(QStringLiteral("@idUsuarioRegistro"), 1);
    // The insert procedure raises DbError for the same duplicate pair instead of adding a row.
    QVERIFY_THROWS_EXCEPTION(DbError, sp.execProc());
}

void TestPendencias::administracaoInclusaoERemocao()
{
    Mundo m;
    m.parametro(3);
    // Marks user 5 inactive; the inclusion dialog offers only active users without a row.
    m.cat.exec(QStringLiteral("UPDATE segUsuario SET dtInativo = '2026-01-01 00:00:00.000' WHERE idPessoa = 5"));
    m.registra(1, 2, 3);   // maria
    TfrmBloquearUsuariosPorPendenciaDeAceite w;
    w.show();
    QCOMPARE(w.cmbTipo->currentText(), QStringLiteral("TRANSFERÊNCIAS DE ESTOQUE"));
    QCOMPARE(w.lsvUsuarios->topLevelItemCount(), 1);
    QCOMPARE(w.lsvUsuarios->topLevelItem(0)->text(1), QStringLiteral("SIM"));

    QStringList oferecidos;
    // Saving with nothing checked gives the select-users message. A row for user 4 is then added
    // behind the dialog, every user is checked with 2 grace days and notify-only, and the second
    // save keeps the rows it can add.
    AoAbrir<TfrmInclusaoUsuarioPendencia> inclui([&](TfrmInclusaoUsuarioPendencia &d) {
        for (int i = 0; i < d.clbUsuarios->count(); ++i)
            oferecidos << d.clbUsuarios->item(i)->text();
        d.btnGravar->click();   // nothing checked
        // jose is registered by another workstation meanwhile: his row is refused, ana's is kept
        m.registra(1, 0, 3, false, 0, 4);
        for (int i = 0; i < d.clbUsuarios->count(); ++i)
            d.clbUsuarios->item(i)->setCheckState(Qt::Checked);
        d.edtQtDia->setText(QStringLiteral("2"));
        d.chkApenasNotifica->setChecked(true);
        d.btnGravar->click();
    });
    w.btnAdicionar->click();
    // Waits until the dialog callback has run once.
    QTRY_COMPARE(inclui.vezes, 1);
    // active users without a registration, by login
    QCOMPARE(oferecidos.size(), 3);
    QVERIFY(oferecidos.first().startsWith(QStringLiteral("ana - ")));
    QVERIFY(oferecidos.first().endsWith(QStringLiteral(" | MATRIZ")));
    QVERIFY(m.svc.dialogs.texts().contains(QStringLiteral("Selecione os Usuários.")));
    QVERIFY(m.svc.dialogs.last().text.startsWith(QStringLiteral("Não foi possível incluir os usuários:")));
    QVERIFY(m.svc.dialogs.last().text.contains(QStringLiteral("jose")));
    // Four rows result: the first one, user 4's row added inside the dialog, and the two accepted
    // out of three offered. New rows take the typed 2 days and the parameter's block count of 3.
    QCOMPARE(m.cat.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuarioBloqueioAvisos WHERE idTipoAviso = 1")).toInt(), 4);
    QCOMPARE(m.cat.scalar(QStringLiteral("SELECT nnQtdDias FROM segUsuarioBloqueioAvisos WHERE idUsuario = 2")).toInt(), 2);
    QCOMPARE(m.cat.scalar(QStringLiteral("SELECT qtBloqueia FROM segUsuarioBloqueioAvisos WHERE idUsuario = 2")).toInt(), 3);
    QCOMPARE(w.lsvUsuarios->topLevelItemCount(), 4);

    // removal
    m.svc.dialogs.clear();
    // Removing with nothing checked only warns.
    w.btnRemover->click();
    QCOMPARE(m.svc.dialogs.last().text, QStringLiteral("Marque os usuários a serem removidos da lista."));
    w.lsvUsuarios->topLevelItem(0)->setCheckState(0, Qt::Checked);
    w.lsvUsuarios->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Reads the row id stored under the idBloqueio role and deletes that row directly, so the
    // window's removal meets one row already gone.
    const int gone = w.lsvUsuarios->topLevelItem(1)->data(0, TfrmBloquearUsuariosPorPendenciaDeAceite::idBloqueio).toInt();
    m.cat.exec(QStringLiteral("DELETE FROM segUsuarioBloqueioAvisos WHERE idBloqueio = %1").arg(gone));   // removed elsewhere
    // Answers Yes in advance to the confirmation, which becomes message 1 after the earlier
    // warning at 0.
    m.svc.dialogs.answer(MsgResult::Yes);
    w.btnRemover->click();
    QCOMPARE(m.svc.dialogs.messages.at(1).text, QStringLiteral("Deseja realmente remover os usuários selecionados?"));
    QVERIFY(m.svc.dialogs.last().text.startsWith(QStringLiteral("Não foi possível remover os usuários:")));
    // One row removed and one already gone leave two in the list, and only the removed row writes
    // a history entry that contains EXCLUS.
    QCOMPARE(w.lsvUsuarios->topLevelItemCount(), 2);
    QCOMPARE(m.cat.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuarioBloqueioAvisosHistorico WHERE dsHistorico LIKE '%EXCLUS%'")).toInt(), 1);
}

void TestPendencias::administracaoLiberaEHistorico()
{
    Mundo m;
    m.parametro(3);
    m.registra(4, 5, 3);
    TfrmBloquearUsuariosPorPendenciaDeAceite w;
    w.show();
    // Selects the type 4 entry by its item data, then reloads the list with ListaUsuarios.
    w.cmbTipo->setCurrentIndex(w.cmbTipo->findData(4));
    w.ListaUsuarios();
    // Liberar with no current row only warns.
    w.btnLiberar->click();
    QCOMPARE(m.svc.dialogs.last().text, QStringLiteral("Selecione o Usuário que deseja liberar a visualização antes do bloqueio novamente!"));
    w.lsvUsuarios->setCurrentItem(w.lsvUsuarios->topLevelItem(0));
    // The edit dialog shows the seen count read-only; a block count of 0 is refused with a
    // message, and 8 is then accepted.
    AoAbrir<TfrmEditausuarioBloqueio> edita([&](TfrmEditausuarioBloqueio &d) {
        QCOMPARE(d.edtQtVisto->text(), QStringLiteral("5"));
        QVERIFY(d.edtQtVisto->isReadOnly());
        d.edtQtBloqueia->setText(QStringLiteral("0"));
        d.btnLiberar->click();
        QCOMPARE(m.svc.dialogs.last().text, QStringLiteral("A Qtd. informada não pode ser menor ou igual a zero"));
        d.edtQtBloqueia->setText(QStringLiteral("8"));
        d.btnLiberar->click();
    });
    w.btnLiberar->click();
    QCOMPARE(m.svc.dialogs.last().text, QStringLiteral("Dado Alterado com Sucesso"));
    // The block counter becomes 8 while the seen counter stays 5, and column 3 of the list shows
    // the new value.
    QCOMPARE(m.contadores(4), qMakePair(5, 8));
    QCOMPARE(w.lsvUsuarios->topLevelItem(0)->text(3), QStringLiteral("8"));

    // The history holds a single ALTERAÇÃO entry, with the new 8 in column 5 and the user's full
    // name in column 0.
    TfrmHistoricoBloqueioAviso h(1, 4, QStringLiteral("MARIA"));
    QCOMPARE(h.lsvHistorico->topLevelItemCount(), 1);
    QCOMPARE(h.lsvHistorico->topLevelItem(0)->text(2), QStringLiteral("ALTERAÇÃO"));
    QCOMPARE(h.lsvHistorico->topLevelItem(0)->text(5), QStringLiteral("8"));
    QCOMPARE(h.lsvHistorico->topLevelItem(0)->text(0), QStringLiteral("MARIA SOUZA"));
}

void TestPendencias::catalogoDeDemonstracao()
{
    // Uses the demo catalogue and the real current time, so these counts must hold whenever the
    // test runs.
    TestCatalogue cat(true);
    TestServices svc;
    const QDateTime agora = QDateTime::currentDateTime();
    auto usuario = [&cat](const char *login) {
        return cat.scalar(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = '%1'").arg(QLatin1String(login))).toInt();
    };
    // the users of the login tests meet nothing at their first login
    for (const char *login : {"maria", "joao", "carlos"})
        for (int tipo : {1, 2, 3, 4, 5, 6, 8})
            QVERIFY2(TfrmPendencia::contaPendencias(tipo, usuario(login), 0, agora) == 0, login);
    // the watched demo users do
    QCOMPARE(TfrmPendencia::contaPendencias(1, usuario("rita"), 0, agora), 1);
    QCOMPARE(TfrmPendencia::contaPendencias(2, usuario("rita"), 0, agora), 1);   // the vehicle coming into FILIAL NORTE
    QCOMPARE(TfrmPendencia::contaPendencias(4, usuario("bruno"), 0, agora), 1);
    QCOMPARE(TfrmPendencia::contaPendencias(5, usuario("admin"), 0, agora), 1);
    // an executed order with items to issue, and a sale
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS CO JOIN funOS O ON O.idOS = CO.idOS WHERE O.cdOS = 15002 AND CO.idMovimento IS NULL")).toInt(), 3);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteVenda")).toInt(), 2);
}

VARNELO_TEST_MAIN(TestPendencias)
#include "tst_pendencias.moc"
