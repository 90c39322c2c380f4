#pragma once

#include "records/user/UserData.h"

#include <QtCore/QPair>
#include <QtCore/QString>

namespace Assets {

// The process-wide record of the user this client acts for. Start-up and the login dialog write it
// on the main thread while service threads read it, so every access copies under one lock.
class CurrentUser
{
public:
    // A copy of the whole record.
    static Quarn::UserData record();
    static QString username();
    static QString password();
    // (user name, password), read together so that they always belong to one login.
    static QPair<QString, QString> credentials();

    static void setUsername(const QString& name);
    static void setPassword(const QString& password);
    // Both at once, as the login dialog hands them over.
    static void setCredentials(const QString& name, const QString& password);
};

} // namespace Assets

namespace Quarn {

// A copy of the current user's record (empty until start-up fills it).
Quarn::UserData emptyUserData();

} // namespace Quarn
