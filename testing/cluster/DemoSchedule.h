#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

namespace Testing {

class StandInIngestService;

// The demo's scheduled recordings on the first demo channel, as the scheduling page of a client makes
// them: the demo user's "Morning news" tomorrow from 07:00 to 07:30 and another user's "Harbour webcam"
// every day from 12:00 to 12:05 from tomorrow on, each created and started on the ingest server's job
// service, so that they wait there for their time.
namespace DemoSchedule {

// Posts them to the job service; false with the reason when it refused one.
bool install(const StandInIngestService& jobs, const QUuid& ingestServer, const Quarn::MediaSpaceData& space,
             const QString& user, QString* error);

} // namespace DemoSchedule

} // namespace Testing
