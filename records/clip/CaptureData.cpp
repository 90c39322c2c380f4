#include "records/clip/CaptureData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

class CaptureData::Private : public QSharedData
{
public:
    int captureID = -1;
    int chunkGroupID = -1;
    int chunkGroupIndex = -1;
    QUuid chunkGroupUuid;
    QString project;
    QString tape;
    QUuid recordingID;
    QString source;
};

CaptureData::CaptureData()
    : d(new Private)
{}
CaptureData::CaptureData(const CaptureData& other) = default;
CaptureData& CaptureData::operator=(const CaptureData& other) = default;
CaptureData::~CaptureData() = default;

bool CaptureData::isValid() const
{
    return d->captureID != -1;
}

int CaptureData::captureID() const
{
    return d->captureID;
}
QUARN_PLAIN_SETTER(CaptureData, setCaptureID, captureID, int)
int CaptureData::chunkGroupID() const
{
    return d->chunkGroupID;
}
QUARN_PLAIN_SETTER(CaptureData, setChunkGroupID, chunkGroupID, int)
int CaptureData::chunkGroupIndex() const
{
    return d->chunkGroupIndex;
}
QUARN_PLAIN_SETTER(CaptureData, setChunkGroupIndex, chunkGroupIndex, int)
QUuid CaptureData::chunkGroupUuid() const
{
    return d->chunkGroupUuid;
}
QUARN_PLAIN_SETTER(CaptureData, setChunkGroupUuid, chunkGroupUuid, const QUuid&)
QString CaptureData::source() const
{
    return d->source;
}
QUARN_PLAIN_SETTER(CaptureData, setSource, source, const QString&)
QString CaptureData::project() const
{
    return d->project;
}
QUARN_MARKING_SETTER(CaptureData, setProject, project, const QString&, FieldProject)
QString CaptureData::tape() const
{
    return d->tape;
}
QUARN_MARKING_SETTER(CaptureData, setTape, tape, const QString&, FieldTape)
QUuid CaptureData::recordingID() const
{
    return d->recordingID;
}
QUARN_MARKING_SETTER(CaptureData, setRecordingID, recordingID, const QUuid&, FieldRecordingID)

bool CaptureData::operator==(const CaptureData& other) const
{
    const Private& a = *d;
    const Private& b = *other.d;
    return a.captureID == b.captureID && a.chunkGroupID == b.chunkGroupID && a.chunkGroupIndex == b.chunkGroupIndex
        && a.chunkGroupUuid == b.chunkGroupUuid && a.project == b.project && a.tape == b.tape
        && a.recordingID == b.recordingID && a.source == b.source;
}

QVariant CaptureData::toJSON(int flags) const
{
    const Private& p = *d;
    QVariantMap map;
    if (!(flags & ChangesOnly)) {
        map.insert(QStringLiteral("capture_id"), idToJSON(p.captureID));
        map.insert(QStringLiteral("chunk_group_id"), idToJSON(p.chunkGroupID));
        map.insert(QStringLiteral("chunk_group_index"), JsonWrite::index(p.chunkGroupIndex));
        map.insert(QStringLiteral("chunk_group_uuid"), JsonWrite::uuid(p.chunkGroupUuid));
        map.insert(QStringLiteral("source"), p.source);
    }
    if (writesField(flags, FieldProject))
        map.insert(QStringLiteral("project"), p.project);
    if (writesField(flags, FieldTape))
        map.insert(QStringLiteral("tape"), p.tape);
    if (writesField(flags, FieldRecordingID))
        map.insert(QStringLiteral("recording_id"), JsonWrite::uuid(p.recordingID));
    return map;
}

bool CaptureData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "CaptureData"))
        return false;
    Private& p = *d;
    JsonRead::read(map, QStringLiteral("capture_id"), p.captureID, "CaptureData");
    JsonRead::read(map, QStringLiteral("chunk_group_id"), p.chunkGroupID, "CaptureData");
    JsonRead::read(map, QStringLiteral("chunk_group_index"), p.chunkGroupIndex, "CaptureData");
    JsonRead::read(map, QStringLiteral("chunk_group_uuid"), p.chunkGroupUuid, "CaptureData");
    JsonRead::read(map, QStringLiteral("source"), p.source, "CaptureData");
    if (JsonRead::read(map, QStringLiteral("project"), p.project, "CaptureData"))
        markFieldSet(FieldProject);
    if (JsonRead::read(map, QStringLiteral("tape"), p.tape, "CaptureData"))
        markFieldSet(FieldTape);
    if (JsonRead::read(map, QStringLiteral("recording_id"), p.recordingID, "CaptureData"))
        markFieldSet(FieldRecordingID);
    return true;
}

} // namespace Quarn
