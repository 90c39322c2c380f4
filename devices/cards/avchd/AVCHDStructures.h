/*
 * Declares two camera card layouts, each as a structure that describes the clips and a device type
 * that detects the layout and creates the structure. createStructure() gives null for a folder
 * that does not fit, and createFromJson() restores a structure from its saved form.
 */
#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

// AVCHD cards: transport-stream clips in "AVCHD/BDMV/STREAM", at the root or inside "PRIVATE".
class AVCHDStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;
    DeviceInfo deviceInfo() const override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;
};

// Cards whose camera keeps QuickTime clips in the sub-folders of "PRIVATE/PANA_GRP".
class AVCHDGRPStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;
    // Overridden because the clips are in sub-folders of videoFolder(), not directly in it.
    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;
};

// Accepts a card by its folders alone, even when the stream folder is empty.
class AVCHDDeviceType : public DeviceType
{
public:
    static AVCHDDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};

// Needs at least one QuickTime clip in a group folder besides the folder path.
class AVCHDGRPDeviceType : public DeviceType
{
public:
    static AVCHDGRPDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
