#include "database/settings/SettingsStore.h"

#include "database/DatabaseLogging.h"
#include "database/settings/SettingUpdateThreadManager.h"

#include <QtCore/QDebug>

#include <thread>

namespace Quarn {

namespace {

// How long a sync waits for a flush of the flush thread to end.
constexpr int syncWaitMs = 3000;

// A manager whose thread outlived the bounded wait of shutdown() is freed once that thread ends,
// by a thread of its own: the statement it is in may last longer than any event loop.
void freeWhenFinished(std::unique_ptr<SettingUpdateThreadManager> manager)
{
    std::thread([abandoned = std::move(manager)]() mutable {
        abandoned->wait();
        abandoned.reset();
    }).detach();
}

} // namespace

class SettingsStore::SettingsStorePrivate
{
public:
    std::unique_ptr<SettingUpdateThreadManager> manager{new SettingUpdateThreadManager};
    int shutdownWaitMs = SettingUpdateThreadManager::stopWaitMs;
};

SettingsStore::SettingsStore()
    : d(std::make_unique<SettingsStorePrivate>())
{}

SettingsStore::~SettingsStore()
{
    if (d->manager) {
        qCWarning(Database::lcSettings) << "Quarn::SettingsStore was deleted without being shutdown";
        deleteManager();
    }
}

void SettingsStore::load(const QString& user)
{
    if (d->manager && d->manager->setUser(user))
        d->manager->waitForLoad();
}

void SettingsStore::setValue(const QString& user, const QString& key, const QVariant& value)
{
    if (d->manager && d->manager->setUser(user))
        d->manager->setValue(key, value);
}

QVariant SettingsStore::value(const QString& user, const QString& key)
{
    if (d->manager && d->manager->setUser(user))
        return d->manager->value(key);
    return QVariant();
}

void SettingsStore::remove(const QString& user, const QString& key)
{
    if (d->manager && d->manager->setUser(user))
        d->manager->remove(key);
}

QList<Key> SettingsStore::childKeys(const QString& group)
{
    return d->manager ? d->manager->childKeys(group) : QList<Key>();
}

void SettingsStore::sync()
{
    if (d->manager && d->manager->isFlushThreadRunning())
        d->manager->flushOnce();
}

void SettingsStore::syncBounded()
{
    if (d->manager && d->manager->isFlushThreadRunning() && !d->manager->flushBounded(syncWaitMs))
        qCWarning(Database::lcSettings)
            << "Quarn::SettingsStore::syncBounded: the flush thread is still in a statement;"
            << "nothing written now";
}

QStringList SettingsStore::unsavedKeys() const
{
    return d->manager ? d->manager->unsavedKeys() : QStringList();
}

void SettingsStore::clear(const QString& user)
{
    remove(user, QString());
}

void SettingsStore::shutdown()
{
    if (!d->manager)
        return;
    deleteManager();
}

void SettingsStore::setShutdownWaitMs(int waitMs)
{
    d->shutdownWaitMs = waitMs;
}

void SettingsStore::deleteManager()
{
    qCDebug(Database::lcSettings) << "SettingUpdateThreadManager >> DTOR";
    d->manager->discardCache();
    const bool stopped = d->manager->stop(d->shutdownWaitMs);
    qCDebug(Database::lcSettings) << "SettingUpdateThreadManager << DTOR";
    if (stopped) {
        d->manager.reset();
    } else {
        qCWarning(Database::lcSettings) << "\nSettingUpdateThreadManager - not shutdown";
        // Its thread is still in a statement and uses the manager until it ends.
        freeWhenFinished(std::move(d->manager));
    }
}

} // namespace Quarn
