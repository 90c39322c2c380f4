#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

// An XDCAM professional disc (and the XDCAM tree of FS5 cards): MXF clips in "Clip", each with its
// "M01.XML" beside it, proxies in "Sub", thumbnails in "Thmbnl", disc XML files in the root. Nothing
// is cached: every answer reads the disc afresh, on any thread.
class XDCamStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;

    DeviceInfo deviceInfo() const override;
    Media::FileMetadata clipMetaData(const QString& clipFile) override;
    QString proxyFile(const QString& clipFile) override;
    QVariant metaDataValue(const QString& path, const QString& expression, int type) override;
    QString metaDataFile(const QString& clipFile) override;
    QPair<bool, int> formatCode() const override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;

    // The one "*.XML" file in "General/Sony/Planning"; empty when there is none or several.
    QString planningFile() const;
};

class XDCamDeviceType : public DeviceType
{
public:
    static XDCamDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
