/*
 * Drives the settings flush with a timer, whose ticks call the manager's flushOnce() on the thread
 * that owns this object.
 */
#include "database/settings/SettingUpdateThreadImpl.h"

#include "database/connection/Connection.h"
#include "database/settings/SettingUpdateThreadManager.h"

namespace Quarn {

SettingUpdateThreadImpl::SettingUpdateThreadImpl(SettingUpdateThreadManager* manager)
    : m_manager(manager)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SettingUpdateThreadImpl::onTimeout);
}

SettingUpdateThreadImpl::~SettingUpdateThreadImpl()
{
    // keepAlive() gives the calling thread's connection, so the object has to be destroyed on the
    // flush thread to close the right one.
    Database::Connection::keepAlive(QStringLiteral("settings"))->close();
}

void SettingUpdateThreadImpl::start()
{
    m_timer.start();
}

void SettingUpdateThreadImpl::stop()
{
    m_timer.stop();
}

void SettingUpdateThreadImpl::onTimeout()
{
    if (m_manager)
        m_manager->flushOnce();
}

} // namespace Quarn
