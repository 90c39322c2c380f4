#pragma once

#include "devices/cards/dcf/DCFStructures.h"

// GoPro cameras: a DCF card of MP4 clips; "MISC/version.txt" names the camera.
class GoProStructure : public DCFStructure
{
public:
    using DCFStructure::DCFStructure;
    DeviceInfo deviceInfo() const override;
    QString typeName() const override;
    FileType mediaFileType() const override;
};

class GoProDeviceType : public DCFDeviceType
{
public:
    static GoProDeviceType* instance();
    GoProDeviceType();
    Structure* createFromJson(const QVariant& form) override;
    DCFStructure* createDCFStructure(const DCFMatch& match, const QDir& root) override;
};
