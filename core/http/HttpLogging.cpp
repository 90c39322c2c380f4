#include "core/http/HttpLogging.h"

Q_LOGGING_CATEGORY(lcHttpSync, "http.sync")
Q_LOGGING_CATEGORY(lcHttpWrapper, "http.wrapper")
