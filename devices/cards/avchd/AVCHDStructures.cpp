/*
 * Recognises two card layouts and tells their structures where the clips lie, how they are named
 * and which file type they have. A device type walks the required folders from the given directory
 * and creates a structure only when the walk succeeds; the structure later walks the same path
 * from its root. Both sides use the path lists below, so changing one changes detection and lookup
 * together.
 */
#include "devices/cards/avchd/AVCHDStructures.h"

#include <QtCore/QCoreApplication>

namespace {

const QString avchdPrivateFolder = QStringLiteral("PRIVATE");
const QStringList avchdStreamPath = {QStringLiteral("AVCHD"), QStringLiteral("BDMV"), QStringLiteral("STREAM")};
const QStringList panaGroupPath = {QStringLiteral("PRIVATE"), QStringLiteral("PANA_GRP")};

// Looks the text up in the "Device" translation context at run time; without a translation it
// comes back unchanged.
DeviceInfo formatOnly(const char* format)
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", format);
    return info;
}

// A sub-folder of folder (in name order, letter case ignored) that holds a QuickTime clip.
bool panaGroupHasClip(const QDir& folder)
{
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // A fresh copy for each name, because cd() moves the object it is called on.
        QDir group(folder);
        if (group.cd(name) && folderHasFile(group, {QStringLiteral("*.MOV")}))
            return true;
    }
    return false;
}

} // namespace

DeviceInfo AVCHDStructure::deviceInfo() const
{
    return formatOnly("AVCHD");
}

QString AVCHDStructure::typeName() const
{
    return QStringLiteral("AVCHDStructure");
}

FileType AVCHDStructure::mediaFileType() const
{
    return FileType::mp2ts();
}

QDir AVCHDStructure::videoFolder() const
{
    QStringList path = avchdStreamPath;
    // With "PRIVATE" present the path is PRIVATE/AVCHD/BDMV/STREAM, and an "AVCHD" folder at the
    // root is not considered.
    if (rootDir().exists(avchdPrivateFolder))
        path.prepend(avchdPrivateFolder);
    return enterFolders(path);
}

QStringList AVCHDStructure::videoNameFilters() const
{
    return {QStringLiteral("*.MTS")};
}

// The clips lie one level below videoFolder(), so its sub-folders are searched and not the folder
// itself.
bool AVCHDGRPStructure::hasMedia() const
{
    const QDir folder = videoFolder();
    return folder.exists() && panaGroupHasClip(folder);
}

DeviceInfo AVCHDGRPStructure::deviceInfo() const
{
    return formatOnly("AVCHDGRP");
}

QString AVCHDGRPStructure::typeName() const
{
    return QStringLiteral("AVCHDGRPStructure");
}

FileType AVCHDGRPStructure::mediaFileType() const
{
    return FileType::mov();
}

QDir AVCHDGRPStructure::videoFolder() const
{
    return enterFolders(panaGroupPath);
}

QStringList AVCHDGRPStructure::videoNameFilters() const
{
    return {QStringLiteral("*.MOV")};
}

AVCHDDeviceType* AVCHDDeviceType::instance()
{
    static AVCHDDeviceType type;
    return &type;
}

Structure* AVCHDDeviceType::createStructure(const QDir& dir)
{
    QDir folder(dir);
    // Follows the same rule as videoFolder(): once "PRIVATE" exists, the stream path has to be
    // inside it.
    if (folder.exists(avchdPrivateFolder) && !folder.cd(avchdPrivateFolder))
        return nullptr;
    for (const QString& name : avchdStreamPath) {
        if (!folder.cd(name))
            return nullptr;
    }
    // Passes the card root, because videoFolder() starts its own walk there.
    return new AVCHDStructure(dir);
}

Structure* AVCHDDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<AVCHDStructure>(form);
}

AVCHDGRPDeviceType* AVCHDGRPDeviceType::instance()
{
    static AVCHDGRPDeviceType type;
    return &type;
}

Structure* AVCHDGRPDeviceType::createStructure(const QDir& dir)
{
    QDir folder(dir);
    for (const QString& name : panaGroupPath) {
        if (!folder.cd(name))
            return nullptr;
    }
    // The folder path alone is not enough; without a clip in one of the groups the card is
    // declined.
    if (!panaGroupHasClip(folder))
        return nullptr;
    qCDebug(Devices::lcStructure) << "AVCHDGRPDeviceType - treat as PanaGRP";
    return new AVCHDGRPStructure(dir);
}

Structure* AVCHDGRPDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<AVCHDGRPStructure>(form);
}
