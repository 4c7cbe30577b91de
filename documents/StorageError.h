#pragma once
#include <QString>
#include <stdexcept>

// A failure of a file transfer or of the local file it reads or writes. The message is
// Portuguese text ready to be shown; the store's answer (HTTP status, S3 error code) rides along
// for the callers that act on it.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const QString &message, int httpStatus = 0, const QString &code = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_status(httpStatus), m_code(code) {}
    QString message() const { return m_message; }
    int httpStatus() const { return m_status; }
    QString code() const { return m_code; }

private:
    QString m_message;
    int m_status;
    QString m_code;
};
