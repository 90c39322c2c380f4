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
enum class ConnectionState : int {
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
    // 2003, 2006, 2013, 2055, 1158 to 1161, 1927, 4031, or a failed open).
    static bool isConnectionError(const QSqlError& error);
    // True for an error that running the statement again may cure: the connection or the server was
    // lost, or the server was busy (1040 too many connections, 1053 shutting down, 1205 lock wait
    // timeout, 1213 deadlock). Every other error (a NULL in a NOT NULL column, data too long, a
    // trigger's SIGNAL, a wrong number of values ...) belongs to the statement and fails at once.
    static bool isTransientError(const QSqlError& error);
    // The connect options a connection passes to the driver: the given ones without
    // MYSQL_OPT_RECONNECT. The driver's own reconnect would silently leave an open transaction
    // behind; this class alone reconnects, and only outside a transaction.
    static QString driverConnectOptions(const QString& connectOptions);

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
    // A ConnectionState from NotOpened to OpenError.
    ConnectionState state() const;
    // Failed opens and failed statements are retried only when the setting "database/retry-connect" was
    // on at construction, the state is not one that retrying cannot cure (no host, no driver, access
    // denied) and the calling thread is not inside a SingleAttempt.
    bool retryAllowed() const;

    // While one lives, the calling thread's opens and statements make one attempt each, without the
    // pauses between retries: for a caller that cannot wait, as the window is while it closes. Nestable.
    class SingleAttempt
    {
    public:
        SingleAttempt();
        ~SingleAttempt();
        SingleAttempt(const SingleAttempt&) = delete;
        SingleAttempt& operator=(const SingleAttempt&) = delete;

    private:
        bool m_previous;
    };

    bool isOpen() const;
    // One open attempt; details not set on this connection come from the process-wide ones. An open
    // connection talks utf8mb4 and never reconnects on its own.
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
    // values runs as plain text, which saves two round trips). A transient failure (isTransientError) is
    // retried, up to six attempts; any other fails at once. A statement that changes data and lost its
    // connection after it was sent is not sent again: the server may have run it, and a second run would
    // store it twice. A connection the server has closed while idle is reopened before the statement is
    // sent. Returns the executed query (forward-only, before its first row), or on failure an inactive
    // query of no connection that carries the error. Inside a transaction a lost connection is never
    // reopened: the statement fails, and so does every later one until the transaction ends.
    QSqlQuery execute(const QString& statement, const QList<QVariant>& values = {});
    // As execute, but a statement with values runs on the statement this connection keeps prepared for
    // its text, which saves a round trip on every later run of the same text. The query returned stays
    // valid only until the next statement of that text runs on the connection: read it before.
    QSqlQuery executeReusing(const QString& statement, const QList<QVariant>& values);

    // Local time of the last keepAlive that returned this connection; null before the first.
    QDateTime lastUse() const;
    void setLastUse(const QDateTime& time);

    // True while a Database::Transaction runs on this connection.
    bool inTransaction() const;
    // The number of statements that have failed on this connection since it was made.
    quint64 failedStatements() const;

private:
    friend class Transaction;
    bool beginTransactionState();
    void endTransactionState();
    bool transactionLost() const;
    void markTransactionRollbackOnly();
    bool transactionRollbackOnly() const;
    bool noteTransactionFailure(const QSqlError& error);
    QSqlQuery executeAttempts(const QString& statement, const QList<QVariant>& values, bool reuse);
    bool retryAfterFailure(const QSqlError& error, bool sent, const QString& statement);
    bool closedByServer() const;
    void dropLostConnection();

    class ConnectionImpl;
    std::unique_ptr<ConnectionImpl> d;
};

} // namespace Database
