/*
 * Updates registered items on a thread of its own, by a timer and once more after each addition.
 * run() puts an UpdateRun on the thread's stack and publishes its address in `run`, through which
 * addItem() posts passes to that thread. One mutex guards the shared state but is not held while
 * an item updates, so items can be added or removed meanwhile. removeItem() relies on `inProgress`
 * to learn when an item is no longer in use.
 */
#include "core/async/UpdateThreadManager.h"

#include "core/async/UpdateThreadItem.h"
#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>

class UpdateThreadManager::UpdateThreadManagerPrivate
{
public:
    std::mutex mutex;
    std::condition_variable itemDone;
    QList<UpdateThreadItem*> items;
    // Items removed since the running pass took its snapshot.
    QSet<UpdateThreadItem*> removed;
    // Set just before an item's update and cleared right after it, both under the mutex.
    UpdateThreadItem* inProgress = nullptr;
    int intervalMs = 10000;
    UpdateRun* run = nullptr;
    // An item came while the thread was not running yet: its pass runs as soon as it does.
    bool passPending = false;
};

// Lives on the update thread for one run: the timer and its passes.
class UpdateThreadManager::UpdateRun : public QObject
{
public:
    explicit UpdateRun(UpdateThreadManager* manager)
        : m_manager(manager)
    {
        connect(&m_timer, &QTimer::timeout, this, &UpdateRun::pass);
        // The interval is read once, when the thread starts; a later setInterval() does not reach
        // this timer.
        m_timer.start(manager->interval());
    }

    void pass()
    {
        UpdateThreadManager::UpdateThreadManagerPrivate* d = m_manager->d.get();
        QList<UpdateThreadItem*> snapshot;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            // The pass works on a copy, since update() may itself add or remove items. The copy
            // holds no removed item, so the list of removals starts empty.
            snapshot = d->items;
            d->removed.clear();
        }
        for (UpdateThreadItem* item : qAsConst(snapshot)) {
            {
                // Checking for removal and marking the item happen under one lock. removeItem()
                // therefore either keeps the update from starting or sees it in progress and
                // waits.
                std::lock_guard<std::mutex> lock(d->mutex);
                if (d->removed.contains(item))
                    continue;
                d->inProgress = item;
            }
            item->lockedUpdate();
            std::lock_guard<std::mutex> lock(d->mutex);
            d->inProgress = nullptr;
            d->itemDone.notify_all();
        }
    }

    void shutdown()
    {
        if (m_shutDown) {
            qCWarning(Core::lcAsync) << "UpdateRun::shutdown: called twice";
            return;
        }
        qCDebug(Core::lcAsync) << "UpdateRun::shutdown";
        m_shutDown = true;
        m_timer.stop();
    }

private:
    UpdateThreadManager* m_manager;
    QTimer m_timer;
    bool m_shutDown = false;
};

UpdateThreadManager::UpdateThreadManager(QObject* parent)
    : QThread(parent)
    , d(std::make_unique<UpdateThreadManagerPrivate>())
{}

UpdateThreadManager::~UpdateThreadManager()
{
    qCDebug(Core::lcAsync) << "UpdateThreadManager::UpdateThreadManager >> DTOR";
    quit();
    if (!wait(10000)) {
        qCWarning(Core::lcAsync) << "updates not completer after 10s";
        // A running QThread must not be destroyed: the pass in progress is waited for.
        wait();
    }
    qCDebug(Core::lcAsync) << "UpdateThreadManager::UpdateThreadManager << DTOR";
}

void UpdateThreadManager::setInterval(int ms)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->intervalMs = ms;
}

int UpdateThreadManager::interval() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->intervalMs;
}

void UpdateThreadManager::addItem(UpdateThreadItem* item)
{
    if (!item)
        return;
    std::lock_guard<std::mutex> lock(d->mutex);
    // Duplicates are not filtered: an item added twice is updated twice in a pass, and one
    // removeItem() takes out both entries.
    d->items.append(item);
    // An item removed and added again during a pass must not be skipped by it.
    d->removed.remove(item);
    if (UpdateRun* current = d->run)
        QMetaObject::invokeMethod(
            current, [current] { current->pass(); }, Qt::QueuedConnection);
    else
        d->passPending = true;
}

void UpdateThreadManager::removeItem(UpdateThreadItem* item)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    // The item is taken out before the wait, so the pass cannot pick it up again once its update
    // has ended.
    d->items.removeAll(item);
    d->removed.insert(item);
    // On the update thread the item in progress is the caller's own pass: waiting would never end.
    if (QThread::currentThread() == this)
        return;
    while (d->inProgress == item) {
        qCDebug(Core::lcAsync) << "UpdateThread::removeItem - update in progress" << this;
        d->itemDone.wait_for(lock, std::chrono::milliseconds(10));
    }
}

void UpdateThreadManager::run()
{
    UpdateRun runOnThread(this);
    {
        // The pointer is published and the pending flag read under one lock, so an addItem() at
        // this moment either is seen here or posts its own pass.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->run = &runOnThread;
        if (d->passPending)
            QMetaObject::invokeMethod(
                &runOnThread, [&runOnThread] { runOnThread.pass(); }, Qt::QueuedConnection);
        d->passPending = false;
    }
    exec();
    {
        // Withdrawn while `runOnThread` still exists, so addItem() cannot post to a destroyed
        // object.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->run = nullptr;
    }
    runOnThread.shutdown();
}
