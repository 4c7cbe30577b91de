#pragma once
#include <QString>
#include <stdexcept>

// A database error as the server reported it. Raised by every query and procedure call;
// the message is the server's own text, ready to be shown to the user. The SQLSTATE, when the
// engine gave one, lets a caller tell a conflict between workstations (retried) from a refusal.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &sqlState = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState) {}
    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    // A serialization failure or a deadlock: the same work may succeed when run again.
    bool isConflict() const { return m_sqlState == QLatin1String("40001") || m_sqlState == QLatin1String("40P01"); }

private:
    QString m_message;
    QString m_sqlState;
};
