/*
 * Recognises a card by a "*.RDM" folder at its root and turns each ".R3D" file the walk meets into
 * a clip asset. createWalker empties the piece cache at the start of a listing; assetForLocation
 * then fills it folder by folder and answers later pieces of the same folder from it. A folder
 * with one piece gives a single clip, one with more gives a spanned clip over them all. The mutex
 * guards that cache and nothing else.
 */
#include "devices/cards/red/R3DStructure.h"

#include "devices/structure/StructureAsset.h"

#include <QtCore/QCoreApplication>

namespace {

QStringList r3dFolders(const QDir& folder, const QString& pattern)
{
    return folder.entryList({pattern}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace

bool R3DStructure::hasMedia() const
{
    const QDir root = rootDir();
    for (const QString& magazine : r3dFolders(root, QStringLiteral("*.RDM"))) {
        const QDir clips(root.absoluteFilePath(magazine));
        for (const QString& clip : r3dFolders(clips, QStringLiteral("*.RDC"))) {
            if (folderHasFile(QDir(clips.absoluteFilePath(clip)), {QStringLiteral("*.R3D")}))
                return true;
        }
    }
    return false;
}

DeviceInfo R3DStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "R3D");
    return info;
}

QPair<bool, int> R3DStructure::formatCode() const
{
    return {true, 15};
}

void R3DStructure::createWalker()
{
    {
        // The inner scope releases the lock before the base class starts its walk. Without this
        // clearing, a new listing would reuse piece names from the last one and miss files added
        // since.
        const std::lock_guard<std::mutex> lock(m_piecesMutex);
        m_pieces.clear();
    }
    SimpleDeviceStructure::createWalker();
}

StructureAssetPtr R3DStructure::assetForLocation(const StructureLocation& location)
{
    const QString& path = location.path();
    if (!isBelow(path, walkVideoFolderPath()) || !path.endsWith(QLatin1String("R3D"), Qt::CaseInsensitive))
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    const QString folderPath = path.left(path.lastIndexOf(QLatin1Char('/')));
    QStringList pieces;
    {
        const std::lock_guard<std::mutex> lock(m_piecesMutex);
        // The folder is listed while the lock is held, so a second caller for it waits and finds
        // the entry. The copy in pieces lets the assets be built after the lock is released.
        auto found = m_pieces.find(folderPath);
        if (found == m_pieces.end())
            found = m_pieces.insert(
                folderPath,
                QDir(folderPath).entryList({QStringLiteral("*.R3D")}, QDir::AllEntries, QDir::Name | QDir::IgnoreCase));
        pieces = *found;
    }
    if (pieces.size() < 2)
        return StructureAssetPtr(new SingleClipStructureAsset(location, {}, mediaFileType()));
    QList<StructureAssetPtr> parts;
    parts.reserve(pieces.size());
    // The location of either A_001.R3D or A_002.R3D in one folder yields the same two parts, in
    // name order.
    for (const QString& piece : qAsConst(pieces)) {
        parts << StructureAssetPtr(new SingleClipStructureAsset(
            StructureLocation(self(), folderPath + QLatin1Char('/') + piece), {}, mediaFileType()));
    }
    return StructureAssetPtr(new SpannedClipStructureAsset(parts, {}, mediaFileType()));
}

QString R3DStructure::typeName() const
{
    return QStringLiteral("R3DStructure");
}

FileType R3DStructure::mediaFileType() const
{
    return FileType::r3d();
}

QDir R3DStructure::videoFolder() const
{
    // QDir::cd leaves the folder unchanged when it fails, so without a CONTENTS folder the result
    // is the root.
    QDir folder = rootDir();
    folder.cd(QStringLiteral("CONTENTS"));
    return folder;
}

QStringList R3DStructure::videoNameFilters() const
{
    return {QStringLiteral("*.R3D")};
}

R3DDeviceType* R3DDeviceType::instance()
{
    static R3DDeviceType type;
    return &type;
}

Structure* R3DDeviceType::createStructure(const QDir& dir)
{
    if (r3dFolders(dir, QStringLiteral("*.RDM")).isEmpty())
        return nullptr;
    return new R3DStructure(dir);
}

Structure* R3DDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<R3DStructure>(form);
}
