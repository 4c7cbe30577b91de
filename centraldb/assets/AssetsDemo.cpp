/*
 * Seeds the assets area's demo rows in one pass through fillDemo. The fixed registries go in with
 * explicit keys. Records and items go in through the dialect's key-returning insert, so that
 * items, history, photos and attachments can point at the generated keys. Every date is placed
 * relative to the server clock's current day, so the data always looks recent. It reads logins,
 * tagging locations and streets written by other areas, and it writes attachment bytes to a folder
 * beside the catalogue file only when the catalogue is a local file.
 */
#include "centraldb/DemoRows.h"
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"
#include "centraldb/assets/AssetsInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Demo rows of the tagging records: account groups, environments (one inactive), statuses (one
// deactivated), a record for the asset location of the first two branches (the third branch's
// is left free for a new record), about sixty items of varied condition, status and value with
// their history, a few item photos, two attachments of the first record with their objects in
// the local store, and a second person responsible for assets. Nothing here is addressed to
// maria, joao or carlos.
namespace Assets {

namespace {

using Schema::demoExec;

// Runs an insert and returns the key the database generated for keyColumn. The ProcContext gets an
// empty parameter map because the values are bound directly rather than read from procedure
// parameters.
qint64 insertKey(QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &keyColumn)
{
    QMap<QString, QVariant> none;
    ProcContext ctx(db, &none);
    return ProcKit::dialect(db).insertReturningKey(ctx, sql, values, keyColumn);
}

// The local object store beside an embedded catalogue file; empty on a server.
QString pastaDoArmazenamento(const QSqlDatabase &db)
{
    // Only an absolute path that names an existing file counts as an embedded catalogue. Any other
    // database name yields the empty folder, and then gravaObjeto writes nothing.
    const QFileInfo arquivo(db.databaseName());
    if (!arquivo.isAbsolute() || !arquivo.exists())
        return QString();
    return arquivo.dir().filePath(QStringLiteral("Armazenamento/quorvel-bucket"));
}

void gravaObjeto(const QString &pasta, const QString &chave, const QByteArray &bytes)
{
    if (pasta.isEmpty())
        return;
    const QString caminho = QDir(pasta).filePath(chave);
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    // An object already present is left as it is, so running the demo again does not rewrite it.
    // The mkpath above creates the folders that the key's prefix names.
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// One model for the generated items. conta and ambiente are keys of the rows fillDemo inserts
// below, and vida goes to dtVidaUtil.
struct Modelo {
    const char *descricao, *referencia, *marca;
    double valor;
    int conta, ambiente, vida;
};
const Modelo kModelos[] = {
    {"MESA DE ESCRITÓRIO 1,20M", "ME-120", "MOVELAR", 480.0, 1, 3, 10},
    {"CADEIRA GIRATÓRIA", "CG-200", "ERGOFLEX", 350.5, 1, 3, 10},
    {"ARMÁRIO DE AÇO 2 PORTAS", "AA-02", "AÇOFORTE", 890.0, 1, 5, 10},
    {"COMPUTADOR DE MESA", "PC-I5", "TECNOVA", 3200.0, 3, 3, 5},
    {"MONITOR 24 POLEGADAS", "MN-24", "VISORA", 899.9, 3, 3, 5},
    {"IMPRESSORA MULTIFUNCIONAL", "IM-428", "PRINTEX", 1890.0, 3, 2, 5},
    {"AR-CONDICIONADO 12.000 BTUS", "AC-12", "CLIMAX", 2450.0, 2, 1, 10},
    {"GELADEIRA 300 LITROS", "GL-300", "FRIOBOM", 2100.0, 2, 4, 10},
    {"MESA DE REUNIÃO 8 LUGARES", "MR-08", "MOVELAR", 1750.0, 1, 1, 10},
    {"LONGARINA 3 LUGARES", "LG-03", "ERGOFLEX", 620.0, 1, 2, 10},
    {"NOTEBOOK 14 POLEGADAS", "NB-14", "TECNOVA", 4100.0, 3, 1, 5},
    {"BEBEDOURO ELÉTRICO", "BB-20", "FRIOBOM", 730.0, 2, 4, 10},
};

}

void fillDemo(QSqlDatabase &db)
{
    const QDateTime agora = ServerClock::now();
    // quando gives a stored timestamp some days from today at hora:15, e.g. quando(-200, 10) is
    // 200 days ago at 10:15. data gives midnight of such a day.
    const auto quando = [&](int dias, int hora) { return ServerClock::toStorage(QDateTime(agora.date().addDays(dias), QTime(hora, 15))); };
    const auto data = [&](int dias) { return ServerClock::toStorage(QDateTime(agora.date().addDays(dias), QTime(0, 0))); };

    // Registries get explicit keys so that kModelos can name them. Account group 5 is deactivated,
    // and no model uses it.
    demoExec(db, QStringLiteral("INSERT INTO estGrupoConta (idConta, cdConta, nmGrupoConta, dsAbreviacao, flDesativado) VALUES "
                                "(1, 1231, 'MÓVEIS E UTENSÍLIOS', 'MOV', 0), (2, 1232, 'MÁQUINAS E EQUIPAMENTOS', 'MAQ', 0),"
                                " (3, 1233, 'EQUIPAMENTOS DE INFORMÁTICA', 'INF', 0), (4, 1234, 'INSTALAÇÕES', 'INST', 0),"
                                " (5, 1299, 'BENS EM DESUSO', 'DES', 1)"));
    demoExec(db, QStringLiteral("INSERT INTO estAmbiente (idAmbiente, nmAmbiente, flInativo) VALUES "
                                "(1, 'SALA DE REUNIÃO', 0), (2, 'RECEPÇÃO', 0), (3, 'ESCRITÓRIO', 0), (4, 'COPA', 0), (5, 'DEPÓSITO', 0),"
                                " (6, 'SALA DESATIVADA', 1)"));
    demoExec(db, QStringLiteral("INSERT INTO estStatus (idStatus, nmStatus, flDesativado) VALUES "
                                "(1, 'EM USO', 0), (2, 'EM MANUTENÇÃO', 0), (3, 'OCIOSO', 0), (4, 'BAIXADO', 1)"));

    // a second person responsible for assets (pedro never gets past the login)
    demoExec(db, QStringLiteral("UPDATE segUsuario SET flResponsavelPatrimonio = 1 WHERE nmLogin = 'pedro'"));
    QSqlQuery a = demoExec(db, QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'"));
    // Without an admin login nothing below runs, so the registries and the flag update are the
    // only demo rows written.
    if (!a.next())
        return;
    const qint64 admin = a.value(0).toLongLong();
    QSqlQuery p = demoExec(db, QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'pedro'"));
    const qint64 pedro = p.next() ? p.value(0).toLongLong() : admin;

    // the asset locations of the first two branches get a record; the third stays free
    struct Local {
        qint64 id, filial;
    };
    QList<Local> locais;
    QSqlQuery l = demoExec(db, QStringLiteral("SELECT idLocal, idFilial FROM estLocal WHERE flTombamento = 1 AND flDesativado = 0 ORDER BY idFilial, idLocal"));
    while (l.next()) {
        const Local loc{l.value(0).toLongLong(), l.value(1).toLongLong()};
        // Rows come ordered by branch. Keeping a row only when its branch differs from the last
        // kept one leaves the first tagging location of each branch. For example, locations
        // (1,1),(2,1),(3,2) keep 1 and 3.
        if (locais.isEmpty() || locais.last().filial != loc.filial)
            locais.append(loc);
    }
    QList<qint64> ruas;
    QSqlQuery r = demoExec(db, QStringLiteral("SELECT idLogradouro FROM tbgLogradouro ORDER BY idLogradouro"));
    // At most the first two streets are kept. Record t uses street t % count, so with a single
    // street both records share it, and with none the street stays NULL.
    while (r.next() && ruas.size() < 2)
        ruas << r.value(0).toLongLong();

    const QString pasta = pastaDoArmazenamento(db);
    // Tags run on across both records. The first record gets 100001-100036 and the second
    // 100037-100060.
    int etiqueta = 100001;
    const int quantos[] = {36, 24};
    for (int t = 0; t < 2 && t < locais.size(); ++t) {
        const qint64 tomb = insertKey(db, QStringLiteral("INSERT INTO estTombamento (idFilial, idLocal, idPessoa, idLogradouro, nnNumeroLogradouro,"
                                                         " dsComplementoLogradouro, idUsuarioCadastro, dtCadastro) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                      {locais[t].filial, locais[t].id, t == 0 ? admin : pedro, ruas.isEmpty() ? QVariant() : QVariant(ruas.at(t % ruas.size())),
                                       t == 0 ? QStringLiteral("1500") : QStringLiteral("230"), t == 0 ? QStringLiteral("SALA 3") : QString(), admin, quando(-200 + t * 20, 10)},
                                      QStringLiteral("idTombamento"));
        for (int i = 0; i < quantos[t]; ++i, ++etiqueta) {
            // The second record starts five models further on, so its item 0 uses model 5.
            const Modelo &m = kModelos[(i + t * 5) % std::size(kModelos)];
            // Condition is 1 where i % 7 == 3, else 2 where i % 11 == 5, else 0; e.g. i = 3 and i
            // = 10 give 1, and i = 5 gives 2. Status is 2 where i % 9 == 4, else 3 where i % 13 ==
            // 6, else 1.
            const int estado = i % 7 == 3 ? 1 : i % 11 == 5 ? 2 : 0;
            const int status = i % 9 == 4 ? 2 : i % 13 == 6 ? 3 : 1;
            // Value rises 12.5 per step within each group of five, e.g. i = 4 on the 899.9 monitor
            // gives 949.9. dias puts the first record's items from -190 to -155 days.
            const double valor = m.valor + (i % 5) * 12.5;
            const int dias = -190 + t * 20 + i;
            // Every fourth item gets document NF 4500 + i. Items with i % 6 == 5 have no
            // acquisition date; the rest were acquired 700 - 9i days ago.
            const qint64 item = insertKey(db, QStringLiteral("INSERT INTO estPatrimonio (idTombamento, cdEtiqueta, dsDescricao, dsMarca, vlValor, dtCadastro,"
                                                             " idGrupoConta, idAmbiente, idStatus, cdReferencia, cdDocumento, cdEstado, dtAquisicao,"
                                                             " dtVidaUtil, idUsuarioCadastro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                          {tomb, QString::number(etiqueta), QString::fromUtf8(m.descricao), QString::fromUtf8(m.marca), valor, quando(dias, 11),
                                           m.conta, m.ambiente, status, QString::fromUtf8(m.referencia),
                                           i % 4 == 0 ? QVariant(QStringLiteral("NF %1").arg(4500 + i)) : QVariant(), estado,
                                           i % 6 == 5 ? QVariant() : QVariant(data(-700 + i * 9)), m.vida, admin},
                                          QStringLiteral("idPatrimonio"));
            demoExec(db, QStringLiteral("INSERT INTO estHistoricoPatrimonio (idPatrimonio, idTombamento, idUsuario, dtMovimento, cdMovimento, dsDescricao)"
                                        " VALUES (?, ?, ?, ?, 'INCLUSÃO', ?)"),
                     {item, tomb, admin, quando(dias, 11), QStringLiteral("Item incluído: %1").arg(QString::fromUtf8(m.descricao))});
            // Items not in good condition get a correction line thirty days after inclusion, plus
            // a photo row. Only the row is written, not the photo's bytes. Its dsURL is the
            // timestamp in yyMMddHHmmsszzz form, a dash and the file name.
            if (estado != 0) {
                demoExec(db, QStringLiteral("INSERT INTO estHistoricoPatrimonio (idPatrimonio, idTombamento, idUsuario, dtMovimento, cdMovimento, dsDescricao)"
                                            " VALUES (?, ?, ?, ?, 'CORREÇÃO', ?)"),
                         {item, tomb, admin, quando(dias + 30, 14), QStringLiteral("Alterado: Estado: Bom -> %1").arg(estado == 1 ? QStringLiteral("Regular") : QStringLiteral("Ruim"))});
                const QString nome = QStringLiteral("foto_%1.jpg").arg(etiqueta);
                demoExec(db, QStringLiteral("INSERT INTO estPatrimonioAnexos (idPatrimonio, nmArquivo, dsURL, idUsuario, dtEnviado) VALUES (?, ?, ?, ?, ?)"),
                         {item, nome, QDateTime(agora.date().addDays(dias + 30), QTime(14, 15)).toString(QStringLiteral("yyMMddHHmmsszzz")) + u'-' + nome,
                          admin, quando(dias + 30, 14)});
            }
        }
        // Only the first record gets the two text attachments. Each is stored under its name
        // prefixed with the sending timestamp, and its bytes go to the local store when there is
        // one.
        if (t == 0) {
            const struct {
                const char *nome;
                const char *conteudo;
                int dias;
            } anexos[] = {
                {"termo_responsabilidade.txt", "Termo de responsabilidade pelos bens do local de patrimônio.\n", -150},
                {"inventario_assinado.txt", "Inventário conferido e assinado pelo responsável.\n", -60},
            };
            for (const auto &a : anexos) {
                const QDateTime em(agora.date().addDays(a.dias), QTime(9, 5, 7, 123));
                const QString armazenado = em.toString(QStringLiteral("yyMMddHHmmsszzz")) + u'-' + QLatin1String(a.nome);
                const QByteArray bytes = QByteArray(a.conteudo);
                demoExec(db, QStringLiteral("INSERT INTO estArquivoTombamento (idTombamento, nmArquivo, dsTamanho, idUsuario, dtEnviado) VALUES (?, ?, ?, ?, ?)"),
                         {tomb, armazenado, QStringLiteral("%1 bytes").arg(bytes.size()), admin, ServerClock::toStorage(em)});
                gravaObjeto(pasta, QStringLiteral("varnelo-tombamento/") + armazenado, bytes);
            }
        }
    }
}

}
