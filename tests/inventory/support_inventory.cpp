/*
 * Builds the shared stock world for the inventory window tests. The constructor seeds one
 * catalogue with people, a company, branches, security and item groups, item types, one maker and
 * supplier, and four locations, and makes person 1 the logged-in user. Tests then add rows with
 * item and itemLocal, which insert straight through the catalogue's connection and stop the whole
 * run with qFatal on any database error. concede appends window permission codes to the local
 * user, and the destructor releases the services before the catalogue.
 */
#include "support_inventory.h"
#include "framework/Cad.h"

#include <QSqlError>
#include <QSqlQuery>

InvMundo::InvMundo()
{
    // The catalogue is created first because the seed SQL below runs on it.
    cat = std::make_unique<TestCatalogue>();
    svc = std::make_unique<TestServices>();
    // User 1 is the person seeded below as ADMINISTRADOR with login admin.
    svc->local().idUsuario = 1;
    svc->local().Nome = QStringLiteral("ADMINISTRADOR");
    // In this seed, branch 3 is deactivated and location 3 has no estUsuarioLocal row, so it
    // belongs to no user. Location 4 carries the asset flag, and person 10 is both maker 1 and
    // supplier 1.
    cat->exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR'), (2, 'MARIA');
INSERT INTO tbgEmpresa (idEmpresa, nmFantasia) VALUES (1, 'EMPRESA');
INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (1, 'LESTE'), (2, 'OESTE');
INSERT INTO tbgFilial (idFilial, nmFilial, idEmpresa, idRegional, flDesativada) VALUES (1, 'CENTRO', 1, 1, 0), (2, 'NORTE', 1, 2, 0), (3, 'VELHA', 1, 1, 1);
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin'), (2, 'maria');
INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (1, 'ESTOQUE'), (2, 'OUTROS');
INSERT INTO segUsuarioGrupo (idGrupo, idPessoa) VALUES (1, 1);
INSERT INTO estUnidade (idUnidade, nmUnidade, sgUnidade) VALUES (1, 'UNIDADE', 'UN'), (2, 'CAIXA', 'CX');
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo, flDesativado) VALUES (1, '001', 'ESCRITÓRIO', 0), (2, '002', 'OCULTO', 0);
INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) VALUES (1, 'CONSUMO', 1), (2, 'RESTRITO', 1);
INSERT INTO estGrupoTipoItem (idGrupo, idTipoItem) VALUES (1, 1), (2, 2);
INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) VALUES (1, 1);
INSERT INTO tbgPessoa (idPessoa, nmPessoa, cdTelefones, flPessoaFisica) VALUES (10, 'NORTEX', '(84) 3211-0000', 0);
INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial, cdCNPJ) VALUES (10, 'NORTEX LTDA', '11444777000161');
INSERT INTO estFabricante (idFabricante, idPessoaJuridica) VALUES (1, 10);
INSERT INTO estFornecedor (idFornecedor, idPessoaJuridica) VALUES (1, 10);
INSERT INTO estTipoLocal (idTipoLocal, nmTipoLocal) VALUES (1, 'ALMOXARIFADO');
INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal, flTombamento) VALUES
  (1, 'ALMOXARIFADO', 1, 1, 0), (2, 'LOJA', 2, 1, 0), (3, 'DEPÓSITO', 1, 1, 0), (4, 'PATRIMÔNIO', 1, 8, 1);
INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (1, 1), (1, 2), (1, 4);
)"));
    // These repeat keys inserted by the seed above. The header's defaults are 0, so they hold real
    // ids only once the seed has run.
    pessoa = 10;
    fabricante = 1;
    fornecedor = 1;
}

InvMundo::~InvMundo()
{
    // The members are released in the reverse order of their creation.
    svc.reset();
    cat.reset();
}

// Grants four codes per window: the base code plus 0, 1, 2 and 5. For example, a window code of
// 300 adds "300", "301", "302" and "305".
void InvMundo::concede(int codigoJanela)
{
    for (int c : {0, 1, 2, 5})
        svc->local().Permissoes << QString::number(codigoJanela + c);
}

// Writes an estItem with fixed prices 10 and 15, unit 1 and maker 1, then returns the new key from
// lastInsertId.
qint64 InvMundo::item(const QString &nome, qint64 tipoItem, qint64 grupoItem, bool tombamento, const QString &codigo, bool semContagem)
{
    QSqlQuery q(cat->connection().database());
    q.prepare(QStringLiteral("INSERT INTO estItem (nmItem, vlCompra, vlVenda, idUnidade, idGrupo, idTipoItem, idFabricante, flTombamento, cdTombamento,"
                             " flSemContagem) VALUES (?, 10, 15, 1, ?, ?, 1, ?, ?, ?)"));
    // The binding order follows the placeholders (name, group, type, then the flags), so group
    // comes before type even though the parameters take type first. An empty code binds a null
    // QVariant, which stores cdTombamento as NULL rather than as an empty string.
    for (const QVariant &v : {QVariant(nome), QVariant(grupoItem), QVariant(tipoItem), QVariant(tombamento ? 1 : 0),
                              codigo.isEmpty() ? QVariant() : QVariant(codigo), QVariant(semContagem ? 1 : 0)})
        q.addBindValue(v);
    // qFatal ends the test process, so a broken fixture stops the run instead of leaving a
    // half-built world.
    if (!q.exec())
        qFatal("fixture item: %s", qPrintable(q.lastError().text()));
    return q.lastInsertId().toLongLong();
}

// Links an item to a location with stock qt and a fixed rental value of 5, and returns the new
// estItemLocal key.
qint64 InvMundo::itemLocal(qint64 idItem, qint64 idLocal, int qt, bool desativado)
{
    QSqlQuery q(cat->connection().database());
    q.prepare(QStringLiteral("INSERT INTO estItemLocal (idItem, idLocal, qtAtual, flDesativado, vlLocacao) VALUES (?, ?, ?, ?, 5)"));
    for (const QVariant &v : {QVariant(idItem), QVariant(idLocal), QVariant(qt), QVariant(desativado ? 1 : 0)})
        q.addBindValue(v);
    if (!q.exec())
        qFatal("fixture item local: %s", qPrintable(q.lastError().text()));
    return q.lastInsertId().toLongLong();
}

// Clicks the toolbar button that shows the action, so the click takes the same path as a user's.
void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
