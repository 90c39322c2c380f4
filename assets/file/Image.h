#pragma once

#include "assets/asset/Asset.h"
#include "media/format/FrameSize.h"

#include <memory>

namespace Quarn {

class FileLocationData;
class ImageEssenceData;

// The live asset of a still image: its image essence record with its file and asset records.
class Image : public Asset
{
    Q_OBJECT

public:
    // Valid at once; registers itself.
    explicit Image(const Quarn::ImageEssenceData& record);
    // Not valid until generated; registers itself.
    explicit Image(int imageId);
    ~Image() override;

    static Quarn::ImagePtr imageForId(int imageId, Quarn::Load load);
    static Quarn::ImagePtr imageFromData(const Quarn::ImageEssenceData& record);

    int essenceId() const;
    // In place: hold recordLock() while another thread may replace the record.
    const Quarn::FileLocationData& location() const;
    Media::FrameSize frameSize() const;
    Quarn::ImageEssenceData imageData() const;
    // Takes the record; an image already fetched for the same thumbnail reference is kept.
    void setImageData(const Quarn::ImageEssenceData& record);
    // The essence's own thumbnail, fetched on the calling thread the first time.
    QImage essenceThumbnail();

    // Loads the essence by id; a failed request keeps the old record and leaves the image not valid.
    GenerateResult generate() override;
    bool isValid() const override;
    void invalidate() override;
    QString description() const override;
    QString displayName() const override;
    const AssetData& assetData() const override;
    AssetData& assetData() override;
    int statusFlags() const override;
    QMutex* recordLock() const override;
    bool update() override;

private:
    friend class AssetRegister;
    enum class Registration { Self, ByRegister };
    Image(const Quarn::ImageEssenceData& record, bool valid, Registration registration);

    class ImagePrivate;
    std::unique_ptr<ImagePrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::ImagePtr)
