/*
 * Keeps one clip, made from a server record, from local files or from a bare id that still has to
 * be loaded, and lets several threads use it. The static functions find or make clips through the
 * register, then load them at once or hand them to the generator. Value getters copy under the
 * record lock, while getters that return references do not lock. Setters go through setField,
 * which writes under the lock, sends a user's edit and then signals it. applyRecord replaces the
 * whole record with its children and lets the register follow a changed id.
 */
#include "assets/clip/Clip.h"

#include "assets/AssetsLogging.h"
#include "assets/asset/EditedFields.h"
#include "assets/asset/RecordPush.h"
#include "assets/clip/ClipPrivate.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "database/capture/CaptureRows.h"
#include "media/values/Wrapper.h"
#include "records/file/LocationData.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QFileInfo>

#include <atomic>

namespace Quarn {

namespace {

// Atomic because clips are made and destroyed on different threads.
std::atomic<int> liveClipCount{0};

} // namespace

Clip::Clip(const ClipData& record, Registration registration)
    : d(std::make_unique<ClipPrivate>())
{
    ++liveClipCount;
    // The record goes in before the clip is registered, so keysChanged does nothing here and the
    // register meets the clip with its id already set. Child clips are loaded on this thread as
    // part of it.
    applyRecord(record);
    d->valid = true;
    setGeneratePending(false);
    if (registration == Registration::Self)
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->addImpl(this);
}

Clip::Clip(const MediaFileSet& files, Registration registration)
    : d(std::make_unique<ClipPrivate>())
{
    ++liveClipCount;
    const QFileInfo primary(files.primary().toLocalFile());
    if (!files.primary().isLocalFile() || !primary.exists()) {
        // addToRegister tests this flag, so a clip without an existing local primary file is
        // refused there later too. No pass is marked as pending for it.
        d->registrable = false;
        return;
    }
    d->hasLocalFiles = true;
    d->fileSet = files;
    d->quickPassPending = true;
    d->fullPassPending = true;
    if (registration == Registration::Self)
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->addImpl(this);
}

Clip::Clip(int clipId, Registration registration)
    : d(std::make_unique<ClipPrivate>())
{
    ++liveClipCount;
    // Only the id is known yet; the clip becomes valid when loadById gets its record.
    d->record.setClipID(clipId);
    d->loadPending = true;
    if (registration == Registration::Self)
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->addImpl(this);
}

Clip::~Clip()
{
    // Connections are cut first, so receivers hear nothing more from a clip that is on its way out
    // of the register.
    disconnect();
    if (isRegistered())
        if (AssetRegister* assetRegister = AssetRegister::instance())
            assetRegister->removeImpl(this);
    --liveClipCount;
}

int Clip::liveCount()
{
    return liveClipCount.load();
}

ClipPtr Clip::clipForId(int id, Load load)
{
    AssetRegister* assetRegister = AssetRegister::instance();
    bool created = true;
    // Without a register nothing is shared: each call makes a clip of its own, and created stays
    // true.
    ClipPtr clip = assetRegister ? assetRegister->clipForId(id, &created) : ClipPtr(new Clip(id, Registration::Self));
    // A valid clip is returned for either load mode, without a request.
    if (clip->isValid())
        return clip;
    AssetDataGenerator* generator = AssetDataGenerator::instance();
    if (load == Load::Now) {
        // A clip that was found but not loaded may still be waiting in the generator. It is taken
        // out there so that it is not loaded a second time after this blocking load.
        if (!created && generator)
            generator->removeAsset(clip);
        const bool loaded = clip->loadById();
        if (loaded) {
            clip->d->loadPending = false;
            clip->setGeneratePending(false);
        }
        // Signalled after a failed load as well, so that others holding the same clip learn that
        // it is not valid.
        clip->emitValueChanged(FieldMediaData);
    } else if (generator) {
        generator->submitAsset(clip, false);
    }
    return clip;
}

ClipPtr Clip::clipForRecord(const ClipData& record)
{
    if (AssetRegister* assetRegister = AssetRegister::instance())
        return assetRegister->clipForData(record);
    return ClipPtr(new Clip(record, Registration::Self));
}

ClipPtr Clip::createClip(const QFileInfo& file)
{
    MediaFileSet files;
    files.setPrimary(QUrl::fromLocalFile(file.absoluteFilePath()));
    return createClip(files);
}

ClipPtr Clip::createClip(const MediaFileSet& files)
{
    AssetRegister* assetRegister = AssetRegister::instance();
    bool created = true;
    ClipPtr clip
        = assetRegister ? assetRegister->clipForFiles(files, &created) : ClipPtr(new Clip(files, Registration::Self));
    // Files that already have a clip in the register get that clip back as it is, and nothing is
    // queued again.
    if (!created)
        return clip;
    if (!files.flag()) {
        // Has to be cleared before the clip is queued, or the generator could find the full pass
        // still pending. The quick pass stays pending.
        clip->d->fullPassPending = false;
        qCWarning(Assets::lcClip) << "Clip::createClip - disabling full pass due to slow device";
    }
    if (AssetDataGenerator* generator = AssetDataGenerator::instance())
        generator->submitAsset(clip, false);
    return clip;
}

void Clip::refreshClip(int id)
{
    qCDebug(Assets::lcClip) << "refreshClip ID:" << id;
    AssetRegister* assetRegister = AssetRegister::instance();
    const ClipPtr clip = assetRegister ? assetRegister->clipById(id) : ClipPtr();
    // Only a clip that is already in the register is refreshed; no clip is made just to be loaded.
    if (!clip)
        return;
    qCDebug(Assets::lcClip) << "refreshClip refreshing...:" << id;
    clip->requestGenerate(true);
}

void Clip::requestGenerate(bool toHead)
{
    if (generatePending())
        return;
    // A clip known to the server gets its record loaded again, while one made from local files
    // alone has no id to load by. The flag is set before the base class takes over the request.
    if (clipId() > 0)
        d->loadPending = true;
    Asset::requestGenerate(toHead);
}

bool Clip::isValid() const
{
    return d && d->valid;
}

void Clip::invalidate()
{
    // The exchange lets just one of several callers see the change from valid to invalid, so the
    // signal goes out once.
    if (d->valid.exchange(false))
        emitValueChanged(FieldMediaData);
}

QString Clip::description() const
{
    QMutexLocker locker(&d->lock);
    return QStringLiteral("CLIP ") + d->record.metadata().clipName();
}

// Takes the lock itself. pushMarkedFields calls it to describe a refused edit only after releasing
// its own lock.
QString Clip::displayName() const
{
    QMutexLocker locker(&d->lock);
    const QString name = d->record.metadata().clipName();
    if (!name.isEmpty())
        return name;
    const QString file = d->fileNameLocked();
    // Only the last suffix is cut: A001.cam.mxf gives A001.cam, and a name without a dot is used
    // whole.
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? file.left(dot) : file;
}

// A reference into the live record, taken without locking; hold recordLock() while another thread
// may write or replace the record.
const AssetData& Clip::assetData() const
{
    return d->record.assetData();
}

AssetData& Clip::assetData()
{
    return d->record.assetData();
}

QMutex* Clip::recordLock() const
{
    return &d->lock;
}

int Clip::statusFlags() const
{
    QMutexLocker locker(&d->lock);
    // -1 means not worked out yet. The flags are kept until the cache is set back to -1, as
    // applyRecord and setCapturing do under the lock.
    if (d->statusCache != -1)
        return d->statusCache;
    int flags = int(d->record.statusFlags());
    if (d->capturing)
        flags |= StatusRecording;
    if (d->record.parentClipID() > 0)
        flags |= StatusSubClip;
    if (!d->children.isEmpty())
        flags |= StatusSourceClip;
    // Locks are taken parent before child.
    for (const ClipPtr& child : qAsConst(d->children)) {
        if (!child->isValid())
            continue;
        // One online child is enough to set the flag. The child works out its own flags in the
        // same way, which goes on down through its children.
        if (child->statusFlags() & StatusOnline) {
            flags |= StatusOnlineChild;
            break;
        }
    }
    if (d->record.virtualParentClipID() > 0)
        flags |= StatusVirtualSubClip;
    if (!d->record.virtualChildClipIDs().isEmpty())
        flags |= StatusVirtualSourceClip;
    d->statusCache = flags;
    return flags;
}

bool Clip::update()
{
    // pushEdits answers whether a request was made, not whether it succeeded, so the signal also
    // follows a refused edit whose picture was taken back.
    if (pushEdits(SourceUser))
        emitValueChanged(FieldMediaData);
    return true;
}

bool Clip::pushEdits(int source)
{
    // Local changes keep their marks for the next update(), and changes from the server must not
    // travel back to it.
    if (source != SourceUser)
        return false;
    // Asset, metadata and capture parts have their own ids and their own requests, so one can fail
    // while the others go through. The poster frame is in the asset part, which is why only this
    // push has the picture handling. The lambdas reach the part through d->record each time
    // because applyRecord may have replaced the record during the request.
    bool sent = Assets::pushMarkedFields(
        &d->lock, [this]() -> AssetData& { return d->record.assetData(); },
        [](const AssetData& part) { return part.assetID() > 0; },
        [](AssetData& part) { return QuarnAPI::client()->updateAssetData(part); },
        [this](const AssetData& sent) { return Assets::refusedEdit(displayName(), sent); }, Assets::carriesPicture,
        Assets::forgetUnsentPicture);
    // The |= operator does not short-circuit, so this part is pushed even when the one before it
    // was already sent.
    sent |= Assets::pushMarkedFields(
        &d->lock, [this]() -> ClipMetaData& { return d->record.metadata(); },
        [](const ClipMetaData& part) { return part.metadataID() > 0; },
        [](ClipMetaData& part) { return QuarnAPI::client()->updateClipMetaData(part); },
        [this](const ClipMetaData& sent) { return Assets::refusedEdit(displayName(), sent); });
    sent |= Assets::pushMarkedFields(
        &d->lock, [this]() -> CaptureData& { return d->record.capture(); },
        [](const CaptureData& part) { return part.captureID() > 0; },
        [](CaptureData& part) { return QuarnAPI::client()->updateCaptureData(part); },
        [this](const CaptureData& sent) { return Assets::refusedEdit(displayName(), sent); });
    return sent;
}

int Clip::clipId() const
{
    if (!d)
        return -1;
    QMutexLocker locker(&d->lock);
    return d->record.clipID();
}

int Clip::parentClipId() const
{
    QMutexLocker locker(&d->lock);
    return d->record.parentClipID();
}

int Clip::virtualParentClipId() const
{
    QMutexLocker locker(&d->lock);
    return d->record.virtualParentClipID();
}

int Clip::proxyId() const
{
    QMutexLocker locker(&d->lock);
    return d->record.proxyID(ClipData::StreamingProxy);
}

QString Clip::proxyFilename() const
{
    QMutexLocker locker(&d->lock);
    // Without a server id the answer is empty, whatever proxy name the record holds.
    if (d->record.clipID() <= 0)
        return QString();
    return d->record.proxyFileName(ClipData::StreamingProxy);
}

QString Clip::fileName() const
{
    QMutexLocker locker(&d->lock);
    return d->fileNameLocked();
}

QString Clip::fileExtensionLocked() const
{
    // Filled on first use and cleared by applyRecord; the caller holds the lock. Clip.MXF gives
    // mxf. A name without a dot leaves the cache empty, so it is looked at again next time.
    if (d->fileExtension.isEmpty()) {
        const QString file = d->fileNameLocked();
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            d->fileExtension = file.mid(dot + 1).toLower();
    }
    return d->fileExtension;
}

QString Clip::fileExtension() const
{
    QMutexLocker locker(&d->lock);
    return fileExtensionLocked();
}

QString Clip::name() const
{
    QMutexLocker locker(&d->lock);
    return d->record.metadata().clipName();
}

QString Clip::videoFilePath() const
{
    QMutexLocker locker(&d->lock);
    return d->videoFilePathLocked();
}

bool Clip::hasVideo() const
{
    QMutexLocker locker(&d->lock);
    return !d->record.videoEssences().isEmpty();
}

bool Clip::hasAudio() const
{
    QMutexLocker locker(&d->lock);
    return !d->record.audioEssences().isEmpty();
}

bool Clip::hasData() const
{
    QMutexLocker locker(&d->lock);
    return !d->record.dataEssences().isEmpty();
}

int Clip::audioEssenceCount() const
{
    QMutexLocker locker(&d->lock);
    return d->record.audioEssences().size();
}

int Clip::dataEssenceCount() const
{
    QMutexLocker locker(&d->lock);
    return d->record.dataEssences().size();
}

int Clip::audioBitDepth() const
{
    QMutexLocker locker(&d->lock);
    const QList<AudioEssenceData>& audio = d->record.audioEssences();
    // A clip without audio answers 16 bits here and 48000 Hz below. With several audio essences
    // the first one speaks for them all.
    return audio.isEmpty() ? 16 : int(audio.first().bitDepth());
}

int Clip::audioSampleRate() const
{
    QMutexLocker locker(&d->lock);
    const QList<AudioEssenceData>& audio = d->record.audioEssences();
    return audio.isEmpty() ? 48000 : int(audio.first().sampleRate());
}

Media::Timecode Clip::startTimecode() const
{
    QMutexLocker locker(&d->lock);
    return d->record.timecodeStart();
}

Media::Timecode Clip::endTimecode() const
{
    QMutexLocker locker(&d->lock);
    return d->record.timecodeEnd();
}

Media::TimecodePeriod Clip::timecodePeriod() const
{
    QMutexLocker locker(&d->lock);
    return d->record.timecodePeriod();
}

Media::Timecode Clip::timecodeIn() const
{
    QMutexLocker locker(&d->lock);
    return d->record.metadata().timecodeIn();
}

Media::Timecode Clip::timecodeOut() const
{
    QMutexLocker locker(&d->lock);
    return d->record.metadata().timecodeOut();
}

Media::TimecodePeriod Clip::inOutPeriod() const
{
    QMutexLocker locker(&d->lock);
    Media::Timecode in = d->record.metadata().timecodeIn();
    Media::Timecode out = d->record.metadata().timecodeOut();
    const Media::TimecodePeriod period = d->record.timecodePeriod();
    // Stored points are used only inside the clip. For a clip of frames 100 to 200, an in point of
    // 50 becomes 100 and a missing out point becomes 200.
    if (in.isNull() || !period.contains(in))
        in = period.start();
    if (out.isNull() || !period.contains(out))
        out = period.end();
    if (period.compare(out, in))
        out = period.end();
    // Two points at frame 0 count as not set: a clip that starts at frame 0 gives its whole period
    // here instead of a single frame.
    if (in.toFrameCount() == 0 && out.toFrameCount() == 0) {
        in = period.start();
        out = period.end();
    }
    return Media::TimecodePeriod(in, out);
}

qint64 Clip::totalFileSize() const
{
    QMutexLocker locker(&d->lock);
    return d->record.totalFileSize();
}

QList<FileLocationData> Clip::fileLocations() const
{
    QMutexLocker locker(&d->lock);
    return d->record.fileLocations();
}

QList<FileLocationData> Clip::videoFileLocations() const
{
    QMutexLocker locker(&d->lock);
    return d->record.videoFileLocations();
}

QString Clip::videoCodecName() const
{
    QMutexLocker locker(&d->lock);
    const QList<VideoEssenceData>& video = d->record.videoEssences();
    if (video.isEmpty())
        return QString();
    const VideoEssenceData& essence = video.first();
    const Media::Encoding encoding = essence.encoding();
    // The generic libavcodec entry names no coding ("Unknown"): the scan named it in the record
    // (Motion JPEG or H.264 in AVI).
    if (encoding.type() == Media::Encoding::MiscAvCodec && !essence.videoCodec().isEmpty())
        return essence.videoCodec();
    // The encoding's own name comes before the text in the record, which is the fallback for an
    // encoding that is null or has no name.
    if (!encoding.isNull() && !encoding.name().isEmpty())
        return encoding.name();
    if (!essence.videoCodec().isEmpty())
        return essence.videoCodec();
    qCWarning(Assets::lcClip) << "video codec name missing for clip" << d->record.clipID()
                              << "video:" << essence.essenceID();
    return QString();
}

QString Clip::localProxyPath() const
{
    QMutexLocker locker(&d->lock);
    return d->localProxyPath;
}

bool Clip::isCapturing() const
{
    // Read without the lock, as setCapturing swaps the flag atomically.
    return d->capturing;
}

ClipPtrList Clip::childClips() const
{
    QMutexLocker locker(&d->lock);
    return d->children;
}

// A copy taken under the lock, so the caller can read it at leisure. rawData() gives the live
// record instead and needs recordLock().
ClipData Clip::data() const
{
    QMutexLocker locker(&d->lock);
    return d->record;
}

MediaFileSet Clip::fileSet() const
{
    QMutexLocker locker(&d->lock);
    return d->fileSet;
}

bool Clip::hasLocalFiles() const
{
    return d->hasLocalFiles;
}

const ClipMetaData& Clip::metaData() const
{
    return d->record.metadata();
}

const CaptureData& Clip::captureData() const
{
    return d->record.capture();
}

const ClipData& Clip::rawData() const
{
    return d->record;
}

const QList<AudioEssenceData>& Clip::audioEssences() const
{
    return d->record.audioEssences();
}

namespace {

// An essence of a list in place; an index outside it would read past the list.
template <typename Essence>
const Essence& essenceAt(const QList<Essence>& list, int index, const char* what, int clipId)
{
    // One default-made essence per type, kept until the program ends, so that a bad index can be
    // answered with a reference too.
    static const Essence empty;
    if (index >= 0 && index < list.size())
        return list.at(index);
    qCWarning(Assets::lcClip) << what << "index" << index << "out of range for clip" << clipId << "with" << list.size();
    return empty;
}

} // namespace

const AudioEssenceData& Clip::audioEssenceData(int index) const
{
    return essenceAt(d->record.audioEssences(), index, "Clip::audioEssenceData:", d->record.clipID());
}

const DataEssenceData& Clip::dataEssenceData(int index) const
{
    return essenceAt(d->record.dataEssences(), index, "Clip::dataEssenceData:", d->record.clipID());
}

VideoEssenceData Clip::videoEssenceData() const
{
    QMutexLocker locker(&d->lock);
    const QList<VideoEssenceData>& video = d->record.videoEssences();
    if (video.isEmpty()) {
        // Views ask every clip for its picture's essence; a clip of sound alone answers the empty one.
        qCDebug(Assets::lcClip) << "Clip::videoEssenceData() - called on audio only Clip";
        return VideoEssenceData();
    }
    return video.first();
}

FileLocationData Clip::primaryFileLocation() const
{
    QMutexLocker locker(&d->lock);
    return d->record.primaryFileLocation();
}

// The write function gets the record under the lock and answers whether it changed anything; if
// not, nothing is sent, counted or signalled. The lock is released before pushEdits, which takes
// it again and then waits for the server, and before the signal, whose receivers may call the
// getters. For a user's edit the signal therefore comes after the request.
template <typename Write> void Clip::setField(Quarn::Field field, int source, Write write)
{
    {
        QMutexLocker locker(&d->lock);
        if (!write(d->record, source))
            return;
    }
    pushEdits(source);
    incrementChangeCount();
    emitValueChanged(field);
}

namespace {

// Stores a value into a record part when it differs; a server change is unmarked again at once.
template <typename Part, typename Value, typename Getter, typename Setter>
bool storeField(Part& part, const Value& value, int source, int mark, Getter get, Setter set)
{
    // An equal value leaves the record as it is, including a mark already on the field.
    if ((part.*get)() == value)
        return false;
    (part.*set)(value);
    // A differing value from the server replaces an unsent edit of the same field and takes its
    // mark away, so update() has nothing to send back for it. For the other sources the mark stays
    // until a push.
    if (source == SourceServer)
        part.unmarkFieldSet(mark);
    return true;
}

} // namespace

void Clip::setClipName(const QString& name, int source)
{
    // Name, scene, take and the in and out points are in the metadata part, whose marks pushEdits
    // sends with updateClipMetaData.
    setField(FieldClipName, source, [&](ClipData& record, int src) {
        return storeField(record.metadata(), name, src, ClipMetaData::FieldClipName, &ClipMetaData::clipName,
                          &ClipMetaData::setClipName);
    });
}

void Clip::setScene(const QString& scene, int source)
{
    setField(FieldScene, source, [&](ClipData& record, int src) {
        return storeField(record.metadata(), scene, src, ClipMetaData::FieldScene, &ClipMetaData::scene,
                          &ClipMetaData::setScene);
    });
}

void Clip::setTake(const QString& take, int source)
{
    setField(FieldTake, source, [&](ClipData& record, int src) {
        return storeField(record.metadata(), take, src, ClipMetaData::FieldTake, &ClipMetaData::take,
                          &ClipMetaData::setTake);
    });
}

void Clip::setTimecodeIn(const Media::Timecode& timecode, int source)
{
    // Stored as given, even outside the clip; inOutPeriod limits the points when they are read.
    setField(FieldInPoint, source, [&](ClipData& record, int src) {
        return storeField(record.metadata(), timecode, src, ClipMetaData::FieldTimecodeIn, &ClipMetaData::timecodeIn,
                          &ClipMetaData::setTimecodeIn);
    });
}

void Clip::setTimecodeOut(const Media::Timecode& timecode, int source)
{
    setField(FieldOutPoint, source, [&](ClipData& record, int src) {
        return storeField(record.metadata(), timecode, src, ClipMetaData::FieldTimecodeOut, &ClipMetaData::timecodeOut,
                          &ClipMetaData::setTimecodeOut);
    });
}

void Clip::setProject(const QString& project, int source)
{
    // Project and tape are in the capture part, so they go out with updateCaptureData, and only
    // once the capture has an id.
    setField(FieldProject, source, [&](ClipData& record, int src) {
        return storeField(record.capture(), project, src, CaptureData::FieldProject, &CaptureData::project,
                          &CaptureData::setProject);
    });
}

void Clip::setTape(const QString& tape, int source)
{
    setField(FieldTape, source, [&](ClipData& record, int src) {
        return storeField(record.capture(), tape, src, CaptureData::FieldTape, &CaptureData::tape,
                          &CaptureData::setTape);
    });
}

void Clip::supplyValues(const QMap<Quarn::Field, QString>& fields, const QVariantMap& custom)
{
    QList<Quarn::Field> changed;
    {
        QMutexLocker locker(&d->lock);
        ClipData& record = d->record;
        // An asset with an id keeps what it has, and only its empty fields are filled; without an
        // id, supplied values replace the held ones. Say scene 12 and an empty take are held, and
        // scene 14 and take 3 are supplied: with an id the result is 12 and 3, without one it is
        // 14 and 3.
        const bool stored = record.assetData().assetID() > 0;
        const auto supply = [&](Quarn::Field field, auto& part, auto get, auto set) {
            const QString value = fields.value(field);
            // An empty supplied value does not clear a field, and a field absent from the map
            // reads as empty here.
            if (value.isEmpty() || (stored && !(part.*get)().isEmpty()))
                return;
            // With SourceLocal the marks stay on for the next update(), so storeField does not use
            // the mark number and 0 will do.
            if (storeField(part, value, SourceLocal, 0, get, set))
                changed.append(field);
        };
        supply(FieldComment, record.assetData(), &AssetData::comment, &AssetData::setComment);
        supply(FieldClipName, record.metadata(), &ClipMetaData::clipName, &ClipMetaData::setClipName);
        supply(FieldScene, record.metadata(), &ClipMetaData::scene, &ClipMetaData::setScene);
        supply(FieldTake, record.metadata(), &ClipMetaData::take, &ClipMetaData::setTake);
        supply(FieldTape, record.capture(), &CaptureData::tape, &CaptureData::setTape);
        supply(FieldProject, record.capture(), &CaptureData::project, &CaptureData::setProject);
        bool customChanged = false;
        for (auto it = custom.cbegin(); it != custom.cend(); ++it) {
            const QVariant held = record.assetData().customValue(it.key());
            // The same rule as for the fields above, with the held value judged by its text. A
            // value equal to the held one is skipped and causes no change.
            if ((stored && !held.toString().isEmpty()) || held == it.value())
                continue;
            record.assetData().setCustomValue(it.key(), it.value());
            customChanged = true;
        }
        // However many custom values changed, they share one signal.
        if (customChanged)
            changed.append(FieldCustom);
    }
    if (changed.isEmpty())
        return;
    // The whole set counts as one change, followed by a signal for each changed field, with the
    // lock already released.
    incrementChangeCount();
    for (Quarn::Field field : qAsConst(changed))
        emitValueChanged(field);
}

void Clip::setEndTimecode(const Media::Timecode& timecode)
{
    {
        QMutexLocker locker(&d->lock);
        if (d->record.timecodeEnd() == timecode)
            return;
        // The new end goes into the first video essence of the live record. No push follows, so
        // the server is not told from here.
        QList<VideoEssenceData>& video = d->record.videoEssences();
        if (!video.isEmpty())
            video.first().setTimecodeEnd(timecode);
    }
    incrementChangeCount();
    emitValueChanged(FieldEndTimecode);
}

void Clip::setCapturing(bool capturing)
{
    // The exchange makes a repeated call with the same value do nothing.
    if (d->capturing.exchange(capturing) == capturing)
        return;
    {
        QMutexLocker locker(&d->lock);
        // Dropped before the signals below, so a receiver that asks for statusFlags() gets the
        // recording flag worked out anew.
        d->statusCache = -1;
    }
    incrementChangeCount();
    emitValueChanged(FieldCapturing);
    emitValueChanged(FieldStatusFlags);
}

void Clip::setLocalProxyPath(const QString& path)
{
    QMutexLocker locker(&d->lock);
    d->localProxyPath = path;
}

void Clip::setData(const ClipData& record)
{
    // Replaces the record but leaves the valid flag alone, unlike loadById.
    applyRecord(record);
    emitValueChanged(FieldMediaData);
}

void Clip::applyRecord(const ClipData& newRecord)
{
    // A copy, because the picture and the local files of the current record are merged into it
    // before it takes that record's place.
    ClipData record = newRecord;
    const int ownId = record.clipID();
    ClipPtrList children;
    for (int id : record.childClipIDs()) {
        // A record naming itself as its child would load itself for ever.
        if (id == ownId) {
            qCWarning(Assets::lcClip) << "child clip" << id << "is not valid";
            continue;
        }
        // Children are loaded before the lock is taken: a load may wait for the server and runs
        // this same function for the child, down to its own children. A child that cannot be
        // loaded is left out of the list.
        ClipPtr child = Clip::clipForId(id, Quarn::Load::Now);
        if (child->isValid())
            children.append(child);
        else
            qCWarning(Assets::lcClip) << "child clip" << id << "is not valid";
    }
    int oldId = -1;
    {
        QMutexLocker locker(&d->lock);
        const ClipData& current = d->record;
        // The same thumbnail name means that the picture in hand still fits, and carrying it over
        // saves another fetch. Its mark is removed so that the carried picture is not sent as an
        // edit.
        if (record.assetData().thumbnail() == current.assetData().thumbnail()
            && !current.assetData().thumbnailImage().isNull()) {
            record.assetData().setThumbnailImage(current.assetData().thumbnailImage());
            record.assetData().unmarkFieldSet(AssetData::FieldThumbnail);
        }
        carryLocalFiles(current.videoEssences(), record.videoEssences(), true);
        carryLocalFiles(current.audioEssences(), record.audioEssences(), false);
        carryLocalFiles(current.dataEssences(), record.dataEssences(), false);
        // current refers to d->record, so the old id, like the picture and the files above, has to
        // be read before the assignment below.
        oldId = current.clipID();
        // The status flags and the file extension were derived from the old record and have to be
        // worked out again.
        d->statusCache = -1;
        d->fileExtension.clear();
        d->record = record;
        // After the swap the local list holds the old children, which keeps them alive until the
        // lock is gone.
        d->children.swap(children);
    }
    // Runs with the lock released, as it calls clipId(), which locks. The register is told only
    // when the new id can already be read.
    keysChanged(oldId);
    // The old children are released outside the lock: a last release destroys a clip.
    children.clear();
}

// Blocks on the service. Clearing loadPending and sending the signal are left to the caller, as in
// clipForId.
bool Clip::loadById()
{
    const int id = clipId();
    const ClipData record = QuarnAPI::client()->getClip(id);
    // The answer must carry the id that was asked for. The test for a positive id covers a clip
    // without a server id, where an empty answer could happen to match.
    if (record.clipID() != id || id <= 0) {
        // The service did not answer this clip: the old record stays and the clip is not valid.
        qCWarning(Assets::lcClip) << "Clip::loadById: failed to load clip" << id;
        d->valid = false;
        return false;
    }
    applyRecord(record);
    // Set after the record is in place, so a clip loaded for the first time does not count as
    // valid while it still has only its id.
    d->valid = true;
    return true;
}

void Clip::keysChanged(int oldClipId)
{
    // An unregistered clip has no entry to move, and an unchanged id leaves the entry right.
    if (!isRegistered() || oldClipId == clipId())
        return;
    if (AssetRegister* assetRegister = AssetRegister::instance())
        assetRegister->clipKeysChanged(this, oldClipId);
}

FileType Clip::fileType() const
{
    FileType type;
    QString codec;
    {
        QMutexLocker locker(&d->lock);
        const QList<VideoEssenceData>& video = d->record.videoEssences();
        const QList<AudioEssenceData>& audio = d->record.audioEssences();
        // The file type stored with the first video essence comes first. The first audio essence
        // is asked only when there is no video, then the file extension, and last the codec text.
        if (!video.isEmpty())
            type = video.first().fileData().type();
        else if (!audio.isEmpty())
            type = audio.first().fileData().type();
        if (!type.isNull())
            return type;
        type = FileType::fromSuffix(fileExtensionLocked().toLower());
        if (!type.isNull())
            return type;
        if (video.isEmpty())
            qCDebug(Assets::lcClip) << "Clip::videoEssenceData() - called on audio only Clip";
        else
            codec = video.first().videoCodec().toLower();
    }
    // Works on the codec text copied out under the lock. The first match wins, so a text with both
    // mxf and mov gives OP-Atom. An audio-only clip has no such text and ends with a null type.
    if (codec.contains(QLatin1String("mxf")) || codec.contains(QLatin1String("avid")))
        return FileType::mxfOpAtom();
    if (codec.contains(QLatin1String("mov")) || codec.contains(QLatin1String("fcp")))
        return FileType::mov();
    if (codec.contains(QLatin1String("avi")))
        return FileType::avi();
    return FileType();
}

int Clip::wrapper() const
{
    const FileType type = fileType();
    // The plain MXF type has a wrapper value of its own; isOp1a and isOpAtom look further, at the
    // files, to tell the two layouts apart.
    if (type == FileType::mxf())
        return int(Wrapper::MXF);
    if (type == FileType::mov() || type == FileType::mp4())
        return int(Wrapper::QuickTime);
    if (type == FileType::avi())
        return int(Wrapper::AVI);
    if (type == FileType::mxfOp1a())
        return int(Wrapper::MXFOp1a);
    if (type == FileType::mxfOpAtom())
        return int(Wrapper::MXFOpAtom);
    if (type == FileType::r3d())
        return int(Wrapper::R3D);
    qCDebug(Assets::lcClip) << "Unknown wrapper for:" << name() << fileName();
    return int(Wrapper::Other);
}

bool Clip::isOp1a() const
{
    // fileType() takes the lock itself, so it is called before this function locks.
    const FileType type = fileType();
    if (type == FileType::mxfOp1a())
        return true;
    if (type != FileType::mxf())
        return false;
    // A plain MXF type does not name the layout, so the files decide. Video and audio both in file
    // 7 make it OP1a; video in file 7 with audio in file 8 does not, nor does a clip that lacks
    // one of the two.
    QMutexLocker locker(&d->lock);
    const ClipData& record = d->record;
    return !record.videoEssences().isEmpty() && !record.audioEssences().isEmpty()
        && record.videoEssences().first().fileData().fileID() == record.audioEssences().first().fileData().fileID();
}

bool Clip::isOpAtom() const
{
    const FileType type = fileType();
    if (type == FileType::mxfOpAtom())
        return true;
    if (type != FileType::mxf())
        return false;
    QMutexLocker locker(&d->lock);
    const ClipData& record = d->record;
    // The exact opposite of the test in isOp1a, so the two must change together. A clip with video
    // alone or audio alone counts as OP-Atom.
    return !(!record.videoEssences().isEmpty() && !record.audioEssences().isEmpty()
             && record.videoEssences().first().fileData().fileID()
                 == record.audioEssences().first().fileData().fileID());
}

bool Clip::isP2Clip() const
{
    if (!isOpAtom())
        return false;
    const QList<LocationData> locations = primaryFileLocation().locations();
    // The match is case-sensitive and looks at the first location only.
    return !locations.isEmpty() && locations.first().userDirectory().contains(QLatin1String("CONTENTS/VIDEO"));
}

void Clip::addToRegister()
{
    // For clips made without registering themselves; a second call does nothing.
    if (!d->registrable || isRegistered())
        return;
    if (AssetRegister* assetRegister = AssetRegister::instance())
        assetRegister->addImpl(this);
}

void Clip::removeFromRegister()
{
    if (!isRegistered())
        return;
    if (AssetRegister* assetRegister = AssetRegister::instance())
        assetRegister->removeImpl(this);
}

bool Clip::matchesLocalFile(const QFileInfo& file) const
{
    QMutexLocker locker(&d->lock);
    // Paths are compared as exact text. A file of another size under the same path does not match,
    // and a clip without video has no size to compare and never matches.
    if (d->videoFilePathLocked() != file.absoluteFilePath())
        return false;
    const QList<VideoEssenceData>& video = d->record.videoEssences();
    if (!video.isEmpty() && video.first().fileData().fileSize() == file.size())
        return true;
    qCDebug(Assets::lcClip) << "file path matched but not size";
    return false;
}

bool Clip::containsPeriod(const Media::TimecodePeriod& period) const
{
    QMutexLocker locker(&d->lock);
    const int status = d->statusCache;
    // Reads the cache instead of calling statusFlags(), which takes the lock held here. Flags not
    // yet worked out pass as online.
    if ((status == -1 || (status & StatusOnline)) && d->record.timecodePeriod().containsPeriod(period))
        return true;
    // Children are asked even when this clip is offline, since an online child may still cover the
    // period.
    for (const ClipPtr& child : qAsConst(d->children))
        if (child->containsPeriod(period))
            return true;
    return false;
}

ClipPtrList Clip::clipsContainingPeriod(const Media::TimecodePeriod& period) const
{
    ClipPtrList clips;
    QMutexLocker locker(&d->lock);
    const int status = d->statusCache;
    // The reference count is in the clip, so a pointer made from this joins the existing ones.
    // Some pointer must already hold the clip, or releasing the list would destroy it. The clip
    // comes before its children, and all matches are collected, where containsPeriod stops at the
    // first.
    if ((status == -1 || (status & StatusOnline)) && d->record.timecodePeriod().containsPeriod(period))
        clips.append(ClipPtr(const_cast<Clip*>(this)));
    for (const ClipPtr& child : qAsConst(d->children))
        clips += child->clipsContainingPeriod(period);
    return clips;
}

ClipPtrList Clip::captureClips(Load load) const
{
    int captureId = -1;
    {
        QMutexLocker locker(&d->lock);
        // Only the id is read under the lock. The query and the loads below run without it, since
        // a load may come back to this very clip and lock it.
        captureId = d->record.capture().captureID();
    }
    ClipPtrList clips;
    for (int id : SQL::Capture::clipIDsForCapture(captureId))
        clips.append(Clip::clipForId(id, load));
    return clips;
}

ClipPtrList Clip::chunkGroupClips(Load load) const
{
    int groupId = -1;
    {
        QMutexLocker locker(&d->lock);
        groupId = d->record.capture().chunkGroupID();
    }
    ClipPtrList clips;
    // Works like captureClips, with the chunk group's id in place of the capture's.
    for (int id : SQL::Capture::clipIDsForChunkGroup(groupId))
        clips.append(Clip::clipForId(id, load));
    return clips;
}

int Clip::offsetInCapture() const
{
    const int ownId = clipId();
    qint64 offset = 0;
    // Adds up the frames of the clips that come before this one in the order of the query. With
    // clips of 100, 50 and 75 frames the first starts at 0 and the third at 150. Clips that are
    // not valid yet are loaded on the way, so the call may block.
    for (const ClipPtr& clip : captureClips(Quarn::Load::Now)) {
        if (clip->clipId() == ownId)
            return int(offset);
        const Media::TimecodePeriod period = clip->timecodePeriod();
        offset += period.frameCountInclusive();
    }
    qCWarning(Assets::lcClip) << "Capture::offsetInCapture: clip wasn't in this capture";
    // The first clip of a capture also answers 0, so only the warning tells the two cases apart.
    return 0;
}

} // namespace Quarn
