#pragma once

#include "media/stream/MediaFileSet.h"
#include "media/time/Timecode.h"
#include "records/session/TimeInterval.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtGui/QColor>

// Small records that travel inside the ingest job and channel messages. Timecodes are written as
// "10:00:00:00:25/1", the form that carries its own rate.
namespace Ingest {

// One clip an ingest channel plays out or ingests from files.
class SourceClipRecord
{
public:
    SourceClipRecord() = default;
    explicit SourceClipRecord(int clipID)
        : m_clipID(clipID)
    {}

    // A stored clip, or files to take it from.
    bool isValid() const;

    int clipID() const { return m_clipID; }
    MediaFileSet files() const { return m_files; }
    void setFiles(MediaFileSet files) { m_files = files; }
    MediaFileSet clientPaths() const { return m_clientPaths; }
    void setClientPaths(MediaFileSet paths) { m_clientPaths = paths; }
    MediaFileSet clientProxyPaths() const { return m_clientProxyPaths; }
    void setClientProxyPaths(MediaFileSet paths) { m_clientProxyPaths = paths; }
    Media::Timecode start() const { return m_start; }
    void setStart(const Media::Timecode& time) { m_start = time; }
    Media::Timecode in() const { return m_in; }
    void setIn(const Media::Timecode& time) { m_in = time; }
    Media::Timecode out() const { return m_out; }
    void setOut(const Media::Timecode& time) { m_out = time; }

    QVariantMap toJSON() const;
    // Keys present overwrite their fields; nothing is reset. Always true.
    bool fromJSON(const QVariant& value);

private:
    int m_clipID = -1;
    MediaFileSet m_files;
    MediaFileSet m_clientPaths;
    MediaFileSet m_clientProxyPaths;
    Media::Timecode m_start;
    Media::Timecode m_in;
    Media::Timecode m_out;
};

enum JobEventSeverity : int { SeverityNone = 0, SeverityInfo = 1, SeverityWarning = 2, SeverityError = 3 };

// One event in the history of an ingest job.
class JobEventRecord
{
public:
    JobEventRecord() = default;
    // An event of now, with the message key "UNKNOWN_MESSAGE_KEY".
    JobEventRecord(int severity, const QString& description, const QString& type);

    int severity() const { return m_severity; }
    QString messageKey() const { return m_messageKey; }
    QString description() const { return m_description; }
    Media::Timecode timecode() const { return m_timecode; }
    void setTimecode(const Media::Timecode& timecode) { m_timecode = timecode; }
    QDateTime time() const { return m_time; }
    QString type() const { return m_type; }

    QVariantMap toJSON() const;
    // Resets every field first. Always true.
    bool fromJSON(const QVariant& value);

private:
    int m_severity = SeverityNone;
    QString m_messageKey;
    QString m_description;
    Media::Timecode m_timecode;
    QDateTime m_time;
    QString m_type;
};

// The schedule of a scheduled ingest job.
class ScheduleRecord
{
public:
    ScheduleRecord() = default;
    explicit ScheduleRecord(const QDate& start)
        : m_startDate(start)
    {}

    bool isStartDateValid() const { return m_startDate.isValid(); }
    TimeInterval repeatInterval() const { return m_repeatInterval; }
    void setRepeatInterval(const TimeInterval& interval) { m_repeatInterval = interval; }
    // -1 repeats without end.
    int repeatCount() const { return m_repeatCount; }
    void setRepeatCount(int count) { m_repeatCount = count; }
    uint repeatCurrent() const { return m_repeatCurrent; }
    QDate startDate() const { return m_startDate; }
    void setStartDate(const QDate& date) { m_startDate = date; }

    QVariantMap toJSON() const;
    bool fromJSON(const QVariant& value);

private:
    bool m_flag = false;
    int m_number = 0;
    TimeInterval m_repeatInterval;
    int m_repeatCount = 0;
    uint m_repeatCurrent = 0;
    QDate m_startDate;
};

struct CapturingClipEntry
{
    int clipID = -1;
    bool hasIndex = false;
    bool proxyHasIndex = false;
};

// The payload of "ingest:capture:clips": the clips an ingest or transcode server is writing.
class CapturingClipsMessage
{
public:
    QUuid serverID() const { return m_serverID; }
    bool isTranscodeService() const { return m_isTranscodeService; }
    QList<CapturingClipEntry> clips() const { return m_clips; }
    QList<int> clipIds() const;

    // False, with a warning, when "server_id" is no uuid.
    bool fromJSON(const QVariant& value);

private:
    QUuid m_serverID;
    bool m_isTranscodeService = false;
    QList<CapturingClipEntry> m_clips;
};

} // namespace Ingest

namespace Quarn {

// The chunk group of a capture that was recorded in chunks.
class ChunkGroupData
{
public:
    virtual ~ChunkGroupData();

    virtual QVariant toJSON() const;
    // A missing "chunk_group_id" gives 0. Always true.
    virtual bool fromJSON(const QVariant& value);

    int chunkGroupID() const { return m_chunkGroupID; }
    void setChunkGroupID(int id) { m_chunkGroupID = id; }
    QString source() const { return m_source; }
    void setSource(const QString& source) { m_source = source; }
    QUuid chunkGroupUuid() const { return m_uuid; }
    void setChunkGroupUuid(const QUuid& uuid) { m_uuid = uuid; }

private:
    int m_chunkGroupID = -1;
    QString m_source;
    QUuid m_uuid;
};

} // namespace Quarn

// The elements of the interchange requests for editing applications; written only.
struct InterchangeField
{
    QString name;
    QString value;
    QVariantMap toJSON() const;
};

struct InterchangeFile
{
    int fileID = -1;
    QString videoFilePath;
    QStringList audioFilePaths;
    QVariantMap toJSON() const;
};

struct InterchangeMarker
{
    int frame = 0;
    QColor color;
    QString text;
    QVariantMap toJSON() const;
};

struct InterchangeAngle
{
    QList<InterchangeFile> files;
    int angle = 0;
    Media::Timecode start;
    Media::Timecode in;
    Media::Timecode out;
    QVariantMap toJSON() const;
};

struct InterchangeClip
{
    InterchangeFile file;
    Media::Timecode start;
    Media::Timecode in;
    Media::Timecode out;
    QVariantMap toJSON() const;
};
