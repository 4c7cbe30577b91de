#pragma once
#include <QString>
#include <stdexcept>

// A database error as the server reported it. Raised by every query and procedure call;
// the message is the server's own text, ready to be shown to the user.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
