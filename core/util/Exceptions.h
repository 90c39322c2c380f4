#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>

namespace Exceptions {

// Thrown by the codec binding after a failed check, and by import code with a message for the user.
class QuarnError : public std::exception
{
public:
    explicit QuarnError(const QString& message)
        : m_message(message)
        , m_utf8(message.toUtf8())
    {}

    const char* what() const noexcept override { return m_utf8.constData(); }
    QString message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace Exceptions

// Throws Exceptions::QuarnError "Quarn Assertion at: <line> <file>" when the condition fails.
#define QUARN_ASSERT(condition)                                                                                        \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            throw ::Exceptions::QuarnError(                                                                            \
                QStringLiteral("Quarn Assertion at: %1 %2").arg(__LINE__).arg(QLatin1String(__FILE__)));               \
    } while (false)
