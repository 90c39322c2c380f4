#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>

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

// What the listing needs of one clip XML, kept instead of its document.
struct P2ClipFacts
{
    // The name and global clip id a relation ("Top", "Previous", "Next") gives; absent when either
    // element is missing.
    struct Relation
    {
        bool present = false;
        QString clipName;
        QString globalClipId;
    };

    bool read = false; // false: the XML is missing, refused or does not parse
    QString ownId; // the text of the document's first GlobalClipID
    QStringList otherIds; // the texts of the later GlobalClipID elements, empty ones left out
    bool hasClipName = false;
    QString clipName; // declared in P2Main/ClipContent
    int audioChannels = 0;
    Relation top;
    Relation previous;
    Relation next;
    bool hasModelName = false;
    QString modelName;
};

// A P2 card: every clip piece is an OP-Atom picture file in CONTENTS/VIDEO, one file per audio
// channel in CONTENTS/AUDIO and a clip XML in CONTENTS/CLIP that links the pieces of a recording.
//
// The clip XML files are read once each and indexed on first use; what the listing needs of them is
// kept, not their documents, and all of a card's clip XML read together is bounded. Each listing
// first looks whether the clip XML files changed since they were read (a file still being written
// when it was read), and reads those again. The caches are guarded, as the metadata workers ask
// while the main thread lists and combines cards.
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
    virtual P2ClipFacts clipFacts(const P2ClipRef& clip);
    virtual QSet<QString> internalIds();
    virtual QSet<QString> externalIds();

    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;

    // Fills the clip index (ids on this card, ids it refers to, declared names to files).
    void getClipIds();
    // The clip XML of all a card's pieces is read up to this many bytes together; the rest count as
    // unreadable.
    static constexpr qint64 maxCardClipDataBytes = 32 * 1024 * 1024;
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
    // Forgets what was read of clip XML files that changed, appeared or went since, and the index
    // with them.
    void forgetChangedClipFiles();

    // One clip XML as read: its facts and the size and time of the file they were read from.
    struct ReadClip
    {
        P2ClipFacts facts;
        qint64 sizeBytes = -1;
        QDateTime modified;
        qint64 countedBytes = 0; // what it took of the card's budget
    };
    // One piece of a recording as a listing found it, without the structure that names it (the
    // structure holds this: a pointer back to it would keep it alive for ever).
    struct ListedPiece
    {
        QString name;
        QString cardRoot;
        int channels;
    };

    // Guards the caches below (recursive: the index reads clip XML through the same lock).
    mutable std::recursive_mutex m_cacheMutex;
    QHash<QString, ReadClip> m_clipFacts;
    qint64 m_clipDataBytes = 0;
    bool m_budgetReported = false;
    QSet<QString> m_internalClipIds;
    QSet<QString> m_externalClipIds;
    QMap<QString, QString> m_clipFiles;
    // The pieces of each recording by its first piece ("root|name") during one listing, so that the
    // other files of a long recording do not walk it again.
    QHash<QString, QList<ListedPiece>> m_listingPieces;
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
