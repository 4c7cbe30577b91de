#pragma once
#include <QString>

class TSettings;

// Where attachments go and how the company's web server is reached. Read from Config.ini
// (sections [Armazenamento] and [ServidorWeb]) with environment overrides; keys never live in the
// program.
//
//   [Armazenamento]                         environment (wins)
//   Destino=s3 | local:<folder>             VARNELO_STORAGE
//   S3Endpoint=https://s3.us-east-2...      VARNELO_S3_ENDPOINT
//   S3Regiao=us-east-2                      VARNELO_S3_REGION
//   S3Bucket=quorvel-bucket                 VARNELO_S3_BUCKET
//   S3Enderecamento=virtual | path          VARNELO_S3_ADDRESSING
//   S3ChaveDeAcesso=...                     VARNELO_S3_ACCESS_KEY
//   S3ChaveSecreta=...                      VARNELO_S3_SECRET_KEY
//   [ServidorWeb]
//   Host=intranet.example.com[:port]        VARNELO_WEB_HOST
//   Esquema=https | http                    VARNELO_WEB_SCHEME
struct StorageSettings {
    QString backend;                                  // "s3" or "local:<folder>"
    QString s3Endpoint;                               // empty: the regional AWS endpoint
    QString region = QStringLiteral("us-east-2");
    QString bucket = QStringLiteral("quorvel-bucket");
    QString addressing = QStringLiteral("virtual");   // "virtual" (bucket in the host) or "path"
    QString accessKey;
    QString secretKey;
    QString webHost;
    QString webScheme = QStringLiteral("https");

    // A new machine keeps attachments in "<dataFolder>/Armazenamento".
    static StorageSettings defaults(const QString &dataFolder);
    // Defaults, then the INI values that are present, then the environment.
    static StorageSettings load(const TSettings &ini, const QString &dataFolder);
    static StorageSettings load(const QString &iniFile, const QString &dataFolder);
    void applyEnvironment();

    bool isLocal() const;
    // The folder of the local back end (absolute; relative folders count from the data folder
    // given to load()).
    QString localFolder() const;
    // The S3 endpoint to use for `regionOverride` (or `region`): "scheme://host[:port]".
    QString endpointUrl(const QString &endpointOverride = QString(), const QString &regionOverride = QString()) const;
    bool pathStyle() const;
    // "scheme://host" of the company's web server; empty when no host is set.
    QString webBaseUrl() const;
    // Base address of the web server's attachment folder ("<base>/ArquivosAnexados/").
    QString diretorioAnexos() const;

    QString dataFolder;
};
