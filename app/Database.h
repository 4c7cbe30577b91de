#pragma once
#include "centraldb/DbError.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

// The one connection to the central database and the query and procedure objects that run on it.
// Three engines sit behind it, chosen by the server name: SQL Server (QODBC + FreeTDS; its
// procedures live on the server), the embedded SQLite catalogue ("embedded" or
// "embedded:<folder>") and a PostgreSQL server ("pgsql:<host>[:<port>][/<database>]"). Client SQL
// is T-SQL with values bound as :name parameters; our two engines translate it once before running
// it and run the procedures of centraldb/ in the client, inside a transaction of the engine.

struct ConnectionParams {
    QString appName;            // the program name, sent as the application name
    QString database;           // catalogue
    QString server;             // host\instance,port  |  embedded  |  embedded:<folder>  |  pgsql:<host>[:<port>][/<db>]
    QString login;              // database account (from settings or the environment)
    QString password;
    QString dataFolder;         // folder of the embedded catalogues when the server is "embedded"
    int loginTimeoutSeconds = 10;
    QString sslMode = QStringLiteral("prefer");   // PostgreSQL: disable | allow | prefer | require | verify-ca | verify-full
    // A missing embedded catalogue is created only when true (and the connection allows it, see
    // TADOConnection::setCreateAllowed); otherwise it is an error the user is told about.
    bool create = true;
    bool demo = true;           // a new embedded catalogue gets demo data
    QString odbcDriver = QStringLiteral("FreeTDS");
};

class TADOConnection : public QObject {
    Q_OBJECT
public:
    explicit TADOConnection(QObject *parent = nullptr);
    ~TADOConnection() override;

    // Closes any open session and connects with `p`. Throws DbError saying what failed and naming
    // the file or server; the connection is then left closed.
    void open(const ConnectionParams &p);
    // Whether open() may create a missing embedded catalogue (true unless the program decided it is
    // not its first start; see TDMPai::AbreConexaoPadrao).
    void setCreateAllowed(bool allowed) { m_createAllowed = allowed; }
    bool createAllowed() const { return m_createAllowed; }
    // The main catalogue file of an embedded connection (empty otherwise).
    QString catalogueFile() const;
    void close();
    bool isOpen() const;
    bool isEmbedded() const { return m_embedded; }
    bool isPostgres() const { return m_postgres; }
    // Whether the procedures and the T-SQL translation are ours (embedded or PostgreSQL).
    bool ownsProcedures() const { return m_embedded || m_postgres; }
    const ConnectionParams &params() const { return m_params; }
    QSqlDatabase database() const;

    // Raw transaction primitives: windows use TTransacao below, never these directly.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    // Whether a transaction is open. On the embedded engine it also asks the engine, which ends a
    // transaction by itself on some failures (a full disk): the client's rollback then has
    // nothing left to undo and must not hide the cause.
    bool inTransaction() const;
    // Savepoints inside an open transaction (nested TTransacao).
    void savepoint(const QString &name);
    void releaseSavepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);
    int transactionDepth() const { return m_depth; }

    // A driver failure said in Portuguese, naming the catalogue file or the server.
    QString errorText(const QSqlError &e) const;
    // The ODBC driver's text of a failed connection, said in Portuguese.
    static QString serverErrorText(const QString &driverText, const QString &server);

    // Text as the active engine runs it.
    QString translate(const QString &tsql) const;
    // The same with the types of the values bound to named placeholders (name in lower case,
    // without ':'): the server needs them where a placeholder meets '+' or a function.
    QString translate(const QString &tsql, const QHash<QString, QMetaType::Type> &bound) const;
    // A column name as the catalogue spells it (PostgreSQL answers in lower case).
    QString columnName(const QString &engineName) const;
    // Before each statement: the engine's clock follows the program's when a test or demo fixes it.
    void syncClock();
    // VARNELO_SQL_TRACE: one line per SQL text or procedure call, as the client wrote it.
    void trace(const QString &line) const;

    // The program's connection (ADOConnection1 of the data module). Queries without an explicit
    // connection use it.
    static TADOConnection *defaultConnection();
    static void setDefaultConnection(TADOConnection *c);

    // DSN-less ODBC connection string: driver, then application name, catalogue, server, login
    // and password in that order.
    static QString odbcConnectionString(const ConnectionParams &p);
    // Where the embedded catalogue lives for a server text ("" when it is not an embedded server).
    static QString embeddedFolder(const QString &server, const QString &defaultFolder);

private:
    QString m_name;
    ConnectionParams m_params;
    bool m_embedded = false;
    bool m_postgres = false;
    QString m_clock;   // the fixed clock last sent to the PostgreSQL session
    bool m_inTransaction = false;
    bool m_createAllowed = true;
    int m_depth = 0;   // open TTransacao objects on this connection
    friend class TTransacao;
};

// One column of the current row, with Delphi-like conversions (Null -> 0 / "" / invalid date).
class TField {
public:
    TField() = default;
    TField(QString name, QVariant v) : m_name(std::move(name)), m_value(std::move(v)) {}
    const QString &name() const { return m_name; }
    QVariant value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }

private:
    QString m_name;
    QVariant m_value;
};

// A query object: T-SQL text, :name parameters, forward reading of its rows.
class TQuery {
public:
    explicit TQuery(TADOConnection *connection = nullptr);
    TQuery(const QString &sql, TADOConnection *connection = nullptr);

    void setSql(const QString &tsql);
    const QString &sql() const { return m_sql; }
    TQuery &bind(const QString &name, const QVariant &value);   // name with or without ':'
    void clearBindings() { m_binds.clear(); }

    void open();        // runs a SELECT and stands on the first row
    void execSql();     // runs a statement without rows; rowsAffected() tells how many changed
    void close();
    bool active() const { return m_active; }
    bool eof() const { return m_eof; }
    void next();
    int rowsAffected() const { return m_rowsAffected; }

    int fieldCount() const;
    QString fieldName(int i) const;
    bool hasField(const QString &name) const;
    int fieldIndex(const QString &name) const;   // -1 when absent (letter case ignored)
    TField field(const QString &name) const;     // throws DbError naming the column when absent
    TField field(int i) const;
    QVariant value(const QString &name) const { return field(name).value(); }

    TADOConnection *connection() const { return m_conn; }
    QSqlQuery &raw() { return m_q; }

    // Our engines only: the next runs read `rows` rows from row `offset` on (0 rows: all of them),
    // limited in the statement itself, so the engine neither computes nor sends the others. A
    // statement that cannot take the limit (not one SELECT) runs whole: pageApplied() tells.
    void setPage(int offset, int rows);
    bool pageApplied() const { return m_pageApplied; }
    // A statement of our engines limited to those rows; the text unchanged when it cannot be.
    static QString pagedSql(const QString &engineSql, int offset, int rows, bool *applied = nullptr);

private:
    void run(bool select);
    TADOConnection *m_conn;
    QString m_sql;
    QList<QPair<QString, QVariant>> m_binds;
    QSqlQuery m_q;
    // the columns as callers name them, read once per open: the driver builds a whole record
    // (with the row's values) each time it is asked for one
    QStringList m_fieldNames;
    bool m_active = false;
    bool m_eof = true;
    int m_rowsAffected = 0;
    int m_pageOffset = 0;
    int m_pageRows = 0;
    bool m_pageApplied = false;
};

struct ProcParam {
    QString name;              // with '@', as the procedure declares it
    QString sqlType;           // declared type on SQL Server (for the OUTPUT variables)
    bool output = false;
    bool assigned = false;
    QVariant value;
};

// A stored-procedure call: parameters looked up by name without regard to letter case,
// outputs, the return value and @Retorno.
class TStoredProc {
public:
    explicit TStoredProc(TADOConnection *connection = nullptr, const QString &name = QString());
    void setProcedureName(const QString &name);
    const QString &procedureName() const { return m_name; }

    // ParamByName: throws DbError when the procedure has no such parameter.
    TStoredProc &setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    bool hasParam(const QString &name) const;
    const QList<ProcParam> &params() const { return m_params; }

    void execProc();                      // throws DbError
    QVariant returnValue() const { return m_return; }
    int retorno() const;                  // @Retorno (0 when the procedure did not set it)

    // The batch sent to SQL Server: named parameters, OUTPUT variables, a final SELECT.
    struct Batch {
        QString sql;
        QVariantList values;
    };
    static Batch sqlServerBatch(const QString &procedure, const QList<ProcParam> &params);

private:
    void describe();
    ProcParam *find(const QString &name);
    const ProcParam *find(const QString &name) const;
    TADOConnection *m_conn;
    QString m_name;
    QList<ProcParam> m_params;
    bool m_described = false;
    QVariant m_return;
};

// One client transaction: every write between its construction and commit() is kept, or none.
//
//     TTransacao t;              // opens (or, inside another TTransacao, sets a savepoint)
//     t.exec(spItem);            // procedures run through it
//     if (!t.commit()) ...       // false: a procedure refused, nothing was written
//
// The destructor rolls back whatever was not committed, so an exception anywhere undoes the
// whole block. Nested on the same connection it is a savepoint: the inner block's failure undoes
// only its own work and the outer block decides.
//
// The rule for @Retorno: a procedure run through exec() that answers @Retorno = -1 has refused.
// The transaction is then marked refused, and commit() rolls back instead and returns false
// (the procedure's own outputs and retorno() are still there for the message). Calls that must
// stop at once use exige(), which throws DbError with the given text on -1.
class TTransacao {
public:
    explicit TTransacao(TADOConnection *connection = nullptr);
    ~TTransacao();
    TTransacao(const TTransacao &) = delete;
    TTransacao &operator=(const TTransacao &) = delete;

    void exec(TStoredProc &sp);                            // runs it; -1 marks the transaction refused
    void exige(TStoredProc &sp, const QString &recusa);    // runs it; -1 throws DbError(recusa)
    bool commit();       // true when written; false when refused (then rolled back)
    void rollback();     // undoes now (idempotent)
    bool refused() const { return m_refused; }
    bool nested() const { return !m_savepoint.isEmpty(); }
    TADOConnection *connection() const { return m_conn; }

private:
    TADOConnection *m_conn;
    QString m_savepoint;
    bool m_open = false;
    bool m_refused = false;
};

// Runs acao inside one TTransacao: all of its writes or none of them (an exception rolls back).
template <class F>
void EmTransacao(F &&acao, TADOConnection *connection = nullptr)
{
    TTransacao t(connection);
    acao();
    t.commit();
}

// `like` search text: "%text%" with %, _ and [ escaped the T-SQL way.
QString likeContains(const QString &text);
QString likeEscape(const QString &text);
