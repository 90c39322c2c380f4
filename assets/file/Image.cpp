/*
 * Keeps a still image's essence record behind a mutex and caches the fetched thumbnail picture
 * inside that record. Images come from the asset register when there is one; generate() asks the
 * service for the record and hands a good answer to setImageData(), which carries the cached
 * picture over. Network work is done without the record lock, so results are checked against the
 * current record before they are stored.
 */
#include "assets/file/Image.h"

#include "assets/AssetsLogging.h"
#include "assets/register/AssetRegister.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

#include <atomic>

namespace Quarn {

class Image::ImagePrivate
{
public:
    mutable QMutex lock;
    // Read without the record lock by isValid(), hence atomic.
    std::atomic<bool> valid{false};
    ImageEssenceData record;
};

namespace {

ImageEssenceData recordWithImageId(int imageId)
{
    ImageEssenceData record;
    record.setEssenceID(imageId);
    return record;
}

} // namespace

Image::Image(const ImageEssenceData& record)
    : Image(record, true, Registration::Self)
{}

Image::Image(int imageId)
    : Image(recordWithImageId(imageId), false, Registration::Self)
{}

Image::Image(const ImageEssenceData& record, bool valid, Registration registration)
    : d(std::make_unique<ImagePrivate>())
{
    d->record = record;
    d->valid = valid;
    if (valid)
        setGeneratePending(false);
    if (registration == Registration::Self)
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->addImage(this);
}

Image::~Image()
{
    disconnect();
    // Only a registered image is taken out of the register, so one made while no register existed
    // just goes away.
    if (isRegistered())
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->removeImage(this);
}

ImagePtr Image::imageForId(int imageId, Load load)
{
    AssetRegister* assetRegister = AssetRegister::instance();
    // Without a register the image is new by definition, and this default makes the load below
    // happen.
    bool created = true;
    ImagePtr image = assetRegister ? assetRegister->imageForId(imageId, &created) : ImagePtr(new Image(imageId));
    if (created)
        loadNewAsset(image, load);
    return image;
}

ImagePtr Image::imageFromData(const ImageEssenceData& record)
{
    if (AssetRegister* assetRegister = AssetRegister::instance())
        return assetRegister->imageForData(record);
    return ImagePtr(new Image(record));
}

int Image::essenceId() const
{
    QMutexLocker locker(&d->lock);
    return d->record.essenceID();
}

const FileLocationData& Image::location() const
{
    return d->record.fileLocation();
}

Media::FrameSize Image::frameSize() const
{
    QMutexLocker locker(&d->lock);
    return d->record.size();
}

ImageEssenceData Image::imageData() const
{
    QMutexLocker locker(&d->lock);
    return d->record;
}

// Takes the record lock itself, so the caller must not hold it. No signal is sent from here;
// generate() sends its own afterwards.
void Image::setImageData(const ImageEssenceData& record)
{
    setGeneratePending(false);
    {
        QMutexLocker locker(&d->lock);
        // Copied before the overwrite, because the cached picture lives in the record that is
        // about to be replaced.
        const ImageEssenceData old = d->record;
        d->record = record;
        // The picture is carried over only while the reference is unchanged; a new reference
        // leaves the new record's own picture in place, and essenceThumbnail() fetches one if that
        // is null.
        if (record.thumbnail() == old.thumbnail() && !old.thumbnailImage().isNull()) {
            d->record.setThumbnailImage(old.thumbnailImage());
            // The picture is a local cache, so the thumbnail field must not stay marked as set
            // because of it.
            d->record.unmarkFieldSet(ImageEssenceData::FieldThumbnail);
        }
    }
    d->valid = true;
    incrementChangeCount();
}

// Works in two locked steps with the fetch between them, so other readers can go on during a slow
// fetch. Two threads may both fetch the same picture; the first one stored is kept and both return
// it.
QImage Image::essenceThumbnail()
{
    QString name;
    {
        QMutexLocker locker(&d->lock);
        if (d->record.thumbnail().isEmpty() || !d->record.thumbnailImage().isNull())
            return d->record.thumbnailImage();
        name = d->record.thumbnail();
    }
    const QImage image = fetchThumbnail(name);
    QMutexLocker locker(&d->lock);
    // The record may have been replaced during the fetch. A picture for the old reference is then
    // dropped, and the caller gets whatever the current record holds, which can be null.
    if (d->record.thumbnail() == name && d->record.thumbnailImage().isNull()) {
        d->record.setThumbnailImage(image);
        d->record.unmarkFieldSet(ImageEssenceData::FieldThumbnail);
    }
    return d->record.thumbnailImage();
}

Asset::GenerateResult Image::generate()
{
    setGeneratePending(false);
    const int id = essenceId();
    const ImageEssenceData answer = QuarnAPI::client()->getImage(id);
    // An id of 0 or less counts as failed even when the answer carries the same id.
    if (answer.essenceID() == id && id > 0) {
        // Held around setImageData(), which takes the record lock inside it: update lock first,
        // record lock second, as in File::generate().
        QMutexLocker updateLocker(updateLock());
        setImageData(answer);
    } else {
        // A failed request keeps the old record; the image is not valid until a load succeeds.
        qCWarning(Assets::lcAsset) << "Image::generate: failed to load image" << id;
        d->valid = false;
        // setImageData() counts the change on success, so this branch counts its own and each run
        // adds one.
        incrementChangeCount();
    }
    emitValueChanged(FieldMediaData);
    return GenerateDone;
}

bool Image::isValid() const
{
    return d->valid;
}

void Image::invalidate()
{
    // Emits only on the step from valid to not valid.
    if (d->valid.exchange(false))
        emitValueChanged(FieldMediaData);
}

QString Image::description() const
{
    return QStringLiteral("IMAGE ") + QString::number(essenceId());
}

QString Image::displayName() const
{
    QMutexLocker locker(&d->lock);
    const QString path = d->record.fileLocation().path();
    return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

const AssetData& Image::assetData() const
{
    return d->record.assetData();
}

AssetData& Image::assetData()
{
    return d->record.assetData();
}

int Image::statusFlags() const
{
    QMutexLocker locker(&d->lock);
    int flags = d->record.fileLocation().statusFlags();
    // The bit depends on the reference alone, whether or not the picture was fetched: location
    // flags of 0x1 become 0x9 when a thumbnail is named.
    if (!d->record.thumbnail().isEmpty())
        flags |= 0x8;
    return flags;
}

QMutex* Image::recordLock() const
{
    return &d->lock;
}

bool Image::update()
{
    pushAssetRecord();
    return true;
}

} // namespace Quarn
