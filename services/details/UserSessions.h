#pragma once

#include "records/session/Apps.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

// One place a user is logged in: the kind of application and the host it runs on.
struct UserSession
{
    Quarn::App app = Quarn::AppNone;
    QHostAddress host;
};

// Where one user is logged in, with a reason text: the payload of "admin:user:disconnect".
class UserSessions
{
public:
    QString userName() const { return m_userName; }
    QList<UserSession> sessions() const { return m_sessions; }
    QString reason() const { return m_reason; }

    // Always true. "sessions" as an array gives one session per element; any other value, a missing key
    // included, gives one session read from it.
    bool fromJSON(const QVariant& json);
    // "username" and "reason" when not empty; "sessions" always.
    QVariant toJSON() const;

private:
    QString m_userName;
    QList<UserSession> m_sessions;
    QString m_reason;
};

Q_DECLARE_METATYPE(UserSessions)
