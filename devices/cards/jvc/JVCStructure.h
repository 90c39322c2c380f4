/*
 * Declares the JVC card structure, which supplies folder, filter, type and metadata path to
 * SimpleDeviceStructure, and the device type that creates or restores it.
 */
#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

// JVC cards: QuickTime clips in "private/JVC/CQAV/CLIP", one XML file per clip in "CQAV/INFO".
class JVCStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;
    DeviceInfo deviceInfo() const override;
    // Empty, with a warning, when clipFile is not in CQAV/CLIP or INFO is missing.
    QString metaDataFile(const QString& clipFile) override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;
};

class JVCDeviceType : public DeviceType
{
public:
    static JVCDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
