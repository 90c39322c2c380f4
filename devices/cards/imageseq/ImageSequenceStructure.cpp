/*
 * Treats a folder of numbered stills as one clip. createStructure accepts a folder when
 * ImageSeqDir counts frames in it, and stores the file type found there. That type's suffixes
 * later decide in assetForLocation which files are frames, and every frame or sound file of the
 * sequence yields an asset with the same full lists. The type is saved and restored with the
 * structure, since the root alone does not carry it.
 */
#include "devices/cards/imageseq/ImageSequenceStructure.h"

#include "devices/DevicesLogging.h"
#include "media/reader/imagesequence/ImageSeqDir.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>

ImageSequenceStructureAsset::ImageSequenceStructureAsset(const QList<StructureLocation>& images,
                                                         const QList<StructureLocation>& sounds,
                                                         const FileType& fileType)
    : m_images(images)
    , m_sounds(sounds)
    , m_fileType(fileType)
{}

QList<StructureLocation> ImageSequenceStructureAsset::locations() const
{
    return m_images + m_sounds;
}

QList<StructureLocation> ImageSequenceStructureAsset::locationsOf(const StructurePtr& structure, const QDir& folder,
                                                                  const QStringList& names)
{
    QList<StructureLocation> locations;
    locations.reserve(names.size());
    for (const QString& name : names)
        locations << StructureLocation(structure, folder.absoluteFilePath(name));
    return locations;
}

QStringList ImageSequenceStructureAsset::framesIn(const QDir& folder, const QString& filter)
{
    // Unsorted, because sortFrameNames puts the list in order straight after and sorting here
    // would be wasted work.
    QStringList names = folder.entryList({filter}, QDir::Files, QDir::Unsorted);
    Media::ImageSeqDir::sortFrameNames(names);
    return names;
}

QList<StructureLocation> ImageSequenceStructureAsset::soundsIn(const StructurePtr& structure, const QDir& folder)
{
    return locationsOf(structure, folder,
                       folder.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

ImageSequenceStructure::ImageSequenceStructure()
    : LeafStructure(QDir(), 0)
{}

ImageSequenceStructure::ImageSequenceStructure(const QDir& root, const FileType& fileType)
    : LeafStructure(root, 0)
    , m_fileType(fileType)
{}

bool ImageSequenceStructure::hasMedia() const
{
    // Needs no look at the disk: createStructure has already turned away folders without frames.
    return true;
}

DeviceInfo ImageSequenceStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "Image Sequence");
    return info;
}

StructureAssetPtr ImageSequenceStructure::assetForLocation(const StructureLocation& location)
{
    const QDir root = rootDir();
    qCDebug(Devices::lcStructure) << "loc:" << location.path() << root.absolutePath();
    // suffix() is the text after the last dot, so "shot.0001.DPX" gives "dpx". The lower case is
    // needed for the comparisons with "wav" and the type's suffixes below.
    const QString suffix = QFileInfo(location.path()).suffix().toLower();
    const QStringList typeSuffixes = m_fileType.suffixes();
    const QString wav = QStringLiteral("wav");
    if (suffix != wav && !typeSuffixes.contains(suffix))
        return StructureAssetPtr(new SingleFileStructureAsset(location));

    // The suffix with the most frames makes the sequence; on a tie the type's earlier suffix.
    QString keptSuffix;
    QStringList images;
    for (const QString& typeSuffix : typeSuffixes) {
        QStringList names = ImageSequenceStructureAsset::framesIn(root, QStringLiteral("*.") + typeSuffix);
        if (names.size() > images.size()) {
            images = std::move(names);
            keptSuffix = typeSuffix;
        }
    }
    // Frames of the losing suffix stay single files. If a type has the suffixes "jpg" and "jpeg"
    // and the folder holds 3 and 5 of them, "jpeg" is kept and each "jpg" file is offered alone.
    // Sound files pass, as they belong to whichever suffix wins.
    if (suffix != wav && suffix != keptSuffix)
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    // Reached by a sound file in a folder without frames; an image suffix has already left above,
    // because keptSuffix is then still empty.
    if (images.isEmpty()) {
        qCWarning(Devices::lcStructure) << "ImageSequenceStructure: no images for" << location.path();
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    }
    return StructureAssetPtr(
        new ImageSequenceStructureAsset(ImageSequenceStructureAsset::locationsOf(self(), root, images),
                                        ImageSequenceStructureAsset::soundsIn(self(), root), m_fileType));
}

bool ImageSequenceStructure::isPlainFolder() const
{
    return true;
}

QVariant ImageSequenceStructure::toVariant() const
{
    // Adds to the base class's map instead of nesting it, so that LeafStructure::fromVariant can
    // read its own keys from the same form.
    QVariantMap map = LeafStructure::toVariant().toMap();
    map.insert(QStringLiteral("file_type"), m_fileType.name());
    return map;
}

bool ImageSequenceStructure::fromVariant(const QVariant& form)
{
    if (!LeafStructure::fromVariant(form))
        return false;
    const QVariantMap map = form.toMap();
    const auto fileType = map.constFind(QStringLiteral("file_type"));
    // A form without "file_type" is still accepted and leaves m_fileType as it was constructed.
    if (fileType != map.constEnd())
        m_fileType = FileType::fromSuffix(fileType->toString());
    return true;
}

QString ImageSequenceStructure::typeName() const
{
    return QStringLiteral("ImageSequenceStructure");
}

ImageSequenceDeviceType* ImageSequenceDeviceType::instance()
{
    static ImageSequenceDeviceType type;
    return &type;
}

Structure* ImageSequenceDeviceType::createStructure(const QDir& dir)
{
    // The braces matter: with parentheses around QDir(dir) this line would declare a function
    // instead of an object.
    const Media::ImageSeqDir sequence{QDir(dir)};
    if (sequence.count() == 0)
        return nullptr;
    return new ImageSequenceStructure(dir, sequence.fileType());
}

Structure* ImageSequenceDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<ImageSequenceStructure>(form);
}
