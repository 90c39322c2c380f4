#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

// The last entry of the detection order: any folder no card layout recognised. Its media files are
// clips without a file type, everything else single files.
class UnknownStructure : public SimpleDeviceStructure
{
public:
    explicit UnknownStructure(const QDir& root);
    UnknownStructure();

    bool hasMedia() const override;
    bool isUnknown() const override;
    DeviceInfo deviceInfo() const override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;
};

// A plain folder of files, walked without its sub-folders. Detected only when the registry's
// folder flag is set.
class FolderStructure : public LeafStructure
{
public:
    explicit FolderStructure(const QDir& root);
    FolderStructure();
    ~FolderStructure() override;

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    bool isPlainFolder() const override;
    QString typeName() const override;
};

class UnknownDeviceType : public DeviceType
{
public:
    static UnknownDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};

class FolderDeviceType : public DeviceType
{
public:
    static FolderDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
