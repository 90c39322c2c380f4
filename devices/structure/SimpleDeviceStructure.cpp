#include "devices/structure/SimpleDeviceStructure.h"

#include "devices/structure/StructureAsset.h"

#include <QtCore/QDirIterator>

namespace {

// The text after the last dot of the file name, without making a QFileInfo per walked file.
QString walkedFileSuffix(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) ? path.mid(dot + 1) : QString();
}

} // namespace

bool folderHasFile(const QDir& folder, const QStringList& nameFilters)
{
    return QDirIterator(folder.absolutePath(), nameFilters, QDir::Files).hasNext();
}

bool SimpleVideoFolder::hasVideo() const
{
    const QDir folder = videoFolder();
    if (!folder.exists())
        return false;
    return folderHasFile(folder, videoNameFilters());
}

SimpleDeviceStructure::SimpleDeviceStructure(const QDir& root)
    : LeafStructure(root)
{}

SimpleDeviceStructure::SimpleDeviceStructure() = default;

bool SimpleDeviceStructure::hasMedia() const
{
    return hasVideo();
}

void SimpleDeviceStructure::createWalker()
{
    LeafStructure::createWalker();
    m_walkVideoFolder = videoFolder().absolutePath();
}

QString SimpleDeviceStructure::walkVideoFolderPath() const
{
    return m_walkVideoFolder.isEmpty() ? videoFolder().absolutePath() : m_walkVideoFolder;
}

StructureAssetPtr SimpleDeviceStructure::assetForLocation(const StructureLocation& location)
{
    if (isBelow(location.path(), walkVideoFolderPath())
        && FileType::fromSuffix(walkedFileSuffix(location.path())).isMedia())
        return QSharedPointer<SingleClipStructureAsset>::create(location, QList<StructureLocation>(), mediaFileType());
    return QSharedPointer<SingleFileStructureAsset>::create(location);
}

QString SimpleDeviceStructure::typeName() const
{
    return QStringLiteral("SimpleDeviceStructure");
}

QDir SimpleDeviceStructure::enterFolders(const QStringList& names) const
{
    QDir folder = rootDir();
    for (const QString& name : names)
        folder.cd(name);
    return folder;
}
