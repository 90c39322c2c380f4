#pragma once

#include <QtCore/QString>

namespace Testing {

// Where a peer server listens and the account the tests log in with.
struct PeerAddress
{
    QString host;
    quint16 port = 0;
    QString user;
    QString password;

    bool isValid() const { return !host.isEmpty() && port != 0; }
};

// The servers that testing/peers/start-all runs, as its DIR/env file describes them. When a peer is not
// configured the current test is skipped, or fails when CI=true is set (under CI every peer must be
// there), and the address returned is invalid: the test function returns at once.
//
//     const Testing::PeerAddress db = Testing::Peers::mysql();
//     if (!db.isValid())
//         return;
//
// A peer whose variables are set only in part, or with a port that is not a port, always fails.
class Peers
{
public:
    // RIZIVE_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD.
    static PeerAddress mysql();
    // RIZIVE_TEST_AMQP_HOST, _PORT, _USER and _PASSWORD.
    static PeerAddress amqp();

    // True when CI is set to "true" or "1".
    static bool underCi();

private:
    static PeerAddress fromEnvironment(const char* variablePrefix, const char* serverName);
};

} // namespace Testing
