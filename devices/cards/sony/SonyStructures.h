#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

// Sony FS5 cards carry an AVCHD and an XDCAM tree under "PRIVATE": the one that holds clips gives
// the structure (an AVCHD one over the card, or an XDCAM one over "PRIVATE/XDROOT").
class SonyFS5DeviceType : public DeviceType
{
public:
    static SonyFS5DeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};

// Sony HVR media: ".M2T", ".DV" or ".AVI" clips in "VIDEO/HVR".
class SonyHVRStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;
    DeviceInfo deviceInfo() const override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;
};

class SonyHVRDeviceType : public DeviceType
{
public:
    static SonyHVRDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
