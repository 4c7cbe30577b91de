/*
 * Provides the scripted dialog seam and the services object for each test. ScriptedDialogs takes
 * over the global TDialogs slot while it lives, answers each call from a FIFO queue filled by the
 * answer methods, and records every call in its public lists. TestServices points VARNELO_DATA_DIR
 * at a temporary folder and puts its own TLocal in the global Local, restoring both when it is
 * destroyed.
 */
#include "tests/support/ScriptedDialogs.h"
#include "app/Geral.h"

// The installed instance is saved before taking its place, so it can be reinstalled later.
ScriptedDialogs::ScriptedDialogs() : m_previous(TDialogs::installed()) { TDialogs::install(this); }

ScriptedDialogs::~ScriptedDialogs()
{
    // The previous instance is reinstalled only if this one is still installed, so a newer
    // instance installed afterwards is not displaced.
    if (TDialogs::installed() == this)
        TDialogs::install(m_previous);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Message &m : messages)
        out << m.text;
    return out;
}

// Only the records and the queues are emptied. The result flags and onMessage keep their values.
void ScriptedDialogs::clear()
{
    messages.clear();
    processes.clear();
    clockSets.clear();
    urls.clear();
    fileCaptions.clear();
    m_answers.clear();
    m_files.clear();
    m_fileLists.clear();
    m_folders.clear();
    m_texts.clear();
}

// A queued answer takes priority. With an empty queue an OK box answers OK, a Yes/No box answers
// No, and any other box answers Cancel. onMessage runs after the message is appended, so it can
// see the message in `messages`.
int ScriptedDialogs::messageBox(const QString &text, const QString &caption, TIconeMsg icon, TBotoesMsg buttons)
{
    int a;
    if (!m_answers.isEmpty()) {
        a = m_answers.dequeue();
    } else {
        switch (buttons) {
        case TBotoesMsg::OK: a = MsgResult::OK; break;
        case TBotoesMsg::SimNao: a = MsgResult::No; break;
        default: a = MsgResult::Cancel; break;
        }
    }
    const Message m{text, caption, icon, buttons, a};
    messages.append(m);
    if (onMessage)
        onMessage(m);
    return a;
}

// openFileName and saveFileName take from the same m_files queue, in call order.
QString ScriptedDialogs::openFileName(const QString &caption, const QString &, const QString &)
{
    fileCaptions << caption;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QStringList ScriptedDialogs::openFileNames(const QString &caption, const QString &, const QString &)
{
    fileCaptions << caption;
    return m_fileLists.isEmpty() ? QStringList() : m_fileLists.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &, const QString &)
{
    fileCaptions << caption;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedDialogs::folder(const QString &prompt, const QString &)
{
    fileCaptions << prompt;
    return m_folders.isEmpty() ? QString() : m_folders.dequeue();
}

// When the queue is empty, or the queued entry is false, the call returns false and `value` is
// left unchanged. The caption is recorded either way.
bool ScriptedDialogs::inputText(const QString &caption, const QString &, QString &value)
{
    fileCaptions << caption;
    if (m_texts.isEmpty())
        return false;
    const auto t = m_texts.dequeue();
    if (t.first)
        value = t.second;
    return t.first;
}

bool ScriptedDialogs::startProcess(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    processes.append({program, arguments, workingFolder});
    return processResult;
}

bool ScriptedDialogs::setSystemClock(const QDateTime &localTime)
{
    clockSets.append(localTime);
    return clockResult;
}

bool ScriptedDialogs::openUrl(const QUrl &url)
{
    urls.append(url);
    return urlResult;
}

// ---------- TestServices ----------

TestServices::TestServices()
    : m_previousDataDir(qgetenv("VARNELO_DATA_DIR")), m_hadDataDir(qEnvironmentVariableIsSet("VARNELO_DATA_DIR")),
      m_previousLocal(Local)
{
    // The constructor's initializers have already saved the old value and whether the variable was
    // set at all. This lets the destructor tell an empty variable from one that was never set.
    qputenv("VARNELO_DATA_DIR", m_dir.path().toUtf8());
    m_local = new TLocal();
    Local = m_local;
}

TestServices::~TestServices()
{
    // Local is restored only if it still points to this object's TLocal. That TLocal is then
    // deleted either way.
    if (Local == m_local)
        Local = m_previousLocal;
    delete m_local;
    if (m_hadDataDir)
        qputenv("VARNELO_DATA_DIR", m_previousDataDir);
    else
        qunsetenv("VARNELO_DATA_DIR");
}
