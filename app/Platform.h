#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Everything that depends on the operating system: shell folders, the executable's version
// resource, starting processes, the system clock, opening addresses and files with the desktop.
// Windows uses the shell API; other systems use the nearest Qt equivalent.
namespace Platform {

// Shell folder numbers the program uses (the Windows CSIDL values).
enum ShellFolder {
    PastaDesktop = 0x0000,
    PastaDocumentos = 0x0005,
    PastaAppDataUsuario = 0x001a,     // roaming application data
    PastaAppDataLocal = 0x001c,       // 28: local application data (downloaded installers)
    PastaAppDataComum = 0x0023,       // 35: all-users application data (program data folder)
};

// The shell folder's current path without a trailing separator; empty when the system has none.
QString shellFolder(int folder);

// Folder of the executable, with a trailing separator.
QString applicationFolder();

// The program data folder: <all-users application data>/<empresa>/<nome>/ (the executable's folder
// instead of the first part when that folder does not exist). VARNELO_DATA_DIR replaces the whole
// path. Created when missing; always ends with a separator. Throws std::runtime_error when it
// cannot be created.
QString programDataFolder(const QString &empresa, const QString &nome);

// Appends the native separator when `path` does not end with one.
QString withTrailingSeparator(const QString &path);

// Text of the executable's file version ("a.b.c.d"). Windows reads the version resource; other
// systems use the version the program was built with. Empty when it cannot be read.
QString fileVersionText();
// Tests replace the text read above (std::nullopt restores the real one).
void setFileVersionOverride(const std::optional<QString> &text);

// Plain implementations used by the default dialog seam.
bool startProcess(const QString &program, const QStringList &arguments, const QString &workingFolder);
bool setSystemClock(const QDateTime &localTime);
bool openUrl(const QUrl &url);

}
