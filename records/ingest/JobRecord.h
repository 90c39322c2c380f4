#pragma once

#include "media/time/Timecode.h"
#include "records/ingest/IngestEnums.h"
#include "records/ingest/IngestJobRecords.h"
#include "records/ingest/JobChannelRecord.h"
#include "records/ingest/JobRanges.h"
#include "records/session/JobState.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

namespace Ingest {

// One job of the ingest service: its channels and sources, schedule, owner, timecodes, state,
// progress and events. The body of the service's create and update and the reply of its get.
class JobRecord
{
public:
    JobRecord() = default;
    JobRecord(const JobRecord& other) = default;
    JobRecord(JobRecord&& other) noexcept = default;
    JobRecord& operator=(const JobRecord& other) = default;
    JobRecord& operator=(JobRecord&& other) noexcept = default;

    // The password travels zlib-compressed in Base64: an obfuscation, not protection.
    QVariantMap toJSON() const;
    // Not reset first: absent keys leave their members, except where the key is always read. The
    // state's members (times, progress, capture id, events) are read only with "state". Always true.
    bool fromJSON(const QVariant& value);

    // Scheduled with a valid schedule; file ingest when the first channel's first source is one;
    // else the stored type.
    int effectiveJobType() const;
    // With 0, any event; else an event of at least that severity.
    bool hasEvents(int minimumSeverity) const;
    // The descriptions of the events whose severity lies within the bounds, joined.
    QString eventDescriptions(const QString& separator, int lowestSeverity, int highestSeverity) const;
    // The event list becomes this one event.
    void setEvent(const JobEventRecord& event) { m_events = {event}; }

    static QList<JobEventRecord> eventsFromJSON(const QVariant& value);
    static QVariantList eventsToJSON(const QList<JobEventRecord>& events);

    QUuid jobId() const { return m_jobId; }
    void setJobId(const QUuid& id) { m_jobId = id; }
    bool hasJobId() const { return !m_jobId.isNull(); }
    int jobType() const { return m_jobType; }
    void setJobType(int type) { m_jobType = type; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString thumbnail() const { return m_thumbnail; }
    void setThumbnail(const QString& name) { m_thumbnail = name; }
    QString user() const { return m_user; }
    void setUser(const QString& user) { m_user = user; }
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    const QList<JobChannelRecord>& channels() const { return m_channels; }
    QList<JobChannelRecord>& channels() { return m_channels; }
    void addChannel(const JobChannelRecord& channel) { m_channels.append(channel); }
    const ScheduleRecord& schedule() const { return m_schedule; }
    void setSchedule(const ScheduleRecord& schedule) { m_schedule = schedule; }
    Media::Timecode requestedStartTimecode() const { return m_requestedStart; }
    void setRequestedStartTimecode(const Media::Timecode& timecode) { m_requestedStart = timecode; }
    Media::Timecode requestedEndTimecode() const { return m_requestedEnd; }
    void setRequestedEndTimecode(const Media::Timecode& timecode) { m_requestedEnd = timecode; }
    Media::Timecode actualStartTimecode() const { return m_actualStart; }
    void setActualStartTimecode(const Media::Timecode& timecode) { m_actualStart = timecode; }
    Media::Timecode actualEndTimecode() const { return m_actualEnd; }
    Media::Timecode currentTimecode() const { return m_currentTimecode; }
    JobState state() const { return m_state; }
    void setState(JobState state) { m_state = state; }
    int order() const { return m_order; }
    QDateTime created() const { return m_created; }
    QDateTime started() const { return m_started; }
    QDateTime completed() const { return m_completed; }
    int progress() const { return m_progress; }
    void setProgress(int progress) { m_progress = progress; }
    int captureId() const { return m_captureId; }
    void setCaptureId(int id) { m_captureId = id; }
    const QList<JobEventRecord>& events() const { return m_events; }
    const JobSequenceData& sequenceData() const { return m_sequenceData; }
    void setSequenceData(const JobSequenceData& data) { m_sequenceData = data; }
    int attempts() const { return m_attempts; }
    QString customConfigurationName() const { return m_customConfigurationName; }
    void setCustomConfigurationName(const QString& name) { m_customConfigurationName = name; }
    int customConfigurationId() const { return m_customConfigurationId; }
    void setCustomConfigurationId(int id) { m_customConfigurationId = id; }
    QString stoppedBy() const { return m_stoppedBy; }

private:
    QUuid m_jobId;
    int m_jobType = JobTypeUser;
    QString m_name;
    QString m_thumbnail;
    QString m_user;
    QString m_password;
    QList<JobChannelRecord> m_channels;
    ScheduleRecord m_schedule;
    Media::Timecode m_requestedStart;
    Media::Timecode m_requestedEnd;
    Media::Timecode m_actualStart;
    Media::Timecode m_actualEnd;
    JobState m_state = JobStateNone;
    int m_order = -1;
    QDateTime m_created;
    QDateTime m_started;
    QDateTime m_completed;
    int m_progress = -1;
    int m_captureId = -1;
    QList<JobEventRecord> m_events;
    Media::Timecode m_currentTimecode;
    JobSequenceData m_sequenceData;
    int m_attempts = 0;
    QString m_customConfigurationName;
    int m_customConfigurationId = -1;
    QString m_stoppedBy;
};

} // namespace Ingest
