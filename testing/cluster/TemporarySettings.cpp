/*
 * Puts an ini file in a temporary folder behind the process-wide Settings and takes it out again
 * on destruction. The instances share one pointer to whichever installed its store last, and only
 * that one may remove it.
 */
#include "testing/cluster/TemporarySettings.h"

#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "services/ServicesSettings.h"

#include <QtCore/QFile>

namespace Testing {

namespace {
// The settings whose store is installed: a fixture often makes the next one before the last one goes.
TemporarySettings* installed = nullptr;
} // namespace

TemporarySettings::TemporarySettings()
{
    reopen();
}

TemporarySettings::~TemporarySettings()
{
    // If B is made before A goes, the pointer names B, and A's end leaves B's store in place.
    if (installed != this)
        return;
    installed = nullptr;
    Settings::instance()->installStore(Settings::Level::Local, nullptr);
}

QString TemporarySettings::filePath() const
{
    return m_folder.filePath(QStringLiteral("Rizive.ini"));
}

void TemporarySettings::reopen()
{
    Settings* settings = Settings::instance();
    settings->installStore(Settings::Level::Local, std::make_unique<Core::IniSettingsStore>(filePath()));
    settings->setCurrentLevel(Settings::Level::Local);
    installed = this;
    // These overrides sit in the Settings singleton, not in the file, so a new store alone would
    // leave them in force.
    settings->setValue(Services::SettingsKeys::userName(), QVariant(), Settings::Level::Override);
    settings->setValue(Services::SettingsKeys::password(), QVariant(), Settings::Level::Override);
}

QByteArray TemporarySettings::fileBytes() const
{
    // Values may still be only in memory, so they are written out before the file is read.
    Settings::instance()->sync();
    QFile file(filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Testing
