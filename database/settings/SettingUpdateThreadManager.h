#pragma once

#include "core/settings/SettingsKey.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtCore/QWaitCondition>

#include <memory>

namespace Database::SettingUpdateIds {
class Run;
} // namespace Database::SettingUpdateIds

namespace Quarn {

class SettingUpdateThreadImpl;

// One cached setting of the store's user.
struct SettingEntry
{
    int valueId = -1; // "value_id", -1 until known
    int keyId = -1; // "key_id", -1 until known
    QString key;
    QVariant value;
    bool changed = true; // not yet written as it is now
    bool removed = false; // to be deleted from the database
    quint64 revision = 0; // counts the changes, so that a flush clears only the marks of what it wrote
};

// The cache of the database settings store and the thread that loads it and writes its changes every
// 10 s. The cache is guarded by a data lock that is never held across a statement: a flush takes a
// copy of what is to be written, runs the statements, then marks as written only the entries that did
// not change meanwhile. Flushes on the flush thread and through sync() are serialised by a lock of
// their own.
class SettingUpdateThreadManager : public QThread
{
    Q_OBJECT

public:
    // How long stop() waits for the flush thread to end.
    static const int stopWaitMs = 5000;

    SettingUpdateThreadManager();
    // Must only run once the thread has ended (stop() returned true) or never started.
    ~SettingUpdateThreadManager() override;

    // Takes the user whose settings the cache holds and starts the flush thread on the first call. The
    // store serves one user: another user's name is refused (false) so that one user's cache is never
    // written under another.
    bool setUser(const QString& user);

    void setValue(const QString& key, const QVariant& value);
    // Invalid when the key has no entry or is removed.
    QVariant value(const QString& key) const;
    void remove(const QString& key);
    // The keys of the entries below group, relative to it.
    QList<Key> childKeys(const QString& group) const;

    // Blocks until the flush thread's first load of the user has finished (successfully or not) or the
    // manager stops.
    void waitForLoad();
    bool isFlushThreadRunning() const;

    // One load (while the cache is empty) or flush on the calling thread, with that thread's database
    // connection.
    void flushOnce();
    // One flush on the calling thread that ends within about waitMs whatever the database does: its
    // statements are tried once, and a flush of the flush thread that is waiting out its retries is cut
    // short. False when the flush thread's did not end in time (nothing was written then).
    bool flushBounded(int waitMs);
    // The keys whose values are not yet written (changed or removed since the last flush).
    QStringList unsavedKeys() const;

    // Warns about every entry not yet written (" - did you flush?") and empties the cache.
    void discardCache();

    // Ends the flush thread: it stops between statements; the wait is bounded by waitMs. Returns false
    // when the thread still runs (it is then left to end on its own).
    bool stop(int waitMs = stopWaitMs);

protected:
    void run() override;

private:
    friend class SettingUpdateThreadImpl;

    void publish(SettingUpdateThreadImpl* impl);
    void loadEntries(Database::SettingUpdateIds::Run& run, int userId);
    void flushEntries(Database::SettingUpdateIds::Run& run, int userId);
    void completeLoad();
    bool stopping() const;

    mutable QMutex m_dataLock; // guards the cache, the user and the published impl
    QList<std::shared_ptr<SettingEntry>> m_cache;
    QString m_user;
    bool m_userSet = false;
    SettingUpdateThreadImpl* m_impl = nullptr;

    QMutex m_loadLock;
    QWaitCondition m_loadComplete;
    bool m_loaded = false;

    QMutex m_flushLock; // one load or flush at a time
    QAtomicInt m_stopping;
    QAtomicInt m_boundedWaiting; // a bounded flush waits: the flush thread's pauses end at once
};

} // namespace Quarn
