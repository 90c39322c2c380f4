#pragma once

#include <QtCore/QString>

namespace Database {

class Connection;

// A transaction on the calling thread's connection for the life of the guard: begun on construction,
// rolled back on destruction unless committed.
//
// When the connection is lost (or the server rolls the transaction back, as on a deadlock) while the
// guard lives, the connection is not reopened: that statement and every later one of the transaction
// fail, and commit() returns false. A guard made while another one runs on the same connection joins
// it: its commit() commits nothing, and its destruction without commit() makes the outer commit() roll
// back and return false.
class Transaction
{
public:
    explicit Transaction(const QString& connectionName);
    ~Transaction();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True when the guard began, with or without a real transaction.
    bool isActive() const;
    // Commits once; a second call, or a call on a guard that did not begin, warns and returns false.
    bool commit();
    // True while no statement has failed on the connection since this guard began: for work that must
    // be stored whole or not at all.
    bool allStatementsSucceeded() const;
    // True when commit() failed because the connection was lost after the commit was sent: the server
    // may have committed. The caller can look for what the transaction wrote.
    bool commitOutcomeUnknown() const;

private:
    void finish();

    bool m_committed = false;
    bool m_active = false;
    bool m_usesTransactions = true;
    bool m_joined = false;
    bool m_commitOutcomeUnknown = false;
    Connection* m_connection = nullptr;
    quint64 m_failedAtBegin = 0;
};

} // namespace Database
