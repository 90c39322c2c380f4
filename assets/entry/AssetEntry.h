#pragma once

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"
#include "media/time/Timecode.h"
#include "records/file/LocationData.h"

#include <QtCore/QUuid>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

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

    // Cached until the asset's change counter moves.
    QString name();
    int statusFlags();
    qint64 fileSize();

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
    Quarn::LocationData location;
    QUuid searchId;
    QString thumbnailName;
    QPixmap thumbnailPixmap;
    QPixmap decoratedPixmap;

private:
    // Drops the caches when the counted asset changed since they were made.
    void checkCache();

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
    };
    Cache m_cache;
};

// Over the fields that equality compares, for the stores' indexes.
uint qHash(const AssetEntry& entry, uint seed = 0);

QDebug operator<<(QDebug debug, const AssetEntry& entry);
