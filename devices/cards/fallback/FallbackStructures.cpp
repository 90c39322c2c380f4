/*
 * Supplies the structures for folders that match no card layout: one treats the whole folder as a
 * card of unknown format, the other as a plain list of files. Neither device type inspects the
 * folder, so createStructure succeeds for whatever it is given and must be tried after types that
 * can refuse. Both structures likewise report media without looking for it.
 */
#include "devices/cards/fallback/FallbackStructures.h"

#include "devices/structure/StructureAsset.h"

#include <QtCore/QCoreApplication>

UnknownStructure::UnknownStructure(const QDir& root)
    : SimpleDeviceStructure(root)
{}

UnknownStructure::UnknownStructure() = default;

bool UnknownStructure::hasMedia() const
{
    return true;
}

bool UnknownStructure::isUnknown() const
{
    return true;
}

DeviceInfo UnknownStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "[unknown format]");
    return info;
}

QString UnknownStructure::typeName() const
{
    return QStringLiteral("UnknownStructure");
}

FileType UnknownStructure::mediaFileType() const
{
    return {};
}

QDir UnknownStructure::videoFolder() const
{
    // No layout is known, so the root itself serves as the video folder and the "*.*" filter does
    // not narrow by file type.
    return rootDir();
}

QStringList UnknownStructure::videoNameFilters() const
{
    return {QStringLiteral("*.*")};
}

FolderStructure::FolderStructure(const QDir& root)
    : LeafStructure(root, 0)
{
    // The category's enabled check comes first, so the path is resolved on disk only when this
    // logging is on. The default constructor logs nothing, so an object made that way shows up
    // only in the destructor's line.
    qCDebug(Devices::lcStructure) << "FolderStructure:" << rootDir().canonicalPath();
}

FolderStructure::FolderStructure()
    : LeafStructure(QDir(QString()), 0)
{}

FolderStructure::~FolderStructure()
{
    qCDebug(Devices::lcStructure) << "~FolderStructure:" << rootDir().canonicalPath();
}

bool FolderStructure::hasMedia() const
{
    return true;
}

DeviceInfo FolderStructure::deviceInfo() const
{
    DeviceInfo info;
    // A plain folder has no format name, so its path with links resolved stands in; it is empty
    // when the folder does not exist.
    info.format = rootDir().canonicalPath();
    return info;
}

StructureAssetPtr FolderStructure::assetForLocation(const StructureLocation& location)
{
    // Each file is an asset of its own, with no grouping into clips and no check of its name.
    return QSharedPointer<SingleFileStructureAsset>::create(location);
}

bool FolderStructure::isPlainFolder() const
{
    return true;
}

QString FolderStructure::typeName() const
{
    return QStringLiteral("FolderStructure");
}

UnknownDeviceType* UnknownDeviceType::instance()
{
    static UnknownDeviceType type;
    return &type;
}

Structure* UnknownDeviceType::createStructure(const QDir& dir)
{
    return new UnknownStructure(dir);
}

Structure* UnknownDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<UnknownStructure>(form);
}

FolderDeviceType* FolderDeviceType::instance()
{
    static FolderDeviceType type;
    return &type;
}

Structure* FolderDeviceType::createStructure(const QDir& dir)
{
    return new FolderStructure(dir);
}

Structure* FolderDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<FolderStructure>(form);
}
