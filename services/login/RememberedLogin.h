#pragma once

#include <QtCore/QPair>
#include <QtCore/QString>

namespace Services {

class PasswordKeyring;

// The login kept between runs: the user name in the local settings, the password in the keyring under
// that user name. Without a keyring nothing is remembered; a password never stays in the settings file.
class RememberedLogin
{
public:
    explicit RememberedLogin(PasswordKeyring& keyring);

    // The remembered (user name, password). An encoded password that an older build left in the
    // settings file is moved to the keyring and removed from the file, once; it is removed even when
    // the keyring cannot take it. An empty password when the keyring has none.
    QPair<QString, QString> load();

    // remember: the user name goes to the local settings and the password to the keyring; true when
    // both were kept. Otherwise, or when the keyring refuses, the local settings end with an empty user
    // name and password and the typed pair is held for this run only.
    bool store(const QString& user, const QString& password, bool remember);

private:
    PasswordKeyring& m_keyring;
};

} // namespace Services
