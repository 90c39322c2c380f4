#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtXml/QDomDocument>

#include <mutex>

// One piece of a P2 recording: its clip name, the card that holds it (a root path ending in "/") and
// the structure its locations are to name. Invalid: no such piece.
struct P2ClipRef
{
    P2ClipRef() = default;
    P2ClipRef(const QString& clipName, const QString& root, const StructurePtr& owner);

    bool isValid() const { return !name.isEmpty() && !cardRoot.isEmpty() && structure; }

    QString name;
    QString cardRoot;
    StructurePtr structure;
};

// A P2 card: every clip piece is an OP-Atom picture file in CONTENTS/VIDEO, one file per audio
// channel in CONTENTS/AUDIO and a clip XML in CONTENTS/CLIP that links the pieces of a recording.
//
// The clip XML files are read once each and indexed on first use; the caches are guarded, as the
// metadata workers ask while the main thread lists and combines cards.
class P2Structure : public SimpleDeviceStructure
{
public:
    explicit P2Structure(const QDir& root);
    P2Structure();

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    Media::FileMetadata clipMetaData(const QString& clipFile) override;
    QString clipTitle(const QString& clipFile) override;
    QString proxyFile(const QString& clipFile) override;
    QString metaDataFile(const QString& clipFile) override;
    QPair<bool, int> formatCode() const override;
    void createWalker() override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    StructurePtr combineWith(const StructurePtr& other) override;
    QString typeName() const override;

    virtual P2ClipRef clipForLocation(const StructureLocation& location);
    virtual P2ClipRef getClip(const QString& clipName, const QString& globalClipId);
    virtual QDomDocument clipDocument(const P2ClipRef& clip);
    virtual QSet<QString> internalIds();
    virtual QSet<QString> externalIds();

    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;

    // Fills the clip index (ids on this card, ids it refers to, declared names to files).
    void getClipIds();
    // The piece a relation ("Top", "Previous", "Next") of clip's XML names.
    P2ClipRef relatedClip(const P2ClipRef& clip, const QString& relation);
    StructureAssetPtr clipPieceAsset(const P2ClipRef& clip, int audioChannels);

    // The piece's audio files in channel order, up to the first missing one.
    QStringList audioFiles(const QString& clipFile) const;
    // The thumbnail's path; empty when the ICON folder is missing.
    QString thumbnailFile(const QString& clipFile, const QString& format) const;

protected:
    // The card root's absolute path ending in "/".
    QString cardRootPath() const;

private:
    // The picture file's CONTENTS sub-folder (CLIP, AUDIO, ICON, PROXY); false when the file does not
    // lie in CONTENTS/VIDEO or the sub-folder is missing.
    static bool contentsFolder(const QString& clipFile, const QString& name, QDir* folder);
    StructureAssetPtr recordingAsset(const StructureLocation& location, const P2ClipRef& clip);

    // Guards the caches below (recursive: the index reads documents through the same lock).
    mutable std::recursive_mutex m_cacheMutex;
    QHash<QString, QDomDocument> m_clipDocuments;
    QSet<QString> m_internalClipIds;
    QSet<QString> m_externalClipIds;
    QMap<QString, QString> m_clipFiles;
    // The recording asset of each piece ("root|name") during one listing, so that the other files of
    // a long recording do not walk it again.
    QHash<QString, StructureAssetPtr> m_listingAssets;
};

// The catalogue's internal name of a P2 clip's picture encoding, from the clip XML's codec text and
// class and its frame-rate text; empty when the combination is not one a P2 camera writes.
QString p2EncodingName(const QString& codec, const QString& codecClass, const QString& frameRateText,
                       const Media::FrameRate& rate);

class P2DeviceType : public DeviceType
{
public:
    static P2DeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
