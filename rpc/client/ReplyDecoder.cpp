#include "rpc/client/ReplyDecoder.h"

#include "rpc/RpcLogging.h"

namespace QRPC {

void readReplyStatus(QDataStream& in, ExceptionFactory factory, qint32 method, const QString& interfaceName)
{
    qint16 status = 0;
    in >> status;
    checkReplyRead(in, method, interfaceName);
    if (status != 1)
        return;
    QString typeName;
    QString message;
    readValue(in, typeName);
    readValue(in, message);
    checkReplyRead(in, method, interfaceName);
    if (factory)
        factory(typeName, message);
    throwRemoteException(typeName, message, {});
}

void checkReplyRead(const QDataStream& in, qint32 method, const QString& interfaceName)
{
    if (in.status() == QDataStream::Ok)
        return;
    qCWarning(lcRpcClient) << "QRPC::checkReplyRead: the reply of method" << method << "of" << interfaceName
                           << "is shorter than its result";
    throw MalformedReplyException(
        QStringLiteral("reply of method %1 of %2 is shorter than its result").arg(method).arg(interfaceName));
}

} // namespace QRPC
