/*
 * Holds one clip's record in a copy-on-write private block and turns it into JSON and back. Values
 * arrive through the setters or fromJSON, and marks record which fields were set; toJSON then
 * writes everything or, with ChangesOnly, what carries a mark. Metadata, capture and essences keep
 * marks of their own, so a change may sit in a child and not in the clip. File lists, timecodes,
 * sizes and status flags are not stored but worked out on each call, mainly from the essences,
 * with the metadata as fallback for the file name and timecodes.
 */
#include "records/clip/ClipData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

#include <QtCore/QSet>

namespace Quarn {

namespace ClipDataKeys {
// One set of keys serves both toJSON and fromJSON, so writing and reading cannot drift apart. The
// strings are built during static initialisation, so the JSON methods of MobIDs must not be called
// from another source file's static initialisers.
const QString master = QStringLiteral("master");
const QString tape = QStringLiteral("tape");
const QString videoTracks = QStringLiteral("video_tracks");
const QString dataTracks = QStringLiteral("data_tracks");
const QString audioTracks = QStringLiteral("audio_tracks");
} // namespace ClipDataKeys

// The track lists are tested for length, not content: a list holding one empty string counts as
// filled. ClipData::toJSON relies on this to leave "mob_ids" out of the full form.
bool MobIDs::isEmpty() const
{
    return master.isEmpty() && tape.isEmpty() && videoTracks.isEmpty() && dataTracks.isEmpty() && audioTracks.isEmpty();
}

// Empty values are written too, so the resulting map can also tell a reader that an id was
// cleared.
QVariantMap MobIDs::toJSON() const
{
    QVariantMap map;
    map.insert(ClipDataKeys::master, master);
    map.insert(ClipDataKeys::tape, tape);
    map.insert(ClipDataKeys::videoTracks, videoTracks);
    map.insert(ClipDataKeys::dataTracks, dataTracks);
    map.insert(ClipDataKeys::audioTracks, audioTracks);
    return map;
}

// Starts from an empty record, so a key that is not read leaves its field empty. The ids are
// therefore replaced whole, never merged with those the clip held before.
MobIDs MobIDs::fromJSON(const QVariantMap& map)
{
    MobIDs ids;
    JsonRead::read(map, ClipDataKeys::master, ids.master, "MobIDs");
    JsonRead::read(map, ClipDataKeys::tape, ids.tape, "MobIDs");
    // Shared by the three reads below. Its content is used only when the read just before it
    // returned true, so video tracks cannot end up in the data or audio lists.
    QVariantList list;
    if (JsonRead::readList(map, ClipDataKeys::videoTracks, list, "MobIDs"))
        ids.videoTracks = QVariant(list).toStringList();
    if (JsonRead::readList(map, ClipDataKeys::dataTracks, list, "MobIDs"))
        ids.dataTracks = QVariant(list).toStringList();
    if (JsonRead::readList(map, ClipDataKeys::audioTracks, list, "MobIDs"))
        ids.audioTracks = QVariant(list).toStringList();
    return ids;
}

// The track lists compare in order: ["a", "b"] and ["b", "a"] are different.
bool MobIDs::operator==(const MobIDs& other) const
{
    return master == other.master && tape == other.tape && videoTracks == other.videoTracks
        && dataTracks == other.dataTracks && audioTracks == other.audioTracks;
}

// One entry of the proxies map, which is keyed by proxy kind. The defaults are the same values
// that proxyID and proxyFileName return for a kind without an entry.
struct ClipProxy
{
    int id = -1;
    QString fileName;
};

// Copies of a ClipData share this block; the first non-const use of d on a shared clip clones it,
// so a change never shows in the other copies. The field marks are not kept here but in the
// ClipData object itself. In the clip id fields -1 means that there is none.
class ClipData::ClipDataPrivate : public QSharedData
{
public:
    int clipID = -1;
    ClipMetaData metadata;
    CaptureData capture;
    QList<VideoEssenceData> video;
    QList<AudioEssenceData> audio;
    QList<DataEssenceData> data;
    int parentClipID = -1;
    QList<int> childClipIDs;
    int virtualParentClipID = -1;
    QList<int> virtualChildClipIDs;
    bool recording = false;
    bool queuedProxy = false;
    bool creatingProxy = false;
    // Has no key 0: setProxy refuses it, and fromJSON touches the StreamingProxy entry only.
    QMap<int, ClipProxy> proxies;
    MobIDs mobIDs;

    // The essence whose file is the clip's file: the first video essence, else the first audio one.
    const EssenceData* primaryEssence() const
    {
        // The pointer leads into the list itself, so it must be used before the list is changed or
        // the block is cloned.
        if (!video.isEmpty())
            return &video.first();
        if (!audio.isEmpty())
            return &audio.first();
        // Reached also by a clip that has data essences alone, so every caller has to test for
        // null.
        return nullptr;
    }
};

ClipData::ClipData()
    : d(new ClipDataPrivate)
{}
// The copy operations and destructor are defaulted here and not in the header because
// QSharedDataPointer needs the complete ClipDataPrivate to clone or delete it.
ClipData::ClipData(const ClipData& other) = default;
ClipData& ClipData::operator=(const ClipData& other) = default;
ClipData::~ClipData() = default;

bool ClipData::isValid() const
{
    return d->clipID != -1;
}
int ClipData::clipID() const
{
    return d->clipID;
}
void ClipData::setClipID(int value)
{
    Records::assignField(d, &ClipDataPrivate::clipID, value);
}

const ClipMetaData& ClipData::metadata() const
{
    return d->metadata;
}
// Calling this overload clones a shared block, even if the caller only reads. The reference must
// not be kept across a copy of the clip: writes through it would then land in the block that both
// copies share.
ClipMetaData& ClipData::metadata()
{
    return d->metadata;
}
// Sets no mark on the clip. Whether the new metadata appears in the changes form depends on the
// marks that it brings along, which toJSON asks for with hasSetFields.
void ClipData::setMetadata(const ClipMetaData& metadata)
{
    d->metadata = metadata;
}
const CaptureData& ClipData::capture() const
{
    return d->capture;
}
CaptureData& ClipData::capture()
{
    return d->capture;
}
void ClipData::setCapture(const CaptureData& capture)
{
    d->capture = capture;
}

const QList<VideoEssenceData>& ClipData::videoEssences() const
{
    return d->video;
}
// Edits made through the reference do not set FieldVideo. toJSON notices them through the marks of
// the single essences, so adding or removing elements should go through setVideoEssences or
// addVideoEssence, which mark the list.
QList<VideoEssenceData>& ClipData::videoEssences()
{
    return d->video;
}
// Marks on every call, even when the new list equals the old one; toJSON then sends the list
// whole.
void ClipData::setVideoEssences(const QList<VideoEssenceData>& essences)
{
    d->video = essences;
    markFieldSet(FieldVideo);
}
// The mark covers the whole list, so the next changes form carries all video essences in full and
// not just the added one.
void ClipData::addVideoEssence(const VideoEssenceData& essence)
{
    d->video.append(essence);
    markFieldSet(FieldVideo);
}
const QList<AudioEssenceData>& ClipData::audioEssences() const
{
    return d->audio;
}
QList<AudioEssenceData>& ClipData::audioEssences()
{
    return d->audio;
}
void ClipData::setAudioEssences(const QList<AudioEssenceData>& essences)
{
    d->audio = essences;
    markFieldSet(FieldAudio);
}
const QList<DataEssenceData>& ClipData::dataEssences() const
{
    return d->data;
}
QList<DataEssenceData>& ClipData::dataEssences()
{
    return d->data;
}
void ClipData::setDataEssences(const QList<DataEssenceData>& essences)
{
    d->data = essences;
    markFieldSet(FieldData);
}

int ClipData::parentClipID() const
{
    return d->parentClipID;
}
// The mark is set only when assignField returns true, unlike in the essence setters, which mark
// unconditionally. The setters from here down to setMobIDs follow the same pattern.
void ClipData::setParentClipID(int value)
{
    if (Records::assignField(d, &ClipDataPrivate::parentClipID, value))
        markFieldSet(FieldParentClipID);
}
QList<int> ClipData::childClipIDs() const
{
    return d->childClipIDs;
}
void ClipData::setChildClipIDs(const QList<int>& value)
{
    if (Records::assignField(d, &ClipDataPrivate::childClipIDs, value))
        markFieldSet(FieldChildClipIDs);
}
int ClipData::virtualParentClipID() const
{
    return d->virtualParentClipID;
}
void ClipData::setVirtualParentClipID(int value)
{
    if (Records::assignField(d, &ClipDataPrivate::virtualParentClipID, value))
        markFieldSet(FieldVirtualParentClipID);
}
QList<int> ClipData::virtualChildClipIDs() const
{
    return d->virtualChildClipIDs;
}
void ClipData::setVirtualChildClipIDs(const QList<int>& value)
{
    if (Records::assignField(d, &ClipDataPrivate::virtualChildClipIDs, value))
        markFieldSet(FieldVirtualChildClipIDs);
}
bool ClipData::isRecording() const
{
    return d->recording;
}
void ClipData::setRecording(bool value)
{
    if (Records::assignField(d, &ClipDataPrivate::recording, value))
        markFieldSet(FieldRecording);
}
bool ClipData::isQueuedProxy() const
{
    return d->queuedProxy;
}
void ClipData::setQueuedProxy(bool value)
{
    if (Records::assignField(d, &ClipDataPrivate::queuedProxy, value))
        markFieldSet(FieldQueuedProxy);
}
bool ClipData::isCreatingProxy() const
{
    return d->creatingProxy;
}
void ClipData::setCreatingProxy(bool value)
{
    if (Records::assignField(d, &ClipDataPrivate::creatingProxy, value))
        markFieldSet(FieldCreatingProxy);
}
MobIDs ClipData::mobIDs() const
{
    return d->mobIDs;
}
void ClipData::setMobIDs(const MobIDs& value)
{
    if (Records::assignField(d, &ClipDataPrivate::mobIDs, value))
        markFieldSet(FieldMobIDs);
}

int ClipData::proxyID(int kind) const
{
    if (kind == 0)
        return -1;
    // In a const method d gives const access, so nothing is cloned between constFind and constEnd
    // and both iterators belong to the same map.
    const auto it = d->proxies.constFind(kind);
    return it == d->proxies.constEnd() ? -1 : it->id;
}

QString ClipData::proxyFileName(int kind) const
{
    const auto it = d->proxies.constFind(kind);
    return it == d->proxies.constEnd() ? QString() : it->fileName;
}

void ClipData::setProxy(int proxyID, const QString& fileName, int kind)
{
    if (kind == 0)
        return;
    // operator[] inserts a default entry for a new kind. Both values are then overwritten, so an
    // empty fileName erases an earlier name, and statusFlags, which looks at the name and not the
    // id, stops reporting that proxy.
    ClipProxy& proxy = d->proxies[kind];
    proxy.id = proxyID;
    proxy.fileName = fileName;
}

// Clears the marks kept by the asset, the metadata, the capture and the single essences. The
// clip's own marks, such as FieldVideo for a replaced list, are not touched here.
void ClipData::clearChildMarks()
{
    // Dereferencing d here clones a shared block before the loops, so the metadata, capture and
    // essences of other copies keep their marks.
    ClipDataPrivate& p = *d;
    assetData().clearSetFields();
    p.metadata.clearSetFields();
    p.capture.clearSetFields();
    for (auto& essence : p.video)
        essence.clearSetFields();
    for (auto& essence : p.audio)
        essence.clearSetFields();
    for (auto& essence : p.data)
        essence.clearSetFields();
}

int ClipData::fileID() const
{
    const EssenceData* essence = d->primaryEssence();
    return essence ? essence->fileIDOrFileRecord() : -1;
}

AssetData ClipData::fileAssetData() const
{
    static const AssetData empty;
    const EssenceData* essence = d->primaryEssence();
    return essence ? essence->fileData().assetData() : empty;
}

FileLocationData ClipData::primaryFileLocation() const
{
    static const FileLocationData empty;
    const EssenceData* essence = d->primaryEssence();
    return essence ? essence->fileLocation() : empty;
}

// With no name from the primary file, a clip named "A001" whose name with extension is "A001.mov"
// returns "A001.mov"; if the longer name is empty too, the result is "A001".
QString ClipData::fileName() const
{
    const QString name = primaryFileLocation().fileName();
    if (!name.isEmpty())
        return name;
    const QString withExtension = d->metadata.clipNameWithExtension();
    return withExtension.isEmpty() ? d->metadata.clipName() : withExtension;
}

namespace ClipDataFiles {

// Files without a database id are told apart by their local path.
QString fileKey(const FileLocationData& file)
{
    const int id = file.fileID();
    // Id 42 gives "42", a file without an id gives something like "@/media/a.mov"; the prefix
    // keeps paths apart from numbers. A file that appears once with its id and once without gets
    // two different keys.
    return id > 0 ? QString::number(id) : QLatin1Char('@') + file.fileInfo().absoluteFilePath();
}

// Keeps the first occurrence of each file, in essence order. Excluded keys are treated as already
// seen: files 5, 5, 8 with "8" excluded give just file 5.
template <typename Essence>
QList<FileLocationData> distinctFiles(const QList<Essence>& essences, const QSet<QString>& exclude)
{
    QList<FileLocationData> files;
    QSet<QString> seen = exclude;
    for (const Essence& essence : essences) {
        const QString key = fileKey(essence.fileLocation());
        if (seen.contains(key))
            continue;
        seen.insert(key);
        files.append(essence.fileLocation());
    }
    return files;
}

// Builds the exclude set for distinctFiles, with the same fileKey, so both sides compare alike.
QSet<QString> keysOf(const QList<FileLocationData>& files)
{
    QSet<QString> keys;
    for (const FileLocationData& file : files)
        keys.insert(fileKey(file));
    return keys;
}

// The member pointer selects which list of each file is gathered, so locations, goneLocations and
// archiveLocations share one loop. The lists are joined in file order, and equal locations are not
// merged.
QList<LocationData> locationsOf(const QList<FileLocationData>& files,
                                const QList<LocationData>& (FileLocationData::*list)() const)
{
    QList<LocationData> locations;
    for (const FileLocationData& file : files)
        locations.append((file.*list)());
    return locations;
}

} // namespace ClipDataFiles

QList<FileLocationData> ClipData::videoFileLocations() const
{
    return ClipDataFiles::distinctFiles(d->video, {});
}

// A file that holds both picture and sound is listed under video only, since the video files' keys
// are excluded.
QList<FileLocationData> ClipData::audioFileLocations() const
{
    return ClipDataFiles::distinctFiles(d->audio, ClipDataFiles::keysOf(videoFileLocations()));
}

QList<FileLocationData> ClipData::dataFileLocations() const
{
    return ClipDataFiles::distinctFiles(d->data, ClipDataFiles::keysOf(videoFileLocations()));
}

// The audio and data calls each work out the video files again for their exclude sets, so one call
// here builds that list three times. Keep the result instead of calling this in a loop.
QList<FileLocationData> ClipData::fileLocations() const
{
    return videoFileLocations() + audioFileLocations() + dataFileLocations();
}

QList<LocationData> ClipData::locations() const
{
    return ClipDataFiles::locationsOf(videoFileLocations() + audioFileLocations(), &FileLocationData::locations);
}

QList<LocationData> ClipData::goneLocations() const
{
    return ClipDataFiles::locationsOf(videoFileLocations() + audioFileLocations(), &FileLocationData::goneLocations);
}

QList<LocationData> ClipData::archiveLocations() const
{
    return ClipDataFiles::locationsOf(videoFileLocations() + audioFileLocations(), &FileLocationData::archiveLocations);
}

// An audio clip starts at zero at the 100/1 rate that timecodeEnd uses for its sample count, so
// that both ends count in the same unit. The metadata's in point is asked only without video and
// audio.
Media::Timecode ClipData::timecodeStart() const
{
    const ClipDataPrivate& p = *d;
    if (!p.video.isEmpty())
        return p.video.first().timecodeStart();
    if (!p.audio.isEmpty())
        return Media::Timecode(Media::FrameRate(100, 1, false));
    const Media::Timecode in = p.metadata.timecodeIn();
    return in.isValid() ? in : Media::Timecode();
}

// For audio, 96000 samples at a rate of 48000 last 96000 * 100 / 48000 = 200 hundredths, so the
// end is number 199, or 00:00:01:99. The division drops a started hundredth, and qMax turns the -1
// of an empty or very short recording into 0. A rate of 0 must be ruled out before dividing.
Media::Timecode ClipData::timecodeEnd() const
{
    const ClipDataPrivate& p = *d;
    if (!p.video.isEmpty())
        return p.video.first().timecodeEnd();
    if (!p.audio.isEmpty()) {
        const AudioEssenceData& audio = p.audio.first();
        // The samples last count x 100 / rate hundredths of a second; the end names the last of them, as a
        // video essence's end names its last frame.
        if (audio.hasSampleCount() && audio.sampleRate() != 0)
            return Media::Timecode::fromFrameCount(
                qMax<qint64>(0, audio.sampleCount() * 100 / qint64(audio.sampleRate()) - 1),
                Media::FrameRate(100, 1, false));
    }
    // Also reached by a clip with audio whose first essence has no sample count or a rate of 0.
    const Media::Timecode out = p.metadata.timecodeOut();
    return out.isValid() ? out : Media::Timecode();
}

Media::TimecodePeriod ClipData::timecodePeriod() const
{
    return Media::TimecodePeriod(timecodeStart(), timecodeEnd());
}

qint64 ClipData::totalFileSize() const
{
    const ClipDataPrivate& p = *d;
    // Only the first video essence decides. For an image sequence the method returns from this
    // branch, so audio and data files add nothing to the total.
    if (!p.video.isEmpty() && p.video.first().isImageSequence()) {
        const Media::TimecodePeriod period = timecodePeriod();
        // Both ends belong to the sequence: frames 10 to 19 are 10 files, and at 8,000,000 bytes
        // for the first file that makes 80,000,000. An invalid period counts as a single frame.
        const qint64 frames = period.isValid() ? period.frameCountInclusive() : 1;
        return p.video.first().fileData().fileSize() * frames;
    }
    qint64 total = 0;
    QSet<QString> seen;
    // The set of seen keys spans video, audio and data, so a file used by several essences is
    // counted once whatever their kinds.
    const auto add = [&](const EssenceData& essence) {
        const QString key = ClipDataFiles::fileKey(essence.fileLocation());
        if (seen.contains(key))
            return;
        seen.insert(key);
        total += essence.fileData().fileSize();
    };
    for (const auto& essence : p.video)
        add(essence);
    for (const auto& essence : p.audio)
        add(essence);
    for (const auto& essence : p.data)
        add(essence);
    return total;
}

// File flags must hold for every essence, while the other flags come from the clip's own state.
// Essences with Online | Local (0x5) and Online (0x1) leave 0x1, so the clip is online but not
// local.
uint ClipData::statusFlags() const
{
    const ClipDataPrivate& p = *d;
    uint flags = 0;
    bool any = false;
    // All bits start set because each essence can only take bits away.
    uint common = ~0u;
    const auto fold = [&](const EssenceData& essence) {
        common &= uint(essence.fileLocation().statusFlags());
        any = true;
    };
    for (const auto& essence : p.video)
        fold(essence);
    for (const auto& essence : p.audio)
        fold(essence);
    for (const auto& essence : p.data)
        fold(essence);
    // Without essences common still has all its bits set, so it must not be used. The mask lets
    // through only the bits that describe files; the proxy and relation bits are decided below.
    if (any)
        flags = common & (Online | Archived | Local | Placeholder);
    if (!proxyFileName(StreamingProxy).isEmpty())
        flags |= Proxy;
    if (!proxyFileName(EditingProxyKind).isEmpty())
        flags |= EditingProxy;
    if (p.recording)
        flags |= Recording;
    // Neither -1 nor 0 counts as a parent. A clip can be SubClip and SourceClip at once, when it
    // has both a parent and children.
    if (p.parentClipID > 0)
        flags |= SubClip;
    if (!p.childClipIDs.isEmpty())
        flags |= SourceClip;
    if (p.virtualParentClipID > 0)
        flags |= VirtualSubClip;
    if (!p.virtualChildClipIDs.isEmpty())
        flags |= VirtualSourceClip;
    if (p.queuedProxy)
        flags |= QueuedProxy;
    if (p.creatingProxy)
        flags |= CreatingProxy;
    return flags;
}

QString ClipData::statusFlagsText(uint flags)
{
    QStringList words;
    // Recording hides all other states but the proxy: Recording | Proxy | SubClip gives
    // "Recording, Proxy".
    if (flags & Recording) {
        words << QStringLiteral("Recording");
        if (flags & Proxy)
            words << QStringLiteral("Proxy");
        return words.join(QLatin1String(", "));
    }
    // A proxy on its way replaces "No Proxy".
    words << FileLocationData::statusWords(flags, Proxy | QueuedProxy | CreatingProxy);
    if (flags & SubClip)
        words << QStringLiteral("Sub clip");
    if (flags & SourceClip)
        words << QStringLiteral("Source clip");
    if (flags & VirtualSubClip)
        words << QStringLiteral("Virtual Sub clip");
    if (flags & VirtualSourceClip)
        words << QStringLiteral("Virtual Source clip");
    if (flags & QueuedProxy)
        words << QStringLiteral("Queued Proxy");
    if (flags & CreatingProxy)
        words << QStringLiteral("Creating Proxy");
    return words.isEmpty() ? QStringLiteral("Offline") : words.join(QLatin1String(", "));
}

namespace ClipDataJson {

// Appends an entry for every essence, unmarked ones included, so positions in the JSON list match
// positions in the clip.
template <typename Essence> QVariantList essencesToJSON(const QList<Essence>& essences, int flags)
{
    QVariantList list;
    list.reserve(essences.size());
    for (const Essence& essence : essences)
        list.append(essence.toJSON(flags));
    return list;
}

template <typename Essence> bool anyMarked(const QList<Essence>& essences)
{
    for (const Essence& essence : essences) {
        if (essence.hasSetFields())
            return true;
    }
    return false;
}

// Replaces the list, even by an empty one, and does not merge with the essences held before. An
// element that its own fromJSON rejects is dropped, yet the result is still true, since it tells
// that the list was read, not that every element was. On false the old list stays untouched.
template <typename Essence> bool essencesFromJSON(const QVariantMap& map, const QString& key, QList<Essence>& essences)
{
    QVariantList elements;
    if (!JsonRead::readList(map, key, elements, "ClipData"))
        return false;
    essences.clear();
    essences.reserve(elements.size());
    for (const QVariant& element : qAsConst(elements)) {
        Essence essence;
        if (essence.fromJSON(element))
            essences.append(essence);
    }
    return true;
}

QVariantList idsToJSON(const QList<int>& ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (int id : ids)
        list.append(id);
    return list;
}

// Elements that do not convert to int are reported and skipped while the others are kept: ["12",
// "x", 7] gives 12 and 7. As with the essences, true means that the old ids were replaced.
bool idsFromJSON(const QVariantMap& map, const QString& key, QList<int>& ids)
{
    QVariantList elements;
    if (!JsonRead::readList(map, key, elements, "ClipData"))
        return false;
    ids.clear();
    for (const QVariant& element : qAsConst(elements)) {
        bool ok = false;
        const int id = element.toInt(&ok);
        if (ok)
            ids.append(id);
        else
            JsonRead::warnWrongType("ClipData", key, element);
    }
    return true;
}

} // namespace ClipDataJson

QVariant ClipData::toJSON(int flags) const
{
    const ClipDataPrivate& p = *d;
    const bool all = !(flags & ChangesOnly);
    QVariantMap map;
    // The id has no mark of its own; the changes form includes it whenever it is greater than 0,
    // so a receiver can tell which clip the changes belong to.
    if (all || p.clipID > 0)
        map.insert(QStringLiteral("clip_id"), idToJSON(p.clipID));
    if (all || assetData().hasSetFields())
        addAssetToJSON(map, flags);
    if (all || p.metadata.hasSetFields())
        map.insert(QStringLiteral("metadata"), p.metadata.toJSON(flags));
    if (all || p.capture.hasSetFields())
        map.insert(QStringLiteral("capture"), p.capture.toJSON(flags));
    // A replaced list goes whole; otherwise the essences that changed, in their changes forms.
    const int essenceFlags = isFieldSet(FieldVideo) ? flags & ~ChangesOnly : flags;
    // Removing ChangesOnly for a replaced list makes its essences write themselves in full, since
    // their own marks say nothing about the replacement. Audio and data below work the same way,
    // each with its own mark.
    if (all || isFieldSet(FieldVideo) || ClipDataJson::anyMarked(p.video))
        map.insert(QStringLiteral("video"), ClipDataJson::essencesToJSON(p.video, essenceFlags));
    const int audioFlags = isFieldSet(FieldAudio) ? flags & ~ChangesOnly : flags;
    if (all || isFieldSet(FieldAudio) || ClipDataJson::anyMarked(p.audio))
        map.insert(QStringLiteral("audio"), ClipDataJson::essencesToJSON(p.audio, audioFlags));
    const int dataFlags = isFieldSet(FieldData) ? flags & ~ChangesOnly : flags;
    if (all || isFieldSet(FieldData) || ClipDataJson::anyMarked(p.data))
        map.insert(QStringLiteral("data"), ClipDataJson::essencesToJSON(p.data, dataFlags));
    if (writesField(flags, FieldParentClipID))
        map.insert(QStringLiteral("parent_clip_id"), idToJSON(p.parentClipID));
    if (writesField(flags, FieldChildClipIDs))
        map.insert(QStringLiteral("child_clip_ids"), ClipDataJson::idsToJSON(p.childClipIDs));
    // Even the full form leaves this key out for a clip without a virtual parent, whereas
    // "parent_clip_id" is written there in any case.
    if (writesField(flags, FieldVirtualParentClipID) && p.virtualParentClipID > 0)
        map.insert(QStringLiteral("virtual_parent_clip_id"), p.virtualParentClipID);
    if (writesField(flags, FieldVirtualChildClipIDs))
        map.insert(QStringLiteral("virtual_child_clip_ids"), ClipDataJson::idsToJSON(p.virtualChildClipIDs));
    if (writesField(flags, FieldRecording))
        map.insert(QStringLiteral("is_recording"), p.recording);
    if (writesField(flags, FieldQueuedProxy))
        map.insert(QStringLiteral("queued_proxy"), p.queuedProxy);
    if (writesField(flags, FieldCreatingProxy))
        map.insert(QStringLiteral("creating_proxy"), p.creatingProxy);
    // Only the streaming proxy goes into the JSON; an editing proxy set through setProxy stays
    // local. As setProxy marks nothing, the mark tested here comes from fromJSON or from a caller
    // that sets it.
    if (writesField(flags, FieldProxy)) {
        map.insert(QStringLiteral("proxy_id"), idToJSON(proxyID(StreamingProxy)));
        map.insert(QStringLiteral("proxy_filename"), proxyFileName(StreamingProxy));
    }
    // Empty ids are left out of the full form but written in the changes form, where they say that
    // the ids were cleared.
    if (writesField(flags, FieldMobIDs) && (!all || !p.mobIDs.isEmpty()))
        map.insert(QStringLiteral("mob_ids"), p.mobIDs.toJSON());
    return map;
}

// Updates the clip in place: parts whose read fails keep their values, and a value that is no
// record returns false before anything changes. The fields read are marked, so after loading a
// clip with a video list, the changes form holds that list whole until the marks are cleared.
bool ClipData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "ClipData"))
        return false;
    ClipDataPrivate& p = *d;
    const char* const record = "ClipData";
    JsonRead::read(map, QStringLiteral("clip_id"), p.clipID, record);
    assetFromJSON(map);
    QVariantMap part;
    if (JsonRead::readMap(map, QStringLiteral("metadata"), part, record) && !part.isEmpty())
        p.metadata.fromJSON(part);
    if (JsonRead::readMap(map, QStringLiteral("capture"), part, record) && !part.isEmpty())
        p.capture.fromJSON(part);
    if (ClipDataJson::essencesFromJSON(map, QStringLiteral("video"), p.video))
        markFieldSet(FieldVideo);
    if (ClipDataJson::essencesFromJSON(map, QStringLiteral("audio"), p.audio))
        markFieldSet(FieldAudio);
    if (ClipDataJson::essencesFromJSON(map, QStringLiteral("data"), p.data))
        markFieldSet(FieldData);
    if (JsonRead::read(map, QStringLiteral("parent_clip_id"), p.parentClipID, record))
        markFieldSet(FieldParentClipID);
    if (ClipDataJson::idsFromJSON(map, QStringLiteral("child_clip_ids"), p.childClipIDs))
        markFieldSet(FieldChildClipIDs);
    if (JsonRead::read(map, QStringLiteral("virtual_parent_clip_id"), p.virtualParentClipID, record))
        markFieldSet(FieldVirtualParentClipID);
    if (ClipDataJson::idsFromJSON(map, QStringLiteral("virtual_child_clip_ids"), p.virtualChildClipIDs))
        markFieldSet(FieldVirtualChildClipIDs);
    if (JsonRead::read(map, QStringLiteral("is_recording"), p.recording, record))
        markFieldSet(FieldRecording);
    if (JsonRead::read(map, QStringLiteral("queued_proxy"), p.queuedProxy, record))
        markFieldSet(FieldQueuedProxy);
    if (JsonRead::read(map, QStringLiteral("creating_proxy"), p.creatingProxy, record))
        markFieldSet(FieldCreatingProxy);
    // The locals start from the present entry because the map may bring only one of the two keys.
    // With 7 and "a.mp4" held, a lone "proxy_id" of 9 gives 9 and "a.mp4", provided that read
    // leaves its target alone for an absent key.
    int proxy = proxyID(StreamingProxy);
    QString proxyName = proxyFileName(StreamingProxy);
    const bool hasProxyID = JsonRead::read(map, QStringLiteral("proxy_id"), proxy, record);
    const bool hasProxyName = JsonRead::read(map, QStringLiteral("proxy_filename"), proxyName, record);
    if (hasProxyID || hasProxyName) {
        // An id of -1 with an empty name means no proxy, so the entry is removed instead of being
        // stored with default values. The mark is set in both cases, so the removal is reported
        // too.
        if (proxy == -1 && proxyName.isEmpty())
            p.proxies.remove(StreamingProxy);
        else
            setProxy(proxy, proxyName, StreamingProxy);
        markFieldSet(FieldProxy);
    }
    if (JsonRead::readMap(map, QStringLiteral("mob_ids"), part, record)) {
        p.mobIDs = MobIDs::fromJSON(part);
        markFieldSet(FieldMobIDs);
    }
    return true;
}

} // namespace Quarn
