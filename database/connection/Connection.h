#pragma once

#include "core/util/Counter.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <functional>
#include <memory>

class QHostAddress;

namespace Database {

// Outcome of the last open of a connection; the last two occur only as results of checkSchemaVersions.
enum ConnectionState : int {
    NotOpened = 0,
    Open = 1,
    NoHost = 2,
    NoDriver = 3,
    AccessDenied = 4,
    OpenError = 5,
    IncompatibleVersion = 6,
    UnknownDatabase = 7
};

class Transaction;

// The calling thread's connection to the cluster's MySQL server. Every schema ("admin", "corvanel",
// "settings" ...) is served by the one connection of a thread: statements name the schema of each table,
// and the name a caller passes to keepAlive selects nothing.
//
// A thread gets its connection from keepAlive; the connection lives until the thread ends. Server
// details given to any connection (setHost ...) are kept process-wide under its name, so details given
// once to the main thread's connection serve the connections of all later threads. Not thread-safe: a
// connection is used only by the thread that made it.
class Connection : public QObject, public Counter<Connection>
{
    Q_OBJECT

public:
    // The name of every connection that keepAlive makes.
    static const QString serviceName;

    // The calling thread's connection, made on first use (not opened). Refreshes its last use; a
    // connection idle for more than 14400 s is closed and opened again, unless a transaction runs on it.
    static Connection* keepAlive(const QString& name);
    // True when keepAlive ran on this thread before. Touches no database.
    static bool hasThreadConnection();

    // True for an error that says the server connection is lost or cannot be made (MySQL errors 2002,
    // 2003, 2006, 2013, 2055, 1927, 4031, or a failed open).
    static bool isConnectionError(const QSqlError& error);

    // The clock that keepAlive measures idleness with (UTC, which costs no time-zone lookup on every
    // statement); an empty function restores the real one. Returns the previous clock. For tests.
    static std::function<QDateTime()> setClock(std::function<QDateTime()> clock);

    explicit Connection(const QString& name, QObject* parent = nullptr);
    ~Connection() override;

    QString name() const;
    // "<name>-<address of the constructing thread's QThread in 16 hex digits>": unique per thread.
    QString registeredName() const;
    // Text of the last open failure; empty after a success, after close and for a missing host.
    QString lastError() const;
    // A ConnectionState from 0 to 5.
    int state() const;
    // Failed opens and failed statements are retried only when the setting "database/retry-connect" was
    // on at construction and the state is not one that retrying cannot cure (no host, no driver, access
    // denied).
    bool retryAllowed() const;

    bool isOpen() const;
    // One open attempt; details not set on this connection come from the process-wide ones.
    bool open();
    // Up to six attempts, sleeping 5, 10, 20, 40 and 80 s between them while retrying is allowed.
    bool openWithRetries();
    // Closes and unregisters the Qt connection; the object stays usable and can be opened again.
    void close();
    // The Qt connection of this thread; with open true Qt opens it when it is closed.
    QSqlDatabase database(bool open = false) const;

    void setHost(const QHostAddress& address);
    void setPort(int port);
    void setUser(const QString& user);
    void setPassword(const QString& password);

    // Runs one statement with its values bound to the "?" placeholders in order (a statement without
    // values runs as plain text, which saves two round trips), retrying up to six
    // attempts while the failure is not one of the statement's own (syntax, missing table, duplicate
    // entry ...). Returns the executed query (forward-only, before its first row), or on failure an
    // inactive query of no connection that carries the error. Inside a transaction a lost connection is
    // never reopened: the statement fails, and so does every later one until the transaction ends.
    QSqlQuery execute(const QString& statement, const QList<QVariant>& values = {});

    // Local time of the last keepAlive that returned this connection; null before the first.
    QDateTime lastUse() const;
    void setLastUse(const QDateTime& time);

    // True while a Database::Transaction runs on this connection.
    bool inTransaction() const;

private:
    friend class Transaction;
    bool beginTransactionState();
    void endTransactionState();
    bool transactionLost() const;
    void markTransactionRollbackOnly();
    bool transactionRollbackOnly() const;
    bool noteTransactionFailure(const QSqlError& error);
    bool retryAfterFailure(const QSqlError& error);

    class ConnectionImpl;
    std::unique_ptr<ConnectionImpl> d;
};

} // namespace Database
