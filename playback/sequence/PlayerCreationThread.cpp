/*
 * Builds media players for clips on a worker thread, so that opening media does not hold up the
 * thread that asks. request() queues a clip, run() takes it out, builds its player without holding
 * the lock, moves it to the owner's thread, lists it as created and posts an event. The owner then
 * fetches it with getPlayer() or clears out what it no longer needs with takeUnwanted(). One lock
 * guards the queue, the sets of clips wanted ahead and the created list. Clips needed now stand in
 * the queue before those built ahead.
 */
#include "playback/sequence/PlayerCreationThread.h"

#include "assets/mount/MountUtils.h"
#include "core/settings/Settings.h"
#include "playback/LocalFilePlayer.h"
#include "playback/PlaybackLogging.h"
#include "playback/PlaybackSettings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

using Playback::lcPlayers;

namespace {

// Lets the log lines take a null clip.
QString creationClipName(const Quarn::ClipPtr& clip)
{
    return clip ? clip->name() : QString();
}

} // namespace

PlayerCreationThread::PlayerCreationThread(QObject* owner, MediaPlayerWidget* display)
    : m_owner(owner)
    , m_ownerThread(owner ? owner->thread() : QThread::currentThread())
    , m_display(display)
{}

PlayerCreationThread::~PlayerCreationThread()
{
    qCDebug(lcPlayers) << "PlayerCreationThread >> DTOR";
    const bool wasRunning = isRunning();
    if (wasRunning) {
        // Set before the wake, so that the woken loop sees it. A wake that falls just before the
        // loop starts to wait costs at most its 100 ms poll.
        m_stop = true;
        {
            QMutexLocker locker(&m_lock);
            m_wake.wakeAll();
        }
        // A build in progress ends by the time-outs of the media it opens: its player must not outlive
        // the lists it goes into.
        if (!wait(2000)) {
            qCWarning(lcPlayers) << "\nPlayerCreationThread - not shutdown";
            wait();
        }
    }
    qCDebug(lcPlayers) << "PlayerCreationThread << DTOR";
    // Swapped out under the lock and deleted after it is released, so no player's destructor runs
    // while the lock is held.
    QList<CreatedPlayer> created;
    {
        QMutexLocker locker(&m_lock);
        created.swap(m_created);
        m_queue.clear();
        m_ahead.clear();
    }
    for (const CreatedPlayer& record : qAsConst(created))
        delete record.player;
}

// Returns a player the caller owns, or null. A clip with a proxy name is served by its proxy or
// not at all while the setting is on; the mounted file is tried when the setting is off or there
// is no proxy name.
ControlInterface* PlayerCreationThread::createPlayer(const Quarn::ClipPtr& clip, MediaPlayerWidget* display,
                                                     const HttpFileStreamer::FilesServer& server)
{
    if (!clip || !clip->isValid())
        return nullptr;
    // The entry players show pictures: an entry of sound alone keeps the blank for its duration.
    if (!clip->hasVideo()) {
        qCDebug(lcPlayers) << "PlayerCreationThread: no pictures to play in" << creationClipName(clip);
        return nullptr;
    }
    const bool proxyFirst = Settings::instance()->value(Playback::SettingsKeys::playProxyFile(), true).toBool();
    if (proxyFirst && !clip->proxyFilename().isEmpty()) {
        auto* streamer = new HttpFileStreamer(display, nullptr);
        streamer->setClip(clip, server);
        // Open, not "not Closed": the state follows the display's clock, which runs while entries are built.
        if (streamer->isOpen())
            return streamer;
        // Deleted here: the thread that built it may have no event loop for a later deletion.
        delete streamer;
        qCWarning(lcPlayers).noquote() << "The proxy file for" << clip->name() << "is not available.";
        return nullptr;
    }
    const MountUtils::MountedFilePaths paths = MountUtils::mountedFilePaths(clip);
    if (!paths.path.isEmpty() && QFileInfo(paths.path).isFile()) {
        auto* player = new LocalFilePlayer(display, nullptr);
        player->setClip(clip, paths.path, paths.audioPaths);
        return player;
    }
    return nullptr;
}

PlayerCreationThread::Request PlayerCreationThread::request(const Quarn::ClipPtr& clip,
                                                            const HttpFileStreamer::FilesServer& server, bool ahead)
{
    QMutexLocker locker(&m_lock);
    m_server = server;
    // The index of the first clip queued ahead. With A and B needed and x and y ahead it is 2, so
    // a needed C gives A, B, C, x, y. This holds as long as each clip in m_ahead is also in the
    // queue, behind the needed ones.
    const int needed = m_queue.size() - m_ahead.size();
    // A failed build ahead is not repeated by further requests ahead, but a request that needs the
    // clip now still gets through.
    if (ahead && m_failedAhead.contains(clip.data()))
        return Request::AlreadyQueued;
    if (m_queue.contains(clip)) {
        // A clip queued ahead and now needed moves up: y in A, B, x, y goes to index 2, before x.
        // The index stays valid after the removal because y stood at or behind it.
        if (!ahead && m_ahead.remove(clip.data())) {
            m_queue.removeOne(clip);
            m_queue.insert(needed, clip);
        }
        qCDebug(lcPlayers) << "PlayerCreationThread - clip already queued";
        return Request::AlreadyQueued;
    }
    for (const CreatedPlayer& record : qAsConst(m_created)) {
        if (record.clip == clip) {
            qCDebug(lcPlayers) << "PlayerCreationThread - player already created";
            return Request::AlreadyCreated;
        }
    }
    if (ahead) {
        m_queue.append(clip);
        m_ahead.insert(clip.data());
    } else {
        m_queue.insert(needed, clip);
    }
    qCDebug(lcPlayers) << "PlayerCreationThread - queued clips:" << m_queue.size();
    m_wake.wakeAll();
    return Request::Queued;
}

// Hands the player over to the caller and forgets it, so a second call for the clip finds nothing.
// It does not wait: a clip still queued or being built gives null.
ControlInterface* PlayerCreationThread::getPlayer(const Quarn::ClipPtr& clip)
{
    QMutexLocker locker(&m_lock);
    qCDebug(lcPlayers) << "PlayerCreationThread - get player:" << creationClipName(clip);
    qCDebug(lcPlayers) << "PlayerCreationThread - created players:" << m_created.size();
    if (m_queue.contains(clip))
        qCDebug(lcPlayers) << "PlayerCreationThread - clip is still queued" << creationClipName(clip);
    for (int i = 0; i < m_created.size(); ++i) {
        if (m_created.at(i).clip == clip)
            return m_created.takeAt(i).player;
    }
    qCDebug(lcPlayers) << "PlayerCreationThread - no player for clip" << creationClipName(clip);
    return nullptr;
}

QList<ControlInterface*> PlayerCreationThread::takeUnwanted(const QSet<const Quarn::Clip*>& wanted)
{
    QList<ControlInterface*> unwanted;
    QMutexLocker locker(&m_lock);
    // Runs backwards so that taking an entry out does not shift those still to be checked. A clip
    // being built is in neither list, so its player turns up later and is left to the next call.
    for (int i = m_created.size() - 1; i >= 0; --i) {
        if (!wanted.contains(m_created.at(i).clip.data()))
            unwanted.append(m_created.takeAt(i).player);
    }
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        if (!wanted.contains(m_queue.at(i).data()))
            m_ahead.remove(m_queue.takeAt(i).data());
    }
    return unwanted;
}

int PlayerCreationThread::queuedCount() const
{
    QMutexLocker locker(&m_lock);
    return m_queue.size();
}

int PlayerCreationThread::createdCount() const
{
    QMutexLocker locker(&m_lock);
    return m_created.size();
}

void PlayerCreationThread::run()
{
    while (!m_stop.load()) {
        Quarn::ClipPtr clip;
        HttpFileStreamer::FilesServer server;
        bool ahead = false;
        {
            QMutexLocker locker(&m_lock);
            // Polls every 100 ms; a request wakes it at once.
            if (m_queue.isEmpty())
                m_wake.wait(&m_lock, 100);
            // Also covers a wait that timed out or woke with nothing queued; the loop then checks
            // for the stop again.
            if (m_stop.load() || m_queue.isEmpty())
                continue;
            // The clip leaves the queue and the ahead set under the same lock, which keeps the
            // count of needed clips in request() right.
            clip = m_queue.takeFirst();
            ahead = m_ahead.remove(clip.data());
            server = m_server;
        }
        qCDebug(lcPlayers) << "PlayerCreationThread - creating player:" << creationClipName(clip);
        // Built without the lock, so requests and lookups go on while media opens.
        ControlInterface* player = createPlayer(clip, m_display, server);
        if (!player) {
            if (ahead) {
                // Said when an entry needs it.
                QMutexLocker locker(&m_lock);
                m_failedAhead.insert(clip.data());
            } else if (clip && clip->hasVideo())
                qCWarning(lcPlayers) << "PlayerCreationThread - could not create player for clip"
                                     << creationClipName(clip);
            continue;
        }
        // A player built ahead decodes its first picture here: the first jump into its entry then
        // finds its decoder started instead of starting it.
        if (ahead && player->seekFrame(0, false))
            player->currentFrame();
        // Must come before the player is listed: Qt lets an object be moved only from the thread
        // it lives in, and once listed it can be taken by another thread.
        player->moveToThread(m_ownerThread);
        {
            QMutexLocker locker(&m_lock);
            // While it was being built the clip was in neither list, so another request may have
            // queued it again; that entry would build a second player.
            m_queue.removeAll(clip);
            m_ahead.remove(clip.data());
            m_created.append(CreatedPlayer{player, clip, false});
        }
        if (m_owner)
            QCoreApplication::postEvent(m_owner, new PlayerCreatedEvent);
    }
}
