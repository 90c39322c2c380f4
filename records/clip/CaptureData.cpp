#include "records/clip/CaptureData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

class CaptureData::CaptureDataPrivate : public QSharedData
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
    : d(new CaptureDataPrivate)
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
void CaptureData::setCaptureID(int value)
{
    Records::assignField(d, &CaptureDataPrivate::captureID, value);
}
int CaptureData::chunkGroupID() const
{
    return d->chunkGroupID;
}
void CaptureData::setChunkGroupID(int value)
{
    Records::assignField(d, &CaptureDataPrivate::chunkGroupID, value);
}
int CaptureData::chunkGroupIndex() const
{
    return d->chunkGroupIndex;
}
void CaptureData::setChunkGroupIndex(int value)
{
    Records::assignField(d, &CaptureDataPrivate::chunkGroupIndex, value);
}
QUuid CaptureData::chunkGroupUuid() const
{
    return d->chunkGroupUuid;
}
void CaptureData::setChunkGroupUuid(const QUuid& value)
{
    Records::assignField(d, &CaptureDataPrivate::chunkGroupUuid, value);
}
QString CaptureData::source() const
{
    return d->source;
}
void CaptureData::setSource(const QString& value)
{
    Records::assignField(d, &CaptureDataPrivate::source, value);
}
QString CaptureData::project() const
{
    return d->project;
}
void CaptureData::setProject(const QString& value)
{
    if (Records::assignField(d, &CaptureDataPrivate::project, value))
        markFieldSet(FieldProject);
}
QString CaptureData::tape() const
{
    return d->tape;
}
void CaptureData::setTape(const QString& value)
{
    if (Records::assignField(d, &CaptureDataPrivate::tape, value))
        markFieldSet(FieldTape);
}
QUuid CaptureData::recordingID() const
{
    return d->recordingID;
}
void CaptureData::setRecordingID(const QUuid& value)
{
    if (Records::assignField(d, &CaptureDataPrivate::recordingID, value))
        markFieldSet(FieldRecordingID);
}

bool CaptureData::operator==(const CaptureData& other) const
{
    const CaptureDataPrivate& a = *d;
    const CaptureDataPrivate& b = *other.d;
    return a.captureID == b.captureID && a.chunkGroupID == b.chunkGroupID && a.chunkGroupIndex == b.chunkGroupIndex
        && a.chunkGroupUuid == b.chunkGroupUuid && a.project == b.project && a.tape == b.tape
        && a.recordingID == b.recordingID && a.source == b.source;
}

QVariant CaptureData::toJSON(int flags) const
{
    const CaptureDataPrivate& p = *d;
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
    CaptureDataPrivate& p = *d;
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
