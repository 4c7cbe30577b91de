/*
 * Puts operating-system services behind plain functions, so the rest of the program never calls
 * the platform API directly. Folder lookups build on one another: programDataFolder tries an
 * environment variable, then shellFolder, then applicationFolder, and passes every result through
 * withTrailingSeparator. fileVersionText first checks the process-wide override set by
 * setFileVersionOverride, and only reads the executable when no override is set.
 */
#include "app/Platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shlobj.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#pragma comment(lib, "version.lib")
#endif
#endif

#ifndef VARNELO_VERSION
#define VARNELO_VERSION ""
#endif

namespace Platform {

namespace {
// While this holds a value, fileVersionText returns it unchanged without reading the executable.
// Setting std::nullopt clears it.
std::optional<QString> g_versionOverride;

QString stripTrailing(QString p)
{
    // At least one character is always kept, so a root such as "/" stays "/" instead of becoming
    // empty. For example, "/home/u//" becomes "/home/u".
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\')))
        p.chop(1);
    return p;
}
}

QString withTrailingSeparator(const QString &path)
{
    // Empty input stays empty, so a bare separator, which would name a root folder, is never
    // produced.
    if (path.isEmpty())
        return path;
    // Either separator style counts, so "C:/dados/" is not given a second, backslash separator.
    if (path.endsWith(u'/') || path.endsWith(u'\\'))
        return path;
    return path + QDir::separator();
}

QString shellFolder(int folder)
{
#ifdef Q_OS_WIN
    // The zero-filled MAX_PATH buffer keeps the result null-terminated when the call writes a
    // shorter path.
    wchar_t buf[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, buf)))
        return QString();
    return QString::fromWCharArray(buf);
#else
    // Each folder number maps to its nearest Qt location. PastaAppDataLocal and PastaAppDataComum
    // both map to GenericDataLocation, so they give the same folder. Any other number gives an
    // empty string.
    QStandardPaths::StandardLocation loc;
    switch (folder) {
    case PastaDesktop: loc = QStandardPaths::DesktopLocation; break;
    case PastaDocumentos: loc = QStandardPaths::DocumentsLocation; break;
    case PastaAppDataUsuario: loc = QStandardPaths::GenericConfigLocation; break;
    case PastaAppDataLocal:
    case PastaAppDataComum: loc = QStandardPaths::GenericDataLocation; break;
    default: return QString();
    }
    // The trailing separator is removed and separators are converted to native ones, to match the
    // Windows form of the result.
    return QDir::toNativeSeparators(stripTrailing(QStandardPaths::writableLocation(loc)));
#endif
}

QString applicationFolder()
{
    // applicationDirPath needs an application object, so without one the current working folder is
    // used instead.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return withTrailingSeparator(QDir::toNativeSeparators(dir));
}

QString programDataFolder(const QString &empresa, const QString &nome)
{
    QString path;
    // When this variable is set, it is the whole data path, and empresa and nome are not used.
    const QString env = qEnvironmentVariable("VARNELO_DATA_DIR");
    if (!env.isEmpty()) {
        path = QDir::toNativeSeparators(env);
    } else {
        QString base = shellFolder(PastaAppDataComum);
        // The executable's folder replaces the shell folder when the system reports none or the
        // folder is not on disk.
        if (base.isEmpty() || !QFileInfo(base).isDir())
            base = applicationFolder();
        path = withTrailingSeparator(base) + empresa + QDir::separator() + nome;
    }
    // The separator is added again here because the environment-variable path may lack one. mkpath
    // creates every missing level and also succeeds when the folder already exists.
    path = withTrailingSeparator(path);
    if (!QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta de dados do programa: %1").arg(path).toStdString());
    return path;
}

void setFileVersionOverride(const std::optional<QString> &text) { g_versionOverride = text; }

QString fileVersionText()
{
    if (g_versionOverride)
        return *g_versionOverride;
#ifdef Q_OS_WIN
    const std::wstring exe = QCoreApplication::applicationFilePath().toStdWString();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    if (size == 0)
        return QString();
    // The buffer is sized from the length GetFileVersionInfoSizeW reported, which
    // GetFileVersionInfoW then fills.
    QByteArray data(int(size), Qt::Uninitialized);
    if (!GetFileVersionInfoW(exe.c_str(), 0, size, data.data()))
        return QString();
    VS_FIXEDFILEINFO *info = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &len) || !info)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(HIWORD(info->dwFileVersionMS)).arg(LOWORD(info->dwFileVersionMS))
        .arg(HIWORD(info->dwFileVersionLS)).arg(LOWORD(info->dwFileVersionLS));
#else
    // VARNELO_VERSION comes from the build. It is empty when the build does not define it, so the
    // text is empty.
    return QStringLiteral(VARNELO_VERSION);
#endif
}

bool startProcess(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    // The program is started detached, so nothing waits for it. The result only says whether it
    // started.
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool setSystemClock(const QDateTime &localTime)
{
#ifdef Q_OS_WIN
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    SYSTEMTIME st = {};
    st.wYear = WORD(d.year());
    st.wMonth = WORD(d.month());
    st.wDay = WORD(d.day());
    st.wHour = WORD(t.hour());
    st.wMinute = WORD(t.minute());
    st.wSecond = WORD(t.second());
    st.wMilliseconds = WORD(t.msec());
    return SetLocalTime(&st) != 0;
#else
    // Elsewhere the clock belongs to the system's time service: never moved by a desktop program.
    Q_UNUSED(localTime);
    return false;
#endif
}

bool openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

}
