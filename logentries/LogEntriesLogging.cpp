/*
 * Defines the logging categories, whose names let filter rules switch them separately.
 */
#include "logentries/LogEntriesLogging.h"

Q_LOGGING_CATEGORY(lcLogEntriesUndo, "logentries.undo")
Q_LOGGING_CATEGORY(lcLogEntriesList, "logentries.list")
