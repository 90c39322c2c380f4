#pragma once

#include "core/util/Version.h"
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

// Asks a server's interface version, release and build, in this order, storing the two versions as they
// arrive and logging "<connectedText> Interface: … Release: … Build: …"; a failure skips the rest of
// the questions and the line, and is logged as a warning after the prefix.
template <typename Stub>
void askServerVersions(const QLoggingCategory& (*category)(), Stub& stub, Version& interfaceVersion, Version& release,
                       const char* failurePrefix, const char* connectedText)
{
    caughtCall(category, QtWarningMsg, failurePrefix, [&] {
        interfaceVersion = stub.version();
        release = stub.release();
        const QString build = stub.build();
        qCDebug(category) << connectedText << "Interface:" << interfaceVersion << "Release:" << release
                          << "Build:" << build;
    });
}

} // namespace QRPC
