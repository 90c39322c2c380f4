#pragma once

#include "media/format/FrameSize.h"
#include "records/asset/AssetData.h"
#include "records/essence/EssenceData.h"

#include <QtCore/QMetaType>
#include <QtGui/QImage>

namespace Quarn {

// A still image with its file and its asset; its id is the essence id, written as "image_id".
class ImageEssenceData : public EssenceData, public AssetSystemData
{
public:
    enum Field { FieldThumbnail = 3, FieldWidth = 4, FieldHeight = 5 };

    ImageEssenceData();
    ImageEssenceData(const ImageEssenceData& other);
    ImageEssenceData& operator=(const ImageEssenceData& other);
    ~ImageEssenceData() override;

    // With DisplayValues also "display_name" and "status_text" of its file.
    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;
    void clearChildMarks() override;

    int imageID() const { return essenceID(); }
    QString thumbnail() const;
    void setThumbnail(const QString& thumbnail);
    // In memory only; storing one marks the thumbnail on every call.
    QImage thumbnailImage() const;
    void setThumbnailImage(const QImage& image);
    Media::FrameSize size() const;
    void setSize(const Media::FrameSize& size);

private:
    class ImageEssenceDataPrivate;
    QSharedDataPointer<ImageEssenceDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::ImageEssenceData)
