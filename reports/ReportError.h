#pragma once
#include <QString>
#include <stdexcept>

// An error of the report engine or of an export helper, with a message ready for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
