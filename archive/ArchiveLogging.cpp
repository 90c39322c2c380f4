/*
 * Defines the two logging categories that tag the archive code's messages.
 */
#include "archive/ArchiveLogging.h"

Q_LOGGING_CATEGORY(lcArchiveDelete, "archive.delete")
Q_LOGGING_CATEGORY(lcArchiveRestore, "archive.restore")
