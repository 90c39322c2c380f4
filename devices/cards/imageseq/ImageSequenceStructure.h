#pragma once

#include "core/filetype/FileType.h"
#include "devices/structure/LeafStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QList>

// A numbered run of still images played as one clip, with the sound files beside it.
class ImageSequenceStructureAsset : public StructureAsset
{
public:
    ImageSequenceStructureAsset(const QList<StructureLocation>& images, const QList<StructureLocation>& sounds,
                                const FileType& fileType);
    // The images, then the sounds.
    QList<StructureLocation> locations() const override;

    const QList<StructureLocation>& images() const { return m_images; }
    const QList<StructureLocation>& sounds() const { return m_sounds; }
    const FileType& fileType() const { return m_fileType; }

    // The locations of the named files of folder, for structure, in the order given.
    static QList<StructureLocation> locationsOf(const StructurePtr& structure, const QDir& folder,
                                                const QStringList& names);
    // The plain files of folder matching filter, in frame order.
    static QStringList framesIn(const QDir& folder, const QString& filter);
    // The "*.wav" files of folder as locations of structure, in name order ignoring case.
    static QList<StructureLocation> soundsIn(const StructurePtr& structure, const QDir& folder);

private:
    QList<StructureLocation> m_images;
    QList<StructureLocation> m_sounds;
    FileType m_fileType;
};

// A folder holding one image sequence; only the root's own files are walked.
class ImageSequenceStructure : public LeafStructure
{
public:
    ImageSequenceStructure();
    ImageSequenceStructure(const QDir& root, const FileType& fileType);

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    bool isPlainFolder() const override;
    QVariant toVariant() const override;
    bool fromVariant(const QVariant& form) override;
    QString typeName() const override;

    const FileType& fileType() const { return m_fileType; }

private:
    FileType m_fileType;
};

class ImageSequenceDeviceType : public DeviceType
{
public:
    static ImageSequenceDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
