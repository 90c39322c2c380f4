/*
 * Wraps one asset as a list row and answers what a list asks of it. Cached getters go through
 * checkCache, which compares the asset's change count with the one last seen and discards the
 * values when they differ; each slot is then refilled when next asked for. The cache, the waiting
 * thumbnail name and both pictures share one block that held() allocates on first need. The
 * pictures build on each other, pixmap() decorating what thumbnail() found, and they stay when the
 * change count moves. File paths are looked up through MountUtils anew at each call.
 */
#include "assets/entry/AssetEntry.h"

#include "assets/AssetsLogging.h"
#include "assets/entry/EntryPictures.h"
#include "assets/entry/ShowInFolder.h"
#include "assets/entry/UnopenedFiles.h"
#include "assets/mount/MountUtils.h"
#include "core/filetype/FileType.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QHashFunctions>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <numeric>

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
{
    // Goes through held() only for a real name, so a log entry without a thumbnail allocates
    // nothing here.
    if (!thumbnailName.isEmpty())
        held().thumbnailName = std::move(thumbnailName);
}

// Leaves entryOut null and logEntryId at -1, so outTime() answers with the clip's end and the row
// does not count as a log entry.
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

// A group row fills only the clips list. asset() therefore returns null for it, isValid() is false
// and the cached getters find no source.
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

// Declaring this constructor suppresses the implicit move, so moving a row also copies it through
// here. A new data member has to be added both here and in operator=, or copies silently lose it.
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
    , notice(other.notice)
{
    // Allocates only when there is a picture to carry over, which keeps copies of rows that were
    // never shown small. The held() call creates the block that the next line then uses directly.
    if (other.m_held && (!other.m_held->thumbnail.isNull() || !other.m_held->decorated.isNull())) {
        held().thumbnail = other.m_held->thumbnail;
        m_held->decorated = other.m_held->decorated;
    }
}

AssetEntry& AssetEntry::operator=(const AssetEntry& other)
{
    // Without this check a self-assignment would reset m_held below and then find no pictures left
    // to copy.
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
    notice = other.notice;
    // Drops the cache along with the pictures. Change counts of different assets are unrelated: if
    // the old and the new asset both stood at 3, checkCache would see no change and serve the old
    // asset's values.
    m_held.reset();
    if (other.m_held && (!other.m_held->thumbnail.isNull() || !other.m_held->decorated.isNull())) {
        held().thumbnail = other.m_held->thumbnail;
        m_held->decorated = other.m_held->decorated;
    }
    return *this;
}

AssetEntry::~AssetEntry() = default;

Quarn::AssetPtr AssetEntry::asset() const
{
    // This order also decides whose change count guards the cache, so a row with both a clip and a
    // file follows the clip.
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

bool AssetEntry::hasAccessibleMedia() const
{
    enum { Online = 0x1, Local = 0x4 };
    // The path comes as a callable so that the mount lookup runs only if the flags leave the
    // question open. Flags 0x5 contain Local and answer true at once; 0x1 is Online alone and
    // needs a non-empty mounted path; 0x0 is false without a lookup.
    auto accessible = [](int flags, const auto& mountedPath) {
        return (flags & Local) || ((flags & Online) && !mountedPath().isEmpty());
    };
    if (hasValidClip() && accessible(clip->statusFlags(), [this] { return MountUtils::mountedFilePath(clip); }))
        return true;
    if (hasValidImage()
        && accessible(image->statusFlags(), [this] { return MountUtils::mountedFilePath(image->location()); }))
        return true;
    return hasValidFile()
        && accessible(file->statusFlags(), [this] { return MountUtils::mountedFilePath(file->fileDataCopy()); });
}

QString AssetEntry::mediaFilePath() const
{
    // The first valid asset decides alone: a valid clip without a reachable path yields an empty
    // string, and the image and file are not tried after it.
    if (hasValidClip())
        return MountUtils::localOrMountedFilePath(clip);
    if (hasValidImage())
        return MountUtils::mountedFilePath(image->location());
    if (hasValidFile())
        return MountUtils::mountedFilePath(file->fileDataCopy());
    return QString();
}

bool AssetEntry::showInExplorer() const
{
    QString path;
    if (location.isValid())
        path = MountUtils::mountedFilePath(location);
    // Also reached when the row's own location is valid but not mounted here, so the asset's file
    // still gets its chance.
    if (path.isEmpty())
        path = mediaFilePath();
    if (path.isEmpty())
        return false;
    Assets::showFileInFolder(path);
    return true;
}

bool AssetEntry::openFile() const
{
    const QString path = mediaFilePath();
    // The name is fetched before the path is checked because both reports to the user quote it.
    QString name;
    if (hasValidClip())
        name = clip->displayName();
    else if (const Quarn::AssetPtr counted = asset())
        name = counted->displayName();
    if (path.isEmpty()) {
        qCInfo(Assets::lcStore) << "AssetEntry::openFile: no reachable file for" << name;
        Assets::UnopenedFiles::report(
            QCoreApplication::translate("AssetEntry",
                                        "%1 cannot be opened: its media is not reachable from this "
                                        "computer (neither local nor on a mounted media space). "
                                        "Mount its media space, or restore the media first.")
                .arg(name));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        qCInfo(Assets::lcStore) << "AssetEntry::openFile: no program to open" << path;
        Assets::UnopenedFiles::report(
            QCoreApplication::translate("AssetEntry",
                                        "%1 (%2) cannot be opened: no program is registered on this "
                                        "computer to open its files. Register a player for them with "
                                        "the desktop, or open the file from a file manager.")
                .arg(name, path));
        return false;
    }
    return true;
}

// The returned reference holds until an assignment to the row resets m_held. Const methods cannot
// call this and test m_held for null instead.
AssetEntry::Held& AssetEntry::held()
{
    if (!m_held)
        m_held = std::make_unique<Held>();
    return *m_held;
}

const Quarn::LocationData& AssetEntry::noLocation()
{
    // A function-local static is built on first use, so rows constructed during static
    // initialisation can already take it as their default location.
    static const Quarn::LocationData none;
    return none;
}

AssetEntry::Cache& AssetEntry::checkCache()
{
    const Quarn::AssetPtr counted = asset();
    // A row without an asset counts as -1, the same value a fresh cache starts with, so its cache
    // is not rebuilt at each call.
    const int count = counted ? counted->changeCount() : -1;
    Cache& cache = held().cache;
    // Values are dropped all together, never singly: a cache made at count 4 is replaced whole
    // once the asset reports 5. For a sequence row the count is the sequence's own, even for the
    // codec and frame values read from its first entry's clip.
    if (count != cache.seenChangeCount) {
        cache = Cache();
        cache.seenChangeCount = count;
    }
    return cache;
}

bool AssetEntry::isVirtualSubclip()
{
    Cache& cache = checkCache();
    if (!clip)
        return false;
    // The parent id needs its own flag because an id of 0 or below is a real answer too, meaning
    // no virtual parent.
    if (!cache.hasVirtualParent) {
        cache.virtualParent = clip->virtualParentClipId();
        cache.hasVirtualParent = true;
    }
    return cache.virtualParent > 0;
}

QString AssetEntry::name()
{
    Cache& cache = checkCache();
    if (clip) {
        // A log entry's own name wins over the clip's and bypasses the cache, since it is a plain
        // member. With logEntryId at -1, or an empty entryName, the clip's display name is used.
        if (logEntryId != -1 && !entryName.isEmpty())
            return entryName;
        if (!cache.hasName) {
            cache.name = clip->displayName();
            cache.hasName = true;
        }
        return cache.name;
    }
    if (sequence) {
        if (!cache.hasName) {
            cache.name = sequence->displayName();
            // An empty sequence name is not marked as known, so the sequence is asked again next
            // time; an empty clip name is kept.
            cache.hasName = !cache.name.isEmpty();
        }
        return cache.name;
    }
    const Quarn::AssetPtr counted = asset();
    if (!counted)
        return QString();
    if (!cache.hasName) {
        cache.name = counted->displayName();
        cache.hasName = true;
    }
    return cache.name;
}

int AssetEntry::statusFlags()
{
    Cache& cache = checkCache();
    const Quarn::AssetPtr counted = asset();
    if (!counted)
        return 0;
    if (!cache.hasStatus) {
        cache.statusFlags = counted->statusFlags();
        cache.hasStatus = true;
    }
    return cache.statusFlags;
}

qint64 AssetEntry::fileSize()
{
    Cache& cache = checkCache();
    if (!cache.hasFileSize) {
        if (clip)
            cache.fileSize = clip->totalFileSize();
        else if (image)
            cache.fileSize = image->location().fileData().fileSize();
        else if (file)
            cache.fileSize = file->fileDataCopy().fileData().fileSize();
        else
            return 0;
        // Reached only if one of the sources was set. Sequence and group rows return 0 above and
        // leave the slot open.
        cache.hasFileSize = true;
    }
    return cache.fileSize;
}

Media::Timecode AssetEntry::inTime() const
{
    // A null entryIn means the row has no time of its own. Sequence rows never look at entryIn or
    // entryOut.
    if (clip)
        return entryIn.isNull() ? clip->startTimecode() : entryIn;
    if (sequence)
        return sequence->startTimecode();
    return Media::Timecode();
}

Media::Timecode AssetEntry::outTime() const
{
    if (clip)
        return entryOut.isNull() ? clip->endTimecode() : entryOut;
    if (sequence)
        return sequence->endTimecode();
    return Media::Timecode();
}

// Mixes sources where a row sets one time only: a marker row runs from the marker's time to the
// end of the clip.
Media::Timecode AssetEntry::duration() const
{
    const Media::Timecode in = inTime();
    const Media::Timecode out = outTime();
    if (in.isNull() || out.isNull())
        return Media::Timecode();
    // Every end, a clip's included, names the last frame: counted inclusively.
    return in.durationTo(out);
}

QString AssetEntry::fileType()
{
    Cache& cache = checkCache();
    if (!cache.hasFileType) {
        // A clip gives its lower-cased file extension, an image or file the name of its recorded
        // type in whatever case that has. formatName() upper-cases the result before comparing.
        if (clip)
            cache.fileType = clip->fileExtension().toLower();
        else if (image)
            cache.fileType = image->location().fileData().type().name();
        else if (file)
            cache.fileType = file->fileDataCopy().fileData().type().name();
        else
            return QString();
        cache.hasFileType = true;
    }
    return cache.fileType;
}

QString AssetEntry::formatName()
{
    const QString type = fileType().toUpper();
    if (clip) {
        // For a clip the extension says only that it is MXF, so the clip itself is asked for the
        // pattern. If it claims neither, the plain "MXF" is returned.
        if (type.compare(QLatin1String("mxf"), Qt::CaseInsensitive) == 0) {
            if (clip->isOp1a())
                return QStringLiteral("mxf (Op1a)");
            if (clip->isOpAtom())
                return QStringLiteral("mxf (OpAtom)");
        }
        return type;
    }
    // Images and files carry the pattern in the type name itself: "MXFOPATOM" becomes "mxf
    // (OpAtom)" and plain "MXF" is taken as Op1a.
    if (type == QLatin1String("MXFOPATOM"))
        return QStringLiteral("mxf (OpAtom)");
    if (type == QLatin1String("MXF"))
        return QStringLiteral("mxf (Op1a)");
    return type;
}

bool AssetEntry::firstVideoEssence(Quarn::VideoEssenceData& essence) const
{
    Quarn::ClipPtr source = clip;
    // Only the first entry is looked at. If it has no valid clip the result is false, even when
    // later entries have one; essence is left untouched on false.
    if (!source && sequence && sequence->entryCount() > 0) {
        const Quarn::SequenceEntry first = sequence->entryAt(0);
        if (first.hasValidClip())
            source = first.clip();
    }
    if (!source)
        return false;
    const Quarn::ClipData record = source->data();
    if (record.videoEssences().isEmpty())
        return false;
    essence = record.videoEssences().first();
    return true;
}

// Leaves fileData untouched when it returns false, which happens for rows without a clip and for
// clips with neither video nor audio essences.
bool AssetEntry::firstMediaFile(Quarn::FileData& fileData) const
{
    if (!clip)
        return false;
    const Quarn::ClipData record = clip->data();
    if (!record.videoEssences().isEmpty())
        fileData = record.videoEssences().first().fileData();
    else if (!record.audioEssences().isEmpty())
        fileData = record.audioEssences().first().fileData();
    else
        return false;
    return true;
}

QDateTime AssetEntry::created()
{
    Cache& cache = checkCache();
    if (!cache.hasCreated) {
        if (clip) {
            // The capture time from the metadata wins; the file's creation time is a fallback. A
            // clip that has neither a valid capture time nor a media file returns without setting
            // hasCreated, so it is asked again.
            const QDateTime captured = clip->data().metadata().captured();
            Quarn::FileData fileData;
            if (captured.isValid())
                cache.created = captured;
            else if (firstMediaFile(fileData))
                cache.created = fileData.created();
            else
                return QDateTime();
        } else if (image) {
            // Image and file rows report their modification time here, so created() and modified()
            // agree for them.
            cache.created = image->location().fileData().modified();
        } else if (file) {
            cache.created = file->fileDataCopy().fileData().modified();
        } else {
            return QDateTime();
        }
        cache.hasCreated = true;
    }
    return cache.created;
}

QDateTime AssetEntry::modified()
{
    Cache& cache = checkCache();
    if (!cache.hasModified) {
        Quarn::FileData fileData;
        if (clip) {
            if (!firstMediaFile(fileData))
                return QDateTime();
            cache.modified = fileData.modified();
        } else if (image) {
            cache.modified = image->location().fileData().modified();
        } else if (file) {
            cache.modified = file->fileDataCopy().fileData().modified();
        } else {
            return QDateTime();
        }
        cache.hasModified = true;
    }
    return cache.modified;
}

Media::FrameFormat AssetEntry::frameFormat()
{
    Cache& cache = checkCache();
    if (!cache.hasFrameFormat) {
        Quarn::VideoEssenceData essence;
        // Returning before the flag is set keeps a missing essence from being remembered, so the
        // next call tries again.
        if (!firstVideoEssence(essence))
            return Media::FrameFormat();
        cache.frameFormat = essence.frameFormat();
        cache.hasFrameFormat = true;
    }
    return cache.frameFormat;
}

int AssetEntry::frameWidth()
{
    Cache& cache = checkCache();
    // One flag covers width and height together, as both come from the same FrameSize;
    // frameHeight() relies on that.
    if (!cache.hasFrameSize) {
        Quarn::VideoEssenceData essence;
        if (clip || sequence) {
            if (!firstVideoEssence(essence))
                return -1;
            cache.frameSize = essence.size();
        } else if (image) {
            cache.frameSize = image->frameSize();
        } else {
            return -1;
        }
        cache.hasFrameSize = true;
    }
    return cache.frameSize.width();
}

int AssetEntry::frameHeight()
{
    // Called for its effect: it refreshes the cache and, through held(), guarantees that m_held
    // exists for the next line. The flag then tells whether a size was found.
    frameWidth();
    return m_held->cache.hasFrameSize ? m_held->cache.frameSize.height() : -1;
}

Media::AspectRatio AssetEntry::aspectRatio()
{
    Quarn::VideoEssenceData essence;
    if (!firstVideoEssence(essence))
        return Media::AspectRatio();
    const Media::AspectRatio stored = essence.aspectRatio();
    // Only clips get a computed ratio; a sequence returns what its first essence stores, valid or
    // not.
    if (!clip || stored.isValid())
        return stored;
    const Media::FrameSize size = essence.size();
    // Keeps zero sizes out of the division below, where the divisor of 0 and 0 would itself be 0.
    if (size.width() <= 0 || size.height() <= 0)
        return stored;
    // Reduces the pixel size to lowest terms: 1920 by 1080 has the divisor 120 and gives 16:9,
    // while 720 by 576 has 144 and gives 5:4.
    const int divisor = std::gcd(size.width(), size.height());
    return Media::AspectRatio(size.width() / divisor, size.height() / divisor, true);
}

QString AssetEntry::videoCodec()
{
    Cache& cache = checkCache();
    if (!cache.hasVideoCodec) {
        Quarn::ClipPtr source = clip;
        if (!source && sequence && sequence->entryCount() > 0 && sequence->entryAt(0).hasValidClip())
            source = sequence->entryAt(0).clip();
        // Goes by hasVideo() rather than by the essence list, and leaves the slot open when there
        // is no video to name.
        if (!source || !source->hasVideo())
            return QString();
        cache.videoCodec = source->videoCodecName();
        cache.hasVideoCodec = true;
    }
    return cache.videoCodec;
}

namespace {

// A text of the clip's record, read once into its cache slot.
template <typename Read> QString cachedClipText(bool& has, QString& value, Read read)
{
    // An empty text counts as read, so it is not fetched again until the cache is dropped. On a
    // hit the callable is not run and the clip's record is not touched.
    if (!has) {
        value = read();
        has = true;
    }
    return value;
}

// The clip of a capture sequence's first entry, whose capture record names the sequence's tape.
Quarn::ClipPtr captureSequenceClip(const Quarn::SequencePtr& sequence)
{
    // Callers test the result for null, which stands for any row that is not a capture sequence
    // with at least one entry.
    if (!sequence || sequence->type() != 1 || sequence->entryCount() <= 0)
        return Quarn::ClipPtr();
    return sequence->entryAt(0).clip();
}

} // namespace

QString AssetEntry::scene()
{
    Cache& cache = checkCache();
    // Tested after checkCache but before the slot is touched, so a row without a clip never marks
    // an empty scene as read.
    if (!clip)
        return QString();
    return cachedClipText(cache.hasScene, cache.scene, [this] { return clip->data().metadata().scene(); });
}

QString AssetEntry::take()
{
    Cache& cache = checkCache();
    if (!clip)
        return QString();
    return cachedClipText(cache.hasTake, cache.take, [this] { return clip->data().metadata().take(); });
}

QString AssetEntry::tape()
{
    Cache& cache = checkCache();
    if (!clip) {
        // A sequence's tape is read from its first entry's clip at each call and not stored; the
        // cache slot serves clip rows only.
        const Quarn::ClipPtr first = captureSequenceClip(sequence);
        return first ? first->data().capture().tape() : QString();
    }
    return cachedClipText(cache.hasTape, cache.tape, [this] { return clip->data().capture().tape(); });
}

// The text comes from the capture record, not from projectId, and follows the same two paths as
// tape().
QString AssetEntry::project()
{
    Cache& cache = checkCache();
    if (!clip) {
        const Quarn::ClipPtr first = captureSequenceClip(sequence);
        return first ? first->data().capture().project() : QString();
    }
    return cachedClipText(cache.hasProject, cache.project, [this] { return clip->data().capture().project(); });
}

// The tests are independent, so a row with several assets set contributes a record for each. A
// clip adds its primary file only, whereas locationsOfKind() walks the files of all its essences.
QList<Quarn::FileLocationData> AssetEntry::walkedLocations() const
{
    QList<Quarn::FileLocationData> records;
    if (clip)
        records.append(clip->primaryFileLocation());
    if (image)
        records.append(image->location());
    if (file)
        records.append(file->fileDataCopy());
    return records;
}

void AssetEntry::fillLocationSets()
{
    // One flag guards all three lists, so they have to be filled in the same pass.
    Cache& cache = checkCache();
    if (cache.hasLocationSets)
        return;
    QSet<QString> directories;
    QSet<QString> spaces;
    QSet<QString> backups;
    for (const Quarn::FileLocationData& record : walkedLocations()) {
        // Gone and archived locations count as well, so a directory or media space can be listed
        // although the file is no longer there. The pointers refer to lists inside record, which
        // lives through the loop.
        for (const QList<Quarn::LocationData>* list :
             {&record.locations(), &record.goneLocations(), &record.archiveLocations()}) {
            for (const Quarn::LocationData& location : *list) {
                directories.insert(location.userDirectory());
                spaces.insert(location.mediaSpaceName());
            }
        }
        // A record backed up on tapes A1 and A2 and twice to disk gives "A1", "A2" and a single
        // "Disk".
        for (const Quarn::BackupLocationData& backup : record.backupLocations()) {
            if (backup.isTape()) {
                for (const QString& tapeName : backup.tapes())
                    backups.insert(tapeName);
            } else {
                backups.insert(QStringLiteral("Disk"));
            }
        }
    }
    cache.locationDirectories = directories.values();
    cache.mediaSpaceNames = spaces.values();
    cache.backupNames = backups.values();
    cache.hasLocationSets = true;
}

QStringList AssetEntry::locationDirectories()
{
    // Filling first also makes sure that m_held exists, which the next line dereferences
    // unchecked.
    fillLocationSets();
    return m_held->cache.locationDirectories;
}

QStringList AssetEntry::mediaSpaceNames()
{
    fillLocationSets();
    return m_held->cache.mediaSpaceNames;
}

QStringList AssetEntry::backupNames()
{
    fillLocationSets();
    return m_held->cache.backupNames;
}

Quarn::FileLocationData AssetEntry::primaryFileLocation() const
{
    if (clip)
        return clip->primaryFileLocation();
    if (image)
        return image->location();
    if (file)
        return file->fileDataCopy();
    return Quarn::FileLocationData();
}

QList<Quarn::FileLocationData> AssetEntry::fileLocations() const
{
    if (clip)
        return clip->fileLocations();
    const Quarn::FileLocationData record
        = file ? file->fileDataCopy() : (image ? image->location() : Quarn::FileLocationData());
    // An empty record has no positive file id, so rows without a file or image end up with an
    // empty list instead of a blank record.
    if (record.fileID() > 0)
        return {record};
    return {};
}

// Takes the accessor as a member pointer so that the three public getters share one walk. The
// result is returned by value because the accessors return references into records that are local
// here.
QList<Quarn::LocationData>
AssetEntry::locationsOfKind(const QList<Quarn::LocationData>& (Quarn::FileLocationData::*kind)() const) const
{
    if (!clip) {
        const Quarn::FileLocationData record
            = image ? image->location() : (file ? file->fileDataCopy() : Quarn::FileLocationData());
        return (record.*kind)();
    }
    const Quarn::ClipData record = clip->data();
    QList<Quarn::LocationData> result;
    QSet<int> seenFiles;
    const auto add = [&](const Quarn::FileLocationData& media) {
        const int fileId = media.fileID();
        // Essences often share a file. If the video and two audio essences all name file 12, its
        // locations are added once, for the video, and the audio calls return here.
        if (seenFiles.contains(fileId))
            return;
        seenFiles.insert(fileId);
        result.append((media.*kind)());
    };
    for (const Quarn::VideoEssenceData& essence : record.videoEssences())
        add(essence.fileLocation());
    for (const Quarn::AudioEssenceData& essence : record.audioEssences())
        add(essence.fileLocation());
    for (const Quarn::DataEssenceData& essence : record.dataEssences())
        add(essence.fileLocation());
    return result;
}

QList<Quarn::LocationData> AssetEntry::locations() const
{
    return locationsOfKind(&Quarn::FileLocationData::locations);
}

QList<Quarn::LocationData> AssetEntry::goneLocations() const
{
    return locationsOfKind(&Quarn::FileLocationData::goneLocations);
}

QList<Quarn::LocationData> AssetEntry::archiveLocations() const
{
    return locationsOfKind(&Quarn::FileLocationData::archiveLocations);
}

void AssetEntry::connectValueChanged(QObject* receiver, const char* slot) const
{
    if (!receiver) {
        qCWarning(Assets::lcStore) << "Entry::connectValueChanged - no target for connection to" << slot;
        return;
    }
    // Converting each pointer to AssetPtr gives the list a single element type; unset ones stay
    // null and are skipped. Sequences are not in the list, so a sequence row connects nothing.
    for (const Quarn::AssetPtr& source : {Quarn::AssetPtr(clip), Quarn::AssetPtr(image), Quarn::AssetPtr(file)})
        if (source)
            source->connectValueChanged(receiver, slot);
}

// Works on the assets the row holds now, so it has to run before they are replaced; otherwise the
// former assets stay connected.
void AssetEntry::disconnectValueChanged(QObject* receiver, const char* slot) const
{
    for (const Quarn::AssetPtr& source : {Quarn::AssetPtr(clip), Quarn::AssetPtr(image), Quarn::AssetPtr(file)})
        if (source)
            source->disconnectValueChanged(receiver, slot);
}

QPixmap AssetEntry::thumbnail()
{
    Held& pictures = held();
    if (pictures.thumbnail.isNull() && !pictures.thumbnailName.isEmpty()) {
        pictures.thumbnail = QPixmap::fromImage(QuarnAPI::client()->getThumbnail(pictures.thumbnailName));
        // Cleared even if the fetch brought no picture, so the service is not asked again and the
        // loop below falls back to the assets' own thumbnails.
        pictures.thumbnailName.clear();
    }
    // Stops at the first source that yields a picture. If none does, the thumbnail stays null and
    // the next call asks them all again.
    for (const Quarn::AssetPtr& source : {Quarn::AssetPtr(clip), Quarn::AssetPtr(sequence), Quarn::AssetPtr(image)}) {
        if (!pictures.thumbnail.isNull())
            break;
        if (source)
            pictures.thumbnail = QPixmap::fromImage(source->thumbnail());
    }
    return pictures.thumbnail;
}

QPixmap AssetEntry::pixmap()
{
    // The decorated picture is kept even when the asset's change count moves, so a new status
    // shows only after clearPixmaps() or another reset. QPixmap ties this method and thumbnail()
    // to the GUI thread.
    if (held().decorated.isNull()) {
        Assets::EntryPictures& pictures = Assets::EntryPictures::instance();
        const QPixmap plain = thumbnail();
        // Without a thumbnail the icon of the file type serves as the base, so the decoration
        // always has a picture call to start from.
        QPixmap decorated = plain.isNull() ? pictures.fileTypeIcon(FileType::fromSuffix(fileType()))
                                           : pictures.smallThumbnailIcon(plain);
        const int flags = statusFlags();
        const bool marked = logEntryId != -1 || (flags & 0x40);
        const QColor color = markerId != -1 ? markerColor : QColor();
        m_held->decorated = pictures.decoratedThumbnail(decorated, flags, color, marked, bool(sequence),
                                                        sequence ? sequence->ownership() : 0);
    }
    return m_held->decorated;
}

void AssetEntry::setMarkerColor(const QColor& color)
{
    markerColor = color;
    // The plain thumbnail does not depend on the colour and is kept, so only the decoration is
    // made again.
    if (m_held)
        m_held->decorated = QPixmap();
}

QString AssetEntry::thumbnailName() const
{
    return m_held ? m_held->thumbnailName : QString();
}

void AssetEntry::setThumbnailName(const QString& name)
{
    held().thumbnailName = name;
    // Needed because thumbnail() fetches a name only while it holds no picture; an old one would
    // keep the new name waiting.
    clearPixmaps();
}

QPixmap AssetEntry::thumbnailPixmap() const
{
    return m_held ? m_held->thumbnail : QPixmap();
}

void AssetEntry::setThumbnailPixmap(const QPixmap& picture)
{
    // Leaves a decorated picture that was already made as it is. A non-null picture also holds
    // back the fetch of a waiting name.
    held().thumbnail = picture;
}

QPixmap AssetEntry::decoratedPixmap() const
{
    return m_held ? m_held->decorated : QPixmap();
}

void AssetEntry::setDecoratedPixmap(const QPixmap& picture)
{
    held().decorated = picture;
}

void AssetEntry::clearPixmaps()
{
    // Returns early so that clearing a row that was never shown does not allocate its block. The
    // cache and the thumbnail name are kept.
    if (!m_held)
        return;
    m_held->thumbnail = QPixmap();
    m_held->decorated = QPixmap();
}

bool AssetEntry::operator==(const AssetEntry& other) const
{
    return sequence == other.sequence && clip == other.clip && image == other.image && file == other.file
        && logEntryId == other.logEntryId && markerId == other.markerId && projectId == other.projectId;
}

// Must use no field that operator== ignores, or equal rows could land in different buckets.
// Changing one of these fields while the row is a key in a hash makes it unfindable; names, times
// and pictures may change freely.
uint qHash(const AssetEntry& entry, uint seed)
{
    QtPrivate::QHashCombine combine;
    uint hash = seed;
    // The cast hashes the address of the shared object, not its content, so edits to the asset
    // leave the hash alone.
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
    // Restores the caller's spacing settings on return, which nospace() changes for the stream. A
    // row with no asset, such as a group, prints just "Entry".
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
