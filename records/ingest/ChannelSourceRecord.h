#pragma once

#include "media/time/Timecode.h"
#include "records/ingest/IngestEnums.h"
#include "records/ingest/IngestJobRecords.h"
#include "records/ingest/JobOutputData.h"

#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

namespace Ingest {

// One source feeding a channel of an ingest job: a live SDI input, the clips of a file ingest, or a
// playout, with the outputs made from it.
class ChannelSourceRecord
{
public:
    enum Role : int { RoleNotSet = 0, RoleSdiIngest = 1, RoleFileIngest = 2, RolePlayout = 3 };

    ChannelSourceRecord() = default;
    // A file ingest of one clip.
    explicit ChannelSourceRecord(const SourceClipRecord& clip);
    // A file ingest of a sequence's clips from its start timecode.
    ChannelSourceRecord(const QList<SourceClipRecord>& clips, const Media::Timecode& sequenceStart);
    // A live SDI input.
    ChannelSourceRecord(const QUuid& sourceId, const QString& sourceName, TimecodeSource timecodeSource,
                        int routerInput);

    QVariantMap toJSON() const;
    // Resets every member first. Always true.
    bool fromJSON(const QVariant& value);

    bool isFileIngest() const { return m_role == RoleFileIngest; }
    bool hasRole() const { return m_role >= RoleSdiIngest && m_role <= RolePlayout; }

    int sourceIndex() const { return m_sourceIndex; }
    void setSourceIndex(int index) { m_sourceIndex = index; }
    QUuid sourceId() const { return m_sourceId; }
    QString sourceName() const { return m_sourceName; }
    int timecodeSource() const { return m_timecodeSource; }
    const QList<SourceClipRecord>& sourceClips() const { return m_sourceClips; }
    Media::Timecode sequenceStartTimecode() const { return m_sequenceStartTimecode; }
    int sequenceId() const { return m_sequenceId; }
    void setSequenceId(int id) { m_sequenceId = id; }
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& name) { m_deviceName = name; }
    int routerInput() const { return m_routerInput; }
    void setRouterInput(int input) { m_routerInput = input; }
    QList<JobOutputData>& outputs() { return m_outputs; }
    const QList<JobOutputData>& outputs() const { return m_outputs; }
    void addOutput(const JobOutputData& output) { m_outputs.append(output); }
    int role() const { return m_role; }
    void setRole(int role) { m_role = role; }
    bool hasBlackDuration() const { return m_blackDurationSet; }
    Media::Timecode blackDuration() const { return m_blackDuration; }
    void setBlackDuration(const Media::Timecode& duration)
    {
        m_blackDurationSet = true;
        m_blackDuration = duration;
    }

    // "not_set", "sdi_ingest", "file_ingest", "playout"; "invalid" for any other role.
    static QString roleText(int role);

private:
    int m_sourceIndex = -1;
    QUuid m_sourceId;
    QString m_sourceName;
    int m_timecodeSource = TimecodeSourceNone;
    QList<SourceClipRecord> m_sourceClips;
    Media::Timecode m_sequenceStartTimecode;
    int m_sequenceId = -1;
    QString m_deviceName;
    int m_routerInput = -1;
    QList<JobOutputData> m_outputs;
    int m_role = RoleNotSet;
    bool m_blackDurationSet = false;
    Media::Timecode m_blackDuration;
};

} // namespace Ingest
