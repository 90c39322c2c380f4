#pragma once

#include <QtCore/QString>

#include <memory>

namespace Testing {

// A loopback TCP relay between a MySQL client and its server, which can lose the server's reply to one
// statement: the statement reaches the server and runs, the server answers, and the relay closes both
// sides instead of passing the answer on. Statements are the client's text queries and prepared-statement
// executions (COM_QUERY, COM_STMT_EXECUTE), counted over every connection made through the relay.
// Each client connection gets its own server connection; the relay serves until it is destroyed.
class StatementRelay
{
public:
    StatementRelay(const QString& serverHost, quint16 serverPort);
    ~StatementRelay();
    StatementRelay(const StatementRelay&) = delete;
    StatementRelay& operator=(const StatementRelay&) = delete;

    // Listens on a free port of 127.0.0.1; false when that fails.
    bool listen();
    quint16 port() const;

    // Loses the reply to the statement that is statementsFromNow from now (1: the next one).
    void dropReplyTo(int statementsFromNow);
    // Statements relayed so far.
    int statements() const;
    // Replies lost so far.
    int droppedReplies() const;

private:
    class StatementRelayPrivate;
    std::unique_ptr<StatementRelayPrivate> d;
};

} // namespace Testing
