/*
 * Describes two kinds of Canon cards: DCF cards, recognised by folder name patterns, and XF cards,
 * recognised by clip groups inside "CONTENTS". The DCF part only supplies patterns, names and a
 * file type to its base classes. The XF part also decides how files become assets: the MXF files
 * of one clip folder are joined into a single spanned asset, so asking for any of those pieces
 * yields the whole recording.
 */
#include "devices/cards/canon/CanonStructures.h"

#include "devices/structure/StructureAsset.h"
#include "records/assetio/ImportExportFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

QString CanonStructure::typeName() const
{
    return QStringLiteral("CanonStructure");
}

FileType CanonStructure::mediaFileType() const
{
    return FileType::mov();
}

CanonDeviceType* CanonDeviceType::instance()
{
    static CanonDeviceType type;
    return &type;
}

// A folder such as 100EOS7D fits both the third and the last pattern, which carry different names,
// so the specific patterns are listed ahead of the general one.
CanonDeviceType::CanonDeviceType()
    : DCFDeviceType({{QStringLiteral("[0-9]{3}CANON"), QStringLiteral("Canon"), true},
                     {QStringLiteral("[0-9]{3}EOS5D"), QStringLiteral("Canon 5D"), true},
                     {QStringLiteral("[0-9]{3}EOS7D"), QStringLiteral("Canon 7D"), true},
                     {QStringLiteral("[0-9]{3}EOS.*"), QStringLiteral("Canon"), true}})
{}

Structure* CanonDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<CanonStructure>(form);
}

DCFStructure* CanonDeviceType::createDCFStructure(const DCFMatch& match, const QDir& root)
{
    return new CanonStructure(match, root);
}

namespace {

const QString canonClipGroupPattern = QStringLiteral("CLIP*");

// Used by detection and by hasMedia(), so both agree on what counts as a clip group.
QStringList canonClipGroups(const QDir& contents)
{
    return contents.entryList({canonClipGroupPattern}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// Walks two levels, group and then clip, and stops at the first clip folder in which
// folderHasFile() finds something. Empty or unreadable folders are passed over.
bool CanonXFStructure::hasMedia() const
{
    const QDir video = videoFolder();
    if (!video.exists())
        return false;
    for (const QString& group : canonClipGroups(video)) {
        QDir groupFolder(video);
        if (!groupFolder.cd(group))
            continue;
        for (const QString& clip : groupFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir clipFolder(groupFolder);
            if (clipFolder.cd(clip) && folderHasFile(clipFolder))
                return true;
        }
    }
    return false;
}

DeviceInfo CanonXFStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "Canon XF");
    return info;
}

QString CanonXFStructure::metaDataFile(const QString& clipFile)
{
    const QDir folder = QFileInfo(clipFile).absoluteDir();
    const QStringList xml = folder.entryList({QStringLiteral("*.XML")}, QDir::Files);
    // Only a single XML file can be assigned to the clip without guessing. With none or several
    // the result is empty, and the warning lists at most eight names.
    if (xml.size() != 1) {
        qCWarning(Devices::lcStructure) << "CanonXFStructure: unexpected number of XML files:" << xml.mid(0, 8);
        return {};
    }
    return folder.absoluteFilePath(xml.constFirst());
}

QPair<bool, int> CanonXFStructure::formatCode() const
{
    return {true, int(AssetIO::ImportExportCanonXFDevice)};
}

// Gives one of three kinds of asset. In a folder with A.MXF and B.MXF, asking for B gives a
// spanned clip of both, in that order; alone in its folder, B is a single clip; an XML file beside
// them is a plain single file.
StructureAssetPtr CanonXFStructure::assetForLocation(const StructureLocation& location)
{
    const QString& path = location.path();
    // The location must lie below the video folder and be an MXF file; an MXF elsewhere on the
    // card is not treated as a clip.
    if (!isBelow(path, walkVideoFolderPath()) || !path.endsWith(QLatin1String("MXF"), Qt::CaseInsensitive))
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    const QDir folder = location.fileInfo().absoluteDir();
    // Sorted by name without regard to letter case, because this order becomes the order of the
    // parts.
    const QStringList pieces = folder.entryList({QStringLiteral("*.MXF")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (pieces.size() < 2)
        return StructureAssetPtr(new SingleClipStructureAsset(location, {}, mediaFileType()));
    QList<StructureAssetPtr> parts;
    for (const QString& piece : pieces) {
        parts << StructureAssetPtr(new SingleClipStructureAsset(
            StructureLocation(self(), folder.absoluteFilePath(piece)), {}, mediaFileType()));
    }
    return StructureAssetPtr(new SpannedClipStructureAsset(parts, {}, mediaFileType()));
}

QString CanonXFStructure::typeName() const
{
    return QStringLiteral("CanonXFStructure");
}

FileType CanonXFStructure::mediaFileType() const
{
    return FileType::mxfOp1a();
}

QDir CanonXFStructure::videoFolder() const
{
    QDir folder = rootDir();
    folder.cd(QStringLiteral("CONTENTS"));
    return folder;
}

QStringList CanonXFStructure::videoNameFilters() const
{
    return {QStringLiteral("*.MXF")};
}

CanonXFDeviceType* CanonXFDeviceType::instance()
{
    static CanonXFDeviceType type;
    return &type;
}

Structure* CanonXFDeviceType::createStructure(const QDir& dir)
{
    QDir contents(dir);
    // A successful cd() has already moved contents into "CONTENTS" when the groups are listed. One
    // group folder is enough here; whether it holds clips is left to hasMedia().
    if (!contents.cd(QStringLiteral("CONTENTS")) || canonClipGroups(contents).isEmpty())
        return nullptr;
    return new CanonXFStructure(dir);
}

Structure* CanonXFDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<CanonXFStructure>(form);
}
