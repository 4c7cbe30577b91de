#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

// Everything that asks the user something or reaches outside the program goes through one seam:
// message boxes, file and folder choosers, text prompts, starting processes, setting the clock
// and opening addresses. The program runs on TQtDialogs; tests install ScriptedDialogs
// (tests/support) to script the answers and record what was shown. Nothing else in the program
// calls QMessageBox, QFileDialog, QProcess::startDetached or QDesktopServices directly.

enum class TIconeMsg { Nenhum, Informacao, Erro, Pergunta, Aviso };
enum class TBotoesMsg { OK, OKCancelar, SimNao, SimNaoCancelar };

// Button codes returned by message boxes (the Windows values the program has always compared).
namespace MsgResult {
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}

// The application title: caption of every message box and first part of the main caption.
QString applicationTitle();
void setApplicationTitle(const QString &title);

class TDialogs {
public:
    virtual ~TDialogs();

    // `text` keeps the program's "\r" line breaks; the real box shows them as line breaks.
    virtual int messageBox(const QString &text, const QString &caption, TIconeMsg icon, TBotoesMsg buttons) = 0;
    // Empty result: cancelled.
    virtual QString openFileName(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QStringList openFileNames(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString folder(const QString &prompt, const QString &root) = 0;
    // False: cancelled (`value` unchanged).
    virtual bool inputText(const QString &caption, const QString &prompt, QString &value) = 0;
    virtual bool startProcess(const QString &program, const QStringList &arguments, const QString &workingFolder = QString()) = 0;
    virtual bool setSystemClock(const QDateTime &localTime) = 0;
    virtual bool openUrl(const QUrl &url) = 0;

    // The seam in use (TQtDialogs unless a test installed another one).
    static TDialogs &current();
    // nullptr restores the real dialogs. The caller keeps ownership.
    static void install(TDialogs *dialogs);
    static TDialogs *installed();
};

// The real dialogs.
class TQtDialogs : public TDialogs {
public:
    int messageBox(const QString &text, const QString &caption, TIconeMsg icon, TBotoesMsg buttons) override;
    QString openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString folder(const QString &prompt, const QString &root) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;
    bool startProcess(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
    bool setSystemClock(const QDateTime &localTime) override;
    bool openUrl(const QUrl &url) override;

    // "\r\n" and "\r" as line breaks for display.
    static QString displayText(const QString &text);
};
