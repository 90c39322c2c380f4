#pragma once

#include <QtCore/QString>

#include <initializer_list>
#include <utility>

namespace QRPC {

// The base of the binary RPC's failures: the transport's own and those a server method raised and sent
// back by type name. Thrown by value, caught by reference.
class Exception
{
public:
    explicit Exception(const QString& message)
        : m_message(message)
    {}
    Exception(const Exception& other) = default;
    virtual ~Exception();

    // The class's name as it travels on the wire.
    virtual QString typeName() const = 0;
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The base of the transport failures.
class OrbException : public Exception
{
public:
    using Exception::Exception;
};

#define RIZIVE_QRPC_ORB_EXCEPTION(Class)                                                                               \
    class Class : public OrbException                                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        using OrbException::OrbException;                                                                              \
        QString typeName() const override { return QStringLiteral("QRPC::" #Class); }                                  \
    };

RIZIVE_QRPC_ORB_EXCEPTION(NotConnectedException)
RIZIVE_QRPC_ORB_EXCEPTION(TimeoutException)
RIZIVE_QRPC_ORB_EXCEPTION(AlreadyConnectedException)
RIZIVE_QRPC_ORB_EXCEPTION(ConnectFailedException)
RIZIVE_QRPC_ORB_EXCEPTION(LostConnectionException)
RIZIVE_QRPC_ORB_EXCEPTION(FailedWriteException)
// A reply too short for its status or its result: a cut-off value must not pass for a real one.
RIZIVE_QRPC_ORB_EXCEPTION(MalformedReplyException)

#undef RIZIVE_QRPC_ORB_EXCEPTION

// A remote exception whose type name the interface does not know; the message keeps both.
class UnknownExceptionException : public OrbException
{
public:
    UnknownExceptionException(const QString& remoteTypeName, const QString& remoteMessage);
    QString typeName() const override { return QStringLiteral("QRPC::UnknownExceptionException"); }
};

// Declares one remote exception class of an interface, inside the interface's namespace: derived from
// Exception directly, named by its bare class name on the wire.
#define RIZIVE_QRPC_REMOTE_EXCEPTION(Class)                                                                            \
    class Class : public QRPC::Exception                                                                               \
    {                                                                                                                  \
    public:                                                                                                            \
        using QRPC::Exception::Exception;                                                                              \
        QString typeName() const override { return QStringLiteral(#Class); }                                           \
    };

using ExceptionRaiser = void (*)(const QString& message);
template <typename Class> [[noreturn]] void raiseException(const QString& message)
{
    throw Class(message);
}

// The exception factory of one interface namespace: the interface's own classes by bare name, in the
// given order, then the five transport names a server may send back; anything else warns and throws
// UnknownExceptionException. Never returns.
[[noreturn]] void throwRemoteException(const QString& typeName, const QString& message,
                                       std::initializer_list<std::pair<const char*, ExceptionRaiser>> own);

using ExceptionFactory = void (*)(const QString& typeName, const QString& message);

} // namespace QRPC
