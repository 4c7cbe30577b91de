// The embedded catalogue's files under faults: a program killed at every write of a commit that
// spans two catalogues, files that cannot be opened (not a database, damaged, read-only, a schema
// step that fails or is newer than the program), and catalogues that went missing.
#include "app/Database.h"
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/Schema.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// ---- kill points: a file-system shim that ends the process at the n-th write, sync, truncation
// or deletion SQLite makes once armed (a crash at that exact point of the commit)

sqlite3_vfs *g_real = nullptr;
// A copy of the default VFS in which only xOpen and xDelete are replaced. It is registered as the
// default, so each connection opened afterwards in this process goes through it.
sqlite3_vfs g_shim;
// The method table given to each file the shim opens. Each entry forwards to the real file's
// method; writes, truncations and syncs first pass through ponto.
sqlite3_io_methods g_io;
// Counts the kill points still to pass. It is set just before the commit, so opening and the
// updates are never counted.
int g_countdown = 0;   // 0: disarmed

// The real VFS's file object lies directly after this struct in the same block; szOsFile reserves
// room for both. base comes first so that the sqlite3_file pointer SQLite passes can be cast to
// ShimFile.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<ShimFile *>(f)->real; }

// With the countdown at 3, the first two calls bring it to 2 and then 1, and the third brings it
// to 0 and kills the process before that operation reaches the file. At 0 it stays disarmed.
// SIGKILL cannot be caught, so no destructor and no SQLite cleanup runs, just as in a real crash.
void ponto()
{
    if (g_countdown > 0 && --g_countdown == 0)
        ::kill(::getpid(), SIGKILL);
}

int xClose(sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    ponto();
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 s)
{
    ponto();
    return real(f)->pMethods->xTruncate(real(f), s);
}
int xSync(sqlite3_file *f, int flags)
{
    ponto();
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *s) { return real(f)->pMethods->xFileSize(real(f), s); }
int xLock(sqlite3_file *f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file *f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file *f, int *r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int xFileControl(sqlite3_file *f, int op, void *a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int xSectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file *f, int pg, int sz, int ext, void volatile **pp) { return real(f)->pMethods->xShmMap(real(f), pg, sz, ext, pp); }
int xShmLock(sqlite3_file *f, int off, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), off, n, flags); }
void xShmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file *f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **pp) { return real(f)->pMethods->xFetch(real(f), o, n, pp); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

// s + 1 points just past ShimFile, into the room szOsFile reserved for the real file. pMethods is
// set only when the real open produced methods; SQLite does not call xClose on a file whose
// pMethods is null, so a failed open leaves nothing to forward.
int xOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *out)
{
    auto *s = reinterpret_cast<ShimFile *>(f);
    s->real = reinterpret_cast<sqlite3_file *>(s + 1);
    const int rc = g_real->xOpen(g_real, name, s->real, flags, out);
    s->base.pMethods = s->real->pMethods ? &g_io : nullptr;
    return rc;
}

// A deletion is a kill point too, so the test also covers a crash while a journal file is being
// removed.
int xDelete(sqlite3_vfs *, const char *name, int sync)
{
    ponto();
    return g_real->xDelete(g_real, name, sync);
}

// Runs only in the child. iVersion 3 of the io_methods table includes the shared-memory and fetch
// entries, all of which are forwarded. The 1 passed to sqlite3_vfs_register makes the shim the
// default VFS.
void instalaPontosDeMorte()
{
    g_real = sqlite3_vfs_find(nullptr);
    g_shim = *g_real;
    g_shim.zName = "pontos-de-morte";
    g_shim.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
    g_shim.xOpen = xOpen;
    g_shim.xDelete = xDelete;
    g_io = sqlite3_io_methods{3,        xClose,  xRead,   xWrite,     xTruncate,  xSync,       xFileSize, xLock,
                              xUnlock,  xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                              xShmMap,  xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
    sqlite3_vfs_register(&g_shim, 1);
}

// The "embedded:" server names the folder that holds the catalogue files. cria decides whether
// missing files may be created: the model and criaQuandoPedido pass true, while every reopen
// passes false.
ConnectionParams parametros(const QString &pasta, bool cria)
{
    ConnectionParams p;
    p.appName = QStringLiteral("Varnelo");
    p.database = QStringLiteral("dbMoranzel");
    p.server = QStringLiteral("embedded:") + pasta;
    p.create = cria;
    p.demo = false;
    return p;
}

// Copies only the files directly in the folder; subfolders are left out.
void copiaPasta(const QString &de, const QString &para)
{
    QDir().mkpath(para);
    for (const QFileInfo &f : QDir(de).entryInfoList(QDir::Files))
        QFile::copy(f.filePath(), QDir(para).filePath(f.fileName()));
}

// Every file of the folder with the digest of its bytes.
QMap<QString, QByteArray> retrato(const QString &pasta)
{
    QMap<QString, QByteArray> out;
    // Hidden files are included so that any file left behind is caught. A file that cannot be read
    // is still listed with "?", so its presence is still compared.
    for (const QFileInfo &f : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            out.insert(f.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        else
            out.insert(f.fileName(), QByteArray("?"));
    }
    return out;
}

// Opens the file directly with sqlite3, outside TADOConnection and its schema steps, to plant the
// damage. A failed QVERIFY returns only from this helper, though the test is already marked as
// failed.
void sqliteBruto(const QString &arquivo, const QString &sql)
{
    sqlite3 *h = nullptr;
    QVERIFY(sqlite3_open(arquivo.toUtf8().constData(), &h) == SQLITE_OK);
    char *err = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const QString msg = QString::fromUtf8(err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(msg));
}

// Read-only for this program. Root writes to any file by its permissions, so there the file is
// made immutable instead (false when that is not possible here).
bool somenteLeitura(const QString &arquivo, bool sim)
{
    // Root writes past permissions, so chattr sets the immutable flag instead. QProcess::execute
    // returns a non-zero value when chattr fails or cannot start, which makes the result false.
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"), {sim ? QStringLiteral("+i") : QStringLiteral("-i"), arquivo}) == 0;
    // Restoring write access leaves the owner with read and write only.
    return QFile::setPermissions(arquivo, sim ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther : QFile::ReadOwner | QFile::WriteOwner);
}

// A negative tamanho runs to the end of the file: (0, -1) covers the whole file, while (100, 900)
// covers bytes 100 to 999.
void sobrescreve(const QString &arquivo, qint64 de, qint64 tamanho)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    if (tamanho < 0)
        tamanho = f.size() - de;
    QByteArray lixo(tamanho, Qt::Uninitialized);
    for (auto &b : lixo)
        b = char(QRandomGenerator::global()->bounded(256));
    f.seek(de);
    f.write(lixo);
}

}

class TestCatalogoFalhas : public QObject {
    Q_OBJECT

    QTemporaryDir m_modelo;   // a catalogue with every step applied, copied by each case

private slots:
    void initTestCase()
    {
        EMBEDDED_ONLY("the catalogue's files: damaged, read-only, missing, a commit killed halfway");
        TADOConnection c;
        // Creating the model applies every step once. The script then puts one table in main and
        // one in dbFolha, the two files that the kill test's commit spans.
        c.open(parametros(m_modelo.path(), true));
        // what the holiday reactivation at login writes: a row of the main catalogue and one of
        // the payroll catalogue, in one transaction
        EmbeddedCatalog::execScript(c.database(), QStringLiteral(
            "CREATE TABLE main.tbgA (id INTEGER PRIMARY KEY, flFeito INTEGER NOT NULL);"
            "CREATE TABLE dbFolha.tbgB (id INTEGER PRIMARY KEY, flFeito INTEGER NOT NULL);"
            "INSERT INTO main.tbgA VALUES (1, 0); INSERT INTO dbFolha.tbgB VALUES (1, 0);"));
        c.close();
        QVERIFY(QFile::exists(m_modelo.filePath(QStringLiteral("dbFolha.db"))));
    }

    // The child below is killed at each write, sync, truncation and deletion of a commit that
    // writes the main catalogue and dbFolha; after every kill both files agree once reopened.
    void gravacaoEmDoisCatalogosETudoOuNada()
    {
        int mortes = 0;
        bool terminou = false;
        // Tries kill point 1, 2, and so on until a child ends normally, which means the commit
        // made fewer operations than the countdown. The limit of 200 bounds the loop.
        for (int ponto = 1; ponto < 200 && !terminou; ++ponto) {
            // Each attempt gets a fresh copy of the model, so what an earlier kill left never
            // carries over.
            QTemporaryDir dir;
            copiaPasta(m_modelo.path(), dir.path());
            QProcess filho;
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VARNELO_PONTO_DE_MORTE"), QString::number(ponto));
            env.insert(QStringLiteral("VARNELO_PASTA_DE_MORTE"), dir.path());
            filho.setProcessEnvironment(env);
            filho.setProcessChannelMode(QProcess::MergedChannels);
            // Runs this same program again; main sees the environment variable and runs
            // gravaEmDoisCatalogos instead of the tests.
            filho.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(filho.waitForFinished(60000));
            // A SIGKILL shows up as CrashExit. A normal end must exit with code 0, and otherwise
            // the merged output is shown.
            const bool morto = filho.exitStatus() == QProcess::CrashExit;
            if (!morto) {
                QVERIFY2(filho.exitCode() == 0, filho.readAll().constData());
                terminou = true;
            } else {
                ++mortes;
            }

            TADOConnection c;
            // Reopening lets the catalogue recover from whatever the kill left. The two flags must
            // then agree: both 0 if the commit was lost, both 1 if it landed.
            c.open(parametros(dir.path(), false));
            TQuery a(QStringLiteral("select flFeito from tbgA where id = 1"), &c);
            a.open();
            TQuery b(QStringLiteral("select flFeito from dbFolha..tbgB where id = 1"), &c);
            b.open();
            const int principal = int(a.field(0).asInteger()), folha = int(b.field(0).asInteger());
            QVERIFY2(principal == folha, qPrintable(QStringLiteral("morto no ponto %1: principal %2, dbFolha %3").arg(ponto).arg(principal).arg(folha)));
            // On the run that was never killed, the commit must have landed in both files.
            if (terminou)
                QCOMPARE(principal, 1);
        }
        QVERIFY(terminou);
        // At least four kills shows that the commit was cut at several distinct points and did not
        // end before the first one.
        QVERIFY2(mortes >= 4, qPrintable(QString::number(mortes)));
    }

    void catalogoQueNaoAbre_data()
    {
        QTest::addColumn<QString>("dano");
        // Empty for the missing-folder row, whose message must name the folder itself.
        QTest::addColumn<QString>("arquivo");   // the file the message names
        QTest::addColumn<QString>("esperado");
        QTest::newRow("bytes aleatórios") << "aleatorio" << "dbMoranzel.db" << "não é um banco de dados válido";
        QTest::newRow("bytes aleatórios no dbFolha") << "aleatorio-folha" << "dbFolha.db" << "não é um banco de dados válido";
        QTest::newRow("página do esquema danificada") << "pagina" << "dbMoranzel.db" << "está danificado";
        QTest::newRow("somente leitura") << "leitura" << "dbMoranzel.db" << "está somente para leitura";
        QTest::newRow("dbFolha somente leitura") << "leitura-folha" << "dbFolha.db" << "está somente para leitura";
        QTest::newRow("passo que falha") << "passo" << "dbMoranzel.db" << "Falha ao atualizar o banco de dados";
        QTest::newRow("passo mais novo que o programa") << "novo" << "dbMoranzel.db" << "foi atualizado por uma versão mais nova do programa";
        QTest::newRow("dbFolha mais novo que o programa") << "novo-folha" << "dbFolha.db" << "Atualize o programa para continuar.";
        QTest::newRow("principal ausente") << "ausente" << "dbMoranzel.db" << "não foi encontrado.";
        QTest::newRow("principal esvaziado") << "vazio" << "dbMoranzel.db" << "está vazio.";
        QTest::newRow("dbFolha ausente") << "ausente-folha" << "dbFolha.db" << "não foi encontrado.";
        QTest::newRow("pasta ausente") << "pasta" << "" << "não foi encontrada.";
    }

    // Nothing is left open, nothing is created, and every file keeps its bytes.
    void catalogoQueNaoAbre()
    {
        QFETCH(QString, dano);
        QFETCH(QString, arquivo);
        QFETCH(QString, esperado);
        QTemporaryDir raiz;
        // The copy sits in a subfolder of raiz, so the check after opening can tell whether
        // opening created any other folder.
        QString pasta = raiz.filePath(QStringLiteral("dados"));
        copiaPasta(m_modelo.path(), pasta);
        const QString principal = QDir(pasta).filePath(QStringLiteral("dbMoranzel.db")), folha = QDir(pasta).filePath(QStringLiteral("dbFolha.db"));
        if (dano == QLatin1String("aleatorio"))
            sobrescreve(principal, 0, -1);
        else if (dano == QLatin1String("aleatorio-folha"))
            sobrescreve(folha, 0, -1);
        else if (dano == QLatin1String("pagina"))
            sobrescreve(principal, 100, 900);   // the schema's page after the file header
        else if (dano.startsWith(QLatin1String("leitura")) && !somenteLeitura(dano == QLatin1String("leitura") ? principal : folha, true))
            QSKIP("files cannot be made read-only here");
        else if (dano == QLatin1String("passo"))
            sqliteBruto(principal, QStringLiteral("DELETE FROM _passo; PRAGMA user_version = 0;"));   // every step again: the first one fails
        else if (dano == QLatin1String("novo"))
            sqliteBruto(principal, QStringLiteral("PRAGMA user_version = 999999"));
        else if (dano == QLatin1String("novo-folha"))
            sqliteBruto(folha, QStringLiteral("PRAGMA user_version = 999999"));
        else if (dano == QLatin1String("ausente"))
            QFile::remove(principal);
        else if (dano == QLatin1String("vazio"))
            QFile(principal).open(QIODevice::WriteOnly | QIODevice::Truncate);
        else if (dano == QLatin1String("ausente-folha"))
            QFile::remove(folha);
        else if (dano == QLatin1String("pasta"))
            pasta = raiz.filePath(QStringLiteral("sumiu"));
        // Write access is given back on any exit, including a failed check, so the temporary
        // folder can delete its files. An immutable file under root could not be removed
        // otherwise.
        const auto devolveEscrita = qScopeGuard([&] {
            if (dano.startsWith(QLatin1String("leitura")))
                somenteLeitura(dano == QLatin1String("leitura") ? principal : folha, false);
        });
        const auto antes = retrato(pasta);
        // Taken before opening, to prove below that a failed open leaves no connection registered.
        const QStringList conexoes = QSqlDatabase::connectionNames();

        TADOConnection c;
        try {
            c.open(parametros(pasta, false));
            QFAIL("opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(esperado), qPrintable(e.message()));
            // The message must name the damaged file, or the folder itself when arquivo is empty,
            // in native separators.
            const QString alvo = QDir::toNativeSeparators(arquivo.isEmpty() ? pasta : QDir(pasta).filePath(arquivo));
            QVERIFY2(e.message().contains(alvo), qPrintable(e.message()));
        }
        QVERIFY(!c.isOpen());
        QCOMPARE(QSqlDatabase::connectionNames(), conexoes);
        QCOMPARE(retrato(pasta), antes);
        // Opening must not create any folder, such as "sumiu" in the missing-folder row.
        QCOMPARE(QDir(raiz.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("dados")});

        // once mended, the same connection opens
        if (dano == QLatin1String("leitura")) {
            QVERIFY(somenteLeitura(principal, false));
            c.open(parametros(pasta, false));
            QVERIFY(c.isOpen());
        }
    }

    // Creating is asked for: a missing catalogue is created with every sibling, and a sibling
    // that an older catalogue never had is added beside it.
    void criaQuandoPedido()
    {
        QTemporaryDir dir;
        {
            TADOConnection c;
            c.open(parametros(dir.path(), true));
            QVERIFY(c.isOpen());
            QVERIFY(!EmbeddedCatalog::isDemo(c.database()));
            // Removing dbTrevamo's record, and below its file, makes the catalogue look like an
            // older one that never had that sibling.
            EmbeddedCatalog::execScript(c.database(), QStringLiteral("DELETE FROM main._catalogo_anexo WHERE nmCatalogo = 'dbTrevamo';"));
        }
        // Creating must leave the main file and every sibling named by Schema::otherCatalogues.
        for (const QString &cat : QStringList{QStringLiteral("dbMoranzel")} + Schema::otherCatalogues())
            QVERIFY2(QFile::exists(dir.filePath(cat + QStringLiteral(".db"))), qPrintable(cat));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("dbTrevamo.db"))));
        TADOConnection c;
        // Opening without cria still adds the missing sibling's file, and its record exactly once.
        c.open(parametros(dir.path(), false));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("dbTrevamo.db"))));
        QSqlQuery q(c.database());
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM main._catalogo_anexo WHERE nmCatalogo = 'dbTrevamo'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
};

// Child side of the kill test: one transaction over both catalogues, killed at the armed point.
static int gravaEmDoisCatalogos(const QString &pasta, int ponto)
{
    // The countdown is armed only after both updates, so only the operations of the commit are
    // counted. A DbError prints its message and returns 1, which the parent reports through the
    // exit code.
    instalaPontosDeMorte();
    try {
        TADOConnection c;
        c.open(parametros(pasta, false));
        TTransacao t(&c);
        TQuery(QStringLiteral("update tbgA set flFeito = 1 where id = 1"), &c).execSql();
        TQuery(QStringLiteral("update dbFolha..tbgB set flFeito = 1 where id = 1"), &c).execSql();
        g_countdown = ponto;
        t.commit();
        g_countdown = 0;
    } catch (const DbError &e) {
        fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

// A hand-written main lets the same binary act as the kill test's child: when
// VARNELO_PONTO_DE_MORTE is set it runs one commit and exits, and otherwise it runs the tests.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString ponto = qEnvironmentVariable("VARNELO_PONTO_DE_MORTE");
    if (!ponto.isEmpty())
        return gravaEmDoisCatalogos(qEnvironmentVariable("VARNELO_PASTA_DE_MORTE"), ponto.toInt());
    TestCatalogoFalhas t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_catalogo_falhas.moc"
