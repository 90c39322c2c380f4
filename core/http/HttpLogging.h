#pragma once

#include <QtCore/QLoggingCategory>

namespace Core {

// The blocking client and its pool.
Q_DECLARE_LOGGING_CATEGORY(lcHttpSync)
// The request runner and its wrapper thread.
Q_DECLARE_LOGGING_CATEGORY(lcHttpWrapper)
// The embedded server.
Q_DECLARE_LOGGING_CATEGORY(lcHttpServer)

} // namespace Core
