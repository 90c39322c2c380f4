/*
 * Defines the logging categories that the header declares, one definition for each; the strings
 * are the names that Qt's logging filter rules match.
 */
#include "ingest/IngestLogging.h"

namespace Ingest {

Q_LOGGING_CATEGORY(lcChannel, "ingest.channel")
Q_LOGGING_CATEGORY(lcJob, "ingest.job")
Q_LOGGING_CATEGORY(lcConfig, "ingest.config")
Q_LOGGING_CATEGORY(lcUpload, "ingest.upload")
Q_LOGGING_CATEGORY(lcQueue, "ingest.queue")
Q_LOGGING_CATEGORY(lcPreview, "ingest.preview")
Q_LOGGING_CATEGORY(lcSchedule, "ingest.schedule")
Q_LOGGING_CATEGORY(lcControl, "ingest.control")
Q_LOGGING_CATEGORY(lcPanels, "ingest.panels")

} // namespace Ingest
