#pragma once

#include "rpc/client/Exception.h"

#include <QtCore/QLoggingCategory>

namespace QRPC {

// Runs one stub call for a proxy whose callers never see an exception: a remote or transport failure
// is logged as "<prefix> <type name> <message>" at the level given and answered with false.
template <typename Call>
bool caughtCall(const QLoggingCategory& (*category)(), QtMsgType level, const char* prefix, Call call)
{
    try {
        call();
        return true;
    } catch (const QRPC::Exception& e) {
        if (level == QtDebugMsg)
            qCDebug(category) << prefix << e.typeName() << e.message();
        else
            qCWarning(category) << prefix << e.typeName() << e.message();
        return false;
    }
}

} // namespace QRPC
