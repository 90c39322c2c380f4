#include "database/connection/Connection.h"

#include "core/settings/Settings.h"
#include "core/util/Retry.h"
#include "database/query/DatabaseUtil.h"
#include "database/query/FailedQuery.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QReadWriteLock>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>

#include <algorithm>

namespace DatabaseConnection {

const Key connectOptionsKey = registerSettingsKey("database/connect-options");
const Key retryConnectKey = registerSettingsKey("database/retry-connect");
const QString defaultConnectOptions = QStringLiteral("MYSQL_OPT_RECONNECT=1");
const bool defaultsRegistered = Settings::instance()->registerDefault(connectOptionsKey, defaultConnectOptions)
    && Settings::instance()->registerDefault(retryConnectKey, true);

const QString driverName = QStringLiteral("QMYSQL");
const int idleLimitSeconds = 14400;
const int attempts = 6;

// MySQL errors of the statement itself, which running it again cannot cure: no such column, duplicate
// entry, syntax error, column count mismatch, missing table, value out of range, foreign key failure,
// incorrect value.
const int statementErrors[] = {1054, 1062, 1064, 1136, 1146, 1264, 1452, 1525};

// The server connection is gone: it cannot be made, went away, was lost during a query, was killed or
// timed out.
const int connectionErrors[] = {1927, 2002, 2003, 2006, 2013, 2055, 4031};

// A deadlock: the server rolled the whole transaction back.
const int deadlockError = 1213;

// The pause before attempt n (n >= 2): 5, 10, 20, 40, 80 s.
int pauseBeforeAttempt(int attempt)
{
    return 5 * retryFactor(attempt - 1, Util::RetryExponential);
}

// Server details given to any connection, by connection name; they serve the connections that later
// threads open under the same name.
struct ServerDetails
{
    QReadWriteLock lock;
    QHash<QString, QString> hosts;
    QHash<QString, quint16> ports;
    QHash<QString, QString> users;
    QHash<QString, QString> passwords;

    static ServerDetails& instance()
    {
        static ServerDetails details;
        return details;
    }
};

struct Clock
{
    QMutex lock;
    std::function<QDateTime()> now;

    static Clock& instance()
    {
        static Clock clock;
        return clock;
    }
};

QDateTime now()
{
    std::function<QDateTime()> clock;
    {
        QMutexLocker locker(&Clock::instance().lock);
        clock = Clock::instance().now;
    }
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

// The connections of one thread by name, deleted when the thread ends.
struct ThreadConnections
{
    QMap<QString, Database::Connection*> connections;

    ~ThreadConnections() { qDeleteAll(connections); }
};

thread_local std::unique_ptr<ThreadConnections> threadConnections;

QString threadKey()
{
    return QStringLiteral("%1").arg(quintptr(QThread::currentThread()), 16, 16, QLatin1Char('0'));
}

void warnFailure(const char* what, const QString& statement, const QSqlError& error)
{
    qWarning().noquote() << QStringLiteral("%1\n query:     %2\n error text:%3\n error no.: %4")
                                .arg(QLatin1String(what), statement, error.text(), error.nativeErrorCode());
}

} // namespace DatabaseConnection

namespace Database {

const QString Connection::serviceName = QStringLiteral("quarnmysql");

class Connection::ConnectionImpl
{
public:
    QString driverName = DatabaseConnection::driverName;
    QString name;
    QString registeredName;
    QString lastError;
    QString host;
    quint16 port = 0;
    QString user;
    QString password;
    QString connectOptions;
    int state = NotOpened;
    QDateTime lastUse;
    bool retry = true;

    // The transaction that runs on this connection, if any.
    bool transactionActive = false;
    // The server no longer holds it: statements are refused until it ends.
    bool transactionLost = false;
    // A joined guard ended without commit: the outer commit rolls back.
    bool transactionRollbackOnly = false;

    bool isRegistered() const { return QSqlDatabase::contains(registeredName); }
    bool isOpen() const { return isRegistered() && QSqlDatabase::database(registeredName, false).isOpen(); }

    void unregister()
    {
        if (!isRegistered())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(registeredName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(registeredName);
    }
};

Connection* Connection::keepAlive(const QString&)
{
    using namespace DatabaseConnection;
    if (!threadConnections)
        threadConnections.reset(new ThreadConnections);
    Connection*& connection = threadConnections->connections[serviceName];
    if (!connection)
        connection = new Connection(serviceName);

    const QDateTime current = now();
    ConnectionImpl* d = connection->d.get();
    // A transaction's connection is never swapped under it, however long it has been idle.
    if (d->lastUse.isNull() || d->lastUse.secsTo(current) <= idleLimitSeconds || d->transactionActive) {
        d->lastUse = current;
        return connection;
    }
    qDebug() << "Database::Connection::keepAlive. Timeout for" << d->registeredName << "Reopening connection";
    connection->close();
    if (connection->open())
        d->lastUse = current;
    return connection;
}

bool Connection::hasThreadConnection()
{
    using namespace DatabaseConnection;
    return threadConnections && threadConnections->connections.value(serviceName) != nullptr;
}

std::function<QDateTime()> Connection::setClock(std::function<QDateTime()> clock)
{
    auto& instance = DatabaseConnection::Clock::instance();
    QMutexLocker locker(&instance.lock);
    std::swap(instance.now, clock);
    return clock;
}

Connection::Connection(const QString& name, QObject* parent)
    : QObject(parent)
    , Counter<Connection>("databaseconnection")
    , d(new ConnectionImpl)
{
    using namespace DatabaseConnection;
    d->name = name;
    d->registeredName = name + QLatin1Char('-') + threadKey();
    Settings* settings = Settings::instance();
    d->connectOptions = settings->value(connectOptionsKey, defaultConnectOptions).toString();
    d->retry = settings->value(retryConnectKey, true).toBool();
    qDebug() << "Creating a database connection" << d->name << d->registeredName << " on thread "
             << QThread::currentThread();
}

Connection::~Connection()
{
    d->lastError.clear();
    d->unregister();
}

QString Connection::name() const
{
    return d->name;
}

QString Connection::registeredName() const
{
    return d->registeredName;
}

QString Connection::lastError() const
{
    return d->lastError;
}

int Connection::state() const
{
    return d->state;
}

bool Connection::retryAllowed() const
{
    return d->retry && d->state != NoHost && d->state != NoDriver && d->state != AccessDenied
        && d->state != IncompatibleVersion;
}

bool Connection::isOpen() const
{
    return d->isOpen();
}

bool Connection::open()
{
    using namespace DatabaseConnection;
    d->lastError.clear();
    if (d->isOpen()) {
        d->state = Open;
        return true;
    }
    if (!QSqlDatabase::isDriverAvailable(d->driverName)) {
        d->lastError
            = QCoreApplication::translate("Database::Connection", "No Qt %1 driver available").arg(d->driverName);
        qWarning().noquote() << d->lastError;
        d->state = NoDriver;
        return false;
    }

    // Each attempt starts from a fresh registration; removing the old one first keeps Qt from warning
    // about the duplicate name.
    d->unregister();
    QSqlDatabase db = QSqlDatabase::addDatabase(d->driverName, d->registeredName);
    QElapsedTimer timer;
    timer.start();

    {
        ServerDetails& details = ServerDetails::instance();
        QReadLocker locker(&details.lock);
        if (d->host.isEmpty())
            d->host = details.hosts.value(d->name);
        if (d->port == 0)
            d->port = details.ports.value(d->name);
        if (d->user.isEmpty())
            d->user = details.users.value(d->name);
        if (d->password.isEmpty())
            d->password = details.passwords.value(d->name);
    }
    if (d->host.isEmpty()) {
        qDebug() << "no database host, waiting for a connection";
        d->state = NoHost;
        return false;
    }

    db.setHostName(d->host);
    if (d->port != 0)
        db.setPort(d->port);
    db.setUserName(d->user);
    db.setPassword(d->password);
    if (!d->connectOptions.isEmpty())
        db.setConnectOptions(d->connectOptions);
    if (db.open()) {
        qDebug() << "Database - connected to" << d->name << "at" << d->host << "(took" << timer.elapsed() << "ms)";
        d->lastError.clear();
        d->state = Open;
        return true;
    }

    const QString errorText = db.lastError().text();
    d->state = errorText.contains(QLatin1String("Access denied")) ? AccessDenied : OpenError;
    d->lastError = QCoreApplication::translate("Database::Connection", "Error opening database: %1.").arg(errorText);
    qWarning().noquote() << d->lastError;
    return false;
}

bool Connection::openWithRetries()
{
    using namespace DatabaseConnection;
    if (d->isOpen())
        return true;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1)
            sleepSeconds(pauseBeforeAttempt(attempt));
        d->lastError.clear();
        if (d->isOpen())
            d->unregister();
        if (open()) {
            if (attempt > 1)
                qDebug() << "Success after retry" << attempt - 1;
            return true;
        }
        qDebug() << "Failed to connect to the database:" << d->lastError;
        if (!retryAllowed())
            return false;
    }
    qWarning() << "Failed to open despite" << attempts << "retries";
    return false;
}

void Connection::close()
{
    d->lastError.clear();
    d->unregister();
}

QSqlDatabase Connection::database(bool open) const
{
    return QSqlDatabase::database(d->registeredName, open);
}

void Connection::setHost(const QHostAddress& address)
{
    auto& details = DatabaseConnection::ServerDetails::instance();
    d->host = address.toString();
    QWriteLocker locker(&details.lock);
    details.hosts.insert(d->name, d->host);
}

void Connection::setPort(int port)
{
    auto& details = DatabaseConnection::ServerDetails::instance();
    d->port = quint16(port);
    QWriteLocker locker(&details.lock);
    details.ports.insert(d->name, d->port);
}

void Connection::setUser(const QString& user)
{
    auto& details = DatabaseConnection::ServerDetails::instance();
    d->user = user;
    QWriteLocker locker(&details.lock);
    details.users.insert(d->name, user);
}

void Connection::setPassword(const QString& password)
{
    auto& details = DatabaseConnection::ServerDetails::instance();
    d->password = password;
    QWriteLocker locker(&details.lock);
    details.passwords.insert(d->name, password);
}

QSqlQuery Connection::execute(const QString& statement, const QList<QVariant>& values)
{
    using namespace DatabaseConnection;
    QSqlError error;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1)
            sleepSeconds(pauseBeforeAttempt(attempt));
        if (d->transactionLost) {
            return failedQuery(QSqlError(QStringLiteral("Database::Connection::execute"),
                                         QStringLiteral("the transaction was lost; statement not run"),
                                         QSqlError::TransactionError));
        }

        if (!d->isOpen()) {
            if (d->transactionActive) {
                // Reopening would run the rest of the transaction outside it.
                d->transactionLost = true;
                qWarning().noquote() << "Database" << d->name << "is not connected inside a transaction;"
                                     << "the transaction is lost";
                return failedQuery(QSqlError(QStringLiteral("Database::Connection::execute"),
                                             QStringLiteral("not connected inside a transaction"),
                                             QSqlError::ConnectionError));
            }
            qDebug() << "Database" << d->name << "isn't connected. Trying to reconnect";
            d->lastError.clear();
            if (!open()) {
                qDebug() << "Failed to connect to the database:" << d->lastError;
                error = QSqlError(QStringLiteral("Database::Connection::execute"), d->lastError,
                                  QSqlError::ConnectionError);
                if (retryAllowed())
                    continue;
                return failedQuery(error);
            }
        }

        {
            QSqlQuery query(QSqlDatabase::database(d->registeredName, false));
            query.setForwardOnly(true);
            // A statement without values runs as text: one round trip, where Qt's driver spends three on a
            // prepared one (prepare, reset, execute).
            if (values.isEmpty()) {
                if (query.exec(statement)) {
                    if (attempt > 1)
                        qDebug() << "Success after retry" << attempt - 1;
                    return query;
                }
                error = query.lastError();
                warnFailure("Failed to execute the query", statement, error);
            } else if (!query.prepare(statement)) {
                error = query.lastError();
                warnFailure("Failed to prepare the query", query.lastQuery(), error);
            } else {
                for (const QVariant& value : values)
                    query.addBindValue(value);
                if (query.exec()) {
                    if (attempt > 1)
                        qDebug() << "Success after retry" << attempt - 1;
                    return query;
                }
                error = query.lastError();
                warnFailure("Failed to execute the query", query.lastQuery(), error);
                if (!values.isEmpty()) {
                    QString text;
                    QDebug(&text).nospace() << DatabaseUtil::loggableValues(statement, values);
                    qWarning().noquote() << " values: " + text;
                }
            }
        }
        if (!retryAfterFailure(error))
            return failedQuery(error);
    }
    if (retryAllowed())
        qWarning() << "Failed to execute query despite" << attempts << "retries";
    return failedQuery(error);
}

bool Connection::retryAfterFailure(const QSqlError& error)
{
    using namespace DatabaseConnection;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (d->transactionActive && noteTransactionFailure(error))
        return false;
    if (!retryAllowed() || !numeric)
        return false;
    return std::find(std::begin(statementErrors), std::end(statementErrors), code) == std::end(statementErrors);
}

bool Connection::isConnectionError(const QSqlError& error)
{
    using namespace DatabaseConnection;
    if (error.type() == QSqlError::ConnectionError)
        return true;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return numeric
        && std::find(std::begin(connectionErrors), std::end(connectionErrors), code) != std::end(connectionErrors);
}

// After a connection error or a deadlock the server holds no transaction of this session any more.
bool Connection::noteTransactionFailure(const QSqlError& error)
{
    using namespace DatabaseConnection;
    if (!isConnectionError(error) && error.nativeErrorCode() != QString::number(deadlockError))
        return false;
    d->transactionLost = true;
    qWarning() << "Database::Connection::execute: the transaction on" << d->registeredName << "ended with error"
               << error.nativeErrorCode() << "- it is rolled back and its later statements fail";
    return true;
}

QDateTime Connection::lastUse() const
{
    return d->lastUse;
}

void Connection::setLastUse(const QDateTime& time)
{
    d->lastUse = time;
}

bool Connection::inTransaction() const
{
    return d->transactionActive;
}

bool Connection::beginTransactionState()
{
    if (d->transactionActive)
        return false;
    d->transactionActive = true;
    d->transactionLost = false;
    d->transactionRollbackOnly = false;
    return true;
}

void Connection::endTransactionState()
{
    d->transactionActive = false;
    d->transactionLost = false;
    d->transactionRollbackOnly = false;
}

bool Connection::transactionLost() const
{
    return d->transactionLost;
}

void Connection::markTransactionRollbackOnly()
{
    d->transactionRollbackOnly = true;
}

bool Connection::transactionRollbackOnly() const
{
    return d->transactionRollbackOnly;
}

} // namespace Database
