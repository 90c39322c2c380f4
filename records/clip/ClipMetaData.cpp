/*
 * Stores a clip's names, scene, take, capture time and timecodes in a copy-on-write block and
 * converts them to and from JSON. The descriptive fields carry marks, set by the setters and by
 * fromJSON, which decide what the changes form contains. The metadata id and uuid have no marks
 * and only accompany the other fields. ClipData holds one such record, takes its names and
 * timecodes as fallbacks, and includes it in its own changes form when hasSetFields is true.
 */
#include "records/clip/ClipMetaData.h"

#include "records/base/JsonRead.h"
#include "records/base/MediaJson.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

// Shared between copies of a ClipMetaData until one of them is accessed through a non-const
// method. The marks lie outside this block, in the ClipMetaData object itself.
class ClipMetaData::ClipMetaDataPrivate : public QSharedData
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
    : d(new ClipMetaDataPrivate)
{}
ClipMetaData::ClipMetaData(const ClipMetaData& other) = default;
ClipMetaData& ClipMetaData::operator=(const ClipMetaData& other) = default;
ClipMetaData::~ClipMetaData() = default;

int ClipMetaData::metadataID() const
{
    return d->metadataID;
}
// Sets no mark, and neither does setUuid. A new id or uuid alone therefore does not bring the
// metadata into a clip's changes form.
void ClipMetaData::setMetadataID(int value)
{
    Records::assignField(d, &ClipMetaDataPrivate::metadataID, value);
}
QUuid ClipMetaData::uuid() const
{
    return d->uuid;
}
void ClipMetaData::setUuid(const QUuid& value)
{
    Records::assignField(d, &ClipMetaDataPrivate::uuid, value);
}
QString ClipMetaData::clipName() const
{
    return d->clipName;
}
// Marks only when assignField returns true. The remaining setters do the same, each with its own
// field, so a new field needs its mark here as well as in toJSON and fromJSON.
void ClipMetaData::setClipName(const QString& value)
{
    if (Records::assignField(d, &ClipMetaDataPrivate::clipName, value))
        markFieldSet(FieldClipName);
}
QString ClipMetaData::clipNameWithExtension() const
{
    return d->clipNameWithExtension;
}
void ClipMetaData::setClipNameWithExtension(const QString& value)
{
    if (Records::assignField(d, &ClipMetaDataPrivate::clipNameWithExtension, value))
        markFieldSet(FieldClipNameWithExtension);
}
QString ClipMetaData::scene() const
{
    return d->scene;
}
void ClipMetaData::setScene(const QString& value)
{
    if (Records::assignField(d, &ClipMetaDataPrivate::scene, value))
        markFieldSet(FieldScene);
}
QString ClipMetaData::take() const
{
    return d->take;
}
void ClipMetaData::setTake(const QString& value)
{
    if (Records::assignField(d, &ClipMetaDataPrivate::take, value))
        markFieldSet(FieldTake);
}
QDateTime ClipMetaData::captured() const
{
    return d->captured;
}
void ClipMetaData::setCaptured(const QDateTime& value)
{
    if (Records::assignField(d, &ClipMetaDataPrivate::captured, value))
        markFieldSet(FieldCaptured);
}
Media::Timecode ClipMetaData::timecodeIn() const
{
    return d->timecodeIn;
}
void ClipMetaData::setTimecodeIn(const Media::Timecode& value)
{
    if (Records::assignField(d, &ClipMetaDataPrivate::timecodeIn, value))
        markFieldSet(FieldTimecodeIn);
}
Media::Timecode ClipMetaData::timecodeOut() const
{
    return d->timecodeOut;
}
void ClipMetaData::setTimecodeOut(const Media::Timecode& value)
{
    if (Records::assignField(d, &ClipMetaDataPrivate::timecodeOut, value))
        markFieldSet(FieldTimecodeOut);
}

// Compares the stored values, including the id and uuid, but not the marks: a freshly loaded
// record and one whose marks were cleared are equal when their values match. A new field has to be
// added here by hand.
bool ClipMetaData::operator==(const ClipMetaData& other) const
{
    const ClipMetaDataPrivate& a = *d;
    const ClipMetaDataPrivate& b = *other.d;
    return a.metadataID == b.metadataID && a.clipName == b.clipName
        && a.clipNameWithExtension == b.clipNameWithExtension && a.scene == b.scene && a.take == b.take
        && a.captured == b.captured && a.timecodeIn == b.timecodeIn && a.timecodeOut == b.timecodeOut
        && a.uuid == b.uuid;
}

QVariant ClipMetaData::toJSON(int flags) const
{
    const ClipMetaDataPrivate& p = *d;
    const bool all = !(flags & ChangesOnly);
    QVariantMap map;
    // With no mark to go by, the changes form includes the id when it is greater than 0 and the
    // uuid when it is not null, so that the record can be recognised. The full form writes both
    // keys in any case.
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

// Merges into the present record: only fields that are read successfully are replaced and marked.
// A value that is no record returns false and leaves everything as it was; after that check the
// result is true, even if no field was read.
bool ClipMetaData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "ClipMetaData"))
        return false;
    // Clones a shared block once, up front, so the reads below write straight into this record's
    // own fields without showing in copies.
    ClipMetaDataPrivate& p = *d;
    const char* const record = "ClipMetaData";
    // The results of these two reads are ignored because the id and uuid have no marks to set.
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
