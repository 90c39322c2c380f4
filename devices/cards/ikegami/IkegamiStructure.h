#pragma once

#include "core/filetype/FileType.h"
#include "devices/structure/LeafStructure.h"
#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

// An Ikegami FieldPak: OP-Atom files in "Avid MediaFiles/MXF/1", a picture file whose base name ends
// in "V" and audio files that share the rest of its name, beside the folders "BIN" and "SYS".
class IkegamiFieldPakStructure : public LeafStructure, public SimpleVideoFolder
{
public:
    using LeafStructure::LeafStructure;

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    QString typeName() const override;
    virtual FileType mediaFileType() const;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;
};

class IkegamiFieldPakDeviceType : public DeviceType
{
public:
    static IkegamiFieldPakDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
