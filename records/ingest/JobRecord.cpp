#include "records/ingest/JobRecord.h"

#include "core/util/Uuid.h"
#include "records/RecordsLogging.h"
#include "records/base/ResourceLocation.h"
#include "records/base/SystemData.h"
#include "records/ingest/RecordLists.h"

#include <QtCore/QDebug>

namespace Records::JobRecordPassword {

// zlib cannot expand a byte into more than about 1032, so a larger claimed length is a lie; the cap
// keeps a hostile length prefix from reserving gigabytes.
constexpr int maxPasswordBytes = 64 * 1024;

QString encode(const QString& password)
{
    return QString::fromLatin1(qCompress(password.toUtf8()).toBase64());
}

QString decode(const QString& text)
{
    const QByteArray packed = QByteArray::fromBase64(text.toUtf8());
    if (packed.size() < 4)
        return QString();
    const quint32 claimed = (quint32(quint8(packed[0])) << 24) | (quint32(quint8(packed[1])) << 16)
        | (quint32(quint8(packed[2])) << 8) | quint32(quint8(packed[3]));
    if (claimed > quint32(maxPasswordBytes) || claimed > quint64(packed.size()) * 1032) {
        qCWarning(Records::lcIngest) << "JobRecord::fromJSON: \"password\" claims" << claimed
                                     << "bytes, more than it can hold; ignored";
        return QString();
    }
    return QString::fromUtf8(qUncompress(packed));
}

} // namespace Records::JobRecordPassword

namespace Ingest {

namespace {

QString jobTimecodeText(const Media::Timecode& timecode)
{
    return timecode.toString(Media::Timecode::FormatWithRate);
}

Media::Timecode jobTimecodeOf(const QVariant& value)
{
    return Media::Timecode::fromString(value.toString(), Media::Timecode::FormatWithRate);
}

} // namespace

int JobRecord::effectiveJobType() const
{
    if (m_schedule.isStartDateValid())
        return JobTypeScheduled;
    if (!m_channels.isEmpty() && !m_channels.first().sources().isEmpty()
        && m_channels.first().sources().first().isFileIngest())
        return JobTypeFileIngest;
    return m_jobType;
}

bool JobRecord::hasEvents(int minimumSeverity) const
{
    if (minimumSeverity == 0)
        return !m_events.isEmpty();
    for (const JobEventRecord& event : m_events) {
        if (event.severity() >= minimumSeverity)
            return true;
    }
    return false;
}

QString JobRecord::eventDescriptions(const QString& separator, int lowestSeverity, int highestSeverity) const
{
    QStringList descriptions;
    for (const JobEventRecord& event : m_events) {
        if (event.severity() >= lowestSeverity && event.severity() <= highestSeverity)
            descriptions.append(event.description());
    }
    return descriptions.join(separator);
}

QList<JobEventRecord> JobRecord::eventsFromJSON(const QVariant& value)
{
    return recordsFromJSON<JobEventRecord>(value);
}

QVariantList JobRecord::eventsToJSON(const QList<JobEventRecord>& events)
{
    return recordsToJSON(events);
}

QVariantMap JobRecord::toJSON() const
{
    QVariantMap map;
    const auto text = [&map](const char* key, const QString& value) {
        if (!value.isEmpty())
            map.insert(QLatin1String(key), value);
    };
    const auto timecode = [&map](const char* key, const Media::Timecode& value) {
        if (!value.isNull())
            map.insert(QLatin1String(key), jobTimecodeText(value));
    };
    const auto time = [&map](const char* key, const QDateTime& value) {
        if (!value.isNull())
            map.insert(QLatin1String(key), Quarn::SystemData::dateTimeToJSON(value));
    };

    if (!m_jobId.isNull())
        map.insert(QStringLiteral("job_id"), uuidToString(m_jobId));
    map.insert(QStringLiteral("job_type"), jobTypeToString(JobType(effectiveJobType())));
    text("name", m_name);
    if (!m_thumbnail.isEmpty()) {
        map.insert(QStringLiteral("thumbnail"), m_thumbnail);
        map.insert(QStringLiteral("thumbnail_path"), ResourceLocation::filePath(ResourceLocation::Images, m_thumbnail));
    }
    map.insert(QStringLiteral("channels"), JobChannelRecord::listToJSON(m_channels));
    if (m_schedule.isStartDateValid())
        map.insert(QStringLiteral("schedule"), m_schedule.toJSON());
    if (m_sequenceData.isRequested())
        map.insert(QStringLiteral("sequence_data"), m_sequenceData.toJSON());
    text("user", m_user);
    if (!m_password.isEmpty())
        map.insert(QStringLiteral("password"), Records::JobRecordPassword::encode(m_password));
    timecode("requested_start_timecode", m_requestedStart);
    timecode("requested_end_timecode", m_requestedEnd);
    timecode("actual_start_timecode", m_actualStart);
    timecode("actual_end_timecode", m_actualEnd);
    timecode("current_timecode", m_currentTimecode);
    if (m_state != JobStateNone) {
        map.insert(QStringLiteral("state"), jobStateToString(m_state));
        time("created", m_created);
        time("started", m_started);
        time("completed", m_completed);
        if (m_progress >= 0)
            map.insert(QStringLiteral("progress"), m_progress);
        if (m_captureId > 0)
            map.insert(QStringLiteral("capture_id"), m_captureId);
        if (!m_events.isEmpty())
            map.insert(QStringLiteral("events"), eventsToJSON(m_events));
    }
    if (m_order != -1)
        map.insert(QStringLiteral("order"), m_order);
    map.insert(QStringLiteral("attempts"), m_attempts);
    text("custom_configuration_name", m_customConfigurationName);
    if (m_customConfigurationId > 0)
        map.insert(QStringLiteral("custom_configuration_id"), m_customConfigurationId);
    text("stopped_by", m_stoppedBy);
    return map;
}

bool JobRecord::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto has = [&map](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&map](const char* key) { return map.value(QLatin1String(key)); };
    const auto timecode = [&](const char* key, Media::Timecode& field) {
        if (has(key))
            field = jobTimecodeOf(at(key));
    };
    const auto time = [&](const char* key, QDateTime& field) {
        if (has(key))
            field = Quarn::SystemData::dateTimeFromJSON(at(key).toString());
    };

    m_jobId = QUuid(at("job_id").toString());
    m_name = at("name").toString();
    m_thumbnail = at("thumbnail").toString();
    if (has("channels"))
        m_channels = JobChannelRecord::listFromJSON(at("channels"));
    if (has("order"))
        m_order = at("order").toInt();
    if (has("schedule"))
        m_schedule.fromJSON(at("schedule"));
    if (has("sequence_data"))
        m_sequenceData.fromJSON(at("sequence_data"));
    m_user = at("user").toString();
    if (has("password"))
        m_password = Records::JobRecordPassword::decode(at("password").toString());
    timecode("requested_start_timecode", m_requestedStart);
    timecode("requested_end_timecode", m_requestedEnd);
    timecode("actual_start_timecode", m_actualStart);
    timecode("actual_end_timecode", m_actualEnd);
    timecode("current_timecode", m_currentTimecode);
    if (has("state")) {
        m_state = jobStateFromString(at("state").toString());
        time("created", m_created);
        time("started", m_started);
        time("completed", m_completed);
        m_progress = at("progress").toInt();
        if (has("capture_id"))
            m_captureId = at("capture_id").toInt();
        if (has("events"))
            m_events = eventsFromJSON(at("events"));
    }
    m_attempts = at("attempts").toInt();
    if (has("custom_configuration_name"))
        m_customConfigurationName = at("custom_configuration_name").toString();
    if (has("custom_configuration_id"))
        m_customConfigurationId = at("custom_configuration_id").toInt();
    m_jobType = JobTypeUser;
    m_jobType = effectiveJobType();
    if (m_jobType != JobTypeFileIngest && m_jobType != JobTypeScheduled && has("job_type"))
        m_jobType = jobTypeFromString(at("job_type").toString());
    if (has("stopped_by"))
        m_stoppedBy = at("stopped_by").toString();
    return true;
}

} // namespace Ingest
