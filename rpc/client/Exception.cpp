#include "rpc/client/Exception.h"

#include "core/text/QuotedPrefix.h"
#include "rpc/RpcLogging.h"

#include <QtCore/QObject>

namespace QRPC {

Exception::~Exception() = default;

UnknownExceptionException::UnknownExceptionException(const QString& remoteTypeName, const QString& remoteMessage)
    : OrbException(QObject::tr("%1: %2").arg(remoteTypeName, remoteMessage))
{}

void throwRemoteException(const QString& typeName, const QString& message,
                          std::initializer_list<std::pair<const char*, ExceptionRaiser>> own)
{
    for (const auto& entry : own) {
        if (typeName == QLatin1String(entry.first))
            entry.second(message);
    }
    static const std::pair<const char*, ExceptionRaiser> transport[] = {
        {"QRPC::NotConnectedException", &raiseException<NotConnectedException>},
        {"QRPC::TimeoutException", &raiseException<TimeoutException>},
        {"QRPC::AlreadyConnectedException", &raiseException<AlreadyConnectedException>},
        {"QRPC::ConnectFailedException", &raiseException<ConnectFailedException>},
        {"QRPC::LostConnectionException", &raiseException<LostConnectionException>},
    };
    for (const auto& entry : transport) {
        if (typeName == QLatin1String(entry.first))
            entry.second(message);
    }
    qCWarning(lcRpcInterface).noquote() << "Exception" << Core::quotedPrefix(typeName)
                                        << "was not declared in the tcidl file";
    throw UnknownExceptionException(typeName, message);
}

} // namespace QRPC
