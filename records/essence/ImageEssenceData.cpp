/*
 * Holds a still image's thumbnail and frame size and joins them with the file from EssenceData and
 * the asset from AssetSystemData in one JSON map. Each of the three parts keeps its own state, so
 * reading, writing and clearing marks must visit them all. The thumbnail's name travels through
 * JSON, while its pixels stay in memory.
 */
#include "records/essence/ImageEssenceData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"
#include "records/base/ResourceLocation.h"

namespace Quarn {

class ImageEssenceData::ImageEssenceDataPrivate : public QSharedData
{
public:
    QString thumbnail;
    QImage thumbnailImage;
    Media::FrameSize size;
};

ImageEssenceData::ImageEssenceData()
    : d(new ImageEssenceDataPrivate)
{}
ImageEssenceData::ImageEssenceData(const ImageEssenceData& other) = default;
ImageEssenceData& ImageEssenceData::operator=(const ImageEssenceData& other) = default;
ImageEssenceData::~ImageEssenceData() = default;

// The base call clears the file location's marks; the asset comes from the second base class,
// which EssenceData knows nothing of, so it is cleared here.
void ImageEssenceData::clearChildMarks()
{
    EssenceData::clearChildMarks();
    assetData().clearSetFields();
}

QString ImageEssenceData::thumbnail() const
{
    return d->thumbnail;
}
void ImageEssenceData::setThumbnail(const QString& value)
{
    if (Records::assignField(d, &ImageEssenceDataPrivate::thumbnail, value))
        markFieldSet(FieldThumbnail);
}
QImage ImageEssenceData::thumbnailImage() const
{
    return d->thumbnailImage;
}
void ImageEssenceData::setThumbnailImage(const QImage& image)
{
    // There is no comparison with the old image, and the mark is the one the thumbnail's name
    // uses, so new pixels under an unchanged name still count as a change.
    d->thumbnailImage = image;
    markFieldSet(FieldThumbnail);
}
Media::FrameSize ImageEssenceData::size() const
{
    return d->size;
}
void ImageEssenceData::setSize(const Media::FrameSize& size)
{
    // Read through constData so that the comparison doesn't detach, and copied because the
    // assignment below overwrites it. Going from 640x480 to 640x360 marks the height alone.
    const Media::FrameSize old = d.constData()->size;
    if (old == size)
        return;
    d->size = size;
    if (old.width() != size.width())
        markFieldSet(FieldWidth);
    if (old.height() != size.height())
        markFieldSet(FieldHeight);
}

QVariant ImageEssenceData::toJSON(int flags) const
{
    const ImageEssenceDataPrivate& p = *d;
    QVariantMap map;
    baseToJSON(map, flags, QStringLiteral("image_id"));
    if (writesField(flags, FieldThumbnail)) {
        map.insert(QStringLiteral("thumbnail"), p.thumbnail);
        // The path is derived from the name for the receiver's use; fromJSON doesn't read it back.
        if (!p.thumbnail.isEmpty())
            map.insert(QStringLiteral("thumbnail_path"),
                       ResourceLocation::filePath(ResourceLocation::Images, p.thumbnail));
    }
    if (writesField(flags, FieldWidth))
        map.insert(QStringLiteral("width"), p.size.width());
    if (writesField(flags, FieldHeight))
        map.insert(QStringLiteral("height"), p.size.height());
    // The asset keeps its own marks, so a changes-only map includes it when one of those is set,
    // even if no image field changed.
    if (!(flags & ChangesOnly) || assetData().hasSetFields())
        addAssetToJSON(map, flags);
    if (flags & DisplayValues) {
        map.insert(QStringLiteral("display_name"), fileLocation().displayName());
        map.insert(QStringLiteral("status_text"), FileLocationData::statusText(fileLocation().statusFlags()));
    }
    return map;
}

bool ImageEssenceData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "ImageEssenceData"))
        return false;
    const char* const record = "ImageEssenceData";
    baseFromJSON(map, QStringLiteral("image_id"), record);
    ImageEssenceDataPrivate& p = *d;
    if (JsonRead::read(map, QStringLiteral("thumbnail"), p.thumbnail, record))
        markFieldSet(FieldThumbnail);
    bool hasWidth = false;
    bool hasHeight = false;
    // Width and height are reported separately, so a map with only one of them marks only that
    // one.
    JsonRead::readFrameSize(map, p.size, record, hasWidth, hasHeight);
    if (hasWidth)
        markFieldSet(FieldWidth);
    if (hasHeight)
        markFieldSet(FieldHeight);
    assetFromJSON(map);
    return true;
}

} // namespace Quarn
