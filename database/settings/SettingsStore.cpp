#include "database/settings/SettingsStore.h"

#include "database/DatabaseLogging.h"
#include "database/settings/SettingUpdateThreadManager.h"

#include <QtCore/QDebug>

#include <thread>

namespace Quarn {

namespace {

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

SettingsStore::SettingsStore()
    : m_manager(new SettingUpdateThreadManager)
{}

SettingsStore::~SettingsStore()
{
    if (m_manager) {
        qCWarning(Database::lcSettings) << "Quarn::SettingsStore was deleted without being shutdown";
        deleteManager();
    }
}

void SettingsStore::load(const QString& user)
{
    if (m_manager && m_manager->setUser(user))
        m_manager->waitForLoad();
}

void SettingsStore::setValue(const QString& user, const QString& key, const QVariant& value)
{
    if (m_manager && m_manager->setUser(user))
        m_manager->setValue(key, value);
}

QVariant SettingsStore::value(const QString& user, const QString& key)
{
    if (m_manager && m_manager->setUser(user))
        return m_manager->value(key);
    return QVariant();
}

void SettingsStore::remove(const QString& user, const QString& key)
{
    if (m_manager && m_manager->setUser(user))
        m_manager->remove(key);
}

QList<Key> SettingsStore::childKeys(const QString& group)
{
    return m_manager ? m_manager->childKeys(group) : QList<Key>();
}

void SettingsStore::sync()
{
    if (m_manager && m_manager->isFlushThreadRunning())
        m_manager->flushOnce();
}

void SettingsStore::clear(const QString& user)
{
    remove(user, QString());
}

void SettingsStore::shutdown()
{
    if (!m_manager)
        return;
    deleteManager();
}

void SettingsStore::deleteManager()
{
    qCDebug(Database::lcSettings) << "SettingUpdateThreadManager >> DTOR";
    m_manager->discardCache();
    const bool stopped = m_manager->stop();
    qCDebug(Database::lcSettings) << "SettingUpdateThreadManager << DTOR";
    if (stopped) {
        m_manager.reset();
    } else {
        qCWarning(Database::lcSettings) << "\nSettingUpdateThreadManager - not shutdown";
        // Its thread is still in a statement and uses the manager until it ends.
        freeWhenFinished(std::move(m_manager));
    }
}

} // namespace Quarn
