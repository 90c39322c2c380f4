/*
 * Opens a connection through Qt's MySQL driver under a name unique in the process, and drops that
 * name again on destruction. The object keeps the name and not a QSqlDatabase, because a copy
 * still held would be in use when the connection is removed. A failed open only fills the error
 * text.
 */
#include "testing/peers/PeerDatabase.h"

#include <QtSql/QSqlError>

#include <atomic>

namespace Testing {

PeerDatabase::PeerDatabase(const PeerAddress& address)
{
    // Named apart: several connections may be open at once, on several threads.
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("peer-database-%1").arg(++serial);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setUserName(address.user);
    db.setPassword(address.password);
    if (!db.open())
        m_error = db.lastError().text();
}

PeerDatabase::~PeerDatabase()
{
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase PeerDatabase::db() const
{
    // The false keeps this lookup from trying to open a connection that is closed or has failed.
    return QSqlDatabase::database(m_name, false);
}

QString PeerDatabase::error() const
{
    return m_error;
}

} // namespace Testing
