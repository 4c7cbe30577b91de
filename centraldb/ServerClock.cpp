/*
 * Keeps the embedded engine's idea of "now": one process-wide fixed instant, guarded by a single
 * mutex, which the VARNELO_FIXED_NOW environment variable may set on first use and setFixed may
 * set or release later. While nothing is fixed the local clock is read. Date-times go to storage
 * as text, and fromStorage accepts several ISO-like layouts.
 */
#include "centraldb/ServerClock.h"
#include <QMutex>
#include <QProcessEnvironment>

namespace {
QMutex g_lock;
QDateTime g_fixed;
bool g_envRead = false;

void readEnvOnce()
{
    if (g_envRead)
        return;
    // Marked as read before parsing, so an unparsable value is tried only once and simply leaves
    // the clock running.
    g_envRead = true;
    const QString v = qEnvironmentVariable("VARNELO_FIXED_NOW");
    if (!v.isEmpty())
        g_fixed = ServerClock::fromStorage(v);
}
}

namespace ServerClock {

QDateTime now()
{
    QMutexLocker l(&g_lock);
    readEnvOnce();
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void setFixed(const QDateTime &when)
{
    QMutexLocker l(&g_lock);
    // Marking the environment as read stops a later first call to now() from overwriting the value
    // set here.
    g_envRead = true;
    g_fixed = when;
}

void advance(qint64 msecs)
{
    QMutexLocker l(&g_lock);
    if (g_fixed.isValid())
        g_fixed = g_fixed.addMSecs(msecs);
}

bool isFixed()
{
    QMutexLocker l(&g_lock);
    readEnvOnce();
    return g_fixed.isValid();
}

QString toStorage(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString();
}

QString toStorage(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000") : QString();
}

QDateTime fromStorage(const QString &text)
{
    const QString t = text.trimmed();
    // Text shorter than ten characters cannot hold yyyy-MM-dd, so no format is tried.
    if (t.size() < 10)
        return {};
    static const char *formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                    "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
    for (const char *f : formats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

}
