/*
 * Runs the command-line administration of the central database. executar parses the arguments
 * through interpreta, fetches the password from the environment, and dispatches to criar,
 * atualizar or copiar. It returns 0, 1 or 2. The target is an embedded folder ("embedded:<pasta>")
 * or a PostgreSQL server. criar and copiar follow one order on the server: ask whether the
 * database exists, refuse one with a catalogue, create it if missing, take the advisory lock,
 * check again, then run the schema steps. On failure they remove only what they themselves made.
 * Conexao ties each named Qt connection to a scope.
 */
#include "admin/Administracao.h"
#include "centraldb/DbError.h"
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/Schema.h"
#include "centraldb/Steps.h"
#include "centraldb/postgres/PgCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace Administracao {

namespace {

// Two names, so that the origin and the destination can be open at the same time.
const QString kOrigem = QStringLiteral("varnelo_db_origem");
const QString kDestino = QStringLiteral("varnelo_db_destino");

// The engine's bookkeeping: made by the new catalogue's own steps, never copied.
bool tabelaDeControle(const QString &nome)
{
    // The comparison is done in lower case, so "_Passo" counts as well.
    const QString n = nome.toLower();
    return n.startsWith(QLatin1String("sqlite_")) || n == QLatin1String("_passo") || n == QLatin1String("_catalogo")
        || n == QLatin1String("_catalogo_anexo");
}

QString textoDoErro(const QSqlError &e)
{
    // The server's own wording is preferred, and the driver's text is used only when the server
    // gave none.
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

DbError falhaPg(const QSqlError &e)
{
    // The native code is the server's error code; copiar checks it for the foreign key violation.
    return DbError(PgCatalog::errorText(textoDoErro(e), e.nativeErrorCode()), e.nativeErrorCode());
}

QSqlQuery consulta(QSqlDatabase db, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok;
    if (valores.isEmpty()) {
        ok = q.exec(sql);   // the server prepares only queries and row changes, not SET or DDL
    } else {
        // The values bind in order to the "?" marks.
        ok = q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    // The failure is worded for the engine in use: the server's text, or the embedded text with
    // its file.
    if (!ok)
        throw PgCatalog::isPostgres(db) ? falhaPg(q.lastError())
                                        : DbError(EmbeddedCatalog::errorText(textoDoErro(q.lastError()), EmbeddedCatalog::fileOf(db)));
    return q;
}

void executa(QSqlDatabase db, const QString &sql) { consulta(db, sql); }

QString aspas(const QString &nome)
{
    QString n = nome;
    // Inner quotes are doubled: a"b becomes "a""b".
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool ehEmbutido(const QString &servidor) { return servidor.trimmed().startsWith(QLatin1String("embedded:"), Qt::CaseInsensitive); }

QString pastaEmbutida(const QString &servidor)
{
    // mid(9) skips "embedded:". A prefix with nothing after it, or only spaces, is refused.
    const QString pasta = servidor.trimmed().mid(9).trimmed();
    if (pasta.isEmpty())
        throw DbError(QStringLiteral("Informe a pasta do banco embutido: --servidor embedded:<pasta>."));
    return pasta;
}

PgCatalog::Options opcoesPg(const Destino &d)
{
    if (!PgCatalog::isServer(d.servidor))
        throw DbError(QStringLiteral("Servidor inválido: \"%1\". Use pgsql:<host>[:<porta>][/<banco>].").arg(d.servidor));
    PgCatalog::Options o = PgCatalog::parse(d.servidor, d.catalogo);
    o.user = d.usuario;
    o.password = d.senha;
    o.sslMode = d.modoSsl;
    o.connectTimeoutSeconds = d.tempoLimite;
    // create and demo stay off here; the database is made only through createDatabase, and demo
    // data only through migrate.
    o.appName = QStringLiteral("varnelo-db");
    o.create = false;
    o.demo = false;
    return o;
}

// For example "moranzel em servidor.local:5432".
QString nomeDoBanco(const PgCatalog::Options &o) { return QStringLiteral("%1 em %2:%3").arg(o.database, o.host).arg(o.port); }

// Closes a named connection when it leaves scope.
struct Conexao {
    QString nome;
    QSqlDatabase db;
    ~Conexao() { fecha(); }
    // A second call finds the name no longer registered and does nothing, so desfaz's explicit
    // close and the destructor can both run.
    void fecha()
    {
        if (nome.isEmpty())
            return;
        // Every handle is released before removeDatabase: the member is cleared here and the inner
        // block ends d first. Qt expects no live QSqlDatabase for a name when it is removed.
        db = QSqlDatabase();
        if (QSqlDatabase::contains(nome)) {
            {
                QSqlDatabase d = QSqlDatabase::database(nome, false);
                d.close();
            }
            QSqlDatabase::removeDatabase(nome);
        }
    }
};

// The schema steps' progress as one stage.
std::function<void(int, int)> passos(Progresso &p, const QString &texto, int &aplicados)
{
    // p and aplicados are captured by reference, so the function must not outlive them. The stage
    // opens on the first step reported, with that call's total.
    return [&p, texto, &aplicados](int feito, int total) {
        if (feito == 1)
            p.etapa(texto, total);
        p.avanco(feito);
        aplicados = feito;
    };
}

void recusaCatalogoExistente(QSqlDatabase db, const PgCatalog::Options &o, bool copia = false)
{
    // copia chooses which advice follows the refusal.
    if (PgCatalog::hasCatalogue(db))
        throw DbError(QStringLiteral("O banco de dados %1 já contém um catálogo: nada foi feito. %2")
                          .arg(nomeDoBanco(o), copia ? QStringLiteral("A cópia vai para um banco novo ou vazio.")
                                                     : QStringLiteral("Para aplicar os passos novos use \"atualizar\".")));
}

// Held by the command on a database from its last look for a catalogue until it ends (released
// with the connection): a second command on the same database waits and then finds the
// catalogue the first made.
void ocupa(QSqlDatabase db) { executa(db, QStringLiteral("SELECT pg_advisory_lock(7613010)")); }

// Whether the database exists. The question goes to the server's maintenance database; a role
// allowed only into its own database learns it by opening it.
bool bancoExiste(const PgCatalog::Options &o)
{
    try {
        // Asking may fail when the role cannot reach the maintenance database. A successful
        // connect then proves the database exists.
        return PgCatalog::databaseExists(o);
    } catch (const DbError &) {
        try {
            Conexao c{QStringLiteral("varnelo_db_existe"), PgCatalog::connect(QStringLiteral("varnelo_db_existe"), o)};
            return true;
        } catch (const DbError &) {
        }
        // If connecting fails too, the bare throw re-raises the first error, the one from
        // databaseExists.
        throw;
    }
}

QStringList arquivosDoCatalogo(const QString &pasta, const QString &catalogo)
{
    // <catalogo>.db in the folder, plus one file per other catalogue.
    QStringList out{QDir(pasta).filePath(catalogo + QStringLiteral(".db"))};
    for (const QString &c : Schema::otherCatalogues())
        out << QDir(pasta).filePath(c + QStringLiteral(".db"));
    return out;
}

// Schemas of ours that a database already has (so that a failure drops only what it made).
QSet<QString> esquemasExistentes(QSqlDatabase db)
{
    QSet<QString> out;
    const QStringList nossos = PgCatalog::schemas();
    QSqlQuery q = consulta(db, QStringLiteral("SELECT nspname FROM pg_namespace"));
    while (q.next())
        if (nossos.contains(q.value(0).toString()))
            out.insert(q.value(0).toString());
    return out;
}

}

bool ResultadoCopia::confere() const
{
    // An empty list fails, so a copy of no tables never counts as a match.
    if (tabelas.isEmpty())
        return false;
    for (const ContagemTabela &t : tabelas)
        if (t.origem != t.copia)
            return false;
    return true;
}

QString criar(const Destino &d, bool demo, Progresso &p)
{
    // Any catalogue file already in the folder stops creation before anything is written.
    if (ehEmbutido(d.servidor)) {
        const QString pasta = pastaEmbutida(d.servidor);
        for (const QString &f : arquivosDoCatalogo(pasta, d.catalogo))
            if (QFileInfo::exists(f))
                throw DbError(QStringLiteral("A pasta %1 já contém um catálogo: nada foi feito (o arquivo %2 existe). Para aplicar os passos novos use \"atualizar\".")
                                  .arg(QDir::toNativeSeparators(pasta), QFileInfo(f).fileName()));
        p.etapa(QStringLiteral("Criando o catálogo %1 em %2").arg(d.catalogo, QDir::toNativeSeparators(pasta)), 0);
        EmbeddedCatalog::Options o;
        o.folder = pasta;
        o.database = d.catalogo;
        o.create = true;
        o.demo = demo;
        // Opening with create set is what creates the catalogue. The file name is read before c
        // closes at the end of the block.
        Conexao c{kDestino, EmbeddedCatalog::open(kDestino, o)};
        const QString onde = EmbeddedCatalog::fileOf(c.db);
        p.fim();
        return QStringLiteral("em ") + QDir::toNativeSeparators(onde);
    }

    const PgCatalog::Options o = opcoesPg(d);
    p.etapa(QStringLiteral("Conectando a %1").arg(nomeDoBanco(o)), 0);
    // The first check runs on its own connection, which closes before creation.
    const bool existia = bancoExiste(o);
    if (existia) {
        Conexao c{kDestino, PgCatalog::connect(kDestino, o)};
        recusaCatalogoExistente(c.db, o);
    }
    // criado is true only when this call made the database, so only such a database is dropped on
    // failure.
    const bool criado = !existia && PgCatalog::createDatabase(o);
    try {
        Conexao c{kDestino, PgCatalog::connect(kDestino, o)};
        executa(c.db, QStringLiteral("SET search_path TO main, public"));
        // The lock is held until the connection closes. The second check, made while holding it,
        // sees whatever a concurrent command made.
        ocupa(c.db);
        recusaCatalogoExistente(c.db, o);   // another program may have made it meanwhile
        Schema::registerProcedures();
        int aplicados = 0;
        PgCatalog::migrate(c.db, demo, passos(p, demo ? QStringLiteral("Passos do esquema e dados de demonstração") : QStringLiteral("Passos do esquema"), aplicados));
    } catch (...) {
        // the steps run in one transaction: a failure leaves the database empty, and the
        // database this command made goes with it
        if (criado) {
            try {
                PgCatalog::dropDatabase(o);
            } catch (const DbError &) {
                // the original failure is what the user needs to hear
            }
        }
        // The bare throw keeps the original error for executar.
        throw;
    }
    p.fim();
    return QStringLiteral("no banco de dados ") + nomeDoBanco(o);
}

int atualizar(const Destino &d, Progresso &p)
{
    if (ehEmbutido(d.servidor)) {
        // the embedded catalogue upgrades itself when it is opened
        p.etapa(QStringLiteral("Atualizando o catálogo %1").arg(d.catalogo), 0);
        EmbeddedCatalog::Options o;
        o.folder = pastaEmbutida(d.servidor);
        o.database = d.catalogo;
        o.create = false;
        o.demo = false;
        Conexao c{kDestino, EmbeddedCatalog::open(kDestino, o)};
        p.fim();
        // -1 tells executar that no step count is known.
        return -1;
    }
    const PgCatalog::Options o = opcoesPg(d);
    p.etapa(QStringLiteral("Conectando a %1").arg(nomeDoBanco(o)), 0);
    if (!bancoExiste(o))
        throw DbError(QStringLiteral("O banco de dados %1 não existe. Para criá-lo use \"criar\".").arg(nomeDoBanco(o)));
    Conexao c{kDestino, PgCatalog::connect(kDestino, o)};
    executa(c.db, QStringLiteral("SET search_path TO main, public"));
    if (!PgCatalog::hasCatalogue(c.db))
        throw DbError(QStringLiteral("O banco de dados %1 não tem o catálogo do programa. Para criá-lo use \"criar\".").arg(nomeDoBanco(o)));
    Schema::registerProcedures();
    int aplicados = 0;
    // When no step is reported, aplicados stays 0, and executar prints that the catalogue is
    // already up to date.
    PgCatalog::migrate(c.db, false, passos(p, QStringLiteral("Passos do esquema"), aplicados));
    p.fim();
    return aplicados;
}

namespace {

struct ColunaDestino {
    QString nome;
    QString tipo;       // format_type(): the cast each value goes through
};

struct TabelaOrigem {
    QString catalogo;   // the attached name ("main", "dbFolha", ...)
    QString nome;
    QString rotulo;     // "<catálogo>.<tabela>" as the user knows it
    qint64 linhas = 0;
};

struct ChaveEstrangeira {
    QString esquema, tabela, nome, definicao;
};

// "dbFolha" maps to schema "dbfolha"; "main" stays "main".
QString esquemaDe(const QString &catalogo) { return catalogo == QLatin1String("main") ? QStringLiteral("main") : catalogo.toLower(); }

QList<TabelaOrigem> tabelasDaOrigem(QSqlDatabase src, const QString &catalogoPrincipal)
{
    QList<TabelaOrigem> out;
    // Tables are read from main and each other attached catalogue; bookkeeping tables are skipped.
    for (const QString &cat : QStringList{QStringLiteral("main")} + Schema::otherCatalogues()) {
        QSqlQuery q = consulta(src, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY name").arg(aspas(cat)));
        QStringList nomes;
        while (q.next())
            if (!tabelaDeControle(q.value(0).toString()))
                nomes << q.value(0).toString();
        for (const QString &n : std::as_const(nomes)) {
            // For main, the label uses the catalogue's name, such as "<catalogo>.tbgCidade".
            TabelaOrigem t{cat, n, (cat == QLatin1String("main") ? catalogoPrincipal : cat) + u'.' + n};
            QSqlQuery c = consulta(src, QStringLiteral("SELECT count(*) FROM %1.%2").arg(aspas(cat), aspas(n)));
            // The count sizes the table's progress stage and is compared with the copy at the end.
            t.linhas = c.next() ? c.value(0).toLongLong() : 0;
            out << t;
        }
    }
    return out;
}

// The new catalogue's table for an origin table (PostgreSQL folds the names to lower case).
QString tabelaDestino(QSqlDatabase dst, const TabelaOrigem &t)
{
    // Names match without regard to case. Only ordinary and partitioned tables ('r', 'p') qualify.
    QSqlQuery q = consulta(dst,
                           QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE n.nspname = ? AND lower(c.relname) = lower(?) AND c.relkind IN ('r', 'p')"),
                           {esquemaDe(t.catalogo), t.nome});
    if (!q.next())
        throw DbError(QStringLiteral("A tabela %1 da origem não existe no catálogo novo: a origem foi feita por outra versão do programa?").arg(t.rotulo));
    return q.value(0).toString();
}

QHash<QString, ColunaDestino> colunasDestino(QSqlDatabase dst, const QString &esquema, const QString &tabela)
{
    QHash<QString, ColunaDestino> out;
    QSqlQuery q = consulta(dst,
                           QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                          "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE n.nspname = ? AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = ''"),
                           {esquema, tabela});
    // Keyed by lower-case name. Dropped and generated columns are left out, so they are never
    // written.
    while (q.next())
        out.insert(q.value(0).toString().toLower(), ColunaDestino{q.value(0).toString(), q.value(1).toString()});
    return out;
}

// A date of the embedded catalogue (text) as the server takes it; an invalid QVariant when the
// text is not a date. Passed on as text: a QDateTime would be sent in UTC to a column without
// a time zone.
QVariant dataDoTexto(const QString &texto)
{
    // Takes yyyy-MM-dd, optionally followed by a space or T, then HH:mm, seconds, and up to six
    // fraction digits.
    static const QRegularExpression forma(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6}))?)?)?$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch())
        return QVariant();
    const QDate dia(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Missing time parts capture empty and read as 0, so a bare date becomes 00:00:00.
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern lets month 13 or hour 25 through; QDate and QTime validity rejects them.
    if (!dia.isValid() || !hora.isValid())
        return QVariant();
    const QString fracao = m.captured(7);
    // A T separator becomes a space, and the fraction is kept exactly as written.
    return dia.toString(QStringLiteral("yyyy-MM-dd ")) + hora.toString(QStringLiteral("HH:mm:ss")) + (fracao.isEmpty() ? QString() : u'.' + fracao);
}

QVariant paraDestino(const QVariant &v, const ColunaDestino &c, const QString &tabela)
{
    if (v.isNull())
        return QVariant();
    // A text bound for bytea goes over as its UTF-8 bytes.
    if (c.tipo == QLatin1String("bytea") && v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    if (c.tipo.startsWith(QLatin1String("timestamp")) || c.tipo == QLatin1String("date")) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();   // the program reads an empty date as no date
        const QVariant d = dataDoTexto(s);
        // Only the first 60 characters of the bad value are quoted.
        if (!d.isValid())
            throw DbError(QStringLiteral("A coluna %1 da tabela %2 da origem tem um valor que não é uma data: \"%3\".")
                              .arg(PgCatalog::canonicalName(c.nome), tabela, s.left(60)));
        return d;
    }
    // the embedded engine keeps whatever was written: a text in a number column is named here
    // rather than in the server's words
    const bool inteiro = c.tipo == QLatin1String("smallint") || c.tipo == QLatin1String("integer") || c.tipo == QLatin1String("bigint");
    if ((inteiro || c.tipo == QLatin1String("double precision") || c.tipo == QLatin1String("real") || c.tipo.startsWith(QLatin1String("numeric")))
        && v.typeId() == QMetaType::QString) {
        bool ok = false;
        const QString s = v.toString().trimmed();
        // An empty text fails both parses, so a blank in a number column stops the copy with this
        // message.
        const QVariant n = inteiro ? QVariant(s.toLongLong(&ok)) : QVariant(s.toDouble(&ok));
        if (!ok)
            throw DbError(QStringLiteral("A coluna %1 da tabela %2 da origem tem um valor que não é um número: \"%3\".")
                              .arg(PgCatalog::canonicalName(c.nome), tabela, s.left(60)));
        return n;
    }
    return v;
}

QList<ChaveEstrangeira> chavesEstrangeiras(QSqlDatabase dst)
{
    QStringList em;
    // The schema names are written into the IN list as literals.
    for (const QString &s : PgCatalog::schemas())
        em << u'\'' + s + u'\'';
    QList<ChaveEstrangeira> out;
    QSqlQuery q = consulta(dst, QStringLiteral("SELECT n.nspname, c.relname, k.conname, pg_get_constraintdef(k.oid) FROM pg_constraint k "
                                               "JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                               "WHERE k.contype = 'f' AND n.nspname IN (%1) ORDER BY 1, 2, 3")
                                    .arg(em.join(u',')));
    while (q.next())
        out << ChaveEstrangeira{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return out;
}

void copiaTabela(QSqlDatabase src, QSqlDatabase dst, const TabelaOrigem &t, Progresso &p)
{
    const QString esquema = esquemaDe(t.catalogo);
    const QString tabela = tabelaDestino(dst, t);
    const QHash<QString, ColunaDestino> destino = colunasDestino(dst, esquema, tabela);

    QSqlQuery ler(src);
    ler.setForwardOnly(true);
    // A failed read is reported with the file of the table's own catalogue.
    if (!ler.exec(QStringLiteral("SELECT * FROM %1.%2").arg(aspas(t.catalogo), aspas(t.nome))))
        throw DbError(EmbeddedCatalog::errorText(textoDoErro(ler.lastError()), EmbeddedCatalog::fileOf(src, t.catalogo)));
    const QSqlRecord rec = ler.record();
    QList<ColunaDestino> colunas;
    // Every origin column must exist in the destination. Destination columns with no origin column
    // are absent from the INSERT.
    for (int i = 0; i < rec.count(); ++i) {
        const auto it = destino.constFind(rec.fieldName(i).toLower());
        if (it == destino.constEnd())
            throw DbError(QStringLiteral("A coluna %1 da tabela %2 da origem não existe no catálogo novo.").arg(rec.fieldName(i), t.rotulo));
        colunas << *it;
    }
    // rows a schema step wrote (fixed lists) are in the origin too, as the origin has them
    executa(dst, QStringLiteral("DELETE FROM %1.%2").arg(aspas(esquema), aspas(tabela)));
    // With no columns, the table is emptied and nothing is inserted.
    if (colunas.isEmpty())
        return;

    // several rows a statement: the round trips, not the rows, are what a copy waits for
    const int porLote = int(qBound(qsizetype(1), 2000 / colunas.size(), qsizetype(500)));
    QStringList nomes, marcas;
    for (const ColunaDestino &c : std::as_const(colunas)) {
        nomes << aspas(c.nome);
        // texts go as text: a cast to a sized character type would cut them silently, the
        // column's own limit refuses them with its name
        const bool texto = c.tipo.startsWith(QLatin1String("character")) || c.tipo == QLatin1String("text");
        // Other types are cast to their exact format_type, such as numeric(12,2).
        marcas << QStringLiteral("CAST(? AS %1)").arg(texto ? QStringLiteral("text") : c.tipo);
    }
    const QString cabeca = QStringLiteral("INSERT INTO %1.%2 (%3) VALUES ").arg(aspas(esquema), aspas(tabela), nomes.join(u','));
    const QString linha = u'(' + marcas.join(u',') + u')';
    // For 3 rows: cabeca + "(CAST(? AS ...),...),(...),(...)".
    auto comando = [&](int linhas) {
        QStringList l;
        l.reserve(linhas);
        for (int i = 0; i < linhas; ++i)
            l << linha;
        return cabeca + l.join(u',');
    };
    QSqlQuery cheio(dst);
    bool preparado = false;
    QVariantList lote;
    int noLote = 0;
    qint64 feitas = 0;
    // Full batches reuse cheio, which is prepared once. A short last batch gets its own statement,
    // sized to the rows left.
    auto grava = [&](bool ultimo) {
        if (noLote == 0)
            return;
        QSqlQuery parcial(dst);
        // A last batch that is exactly full still goes through cheio.
        QSqlQuery &q = ultimo && noLote < porLote ? parcial : cheio;
        if (&q == &parcial || !preparado) {
            if (!q.prepare(comando(noLote)))
                throw falhaPg(q.lastError());
            // preparado is set only by preparing cheio; the one-off statement never sets it.
            preparado = preparado || &q == &cheio;
        }
        for (const QVariant &v : std::as_const(lote))
            q.addBindValue(v);
        if (!q.exec())
            throw DbError(QStringLiteral("Falha ao copiar a tabela %1: %2").arg(t.rotulo, falhaPg(q.lastError()).message()), q.lastError().nativeErrorCode());
        feitas += noLote;
        lote.clear();
        noLote = 0;
        // Progress is counted in rows copied so far, against the stage's origin row count.
        p.avanco(feitas);
    };
    while (ler.next()) {
        for (int i = 0; i < colunas.size(); ++i)
            lote << paraDestino(ler.value(i), colunas[i], t.rotulo);
        if (++noLote == porLote)
            grava(false);
    }
    // next() also returns false on a read error, so the error is checked after the loop ends.
    if (ler.lastError().isValid())
        throw DbError(EmbeddedCatalog::errorText(textoDoErro(ler.lastError()), EmbeddedCatalog::fileOf(src, t.catalogo)));
    // Writes whatever is left; an empty batch returns at once.
    grava(true);
}

qint64 contaDestino(QSqlDatabase dst, const TabelaOrigem &t)
{
    QSqlQuery q = consulta(dst, QStringLiteral("SELECT count(*) FROM %1.%2").arg(aspas(esquemaDe(t.catalogo)), aspas(tabelaDestino(dst, t))));
    // A count that returns no row gives -1, which never equals an origin count.
    return q.next() ? q.value(0).toLongLong() : -1;
}

}

void copiar(const OpcoesCopia &origem, const Destino &d, Progresso &p, ResultadoCopia &resultado)
{
    // Reset first, so that after a failure executar sees only this call's counts.
    resultado = ResultadoCopia();
    if (!PgCatalog::isServer(d.servidor))
        throw DbError(QStringLiteral("O destino da cópia deve ser um servidor PostgreSQL: --servidor pgsql:<host>[:<porta>][/<banco>]."));
    const PgCatalog::Options o = opcoesPg(d);

    // the origin first: a folder that does not hold a catalogue fails before the server is touched
    p.etapa(QStringLiteral("Abrindo o catálogo %1 em %2").arg(d.catalogo, QDir::toNativeSeparators(origem.pasta)), 0);
    EmbeddedCatalog::Options eo;
    eo.folder = origem.pasta;
    eo.database = d.catalogo;
    eo.create = false;
    eo.demo = false;
    Conexao src{kOrigem, EmbeddedCatalog::open(kOrigem, eo)};
    // The table list is taken before the server is contacted.
    const QList<TabelaOrigem> tabelas = tabelasDaOrigem(src.db, d.catalogo);

    p.etapa(QStringLiteral("Conectando a %1").arg(nomeDoBanco(o)), 0);
    const bool existia = bancoExiste(o);
    QSet<QString> esquemasAntes;
    if (existia) {
        Conexao c{kDestino, PgCatalog::connect(kDestino, o)};
        recusaCatalogoExistente(c.db, o, true);
        // Schemas present before the copy are recorded so that desfaz leaves them alone.
        esquemasAntes = esquemasExistentes(c.db);
    }
    const bool criado = !existia && PgCatalog::createDatabase(o);
    // The database was absent at the first question, yet creating it failed. Neither filling nor
    // dropping it is attempted.
    if (!existia && !criado) {
        // made by another program between the two questions: it is not ours to fill or drop
        throw DbError(QStringLiteral("O banco de dados %1 foi criado por outro programa durante a cópia: nada foi feito.").arg(nomeDoBanco(o)));
    }

    // dst starts without a connection, so desfaz can tell whether one was opened.
    Conexao dst{kDestino, QSqlDatabase()};
    bool nosso = false;   // the schemas made from here on are this copy's
    // The order is: roll back an open transaction, close this connection, then drop the database
    // or the new schemas from a fresh connection.
    auto desfaz = [&] {
        if (dst.db.isOpen() && PgCatalog::inTransaction(dst.db))
            QSqlQuery(dst.db).exec(QStringLiteral("ROLLBACK"));
        dst.fecha();
        try {
            if (criado) {
                PgCatalog::dropDatabase(o);
                return;
            }
            // Before the lock and the second check nothing here was made by this copy, so nothing
            // is dropped.
            if (!nosso)
                return;
            // a database the administrator made keeps everything but what this copy added
            Conexao c{kDestino, PgCatalog::connect(kDestino, o)};
            for (const QString &s : PgCatalog::schemas())
                if (!esquemasAntes.contains(s))
                    executa(c.db, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(aspas(s)));
        } catch (const DbError &) {
            // the copy's own failure is what the user needs to hear
        }
    };

    try {
        dst.db = PgCatalog::connect(kDestino, o);
        executa(dst.db, QStringLiteral("SET search_path TO main, public"));
        ocupa(dst.db);
        recusaCatalogoExistente(dst.db, o, true);
        // Set only after the locked check, so any schema made from here on belongs to this copy.
        nosso = true;
        Schema::registerProcedures();
        int aplicados = 0;
        // The schema steps complete before BEGIN. Rows they write are later replaced by the
        // origin's rows in copiaTabela.
        PgCatalog::migrate(dst.db, false, passos(p, QStringLiteral("Passos do esquema"), aplicados));

        // The key drops, the table copies and the key re-adds all run in one transaction, which
        // desfaz rolls back on failure.
        executa(dst.db, QStringLiteral("BEGIN"));
        const QList<ChaveEstrangeira> chaves = chavesEstrangeiras(dst.db);
        // With the keys gone, tables can load in name order whatever references they hold.
        for (const ChaveEstrangeira &k : chaves)
            executa(dst.db, QStringLiteral("ALTER TABLE %1.%2 DROP CONSTRAINT %3").arg(aspas(k.esquema), aspas(k.tabela), aspas(k.nome)));
        for (int i = 0; i < tabelas.size(); ++i) {
            const TabelaOrigem &t = tabelas[i];
            p.etapa(QStringLiteral("Tabela %1/%2 %3").arg(i + 1).arg(tabelas.size()).arg(t.rotulo), t.linhas);
            // The optional callback hears each table's label before that table is copied.
            if (origem.antesDaTabela)
                origem.antesDaTabela(t.rotulo);
            copiaTabela(src.db, dst.db, t, p);
        }
        // putting the keys back checks every copied row against them
        p.etapa(QStringLiteral("Conferindo as chaves estrangeiras"), chaves.size());
        for (int i = 0; i < chaves.size(); ++i) {
            const ChaveEstrangeira &k = chaves[i];
            QSqlQuery q(dst.db);
            if (!q.exec(QStringLiteral("ALTER TABLE %1.%2 ADD CONSTRAINT %3 %4").arg(aspas(k.esquema), aspas(k.tabela), aspas(k.nome), k.definicao))) {
                // Only the foreign key violation code becomes the user message below; any other
                // failure keeps the server's wording.
                if (q.lastError().nativeErrorCode() != QLatin1String("23503"))
                    throw falhaPg(q.lastError());
                // the server names one offending row: "Key (idfilial)=(999)"
                static const QRegularExpression linha(QStringLiteral("Key \\(([^)]*)\\)=\\(([^)]*)\\)"));
                const auto m = linha.match(textoDoErro(q.lastError()));
                // This yields, for example, "..., por exemplo idfilial = 999: a cópia foi
                // desfeita."
                throw DbError(QStringLiteral("A origem tem linhas de %1.%2 que não atendem à chave estrangeira %3 (%4)%5: a cópia foi desfeita.")
                                  .arg(k.esquema == QLatin1String("main") ? d.catalogo : PgCatalog::canonicalName(k.esquema), PgCatalog::canonicalName(k.tabela),
                                       k.nome, k.definicao,
                                       m.hasMatch() ? QStringLiteral(", por exemplo %1 = %2").arg(PgCatalog::canonicalName(m.captured(1)), m.captured(2)) : QString()),
                              q.lastError().nativeErrorCode());
            }
            p.avanco(i + 1);
        }
        PgCatalog::resyncKeys(dst.db);
        executa(dst.db, QStringLiteral("COMMIT"));

        p.etapa(QStringLiteral("Contando as linhas"), tabelas.size());
        // Counting runs after COMMIT. A mismatch still reaches desfaz, which drops the database or
        // the new schemas.
        for (int i = 0; i < tabelas.size(); ++i) {
            resultado.tabelas << ContagemTabela{tabelas[i].rotulo, tabelas[i].linhas, contaDestino(dst.db, tabelas[i])};
            p.avanco(i + 1);
        }
        p.fim();
        if (!resultado.confere())
            throw DbError(tabelas.isEmpty() ? QStringLiteral("A origem não tem tabelas para copiar.")
                                            : QStringLiteral("A contagem de linhas da cópia difere da origem: a cópia foi desfeita."));
    } catch (...) {
        // Progress is closed before the undo work, which reports no stages.
        p.fim();
        desfaz();
        throw;
    }
}

QString relatorio(const ResultadoCopia &r)
{
    // The width starts at 6, the length of "Tabela", and grows to the longest label.
    int largura = 6;
    for (const ContagemTabela &t : r.tabelas)
        largura = qMax(largura, int(t.tabela.size()));
    QString out;
    QTextStream s(&out);
    s << QStringLiteral("Tabela").leftJustified(largura) << QStringLiteral("      Origem       Cópia\n");
    qint64 origem = 0, copia = 0;
    for (const ContagemTabela &t : r.tabelas) {
        s << t.tabela.leftJustified(largura) << QString::number(t.origem).rightJustified(12) << QString::number(t.copia).rightJustified(12);
        // A differing pair is flagged on its own line, and the totals still add both counts.
        if (t.origem != t.copia)
            s << QStringLiteral("  DIFERENTE");
        s << u'\n';
        origem += t.origem;
        copia += t.copia;
    }
    // The totals line shares the label width and the two 12-character number columns.
    s << QStringLiteral("Total (%1 tabelas)").arg(r.tabelas.size()).leftJustified(largura) << QString::number(origem).rightJustified(12)
      << QString::number(copia).rightJustified(12) << u'\n';
    return out;
}

QString ajuda()
{
    return QStringLiteral(R"(Uso: varnelo-db <comando> [opções]

Administração do banco de dados central do Varnelo.

Comandos:
  criar      Cria um catálogo novo: o banco de dados no servidor, se ainda não
             existir, e todos os passos do esquema. Recusa um banco que já
             tenha um catálogo.
  atualizar  Aplica a um catálogo existente os passos do esquema que faltam.
             Recusa um catálogo atualizado por uma versão mais nova do programa.
  copiar     Copia um catálogo do banco embutido (seus seis arquivos) para um
             catálogo novo num servidor PostgreSQL, mantendo as chaves, e
             compara a quantidade de linhas de cada tabela. Uma cópia que
             falha não deixa nada para trás.
  ajuda      Mostra este texto.

Opções:
  --servidor pgsql:<host>[:<porta>][/<banco>]
                       Servidor PostgreSQL (sem o banco, usa o nome do
                       catálogo em minúsculas). Em "criar" e "atualizar"
                       também aceita embedded:<pasta> (banco embutido).
  --catalogo <nome>    Catálogo principal (padrão: dbMoranzel).
  --demo               "criar": inclui os dados de demonstração.
  --origem <pasta>     "copiar": pasta dos arquivos do banco embutido.
  --usuario <nome>     Usuário do servidor (padrão: PGUSER ou o usuário do
                       sistema).
  --senha-env <VAR>    Lê a senha da variável de ambiente VAR (padrão:
                       PGPASSWORD). Sem ela, vale o arquivo ~/.pgpass.
                       A senha nunca é aceita na linha de comando.
  --ssl <modo>         disable, allow, prefer (padrão), require, verify-ca
                       ou verify-full.
  --tempo-limite <s>   Segundos de espera pela conexão (padrão: 10).

Exemplos:
  varnelo-db criar --servidor pgsql:servidor.local/moranzel --usuario varnelo
  varnelo-db atualizar --servidor pgsql:servidor.local:5433/moranzel
  varnelo-db copiar --origem /dados/varnelo --servidor pgsql:servidor.local/moranzel

Saída: 0 quando tudo deu certo; 1 quando a operação falhou; 2 quando a linha
de comando está errada.
)");
}

namespace {

struct Pedido {
    QString comando;
    Destino destino;
    QString origem;
    bool demo = false;
    QString variavelSenha;
};

// A wrong command line, which executar turns into exit code 2; every other failure gives 1.
class ErroDeUso : public std::runtime_error {
public:
    explicit ErroDeUso(const QString &m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

Pedido interpreta(const QStringList &args)
{
    Pedido p;
    static const QStringList comandos{QStringLiteral("criar"), QStringLiteral("atualizar"), QStringLiteral("copiar"), QStringLiteral("ajuda")};
    QSet<QString> vistas;
    for (int i = 0; i < args.size(); ++i) {
        QString a = args[i];
        // A help flag ends parsing at once, even with errors later in the line.
        if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("--ajuda")) {
            p.comando = QStringLiteral("ajuda");
            return p;
        }
        // The first bare word is the command. A second one is refused, and "ajuda" returns at
        // once.
        if (!a.startsWith(QLatin1String("--"))) {
            if (!p.comando.isEmpty())
                throw ErroDeUso(QStringLiteral("Argumento inesperado: %1").arg(a));
            if (!comandos.contains(a))
                throw ErroDeUso(QStringLiteral("Comando desconhecido: %1").arg(a));
            p.comando = a;
            if (a == QLatin1String("ajuda"))
                return p;
            continue;
        }
        QString valor;
        bool temValor = false;
        // "--catalogo=dbX" splits at the first '=', so later '=' signs stay in the value.
        const int igual = a.indexOf(u'=');
        if (igual > 0) {
            valor = a.mid(igual + 1);
            a = a.left(igual);
            temValor = true;
        }
        // Refused whether or not a value follows.
        if (a == QLatin1String("--senha") || a == QLatin1String("--password"))
            throw ErroDeUso(QStringLiteral("A senha não é aceita na linha de comando (ficaria visível para os outros usuários da máquina). "
                                           "Use --senha-env <VARIÁVEL> ou o arquivo ~/.pgpass."));
        if (a == QLatin1String("--demo")) {
            if (temValor)
                throw ErroDeUso(QStringLiteral("A opção --demo não leva valor."));
            p.demo = true;
            continue;
        }
        static const QStringList comValor{QStringLiteral("--servidor"), QStringLiteral("--catalogo"), QStringLiteral("--origem"), QStringLiteral("--usuario"),
                                          QStringLiteral("--senha-env"), QStringLiteral("--ssl"), QStringLiteral("--tempo-limite")};
        if (!comValor.contains(a))
            throw ErroDeUso(QStringLiteral("Opção desconhecida: %1").arg(a));
        // Without '=', the value is the next argument: "--catalogo dbX".
        if (!temValor) {
            if (i + 1 >= args.size())
                throw ErroDeUso(QStringLiteral("A opção %1 precisa de um valor.").arg(a));
            valor = args[++i];
        }
        // Repeats are refused even across forms: "--ssl=require --ssl prefer" fails.
        if (vistas.contains(a))
            throw ErroDeUso(QStringLiteral("A opção %1 foi informada mais de uma vez.").arg(a));
        vistas.insert(a);
        // A blank value is refused.
        if (valor.trimmed().isEmpty())
            throw ErroDeUso(QStringLiteral("A opção %1 precisa de um valor.").arg(a));
        if (a == QLatin1String("--servidor"))
            p.destino.servidor = valor.trimmed();
        else if (a == QLatin1String("--catalogo"))
            p.destino.catalogo = valor.trimmed();
        else if (a == QLatin1String("--origem"))
            p.origem = valor;
        else if (a == QLatin1String("--usuario"))
            p.destino.usuario = valor;
        else if (a == QLatin1String("--senha-env"))
            p.variavelSenha = valor;
        else if (a == QLatin1String("--ssl"))
            p.destino.modoSsl = valor.trimmed();
        else {
            bool ok = false;
            p.destino.tempoLimite = valor.toInt(&ok);
            // "0", "-5" and "abc" are refused.
            if (!ok || p.destino.tempoLimite < 1)
                throw ErroDeUso(QStringLiteral("Tempo limite inválido: %1 (segundos, a partir de 1).").arg(valor));
        }
    }
    if (p.comando.isEmpty())
        throw ErroDeUso(QStringLiteral("Informe o comando: criar, atualizar, copiar ou ajuda."));
    if (p.destino.servidor.isEmpty())
        throw ErroDeUso(QStringLiteral("Informe o servidor: --servidor pgsql:<host>[:<porta>][/<banco>]."));
    const bool embutido = ehEmbutido(p.destino.servidor);
    // pgsql is accepted for every command; embedded only for criar and atualizar.
    if (!PgCatalog::isServer(p.destino.servidor) && !(embutido && p.comando != QLatin1String("copiar")))
        throw ErroDeUso(p.comando == QLatin1String("copiar")
                            ? QStringLiteral("O destino da cópia deve ser um servidor PostgreSQL: --servidor pgsql:<host>[:<porta>][/<banco>].")
                            : QStringLiteral("Servidor inválido: %1 (use pgsql:<host>[:<porta>][/<banco>] ou embedded:<pasta>).").arg(p.destino.servidor));
    if (p.comando == QLatin1String("copiar") && p.origem.isEmpty())
        throw ErroDeUso(QStringLiteral("Informe a pasta do banco embutido a copiar: --origem <pasta>."));
    if (p.comando != QLatin1String("copiar") && !p.origem.isEmpty())
        throw ErroDeUso(QStringLiteral("A opção --origem só vale para \"copiar\"."));
    if (p.comando != QLatin1String("criar") && p.demo)
        throw ErroDeUso(QStringLiteral("A opção --demo só vale para \"criar\"."));
    return p;
}

}

int executar(const QStringList &argumentos, Progresso &progresso, QTextStream &saida, QTextStream &erros)
{
    Pedido p;
    try {
        p = interpreta(argumentos);
    } catch (const ErroDeUso &e) {
        erros << QStringLiteral("varnelo-db: ") << e.mensagem << u'\n' << QStringLiteral("Use \"varnelo-db ajuda\" para ver os comandos e as opções.\n");
        erros.flush();
        // Exit 2 marks a wrong command line.
        return 2;
    }
    if (p.comando == QLatin1String("ajuda")) {
        saida << ajuda();
        saida.flush();
        return 0;
    }
    try {
        if (!p.variavelSenha.isEmpty()) {
            // A variable that is set but empty passes, and gives an empty password.
            if (!qEnvironmentVariableIsSet(p.variavelSenha.toLocal8Bit().constData()))
                throw DbError(QStringLiteral("A variável de ambiente %1, indicada em --senha-env, não está definida.").arg(p.variavelSenha));
            p.destino.senha = qEnvironmentVariable(p.variavelSenha.toLocal8Bit().constData());
        }
        if (p.comando == QLatin1String("criar")) {
            const QString onde = criar(p.destino, p.demo, progresso);
            saida << QStringLiteral("Catálogo %1 criado %2%3.\n").arg(p.destino.catalogo, onde, p.demo ? QStringLiteral(", com os dados de demonstração") : QString());
        } else if (p.comando == QLatin1String("atualizar")) {
            const int n = atualizar(p.destino, progresso);
            // -1 is the embedded upgrade, 0 means no steps were due, and any other value is the
            // count applied.
            if (n < 0)
                saida << QStringLiteral("Catálogo %1 atualizado.\n").arg(p.destino.catalogo);
            else if (n == 0)
                saida << QStringLiteral("O catálogo %1 já está atualizado: nenhum passo a aplicar.\n").arg(p.destino.catalogo);
            else
                saida << QStringLiteral("Catálogo %1 atualizado: %2 passo(s) aplicado(s).\n").arg(p.destino.catalogo).arg(n);
        } else {
            ResultadoCopia r;
            OpcoesCopia o;
            o.pasta = p.origem;
            try {
                copiar(o, p.destino, progresso, r);
            } catch (const DbError &) {
                // Counts exist only when the failure came at the final comparison, so the report
                // shows which tables differ.
                if (!r.tabelas.isEmpty())
                    saida << relatorio(r);
                saida.flush();
                throw;
            }
            saida << relatorio(r) << QStringLiteral("Cópia concluída: as %1 tabelas conferem.\n").arg(r.tabelas.size());
        }
        saida.flush();
        return 0;
    } catch (const DbError &e) {
        saida.flush();
        // Only DbError and other std::exception failures are caught here; each is printed and
        // gives exit 1.
        erros << QStringLiteral("varnelo-db: ") << e.message() << u'\n';
    } catch (const std::exception &e) {
        saida.flush();
        erros << QStringLiteral("varnelo-db: erro inesperado: ") << QString::fromLocal8Bit(e.what()) << u'\n';
    }
    erros.flush();
    return 1;
}

}
