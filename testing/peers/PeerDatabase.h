#pragma once

#include "testing/peers/Peers.h"

#include <QtCore/QString>
#include <QtSql/QSqlDatabase>

namespace Testing {

// A connection of its own to a MariaDB peer, for one use on the calling thread; closed and forgotten when
// it goes. error() holds why it could not open (empty when it did).
class PeerDatabase
{
public:
    explicit PeerDatabase(const PeerAddress& address);
    ~PeerDatabase();
    PeerDatabase(const PeerDatabase&) = delete;
    PeerDatabase& operator=(const PeerDatabase&) = delete;

    QSqlDatabase db() const;
    QString error() const;

private:
    QString m_name;
    QString m_error;
};

} // namespace Testing
