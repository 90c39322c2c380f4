#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"
#include "devices/xml/DeviceXML.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <memory>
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

// What the listing and the clip's metadata need of one clip XML, kept instead of its document.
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
    // The text of the first element of a name anywhere in the XML; absent when there is none.
    struct Text
    {
        bool present = false;
        QString value;
    };

    bool read = false; // false: the XML is missing, refused or does not parse
    QString failure; // why it was not read, fit to show ("it is missing")
    QString ownId; // the text of the document's first GlobalClipID
    QStringList otherIds; // the texts of the later GlobalClipID elements, empty ones left out
    bool hasClipName = false;
    QString clipName; // declared in P2Main/ClipContent
    int audioChannels = 0; // the Audio children of P2Main/ClipContent/EssenceList
    Relation top;
    Relation previous;
    Relation next;
    bool hasModelName = false;
    QString modelName;

    // The metadata's values, each from the first element of its name.
    Text frameRate;
    Text codec;
    Text startTimecode;
    Text duration;
    Text bitsPerSample;
    Text samplingRate;
    Text firstClipName;
    Text userClipName;
    Text firstGlobalClipId;
    Text thumbnailFormat;
    Text creationDate;
    // The attributes of the first FrameRate and Codec, empty when absent.
    QString dropFrameFlag;
    QString codecClass;
    int audioElements = 0; // every Audio element of the document

    // What these take in memory, roughly.
    qint64 sizeBytes() const;
};

// A P2 card: every clip piece is an OP-Atom picture file in CONTENTS/VIDEO, one file per audio
// channel in CONTENTS/AUDIO and a clip XML in CONTENTS/CLIP that links the pieces of a recording.
//
// Each clip XML is read in one pass, on first use, for what the listing and the clip's metadata need
// of it; that is kept, not its document, and what the card keeps together is bounded: past the bound a
// clip's XML is read again whenever it is needed, so that every clip is still listed. Each listing
// first looks whether the clip XML files changed since they were read (a file still being written
// when it was read), and reads those again. A clip whose XML cannot be read is listed as its picture
// and sound files without its metadata; one whose sound files are not all on the card is listed with
// those that are. The caches are guarded, as the metadata workers ask while the main thread lists and
// combines cards.
class P2Structure : public SimpleDeviceStructure
{
public:
    explicit P2Structure(const QDir& root);
    P2Structure();
    ~P2Structure() override;

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    Media::FileMetadata clipMetaData(const QString& clipFile) override;
    QString clipTitle(const QString& clipFile) override;
    QString clipNotice(const QString& clipFile) override;
    QString proxyFile(const QString& clipFile) override;
    QString metaDataFile(const QString& clipFile) override;
    QPair<bool, int> formatCode() const override;
    void createWalker() override;
    StructureLocation nextLocation() override;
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
    // What the card keeps of its clip XML together is bounded by this many bytes; past it a clip's
    // XML is read again whenever it is needed.
    static constexpr qint64 maxCardClipDataBytes = 32 * 1024 * 1024;
    // A clip XML names at most this many other pieces; a camera names three.
    static constexpr int maxRelatedClipIds = 16;
    // What the card keeps of its clip XML now, in bytes.
    qint64 keptClipDataBytes() const;
    // The piece a relation ("Top", "Previous", "Next") of clip's XML names.
    P2ClipRef relatedClip(const P2ClipRef& clip, const QString& relation);
    // The piece as a clip: its picture file and those of its audioChannels sound files that are on
    // the card, the missing ones warned about once.
    StructureAssetPtr clipPieceAsset(const P2ClipRef& clip, int audioChannels);

    // Whether the sound file (a name in CONTENTS/AUDIO of the card at cardRoot) is there: as the
    // last walk of that card met it, or, before any walk, as the file system has it.
    virtual bool hasAudioFile(const QString& cardRoot, const QString& fileName) const;
    // Whether the card at cardRoot (a path ending in "/") is this one, or one of a joined set.
    virtual bool holdsCard(const QString& cardRoot) const;

    // The piece's audio files in channel order, up to the first missing one: as the last walk to its
    // end met them, or, without one, as the file system has them.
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
    // Its path by the names alone; empty when the file does not lie in CONTENTS/VIDEO.
    static QString contentsPath(const QString& clipFile, const QString& name);
    // The asset of the recording the piece belongs to.
    StructureAssetPtr recordingAsset(const P2ClipRef& clip);
    struct ListedPiece;
    // The earliest piece the "Previous" relations lead back to from clip.
    P2ClipRef firstPiece(const P2ClipRef& clip);
    // The pieces of the recording from first on, as far as the "Next" relations lead; faulty when a
    // piece's XML cannot be read (the pieces before clip are then left out).
    QList<ListedPiece> walkRecording(const P2ClipRef& first, const P2ClipRef& clip, bool* faulty);
    // walkRecording, remembered for the listing when it found no fault.
    QList<ListedPiece> listedPieces(const P2ClipRef& first, const P2ClipRef& clip);
    // The piece whose XML was not read as a clip: its picture and the sound files beside it.
    StructureAssetPtr unreadPieceAsset(const P2ClipRef& clip);
    // The facts of one clip XML file, read in one pass; those of a file not read say why. The stamp
    // of the file read goes to stamp when it is given.
    static P2ClipFacts readClipFacts(const QString& path, const QString& cardRoot,
                                     DeviceXML::FileStamp* stamp = nullptr);
    // The facts of the XML file at path, whose stamp is now stamp, for a clip's metadata: this card's
    // kept ones while the file is unchanged, else read now.
    P2ClipFacts metadataFacts(const QString& path, const DeviceXML::FileStamp& stamp);
    // Forgets what was read of clip XML files that changed, appeared or went since, and the index
    // with them.
    void forgetChangedClipFiles();
    // Whether the warning of the key has not been given yet (and now counts as given).
    bool firstWarning(const QString& key);

    // One clip XML as read: its facts (unless the card's bound left them out) and the stamp of the
    // file they were read from.
    struct ReadClip
    {
        P2ClipFacts facts;
        bool kept = true;
        DeviceXML::FileStamp stamp;
        qint64 countedBytes = 0; // what it took of the card's bound
    };
    // One piece of a recording as a listing found it, without the structure that names it (the
    // structure holds this: a pointer back to it would keep it alive for ever).
    struct ListedPiece
    {
        QString name;
        QString cardRoot;
        int channels;
    };

    class P2StructurePrivate;
    std::unique_ptr<P2StructurePrivate> d;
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
