/*
 * Sends the four calls common to servers by their wire numbers, each naming the type its reply is
 * read as.
 */
#include "rpc/client/ServerObject.h"

namespace QRPC {

void ServerObject::pingServer()
{
    invokeVoid(Method::PingServer);
}

Version ServerObject::version()
{
    return invoke<Version>(Method::Version);
}

QString ServerObject::build()
{
    return invoke<QString>(Method::Build);
}

Version ServerObject::release()
{
    return invoke<Version>(Method::Release);
}

} // namespace QRPC
