#pragma once

#include <QtCore/QLoggingCategory>

namespace Ingest {

Q_DECLARE_LOGGING_CATEGORY(lcChannel) // "ingest.channel": channel claims and the configuration base
Q_DECLARE_LOGGING_CATEGORY(lcJob) // "ingest.job": the mirrors of the servers' jobs
Q_DECLARE_LOGGING_CATEGORY(lcConfig) // "ingest.config": outputs, settings and server binding
Q_DECLARE_LOGGING_CATEGORY(lcUpload) // "ingest.upload": the files the ingest servers fetch from this client
Q_DECLARE_LOGGING_CATEGORY(lcQueue) // "ingest.queue": the job tables and the file-ingest queue
Q_DECLARE_LOGGING_CATEGORY(lcPreview) // "ingest.preview": the live preview streams of the channels
Q_DECLARE_LOGGING_CATEGORY(lcSchedule) // "ingest.schedule": scheduled recordings and their CSV import
Q_DECLARE_LOGGING_CATEGORY(lcControl) // "ingest.control": the player's control of a capture channel
Q_DECLARE_LOGGING_CATEGORY(lcPanels) // "ingest.panels": the capture fields and settings panels, their choosers

} // namespace Ingest
