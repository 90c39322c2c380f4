/*
 * Defines the logging categories that the HTTP code writes to.
 */
#include "core/http/HttpLogging.h"

namespace Core {

Q_LOGGING_CATEGORY(lcHttpSync, "http.sync")
Q_LOGGING_CATEGORY(lcHttpWrapper, "http.wrapper")
Q_LOGGING_CATEGORY(lcHttpServer, "http.server")

} // namespace Core
