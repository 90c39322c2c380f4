#pragma once

#include "core/filetype/FileType.h"
#include "devices/structure/LeafStructure.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QHash>
#include <QtXml/QDomDocument>

#include <mutex>
#include <optional>

// An XDCAM EX card: clips below "BPAV/CLPR", one folder per clip or side by side, described by the
// media profile "BPAV/MEDIAPRO.XML", which joins the files of a split recording. The groups of files
// that make one clip are read from the profile once, under a lock: metadata workers and the listing
// may ask at the same time.
class XDCamEXStructure : public LeafStructure
{
public:
    explicit XDCamEXStructure(const QDir& root);
    XDCamEXStructure();

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    Media::FileMetadata clipMetaData(const QString& clipFile) override;
    QString clipTitle(const QString& clipFile) override;
    QString metaDataFile(const QString& clipFile) override;
    QPair<bool, int> formatCode() const override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    QVariant toVariant() const override;
    bool fromVariant(const QVariant& form) override;
    QString typeName() const override;

    virtual FileType mediaFileType() const;
    virtual QDir clipFolder() const;

    // The location of a clip file named in the media profile; null for a name that is not a clip
    // file of this card or could leave the clip folder.
    StructureLocation videoLocationForName(const QString& name);
    // The groups of clip file names, read from the media profile when not yet known.
    QList<QStringList> relatedLists();

    bool inClipFolders() const { return m_inClipFolders; }
    QString extension() const { return m_extension; }

private:
    void loadRelatedLists();

    mutable std::mutex m_listsMutex;
    std::optional<QList<QStringList>> m_relatedLists;
    QHash<QString, int> m_groupOfName; // file name to its first group
    FileType m_containerType;
    QString m_extension;
    bool m_inClipFolders = true;
};

// The groups of clip file names that a media profile describes (the profile's "Material" entries
// of the given clip file extension): split recordings first, then every other file alone.
QList<QStringList> xdcamEXRelatedLists(const QDomDocument& mediaProfile, const QString& extension);

class XDCamEXDeviceType : public DeviceType
{
public:
    static XDCamEXDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
