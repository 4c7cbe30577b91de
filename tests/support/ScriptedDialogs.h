#pragma once
#include "app/Application.h"
#include "app/Dialogs.h"

#include <QTest>

#include <QList>
#include <QQueue>
#include <QTemporaryDir>
#include <functional>

class TLocal;

// Test double of the dialog seam: installs itself while it lives, answers from queues and records
// everything the program showed or started.
//   ScriptedDialogs dlg;
//   dlg.answer(MsgResult::Yes);                  // next message box answers Yes (6)
//   ...run the code...
//   QCOMPARE(dlg.last().text, "Deseja ...?");
// A box without a queued answer answers as pressing Escape would: OK for an OK box, No for a
// Yes/No box, Cancel for boxes with a Cancel button. File and folder choosers without a queued
// answer are cancelled.
class ScriptedDialogs : public TDialogs {
public:
    struct Message {
        QString text;      // as the program wrote it ("\r" kept)
        QString caption;
        TIconeMsg icon;
        TBotoesMsg buttons;
        int answer;
    };
    struct Process {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answer(int code) { m_answers.enqueue(code); }
    void answerFile(const QString &path) { m_files.enqueue(path); }         // "" = cancelled
    void answerFiles(const QStringList &paths) { m_fileLists.enqueue(paths); }
    void answerFolder(const QString &path) { m_folders.enqueue(path); }     // "" = cancelled
    void answerText(bool ok, const QString &text = QString()) { m_texts.enqueue({ok, text}); }
    // Called while a message box is "open" (to look at the program's state at that moment).
    std::function<void(const Message &)> onMessage;

    bool processResult = true;
    bool clockResult = true;
    bool urlResult = true;

    QList<Message> messages;
    QList<Process> processes;
    QList<QDateTime> clockSets;
    QList<QUrl> urls;
    QStringList fileCaptions;   // captions or prompts of the file and folder choosers shown

    QStringList texts() const;
    Message last() const { return messages.isEmpty() ? Message{} : messages.last(); }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

    int messageBox(const QString &text, const QString &caption, TIconeMsg icon, TBotoesMsg buttons) override;
    QString openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QStringList openFileNames(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString folder(const QString &prompt, const QString &root) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;
    bool startProcess(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
    bool setSystemClock(const QDateTime &localTime) override;
    bool openUrl(const QUrl &url) override;

private:
    TDialogs *m_previous;
    QQueue<int> m_answers;
    QQueue<QString> m_files;
    QQueue<QStringList> m_fileLists;
    QQueue<QString> m_folders;
    QQueue<QPair<bool, QString>> m_texts;
};

// The services object for a test: a temporary program data folder (VARNELO_DATA_DIR), scripted
// dialogs and a TLocal in the global reference, all undone when it goes out of scope.
// Create a TestCatalogue first when the test needs the database (queries use its connection).
class TestServices {
public:
    TestServices();
    ~TestServices();
    TLocal &local() { return *m_local; }
    QString folder() const { return m_dir.path(); }

    ScriptedDialogs dialogs;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousDataDir;
    bool m_hadDataDir;
    TLocal *m_local;
    TLocal *m_previousLocal;
};

// main() for a test that needs the program's application object (error handler, key preview).
#define VARNELO_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        TApplication app(argc, argv);                                                                                  \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
