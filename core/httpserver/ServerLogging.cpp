#include "core/httpserver/ServerLogging.h"

Q_LOGGING_CATEGORY(lcHttpServer, "http.server")
