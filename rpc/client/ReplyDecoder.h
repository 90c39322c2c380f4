#pragma once

#include "rpc/client/Exception.h"
#include "rpc/client/WireRead.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QString>

namespace QRPC {

// Reads a reply's qint16 status; for status 1 reads the exception's type name and message and throws
// through the factory (or the transport's names alone without one). A reply too short for any of it
// throws MalformedReplyException. method and interfaceName only name the reply in the warning.
void readReplyStatus(QDataStream& in, ExceptionFactory factory, qint32 method, const QString& interfaceName);
// Throws MalformedReplyException, with a warning, when the stream ran out.
void checkReplyRead(const QDataStream& in, qint32 method, const QString& interfaceName);

// The result of one reply payload, or the exception it carries.
template <typename Result>
Result decodeReply(const QByteArray& reply, ExceptionFactory factory, qint32 method, const QString& interfaceName)
{
    QDataStream in(reply);
    readReplyStatus(in, factory, method, interfaceName);
    Result result{};
    readValue(in, result);
    checkReplyRead(in, method, interfaceName);
    return result;
}

// A reply of a method without result: only the status.
inline void decodeVoidReply(const QByteArray& reply, ExceptionFactory factory, qint32 method,
                            const QString& interfaceName)
{
    QDataStream in(reply);
    readReplyStatus(in, factory, method, interfaceName);
}

} // namespace QRPC
