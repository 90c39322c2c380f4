#pragma once

#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace Assets {

// Sends the marked fields of a record part that other threads may edit meanwhile. The part is
// copied and its marks cleared under the lock, so an edit made while the request runs stays marked;
// a failed request marks what it carried again, for the next update to retry. The send function gets
// the copy. Answers whether a request was made.
template <typename Record, typename Send> bool pushMarkedFields(QMutex* lock, Record& live, bool hasId, Send send)
{
    Record sent;
    {
        QMutexLocker locker(lock);
        if (!hasId || !live.hasSetFields())
            return false;
        sent = live;
        live.clearSetFields();
    }
    const QSet<int> fields = sent.setFields();
    const QSet<QString> keys = sent.setCustomKeys();
    if (!send(sent)) {
        QMutexLocker locker(lock);
        for (int field : fields)
            live.markFieldSet(field);
        for (const QString& key : keys)
            live.markCustomKeySet(key);
    }
    return true;
}

} // namespace Assets
