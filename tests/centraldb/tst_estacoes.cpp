#include "app/Database.h"
#include "TestSupport.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <future>

// Several workstations on one catalogue: processes moving the same stock at once, a second
// workstation's call waiting for the first one's open transaction and then seeing its result,
// and a conflict between two workstations retried inside the call.

namespace {

// Skips a check that needs a server's row locks (the embedded engine has one writer at a time).
#define SERVER_ONLY(why)                                                                                                     \
    do {                                                                                                                     \
        if (!TestEngine::postgres())                                                                                         \
            QSKIP("só no servidor: " why);                                                                                   \
    } while (0)

constexpr int kItensLocais = 20;
constexpr int kMovimentosPorEstacao = 500;
constexpr int kTipoEntrada = 3;   // COMPRA - ENTRADA
constexpr int kTipoSaida = 99;    // DOAÇÃO

ConnectionParams paramsFor(const QString &server)
{
    ConnectionParams p;
    p.appName = QStringLiteral("Varnelo");
    p.database = QStringLiteral("dbMoranzel");
    p.server = server;
    p.demo = false;
    return p;
}

TStoredProc chama(TADOConnection &c, const QString &nome, const QList<QPair<QString, QVariant>> &params)
{
    TStoredProc sp(&c, nome);
    for (const auto &[k, v] : params)
        sp.setParam(k, v);
    sp.execProc();
    return sp;
}

qint64 movimenta(TADOConnection &c, qint64 idItemLocal, bool entrada, int qt, const QString &documento)
{
    TStoredProc sp = chama(c, QStringLiteral("SPIestMovimento4"),
                           {{QStringLiteral("@qtMovimento"), qt},
                            {QStringLiteral("@vlMovimento"), 0.0},
                            {QStringLiteral("@cdDocumento"), documento},
                            {QStringLiteral("@idItemLocal"), idItemLocal},
                            {QStringLiteral("@idTipoMovimento"), entrada ? kTipoEntrada : kTipoSaida},
                            {QStringLiteral("@AlteraEstoqueLocal"), 1}});
    if (sp.retorno() != 1)
        throw DbError(QStringLiteral("SPIestMovimento4 respondeu @Retorno = %1").arg(sp.retorno()));
    return sp.param(QStringLiteral("@idMovimento")).toLongLong();
}

// The server's own SQL, as it is (session settings and lock views have no T-SQL form).
QVariant noServidor(TADOConnection &c, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(c.database());
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);   // SET cannot be prepared
    } else {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        throw DbError(q.lastError().text());
    return q.next() ? q.value(0) : QVariant();
}

qint64 backendPid(TADOConnection &c) { return noServidor(c, QStringLiteral("select pg_backend_pid()")).toLongLong(); }

// Waits until the session `pid` waits for a lock another session holds (false after 20 s).
bool esperaBloqueio(TADOConnection &observador, qint64 pid)
{
    for (int i = 0; i < 10000; ++i) {
        if (noServidor(observador, QStringLiteral("select cardinality(pg_blocking_pids(?))"), {pid}).toInt() > 0)
            return true;
        QThread::msleep(2);
    }
    return false;
}

void atualiza(TADOConnection &c, const QString &tsql, qint64 id)
{
    TQuery q(tsql, &c);
    q.bind(QStringLiteral("id"), id);
    q.execSql();
}

// Another workstation: a connection of its own on the same catalogue, in a thread of the test.
// It connects at once; its work starts on comeca(). Leaving the scope lets it run to its end,
// so declare it before the transaction it will wait for (that one ends first).
class OutraEstacao {
public:
    OutraEstacao(const QString &server, std::function<void(TADOConnection &)> trabalho)
    {
        std::promise<qint64> conectada;
        std::future<qint64> pid = conectada.get_future();
        std::shared_future<void> vai = m_vai.get_future().share();
        m_fim = std::async(std::launch::async, [server, trabalho, vai, conectada = std::move(conectada)]() mutable -> QString {
            try {
                TADOConnection c;
                c.open(paramsFor(server));
                conectada.set_value(c.isPostgres() ? backendPid(c) : 0);
                vai.wait();
                trabalho(c);
                return QString();
            } catch (const DbError &e) {
                try {
                    conectada.set_value(-1);
                } catch (const std::future_error &) {
                }
                return e.message();
            }
        });
        m_pid = pid.get();
    }
    ~OutraEstacao()
    {
        comeca();
        if (m_fim.valid())
            m_fim.wait();
    }
    // Its server session (0 on the embedded engine, -1 when it could not connect).
    qint64 pid() const { return m_pid; }
    void comeca()
    {
        if (!m_comecou) {
            m_comecou = true;
            m_vai.set_value();
        }
    }
    // Waits for the end of its work: the refusal it met, empty when it went through.
    QString fim()
    {
        comeca();
        return m_fim.get();
    }

private:
    std::promise<void> m_vai;
    std::future<QString> m_fim;
    qint64 m_pid = 0;
    bool m_comecou = false;
};

}

class TestEstacoes : public QObject {
    Q_OBJECT

    // The first 20 counted item locals of the demo catalogue, each with an opening stock of its own.
    static QList<qint64> preparaEstoque(TestCatalogue &cat)
    {
        QList<qint64> ids;
        TQuery q(QStringLiteral("select IL.idItemLocal from estItemLocal IL join estItem I on I.idItem = IL.idItem "
                                "where I.flSemContagem = 0 and I.flTombamento = 0 order by IL.idItemLocal"),
                 &cat.connection());
        for (q.open(); !q.eof() && ids.size() < kItensLocais; q.next())
            ids << q.field(0).asInteger();
        for (qint64 id : ids)
            cat.exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = %1 WHERE idItemLocal = %2").arg(1000 + id % 97).arg(id));
        return ids;
    }

    static QMap<qint64, qint64> estoques(TestCatalogue &cat, const QList<qint64> &ids)
    {
        QMap<qint64, qint64> m;
        for (qint64 id : ids)
            m[id] = cat.scalar(QStringLiteral("select qtAtual from estItemLocal where idItemLocal = %1").arg(id)).toLongLong();
        return m;
    }

    // Adds what a workstation's movement rows come to, per item local, into `m`.
    static void somaDosMovimentos(TestCatalogue &cat, const QString &documento, QMap<qint64, qint64> &m)
    {
        TQuery q(QStringLiteral("select M.idItemLocal, sum(case when T.flEntrada = 1 then M.qtMovimento else -M.qtMovimento end) from estMovimento M "
                                "join estTipoMovimento T on T.idTipoMovimento = M.idTipoMovimento where M.cdDocumento = :d group by M.idItemLocal"),
                 &cat.connection());
        q.bind(QStringLiteral("d"), documento);
        for (q.open(); !q.eof(); q.next())
            m[q.field(0).asInteger()] += q.field(1).asInteger();
    }

private slots:
    // Every workstation moves the same 20 item locals in and out at once; afterwards each stock
    // is its opening plus its movements, every call went through and every movement row changed
    // the stock exactly once.
    void estacoesMovimentamOMesmoEstoque()
    {
        const int estacoes = TestEngine::postgres() ? 4 : 2;
        TestCatalogue cat(true);
        const QList<qint64> ids = preparaEstoque(cat);
        QCOMPARE(ids.size(), kItensLocais);
        const QMap<qint64, qint64> abertura = estoques(cat, ids);
        QStringList lista;
        for (qint64 id : ids)
            lista << QString::number(id);

        QList<QProcess *> filhos;
        for (int e = 1; e <= estacoes; ++e) {
            auto *p = new QProcess(this);
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VARNELO_ESTACAO"), QStringLiteral("%1|%2|%3").arg(cat.server()).arg(e).arg(lista.join(u',')));
            p->setProcessEnvironment(env);
            filhos << p;
        }
        for (auto *p : filhos)
            p->start(QCoreApplication::applicationFilePath(), {});
        QMap<qint64, qint64> razao;   // what the workstations say they moved
        for (auto *p : filhos) {
            QVERIFY(p->waitForFinished(300000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
            for (const QByteArray &linha : p->readAllStandardOutput().split('\n')) {
                const QList<QByteArray> f = linha.simplified().split(' ');
                if (f.size() == 3 && f[0] == "saldo")
                    razao[f[1].toLongLong()] += f[2].toLongLong();
            }
        }

        // one row per call, each one having changed the stock: nothing lost, doubled or half-written
        QMap<qint64, qint64> linhas;
        for (int e = 1; e <= estacoes; ++e) {
            const QString documento = QStringLiteral("EST-%1").arg(e);
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estMovimento where cdDocumento = '%1'").arg(documento)).toInt(), kMovimentosPorEstacao);
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estMovimento where cdDocumento = '%1' and flAlterouEstoque = 1").arg(documento)).toInt(),
                     kMovimentosPorEstacao);
            somaDosMovimentos(cat, documento, linhas);
        }
        const QMap<qint64, qint64> final = estoques(cat, ids);
        for (qint64 id : ids) {
            QCOMPARE(linhas.value(id), razao.value(id));
            QVERIFY2(final.value(id) == abertura.value(id) + linhas.value(id),
                     qPrintable(QStringLiteral("item local %1: abertura %2, movimentos %3, qtAtual %4")
                                    .arg(id).arg(abertura.value(id)).arg(linhas.value(id)).arg(final.value(id))));
        }
    }

    // A call that reads a row and decides on it (or writes it back) made while another
    // workstation's transaction holds that row: it waits, and then works on what the other
    // one committed.
    void segundaEstacaoVeOQueAPrimeiraGravou_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("recusa");   // the second workstation's refusal ("" = goes through)
        QTest::newRow("mesmo movimento excluído nas duas") << "movimento" << "Movimento não encontrado.";
        QTest::newRow("campos diferentes do mesmo bloqueio") << "bloqueio" << "";
        QTest::newRow("mesmo bloqueio cadastrado nas duas") << "bloqueio novo" << "O usuário já está cadastrado para este tipo de pendência.";
        QTest::newRow("mesma mensagem lida nas duas") << "mensagem" << "";
    }

    void segundaEstacaoVeOQueAPrimeiraGravou()
    {
        QFETCH(QString, caso);
        QFETCH(QString, recusa);
        TestCatalogue cat(true);
        TADOConnection &c = cat.connection();
        const qint64 usuario = cat.scalar(QStringLiteral("select min(idPessoa) from segUsuario")).toLongLong();
        const qint64 itemLocal = preparaEstoque(cat).value(0);
        const qint64 estoque = cat.scalar(QStringLiteral("select qtAtual from estItemLocal where idItemLocal = %1").arg(itemLocal)).toLongLong();
        const qint64 mensagem = cat.scalar(QStringLiteral("select min(idMensagem) from tbgMensagem")).toLongLong();
        cat.exec(QStringLiteral("DELETE FROM tbgMensagemLida WHERE idMensagem = %1").arg(mensagem));
        cat.exec(QStringLiteral("DELETE FROM segUsuarioBloqueioAvisos WHERE idUsuario = %1").arg(usuario));
        QVERIFY(usuario > 0 && itemLocal > 0 && mensagem > 0);

        std::function<void(TADOConnection &)> primeira, segunda;
        qint64 idMovimento = 0, idBloqueio = 0;
        auto bloqueio = [&](TADOConnection &x, int tipo) {
            return chama(x, QStringLiteral("SPIsegUsuarioBloqueioAvisos"),
                         {{QStringLiteral("@idUsuario"), usuario}, {QStringLiteral("@idTipoAviso"), tipo}, {QStringLiteral("@qtVisto"), 1},
                          {QStringLiteral("@qtBloqueia"), 1}, {QStringLiteral("@nnQtdDias"), 1}, {QStringLiteral("@idUsuarioRegistro"), usuario}})
                .param(QStringLiteral("@idBloqueio"))
                .toLongLong();
        };
        auto lida = [&](TADOConnection &x) {
            return chama(x, QStringLiteral("SPItbgMensagemLida"), {{QStringLiteral("@idUsuario"), usuario}, {QStringLiteral("@idMensagem"), mensagem}})
                .param(QStringLiteral("@idMensagemLida"))
                .toLongLong();
        };
        qint64 lidaSegunda = 0;
        if (caso == QLatin1String("movimento")) {
            idMovimento = movimenta(c, itemLocal, true, 5, QStringLiteral("DUPLA"));
            primeira = segunda = [&](TADOConnection &x) {
                chama(x, QStringLiteral("SPDestMovimento"), {{QStringLiteral("@idMovimento"), idMovimento}, {QStringLiteral("@AlteraEstoqueLocal"), 1}});
            };
        } else if (caso == QLatin1String("bloqueio")) {
            idBloqueio = bloqueio(c, 1);
            primeira = [&](TADOConnection &x) {
                chama(x, QStringLiteral("SPUsegUsuarioBloqueioAvisos"),
                      {{QStringLiteral("@idBloqueio"), idBloqueio}, {QStringLiteral("@qtVisto"), 5}, {QStringLiteral("@idUsuarioRegistro"), usuario}});
            };
            segunda = [&](TADOConnection &x) {
                chama(x, QStringLiteral("SPUsegUsuarioBloqueioAvisos"),
                      {{QStringLiteral("@idBloqueio"), idBloqueio}, {QStringLiteral("@qtBloqueia"), 7}, {QStringLiteral("@idUsuarioRegistro"), usuario}});
            };
        } else if (caso == QLatin1String("bloqueio novo")) {
            primeira = segunda = [&](TADOConnection &x) { bloqueio(x, 2); };
        } else {
            primeira = [&](TADOConnection &x) { lida(x); };
            segunda = [&](TADOConnection &x) { lidaSegunda = lida(x); };
        }

        QString recusada;
        {
            OutraEstacao outra(cat.server(), segunda);
            QVERIFY(outra.pid() >= 0);
            TTransacao t(&c);
            primeira(c);
            outra.comeca();
            if (TestEngine::postgres())
                QVERIFY(esperaBloqueio(c, outra.pid()));
            else
                QThread::msleep(300);   // the embedded engine: the other one waits for the write lock
            QVERIFY(t.commit());
            recusada = outra.fim();
        }
        QCOMPARE(recusada, recusa);

        if (caso == QLatin1String("movimento")) {
            QCOMPARE(cat.scalar(QStringLiteral("select qtAtual from estItemLocal where idItemLocal = %1").arg(itemLocal)).toLongLong(), estoque);
        } else if (caso == QLatin1String("bloqueio")) {
            QCOMPARE(cat.scalar(QStringLiteral("select qtVisto from segUsuarioBloqueioAvisos where idBloqueio = %1").arg(idBloqueio)).toInt(), 5);
            QCOMPARE(cat.scalar(QStringLiteral("select qtBloqueia from segUsuarioBloqueioAvisos where idBloqueio = %1").arg(idBloqueio)).toInt(), 7);
        } else if (caso == QLatin1String("bloqueio novo")) {
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from segUsuarioBloqueioAvisos where idUsuario = %1").arg(usuario)).toInt(), 1);
        } else {
            QCOMPARE(cat.scalar(QStringLiteral("select count(*) from tbgMensagemLida where idMensagem = %1").arg(mensagem)).toInt(), 1);
            QCOMPARE(lidaSegunda, cat.scalar(QStringLiteral("select idMensagemLida from tbgMensagemLida where idMensagem = %1").arg(mensagem)).toLongLong());
        }
    }

    // A deadlock whose cycle runs through locks the call itself took: the server undoes the
    // call's savepoint, the call runs again and goes through, and the client's transaction
    // around it is still open and commits.
    void conflitoDentroDaChamadaRepetido()
    {
        SERVER_ONLY("impasse entre duas sessões");
        TestCatalogue cat(true);
        TADOConnection &c = cat.connection();
        const qint64 itemLocal = preparaEstoque(cat).value(0);
        const qint64 item = cat.scalar(QStringLiteral("select idItem from estItemLocal where idItemLocal = %1").arg(itemLocal)).toLongLong();
        const qint64 outro = cat.scalar(QStringLiteral("select min(idItemLocal) from estItemLocal where idItem <> %1").arg(item)).toLongLong();
        const qint64 pidA = backendPid(c);

        // the other workstation holds the item local, then wants the item the call locked first
        std::atomic<bool> segurando{false};
        OutraEstacao outra(cat.server(), [&](TADOConnection &b) {
            noServidor(b, QStringLiteral("set deadlock_timeout = '20s'"));   // this side never gives up first
            TTransacao t(&b);
            atualiza(b, QStringLiteral("update estItemLocal set vlVenda = 1 where idItemLocal = :id"), itemLocal);
            segurando = true;
            if (!esperaBloqueio(b, pidA))
                throw DbError(QStringLiteral("a chamada não chegou a esperar"));
            atualiza(b, QStringLiteral("update estItem set vlVenda = 1 where idItem = :id"), item);
            t.commit();
        });
        QVERIFY(outra.pid() > 0);
        outra.comeca();
        for (int i = 0; i < 10000 && !segurando; ++i)
            QThread::msleep(2);
        QVERIFY(segurando);

        TTransacao t(&c);
        atualiza(c, QStringLiteral("update estItemLocal set qtIdeal = 42 where idItemLocal = :id"), outro);
        TStoredProc sp = chama(c, QStringLiteral("SPUestItemLocalValores2"),
                               {{QStringLiteral("@idItem"), item}, {QStringLiteral("@vlVenda"), 77.5}, {QStringLiteral("@vlLocacao"), 3.0}});
        QCOMPARE(sp.retorno(), 1);
        QCOMPARE(outra.fim(), QString());   // the other side went through: the call was the one undone and run again
        atualiza(c, QStringLiteral("update estItemLocal set qtTeto = 43 where idItemLocal = :id"), outro);
        QVERIFY(t.commit());

        QCOMPARE(cat.scalar(QStringLiteral("select vlVenda from estItem where idItem = %1").arg(item)).toDouble(), 77.5);
        QCOMPARE(cat.scalar(QStringLiteral("select vlVenda from estItemLocal where idItemLocal = %1").arg(itemLocal)).toDouble(), 77.5);
        QCOMPARE(cat.scalar(QStringLiteral("select qtIdeal + qtTeto from estItemLocal where idItemLocal = %1").arg(outro)).toInt(), 85);
    }

    // A deadlock whose cycle runs through a lock the client's transaction took before the call:
    // running the call again cannot help, so after its retries the user reads the conflict
    // message, the call wrote nothing, and the transaction rolls back cleanly.
    void conflitoComATransacaoDoClienteAvisado()
    {
        SERVER_ONLY("impasse entre duas sessões");
        TestCatalogue cat(true);
        TADOConnection &c = cat.connection();
        const QList<qint64> ids = preparaEstoque(cat);
        const qint64 x = ids.value(0), y = ids.value(1);
        const QMap<qint64, qint64> antes = estoques(cat, {x, y});
        noServidor(c, QStringLiteral("set deadlock_timeout = '100ms'"));   // this side is the one that finds the cycle

        // the other workstation holds y, then waits for x, which this transaction holds
        OutraEstacao outra(cat.server(), [&](TADOConnection &b) {
            noServidor(b, QStringLiteral("set deadlock_timeout = '20s'"));
            TTransacao tb(&b);
            atualiza(b, QStringLiteral("update estItemLocal set qtIdeal = 2 where idItemLocal = :id"), y);
            atualiza(b, QStringLiteral("update estItemLocal set qtTeto = 2 where idItemLocal = :id"), x);
            tb.commit();
        });
        QVERIFY(outra.pid() > 0);
        TTransacao t(&c);
        atualiza(c, QStringLiteral("update estItemLocal set qtIdeal = 1 where idItemLocal = :id"), x);
        outra.comeca();
        QVERIFY(esperaBloqueio(c, outra.pid()));

        try {
            movimenta(c, y, true, 5, QStringLiteral("IMPASSE"));
            QFAIL("a chamada passou apesar do impasse");
        } catch (const DbError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Outra estação alterou os mesmos dados")), qPrintable(e.message()));
        }
        t.rollback();
        QCOMPARE(outra.fim(), QString());

        QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estMovimento where cdDocumento = 'IMPASSE'")).toInt(), 0);
        QCOMPARE(estoques(cat, {x, y}), antes);
        QCOMPARE(cat.scalar(QStringLiteral("select qtTeto from estItemLocal where idItemLocal = %1").arg(x)).toInt(), 2);
        movimenta(c, y, true, 5, QStringLiteral("DEPOIS"));   // the connection goes on working
        QCOMPARE(cat.scalar(QStringLiteral("select qtAtual from estItemLocal where idItemLocal = %1").arg(y)).toLongLong(), antes.value(y) + 5);
    }
};

// Child side of the workstations test: 500 movements on random item locals among the given ones,
// entries and exits, some inside a client transaction, with short random pauses. Prints what it
// moved per item local; any failure ends it with the message and a non-zero status.
static int runEstacao(const QString &assignment)
{
    const QStringList f = assignment.split(u'|');
    const QString server = f.mid(0, f.size() - 2).join(u'|'), estacao = f.value(f.size() - 2);
    QList<qint64> ids;
    for (const QString &s : f.last().split(u','))
        ids << s.toLongLong();
    QRandomGenerator rng(estacao.toUInt() * 7919u + quint32(QCoreApplication::applicationPid()));
    QMap<qint64, qint64> saldo;
    try {
        TADOConnection c;
        c.open(paramsFor(server));
        const QString documento = QStringLiteral("EST-") + estacao;
        for (int i = 0; i < kMovimentosPorEstacao; ++i) {
            const qint64 id = ids.at(rng.bounded(int(ids.size())));
            const bool entrada = rng.bounded(2) == 0;
            const int qt = 1 + rng.bounded(9);
            if (rng.bounded(5) == 0)
                EmTransacao([&] { movimenta(c, id, entrada, qt, documento); }, &c);
            else
                movimenta(c, id, entrada, qt, documento);
            saldo[id] += entrada ? qt : -qt;
            if (rng.bounded(3) == 0)
                QThread::usleep(rng.bounded(3000));
        }
    } catch (const DbError &e) {
        fprintf(stderr, "estação %s: %s\n", qPrintable(estacao), qPrintable(e.message()));
        return 1;
    }
    for (auto it = saldo.cbegin(); it != saldo.cend(); ++it)
        printf("saldo %lld %lld\n", it.key(), it.value());
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString estacao = qEnvironmentVariable("VARNELO_ESTACAO");
    if (!estacao.isEmpty())
        return runEstacao(estacao);
    TestEstacoes t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_estacoes.moc"
