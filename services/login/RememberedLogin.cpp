/*
 * Splits a remembered login between the local settings and the keyring, with the user name as the
 * key that joins them. Loading first moves any password still in the settings, then asks the
 * keyring; storing clears outdated entries before it rewrites the settings.
 */
#include "services/login/RememberedLogin.h"

#include "core/settings/Settings.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"
#include "services/login/PasswordKeyring.h"

namespace Services {

// Only a reference is kept, so the keyring must outlive this object.
RememberedLogin::RememberedLogin(PasswordKeyring& keyring)
    : m_keyring(keyring)
{}

QPair<QString, QString> RememberedLogin::load()
{
    Settings* settings = Settings::instance();
    const Key userKey = SettingsKeys::userName();
    const Key passwordKey = SettingsKeys::password();
    const QString user = settings->value(userKey, QString(), Settings::Level::Local).toString();
    const QString oldPassword = settings->value(passwordKey, QString(), Settings::Level::Local).toString();
    if (!oldPassword.isEmpty()) {
        // Without a user name there is no key to file the password under, so the keyring is not
        // even asked.
        if (!user.isEmpty() && m_keyring.write(user, oldPassword))
            qCInfo(lcServicesLogin) << "RememberedLogin::load: moved the remembered password to the keyring";
        else
            qCWarning(lcServicesLogin)
                << "RememberedLogin::load: the keyring did not take the remembered password; it is forgotten";
        settings->setValue(passwordKey, QVariant(), Settings::Level::Local);
        settings->sync();
    }
    QString password;
    // NotFound and Unavailable look alike to the caller: the user name comes back with an empty
    // password.
    if (!user.isEmpty() && m_keyring.read(user, &password) != PasswordKeyring::Outcome::Found)
        password.clear();
    return {user, password};
}

bool RememberedLogin::store(const QString& user, const QString& password, bool remember)
{
    Settings* settings = Settings::instance();
    const Key userKey = SettingsKeys::userName();
    const Key passwordKey = SettingsKeys::password();
    const QString previousUser = settings->value(userKey, QString(), Settings::Level::Local).toString();
    // Must happen while the old name is still known: once the settings are overwritten, nothing
    // leads to that entry any more.
    if (!previousUser.isEmpty() && previousUser != user)
        m_keyring.remove(previousUser);

    bool kept = false;
    if (remember) {
        kept = !user.isEmpty() && m_keyring.write(user, password);
        if (!kept)
            qCWarning(lcServicesLogin)
                << "RememberedLogin::store: no keyring took the password; the login is not remembered";
    } else if (!user.isEmpty()) {
        m_keyring.remove(user);
    }

    settings->beginTransaction();
    // The name is saved only if the keyring took the password, so a later load never finds a name
    // whose password was refused here.
    settings->setValue(userKey, kept ? user : QString(), Settings::Level::Local);
    settings->setValue(passwordKey, QString(), Settings::Level::Local);
    // This run still reads the typed pair, whatever the stores keep.
    settings->setValue(userKey, user, Settings::Level::Override);
    settings->setValue(passwordKey, password, Settings::Level::Override, Settings::Mode::Encoded);
    settings->endTransaction();
    return kept;
}

} // namespace Services
