#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

// The administration command of the central database (varnelo-db): creates a catalogue on a
// server (or an embedded one), upgrades one to the program's schema steps, and copies an embedded
// catalogue (its six files) into a new central one on PostgreSQL. The command's main() only reads
// the terminal; everything else lives here so that the tests run it in-process.
//
// A copy runs in one server transaction; the foreign keys are taken off for it and put back at
// the end, which checks every row against them at once: the catalogue has keys that refer to
// their own table and keys across catalogues, so there is no table order that would always do.
// A copy that fails leaves nothing behind: the database it created is dropped, or, when the
// database existed before the command (made by the server's administrator), the schemas it made
// in it.
namespace Administracao {

// Hears the work as it goes: a stage begins with its size (0 when unknown), then advances.
class Progresso {
public:
    virtual ~Progresso() = default;
    virtual void etapa(const QString &texto, qint64 total) {}
    virtual void avanco(qint64 feito) {}
    // A stage with no progress of its own has ended (the bar's line is finished).
    virtual void fim() {}
};

// Where a catalogue lives: "pgsql:<host>[:<port>][/<banco>]" or "embedded:<pasta>".
struct Destino {
    QString servidor;
    QString catalogo = QStringLiteral("dbMoranzel");
    QString usuario;              // empty: the server's client takes PGUSER or the system account
    QString senha;                // empty: PGPASSWORD or ~/.pgpass, read by the server's client
    QString modoSsl = QStringLiteral("prefer");
    int tempoLimite = 10;         // seconds to connect
};

// Creates a new catalogue, with the demo data when asked. Refuses a database or folder that
// already holds one. Returns where it was made ("no banco de dados ..." or "em <arquivo>").
// Throws DbError.
QString criar(const Destino &d, bool demo, Progresso &p);

// Applies the schema steps the catalogue lacks; returns how many were applied (0: it was
// current). Refuses a catalogue newer than the program. Throws DbError.
int atualizar(const Destino &d, Progresso &p);

struct ContagemTabela {
    QString tabela;               // "<catálogo>.<tabela>"
    qint64 origem = 0;
    qint64 copia = 0;
};

struct ResultadoCopia {
    QList<ContagemTabela> tabelas;
    bool confere() const;
};

struct OpcoesCopia {
    QString pasta;                // folder of the embedded catalogue
    // Called before each table is copied; a test throws from it to make the copy fail there.
    std::function<void(const QString &tabela)> antesDaTabela;
};

// Copies an embedded catalogue into a new catalogue on a PostgreSQL server, keys kept. Throws
// DbError (and leaves nothing behind) when the copy fails or its row counts differ from the
// origin's; `resultado` is filled with the counts as far as they were made.
void copiar(const OpcoesCopia &origem, const Destino &d, Progresso &p, ResultadoCopia &resultado);

// The per-table comparison as printed by the command.
QString relatorio(const ResultadoCopia &r);

// The command line after the program's name: runs the subcommand, writes its results to `saida`
// and failures to `erros`, and returns the exit code (0 on success).
int executar(const QStringList &argumentos, Progresso &p, QTextStream &saida, QTextStream &erros);

// The help text.
QString ajuda();
}
