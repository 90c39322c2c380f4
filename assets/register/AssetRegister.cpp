/*
 * Keeps weak track of the live clips, sequences, images and files, so that callers asking for the
 * same id share one object. Each kind has its own mutex, list and id index; lookups turn a plain
 * pointer into a counted reference under that mutex, while new objects are built outside it.
 * Additions ask the update thread for a pass, which updates the collected assets with no list lock
 * held. Field updates find their asset here and are applied after the lock is released. create()
 * must run before instance() answers anything but null.
 */
#include "assets/register/AssetRegister.h"

#include "assets/AssetsLogging.h"
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/sequence/Sequence.h"
#include "media/stream/MediaFileSet.h"
#include "records/clip/ClipData.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QVector>

#include <algorithm>
#include <atomic>

namespace Quarn {

namespace AssetRegisterLists {

// Null before create() and again from destroy() on, so callers of instance() have to expect null.
std::atomic<AssetRegister*> registerInstance{nullptr};

// A live object by weak reference: the pointer is answered only while its count is above 0, so an
// asset whose last reference is gone (its destructor may be waiting for the lock) counts as absent.
template <typename T> QExplicitlySharedDataPointer<T> strongRef(T* asset)
{
    // The count must be raised before a pointer is built: a plain increment from 0 would hand out
    // an object already being destroyed.
    if (!asset || !asset->tryRef())
        return QExplicitlySharedDataPointer<T>();
    // With one outside holder the count goes 1, 2 by tryRef(), 3 by this pointer, and back to 2
    // below. The deref() can't reach 0, as the pointer holds its own reference.
    QExplicitlySharedDataPointer<T> pointer(asset);
    asset->ref.deref();
    return pointer;
}

// One kind's weak references: every live object in registration order, and an index by the kind's id.
template <typename T> struct KindList
{
    // Guards all members of the list. It is not recursive, so code holding it must not call a
    // register method that locks the same kind.
    mutable QMutex mutex;
    // The serial gives registration order where a lookup answers several objects.
    QHash<T*, quint64> all;
    // Holds ids above 0 only, one object per id. An object without an id, or whose id a live
    // object already has, is found through the full list alone.
    QHash<int, T*> byId;
    // Only ever counts up, so a removed and re-added object moves to the end of the order.
    quint64 nextSerial = 0;

    // The caller holds the mutex. The hash has no order of its own, so the keys are sorted by
    // serial on each call, which makes every scan built on this cost a full copy and sort.
    QList<T*> inOrderLocked() const
    {
        QList<T*> assets = all.keys();
        std::sort(assets.begin(), assets.end(), [this](T* a, T* b) { return all.value(a) < all.value(b); });
        return assets;
    }
};

} // namespace AssetRegisterLists

using AssetRegisterLists::KindList;
using AssetRegisterLists::registerInstance;
using AssetRegisterLists::strongRef;

// The register's update thread: a pass over every registered asset every interval, and one pass soon
// after additions (several additions share one pass).
class RegisterUpdateThread : public QThread
{
public:
    // The owner must outlive the thread's run, since each pass calls back into it; the register's
    // destructor waits for that reason.
    explicit RegisterUpdateThread(AssetRegister* owner)
        : m_owner(owner)
    {
        setObjectName(QStringLiteral("AssetRegisterUpdate"));
    }

    // Read once, when run() starts its timer, so a call after the thread has started changes
    // nothing.
    void setInterval(int ms) { m_intervalMs = ms; }

    // Can be called from any thread. The first request raises the flag and posts a pass; later
    // ones return until that pass begins, so five quick additions cost one pass. Before the timer
    // exists only the flag is left, and run() picks it up.
    void requestPass()
    {
        if (m_passQueued.exchange(true))
            return;
        // Keeps run() from ending and destroying the timer between the null check and the post.
        QMutexLocker locker(&m_lock);
        if (m_timer)
            QMetaObject::invokeMethod(
                m_timer, [this] { runPass(); }, Qt::QueuedConnection);
    }

    // Returns without waiting; the caller waits on the thread. A pass already under way is
    // finished, while one still queued finds the flag set and does nothing.
    void stop()
    {
        m_stopped = true;
        quit();
    }

protected:
    void run() override
    {
        // Lives on this thread's stack and so belongs to this thread. The QThread object itself
        // belongs to the thread that created it, which is why the timer, not this object, is the
        // target of posted passes.
        QTimer timer;
        connect(
            &timer, &QTimer::timeout, &timer, [this] { runPass(); }, Qt::DirectConnection);
        timer.start(m_intervalMs);
        {
            // The timer is published before the flag is read below, while requestPass() raises the
            // flag before it looks for the timer. At least one side therefore sees the other and
            // no request is lost; if both do, the cost is one extra pass.
            QMutexLocker locker(&m_lock);
            m_timer = &timer;
        }
        if (m_passQueued)
            QMetaObject::invokeMethod(
                &timer, [this] { runPass(); }, Qt::QueuedConnection);
        // A stop() that came before this point must not be followed by an event loop.
        if (!m_stopped)
            exec();
        // Cleared under the lock while the timer still exists. The locker is declared later, so it
        // is released first and the timer is destroyed after it, when no request can reach it any
        // more.
        QMutexLocker locker(&m_lock);
        m_timer = nullptr;
        qCDebug(Assets::lcRegister) << "UpdateThreadImpl::shutdown";
    }

private:
    void runPass()
    {
        // Lowered before the pass, not after: an asset added while the pass runs may have missed
        // the collection and must be able to queue another.
        m_passQueued = false;
        if (!m_stopped)
            m_owner->runUpdatePass();
    }

    // Not owned.
    AssetRegister* m_owner;
    int m_intervalMs = 2000;
    std::atomic<bool> m_passQueued{false};
    std::atomic<bool> m_stopped{false};
    // Guards m_timer only; the flags are atomic.
    QMutex m_lock;
    // Set only while run() has its timer alive; null means that there is nothing to post to.
    QTimer* m_timer = nullptr;
};

// The register's state. Each KindList brings its own lock; the path index and the capturing ids
// share the lock of the clips.
class AssetRegister::AssetRegisterPrivate
{
public:
    std::unique_ptr<RegisterUpdateThread> updateThread;
    // Set by shutdown(). It silences warnings about unknown removals and spares the destructor a
    // second shutdown; lookups and additions don't look at it.
    std::atomic<bool> shutDown{false};
    KindList<Clip> clips;
    // Guarded by clips.mutex: clips made from local files, by the absolute path of the primary file.
    QMultiHash<QString, Clip*> clipsByPath;
    // Guarded by clips.mutex. Holds the ids last given to setCapturingFiles(), in the order given.
    QList<int> capturingIds;
    KindList<Sequence> sequences;
    KindList<Image> images;
    KindList<File> files;
    // Filled by create() and moved out by destroy(), which ends it before the update thread.
    std::unique_ptr<AssetDataGenerator> generator;

    // The caller holds the list's mutex. False means that the object was in the list already and
    // nothing changed. If a live clip has id 7 and a second one with id 7 is inserted, both are
    // listed and counted, but the index goes on answering the first.
    template <typename T> bool insertLocked(KindList<T>& list, T* asset, int id)
    {
        if (list.all.contains(asset))
            return false;
        list.all.insert(asset, list.nextSerial++);
        if (id > 0) {
            T* existing = list.byId.value(id);
            // A dying object's entry gives way; a live one keeps the id.
            if (!existing || existing->ref.loadAcquire() == 0)
                list.byId.insert(id, asset);
        }
        asset->m_registered = true;
        return true;
    }
};

namespace {

// Erases the entry only if it points to this very asset. The id may have passed to a newer object
// while this one was dying, and that entry has to stay.
template <typename T> void removeFromIdIndex(QHash<int, T*>& byId, int id, T* asset)
{
    auto it = byId.find(id);
    if (it != byId.end() && it.value() == asset)
        byId.erase(it);
}

// The one place where the path key is formed. Adding, removing and looking up must all use it, or
// the same file would end up under different keys.
QString primaryPathOf(const MediaFileSet& files)
{
    return QFileInfo(files.primary().toLocalFile()).absoluteFilePath();
}

} // namespace

// Only prepares the update thread; create() starts it once construction is complete, so no pass
// can see a half-built register.
AssetRegister::AssetRegister()
    : d(std::make_unique<AssetRegisterPrivate>())
{
    Assets::registerAssetMetaTypes();
    d->updateThread = std::make_unique<RegisterUpdateThread>(this);
    d->updateThread->setInterval(2000);
}

AssetRegister::~AssetRegister()
{
    if (!d->shutDown)
        shutdown();
    // The thread works on this object, so destruction can't go on while it runs. After 10 seconds
    // the delay is logged, then the wait has no limit.
    if (!d->updateThread->wait(10000)) {
        qCWarning(Assets::lcRegister) << "updates not completer after 10s";
        d->updateThread->wait();
    }
}

// A second call logs a warning and leaves the existing register in place. The instance is stored
// before the generator is constructed, so instance() answers from then on.
void AssetRegister::create()
{
    if (registerInstance.load()) {
        qCWarning(Assets::lcRegister) << "AssetRegister::create: called twice";
        return;
    }
    auto* created = new AssetRegister;
    created->d->updateThread->start(QThread::InheritPriority);
    registerInstance.store(created);
    created->d->generator.reset(new AssetDataGenerator);
    AssetDataGenerator::setInstance(created->d->generator.get());
}

// Does nothing when there is no register. The generator goes first, while instance() still answers
// the register, then the update thread is stopped and waited for, and only then is the instance
// cleared and deleted.
void AssetRegister::destroy()
{
    AssetRegister* current = registerInstance.load();
    if (!current)
        return;
    std::unique_ptr<AssetDataGenerator> generator = std::move(current->d->generator);
    if (generator) {
        generator->requestStop();
        generator->quit();
        generator.reset();
    }
    AssetDataGenerator::setInstance(nullptr);
    current->shutdown();
    // shutdown() only asks the thread to stop. Waiting here means that no pass is running when the
    // instance turns null.
    current->d->updateThread->wait();
    registerInstance.store(nullptr);
    delete current;
}

AssetRegister* AssetRegister::instance()
{
    return registerInstance.load();
}

// Ends the periodic passes without waiting for the thread. The lists stay usable, because assets
// that outlive this call still have to remove themselves.
void AssetRegister::shutdown()
{
    d->updateThread->stop();
    d->shutDown = true;
}

// Runs on the update thread in two steps: collect a reference to each live asset, then update them
// with no list lock held. An update may therefore call back into the register without blocking on
// itself.
void AssetRegister::runUpdatePass()
{
    // References keep every asset alive while its update runs, so a removal never waits for one.
    QVector<AssetPtr> assets;
    // Locks one kind at a time, never two together, which leaves no lock order between kinds to
    // respect. Dying objects fail tryRef() and are skipped.
    auto collect = [&assets](const auto& list) {
        QMutexLocker locker(&list.mutex);
        assets.reserve(assets.size() + list.all.size());
        for (auto it = list.all.constBegin(); it != list.all.constEnd(); ++it)
            if (it.key()->tryRef()) {
                // The same count juggling as in strongRef(): the stored pointer takes its own
                // reference before the one from tryRef() is given back.
                assets.append(AssetPtr(it.key()));
                it.key()->ref.deref();
            }
    };
    collect(d->clips);
    collect(d->sequences);
    collect(d->images);
    collect(d->files);
    for (const AssetPtr& asset : qAsConst(assets))
        asset->lockedUpdate();
    // An asset released elsewhere during the pass would die here, on the update thread, with the
    // objects it owns; the references are let go on the register's own thread instead.
    if (!assets.isEmpty())
        QMetaObject::invokeMethod(
            this, [released = std::move(assets)] { Q_UNUSED(released) }, Qt::QueuedConnection);
}

// Registers a clip that was constructed elsewhere; a null or repeated clip changes nothing. The
// path entry is made under the same lock as the list entry, so no lookup sees one without the
// other.
void AssetRegister::addImpl(Clip* clip)
{
    if (!clip)
        return;
    const int id = clip->clipId();
    {
        QMutexLocker locker(&d->clips.mutex);
        if (!d->insertLocked(d->clips, clip, id)) {
            qCWarning(Assets::lcRegister)
                << "AssetRegister::addImpl: already have a mapping for" << clip->description() << clip->displayName();
            return;
        }
        const MediaFileSet files = clip->fileSet();
        if (!files.primary().isEmpty())
            d->clipsByPath.insert(primaryPathOf(files), clip);
    }
    // From here on the lock is released, which isCapturing() below depends on: it takes
    // clips.mutex itself and would deadlock inside the block.
    d->updateThread->requestPass();
    if (id > 0)
        clip->setCapturing(isCapturing(id));
}

// A clip that was never listed, such as one dropped by lookupOrCreate(), returns early and leaves
// both indexes alone.
void AssetRegister::removeImpl(Clip* clip)
{
    QMutexLocker locker(&d->clips.mutex);
    if (!d->clips.all.remove(clip))
        return;
    // Out of the register until it is added again.
    clip->m_registered = false;
    // Both index entries are looked up by the clip's present id and path. An id change must
    // therefore have been reported through clipKeysChanged() before the clip is removed.
    removeFromIdIndex(d->clips.byId, clip->clipId(), clip);
    const MediaFileSet files = clip->fileSet();
    if (!files.primary().isEmpty())
        d->clipsByPath.remove(primaryPathOf(files), clip);
}

// Called after the clip has taken its new id, with the old one passed in. When a clip goes from -1
// to 12, nothing is found under -1 and the clip is entered under 12, unless another live clip has
// 12; then it stays listed without an index entry.
void AssetRegister::clipKeysChanged(Clip* clip, int oldClipId)
{
    const int id = clip->clipId();
    QMutexLocker locker(&d->clips.mutex);
    if (!d->clips.all.contains(clip))
        return;
    removeFromIdIndex(d->clips.byId, oldClipId, clip);
    // An id of 0 or below means that the clip has lost its id: the old entry is gone and no new
    // one is made.
    if (id <= 0)
        return;
    Clip* existing = d->clips.byId.value(id);
    if (existing && existing != clip && existing->ref.loadAcquire() > 0) {
        qCDebug(Assets::lcRegister) << "AssetRegister::clipKeysChanged: clip" << id << "is live already";
        return;
    }
    d->clips.byId.insert(id, clip);
}

namespace {

// Does the work of insertLocked() for objects built elsewhere, but takes the lock itself and
// leaves setting m_registered to the caller. The result comes back in added, false for an object
// listed before.
template <typename T> void addToList(KindList<T>& list, T* asset, int id, const char* warning, bool& added)
{
    QMutexLocker locker(&list.mutex);
    added = !list.all.contains(asset);
    if (!added) {
        qCWarning(Assets::lcRegister) << warning << static_cast<void*>(asset);
        return;
    }
    list.all.insert(asset, list.nextSerial++);
    if (id > 0) {
        T* existing = list.byId.value(id);
        // The previous holder of the id may have lost its last reference and be waiting for this
        // lock to remove itself. Its entry is overwritten, and removeFromIdIndex() later leaves
        // the new one in place.
        if (!existing || existing->ref.loadAcquire() == 0)
            list.byId.insert(id, asset);
    }
}

// The id must be the one that the asset is indexed under at this moment. An unknown asset is only
// logged, and not even that once shutDown is true.
template <typename T> void removeFromList(KindList<T>& list, T* asset, int id, const char* warning, bool shutDown)
{
    QMutexLocker locker(&list.mutex);
    if (!list.all.remove(asset)) {
        if (!shutDown)
            qCWarning(Assets::lcRegister) << warning << static_cast<void*>(asset);
        return;
    }
    removeFromIdIndex(list.byId, id, asset);
}

} // namespace

// Only a first registration marks the file and asks for a pass; repeating it just logs a warning.
void AssetRegister::addFile(File* file)
{
    bool added = false;
    addToList(d->files, file, file->fileId(), "AssetRegister::addFile: already have a mapping for", added);
    if (added) {
        file->m_registered = true;
        d->updateThread->requestPass();
    }
}

void AssetRegister::removeFile(File* file)
{
    // Removals go on after shutdown (only their warnings stop): the lists hold plain pointers, and an
    // entry left behind would be followed by the next lookup.
    removeFromList(d->files, file, file->fileId(), "AssetRegister::removeFile: no mapping for", d->shutDown);
}

void AssetRegister::addImage(Image* image)
{
    bool added = false;
    addToList(d->images, image, image->essenceId(), "AssetRegister::addImage: already have a mapping for", added);
    if (added) {
        image->m_registered = true;
        d->updateThread->requestPass();
    }
}

void AssetRegister::removeImage(Image* image)
{
    // Removals go on after shutdown (only their warnings stop): the lists hold plain pointers, and an
    // entry left behind would be followed by the next lookup.
    removeFromList(d->images, image, image->essenceId(), "AssetRegister::removeImage: no mapping for", d->shutDown);
}

void AssetRegister::addSequence(Sequence* sequence)
{
    bool added = false;
    addToList(d->sequences, sequence, sequence->sequenceId(), "AssetRegister::addSequence: already have a mapping for",
              added);
    if (added) {
        sequence->m_registered = true;
        d->updateThread->requestPass();
    }
}

void AssetRegister::removeSequence(Sequence* sequence)
{
    // Removals go on after shutdown (only their warnings stop): the lists hold plain pointers, and an
    // entry left behind would be followed by the next lookup.
    removeFromList(d->sequences, sequence, sequence->sequenceId(), "AssetRegister::removeSequence: no mapping for",
                   d->shutDown);
}

// The sequences' counterpart of clipKeysChanged(), with the same rule: a live holder keeps the id
// and the newcomer stays without an index entry, here without a log line.
void AssetRegister::sequenceKeysChanged(Sequence* sequence, int oldSequenceId)
{
    const int id = sequence->sequenceId();
    QMutexLocker locker(&d->sequences.mutex);
    if (!d->sequences.all.contains(sequence))
        return;
    removeFromIdIndex(d->sequences.byId, oldSequenceId, sequence);
    Sequence* existing = d->sequences.byId.value(id);
    if (id > 0 && (!existing || existing->ref.loadAcquire() == 0))
        d->sequences.byId.insert(id, sequence);
}

// The reference is taken while the lock is held. A dying clip needs the same lock to leave the
// list, so the pointer read from the index can't be freed in between. An unknown id gives a null
// pointer.
ClipPtr AssetRegister::clipById(int clipId) const
{
    QMutexLocker locker(&d->clips.mutex);
    return strongRef(d->clips.byId.value(clipId));
}

// Asset ids have no index, so this walks all clips in registration order. A match that is already
// dying is passed over and the search goes on.
ClipPtr AssetRegister::clipByAssetId(int assetId) const
{
    QMutexLocker locker(&d->clips.mutex);
    for (Clip* clip : d->clips.inOrderLocked()) {
        // Record locks are taken inside the list lock here. Code that holds a record lock must not
        // call into a register scan, or two threads could wait for each other.
        QMutexLocker recordLocker(clip->recordLock());
        if (clip->assetData().assetID() == assetId) {
            recordLocker.unlock();
            if (ClipPtr found = strongRef(clip))
                return found;
        }
    }
    return ClipPtr();
}

// Gives every live match, since several clips can share one capture record; the list is in
// registration order and empty when nothing matches.
ClipPtrList AssetRegister::clipsByCaptureId(int captureId) const
{
    ClipPtrList found;
    QMutexLocker locker(&d->clips.mutex);
    for (Clip* clip : d->clips.inOrderLocked()) {
        QMutexLocker recordLocker(clip->recordLock());
        const bool match = clip->captureData().captureID() == captureId;
        recordLocker.unlock();
        if (match)
            if (ClipPtr live = strongRef(clip))
                found.append(live);
    }
    return found;
}

namespace {

// The same scan as clipByAssetId(), shared by files and images, with the same order of locks: list
// first, then record.
template <typename T> QExplicitlySharedDataPointer<T> byAssetId(const KindList<T>& list, int assetId)
{
    QMutexLocker locker(&list.mutex);
    for (T* asset : list.inOrderLocked()) {
        QMutexLocker recordLocker(asset->recordLock());
        const bool match = asset->assetData().assetID() == assetId;
        recordLocker.unlock();
        if (match)
            if (QExplicitlySharedDataPointer<T> live = strongRef(asset))
                return live;
    }
    return QExplicitlySharedDataPointer<T>();
}

} // namespace

FilePtr AssetRegister::fileById(int fileId) const
{
    QMutexLocker locker(&d->files.mutex);
    return strongRef(d->files.byId.value(fileId));
}

FilePtr AssetRegister::fileByAssetId(int assetId) const
{
    return byAssetId(d->files, assetId);
}

ImagePtr AssetRegister::imageById(int imageId) const
{
    QMutexLocker locker(&d->images.mutex);
    return strongRef(d->images.byId.value(imageId));
}

ImagePtr AssetRegister::imageByAssetId(int assetId) const
{
    return byAssetId(d->images, assetId);
}

SequencePtr AssetRegister::sequenceById(int sequenceId) const
{
    QMutexLocker locker(&d->sequences.mutex);
    return strongRef(d->sequences.byId.value(sequenceId));
}

namespace {

// Lookup or create in two steps without holding the lock while an object is built (a clip built
// from a record loads its children): look up; build outside the lock; look up again and insert only
// when the id is still free. A losing thread's object is dropped before anyone saw it, so every
// caller gets the one object that was inserted.
template <typename T, typename Find, typename Make, typename Insert>
QExplicitlySharedDataPointer<T> lookupOrCreate(QMutex& mutex, Find find, Make make, Insert insert, bool* created)
{
    {
        QMutexLocker locker(&mutex);
        if (QExplicitlySharedDataPointer<T> existing = find()) {
            if (created)
                *created = false;
            return existing;
        }
    }
    // Runs unlocked, so two threads may both get here for the same id.
    QExplicitlySharedDataPointer<T> made = make();
    QExplicitlySharedDataPointer<T> existing;
    {
        QMutexLocker locker(&mutex);
        // Say threads A and B both missed id 7 and each built an object. A inserts first; B now
        // finds A's object, drops its own and returns A's with created set to false.
        existing = find();
        if (!existing)
            insert(made.data());
    }
    if (existing) {
        // Dropped outside the lock; it was never registered, so its destructor leaves the lists alone.
        made.reset();
        if (created)
            *created = false;
        return existing;
    }
    // True means that this call built the object, not that it is registered: the insert step may
    // have declined it.
    if (created)
        *created = true;
    return made;
}

} // namespace

// The record serves both ways: a new clip is built from it, an existing one takes it over through
// setData(). A record with an id of 0 or below matches nothing, so each such call makes another
// clip.
ClipPtr AssetRegister::clipForData(const ClipData& record, bool* created)
{
    const int id = record.clipID();
    bool made = false;
    ClipPtr clip = lookupOrCreate<Clip>(
        d->clips.mutex, [&] { return id > 0 ? strongRef(d->clips.byId.value(id)) : ClipPtr(); },
        [&] { return ClipPtr(new Clip(record, Clip::Registration::ByRegister)); },
        [&](Clip* fresh) { d->insertLocked(d->clips, fresh, id); }, &made);
    // Passes, data and capturing state are handled after lookupOrCreate() has released the lock;
    // isCapturing() takes it again.
    if (made)
        d->updateThread->requestPass();
    else
        clip->setData(record);
    if (made && id > 0)
        clip->setCapturing(isCapturing(id));
    if (created)
        *created = made;
    return clip;
}

// Finds clips by path and then by matchesLocalFile(), because the path alone doesn't prove that a
// clip still stands for the file now on disk. One path can therefore have several clips.
ClipPtr AssetRegister::clipForFiles(const MediaFileSet& files, bool* created)
{
    const QString path = primaryPathOf(files);
    const QFileInfo file(path);
    bool made = false;
    auto find = [&]() -> ClipPtr {
        const QList<Clip*> candidates = d->clipsByPath.values(path);
        for (Clip* candidate : candidates)
            if (candidate->matchesLocalFile(file))
                if (ClipPtr live = strongRef(candidate))
                    return live;
        return ClipPtr();
    };
    ClipPtr clip = lookupOrCreate<Clip>(
        d->clips.mutex, find, [&] { return ClipPtr(new Clip(files, Clip::Registration::ByRegister)); },
        [&](Clip* fresh) {
            // A clip whose primary file is missing stays out of the register.
            if (!fresh->hasLocalFiles())
                return;
            // Registered without an id, so only the list and the path index know the clip.
            // clipKeysChanged() adds the id entry once it has one.
            d->insertLocked(d->clips, fresh, -1);
            d->clipsByPath.insert(path, fresh);
        },
        &made);
    // A clip kept out for its missing file is still returned with created true, but there is
    // nothing for a pass to update.
    if (made && clip->isRegistered())
        d->updateThread->requestPass();
    if (created)
        *created = made;
    return clip;
}

// Builds a clip from the id alone when none is live. An existing clip is returned unchanged, as
// there is no record to hand over. The index has no ids of 0 or below, so such a call always
// builds a new clip.
ClipPtr AssetRegister::clipForId(int clipId, bool* created)
{
    bool made = false;
    ClipPtr clip = lookupOrCreate<Clip>(
        d->clips.mutex, [&] { return strongRef(d->clips.byId.value(clipId)); },
        [&] { return ClipPtr(new Clip(clipId, Clip::Registration::ByRegister)); },
        [&](Clip* fresh) { d->insertLocked(d->clips, fresh, clipId); }, &made);
    if (made) {
        d->updateThread->requestPass();
        if (clipId > 0)
            clip->setCapturing(isCapturing(clipId));
    }
    if (created)
        *created = made;
    return clip;
}

// Works like clipForData(): an existing file takes over the record, and a record without a
// positive id always gives a new object.
FilePtr AssetRegister::fileForData(const FileLocationData& record, bool* created)
{
    const int id = record.fileID();
    bool made = false;
    FilePtr file = lookupOrCreate<File>(
        d->files.mutex, [&] { return id > 0 ? strongRef(d->files.byId.value(id)) : FilePtr(); },
        [&] { return FilePtr(new File(record, true, File::Registration::ByRegister)); },
        [&](File* fresh) { d->insertLocked(d->files, fresh, id); }, &made);
    if (made)
        d->updateThread->requestPass();
    else
        file->setFileData(record);
    if (created)
        *created = made;
    return file;
}

FilePtr AssetRegister::fileForId(int fileId, bool* created)
{
    bool made = false;
    FilePtr file = lookupOrCreate<File>(
        d->files.mutex, [&] { return strongRef(d->files.byId.value(fileId)); },
        [&] {
            // The record carries nothing but the id, and the constructor is told so by false where
            // fileForData() passes true.
            FileLocationData record;
            record.fileData().setFileID(fileId);
            return FilePtr(new File(record, false, File::Registration::ByRegister));
        },
        [&](File* fresh) { d->insertLocked(d->files, fresh, fileId); }, &made);
    if (made)
        d->updateThread->requestPass();
    if (created)
        *created = made;
    return file;
}

// Follows the same pattern as fileForData(), keyed by the essence id; an image already live has
// its data replaced by the record.
ImagePtr AssetRegister::imageForData(const ImageEssenceData& record, bool* created)
{
    const int id = record.essenceID();
    bool made = false;
    ImagePtr image = lookupOrCreate<Image>(
        d->images.mutex, [&] { return id > 0 ? strongRef(d->images.byId.value(id)) : ImagePtr(); },
        [&] { return ImagePtr(new Image(record, true, Image::Registration::ByRegister)); },
        [&](Image* fresh) { d->insertLocked(d->images, fresh, id); }, &made);
    if (made)
        d->updateThread->requestPass();
    else
        image->setImageData(record);
    if (created)
        *created = made;
    return image;
}

ImagePtr AssetRegister::imageForId(int imageId, bool* created)
{
    bool made = false;
    ImagePtr image = lookupOrCreate<Image>(
        d->images.mutex, [&] { return strongRef(d->images.byId.value(imageId)); },
        [&] {
            // As in fileForId(), a record with only its id set, passed with false.
            ImageEssenceData record;
            record.setEssenceID(imageId);
            return ImagePtr(new Image(record, false, Image::Registration::ByRegister));
        },
        [&](Image* fresh) { d->insertLocked(d->images, fresh, imageId); }, &made);
    if (made)
        d->updateThread->requestPass();
    if (created)
        *created = made;
    return image;
}

// There is no variant that takes a record: a sequence is built from its id, and a live one is
// returned as it is.
SequencePtr AssetRegister::sequenceForId(int sequenceId, bool* created)
{
    bool made = false;
    SequencePtr sequence = lookupOrCreate<Sequence>(
        d->sequences.mutex, [&] { return strongRef(d->sequences.byId.value(sequenceId)); },
        [&] {
            return SequencePtr(new Sequence(Sequence::StoredSequence, sequenceId, Sequence::Registration::ByRegister));
        },
        [&](Sequence* fresh) { d->insertLocked(d->sequences, fresh, sequenceId); }, &made);
    if (made)
        d->updateThread->requestPass();
    if (created)
        *created = made;
    return sequence;
}

// Counts list entries, which can include a clip whose last reference is gone but which hasn't
// removed itself yet. The other three counts work alike.
int AssetRegister::clipCount() const
{
    QMutexLocker locker(&d->clips.mutex);
    return d->clips.all.size();
}

int AssetRegister::fileCount() const
{
    QMutexLocker locker(&d->files.mutex);
    return d->files.all.size();
}

int AssetRegister::imageCount() const
{
    QMutexLocker locker(&d->images.mutex);
    return d->images.all.size();
}

int AssetRegister::sequenceCount() const
{
    QMutexLocker locker(&d->sequences.mutex);
    return d->sequences.all.size();
}

// Takes clips.mutex, so it must be called without it; the add and create methods ask only after
// their locked part.
bool AssetRegister::isCapturing(int clipId) const
{
    QMutexLocker locker(&d->clips.mutex);
    return d->capturingIds.contains(clipId);
}

// Acts on a live clip only; an id without one is ignored and no clip is created for it.
void AssetRegister::invalidateClip(int clipId)
{
    if (const ClipPtr clip = clipById(clipId))
        clip->invalidate();
}

// Tries clips, then images, then files, so a clip wins if an id matched more than one kind.
// Sequences are not searched. Null when nothing live matches.
AssetPtr AssetRegister::assetByAssetId(int assetId) const
{
    if (ClipPtr clip = clipByAssetId(assetId))
        return clip;
    if (ImagePtr image = imageByAssetId(assetId))
        return image;
    return fileByAssetId(assetId);
}

void AssetRegister::regenerateAsset(int assetId)
{
    if (const AssetPtr asset = assetByAssetId(assetId))
        asset->requestGenerate(false);
}

// Reaches a sequence only if it is live; otherwise nothing is loaded and the call has no effect.
void AssetRegister::refreshSequence(int sequenceId)
{
    if (const SequencePtr sequence = sequenceById(sequenceId))
        sequence->requestResync();
}

void AssetRegister::setSequenceOwner(int sequenceId, const QString& ownerName)
{
    if (const SequencePtr sequence = sequenceById(sequenceId))
        sequence->setOwner(ownerName);
}

void AssetRegister::notifyFilesChanged()
{
    emit filesChanged();
}

void AssetRegister::notifySequenceChanged(int sequenceId)
{
    emit sequenceChanged(sequenceId);
}

namespace {

void logUnhandledField(Quarn::Field f)
{
    qCWarning(Assets::lcRegister) << "AssetRegister::setValue: un handled field:" << int(f);
}

Media::Timecode timecodeFromMessage(const QVariant& value)
{
    return Media::Timecode::fromString(value.toString(), Media::Timecode::FormatWithRate, Media::FrameRate());
}

} // namespace

// Applies one changed field to the first live clip with this metadata id. The reference outlives
// the locked block, so the setters run without the list lock and may call back into the register.
void AssetRegister::updateClipMetaData(int clip_meta_id, Quarn::Field f, QVariant value)
{
    ClipPtr clip;
    {
        QMutexLocker locker(&d->clips.mutex);
        for (Clip* candidate : d->clips.inOrderLocked()) {
            QMutexLocker recordLocker(candidate->recordLock());
            const bool match = candidate->metaData().metadataID() == clip_meta_id;
            recordLocker.unlock();
            // The assignment belongs to the condition: a match that is already dying yields null,
            // and the search continues with the next clip.
            if (match && (clip = strongRef(candidate)))
                break;
        }
    }
    if (!clip)
        return;
    switch (f) {
    case FieldClipName:
        clip->setClipName(value.toString(), SourceServer);
        break;
    case FieldScene:
        clip->setScene(value.toString(), SourceServer);
        break;
    case FieldTake:
        clip->setTake(value.toString(), SourceServer);
        break;
    case FieldComment:
        clip->setComment(value.toString(), SourceServer);
        break;
    case FieldInPoint:
        clip->setTimecodeIn(timecodeFromMessage(value), SourceServer);
        break;
    case FieldOutPoint:
        clip->setTimecodeOut(timecodeFromMessage(value), SourceServer);
        break;
    // The value is not used here; the clip is told that its data is out of date instead.
    case FieldMediaData:
        clip->invalidate();
        break;
    default:
        logUnhandledField(f);
    }
}

// Reaches every live clip of the capture, not just the first. An unhandled field is logged once
// per clip, so three clips give three warnings, and no clip gives none.
void AssetRegister::updateClipCaptureMetaData(int clip_capture_id, Quarn::Field f, QVariant value)
{
    for (const ClipPtr& clip : clipsByCaptureId(clip_capture_id)) {
        if (f == FieldProject)
            clip->setProject(value.toString(), SourceServer);
        else if (f == FieldTape)
            clip->setTape(value.toString(), SourceServer);
        else
            logUnhandledField(f);
    }
}

// The comment is the only field handled for assets in general; others are logged, but only if the
// asset is live.
void AssetRegister::updateAssetMetaData(int asset_id, Quarn::Field f, QVariant value)
{
    const AssetPtr asset = assetByAssetId(asset_id);
    if (!asset)
        return;
    if (f == FieldComment)
        asset->setComment(value.toString(), SourceServer);
    else
        logUnhandledField(f);
}

void AssetRegister::updateAssetCustomMetaData(int asset_id, QString db_key, QVariant value)
{
    if (const AssetPtr asset = assetByAssetId(asset_id))
        asset->setCustomValue(db_key, value, SourceServer);
}

// Replaces the whole set of capturing ids, which are compared with clip ids. Going from 3, 5 to 5,
// 8 marks clips 5 and 8 as capturing, clears the mark on all others with an id, and refreshes 3,
// the one that stopped.
void AssetRegister::setCapturingFiles(QList<int> fileIDs)
{
    ClipPtrList clips;
    QList<int> stopped;
    bool changed = false;
    {
        QMutexLocker locker(&d->clips.mutex);
        // Compares the lists in order: 3, 5 against 5, 3 counts as changed and emits the signal,
        // though no id has stopped.
        changed = d->capturingIds != fileIDs;
        for (int id : qAsConst(d->capturingIds))
            if (!fileIDs.contains(id))
                stopped.append(id);
        d->capturingIds = fileIDs;
        // References are collected under the lock so that setCapturing() can be called after its
        // release.
        for (Clip* clip : d->clips.inOrderLocked())
            if (ClipPtr live = strongRef(clip))
                clips.append(live);
    }
    // A set keeps the test per clip cheap, as each listed clip is checked against it.
    const QSet<int> capturing(fileIDs.cbegin(), fileIDs.cend());
    for (const ClipPtr& clip : qAsConst(clips)) {
        const int id = clip->clipId();
        // Clips without an id can't be in the list and keep their state.
        if (id > 0)
            clip->setCapturing(capturing.contains(id));
    }
    // Lets go of the clips before the refresh, so that this method's references no longer keep any
    // of them alive.
    clips.clear();
    for (int id : qAsConst(stopped))
        if (id != -1)
            Clip::refreshClip(id);
    // Emitted last, when the new list, the clips' marks and the refresh calls are done, so that
    // directly connected receivers see the new state.
    if (changed)
        emit filesChanged();
}

} // namespace Quarn
