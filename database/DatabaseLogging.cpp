/*
 * Defines the logging categories declared in the header; the quoted names are what Qt's logging
 * filter rules match.
 */
#include "database/DatabaseLogging.h"

namespace Database {

Q_LOGGING_CATEGORY(lcConnection, "database.connection")
Q_LOGGING_CATEGORY(lcQuery, "database.query")
Q_LOGGING_CATEGORY(lcRows, "database.rows")
Q_LOGGING_CATEGORY(lcLookup, "database.lookup")
Q_LOGGING_CATEGORY(lcSettings, "database.settings")

} // namespace Database
