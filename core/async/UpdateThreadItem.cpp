/*
 * Holds the item's own mutex for the whole of update().
 */
#include "core/async/UpdateThreadItem.h"

UpdateThreadItem::~UpdateThreadItem() = default;

bool UpdateThreadItem::lockedUpdate()
{
    QMutexLocker locker(&m_updateLock);
    return update();
}
