#pragma once

#include "assets/clip/Clip.h"
#include "playback/HttpFileStreamer.h"
#include "playback/PlayerEvents.h"

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QWaitCondition>

#include <atomic>

class ControlInterface;
class MediaPlayerWidget;

// Posted by the creation thread to its owner each time it has built a player.
class PlayerCreatedEvent : public QEvent
{
public:
    PlayerCreatedEvent()
        : QEvent(Playback::eventType(Playback::EventType::PlayerCreated))
    {}
};

// A player built for a clip and not yet handed to an entry.
struct CreatedPlayer
{
    ControlInterface* player = nullptr;
    Quarn::ClipPtr clip;
    bool used = false;
};

// Builds the sub-players of a sequence player away from the main thread, one clip at a time, oldest
// request first, and hands each to the main thread. Its lock comes after the sequence player's.
class PlayerCreationThread : public QThread
{
    Q_OBJECT

public:
    // What a request found.
    enum class Request { Queued, AlreadyQueued, AlreadyCreated };

    PlayerCreationThread(QObject* owner, MediaPlayerWidget* display);
    // The owner outlives the thread: it is a member of the owner.
    // Ends the loop after the build in progress (opening media ends by the cache's time-outs) and deletes
    // the players nobody took.
    ~PlayerCreationThread() override;

    // The sub-player of a clip, or null: a proxy streamer when "play-proxy-file" is set and the clip has a
    // proxy (which must open), else a local-file player when the clip's media is mounted. `server` is the
    // files server's address, resolved beforehand on the main thread. Runs on any thread; the player has
    // no parent and lives on the calling thread.
    static ControlInterface* createPlayer(const Quarn::ClipPtr& clip, MediaPlayerWidget* display,
                                          const HttpFileStreamer::FilesServer& server);

    // Queues the clip unless it is queued or built already; `server` is used by the builds from now on.
    // A clip wanted `ahead` (for an entry not played yet) waits behind every clip an entry needs now; a
    // clip needed now that was queued ahead moves up among those.
    Request request(const Quarn::ClipPtr& clip, const HttpFileStreamer::FilesServer& server, bool ahead = false);
    // Takes the player built for the clip; null when there is none (yet).
    ControlInterface* getPlayer(const Quarn::ClipPtr& clip);
    // Takes the built players whose clips are not among `wanted`, for the caller to delete, and drops
    // such clips from the queue.
    QList<ControlInterface*> takeUnwanted(const QSet<const Quarn::Clip*>& wanted);

    int queuedCount() const;
    int createdCount() const;

protected:
    void run() override;

private:
    QObject* m_owner = nullptr;
    QThread* m_ownerThread = nullptr;
    MediaPlayerWidget* m_display = nullptr;
    std::atomic<bool> m_stop{false};
    mutable QMutex m_lock;
    QWaitCondition m_wake;
    QList<Quarn::ClipPtr> m_queue;
    // The queued clips wanted ahead, all after the others in the queue.
    QSet<const Quarn::Clip*> m_ahead;
    // Clips whose build ahead found nothing to play: not tried ahead again, only when an entry needs them.
    QSet<const Quarn::Clip*> m_failedAhead;
    QList<CreatedPlayer> m_created;
    HttpFileStreamer::FilesServer m_server;
};
