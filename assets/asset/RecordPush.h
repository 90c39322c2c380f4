#pragma once

#include "services/json/RefusedSaves.h"

#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <type_traits>

namespace Assets {

// Sends the marked fields of a record part that other threads may edit or replace meanwhile. The
// part is reached through `live` only under the lock, every time: a reference kept across the
// request would detach the record outside the lock, or point into a record that a generation or a
// server update has replaced and freed meanwhile. The part is copied and its marks cleared under the
// lock, so an edit made while the request runs stays marked; a failed request marks what it carried
// again on the record the asset holds then, for the next update to retry, unless the server refused
// it for good: then it is told as `refused` describes the copy (Services::RefusedSaves), and not sent
// again. A failure in passing is told as well when `toldInPassing` answers true for the copy (a part
// that no later update would bring back to the user's mind). A told failure's `forget` takes the unsent
// change back from the live part, under the lock, and answers whether it shows what the server holds
// again. `hasId` decides under the lock whether the part is known to the server. The send function
// gets the copy. Answers whether a request was made.
template <typename Live, typename HasId, typename Send, typename Refused, typename Told, typename Forget>
bool pushMarkedFields(QMutex* lock, Live live, HasId hasId, Send send, Refused refused, Told toldInPassing,
                      Forget forget)
{
    using Record = std::decay_t<decltype(live())>;
    Record sent;
    {
        QMutexLocker locker(lock);
        Record& part = live();
        if (!hasId(part) || !part.hasSetFields())
            return false;
        sent = part;
        part.clearSetFields();
    }
    const QSet<int> fields = sent.setFields();
    const QSet<QString> keys = sent.setCustomKeys();
    if (send(sent))
        return true;
    if (Services::RefusedSaves::lastFailureIsPermanent() || toldInPassing(sent)) {
        Services::RefusedSave save = refused(sent);
        Services::RefusedSaves::fillLastFailure(save);
        {
            QMutexLocker locker(lock);
            save.shownAsStored = forget(live(), sent);
        }
        Services::RefusedSaves::report(save);
        return true;
    }
    QMutexLocker locker(lock);
    Record& part = live();
    for (int field : fields)
        part.markFieldSet(field);
    for (const QString& key : keys)
        part.markCustomKeySet(key);
    return true;
}

template <typename Live, typename HasId, typename Send, typename Refused>
bool pushMarkedFields(QMutex* lock, Live live, HasId hasId, Send send, Refused refused)
{
    using Record = std::decay_t<decltype(live())>;
    return pushMarkedFields(
        lock, live, hasId, send, refused, [](const Record&) { return false; },
        [](Record&, const Record&) { return false; });
}

} // namespace Assets
