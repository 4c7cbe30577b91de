/*
 * Writes demo rows for stock counts and uniforms, stopping quietly at each point where a needed
 * prior row is absent. fillDemoBalanco returns at once when segUsuario is empty. Otherwise it runs
 * tiposDosUsuarios, then contagens, then fardamento, and finally grants operation 102110011 to
 * group 2. run, valor and insertKey wrap Schema::demoExec and the dialect's insertReturningKey for
 * the steps above them. Inserts into rights tables use NOT EXISTS, so pairs already present are
 * skipped.
 */
#include "centraldb/DemoRows.h"
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"
#include "centraldb/inventory/BalancoInternal.h"

#include <QSqlQuery>
#include <utility>

// Demo rows of the stock counts and item access rules: the item types the stock users count
// (estUsuarioTipoItem), an open and a closed count of one of maria's locations, the uniforms group
// with its items and the limits of two job titles, and the stock group's right to the count
// window. Nothing here is pending for anyone: the first logins stay as they were.
namespace Inventory {

namespace {

// Forwards to Schema::demoExec and returns the executed query, so callers can step through rows.
QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {}) { return Schema::demoExec(db, sql, values); }

// Returns column 0 of the first row, or a null QVariant when no row comes back; callers test
// isNull to skip their work.
QVariant valor(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = run(db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

qint64 insertKey(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // Empty parameter map, so that the dialect's insertReturningKey, which takes a ProcContext,
    // can also run outside a procedure call.
    QMap<QString, QVariant> none;
    ProcContext ctx(db, &none);
    try {
        return ProcKit::dialect(db).insertReturningKey(ctx, sql, values, QString());
    } catch (const DbError &e) {
        // Rethrows with the failing statement appended, for example "message [INSERT INTO
        // estBalanco ...]", so a demo failure names the SQL that caused it.
        throw DbError(e.message() + QStringLiteral(" [") + sql + u']');
    }
}

// Pairs every active item type with each user whose login is admin or who belongs to group 2. For
// example, three active types and two such users give up to six rows. The NOT EXISTS clause drops
// pairs that are already stored.
void tiposDosUsuarios(QSqlDatabase &db)
{
    // the administrator and the stock group's members count every active item type
    run(db, QStringLiteral("INSERT INTO estUsuarioTipoItem (idTipoItem, idUsuario)"
                           " SELECT T.idTipoItem, U.idPessoa FROM estTipoItem T, segUsuario U"
                           " WHERE T.flAtivo = 1 AND (U.nmLogin = 'admin' OR EXISTS (SELECT 1 FROM segUsuarioGrupo G WHERE G.idPessoa = U.idPessoa AND G.idGrupo = 2))"
                           " AND NOT EXISTS (SELECT 1 FROM estUsuarioTipoItem X WHERE X.idTipoItem = T.idTipoItem AND X.idUsuario = U.idPessoa)"));
}

void contagens(QSqlDatabase &db)
{
    const QVariant maria = valor(db, QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'maria'"));
    // Without the user maria there is nothing to count, so no count is written.
    if (maria.isNull())
        return;
    // maria's location with most items in stock
    const QVariant local = valor(db, QStringLiteral("SELECT L.idLocal FROM estLocal L JOIN estUsuarioLocal UL ON UL.idLocal = L.idLocal AND UL.idUsuario = ?"
                                                    " JOIN estItemLocal IL ON IL.idLocal = L.idLocal AND IL.qtAtual > 0 AND IL.flDesativado = 0"
                                                    " WHERE L.flTombamento = 0 AND L.flDesativado = 0"
                                                    " GROUP BY L.idLocal ORDER BY COUNT(*) DESC, L.idLocal LIMIT 1"),
                                 {maria});
    // Null when none of maria's active, non-tombamento locations holds an active item with stock
    // above zero.
    if (local.isNull())
        return;
    const QString nomeLocal = valor(db, QStringLiteral("SELECT nmLocal FROM estLocal WHERE idLocal = ?"), {local}).toString();
    // Midnight of the server's current date. The closed count is dated 35 days back and ends 34
    // days back. The open count, dated 2 days back, keeps dtFim NULL.
    const QDateTime hoje(ServerClock::now().date(), QTime(0, 0));
    const QString balanco = QStringLiteral("INSERT INTO estBalanco (nmBalanco, idUsuario, idLocal, dtBalanco, dtFim) VALUES (?, ?, ?, ?, ?)");
    const qint64 fechado = insertKey(db, balanco,
                                     {QStringLiteral("BALANÇO MENSAL - %1").arg(nomeLocal), maria, local, ServerClock::toStorage(hoje.addDays(-35)),
                                      ServerClock::toStorage(hoje.addDays(-34))});
    const qint64 aberto = insertKey(db, balanco,
                                    {QStringLiteral("BALANÇO SEMANAL - %1").arg(nomeLocal), maria, local, ServerClock::toStorage(hoje.addDays(-2)), QVariant()});
    // the closed count found one unit missing of every fifth item; the open one has half its lines
    QSqlQuery itens = run(db, QStringLiteral("SELECT IL.idItemLocal, IL.qtAtual FROM estItemLocal IL JOIN estItem I ON I.idItem = IL.idItem"
                                             " WHERE IL.idLocal = ? AND IL.qtAtual > 0 AND IL.flDesativado = 0 ORDER BY I.nmItem"),
                          {local});
    QList<QPair<qint64, int>> linhas;
    while (itens.next())
        linhas.append({itens.value(0).toLongLong(), itens.value(1).toInt()});
    const QString linha = QStringLiteral("INSERT INTO estItemBalanco (idBalanco, idItemLocal, qtBalanco) VALUES (?, ?, ?)");
    for (int i = 0; i < linhas.size(); ++i) {
        // The closed count gets every stock line, one unit short when i is a multiple of 5. With 7
        // lines, those at indices 0 and 5 count qtAtual - 1.
        run(db, linha, {fechado, linhas.at(i).first, linhas.at(i).second - (i % 5 == 0 ? 1 : 0)});
        // The open count takes only the even indices. With 7 lines that is 0, 2, 4 and 6, each at
        // its full stock, so each pair appears at most once per count.
        if (i % 2 == 0)
            run(db, linha, {aberto, linhas.at(i).first, linhas.at(i).second});
    }
}

void fardamento(QSqlDatabase &db)
{
    const QVariant unidade = valor(db, QStringLiteral("SELECT MIN(idUnidade) FROM estUnidade"));
    // New items use the lowest idUnidade and idTipoItem 1, so the function returns when either of
    // them is missing.
    if (unidade.isNull() || valor(db, QStringLiteral("SELECT COUNT(*) FROM estTipoItem WHERE idTipoItem = 1")).toInt() == 0)
        return;
    if (valor(db, QStringLiteral("SELECT COUNT(*) FROM estGrupo WHERE idGrupo = ?"), {kGrupoFardamento}).toInt() == 0)
        run(db, QStringLiteral("INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo, flDesativado) VALUES (?, '017', 'FARDAMENTO', 0)"), {kGrupoFardamento});
    // who sees the uniforms and safety items sees the uniforms group too
    run(db, QStringLiteral("INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) SELECT UG.idUsuario, ? FROM estUsuarioGrupo UG WHERE UG.idGrupo = 10"
                           " AND NOT EXISTS (SELECT 1 FROM estUsuarioGrupo X WHERE X.idUsuario = UG.idUsuario AND X.idGrupo = ?)"),
        {kGrupoFardamento, kGrupoFardamento});
    struct Peca {
        const char *nome;
        double preco;
        // Per-item limits for job titles 2 and 3; a value of 0 writes no limit row.
        int almoxarife, motorista;   // limits (0 = none)
    };
    const Peca pecas[] = {
        {"CAMISA FARDAMENTO MANGA CURTA", 42.50, 4, 3}, {"CALÇA FARDAMENTO BRIM", 68.00, 3, 2}, {"BOTINA DE SEGURANÇA", 95.00, 1, 1},
        {"JALECO FARDAMENTO", 55.00, 2, 0},             {"BONÉ FARDAMENTO", 18.90, 0, 2},     {"JAQUETA FARDAMENTO", 129.00, 0, 0},
    };
    // One timestamp, taken once, used as dtCadastro for every item created in the loop.
    const QVariant agora = ServerClock::toStorage(ServerClock::now());
    for (const Peca &p : pecas) {
        const QString nome = QString::fromUtf8(p.nome);
        // Looks the item up by name within the uniforms group, so an existing item is reused
        // rather than inserted again.
        QVariant item = valor(db, QStringLiteral("SELECT idItem FROM estItem WHERE nmItem = ? AND idGrupo = ?"), {nome, kGrupoFardamento});
        if (item.isNull())
            item = insertKey(db, QStringLiteral("INSERT INTO estItem (nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem, flDesativado, dtCadastro)"
                                                " VALUES (?, ?, ?, ?, ?, 1, 0, ?)"),
                             {nome, p.preco, p.preco * 1.4, unidade, kGrupoFardamento, agora});
        // job titles 2 (storeroom clerk) and 3 (driver) of the payroll demo
        for (const auto &[cargo, qt] : {std::pair{2, p.almoxarife}, std::pair{3, p.motorista}})
            if (qt > 0 && valor(db, QStringLiteral("SELECT COUNT(*) FROM dbFolha.folCargo WHERE idCargo = ?"), {cargo}).toInt() > 0)
                run(db, QStringLiteral("INSERT INTO dbFolha.folFardamentoLimiteCargo (idCargo, idItem, qtLimite) VALUES (?, ?, ?)"), {cargo, item, qt});
    }
}

}

// Returns without writing anything when there are no users. The final insert gives group 2
// operation 102110011 only if segGrupo has group 2 and the pair is not stored yet.
void fillDemoBalanco(QSqlDatabase &db)
{
    if (valor(db, QStringLiteral("SELECT COUNT(*) FROM segUsuario")).toInt() == 0)
        return;
    tiposDosUsuarios(db);
    contagens(db);
    fardamento(db);
    // the stock clerks open the count window
    run(db, QStringLiteral("INSERT INTO SegOperacaoGrupo (idGrupo, idOperacao) SELECT 2, idOperacao FROM SegOperacao O WHERE cdOperacao = 102110011"
                           " AND EXISTS (SELECT 1 FROM segGrupo WHERE idGrupo = 2)"
                           " AND NOT EXISTS (SELECT 1 FROM SegOperacaoGrupo G WHERE G.idGrupo = 2 AND G.idOperacao = O.idOperacao)"));
}

}
