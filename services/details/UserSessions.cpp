/*
 * Converts the record of one user's logins to and from a JSON object. Reading replaces the whole
 * record, and writing uses the same keys and the same internal application names, so the two
 * directions have to change together.
 */
#include "services/details/UserSessions.h"

#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

namespace {

UserSession readUserSession(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    UserSession session;
    session.app = Quarn::appFromInternalName(map.value(QStringLiteral("app")).toString());
    // Text that is no address gives a null one, which toJSON writes back as an empty string.
    session.host = QHostAddress(map.value(QStringLiteral("host")).toString());
    return session;
}

} // namespace

bool UserSessions::fromJSON(const QVariant& json)
{
    const QVariantMap map = json.toMap();
    m_userName = map.value(QStringLiteral("username")).toString();
    m_reason = map.value(QStringLiteral("reason")).toString();
    // Both branches below only append, so sessions from an earlier read have to go first.
    m_sessions.clear();
    const QVariant sessions = map.value(QStringLiteral("sessions"));
    if (sessions.userType() == QMetaType::QVariantList) {
        const QVariantList list = sessions.toList();
        for (const QVariant& entry : list)
            m_sessions.append(readUserSession(entry));
    } else {
        m_sessions.append(readUserSession(sessions));
    }
    return true;
}

QVariant UserSessions::toJSON() const
{
    QVariantMap map;
    if (!m_userName.isEmpty())
        map.insert(QStringLiteral("username"), m_userName);
    QVariantList sessions;
    for (const UserSession& session : m_sessions) {
        QVariantMap entry;
        entry.insert(QStringLiteral("app"), Quarn::appInternalName(session.app));
        entry.insert(QStringLiteral("host"), session.host.toString());
        sessions.append(entry);
    }
    // Written even when empty: without the key, fromJSON would read one session with a null host
    // instead of none.
    map.insert(QStringLiteral("sessions"), sessions);
    if (!m_reason.isEmpty())
        map.insert(QStringLiteral("reason"), m_reason);
    return map;
}
