#include "assets/entry/AssetEntry.h"

#include <QtCore/QDebug>
#include <QtCore/QHashFunctions>

AssetEntry::AssetEntry(Quarn::ClipPtr clip)
    : clip(std::move(clip))
{}

AssetEntry::AssetEntry(Quarn::ClipPtr clip, int logEntryId, QString name, Media::Timecode in, Media::Timecode out,
                       QString comment, QString thumbnailName)
    : clip(std::move(clip))
    , logEntryId(logEntryId)
    , entryIn(in)
    , entryOut(out)
    , entryComment(std::move(comment))
    , entryName(std::move(name))
    , thumbnailName(std::move(thumbnailName))
{}

AssetEntry::AssetEntry(Quarn::ClipPtr clip, int markerId, QString name, Media::Timecode time, QColor color)
    : clip(std::move(clip))
    , markerId(markerId)
    , entryIn(time)
    , markerColor(color)
    , entryName(std::move(name))
{}

AssetEntry::AssetEntry(Quarn::ClipPtr clip, int logEntryId, int markerId)
    : clip(std::move(clip))
    , logEntryId(logEntryId)
    , markerId(markerId)
{}

AssetEntry::AssetEntry(QList<Quarn::ClipPtr> clips)
    : clips(std::move(clips))
{}

AssetEntry::AssetEntry(Quarn::FilePtr file)
    : file(std::move(file))
{}

AssetEntry::AssetEntry(Quarn::ImagePtr image)
    : image(std::move(image))
{}

AssetEntry::AssetEntry(Quarn::SequencePtr sequence, int projectId)
    : sequence(std::move(sequence))
    , projectId(projectId)
{}

AssetEntry::AssetEntry(const AssetEntry& other)
    : sequence(other.sequence)
    , clip(other.clip)
    , clips(other.clips)
    , image(other.image)
    , file(other.file)
    , logEntryId(other.logEntryId)
    , markerId(other.markerId)
    , projectId(other.projectId)
    , entryIn(other.entryIn)
    , entryOut(other.entryOut)
    , entryComment(other.entryComment)
    , markerColor(other.markerColor)
    , entryName(other.entryName)
    , staleMark(other.staleMark)
    , location(other.location)
    , searchId(other.searchId)
    , thumbnailPixmap(other.thumbnailPixmap)
    , decoratedPixmap(other.decoratedPixmap)
{}

AssetEntry& AssetEntry::operator=(const AssetEntry& other)
{
    if (this == &other)
        return *this;
    sequence = other.sequence;
    clip = other.clip;
    clips = other.clips;
    image = other.image;
    file = other.file;
    spanSequence.reset();
    logEntryId = other.logEntryId;
    markerId = other.markerId;
    projectId = other.projectId;
    entryIn = other.entryIn;
    entryOut = other.entryOut;
    entryComment = other.entryComment;
    markerColor = other.markerColor;
    entryName = other.entryName;
    staleMark = other.staleMark;
    location = other.location;
    searchId = other.searchId;
    thumbnailName.clear();
    thumbnailPixmap = other.thumbnailPixmap;
    decoratedPixmap = other.decoratedPixmap;
    m_cache = Cache();
    return *this;
}

AssetEntry::~AssetEntry() = default;

Quarn::AssetPtr AssetEntry::asset() const
{
    if (clip)
        return clip;
    if (sequence)
        return sequence;
    if (image)
        return image;
    if (file)
        return file;
    return Quarn::AssetPtr();
}

bool AssetEntry::isValid() const
{
    const Quarn::AssetPtr counted = asset();
    return counted && counted->isValid();
}

bool AssetEntry::hasValidClip() const
{
    return clip && clip->isValid();
}

bool AssetEntry::hasValidSequence() const
{
    return sequence && sequence->isValid();
}

bool AssetEntry::hasValidImage() const
{
    return image && image->isValid();
}

bool AssetEntry::hasValidFile() const
{
    return file && file->isValid();
}

void AssetEntry::checkCache()
{
    const Quarn::AssetPtr counted = asset();
    const int count = counted ? counted->changeCount() : -1;
    if (count != m_cache.seenChangeCount) {
        m_cache = Cache();
        m_cache.seenChangeCount = count;
    }
}

bool AssetEntry::isVirtualSubclip()
{
    checkCache();
    if (!clip)
        return false;
    if (!m_cache.hasVirtualParent) {
        m_cache.virtualParent = clip->virtualParentClipId();
        m_cache.hasVirtualParent = true;
    }
    return m_cache.virtualParent > 0;
}

QString AssetEntry::name()
{
    checkCache();
    if (clip) {
        if (logEntryId != -1 && !entryName.isEmpty())
            return entryName;
        if (!m_cache.hasName) {
            m_cache.name = clip->displayName();
            m_cache.hasName = true;
        }
        return m_cache.name;
    }
    if (sequence) {
        if (!m_cache.hasName) {
            m_cache.name = sequence->displayName();
            m_cache.hasName = !m_cache.name.isEmpty();
        }
        return m_cache.name;
    }
    const Quarn::AssetPtr counted = asset();
    if (!counted)
        return QString();
    if (!m_cache.hasName) {
        m_cache.name = counted->displayName();
        m_cache.hasName = true;
    }
    return m_cache.name;
}

int AssetEntry::statusFlags()
{
    checkCache();
    const Quarn::AssetPtr counted = asset();
    if (!counted)
        return 0;
    if (!m_cache.hasStatus) {
        m_cache.statusFlags = counted->statusFlags();
        m_cache.hasStatus = true;
    }
    return m_cache.statusFlags;
}

qint64 AssetEntry::fileSize()
{
    checkCache();
    if (!m_cache.hasFileSize) {
        if (clip)
            m_cache.fileSize = clip->totalFileSize();
        else if (file)
            m_cache.fileSize = file->fileDataCopy().fileData().fileSize();
        else
            return 0;
        m_cache.hasFileSize = true;
    }
    return m_cache.fileSize;
}

void AssetEntry::clearPixmaps()
{
    thumbnailPixmap = QPixmap();
    decoratedPixmap = QPixmap();
}

bool AssetEntry::operator==(const AssetEntry& other) const
{
    return sequence == other.sequence && clip == other.clip && image == other.image && file == other.file
        && logEntryId == other.logEntryId && markerId == other.markerId && projectId == other.projectId;
}

uint qHash(const AssetEntry& entry, uint seed)
{
    QtPrivate::QHashCombine combine;
    uint hash = seed;
    hash = combine(hash, static_cast<const void*>(entry.sequence.data()));
    hash = combine(hash, static_cast<const void*>(entry.clip.data()));
    hash = combine(hash, static_cast<const void*>(entry.image.data()));
    hash = combine(hash, static_cast<const void*>(entry.file.data()));
    hash = combine(hash, entry.logEntryId);
    hash = combine(hash, entry.markerId);
    return combine(hash, entry.projectId);
}

QDebug operator<<(QDebug debug, const AssetEntry& entry)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Entry";
    if (entry.clip)
        debug << " clip " << entry.clip->clipId();
    else if (entry.sequence)
        debug << " sequence " << entry.sequence->sequenceId();
    else if (entry.image)
        debug << " image " << entry.image->essenceId();
    else if (entry.file)
        debug << " file " << entry.file->fileId();
    return debug;
}
