#pragma once

#include <QtCore/QMutex>

// Something an UpdateThreadManager updates now and then; owned by whoever derives from it.
class UpdateThreadItem
{
public:
    virtual ~UpdateThreadItem();

    // The periodic work; always run under the item's update lock.
    virtual bool update() = 0;

    // Runs update() under the item's lock, so it waits while the update thread runs the same item.
    bool lockedUpdate();

    QMutex* updateLock() const { return &m_updateLock; }

private:
    mutable QMutex m_updateLock;
};
