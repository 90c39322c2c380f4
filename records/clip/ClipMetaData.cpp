#include "records/clip/ClipMetaData.h"

#include "records/base/JsonRead.h"
#include "records/base/MediaJson.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

class ClipMetaData::Private : public QSharedData
{
public:
    int metadataID = -1;
    QString clipName;
    QString clipNameWithExtension;
    QString scene;
    QString take;
    QDateTime captured;
    Media::Timecode timecodeIn;
    Media::Timecode timecodeOut;
    QUuid uuid;
};

ClipMetaData::ClipMetaData()
    : d(new Private)
{}
ClipMetaData::ClipMetaData(const ClipMetaData& other) = default;
ClipMetaData& ClipMetaData::operator=(const ClipMetaData& other) = default;
ClipMetaData::~ClipMetaData() = default;

int ClipMetaData::metadataID() const
{
    return d->metadataID;
}
QUARN_PLAIN_SETTER(ClipMetaData, setMetadataID, metadataID, int)
QUuid ClipMetaData::uuid() const
{
    return d->uuid;
}
QUARN_PLAIN_SETTER(ClipMetaData, setUuid, uuid, const QUuid&)
QString ClipMetaData::clipName() const
{
    return d->clipName;
}
QUARN_MARKING_SETTER(ClipMetaData, setClipName, clipName, const QString&, FieldClipName)
QString ClipMetaData::clipNameWithExtension() const
{
    return d->clipNameWithExtension;
}
QUARN_MARKING_SETTER(ClipMetaData, setClipNameWithExtension, clipNameWithExtension, const QString&,
                     FieldClipNameWithExtension)
QString ClipMetaData::scene() const
{
    return d->scene;
}
QUARN_MARKING_SETTER(ClipMetaData, setScene, scene, const QString&, FieldScene)
QString ClipMetaData::take() const
{
    return d->take;
}
QUARN_MARKING_SETTER(ClipMetaData, setTake, take, const QString&, FieldTake)
QDateTime ClipMetaData::captured() const
{
    return d->captured;
}
QUARN_MARKING_SETTER(ClipMetaData, setCaptured, captured, const QDateTime&, FieldCaptured)
Media::Timecode ClipMetaData::timecodeIn() const
{
    return d->timecodeIn;
}
QUARN_MARKING_SETTER(ClipMetaData, setTimecodeIn, timecodeIn, const Media::Timecode&, FieldTimecodeIn)
Media::Timecode ClipMetaData::timecodeOut() const
{
    return d->timecodeOut;
}
QUARN_MARKING_SETTER(ClipMetaData, setTimecodeOut, timecodeOut, const Media::Timecode&, FieldTimecodeOut)

bool ClipMetaData::operator==(const ClipMetaData& other) const
{
    const Private& a = *d;
    const Private& b = *other.d;
    return a.metadataID == b.metadataID && a.clipName == b.clipName
        && a.clipNameWithExtension == b.clipNameWithExtension && a.scene == b.scene && a.take == b.take
        && a.captured == b.captured && a.timecodeIn == b.timecodeIn && a.timecodeOut == b.timecodeOut
        && a.uuid == b.uuid;
}

QVariant ClipMetaData::toJSON(int flags) const
{
    const Private& p = *d;
    const bool all = !(flags & ChangesOnly);
    QVariantMap map;
    if (all || p.metadataID > 0)
        map.insert(QStringLiteral("metadata_id"), idToJSON(p.metadataID));
    if (all || !p.uuid.isNull())
        map.insert(QStringLiteral("metadata_uuid"), JsonWrite::uuid(p.uuid));
    if (writesField(flags, FieldClipName))
        map.insert(QStringLiteral("clip_name"), p.clipName);
    if (writesField(flags, FieldClipNameWithExtension))
        map.insert(QStringLiteral("clip_name_with_extension"), p.clipNameWithExtension);
    if (writesField(flags, FieldScene))
        map.insert(QStringLiteral("scene"), p.scene);
    if (writesField(flags, FieldTake))
        map.insert(QStringLiteral("take"), p.take);
    if (writesField(flags, FieldCaptured))
        map.insert(QStringLiteral("captured"), dateTimeToJSON(p.captured));
    if (writesField(flags, FieldTimecodeIn))
        map.insert(QStringLiteral("timecode_in"), timecodeToJSON(p.timecodeIn, Media::Timecode::FormatWithRate));
    if (writesField(flags, FieldTimecodeOut))
        map.insert(QStringLiteral("timecode_out"), timecodeToJSON(p.timecodeOut, Media::Timecode::FormatWithRate));
    return map;
}

bool ClipMetaData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "ClipMetaData"))
        return false;
    Private& p = *d;
    const char* const record = "ClipMetaData";
    JsonRead::read(map, QStringLiteral("metadata_id"), p.metadataID, record);
    JsonRead::read(map, QStringLiteral("metadata_uuid"), p.uuid, record);
    if (JsonRead::read(map, QStringLiteral("clip_name"), p.clipName, record))
        markFieldSet(FieldClipName);
    if (JsonRead::read(map, QStringLiteral("clip_name_with_extension"), p.clipNameWithExtension, record))
        markFieldSet(FieldClipNameWithExtension);
    if (JsonRead::read(map, QStringLiteral("scene"), p.scene, record))
        markFieldSet(FieldScene);
    if (JsonRead::read(map, QStringLiteral("take"), p.take, record))
        markFieldSet(FieldTake);
    if (JsonRead::read(map, QStringLiteral("captured"), p.captured, record))
        markFieldSet(FieldCaptured);
    if (JsonRead::read(map, QStringLiteral("timecode_in"), p.timecodeIn, record))
        markFieldSet(FieldTimecodeIn);
    if (JsonRead::read(map, QStringLiteral("timecode_out"), p.timecodeOut, record))
        markFieldSet(FieldTimecodeOut);
    return true;
}

} // namespace Quarn
