#include "rpc/client/ServerObject.h"

namespace QRPC {

void ServerObject::pingServer()
{
    invokeVoid(0);
}

Version ServerObject::version()
{
    return invoke<Version>(1);
}

QString ServerObject::build()
{
    return invoke<QString>(2);
}

Version ServerObject::release()
{
    return invoke<Version>(3);
}

} // namespace QRPC
