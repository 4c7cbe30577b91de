#pragma once
#include <QDateTime>

// The embedded engine's clock (GETDATE()). Tests and demos fix it; otherwise it is the local time.
// VARNELO_FIXED_NOW="yyyy-MM-dd HH:mm:ss" in the environment fixes it for a whole process.
namespace ServerClock {
QDateTime now();
void setFixed(const QDateTime &when);   // an invalid value releases it
void advance(qint64 msecs);             // moves a fixed clock forward (no effect when not fixed)
bool isFixed();

// Date-time text as stored by the embedded engine: "yyyy-MM-dd HH:mm:ss.zzz".
QString toStorage(const QDateTime &dt);
QString toStorage(const QDate &d);
QDateTime fromStorage(const QString &text);  // invalid for text that is not a date
}
