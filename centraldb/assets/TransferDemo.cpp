#include "centraldb/DemoRows.h"
#include "centraldb/ServerClock.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

// Demo transfers and rentals: two accepted transfers (the items moved, with their history lines)
// and one request still waiting, all filed by the administrator between two tagging records. The
// waiting one goes to a location none of the users whose first login the tests follow works in, so
// only the administrator is reminded of it. Rentals for the movements of one tagged catalog item.
namespace Assets {

namespace {

QVariant stamp(const QDateTime &when) { return ServerClock::toStorage(when); }

QList<QVariantList> rows(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = Schema::demoExec(db, sql, values);
    QList<QVariantList> r;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        r << row;
    }
    return r;
}

// The driver describes a table on either engine (no columns: no such table).
bool hasTable(QSqlDatabase &db, const char *table) { return !db.record(QString::fromLatin1(table).toLower()).isEmpty(); }

}

void fillDemoTransferencias(QSqlDatabase &db)
{
    if (!hasTable(db, "estTombamento") || !hasTable(db, "segUsuario"))
        return;
    const auto admin = rows(db, QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'"));
    if (admin.isEmpty())
        return;
    const qint64 idAdmin = admin.first().at(0).toLongLong();
    const QDateTime base = ServerClock::now();

    // locations the followed users work in (their first login must meet nothing pending)
    QSet<qint64> deles;
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT UL.idLocal FROM estUsuarioLocal UL INNER JOIN segUsuario U ON U.idPessoa = UL.idUsuario"
                                                          " WHERE U.nmLogin IN ('maria', 'joao', 'carlos')")))
        deles << r.at(0).toLongLong();

    struct Registro {
        qint64 id, local;
        QString nome;
    };
    QList<Registro> registros;
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT T.idTombamento, T.idLocal, CONCAT(L.nmLocal, ' - ', F.nmFilial) FROM estTombamento T"
                                                          " INNER JOIN estLocal L ON L.idLocal = T.idLocal INNER JOIN tbgFilial F ON F.idFilial = L.idFilial"
                                                          " ORDER BY T.idTombamento")))
        registros.append({r.at(0).toLongLong(), r.at(1).toLongLong(), r.at(2).toString()});
    if (registros.size() < 2)
        return;
    // the entry: a record whose location none of them works in; the exit: another one with items
    Registro entrada = registros.last();
    for (const Registro &r : registros)
        if (!deles.contains(r.local)) {
            entrada = r;
            break;
        }
    QList<qint64> itens;
    Registro saida{0, 0, QString()};
    for (const Registro &r : registros) {
        if (r.id == entrada.id)
            continue;
        itens.clear();
        for (const QVariantList &i : rows(db, QStringLiteral("SELECT idPatrimonio FROM estPatrimonio WHERE idTombamento = ? ORDER BY idPatrimonio"), {r.id}))
            itens << i.at(0).toLongLong();
        if (itens.size() >= 3) {
            saida = r;
            break;
        }
    }
    if (saida.id == 0)
        return;

    const QString insere = QStringLiteral("INSERT INTO estTransferencia (idPatrimonio, idLocalSaida, idLocalEntrada, dsObservacao, idUsuarioCadastro, dtCadastro,"
                                          " idUsuarioTransferencia, dtTransferencia, cdStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString historico = QStringLiteral("INSERT INTO estHistoricoPatrimonio (idPatrimonio, idTombamento, idUsuario, dtMovimento, cdMovimento, dsDescricao)"
                                             " VALUES (?, ?, ?, ?, ?, ?)");
    // two accepted: the items now belong to the entry record, with the lines an acceptance writes
    for (int k = 0; k < 2; ++k) {
        const qint64 item = itens.at(k);
        const QDateTime pedido = base.addDays(-20 + k * 5).addSecs(9 * 3600);
        const QDateTime aceite = pedido.addDays(1).addSecs(2 * 3600);
        Schema::demoExec(db, insere,
                         {item, saida.local, entrada.local, QStringLiteral("Remanejamento de mobiliário"), idAdmin, stamp(pedido), idAdmin, stamp(aceite), 1});
        Schema::demoExec(db, QStringLiteral("UPDATE estPatrimonio SET idTombamento = ? WHERE idPatrimonio = ?"), {entrada.id, item});
        Schema::demoExec(db, historico,
                         {item, saida.id, idAdmin, stamp(aceite), QStringLiteral("TRANSFERÊNCIA - SAÍDA"), QStringLiteral("Transferido para ") + entrada.nome});
        Schema::demoExec(db, historico,
                         {item, entrada.id, idAdmin, stamp(aceite), QStringLiteral("TRANSFERÊNCIA - ENTRADA"), QStringLiteral("Recebido de ") + saida.nome});
    }
    // one waiting for the entry location
    Schema::demoExec(db, insere,
                     {itens.at(2), saida.local, entrada.local, QStringLiteral("Equipamento solicitado pela filial"), idAdmin,
                      stamp(base.addDays(-1).addSecs(10 * 3600)), QVariant(), QVariant(), 0});

    // rentals: the movements of the first tagged catalog item that has any
    if (!hasTable(db, "estItem") || !hasTable(db, "estMovimento"))
        return;
    const auto movimentos = rows(db, QStringLiteral("SELECT M.idMovimento, M.dtMovimento FROM estMovimento M INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal"
                                                    " INNER JOIN estItem I ON I.idItem = IL.idItem WHERE I.flTombamento = 1 AND I.cdTombamento IS NOT NULL"
                                                    " AND I.idItem = (SELECT MIN(I2.idItem) FROM estItem I2 INNER JOIN estItemLocal IL2 ON IL2.idItem = I2.idItem"
                                                    " INNER JOIN estMovimento M2 ON M2.idItemLocal = IL2.idItemLocal WHERE I2.flTombamento = 1 AND I2.cdTombamento IS NOT NULL)"
                                                    " ORDER BY M.idMovimento"));
    int n = 0;
    for (const QVariantList &m : movimentos) {
        ++n;
        Schema::demoExec(db, QStringLiteral("INSERT INTO cnvLocacao (idMovimento, cdContrato, cdLocacao, dtLocacao) VALUES (?, ?, ?, ?)"),
                         {m.at(0), QStringLiteral("CT-%1").arg(2024100 + n), QStringLiteral("LOC-%1").arg(5000 + n), m.at(1)});
    }
}

}
