#include "core/async/UpdateThreadManager.h"

#include "core/async/UpdateThreadItem.h"

#include <QtCore/QDebug>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QWaitCondition>

class UpdateThreadImpl;

class UpdateThreadManager::UpdateThreadManagerPrivate
{
public:
    QMutex mutex;
    QWaitCondition itemDone;
    QList<UpdateThreadItem*> items;
    // Items removed since the running pass took its snapshot.
    QSet<UpdateThreadItem*> removed;
    UpdateThreadItem* inProgress = nullptr;
    int intervalMs = 10000;
    UpdateThreadImpl* impl = nullptr;
    // An item came while the thread was not running yet: its pass runs as soon as it does.
    bool passPending = false;
};

// Lives on the update thread for one run: the timer and its passes.
class UpdateThreadImpl : public QObject
{
public:
    explicit UpdateThreadImpl(UpdateThreadManager* manager) : m_manager(manager)
    {
        connect(&m_timer, &QTimer::timeout, this, &UpdateThreadImpl::pass);
        m_timer.start(manager->interval());
    }

    void pass()
    {
        UpdateThreadManager::UpdateThreadManagerPrivate* d = m_manager->d.get();
        QList<UpdateThreadItem*> snapshot;
        {
            QMutexLocker locker(&d->mutex);
            snapshot = d->items;
            d->removed.clear();
        }
        for (UpdateThreadItem* item : qAsConst(snapshot)) {
            {
                QMutexLocker locker(&d->mutex);
                if (d->removed.contains(item))
                    continue;
                d->inProgress = item;
            }
            item->lockedUpdate();
            QMutexLocker locker(&d->mutex);
            d->inProgress = nullptr;
            d->itemDone.wakeAll();
        }
    }

    void shutdown()
    {
        if (m_shutDown) {
            qWarning() << "UpdateThreadImpl::shutdown: called twice";
            return;
        }
        qDebug() << "UpdateThreadImpl::shutdown";
        m_shutDown = true;
        m_timer.stop();
    }

private:
    UpdateThreadManager* m_manager;
    QTimer m_timer;
    bool m_shutDown = false;
};

UpdateThreadManager::UpdateThreadManager(QObject* parent)
    : QThread(parent), d(std::make_unique<UpdateThreadManagerPrivate>())
{
}

UpdateThreadManager::~UpdateThreadManager()
{
    qDebug() << "UpdateThreadManager::UpdateThreadManager >> DTOR";
    quit();
    if (!wait(10000)) {
        qWarning() << "updates not completer after 10s";
        // A running QThread must not be destroyed: the pass in progress is waited for.
        wait();
    }
    qDebug() << "UpdateThreadManager::UpdateThreadManager << DTOR";
}

void UpdateThreadManager::setInterval(int ms)
{
    QMutexLocker locker(&d->mutex);
    d->intervalMs = ms;
}

int UpdateThreadManager::interval() const
{
    QMutexLocker locker(&d->mutex);
    return d->intervalMs;
}

void UpdateThreadManager::addItem(UpdateThreadItem* item)
{
    if (!item)
        return;
    QMutexLocker locker(&d->mutex);
    d->items.append(item);
    d->removed.remove(item);
    if (UpdateThreadImpl* impl = d->impl)
        QMetaObject::invokeMethod(impl, [impl] { impl->pass(); }, Qt::QueuedConnection);
    else
        d->passPending = true;
}

void UpdateThreadManager::removeItem(UpdateThreadItem* item)
{
    QMutexLocker locker(&d->mutex);
    d->items.removeAll(item);
    d->removed.insert(item);
    // On the update thread the item in progress is the caller's own pass: waiting would never end.
    if (QThread::currentThread() == this)
        return;
    while (d->inProgress == item) {
        qDebug() << "UpdateThread::removeItem - update in progress" << this;
        d->itemDone.wait(&d->mutex, 10);
    }
}

void UpdateThreadManager::run()
{
    UpdateThreadImpl impl(this);
    {
        QMutexLocker locker(&d->mutex);
        d->impl = &impl;
        if (d->passPending)
            QMetaObject::invokeMethod(&impl, [&impl] { impl.pass(); }, Qt::QueuedConnection);
        d->passPending = false;
    }
    exec();
    {
        QMutexLocker locker(&d->mutex);
        d->impl = nullptr;
    }
    impl.shutdown();
}
