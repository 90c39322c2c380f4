#pragma once

#include "devices/structure/LeafStructure.h"
#include "devices/types/DeviceType.h"

// An ARRIRAW recording: one ".ari" file per frame in a folder named after the frame size, the
// sound in "wav", metadata in "xml". The whole recording is one image-sequence asset.
class ArriRawStructure : public LeafStructure
{
public:
    using LeafStructure::LeafStructure;

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    QString metaDataFile(const QString& path) override;
    QPair<bool, int> formatCode() const override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    QString typeName() const override;

    // The frame-size folder names, in the order they are tried.
    static const QStringList& resolutionFolders();
};

class ArriRawDeviceType : public DeviceType
{
public:
    static ArriRawDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
