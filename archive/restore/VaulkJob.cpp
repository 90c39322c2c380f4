/*
 * Keeps one restore job in step with the archive server. Edits change the job's config and entry
 * list and arm a one-second timer, whose timeout sends the whole job through update(). Starting a
 * job runs update() first, then asks the server to start it and turns the job read-only. Server
 * notices come back to the private object, which matches them by job id and restore item id,
 * updates the entry concerned and emits the job's signals. Loading a stored record rebuilds the
 * entries with the timer held off, so that nothing is echoed back to the server.
 */
#include "archive/restore/VaulkJob.h"

#include "archive/ArchiveLogging.h"
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "rpc/archiveserver/VaulkServerProxy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QReadWriteLock>
#include <QtCore/QTimer>

#include <algorithm>

namespace Vaulk {

namespace {

Server*& installedRestoreServer()
{
    // Null means that no server has been installed and restoreServer() falls back to the shared
    // instance. The pointer is merely kept here and not owned.
    static Server* server = nullptr;
    return server;
}

// Entry ids are unique in the process; the first entry ever gets 1.
int nextVaulkEntryId()
{
    static int counter = 0;
    return ++counter;
}

const VaulkJobEntry& emptyVaulkEntry()
{
    // A static, so that entryForId() can return a reference that stays valid when no entry
    // matches.
    static const VaulkJobEntry entry;
    return entry;
}

// The states the server names; anything else from it is not taken.
bool isKnownJobState(int state)
{
    // The parameter is an int because a number from the server may lie outside the enum. A state
    // added to the enum has to be listed here too, or notices carrying it are dropped and records
    // carrying it load as JobStateNone.
    switch (state) {
    case JobStateNone:
    case JobConfiguring:
    case JobConfigured:
    case JobPending:
    case JobInProgress:
    case JobComplete:
    case JobFailed:
    case JobStopped:
    case JobPaused:
    case JobStopping:
        return true;
    default:
        return false;
    }
}

bool isReadOnlyState(JobState state)
{
    // The states from a successful start request up to the end of the run. isEditable() works this
    // out afresh from the state, while setJobConfig() uses it to set the separate readOnly flag.
    return state == JobConfigured || state == JobPending || state == JobInProgress;
}

} // namespace

Server& restoreServer()
{
    // Looked up on every call, so update(), start() and remove() go to the server installed at
    // that moment.
    Server* server = installedRestoreServer();
    return server ? *server : Server::instance();
}

// Passing null brings back the shared instance. A job connects to the server's signals in its
// constructor, so a server installed later receives that job's requests, but its notices don't
// reach the job. Install it before creating jobs.
void setRestoreServer(Server* server)
{
    installedRestoreServer() = server;
}

// The job's data together with its slots for server notices. It is a QObject child of the job, so
// Qt deletes it with the job and drops its connections. Because Q_OBJECT stands in a .cpp file,
// the moc include at the end of the file is needed.
class VaulkJob::VaulkJobPrivate : public QObject
{
    Q_OBJECT

public:
    explicit VaulkJobPrivate(VaulkJob* job)
        : QObject(job)
        , q(job)
    {}

    VaulkJob* const q;
    // Set by start() and the server's start notice, cleared on completion and derived from the
    // state on loading. It is stored apart from config.state, so code that changes one has to
    // think of the other.
    bool readOnly = false;
    // True while setJobConfig() fills the job; armRefresh() then does nothing.
    bool loading = false;
    // What is sent to the server. Its items are rebuilt from the entries in update(), so between
    // an edit and the next update they can lag behind the entries.
    Vaulk::RestoreJob config;
    QTimer refreshTimer;
    QList<VaulkJobEntry> entries;
    // Not recursive: a thread that holds it must not call indexOfId() or any other method that
    // takes it. Signals are therefore emitted after the inner block has released it, since a
    // receiver may call straight back into the job.
    mutable QReadWriteLock entryLock;

    void armRefresh()
    {
        // A running timer is not restarted. Edits at 0, 400 and 900 ms thus go out together at
        // about 1000 ms, and a steady stream of edits can't put the sending off for ever.
        if (!loading && !refreshTimer.isActive())
            refreshTimer.start();
    }

    int insert(VaulkJobEntry entry, int pos)
    {
        // The id is replaced even if the entry passed in had one, so inserting a copy of an
        // existing entry gives a separate entry with its own id.
        entry.setId(nextVaulkEntryId());
        {
            QWriteLocker locker(&entryLock);
            // A position outside the list appends: with three entries, -1, 3 and 8 all put the new
            // one last, while 1 makes it the second.
            if (pos == -1 || pos >= entries.size() || pos < -1)
                entries.append(entry);
            else
                entries.insert(pos, entry);
        }
        armRefresh();
        // The signal carries the position that was asked for, so an appended entry may be
        // announced with -1 rather than with its real index.
        emit q->entryAdded(entry, pos);
        return entry.id();
    }

    // Where each entry was last seen, by entry id and by restore item id: a job of thousands of items
    // gets a notice per item and tenth. Entries move, go and get new item ids, so a place is checked on
    // use and the index made again when it is stale.
    mutable QMutex indexLock;
    // These are hints, not truth. Code that moves or removes entries need not touch them, because
    // indexedPlace() compares the key at the remembered place before using it.
    mutable QHash<int, int> indexById;
    mutable QHash<QUuid, int> indexByItem;

    // Call with entryLock held.
    template <typename Key, typename KeyOf> int indexedPlace(QHash<Key, int>& index, const Key& key, KeyOf keyOf) const
    {
        // entryLock may be held by several readers at once, and each of them may rebuild the
        // index, so the index needs a mutex of its own.
        QMutexLocker locker(&indexLock);
        const int cached = index.value(key, -1);
        // If the entry at 0 was removed, an id remembered at 2 now sits at 1. The entry at 2 has
        // another key or no longer exists, so the check fails and the scan below finds the right
        // place.
        if (cached >= 0 && cached < entries.size() && keyOf(entries.at(cached)) == key)
            return cached;
        // A key of no entry (a notice for another job's item) costs the scan it always did, no more.
        const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                        [&](const VaulkJobEntry& entry) { return keyOf(entry) == key; });
        // Returning before the rebuild keeps the existing index for the keys that do have an
        // entry.
        if (found == entries.cend())
            return -1;
        index.clear();
        index.reserve(entries.size());
        // Runs backwards because a later insert replaces an earlier one: with a repeated key the
        // lowest place wins, the same one that the scan finds.
        for (int i = entries.size() - 1; i >= 0; --i)
            index.insert(keyOf(entries.at(i)), i);
        return int(found - entries.cbegin());
    }

    int indexOfId(int id) const
    {
        QReadLocker locker(&entryLock);
        return indexedPlace(indexById, id, [](const VaulkJobEntry& entry) { return entry.id(); });
    }

    // Changes one field of the entry of that id; emits restoreStateChanged when it changed.
    template <typename Get, typename Set> void changeEntry(int entryId, Get get, Set set)
    {
        // The lookup takes and releases the read lock before the write lock is requested below;
        // holding both in one thread would deadlock.
        const int index = indexOfId(entryId);
        if (index < 0)
            return;
        VaulkJobEntry changed;
        {
            QWriteLocker locker(&entryLock);
            VaulkJobEntry& entry = entries[index];
            // Despite its name, get answers whether the entry already holds the wanted value. If
            // so, nothing is written and no signal goes out, so repeated notices from the server
            // stay quiet.
            if (get(entry))
                return;
            set(entry);
            // Copied under the lock, so the signal carries the entry as it was just after this
            // change.
            changed = entry;
        }
        emit q->restoreStateChanged(changed);
    }

    int indexOfRestoreItem(const QUuid& itemId) const
    {
        // Entries that have not been through update() or loaded with an item id may share the null
        // id, so a null id must not match the first of them.
        if (itemId.isNull())
            return -1;
        QReadLocker locker(&entryLock);
        return indexedPlace(indexByItem, itemId, [](const VaulkJobEntry& entry) { return entry.restoreItemId(); });
    }

    // Moves the in-point (start) or out-point of a clip entry inside the clip, strictly before the
    // other point; refused with a warning otherwise.
    void movePoint(const VaulkJobEntry& entry, const Media::Timecode& tc, bool start)
    {
        const int index = indexOfId(entry.id());
        if (index < 0)
            return;
        const char* const name = start ? "setEntryStart:" : "setEntryEnd:";
        VaulkJobEntry changed;
        {
            QWriteLocker locker(&entryLock);
            VaulkJobEntry& own = entries[index];
            // Image and file entries have no clip and therefore no points to move.
            if (!own.clip())
                return;
            const Media::TimecodePeriod period = own.clip()->timecodePeriod();
            if (!period.contains(tc)) {
                qCWarning(lcArchiveRestore) << name << "timecode is outside bounds of file:" << tc;
                return;
            }
            const Media::Timecode other = start ? own.outPoint() : own.inPoint();
            // A null other point sets no limit. One that is set must itself lie in the clip's
            // period, or the move is refused. With an out-point at frame 180, an in-point at 179
            // is accepted and one at 180 is not.
            if (!other.isNull()
                && !(period.contains(other) && (start ? period.compare(tc, other) : period.compare(other, tc)))) {
                qCWarning(lcArchiveRestore)
                    << name << (start ? "timecode is before entry end:" : "timecode is after entry start:") << tc;
                return;
            }
            // Setting the same point again neither arms the timer nor emits a signal.
            if (tc == (start ? own.inPoint() : own.outPoint()))
                return;
            if (start)
                own.setInPoint(tc);
            else
                own.setOutPoint(tc);
            changed = own;
        }
        armRefresh();
        emit q->entryChanged(changed);
    }

public slots:
    void onRefreshTimeout()
    {
        // The state may have changed during the wait. A job that has been started meanwhile must
        // not be sent, since update() would set it back to configuring.
        if (q->id() != -1 && q->isEditable())
            q->update();
    }
    void onEntryAdded(Vaulk::VaulkJobEntry, int) { armRefresh(); }
    void onEntryRemoved(Vaulk::VaulkJobEntry, int) { armRefresh(); }
    void onEntryChanged(Vaulk::VaulkJobEntry) { armRefresh(); }
    void onBackupChanged(Vaulk::VaulkJobEntry) { armRefresh(); }

    void onRestoreStarted(int quarn_job_id)
    {
        // The server's signals reach every job connected to it, so each handler first drops the
        // notices meant for other jobs.
        if (quarn_job_id != q->id())
            return;
        qCDebug(lcArchiveRestore) << "VaulkJob::onRestoreStarted:" << config.name << quarn_job_id;
        // State and flag are both set before the signals, so a receiver that asks the job sees the
        // new values.
        config.state = JobInProgress;
        readOnly = true;
        emit q->stateChanged(JobInProgress);
        emit q->readOnlyChanged(true);
    }

    void onRestoreItemStateChanged(int quarn_job_id, QUuid restore_item_id, JobState state)
    {
        if (quarn_job_id != q->id())
            return;
        qCDebug(lcArchiveRestore) << "VaulkJob::onRestoreItemStateChanged:" << config.name << quarn_job_id
                                  << restore_item_id << "State:" << state;
        // An unknown state is dropped and the entry keeps its last one. An out-of-range percentage
        // is handled differently: it is clamped and used.
        if (!isKnownJobState(state)) {
            qCWarning(lcArchiveRestore) << "VaulkJob::onRestoreItemStateChanged: ignoring unknown state" << int(state)
                                        << "from the archive server for job" << quarn_job_id;
            return;
        }
        const int index = indexOfRestoreItem(restore_item_id);
        if (index < 0)
            qCWarning(lcArchiveRestore) << " - failed to find matching restore clip";
        else
            q->setEntryRestoreState(entries.at(index).id(), state);
        emit q->progressChanged();
    }

    void onRestoreItemProgressChanged(int quarn_job_id, QUuid restore_item_id, int percent)
    {
        if (quarn_job_id != q->id())
            return;
        qCDebug(lcArchiveRestore) << "VaulkJob::onRestoreItemProgressChanged:" << config.name << quarn_job_id
                                  << restore_item_id << "Progress:" << percent;
        // A value of 130 is logged and counted as 100, and -5 as 0, which keeps entry progress
        // within the range shown to users.
        if (percent < 0 || percent > 100) {
            qCWarning(lcArchiveRestore) << "VaulkJob::onRestoreItemProgressChanged: progress" << percent
                                        << "from the archive server is outside 0..100 for job" << quarn_job_id;
            percent = qBound(0, percent, 100);
        }
        const int index = indexOfRestoreItem(restore_item_id);
        if (index < 0)
            qCWarning(lcArchiveRestore) << " - failed to find matching restore clip";
        else
            q->setEntryProgress(entries.at(index).id(), percent);
        emit q->progressChanged();
    }

    void onRestoreCompleted(int quarn_job_id, bool errors, QStringList error_messages)
    {
        if (quarn_job_id != q->id())
            return;
        qCDebug(lcArchiveRestore) << "VaulkJob::onRestoreCompleted:" << config.name << quarn_job_id
                                  << "Errors:" << errors << error_messages;
        // Neither end state is a read-only one, so the job can be edited and started again. The
        // entries keep the states that their own item notices gave them.
        config.state = errors ? JobFailed : JobComplete;
        config.errorMessages = error_messages;
        readOnly = false;
        emit q->stateChanged(config.state);
        emit q->readOnlyChanged(false);
    }

    void onAssetChanged(Quarn::Field) {}
};

namespace {

void registerVaulkJobTypes()
{
    // The static makes the registration run once, however many jobs are created. Qt needs these
    // types registered under their names to carry them through queued signal connections.
    static const bool registered = [] {
        qRegisterMetaType<Vaulk::VaulkJobEntry>("Vaulk::VaulkJobEntry");
        qRegisterMetaType<Vaulk::VaulkJobPtr>("Vaulk::VaulkJobPtr");
        qRegisterMetaType<Vaulk::VaulkRestoreEntryList>("Vaulk::VaulkRestoreEntryList");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

VaulkJob::VaulkJob(QObject* parent)
    : QObject(parent)
    , d(new VaulkJobPrivate(this))
{
    registerVaulkJobTypes();
    d->config.state = JobConfiguring;
    Server& server = restoreServer();
    // The receiver is the private object, so these connections end when it is deleted with the
    // job.
    connect(&server, &Server::restoreStarted, d, &VaulkJobPrivate::onRestoreStarted);
    connect(&server, &Server::restoreCompleted, d, &VaulkJobPrivate::onRestoreCompleted);
    connect(&server, &Server::itemStateChanged, d, &VaulkJobPrivate::onRestoreItemStateChanged);
    connect(&server, &Server::itemProgressChanged, d, &VaulkJobPrivate::onRestoreItemProgressChanged);
    // Single shot: after a timeout the timer rests until the next edit arms it.
    d->refreshTimer.setSingleShot(true);
    d->refreshTimer.setInterval(1000);
    connect(&d->refreshTimer, &QTimer::timeout, d, &VaulkJobPrivate::onRefreshTimeout);
    qCDebug(lcArchiveRestore) << "VaulkJob::CTOR";
}

VaulkJob::~VaulkJob()
{
    qCDebug(lcArchiveRestore) << "VaulkJob::DTOR";
}

int VaulkJob::id() const
{
    return d->config.id;
}

bool VaulkJob::isReadOnly() const
{
    return d->readOnly;
}

bool VaulkJob::isEditable() const
{
    // Depends on the state alone and not on the readOnly flag that isReadOnly() returns.
    return !isReadOnlyState(d->config.state);
}

JobState VaulkJob::state() const
{
    return d->config.state;
}

const QString& VaulkJob::name() const
{
    return d->config.name;
}

QString VaulkJob::restoreTarget() const
{
    return d->config.restoreTarget;
}

QString VaulkJob::restoreLocation() const
{
    return d->config.restoreLocation;
}

QDateTime VaulkJob::restoreTime() const
{
    return d->config.restoreTime;
}

bool VaulkJob::linkToMaster() const
{
    return d->config.linkToMaster;
}

QList<Vaulk::RestoreItem> VaulkJob::restoreItems() const
{
    // The items as last built by update() or loaded from a record. For the current content with
    // edits not yet sent, use entries().
    return d->config.items;
}

int VaulkJob::itemCount() const
{
    return d->config.items.size();
}

QStringList VaulkJob::errorMessages() const
{
    return d->config.errorMessages;
}

const Vaulk::RestoreJob& VaulkJob::config() const
{
    return d->config;
}

QList<Vaulk::VaulkJobEntry> VaulkJob::entries() const
{
    return d->entries;
}

int VaulkJob::entryCount() const
{
    return d->entries.size();
}

const Vaulk::VaulkJobEntry& VaulkJob::entry(int index) const
{
    // The index must be within the list; it is not checked here. The reference points into the
    // list, so copy the entry before changing the job.
    return d->entries.at(index);
}

const Vaulk::VaulkJobEntry& VaulkJob::entryForId(int id) const
{
    // An id that no entry has yields the shared empty entry, not an error.
    for (const VaulkJobEntry& entry : d->entries)
        if (entry.id() == id)
            return entry;
    return emptyVaulkEntry();
}

int VaulkJob::indexOfEntry(const Vaulk::VaulkJobEntry& entry) const
{
    return d->indexOfId(entry.id());
}

bool VaulkJob::containsClip(const Quarn::ClipPtr& clip) const
{
    // Compares the clip pointers, not the clip ids. A null clip matches nothing, even when image
    // or file entries are present.
    for (const VaulkJobEntry& entry : d->entries)
        if (entry.clip() && entry.clip() == clip)
            return true;
    return false;
}

int VaulkJob::progress() const
{
    const JobState state = d->config.state;
    // Before a run there is no progress to report, whatever the entries hold from an earlier one.
    if (state == JobStateNone || state == JobConfiguring || state == JobConfigured || state == JobPending
        || d->entries.isEmpty())
        return 0;
    qint64 parts = 0;
    qint64 weights = 0;
    for (const VaulkJobEntry& entry : d->entries) {
        // Clips weigh as many units as they have frames, so long clips count for more. Images and
        // files have no length and weigh 100; an entry without a valid period weighs 0 and drops
        // out.
        qint64 weight = 0;
        if ((entry.image() && entry.image()->isValid()) || (entry.file() && entry.file()->isValid()))
            weight = 100;
        else
            weight = entry.period().isValid() ? qMax<qint64>(0, entry.period().frameCountInclusive()) : 0;
        // An image at 50 percent gives 50 of 100 and a finished clip of 300 frames gives 300 of
        // 300, so the job stands at 350 * 100 / 400 = 87. The divisions round down, so the job
        // shows 100 only when every weighted entry is complete.
        parts += qBound(0, entry.progress(), 100) * weight / 100;
        weights += weight;
    }
    // Guards the division when no entry has any weight.
    return weights == 0 ? 0 : int(parts * 100 / weights);
}

int VaulkJob::completedCount() const
{
    return int(std::count_if(d->entries.cbegin(), d->entries.cend(),
                             [](const VaulkJobEntry& entry) { return entry.restoreState() == JobComplete; }));
}

int VaulkJob::failedCount() const
{
    return int(std::count_if(d->entries.cbegin(), d->entries.cend(),
                             [](const VaulkJobEntry& entry) { return entry.restoreState() == JobFailed; }));
}

void VaulkJob::setName(const QString& name, bool update)
{
    if (d->config.name == name)
        return;
    d->config.name = name;
    // With update false the value is stored without arming the timer, and it goes out with
    // whatever update comes next. The other config setters treat the flag the same way.
    if (update)
        d->armRefresh();
    emit nameChanged(name);
}

void VaulkJob::setRestoreTarget(const QString& target, bool update)
{
    if (d->config.restoreTarget == target)
        return;
    d->config.restoreTarget = target;
    if (update)
        d->armRefresh();
}

void VaulkJob::setRestoreLocation(const QString& location, bool update)
{
    if (d->config.restoreLocation == location)
        return;
    d->config.restoreLocation = location;
    if (update)
        d->armRefresh();
}

void VaulkJob::setRestoreTime(const QDateTime& time, bool update)
{
    // Two date-times can compare equal although just one of them is null, so nullness is compared
    // as well and switching between the two is still stored.
    if (d->config.restoreTime == time && d->config.restoreTime.isNull() == time.isNull())
        return;
    d->config.restoreTime = time;
    if (update)
        d->armRefresh();
}

void VaulkJob::setLinkToMaster(bool link, bool update)
{
    if (d->config.linkToMaster == link)
        return;
    d->config.linkToMaster = link;
    if (update)
        d->armRefresh();
}

void VaulkJob::setId(int id)
{
    // update() and start() refuse a job whose id is -1, so the id has to be set before anything
    // can be sent.
    d->config.id = id;
}

int VaulkJob::addEntry(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out, int pos)
{
    qCDebug(lcArchiveRestore) << "VaulkJob::addEntry:" << (clip ? clip->name() : QString()) << in.toString()
                              << out.toString() << pos;
    return d->insert(VaulkJobEntry(clip, in, out), pos);
}

int VaulkJob::addImage(const Quarn::ImagePtr& image, int pos)
{
    return d->insert(VaulkJobEntry(image), pos);
}

int VaulkJob::addFile(const Quarn::FilePtr& file, int pos)
{
    return d->insert(VaulkJobEntry(file), pos);
}

int VaulkJob::insertEntry(const Vaulk::VaulkJobEntry& entry, int pos)
{
    return d->insert(entry, pos);
}

bool VaulkJob::removeEntry(const Vaulk::VaulkJobEntry& entry)
{
    const int index = d->indexOfId(entry.id());
    if (index < 0)
        return false;
    {
        // Requested only after indexOfId() has given back its read lock, which can't be turned
        // into a write lock.
        QWriteLocker locker(&d->entryLock);
        d->entries.removeAt(index);
    }
    d->armRefresh();
    return true;
}

bool VaulkJob::moveEntry(const Vaulk::VaulkJobEntry& entry, int index)
{
    const int from = d->indexOfId(entry.id());
    if (from < 0)
        return false;
    QWriteLocker locker(&d->entryLock);
    // The target is clamped to the list: with four entries, 9 moves the entry to place 3 and -2 to
    // place 0. The list can't be empty here, because the entry was just found in it.
    d->entries.move(from, qBound(0, index, d->entries.size() - 1));
    return true;
}

void VaulkJob::setEntryName(const Vaulk::VaulkJobEntry& entry, const QString& name)
{
    const int index = d->indexOfId(entry.id());
    if (index < 0)
        return;
    QWriteLocker locker(&d->entryLock);
    d->entries[index].setName(name);
}

void VaulkJob::setEntryStart(const Vaulk::VaulkJobEntry& entry, const Media::Timecode& tc)
{
    d->movePoint(entry, tc, true);
}

void VaulkJob::setEntryEnd(const Vaulk::VaulkJobEntry& entry, const Media::Timecode& tc)
{
    d->movePoint(entry, tc, false);
}

void VaulkJob::setEntryBackup(const Vaulk::VaulkJobEntry& entry, int backupId)
{
    const int index = d->indexOfId(entry.id());
    if (index < 0)
        return;
    VaulkJobEntry changed;
    {
        QWriteLocker locker(&d->entryLock);
        VaulkJobEntry& own = d->entries[index];
        if (own.backupId() == backupId)
            return;
        own.setBackupId(backupId);
        changed = own;
    }
    // Emitted outside the block above, so that a receiver may look up entries without meeting the
    // held lock.
    emit backupChanged(changed);
}

void VaulkJob::setEntryRestoreState(int entryId, JobState state)
{
    d->changeEntry(
        entryId, [&](const VaulkJobEntry& entry) { return entry.restoreState() == int(state); },
        [&](VaulkJobEntry& entry) { entry.setRestoreState(state); });
}

void VaulkJob::setEntryProgress(int entryId, int percent)
{
    // Announced with restoreStateChanged, like a state change, because changeEntry() has that one
    // signal for both.
    d->changeEntry(
        entryId, [&](const VaulkJobEntry& entry) { return entry.progress() == percent; },
        [&](VaulkJobEntry& entry) { entry.setProgress(percent); });
}

bool VaulkJob::isSafeRestoreLocation(const QString& location)
{
    QString path = location;
    // Backslashes are turned first, so that both kinds of separator meet the same tests.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Refuses absolute paths and anything with a colon in second place, such as "C:/media" and
    // also "C:media".
    if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path.at(1) == QLatin1Char(':')))
        return false;
    const QStringList segments = path.split(QLatin1Char('/'));
    // Only a whole segment of two dots counts: "a/../b" is refused, "a..b/c" is accepted. An empty
    // location passes here, and start() rejects it separately.
    return !segments.contains(QStringLiteral(".."));
}

bool VaulkJob::update()
{
    if (QCoreApplication::closingDown())
        return false;
    if (id() == -1) {
        qCWarning(lcArchiveRestore) << "VaulkJob::update: can't update jobs with no id";
        return false;
    }
    // Checked before the entries are touched, so a refused location leaves their item ids and
    // states as they were.
    if (!isSafeRestoreLocation(d->config.restoreLocation)) {
        qCWarning(lcArchiveRestore) << "VaulkJob::update: refusing a restore location outside the media space:"
                                    << d->config.restoreLocation.left(80);
        return false;
    }
    QList<Vaulk::RestoreItem> items;
    items.reserve(d->entries.size());
    for (int i = 0; i < d->entries.size(); ++i) {
        // A copy, because the calls at the end of the loop change the same entry in the list.
        const VaulkJobEntry entry = d->entries.at(i);
        Vaulk::RestoreItem item;
        // Items get fresh ids on every update, so a late notice for an item of the previous update
        // finds no entry and is merely logged.
        item.id = QUuid::createUuid();
        item.state = JobConfiguring;
        item.progress = 0;
        item.name = entry.name();
        item.backupId = entry.backupId();
        if (entry.clip()) {
            item.clipId = entry.clip()->clipId();
            // Points are sent only where they differ from the clip's own ends; otherwise the item
            // keeps its default value.
            if (entry.inPoint() != entry.clip()->startTimecode())
                item.inPoint = entry.inPoint();
            if (entry.outPoint() != entry.clip()->endTimecode())
                item.outPoint = entry.outPoint();
        } else if (entry.image()) {
            item.imageId = entry.image()->essenceId();
        } else if (entry.file()) {
            item.fileId = entry.file()->fileId();
        }
        items.append(item);
        const int entryId = entry.id();
        // Stores the new id in the entry, which is how later item notices find it. This happens
        // before the server is called, so the ids are in place when its first notice comes.
        d->changeEntry(
            entryId, [&](const VaulkJobEntry& own) { return own.restoreItemId() == item.id; },
            [&](VaulkJobEntry& own) { own.setRestoreItemId(item.id); });
        setEntryRestoreState(entryId, JobConfiguring);
        setEntryProgress(entryId, 0);
    }
    d->config.items = items;
    d->config.state = JobConfiguring;
    // On failure the entries and config keep the new items, the timer is left as it was and no
    // job-wide signal is emitted.
    if (!restoreServer().updateRestoreJob(d->config)) {
        qCWarning(lcArchiveRestore) << "VaulkJob::update: failed to update job";
        return false;
    }
    // The edits waiting to be sent went with this update. Left running, the wait would send the job
    // again once a start that followed it had ended, setting the ended job back to configuring.
    d->refreshTimer.stop();
    emit stateChanged(JobConfiguring);
    emit progressChanged();
    return true;
}

bool VaulkJob::start()
{
    if (id() == -1) {
        qCWarning(lcArchiveRestore) << "VaulkJob::start: can't start jobs with no id";
        return false;
    }
    // Target and location are needed only to start; update() accepts a job that still lacks them.
    if (restoreTarget().isEmpty()) {
        qCWarning(lcArchiveRestore) << "VaulkJob::start: can't start jobs with no target";
        return false;
    }
    if (restoreLocation().isEmpty()) {
        qCWarning(lcArchiveRestore) << "VaulkJob::start: can't start jobs with no restore location";
        return false;
    }
    // Sends pending edits first, so the server starts what the user sees. It also gives the items
    // their ids and sets the state to configuring, which is why JobConfigured is set after it.
    if (!update())
        return false;
    d->config.state = JobConfigured;
    if (!restoreServer().startRestoreJob(d->config)) {
        qCWarning(lcArchiveRestore) << "VaulkJob::start: failed to start job";
        // Undoes the line before the request, so the job stays editable and can be started again.
        d->config.state = JobConfiguring;
        return false;
    }
    // entries() returns a list of its own, so changing the job's entries inside the loop doesn't
    // disturb the iteration.
    for (const VaulkJobEntry& entry : entries())
        setEntryRestoreState(entry.id(), JobConfigured);
    d->readOnly = true;
    emit stateChanged(JobConfigured);
    emit readOnlyChanged(true);
    return true;
}

bool VaulkJob::remove()
{
    // Only asks the server; the entries and config of this object stay as they are.
    if (restoreServer().removeRestoreJob(d->config))
        return true;
    qCWarning(lcArchiveRestore) << "VaulkJob::remove: failed to remove job";
    return false;
}

void VaulkJob::setJobConfig(const Vaulk::RestoreJob& record)
{
    qCDebug(lcArchiveRestore) << "VaulkJob::setJobConfig:" << record.name;
    // Replaces everything, id and items included; an unknown state is then corrected in the copy.
    d->config = record;
    if (!isKnownJobState(record.state)) {
        qCWarning(lcArchiveRestore) << "VaulkJob::setJobConfig: unknown state" << int(record.state)
                                    << "from the archive server for job" << record.id;
        d->config.state = JobStateNone;
    }
    // Must be set before the first entry is added, since adding one would otherwise arm the timer
    // and send the job just received back to the server.
    d->loading = true;
    qCDebug(lcArchiveRestore) << "restoring entries...";
    {
        QWriteLocker locker(&d->entryLock);
        d->entries.clear();
    }
    for (const Vaulk::RestoreItem& item : record.items) {
        int entryId = -1;
        // Ids below 1 count as unset, and the first one set decides the kind in the order clip,
        // image, file. An item with none of them gets no entry, so there can be fewer entries than
        // config items.
        if (item.clipId >= 1)
            entryId
                = addEntry(Quarn::Clip::clipForId(item.clipId, Quarn::Load::Queued), item.inPoint, item.outPoint, -1);
        else if (item.imageId >= 1)
            entryId = addImage(Quarn::Image::imageForId(item.imageId, Quarn::Load::Queued), -1);
        else if (item.fileId >= 1)
            entryId = addFile(Quarn::File::fileForId(item.fileId, Quarn::Load::Queued), -1);
        else
            continue;
        // Carries just the id, which is all that setEntryName() and setEntryBackup() use to find
        // the real entry.
        const VaulkJobEntry added(entryId);
        setEntryName(added, item.name);
        setEntryBackup(added, item.backupId);
        // Keeps the server's item id, so notices for a job that is already running find their
        // entries after loading.
        d->changeEntry(
            entryId, [&](const VaulkJobEntry& own) { return own.restoreItemId() == item.id; },
            [&](VaulkJobEntry& own) { own.setRestoreItemId(item.id); });
        const bool knownState = isKnownJobState(item.state);
        if (!knownState)
            qCWarning(lcArchiveRestore) << "VaulkJob::setJobConfig: unknown item state" << int(item.state)
                                        << "from the archive server for job" << record.id;
        setEntryRestoreState(entryId, knownState ? item.state : JobStateNone);
        setEntryProgress(entryId, qBound(0, item.progress, 100));
    }
    qCDebug(lcArchiveRestore) << "...restored" << d->entries.size() << "clips to restore job sequence";
    // A job loaded in the middle of a run is thus read-only from the start, without waiting for a
    // start notice.
    d->readOnly = isReadOnlyState(d->config.state);
    d->loading = false;
    emit readOnlyChanged(d->readOnly);
}

} // namespace Vaulk

#include "VaulkJob.moc"
