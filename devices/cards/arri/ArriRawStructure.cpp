/*
 * Recognises a recording by its frame-size folder and presents its frames and sounds as one asset.
 * The device type only checks that such a folder can be entered; hasMedia() looks for actual
 * frames. assetForLocation() collects frames and sounds from the root, not from the location, so
 * any frame of the recording leads to the same set of files.
 */
#include "devices/cards/arri/ArriRawStructure.h"

#include "devices/DevicesLogging.h"
#include "devices/cards/imageseq/ImageSequenceStructure.h"
#include "records/assetio/ImportExportFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace {

const QString frameFilter = QStringLiteral("*.ari");

// The first frame-size folder of root that can be entered; false when there is none.
bool enterResolutionFolder(QDir& folder)
{
    // QDir::cd() leaves the folder unchanged when it fails, so each name is tried from the same
    // root, and after false the folder is still that root.
    for (const QString& name : ArriRawStructure::resolutionFolders()) {
        if (folder.cd(name))
            return true;
    }
    return false;
}

} // namespace

const QStringList& ArriRawStructure::resolutionFolders()
{
    static const QStringList names{QStringLiteral("2880x2160"), QStringLiteral("2880x1620"),
                                   QStringLiteral("3414x2198"), QStringLiteral("3424x2202"),
                                   QStringLiteral("6560x3100")};
    return names;
}

bool ArriRawStructure::hasMedia() const
{
    for (const QString& name : resolutionFolders()) {
        // Taken anew for each name, because a successful cd() moves it. An empty frame-size folder
        // therefore does not hide frames in a later one.
        QDir folder = rootDir();
        if (folder.cd(name) && !folder.entryList({frameFilter}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

DeviceInfo ArriRawStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "ArriRaw");
    return info;
}

// Goes from the frame's folder to the "xml" folder beside it: 2880x1620/A001.0001.ari gives
// xml/A001.xml. The result is empty when that folder cannot be entered; whether the file itself
// exists is not checked.
QString ArriRawStructure::metaDataFile(const QString& path)
{
    const QFileInfo file(path);
    QDir folder = file.absoluteDir();
    if (!folder.cdUp() || !folder.cd(QStringLiteral("xml")))
        return {};
    // Frames whose names differ only after the first dot share one file.
    return folder.absoluteFilePath(file.fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".xml"));
}

QPair<bool, int> ArriRawStructure::formatCode() const
{
    return {true, AssetIO::ImportExportARRIDevice};
}

StructureAssetPtr ArriRawStructure::assetForLocation(const StructureLocation& location)
{
    qCDebug(Devices::lcStructure) << "loc:" << location.path() << rootDir().absolutePath();
    // Without this early return a metadata file would come back as the whole image sequence.
    if (QFileInfo(location.path()).suffix().toLower() == QLatin1String("xml"))
        return StructureAssetPtr(new SingleFileStructureAsset(location));

    QDir frames = rootDir();
    enterResolutionFolder(frames); // without one, the root itself
    const QStringList images = ImageSequenceStructureAsset::framesIn(frames, frameFilter);
    QList<StructureLocation> sounds;
    QDir wav = rootDir();
    // Sound is optional; without this folder the list stays empty.
    if (wav.cd(QStringLiteral("wav")))
        sounds = ImageSequenceStructureAsset::soundsIn(self(), wav);
    if (images.isEmpty()) {
        qCWarning(Devices::lcStructure) << "ArriRawStructure: no images for" << location.path();
        // With no frames to build a sequence from, the caller still gets an asset for the file it
        // asked about.
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    }
    return StructureAssetPtr(new ImageSequenceStructureAsset(
        ImageSequenceStructureAsset::locationsOf(self(), frames, images), sounds, FileType::ari()));
}

QString ArriRawStructure::typeName() const
{
    return QStringLiteral("ArriRawStructure");
}

ArriRawDeviceType* ArriRawDeviceType::instance()
{
    static ArriRawDeviceType type;
    return &type;
}

Structure* ArriRawDeviceType::createStructure(const QDir& dir)
{
    QDir folder(dir);
    if (!enterResolutionFolder(folder))
        return nullptr;
    // Gets the recording's root, not the frame-size folder entered above, since "wav" and the
    // frame-size folders are looked up from the root.
    return new ArriRawStructure(dir);
}

Structure* ArriRawDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<ArriRawStructure>(form);
}
