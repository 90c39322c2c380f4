#pragma once

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"
#include "media/format/AspectRatio.h"
#include "media/format/FrameFormat.h"
#include "media/format/FrameSize.h"
#include "media/time/Timecode.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <memory>

// One row of any asset list: a clip, a group of clips, a sequence, an image, a file, or a log entry
// or marker of a clip. Stores own the entries; everyone else copies them. Values read from the
// assets are cached until the asset's change counter moves.
class AssetEntry
{
public:
    AssetEntry() = default;
    explicit AssetEntry(Quarn::ClipPtr clip);
    // A log entry row.
    AssetEntry(Quarn::ClipPtr clip, int logEntryId, QString name, Media::Timecode in, Media::Timecode out,
               QString comment, QString thumbnailName);
    // A marker row.
    AssetEntry(Quarn::ClipPtr clip, int markerId, QString name, Media::Timecode time, QColor color);
    AssetEntry(Quarn::ClipPtr clip, int logEntryId, int markerId);
    explicit AssetEntry(QList<Quarn::ClipPtr> clips);
    explicit AssetEntry(Quarn::FilePtr file);
    explicit AssetEntry(Quarn::ImagePtr image);
    AssetEntry(Quarn::SequencePtr sequence, int projectId);
    // Copies take the assets, ids, times, texts, marks and pictures; not the caches, the thumbnail
    // name or the span sequence.
    AssetEntry(const AssetEntry& other);
    AssetEntry& operator=(const AssetEntry& other);
    ~AssetEntry();

    // The first of clip, sequence, image and file that is set.
    Quarn::AssetPtr asset() const;
    bool isValid() const;
    bool hasValidClip() const;
    bool hasValidSequence() const;
    bool hasValidImage() const;
    bool hasValidFile() const;
    bool isLogEntry() const { return logEntryId > 0; }
    bool isMarker() const { return markerId > 0; }
    bool isVirtualSubclip();

    // The entry's own times, else the clip's or the sequence's; null for other rows.
    Media::Timecode inTime() const;
    Media::Timecode outTime() const;
    // Inclusive, in the in time's rate; null unless both times are known.
    Media::Timecode duration() const;
    // Upper-cased file type, MXF told apart by operational pattern.
    QString formatName();
    // -1/-1 (display) when nothing tells; not cached.
    Media::AspectRatio aspectRatio();

    // Cached until the asset's change counter moves; a value without a source is asked again.
    QString name();
    int statusFlags();
    qint64 fileSize();
    QString fileType();
    QDateTime created();
    QDateTime modified();
    Media::FrameFormat frameFormat();
    // -1 when no size is known.
    int frameWidth();
    int frameHeight();
    QString videoCodec();
    QString scene();
    QString take();
    QString tape();
    QString project();
    // Each text once, in no defined order.
    QStringList locationDirectories();
    QStringList mediaSpaceNames();
    // Tape names of tape backups, "Disk" for any other backup.
    QStringList backupNames();

    // Copies of the records, not cached.
    Quarn::FileLocationData primaryFileLocation() const;
    QList<Quarn::FileLocationData> fileLocations() const;
    // For a clip, the locations of that kind of its video, then audio, then data files, each file once;
    // else those of the image's or the file's record.
    QList<Quarn::LocationData> locations() const;
    QList<Quarn::LocationData> goneLocations() const;
    QList<Quarn::LocationData> archiveLocations() const;

    // Local media: a clip, image or file (each that is valid, in that order) that is local, or online
    // and reachable on a mounted media space.
    bool hasAccessibleMedia() const;
    // Shows the row's file in the file manager: the row's own location first, then the clip's local or
    // mounted file, the image's or the file's mounted file. False when no path was found.
    bool showInExplorer() const;
    // Opens the clip's local or mounted file, else the image's or file's mounted file, with the
    // desktop's default application. False when no path was found or the desktop has no program to open
    // it; the user is then told why (Assets::UnopenedFiles).
    bool openFile() const;

    // valueChanged of the clip, image and file, each that is set; a null receiver connects nothing.
    void connectValueChanged(QObject* receiver, const char* slot) const;
    void disconnectValueChanged(QObject* receiver, const char* slot) const;

    // The plain thumbnail: a named one fetched once, else the clip's, sequence's or image's own.
    QPixmap thumbnail();
    // The picture as lists show it, made once between drops.
    QPixmap pixmap();
    void setMarkerColor(const QColor& color);
    // A named thumbnail that thumbnail() fetches once; empty when none is waiting.
    QString thumbnailName() const;
    void setThumbnailName(const QString& name);
    // The pictures as made so far, without making them; setting one stands in for making it.
    QPixmap thumbnailPixmap() const;
    void setThumbnailPixmap(const QPixmap& picture);
    QPixmap decoratedPixmap() const;
    void setDecoratedPixmap(const QPixmap& picture);
    void clearPixmaps();

    // Same assets and the same ids; names, times, pictures and caches are not compared.
    bool operator==(const AssetEntry& other) const;
    bool operator!=(const AssetEntry& other) const { return !(*this == other); }

    Quarn::SequencePtr sequence;
    Quarn::ClipPtr clip;
    QList<Quarn::ClipPtr> clips;
    Quarn::ImagePtr image;
    Quarn::FilePtr file;
    Quarn::SequencePtr spanSequence;
    int logEntryId = -1;
    int markerId = -1;
    int projectId = -1;
    Media::Timecode entryIn;
    Media::Timecode entryOut;
    QString entryComment;
    QColor markerColor;
    QString entryName;
    bool staleMark = false;
    // Shares one empty record until a row sets its own.
    Quarn::LocationData location = noLocation();
    QUuid searchId;
    // What the row's source could not tell of it, in words for the user (a card's clip without its
    // card metadata); empty when nothing is amiss.
    QString notice;

private:
    struct Cache
    {
        int seenChangeCount = -1;
        bool hasName = false;
        QString name;
        bool hasStatus = false;
        int statusFlags = 0;
        bool hasFileSize = false;
        qint64 fileSize = 0;
        bool hasVirtualParent = false;
        int virtualParent = -1;
        bool hasFileType = false;
        QString fileType;
        bool hasCreated = false;
        QDateTime created;
        bool hasModified = false;
        QDateTime modified;
        bool hasFrameFormat = false;
        Media::FrameFormat frameFormat;
        bool hasFrameSize = false;
        Media::FrameSize frameSize;
        bool hasVideoCodec = false;
        QString videoCodec;
        bool hasScene = false;
        QString scene;
        bool hasTake = false;
        QString take;
        bool hasTape = false;
        QString tape;
        bool hasProject = false;
        QString project;
        bool hasLocationSets = false;
        QStringList locationDirectories;
        QStringList mediaSpaceNames;
        QStringList backupNames;
    };
    // The clip's local or mounted file, else the valid image's or file's mounted file.
    QString mediaFilePath() const;
    // The first video essence of the clip, or of the first entry's clip of a sequence.
    bool firstVideoEssence(Quarn::VideoEssenceData& essence) const;
    // The file record of the clip's first video essence, else of its first audio essence.
    bool firstMediaFile(Quarn::FileData& file) const;
    // The records the location sets walk: the clip's primary location, the image's and the file's.
    QList<Quarn::FileLocationData> walkedLocations() const;
    void fillLocationSets();
    QList<Quarn::LocationData> locationsOfKind(const QList<Quarn::LocationData>& (Quarn::FileLocationData::*kind)()
                                                   const) const;
    // The caches, dropped first when the counted asset changed since they were made.
    Cache& checkCache();
    // What only rows that are shown need, made on first use: a store of many rows stays small and
    // makes its rows without allocating for it.
    struct Held
    {
        Cache cache;
        QString thumbnailName;
        QPixmap thumbnail;
        QPixmap decorated;
    };
    Held& held();
    static const Quarn::LocationData& noLocation();
    std::unique_ptr<Held> m_held;
};

// Over the fields that equality compares, for the stores' indexes.
uint qHash(const AssetEntry& entry, uint seed = 0);

QDebug operator<<(QDebug debug, const AssetEntry& entry);
