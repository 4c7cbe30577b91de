#include "centraldb/DbError.h"
#include "centraldb/DemoRows.h"
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"
#include "centraldb/inventory/InventoryInternal.h"
#include "centraldb/orders/OrdersInternal.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Demo rows of the orders area: funeral components linked to stock items, orders in every
// status an issuing clerk meets (open, executed days ago with items to issue, issued), a sale with
// sub-components, and two users watched for pending acceptances (one with a stock transfer
// waiting, one past the allowance of uniform shipments). The users of the login tests (maria,
// joao, carlos) are given nothing that would show up when they log in.
namespace Orders {

namespace {

QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {}) { return Schema::demoExec(db, sql, values); }

QVariant scalar(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = run(db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

qint64 insertKey(QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &keyColumn)
{
    QMap<QString, QVariant> none;
    ProcContext ctx(db, &none);
    return ProcKit::dialect(db).insertReturningKey(ctx, sql, values, keyColumn);
}

QString md5(const QString &text) { return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex()); }

// CPF with its two check digits.
QString cpf(const QString &nine)
{
    QString d = nine;
    for (int len = 9; len <= 10; ++len) {
        int sum = 0;
        for (int i = 0; i < len; ++i)
            sum += d.at(i).digitValue() * (len + 1 - i);
        const int r = (sum * 10) % 11;
        d += QString::number(r == 10 ? 0 : r);
    }
    return d;
}

qint64 pessoa(QSqlDatabase &db, const QString &nome, const QString &cpfBase, const QString &quando)
{
    const qint64 id = insertKey(db, QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, dtCadastro) VALUES (?, 1, ?)"), {nome, quando},
                                QStringLiteral("idPessoa"));
    run(db, QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (?, ?)"), {id, cpfBase.isEmpty() ? QVariant() : QVariant(cpf(cpfBase))});
    return id;
}

// A stock item local with at least `minimo` units in a location of `filial`, lowest key first.
QVariantList itemLocal(QSqlDatabase &db, int filial, int minimo, int pular)
{
    QSqlQuery q = run(db, QStringLiteral("SELECT IL.idItemLocal, IL.idItem, IL.idLocal FROM estItemLocal IL JOIN estItem I ON I.idItem = IL.idItem "
                                         "JOIN estLocal L ON L.idLocal = IL.idLocal WHERE L.idFilial = ? AND L.flTombamento = 0 AND L.flDesativado = 0 "
                                         "AND I.flSemContagem = 0 AND I.flDesativado = 0 AND IL.qtAtual >= ? ORDER BY IL.idItemLocal"),
                      {filial, minimo});
    for (int i = 0; q.next(); ++i)
        if (i == pular)
            return {q.value(0), q.value(1), q.value(2)};
    return {};
}

}

void fillDemo(QSqlDatabase &db)
{
    const QDateTime agora = ServerClock::now();
    auto dia = [&agora](int dias) { return ServerClock::toStorage(agora.addDays(dias)); };
    const QString quando = dia(-60);

    // components: stock items sold in funeral services (the first items with stock in the main branch)
    QList<qint64> itens;
    for (int i = 0; i < 6; ++i) {
        const QVariantList il = itemLocal(db, 1, 5, i * 3);
        if (il.isEmpty())
            break;
        itens << il.at(1).toLongLong();
    }
    if (itens.size() < 6)
        return;   // a catalogue without the stock demo: nothing to issue
    QList<qint64> comp;
    const char *nomes[] = {"URNA SEXTAVADA", "KIT PARAMENTAÇÃO", "COROA DE FLORES", "VÉU", "VELAS (PAR)", "MANTA"};
    for (int i = 0; i < 6; ++i)
        comp << insertKey(db, QStringLiteral("INSERT INTO funComponente (nmComponente, vlComponente, idItem) SELECT ?, I.vlVenda, I.idItem FROM estItem I WHERE I.idItem = ?"),
                          {QString::fromUtf8(nomes[i]), itens.at(i)}, QStringLiteral("idComponente"));
    const qint64 servico = insertKey(db, QStringLiteral("INSERT INTO funComponente (nmComponente, vlComponente) VALUES ('TRANSLADO', 350)"), {},
                                     QStringLiteral("idComponente"));

    // requesters, the deceased and their contracts
    const qint64 sol1 = pessoa(db, QStringLiteral("ROSÂNGELA MOREIRA DIAS"), QStringLiteral("321654987"), quando);
    const qint64 sol2 = pessoa(db, QStringLiteral("EDSON LUIZ FARIAS"), QStringLiteral("159753852"), quando);
    const qint64 fal1 = pessoa(db, QStringLiteral("ANTÔNIO MOREIRA DIAS"), QString(), quando);
    const qint64 fal2 = pessoa(db, QStringLiteral("HELENA FARIAS"), QString(), quando);
    const qint64 fal3 = pessoa(db, QStringLiteral("JOSÉ CARLOS NUNES"), QString(), quando);
    const qint64 ctr1 = insertKey(db, QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa, dtContrato) VALUES ('PL-10452', ?, ?)"), {sol1, dia(-900)},
                                  QStringLiteral("idContrato"));
    const qint64 ctr2 = insertKey(db, QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa, dtContrato) VALUES ('PL-20877', ?, ?)"), {sol2, dia(-700)},
                                  QStringLiteral("idContrato"));

    const QString os = QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida, idContrato, dsNotaFiscal, idFilial,"
                                      " idFilialDestino, dtExecutada) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // open for two days, branch 1
    const qint64 os1 = insertKey(db, os, {15001, dia(-2), kStatusOSAberta, sol2, fal2, ctr2, QVariant(), 1, 1, QVariant()}, QStringLiteral("idOS"));
    // executed eight days ago, nothing issued yet (branch 4 only, so no demo user of the login tests counts it)
    const qint64 os2 = insertKey(db, os, {15002, dia(-9), kStatusOSExecutada, sol1, fal1, ctr1, QStringLiteral("451778"), 4, 4, dia(-8)},
                                 QStringLiteral("idOS"));
    // executed and issued
    const qint64 os3 = insertKey(db, os, {15003, dia(-30), kStatusOSBaixada, sol1, fal3, ctr1, QStringLiteral("449102"), 4, 4, dia(-29)},
                                 QStringLiteral("idOS"));

    const QString cos = QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto) "
                                       "SELECT ?, C.idComponente, ?, C.vlComponente, 0 FROM funComponente C WHERE C.idComponente = ?");
    for (qint64 o : {os1, os2}) {
        const qint64 urna = insertKey(db, cos, {o, 1, comp.at(0)}, QStringLiteral("idComponenteOS"));
        insertKey(db, cos, {o, 2, comp.at(4)}, QStringLiteral("idComponenteOS"));
        insertKey(db, cos, {o, 1, servico}, QStringLiteral("idComponenteOS"));
        run(db, QStringLiteral("INSERT INTO funSubComponenteOS (idComponenteOS, idSubComponente, qtSubComponenteOS) VALUES (?, ?, 1)"), {urna, comp.at(3)});
    }
    // the issued order: its urn came out of the main branch's stock
    const QVariant admin = scalar(db, QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'"));
    const qint64 c3 = insertKey(db, cos, {os3, 1, comp.at(0)}, QStringLiteral("idComponenteOS"));
    const QVariant origemUrna = scalar(db, QStringLiteral("SELECT MIN(IL.idItemLocal) FROM estItemLocal IL JOIN estLocal L ON L.idLocal = IL.idLocal "
                                                          "WHERE IL.idItem = ? AND L.idFilial = 1 AND IL.qtAtual >= 1"),
                                       {itens.at(0)});
    if (!origemUrna.isNull()) {
        const qint64 mov = insertKey(db, QStringLiteral("INSERT INTO estMovimento (dtMovimento, dsMovimento, qtMovimento, vlMovimento, cdDocumento, idItemLocal,"
                                                        " idTipoMovimento, idUsuario, idOS, flAlterouEstoque) VALUES (?, ?, 1, 0, ?, ?, 12, ?, ?, 1)"),
                                     {dia(-28), QStringLiteral("Saída de Item para a Os nº 15003"), QStringLiteral("NF da OS: 449102"), origemUrna, admin, os3},
                                     QStringLiteral("idMovimento"));
        run(db, QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual - 1 WHERE idItemLocal = ?"), {origemUrna});
        run(db, QStringLiteral("UPDATE funComponenteOS SET idMovimento = ? WHERE idComponenteOS = ?"), {mov, c3});
    }

    // a sale of components, one of them with two sub-components
    const qint64 venda = insertKey(db, QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idPessoa, idOS) VALUES (7001, ?, ?, ?)"), {dia(-1), sol2, os1},
                                   QStringLiteral("idVenda"));
    const QString cv = QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, vlDesconto) "
                                      "SELECT ?, C.idComponente, ?, C.vlComponente, 0 FROM funComponente C WHERE C.idComponente = ?");
    const qint64 coroa = insertKey(db, cv, {venda, 1, comp.at(2)}, QStringLiteral("idComponenteVenda"));
    insertKey(db, cv, {venda, 1, comp.at(5)}, QStringLiteral("idComponenteVenda"));
    for (int s : {1, 4})
        run(db, QStringLiteral("INSERT INTO funSubComponenteVenda (idComponenteVenda, idSubComponente, qtSubComponenteVenda) VALUES (?, ?, 1)"), {coroa, comp.at(s)});

    // flower-shop components
    run(db, QStringLiteral("INSERT INTO floComponente (nmComponente) VALUES ('ROSA VERMELHA'), ('CRISÂNTEMO BRANCO'), ('FITA DE CETIM'), ('VASO DE CERÂMICA')"));

    // two users watched for pending acceptances, working in a storeroom of their own (no user of
    // the login tests works there)
    const qint64 local = insertKey(db, QStringLiteral("INSERT INTO estLocal (nmLocal, idFilial, idTipoLocal, flTombamento, flDesativado, flCentroDistribuicao,"
                                                      " flRepasseFlores) VALUES ('ALMOXARIFADO DE APOIO', 2, 1, 0, 0, 0, 0)"),
                                   {}, QStringLiteral("idLocal"));
    struct Vigiado {
        const char *login, *nome, *cpf;
        int tipo, qtVisto, qtBloqueia;
    };
    const Vigiado vigiados[] = {{"rita", "RITA DE CÁSSIA MOURA", "741852963", 1, 0, 3}, {"bruno", "BRUNO TAVARES COSTA", "852963741", 4, 4, 3}};
    for (const Vigiado &v : vigiados) {
        const qint64 u = pessoa(db, QString::fromUtf8(v.nome), QLatin1String(v.cpf), quando);
        run(db, QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, idDepartamento, dtCadastro) VALUES (?, ?, ?, 2, 2, ?)"),
            {u, QLatin1String(v.login), md5(QStringLiteral("1234")), quando});
        run(db, QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (?, 2)"), {u});
        run(db, QStringLiteral("INSERT INTO segVisibilidadeEmpresa (idUsuario, idEmpresa) VALUES (?, 1)"), {u});
        run(db, QStringLiteral("INSERT INTO SegUsuarioGrupo (idPessoa, idGrupo) VALUES (?, 2)"), {u});
        run(db, QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (?, ?)"), {u, local});
        run(db, QStringLiteral("INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) SELECT ?, idGrupo FROM estGrupo WHERE flDesativado = 0"), {u});
        const qint64 f = insertKey(db, QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario, cpf, cdMatriculaDp, idUsuario, dtAdmissao) VALUES (?, ?, ?, ?, ?)"),
                                   {QString::fromUtf8(v.nome), cpf(QLatin1String(v.cpf)), QStringLiteral("20%1").arg(u), u, dia(-400)},
                                   QStringLiteral("idFuncionario"));
        run(db, QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, idCargoNivel, idFilial, dtInicio, flExigeHorarioExpediente) VALUES (?, 2, 3, 2, ?, 0)"),
            {f, dia(-400)});
        run(db, QStringLiteral("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia, nnQtdDias, flApenasNotifica, idUsuarioRegistro, dtRegistro)"
                               " VALUES (?, ?, ?, ?, 0, 0, ?, ?)"),
            {u, v.tipo, v.qtVisto, v.qtBloqueia, admin, dia(-20)});

        if (v.tipo == 1) {
            // 3 units sent to the storeroom from the southern branch, not yet accepted
            const QVariantList origem = itemLocal(db, 3, 3, 0);
            if (!origem.isEmpty()) {
                run(db, QStringLiteral("INSERT INTO estMovimento (dtMovimento, dsMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento, idUsuario,"
                                       " idLocalTransferencia, flAlterouEstoque) SELECT ?, 'Transferência para o almoxarifado de apoio', 3, 3 * IL.vlCompra, IL.idItemLocal, 50, ?, ?, 1 "
                                       "FROM estItemLocal IL WHERE IL.idItemLocal = ?"),
                    {dia(-3), admin, local, origem.at(0)});
                run(db, QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual - 3 WHERE idItemLocal = ?"), {origem.at(0)});
            }
        } else {
            // uniforms sent to the storeroom weeks ago and never confirmed
            const qint64 s = insertKey(db, QStringLiteral("INSERT INTO dbFolha.folSolicitacaoFardamento (idFuncionario, dtSolicitacao, flDevolucao, idLocalMovimento,"
                                                          " idUsuarioSolicita) VALUES (?, ?, 0, ?, ?)"),
                                       {f, dia(-30), local, u}, QStringLiteral("idSolicitacaoFardamento"));
            run(db, QStringLiteral("INSERT INTO dbFolha.folFardamentoSolicitacao (idSolicitacaoFardamento, idItem, qtSolicitada, qtEnviada, dsMedida, dtEnviada,"
                                   " idUsuarioEnvia) VALUES (?, ?, 2, 2, 'M', ?, ?)"),
                {s, itens.at(5), dia(-25), admin});
        }
    }
}

// What the watched demo users need to act on their pending rows: the items sent to the
// storeroom of support have an item local there to be accepted into (an acceptance never creates
// one for an ordinary item), and rita also watches the vehicles coming into the fleet demo's new
// branch, as a notice only (her limited use stays the stock transfer's).
void fillDemoVigiados(QSqlDatabase &db)
{
    run(db, QStringLiteral("INSERT INTO estItemLocal (idItem, idLocal, qtAtual, qtIdeal, vlCompra, vlVenda, flDesativado) "
                           "SELECT DISTINCT IL.idItem, M.idLocalTransferencia, 0, 1, IL.vlCompra, IL.vlVenda, 0 FROM estMovimento M "
                           "JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal JOIN estLocal L ON L.idLocal = M.idLocalTransferencia "
                           "WHERE M.idTipoMovimento = 50 AND M.idMovimentoConfirma IS NULL AND L.nmLocal = 'ALMOXARIFADO DE APOIO' "
                           "AND NOT EXISTS (SELECT 1 FROM estItemLocal D WHERE D.idItem = IL.idItem AND D.idLocal = M.idLocalTransferencia)"));
    // every item local carries its label's barcode
    QList<qint64> semCodigo;
    for (QSqlQuery q = run(db, QStringLiteral("SELECT idItemLocal FROM estItemLocal WHERE cdBarras IS NULL")); q.next();)
        semCodigo << q.value(0).toLongLong();
    for (qint64 id : semCodigo)
        run(db, QStringLiteral("UPDATE estItemLocal SET cdBarras = ? WHERE idItemLocal = ?"), {Inventory::barcodeFor(id), id});
    const QVariant rita = scalar(db, QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'rita'"));
    if (rita.isNull() || scalar(db, QStringLiteral("SELECT 1 FROM tbgFilial WHERE idFilial = 5")).isNull())
        return;
    run(db, QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (?, 5)"), {rita});
    run(db, QStringLiteral("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia, nnQtdDias, flApenasNotifica, idUsuarioRegistro, dtRegistro)"
                           " VALUES (?, 2, 0, 3, 0, 1, 1, ?)"),
        {rita, ServerClock::toStorage(ServerClock::now().addDays(-20))});
}

}
