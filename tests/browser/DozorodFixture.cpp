/*
 * Prepares the process-wide state a main window reads: the session, the current user and the
 * database-level settings. The constructor adds the users and installs an ini file store, which
 * the destructor takes out again. ShownDozorod logs in first, then builds and shows the window.
 */
#include "DozorodFixture.h"

#include "assets/user/CurrentUser.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/Dozorod.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"

#include <memory>

namespace BrowserTest {

// The path needs databaseFolder to exist, so that member must stay declared before databaseFile.
DozorodFixture::DozorodFixture()
    : databaseFile(databaseFolder.filePath(QStringLiteral("database.ini")))
{
    for (const QString& user :
         {QStringLiteral("all"), QStringLiteral("ingester"), QStringLiteral("devicer"), QStringLiteral("nobody")})
        admin.addUser({user, QStringLiteral("pw"), false, featuresOf(user), 0});
    reopenDatabaseStore();
}

// Runs before the members are destroyed, so the store is gone before its temporary folder is
// deleted.
DozorodFixture::~DozorodFixture()
{
    Settings::instance()->installStore(Settings::Level::Database, nullptr);
    Settings::instance()->setCurrentLevel(Settings::Level::Local);
}

bool DozorodFixture::loginAs(const QString& user)
{
    // If this fails, the current user's credentials stay as they were.
    if (!MetaDataPanelsFixture::loginAs(user))
        return false;
    Assets::CurrentUser::setCredentials(user, QStringLiteral("pw"));
    return true;
}

Dozorod* DozorodFixture::buildWindow()
{
    Dozorod::resetFirstShow();
    return new Dozorod;
}

void DozorodFixture::reopenDatabaseStore()
{
    Settings* settings = Settings::instance();
    settings->installStore(Settings::Level::Database, std::make_unique<Core::IniSettingsStore>(databaseFile));
    settings->setCurrentLevel(Settings::Level::Database);
}

QStringList DozorodFixture::featuresOf(const QString& user)
{
    if (user == QLatin1String("all"))
        return {QStringLiteral("ingest"), QStringLiteral("scheduling"), QStringLiteral("devices"),
                QStringLiteral("meta_data_writes"), QStringLiteral("vaulk_file_restore")};
    if (user == QLatin1String("ingester"))
        return {QStringLiteral("ingest")};
    if (user == QLatin1String("devicer"))
        return {QStringLiteral("devices")};
    return {};
}

// Members are initialised in the order they are declared: login, window, then its private part. A
// failed login is only recorded, so tests check loggedIn.
ShownDozorod::ShownDozorod(DozorodFixture* fixture)
    : loggedIn(fixture->loginAs(QStringLiteral("all")))
    , window(fixture->buildWindow())
    , d(window->privatePart())
{
    window->resize(1280, 900);
    window->show();
    Logging::Panel::current()->setSequence(Quarn::SequencePtr());
    Markers::Panel::current()->setSequence(Quarn::SequencePtr());
}

} // namespace BrowserTest
