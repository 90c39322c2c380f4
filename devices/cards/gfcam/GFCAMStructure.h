#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

// A GFCAM card: OP-Atom pictures in "BIN001/VIDEO", and beside that folder the audio files, clip
// XML, proxies and thumbnails of each clip, tied together by the first four characters of a name.
// Holds no state: every answer reads the card afresh, on any thread.
class GFCAMStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;

    DeviceInfo deviceInfo() const override;
    Media::FileMetadata clipMetaData(const QString& clipFile) override;
    QString proxyFile(const QString& clipFile) override;
    QString metaDataFile(const QString& clipFile) override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;

    QStringList audioFiles(const QString& clipFile) const;
    QString thumbnailFile(const QString& clipFile, const QString& extension) const;
};

// The catalogue's internal name for a GFCAM clip's codec, bit rate, display size and GOP texts;
// empty when there is none.
QString gfcamEncodingName(const QString& codec, int bitrate, const QString& displaySize, const QString& gop,
                          bool progressive);

class GFCAMDeviceType : public DeviceType
{
public:
    static GFCAMDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
