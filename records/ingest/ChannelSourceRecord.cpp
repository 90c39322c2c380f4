#include "records/ingest/ChannelSourceRecord.h"

#include "core/util/Uuid.h"
#include "records/ingest/RecordLists.h"

namespace Ingest {

namespace {

const char* const channelSourceRoleTexts[] = {"not_set", "sdi_ingest", "file_ingest", "playout"};

QString channelSourceTimecodeText(const Media::Timecode& timecode)
{
    return timecode.toString(Media::Timecode::FormatWithRate);
}

} // namespace

ChannelSourceRecord::ChannelSourceRecord(const SourceClipRecord& clip)
    : m_sourceClips{clip}
    , m_role(RoleFileIngest)
{}

ChannelSourceRecord::ChannelSourceRecord(const QList<SourceClipRecord>& clips, const Media::Timecode& sequenceStart)
    : m_sourceClips(clips)
    , m_sequenceStartTimecode(sequenceStart)
    , m_role(RoleFileIngest)
{}

ChannelSourceRecord::ChannelSourceRecord(const QUuid& sourceId, const QString& sourceName,
                                         TimecodeSource timecodeSource, int routerInput)
    : m_sourceId(sourceId)
    , m_sourceName(sourceName)
    , m_timecodeSource(timecodeSource)
    , m_routerInput(routerInput)
    , m_role(RoleSdiIngest)
{}

QString ChannelSourceRecord::roleText(int role)
{
    return role >= RoleNotSet && role <= RolePlayout ? QString::fromLatin1(channelSourceRoleTexts[role])
                                                     : QStringLiteral("invalid");
}

QVariantMap ChannelSourceRecord::toJSON() const
{
    QVariantMap map;
    map.insert(QStringLiteral("role"), roleText(m_role));
    if (!m_sourceId.isNull())
        map.insert(QStringLiteral("source_id"), uuidToString(m_sourceId));
    if (!m_sourceName.isEmpty())
        map.insert(QStringLiteral("source_name"), m_sourceName);
    if (m_timecodeSource != TimecodeSourceNone)
        map.insert(QStringLiteral("timecode_source"), timecodeSourceToString(TimecodeSource(m_timecodeSource)));
    if (!m_sourceClips.isEmpty())
        map.insert(QStringLiteral("source_clips"), recordsToJSON(m_sourceClips));
    if (!m_sequenceStartTimecode.isNull())
        map.insert(QStringLiteral("sequence_start_timecode"), channelSourceTimecodeText(m_sequenceStartTimecode));
    if (m_sequenceId > 0)
        map.insert(QStringLiteral("sequence_id"), m_sequenceId);
    if (!m_deviceName.isEmpty())
        map.insert(QStringLiteral("device_name"), m_deviceName);
    if (m_routerInput >= 0)
        map.insert(QStringLiteral("router_input"), m_routerInput);
    map.insert(QStringLiteral("outputs"), recordsToJSON(m_outputs));
    if (m_blackDurationSet)
        map.insert(QStringLiteral("black_duration"), channelSourceTimecodeText(m_blackDuration));
    return map;
}

bool ChannelSourceRecord::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto has = [&map](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&map](const char* key) { return map.value(QLatin1String(key)); };
    const auto timecodeAt = [&at](const char* key) {
        return Media::Timecode::fromString(at(key).toString(), Media::Timecode::FormatWithRate);
    };

    *this = ChannelSourceRecord();
    if (has("role")) {
        const QString role = at("role").toString();
        m_role = role == QLatin1String("sdi_ingest") ? RoleSdiIngest
            : role == QLatin1String("file_ingest")   ? RoleFileIngest
            : role == QLatin1String("playout")       ? RolePlayout
                                                     : RoleNotSet;
    }
    if (has("source_id"))
        m_sourceId = QUuid(at("source_id").toString());
    if (has("source_name"))
        m_sourceName = at("source_name").toString();
    if (has("timecode_source"))
        m_timecodeSource = timecodeSourceFromString(at("timecode_source").toString());
    if (has("source_clips")) {
        for (const QVariant& element : at("source_clips").toList()) {
            SourceClipRecord clip;
            if (clip.fromJSON(element))
                m_sourceClips.append(clip);
        }
    }
    if (has("sequence_start_timecode"))
        m_sequenceStartTimecode = timecodeAt("sequence_start_timecode");
    if (has("sequence_id"))
        m_sequenceId = at("sequence_id").toInt();
    if (has("device_name"))
        m_deviceName = at("device_name").toString();
    if (has("router_input"))
        m_routerInput = at("router_input").toInt();
    if (has("outputs")) {
        for (const QVariant& element : at("outputs").toList()) {
            JobOutputData output;
            if (!output.fromJSON(element))
                continue;
            output.outputIndex = m_outputs.size();
            m_outputs.append(output);
        }
    }
    if (has("black_duration"))
        setBlackDuration(timecodeAt("black_duration"));
    return true;
}

} // namespace Ingest
