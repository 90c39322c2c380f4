#pragma once

#include "devices/cards/dcf/DCFStructures.h"

// Canon still and video cameras: a DCF card of QuickTime clips.
class CanonStructure : public DCFStructure
{
public:
    using DCFStructure::DCFStructure;
    QString typeName() const override;
    FileType mediaFileType() const override;
};

class CanonDeviceType : public DCFDeviceType
{
public:
    static CanonDeviceType* instance();
    CanonDeviceType();
    Structure* createFromJson(const QVariant& form) override;
    DCFStructure* createDCFStructure(const DCFMatch& match, const QDir& root) override;
};

// Canon XF camcorders: "CONTENTS/CLIP*/<clip>/" folders of MXF OP1a files; the files of one folder
// are the pieces of one recording.
class CanonXFStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;
    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    QString metaDataFile(const QString& clipFile) override;
    QPair<bool, int> formatCode() const override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;
};

class CanonXFDeviceType : public DeviceType
{
public:
    static CanonXFDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
