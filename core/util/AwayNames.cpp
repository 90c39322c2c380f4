/*
 * Keeps a mutex-guarded set of names; mark tests and changes it under one lock, so of several
 * threads reporting the same change just one gets true.
 */
#include "core/util/AwayNames.h"

#include <QtCore/QMutexLocker>

namespace Core {

bool AwayNames::mark(const QString& name, bool away)
{
    QMutexLocker locker(&m_lock);
    if (!away)
        return m_away.remove(name);
    if (m_away.contains(name))
        return false;
    m_away.insert(name);
    return true;
}

bool AwayNames::isAway(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    return m_away.contains(name);
}

} // namespace Core
