/*
 * Turns small ingest, chunk group and interchange records into QVariantMaps with fixed text keys,
 * and reads the ingest and chunk group ones back. Several writers leave out values that are unset,
 * and the readers differ in what a missing key then does: SourceClipRecord keeps the field it had,
 * while the others fall back to a preset value. Timecodes pass through one pair of helpers in both
 * directions, so writer and reader share one text format. CapturingClipsMessage alone can refuse
 * its input; the other readers take what they get and return true.
 */
#include "records/ingest/IngestJobRecords.h"

#include "core/util/Uuid.h"
#include "records/RecordsLogging.h"
#include "records/base/SystemData.h"

#include <QtCore/QDebug>

namespace Records::IngestJobRecordHelpers {

// Must use the same format as timecodeOf, or text written here would not read back. The rate has
// to be in the text because the maps carry no separate key for it.
QString timecodeText(const Media::Timecode& timecode)
{
    return timecode.toString(Media::Timecode::FormatWithRate);
}

Media::Timecode timecodeOf(const QVariant& value)
{
    return Media::Timecode::fromString(value.toString(), Media::Timecode::FormatWithRate);
}

// Indexed by JobEventSeverity, so 0 is "none" and 3 is "error". Order and length must follow the
// enum: toJSON uses the severity as the index, and fromJSON walks the array from SeverityNone to
// SeverityError.
const char* const severityTexts[] = {"none", "info", "warning", "error"};

} // namespace Records::IngestJobRecordHelpers

namespace Ingest {

using Records::IngestJobRecordHelpers::timecodeOf;
using Records::IngestJobRecordHelpers::timecodeText;

bool SourceClipRecord::isValid() const
{
    // One of the three is enough. Client proxy paths alone do not make the record valid, and
    // neither does a clip id of 0 or -1.
    return m_clipID > 0 || m_files.primary().isValid() || m_clientPaths.primary().isValid();
}

QVariantMap SourceClipRecord::toJSON() const
{
    QVariantMap map;
    if (m_clipID > 0)
        map.insert(QStringLiteral("clip_id"), m_clipID);
    // Only the primary entry decides: a set without a valid primary is left out whole.
    const auto files = [&](const char* key, const MediaFileSet& set) {
        if (set.primary().isValid())
            map.insert(QLatin1String(key), set.toVariant());
    };
    files("files", m_files);
    files("client_paths", m_clientPaths);
    files("client_proxy_paths", m_clientProxyPaths);
    const auto time = [&](const char* key, const Media::Timecode& timecode) {
        if (!timecode.isNull())
            map.insert(QLatin1String(key), timecodeText(timecode));
    };
    time("start", m_start);
    time("in", m_in);
    time("out", m_out);
    return map;
}

// Works as a merge. A record with clip 12 and an in point that is given only "out" keeps both and
// changes its out point. Since toJSON leaves out unset fields, reading into a used record cannot
// clear them; start from a new record to get an exact copy.
bool SourceClipRecord::fromJSON(const QVariant& value)
{
    // A value that is not a map becomes an empty map, so nothing changes and the result is still
    // true.
    const QVariantMap map = value.toMap();
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    // Text that is not a number becomes 0, which replaces the old id and counts as no stored clip
    // in isValid.
    if (has("clip_id"))
        m_clipID = at("clip_id").toInt();
    if (has("files"))
        m_files.fromVariant(at("files"));
    if (has("client_paths"))
        m_clientPaths.fromVariant(at("client_paths"));
    if (has("client_proxy_paths"))
        m_clientProxyPaths.fromVariant(at("client_proxy_paths"));
    if (has("start"))
        m_start = timecodeOf(at("start"));
    if (has("in"))
        m_in = timecodeOf(at("in"));
    if (has("out"))
        m_out = timecodeOf(at("out"));
    return true;
}

// The time is taken in UTC at construction. A default-constructed event has a null time instead,
// and toJSON then writes no "time" key.
JobEventRecord::JobEventRecord(int severity, const QString& description, const QString& type)
    : m_severity(severity)
    , m_messageKey(QStringLiteral("UNKNOWN_MESSAGE_KEY"))
    , m_description(description)
    , m_time(QDateTime::currentDateTimeUtc())
    , m_type(type)
{}

QVariantMap JobEventRecord::toJSON() const
{
    QVariantMap map;
    // Guards the array index, because the severity is a plain int and the constructor accepts any
    // number. A severity of 7 is logged and takes the else branch; fromJSON finds that text in
    // none of the four entries, so it comes back as SeverityNone.
    if (m_severity >= SeverityNone && m_severity <= SeverityError) {
        map.insert(QStringLiteral("severity"),
                   QLatin1String(Records::IngestJobRecordHelpers::severityTexts[m_severity]));
    } else {
        qCDebug(Records::lcIngest) << "Unknown ingest job event severity" << m_severity;
        // The peers read this spelling.
        map.insert(QStringLiteral("severity"), QStringLiteral("unkown"));
    }
    map.insert(QStringLiteral("message_key"), m_messageKey);
    map.insert(QStringLiteral("description"), m_description);
    if (!m_timecode.isNull())
        map.insert(QStringLiteral("timecode"), timecodeText(m_timecode));
    if (!m_time.isNull())
        map.insert(QStringLiteral("time"), Quarn::SystemData::dateTimeToJSON(m_time));
    if (!m_type.isEmpty())
        map.insert(QStringLiteral("type"), m_type);
    return map;
}

bool JobEventRecord::fromJSON(const QVariant& value)
{
    *this = JobEventRecord();
    const QVariantMap map = value.toMap();
    const QString severity = map.value(QStringLiteral("severity")).toString();
    m_severity = SeverityNone;
    bool known = false;
    // The comparison is exact and case-sensitive: "warning" matches at level 2 and sets 2, while
    // "Warning" matches nothing and leaves SeverityNone. A missing key gives an empty text, which
    // also ends as SeverityNone with a debug line.
    for (int level = SeverityNone; level <= SeverityError; ++level) {
        if (severity == QLatin1String(Records::IngestJobRecordHelpers::severityTexts[level])) {
            m_severity = level;
            known = true;
        }
    }
    if (!known)
        qCDebug(Records::lcIngest) << "Unknown ingest job event severity" << severity;
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    if (has("message_key"))
        m_messageKey = at("message_key").toString();
    if (has("description"))
        m_description = at("description").toString();
    if (has("type"))
        m_type = at("type").toString();
    if (has("timecode"))
        m_timecode = timecodeOf(at("timecode"));
    // Without the key the time stays null from the reset above; it does not become the time of
    // reading.
    if (has("time"))
        m_time = Quarn::SystemData::dateTimeFromJSON(at("time").toString());
    return true;
}

QVariantMap ScheduleRecord::toJSON() const
{
    QVariantMap map;
    // The count and the current repeat are written only together with a valid interval. A count of
    // 5 without one is not sent and reads back as 0.
    if (m_repeatInterval.isValid()) {
        map.insert(QStringLiteral("repeat_interval"), m_repeatInterval.toString());
        map.insert(QStringLiteral("repeat_count"), m_repeatCount);
        map.insert(QStringLiteral("repeat_current"), m_repeatCurrent);
    }
    // This key is written in every case. An invalid date becomes a null value, which fromJSON
    // turns into empty text and so into an invalid date again.
    map.insert(QStringLiteral("start_date"),
               m_startDate.isValid() ? QVariant(m_startDate.toString(Qt::ISODate)) : QVariant());
    return map;
}

bool ScheduleRecord::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    // The repeat fields are reset first because toJSON leaves out all three keys for a schedule
    // without an interval; otherwise a reused record would keep its old repeat.
    m_repeatInterval = TimeInterval();
    m_repeatCount = 0;
    m_repeatCurrent = 0;
    if (map.contains(QStringLiteral("repeat_interval")))
        m_repeatInterval = TimeInterval(map.value(QStringLiteral("repeat_interval")).toString());
    if (map.contains(QStringLiteral("repeat_count")))
        m_repeatCount = map.value(QStringLiteral("repeat_count")).toInt();
    if (map.contains(QStringLiteral("repeat_current")))
        m_repeatCurrent = uint(map.value(QStringLiteral("repeat_current")).toInt());
    m_startDate = QDate::fromString(map.value(QStringLiteral("start_date")).toString(), Qt::ISODate);
    return true;
}

QList<int> CapturingClipsMessage::clipIds() const
{
    // Keeps the order of the entries and any duplicates.
    QList<int> ids;
    for (const CapturingClipEntry& entry : m_clips)
        ids.append(entry.clipID);
    return ids;
}

bool CapturingClipsMessage::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const QString serverText = map.value(QStringLiteral("server_id")).toString();
    const QUuid serverID(serverText);
    // Checked before any member is assigned, so a refused message leaves the object as it was.
    if (serverID.isNull()) {
        qCWarning(Records::lcIngest) << "invalid uuid:" << Records::quoted(serverText);
        return false;
    }
    m_serverID = serverID;
    m_isTranscodeService = map.value(QStringLiteral("is_transcode_service")).toBool();
    m_clips.clear();
    // "clips" wins when both keys are present, even if its list is empty. With neither key the
    // clip list ends up empty and the result is still true.
    if (map.contains(QStringLiteral("clips"))) {
        const QVariantList list = map.value(QStringLiteral("clips")).toList();
        for (const QVariant& element : list) {
            const QVariantMap entryMap = element.toMap();
            // A missing "clip_id" gives 0 here, not the -1 that a default entry has.
            m_clips.append(CapturingClipEntry{entryMap.value(QStringLiteral("clip_id")).toInt(),
                                              entryMap.value(QStringLiteral("has_index")).toBool(),
                                              entryMap.value(QStringLiteral("proxy_has_index")).toBool()});
        }
    } else if (map.contains(QStringLiteral("clip_ids"))) {
        // This form carries ids alone: [4, 7] gives two entries, 4 and 7, with both index flags
        // false.
        const QVariantList list = map.value(QStringLiteral("clip_ids")).toList();
        for (const QVariant& element : list)
            m_clips.append(CapturingClipEntry{element.toInt(), false, false});
    }
    return true;
}

} // namespace Ingest

namespace Quarn {

ChunkGroupData::~ChunkGroupData() = default;

QVariant ChunkGroupData::toJSON() const
{
    // The id and the source are written even when they are still -1 and empty; only the uuid
    // depends on being set.
    QVariantMap map{{QStringLiteral("chunk_group_id"), m_chunkGroupID}, {QStringLiteral("source"), m_source}};
    if (!m_uuid.isNull())
        map.insert(QStringLiteral("chunk_group_uuid"), uuidToString(m_uuid));
    return map;
}

bool ChunkGroupData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    m_chunkGroupID = map.value(QStringLiteral("chunk_group_id")).toInt();
    m_source = map.value(QStringLiteral("source")).toString();
    // Cleared first, so an object that is read into twice does not keep the uuid of the earlier
    // group.
    m_uuid = QUuid();
    if (map.contains(QStringLiteral("chunk_group_uuid")))
        m_uuid = QUuid(map.value(QStringLiteral("chunk_group_uuid")).toString());
    return true;
}

} // namespace Quarn

QVariantMap InterchangeField::toJSON() const
{
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
}

QVariantMap InterchangeFile::toJSON() const
{
    // The file id is written even when it is -1, while empty paths leave no key behind.
    QVariantMap map{{QStringLiteral("file_id"), fileID}};
    if (!videoFilePath.isEmpty())
        map.insert(QStringLiteral("video_file_path"), videoFilePath);
    if (!audioFilePaths.isEmpty())
        map.insert(QStringLiteral("audio_file_paths"), audioFilePaths);
    return map;
}

QVariantMap InterchangeMarker::toJSON() const
{
    // The color goes out as "#rrggbb", so opaque red is "#ff0000"; an alpha value is lost.
    return QVariantMap{
        {QStringLiteral("frame"), frame}, {QStringLiteral("color"), color.name()}, {QStringLiteral("text"), text}};
}

QVariantMap InterchangeAngle::toJSON() const
{
    QVariantList list;
    for (const InterchangeFile& file : files)
        list.append(file.toJSON());
    // Unlike in SourceClipRecord, the three timecodes are written without a null check, so their
    // keys are present in every angle. InterchangeClip does the same.
    return QVariantMap{{QStringLiteral("files"), list},
                       {QStringLiteral("angle"), angle},
                       {QStringLiteral("start"), Records::IngestJobRecordHelpers::timecodeText(start)},
                       {QStringLiteral("in"), Records::IngestJobRecordHelpers::timecodeText(in)},
                       {QStringLiteral("out"), Records::IngestJobRecordHelpers::timecodeText(out)}};
}

QVariantMap InterchangeClip::toJSON() const
{
    return QVariantMap{{QStringLiteral("file"), file.toJSON()},
                       {QStringLiteral("start"), Records::IngestJobRecordHelpers::timecodeText(start)},
                       {QStringLiteral("in"), Records::IngestJobRecordHelpers::timecodeText(in)},
                       {QStringLiteral("out"), Records::IngestJobRecordHelpers::timecodeText(out)}};
}
