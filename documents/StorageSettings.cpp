/*
 * Builds the storage and web server settings in three layers: fixed defaults tied to the data
 * folder, then the non-blank values of the INI file, then non-blank environment variables. Each
 * layer can only replace a value with a trimmed, non-empty one, so a blank entry never clears an
 * earlier value. The accessor methods then derive the local folder, the S3 endpoint, the
 * addressing style and the web addresses from the merged fields.
 */
#include "documents/StorageSettings.h"

#include <QDir>
#include "app/Settings.h"

namespace {

void take(QString &target, const QString &value)
{
    // Blank or all-space input leaves the target as it was.
    if (!value.trimmed().isEmpty())
        target = value.trimmed();
}

void takeIni(QString &target, const TSettings &ini, const TSetting &setting)
{
    take(target, ini.value(setting));
}

void takeEnv(QString &target, const char *name)
{
    take(target, qEnvironmentVariable(name));
}

} // namespace

StorageSettings StorageSettings::defaults(const QString &dataFolder)
{
    StorageSettings s;
    s.dataFolder = dataFolder;
    s.backend = QStringLiteral("local:") + QDir(dataFolder).filePath(QStringLiteral("Armazenamento"));
    return s;
}

StorageSettings StorageSettings::load(const TSettings &ini, const QString &dataFolder)
{
    // The order sets precedence: the defaults first, then the INI, with the environment last so it
    // wins.
    StorageSettings s = defaults(dataFolder);
    takeIni(s.backend, ini, Cfg::ArmazenamentoDestino);
    takeIni(s.s3Endpoint, ini, Cfg::ArmazenamentoS3Endpoint);
    takeIni(s.region, ini, Cfg::ArmazenamentoS3Regiao);
    takeIni(s.bucket, ini, Cfg::ArmazenamentoS3Bucket);
    takeIni(s.addressing, ini, Cfg::ArmazenamentoS3Enderecamento);
    takeIni(s.accessKey, ini, Cfg::ArmazenamentoS3ChaveDeAcesso);
    takeIni(s.secretKey, ini, Cfg::ArmazenamentoS3ChaveSecreta);
    takeIni(s.webHost, ini, Cfg::WebHost);
    takeIni(s.webScheme, ini, Cfg::WebEsquema);
    s.applyEnvironment();
    return s;
}

StorageSettings StorageSettings::load(const QString &iniFile, const QString &dataFolder)
{
    const TSettings ini(iniFile);
    return load(ini, dataFolder);
}

void StorageSettings::applyEnvironment()
{
    takeEnv(backend, "VARNELO_STORAGE");
    takeEnv(s3Endpoint, "VARNELO_S3_ENDPOINT");
    takeEnv(region, "VARNELO_S3_REGION");
    takeEnv(bucket, "VARNELO_S3_BUCKET");
    takeEnv(addressing, "VARNELO_S3_ADDRESSING");
    takeEnv(accessKey, "VARNELO_S3_ACCESS_KEY");
    takeEnv(secretKey, "VARNELO_S3_SECRET_KEY");
    takeEnv(webHost, "VARNELO_WEB_HOST");
    takeEnv(webScheme, "VARNELO_WEB_SCHEME");
}

bool StorageSettings::isLocal() const
{
    return backend.startsWith(QLatin1String("local:"), Qt::CaseInsensitive);
}

QString StorageSettings::localFolder() const
{
    if (!isLocal())
        return {};
    // mid(6) drops the six characters of "local:". The prefix check is case-insensitive, so
    // "LOCAL:" is stripped the same way.
    const QString folder = backend.mid(6).trimmed();
    if (folder.isEmpty())
        return QDir(dataFolder).filePath(QStringLiteral("Armazenamento"));
    // A relative folder resolves against dataFolder, or against the process's current directory
    // when dataFolder is empty. cleanPath folds "..": dataFolder "C:/Dados" with "local:../Arq"
    // gives "C:/Arq".
    return QDir::cleanPath(QDir(dataFolder.isEmpty() ? QDir::currentPath() : dataFolder).absoluteFilePath(folder));
}

QString StorageSettings::endpointUrl(const QString &endpointOverride, const QString &regionOverride) const
{
    // An explicit override beats the configured endpoint. The region only matters when both are
    // empty and the regional AWS host has to be built.
    QString e = endpointOverride.trimmed().isEmpty() ? s3Endpoint.trimmed() : endpointOverride.trimmed();
    if (e.isEmpty()) {
        const QString r = regionOverride.trimmed().isEmpty() ? region : regionOverride.trimmed();
        e = QStringLiteral("https://s3.%1.amazonaws.com").arg(r);
    }
    if (!e.contains(QLatin1String("://")))
        e.prepend(QLatin1String("https://"));
    while (e.endsWith(QLatin1Char('/')))
        e.chop(1);
    return e;
}

bool StorageSettings::pathStyle() const
{
    return addressing.compare(QLatin1String("path"), Qt::CaseInsensitive) == 0;
}

QString StorageSettings::webBaseUrl() const
{
    QString host = webHost.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty())
        return {};
    // A host that already carries a scheme is returned as written, and webScheme is then ignored.
    if (host.contains(QLatin1String("://")))
        return host;
    const QString scheme = webScheme.trimmed().isEmpty() ? QStringLiteral("https") : webScheme.trimmed().toLower();
    return scheme + QLatin1String("://") + host;
}

QString StorageSettings::diretorioAnexos() const
{
    // With no web host this yields just "/ArquivosAnexados/", because webBaseUrl is empty.
    return webBaseUrl() + QLatin1String("/ArquivosAnexados/");
}
