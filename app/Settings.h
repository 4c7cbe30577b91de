#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Config.ini: plain INI text as the program has always written it ("[Section]" lines and
// "Key=Value" lines, values raw: "host\instance,1433" stays as typed). Sections and keys are found
// without regard to letter case. Lines the program does not know (comments, other programs'
// sections) are kept. Every write changes one key and saves the file at once, whole or not at all
// (a temporary file renamed over the old one); nothing is ever deleted. Changes made by another
// program are picked up before the next read or write. Look-ups go through an index built with
// each read of the file, so reading every section costs one pass over it.
class TIniFile {
public:
    explicit TIniFile(const QString &fileName);
    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    bool valueExists(const QString &section, const QString &key) const;
    bool sectionExists(const QString &section) const;
    QStringList sections() const;                       // in file order
    QStringList keys(const QString &section) const;
    // Sections whose name starts with `prefix` (exact letter case), in file order, each with the
    // values of `keys` (empty when missing): one look at the file for all of them.
    QList<QPair<QString, QStringList>> sectionValues(const QString &prefix, const QStringList &keys) const;

    // Throws std::runtime_error when the file cannot be written (nothing is lost: the old file stays).
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

private:
    struct Line {
        QString text;      // the line as read (kept for lines that are not changed)
        QString section;   // for a section header
        QString key;       // for a key line
        QString value;
        enum Kind { Other, Section, Key } kind = Other;
    };
    void refresh() const;
    void reindex() const;
    void save();
    int findKey(const QString &section, const QString &key) const;
    int findSection(const QString &section) const;
    QString valueAt(const QString &section, const QString &key, const QString &def) const;

    QString m_fileName;
    mutable QList<Line> m_lines;
    // folded section name -> line of its first header; "section\nkey" (folded) -> line of the key
    // in the first section of that name; folded section names in file order, once each
    mutable QHash<QString, int> m_sectionLine;
    mutable QHash<QString, int> m_keyLine;
    mutable QStringList m_sectionOrder;
    mutable QDateTime m_stamp;
    mutable qint64 m_size = -1;
    mutable bool m_loaded = false;
};

// One setting: its section, key and default, named once here.
struct TSetting {
    const char *section;
    const char *key;
    const char *defaultValue;
};

// The settings the program uses, each with its default. Everything reads and writes Config.ini
// through TSettings; no other code names a section or key.
namespace Cfg {
// Section "Varnelo" (nmSistema): the version whose welcome window the user has seen.
inline constexpr TSetting MensagemUltimaVersao{"Varnelo", "MensagemUltimaVersao", ""};
// GVX: folder where report SQL texts are saved.
inline constexpr TSetting CaminhoSalvarTextoSQL{"GVX", "CaminhoSalvarTextoSQL", ""};
// Database account and the company's database server ("embedded": the catalogue in the program
// data folder). VARNELO_DB_LOGIN / VARNELO_DB_PASSWORD win over the file.
inline constexpr TSetting BancoLogin{"BancoDeDados", "Login", ""};
inline constexpr TSetting BancoSenha{"BancoDeDados", "Senha", ""};
inline constexpr TSetting BancoServidorPadrao{"BancoDeDados", "ServidorPadrao", "embedded"};
inline constexpr TSetting BancoDatabasePadrao{"BancoDeDados", "DatabasePadrao", "dbMoranzel"};
// Seconds to wait for the server to answer a connection, and the PostgreSQL server's SSL mode
// (disable, allow, prefer, require, verify-ca, verify-full). VARNELO_DB_SSLMODE wins over the file.
inline constexpr TSetting BancoTempoLimite{"BancoDeDados", "TempoLimiteConexao", "10"};
inline constexpr TSetting BancoModoSSL{"BancoDeDados", "ModoSSL", "prefer"};
// The company's web server (portal and attachment folders). VARNELO_WEB_HOST / VARNELO_WEB_SCHEME
// win over the file. No host: the web addresses stay empty.
inline constexpr TSetting WebHost{"ServidorWeb", "Host", ""};
inline constexpr TSetting WebEsquema{"ServidorWeb", "Esquema", "https"};

// Attachments: "local:<folder>" (relative to the data folder; empty folder: "Armazenamento") or
// "s3"; object-storage address and keys. VARNELO_STORAGE and VARNELO_S3_* win over the file.
inline constexpr TSetting ArmazenamentoDestino{"Armazenamento", "Destino", ""};
inline constexpr TSetting ArmazenamentoS3Endpoint{"Armazenamento", "S3Endpoint", ""};
inline constexpr TSetting ArmazenamentoS3Regiao{"Armazenamento", "S3Regiao", "us-east-2"};
inline constexpr TSetting ArmazenamentoS3Bucket{"Armazenamento", "S3Bucket", "quorvel-bucket"};
inline constexpr TSetting ArmazenamentoS3Enderecamento{"Armazenamento", "S3Enderecamento", "virtual"};
inline constexpr TSetting ArmazenamentoS3ChaveDeAcesso{"Armazenamento", "S3ChaveDeAcesso", ""};
inline constexpr TSetting ArmazenamentoS3ChaveSecreta{"Armazenamento", "S3ChaveSecreta", ""};
// Update downloads over plain HTTP only when this is 1.
inline constexpr TSetting AtualizacaoPermiteHttp{"Atualizacao", "PermiteHttp", "0"};

inline constexpr const char *PrefixoConexao = "Conexao.";
inline constexpr const char *ConexaoPrincipal = "Conexao.Principal";
inline constexpr const char *BarraLateralTransferencia = "BarraLateralTransferencia";
inline constexpr const char *BarraLateralManutencao = "BarraLateralManutencao";
}

// A connection entry of Config.ini: section "Conexao.<Nome>" with Servidor and Database.
struct TConexaoConfig {
    QString Nome;       // section name without "Conexao."
    QString Servidor;
    QString Database;
};

// Remembered placement of a side-bar window.
struct TPosicaoJanela {
    bool PosicaoGravada = false;
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;
};

// The typed wrapper over Config.ini.
class TSettings {
public:
    explicit TSettings(const QString &fileName);
    const QString &fileName() const { return m_ini.fileName(); }
    TIniFile &ini() { return m_ini; }   // for sections named at run time (connections)

    QString value(const TSetting &s) const;
    void setValue(const TSetting &s, const QString &value);

    // Connections offered in the login window: every section whose name starts with "Conexao."
    // (exact letter case), in file order.
    QList<TConexaoConfig> conexoes() const;
    void gravaConexao(const TConexaoConfig &c);

    QString mensagemUltimaVersao(const QString &nmSistema) const;
    void setMensagemUltimaVersao(const QString &nmSistema, const QString &versao);

    TPosicaoJanela barraLateral(const QString &section) const;
    void setBarraLateral(const QString &section, const TPosicaoJanela &p);

    QString caminhoSalvarTextoSQL() const;
    void setCaminhoSalvarTextoSQL(const QString &path);

    // The database account. The environment wins; the program never writes the password.
    QString bancoLogin() const;
    QString bancoSenha() const;
    int bancoTempoLimite() const;     // at least 1 second
    QString bancoModoSSL() const;
    QString servidorPadrao() const;
    QString databasePadrao() const;
    // Whether [BancoDeDados] ServidorPadrao is written in the file (a company server or the
    // embedded catalogue chosen on purpose).
    bool temServidorPadrao() const;
    // Nothing about the database is configured yet: no ServidorPadrao and no connection. Only
    // then is the embedded demo catalogue created and offered.
    bool primeiraExecucao() const;

    QString webHost() const;
    QString webEsquema() const;
    // "scheme://host" of the company's web server; empty when no host is set.
    QString webBaseUrl() const;

private:
    TIniFile m_ini;
};
