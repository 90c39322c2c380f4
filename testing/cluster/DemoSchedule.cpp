#include "testing/cluster/DemoSchedule.h"

#include "core/http/SyncHttp.h"
#include "records/ingest/JobRecord.h"
#include "records/json/JsonText.h"
#include "records/session/TimeInterval.h"
#include "testing/services/StandInIngestService.h"

#include <QtCore/QDate>

namespace Testing::DemoSchedule {

namespace {

const Media::FrameRate demoScheduleRate(25, 1, false);

struct DemoRecording
{
    QString clipName;
    QString user;
    Media::Timecode start;
    Media::Timecode end;
    // Null: once.
    TimeInterval repeat;
};

// A recording of SDI input 1 on channel 1 to "ProRes 422" in the space, as the page builds it.
Ingest::JobRecord demoScheduleRecord(const DemoRecording& recording, const QUuid& server,
                                     const Quarn::MediaSpaceData& space)
{
    Ingest::JobOutputData output;
    output.codec = QStringLiteral("ProRes 422");
    output.container = Wrapper::QuickTime;
    output.clipName = recording.clipName;
    output.project = QStringLiteral("Demo");
    Ingest::UploadDestination destination;
    destination.setMediaSpace(space);
    output.locations = {destination};
    Ingest::ChannelSourceRecord source(QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000b001}")),
                                       QStringLiteral("Input 1"), Ingest::TimecodeTimeOfDay, 1);
    source.setRole(Ingest::ChannelSourceRecord::RoleSdiIngest);
    source.addOutput(output);
    Ingest::JobChannelRecord channel;
    channel.setServerUuid(server);
    channel.setChannelId(1);
    channel.setChannelName(QStringLiteral("1"));
    channel.addSource(source);
    Ingest::JobRecord record;
    record.channels() = {channel};
    record.setUser(recording.user);
    record.setRequestedStartTimecode(recording.start);
    record.setRequestedEndTimecode(recording.end);
    Ingest::ScheduleRecord schedule(QDate::currentDate().addDays(1));
    if (recording.repeat.isValid()) {
        schedule.setRepeatInterval(recording.repeat);
        // Until stopped.
        schedule.setRepeatCount(-1);
    }
    record.setSchedule(schedule);
    return record;
}

} // namespace

bool install(const StandInIngestService& jobs, const QUuid& ingestServer, const Quarn::MediaSpaceData& space,
             const QString& user, QString* error)
{
    const QList<DemoRecording> recordings{
        {QStringLiteral("Morning news"), user, Media::Timecode(7, 0, 0, 0, demoScheduleRate),
         Media::Timecode(7, 30, 0, 0, demoScheduleRate), TimeInterval()},
        {QStringLiteral("Harbour webcam"), QStringLiteral("editor"), Media::Timecode(12, 0, 0, 0, demoScheduleRate),
         Media::Timecode(12, 5, 0, 0, demoScheduleRate), TimeInterval(0, 0, 1, 0, 0, 0)}};
    SyncHttp http(jobs.address().toString(), SyncHttp::Scheme::Http, jobs.port());
    for (const DemoRecording& recording : recordings) {
        QByteArray reply;
        const QByteArray body = variantToJson(demoScheduleRecord(recording, ingestServer, space).toJSON());
        QByteArray started;
        const bool made = http.syncPost(QStringLiteral("/ingest/jobs"), body, reply)
            && http.syncPut(QStringLiteral("/ingest/jobs/%1/start").arg(jsonToVariant(reply).toString()), QByteArray(),
                            started);
        if (!made) {
            if (error)
                *error = QStringLiteral("the scheduled recording \"%1\": %2").arg(recording.clipName, http.errorText());
            return false;
        }
    }
    return true;
}

} // namespace Testing::DemoSchedule
