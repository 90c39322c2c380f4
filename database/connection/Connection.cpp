#include "database/connection/Connection.h"

#include "core/settings/Settings.h"
#include "core/util/Retry.h"
#include "database/DatabaseLogging.h"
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
#include <mysql.h>
#include <poll.h>

namespace Database::ConnectionInternal {

const Key connectOptionsKey = registerSettingsKey("database/connect-options");
const Key retryConnectKey = registerSettingsKey("database/retry-connect");
const QString defaultConnectOptions = QStringLiteral("MYSQL_OPT_RECONNECT=1");
const bool defaultsRegistered = Settings::instance()->registerDefault(connectOptionsKey, defaultConnectOptions)
    && Settings::instance()->registerDefault(retryConnectKey, true);

const QString driverName = QStringLiteral("QMYSQL");
const int idleLimitSeconds = 14400;
const int attempts = 6;
// Whether the thread is inside a Connection::SingleAttempt.
thread_local bool singleAttempt = false;
// Statements kept prepared per connection; the server allows 16382 in all.
const int preparedLimit = 64;

// The server connection is gone: it cannot be made, went away, was lost during a query, broke while
// reading or writing, was killed or timed out.
const int connectionErrors[] = {1158, 1159, 1160, 1161, 1927, 2002, 2003, 2006, 2013, 2055, 4031};

// The server is busy or going down, and did not run the statement: too many connections, shutdown in
// progress, lock wait timeout, deadlock.
const int busyErrors[] = {1040, 1053, 1205, 1213};

// A deadlock: the server rolled the whole transaction back.
const int deadlockError = 1213;

template <size_t N> bool contains(const int (&codes)[N], const QSqlError& error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return numeric && std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// The pause before attempt n (n >= 2): 5, 10, 20, 40, 80 s.
int pauseBeforeAttempt(int attempt)
{
    return 5 * retryFactor(attempt - 1, Util::RetryExponential);
}

// Statements that change nothing on the server, which can be sent again whatever became of the first
// attempt.
bool isRepeatable(const QString& statement)
{
    int start = 0;
    while (start < statement.size() && (statement.at(start).isSpace() || statement.at(start) == QLatin1Char('(')))
        ++start;
    int end = start;
    while (end < statement.size() && statement.at(end).isLetter())
        ++end;
    const QStringRef word = statement.midRef(start, end - start);
    for (const char* read : {"SELECT", "SHOW", "DESCRIBE", "DESC", "EXPLAIN", "SET"}) {
        if (word.compare(QLatin1String(read), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

MYSQL* clientHandle(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "MYSQL*") != 0)
        return nullptr;
    return *static_cast<MYSQL* const*>(handle.constData());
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
    qCWarning(lcQuery).noquote() << QStringLiteral("%1\n query:     %2\n error text:%3\n error no.: %4")
                                        .arg(QLatin1String(what), statement, error.text(), error.nativeErrorCode());
}

// Qt's first look at its driver list takes no lock: two threads making it at once register its
// clean-up twice, and the pair then registers itself again each time it runs, so the process spins
// for ever when the application object goes. The first look is made once, here; a thread arriving
// meanwhile waits for it.
bool isDriverAvailable(const QString& driver)
{
    static const QStringList loaded = QSqlDatabase::drivers();
    Q_UNUSED(loaded)
    return QSqlDatabase::isDriverAvailable(driver);
}

} // namespace Database::ConnectionInternal

namespace Database {

const QString Connection::serviceName = QStringLiteral("quarnmysql");

class Connection::ConnectionImpl
{
public:
    QString driverName = ConnectionInternal::driverName;
    QString name;
    QString registeredName;
    QString lastError;
    QString host;
    quint16 port = 0;
    QString user;
    QString password;
    QString connectOptions;
    ConnectionState state = ConnectionState::NotOpened;
    QDateTime lastUse;
    bool retry = true;

    // The transaction that runs on this connection, if any.
    bool transactionActive = false;
    // The server no longer holds it: statements are refused until it ends.
    bool transactionLost = false;
    // A joined guard ended without commit: the outer commit rolls back.
    bool transactionRollbackOnly = false;
    quint64 failedStatements = 0;

    // The registered Qt connection while there is one: looking it up by name takes a process-wide lock.
    QSqlDatabase db;
    // Statements prepared on this server connection, by text, the most recently used last.
    QHash<QString, QSqlQuery> prepared;
    QStringList preparedOrder;

    bool isRegistered() const { return QSqlDatabase::contains(registeredName); }
    bool isOpen() const { return db.isValid() && db.isOpen(); }

    // The prepared statement for the text, made when there is none; *ok is false when it cannot be
    // prepared, and the query's error tells why.
    QSqlQuery preparedQuery(const QString& statement, bool* ok)
    {
        *ok = true;
        const auto known = prepared.constFind(statement);
        if (known != prepared.cend()) {
            if (preparedOrder.constLast() != statement) {
                preparedOrder.removeOne(statement);
                preparedOrder.append(statement);
            }
            return known.value();
        }
        QSqlQuery query(db);
        query.setForwardOnly(true);
        *ok = query.prepare(statement);
        if (!*ok)
            return query;
        if (preparedOrder.size() >= ConnectionInternal::preparedLimit)
            prepared.remove(preparedOrder.takeFirst());
        prepared.insert(statement, query);
        preparedOrder.append(statement);
        return query;
    }

    void unregister()
    {
        prepared.clear();
        preparedOrder.clear();
        // Closed through our own handle: when the application object ends, Qt drops its list of
        // connections without closing those that a handle still holds, and letting go of the last
        // handle then frees the driver without closing the client library's connection.
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        if (!isRegistered())
            return;
        {
            QSqlDatabase registered = QSqlDatabase::database(registeredName, false);
            if (registered.isOpen())
                registered.close();
        }
        QSqlDatabase::removeDatabase(registeredName);
    }
};

Connection* Connection::keepAlive(const QString&)
{
    using namespace ConnectionInternal;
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
    qCDebug(lcConnection) << "Database::Connection::keepAlive. Timeout for" << d->registeredName
                          << "Reopening connection";
    connection->close();
    if (connection->open())
        d->lastUse = current;
    return connection;
}

bool Connection::hasThreadConnection()
{
    using namespace ConnectionInternal;
    return threadConnections && threadConnections->connections.value(serviceName) != nullptr;
}

std::function<QDateTime()> Connection::setClock(std::function<QDateTime()> clock)
{
    auto& instance = ConnectionInternal::Clock::instance();
    QMutexLocker locker(&instance.lock);
    std::swap(instance.now, clock);
    return clock;
}

Connection::Connection(const QString& name, QObject* parent)
    : QObject(parent)
    , Counter<Connection>("databaseconnection")
    , d(new ConnectionImpl)
{
    using namespace ConnectionInternal;
    d->name = name;
    d->registeredName = name + QLatin1Char('-') + threadKey();
    Settings* settings = Settings::instance();
    d->connectOptions = settings->value(connectOptionsKey, defaultConnectOptions).toString();
    d->retry = settings->value(retryConnectKey, true).toBool();
    qCDebug(lcConnection) << "Creating a database connection" << d->name << d->registeredName << " on thread "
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

ConnectionState Connection::state() const
{
    return d->state;
}

Connection::SingleAttempt::SingleAttempt()
    : m_previous(ConnectionInternal::singleAttempt)
{
    ConnectionInternal::singleAttempt = true;
}

Connection::SingleAttempt::~SingleAttempt()
{
    ConnectionInternal::singleAttempt = m_previous;
}

bool Connection::retryAllowed() const
{
    return d->retry && !ConnectionInternal::singleAttempt && d->state != ConnectionState::NoHost
        && d->state != ConnectionState::NoDriver && d->state != ConnectionState::AccessDenied
        && d->state != ConnectionState::IncompatibleVersion;
}

bool Connection::isOpen() const
{
    return d->isOpen();
}

bool Connection::open()
{
    using namespace ConnectionInternal;
    d->lastError.clear();
    if (d->isOpen()) {
        d->state = ConnectionState::Open;
        return true;
    }
    if (!isDriverAvailable(d->driverName)) {
        d->lastError
            = QCoreApplication::translate("Database::Connection", "No Qt %1 driver available").arg(d->driverName);
        qCWarning(lcConnection).noquote() << d->lastError;
        d->state = ConnectionState::NoDriver;
        return false;
    }

    // Each attempt starts from a fresh registration; removing the old one first keeps Qt from warning
    // about the duplicate name.
    d->unregister();
    QSqlDatabase db = QSqlDatabase::addDatabase(d->driverName, d->registeredName);
    d->db = db;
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
        qCDebug(lcConnection) << "no database host, waiting for a connection";
        d->state = ConnectionState::NoHost;
        return false;
    }

    db.setHostName(d->host);
    if (d->port != 0)
        db.setPort(d->port);
    db.setUserName(d->user);
    db.setPassword(d->password);
    const QString options = driverConnectOptions(d->connectOptions);
    if (!options.isEmpty())
        db.setConnectOptions(options);
    if (db.open()) {
        if (MYSQL* mysql = clientHandle(db)) {
            // Qt's driver asks for utf8mb3 when the client library's version number looks old, which
            // refuses every 4-byte character; the schemas are utf8mb4. Qt reads and writes UTF-8 either way.
            if (mysql_set_character_set(mysql, "utf8mb4") != 0)
                qCWarning(lcConnection) << "Database::Connection::open: cannot use utf8mb4 on" << d->host
                                        << mysql_error(mysql);
            // Qt's driver turns the client library's reconnect on only when asked; make sure it is off.
            const my_bool reconnect = 0;
            mysql_options(mysql, MYSQL_OPT_RECONNECT, &reconnect);
        }
        qCDebug(lcConnection) << "Database - connected to" << d->name << "at" << d->host << "(took" << timer.elapsed()
                              << "ms)";
        d->lastError.clear();
        d->state = ConnectionState::Open;
        return true;
    }

    const QString errorText = db.lastError().text();
    d->state = errorText.contains(QLatin1String("Access denied")) ? ConnectionState::AccessDenied
                                                                  : ConnectionState::OpenError;
    d->lastError = QCoreApplication::translate("Database::Connection", "Error opening database: %1.").arg(errorText);
    qCWarning(lcConnection).noquote() << d->lastError;
    return false;
}

bool Connection::openWithRetries()
{
    using namespace ConnectionInternal;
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
                qCDebug(lcConnection) << "Success after retry" << attempt - 1;
            return true;
        }
        qCDebug(lcConnection) << "Failed to connect to the database:" << d->lastError;
        if (!retryAllowed())
            return false;
    }
    qCWarning(lcConnection) << "Failed to open despite" << attempts << "retries";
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
    auto& details = ConnectionInternal::ServerDetails::instance();
    d->host = address.toString();
    QWriteLocker locker(&details.lock);
    details.hosts.insert(d->name, d->host);
}

void Connection::setPort(int port)
{
    auto& details = ConnectionInternal::ServerDetails::instance();
    d->port = quint16(port);
    QWriteLocker locker(&details.lock);
    details.ports.insert(d->name, d->port);
}

void Connection::setUser(const QString& user)
{
    auto& details = ConnectionInternal::ServerDetails::instance();
    d->user = user;
    QWriteLocker locker(&details.lock);
    details.users.insert(d->name, user);
}

void Connection::setPassword(const QString& password)
{
    auto& details = ConnectionInternal::ServerDetails::instance();
    d->password = password;
    QWriteLocker locker(&details.lock);
    details.passwords.insert(d->name, password);
}

QSqlQuery Connection::execute(const QString& statement, const QList<QVariant>& values)
{
    QSqlQuery query = executeAttempts(statement, values, false);
    if (query.lastError().isValid())
        ++d->failedStatements;
    return query;
}

QSqlQuery Connection::executeReusing(const QString& statement, const QList<QVariant>& values)
{
    QSqlQuery query = executeAttempts(statement, values, true);
    if (query.lastError().isValid())
        ++d->failedStatements;
    return query;
}

QSqlQuery Connection::executeAttempts(const QString& statement, const QList<QVariant>& values, bool reuse)
{
    using namespace ConnectionInternal;
    QSqlError error;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1)
            sleepSeconds(pauseBeforeAttempt(attempt));
        if (d->transactionLost) {
            return failedQuery(QSqlError(QStringLiteral("Database::Connection::execute"),
                                         QStringLiteral("the transaction was lost; statement not run"),
                                         QSqlError::TransactionError));
        }
        // A connection the server closed while it was idle fails whatever is sent on it; notice it before
        // sending, so that the statement runs on a new one instead of failing with an unknown outcome.
        if (d->isOpen() && closedByServer()) {
            qCDebug(lcConnection) << "Database" << d->name << "was closed by the server";
            dropLostConnection();
        }

        if (!d->isOpen()) {
            if (d->transactionActive) {
                // Reopening would run the rest of the transaction outside it.
                d->transactionLost = true;
                qCWarning(lcQuery).noquote() << "Database" << d->name << "is not connected inside a transaction;"
                                             << "the transaction is lost";
                return failedQuery(QSqlError(QStringLiteral("Database::Connection::execute"),
                                             QStringLiteral("not connected inside a transaction"),
                                             QSqlError::ConnectionError));
            }
            qCDebug(lcConnection) << "Database" << d->name << "isn't connected. Trying to reconnect";
            d->lastError.clear();
            if (!open()) {
                qCDebug(lcConnection) << "Failed to connect to the database:" << d->lastError;
                error = QSqlError(QStringLiteral("Database::Connection::execute"), d->lastError,
                                  QSqlError::ConnectionError);
                if (retryAllowed())
                    continue;
                return failedQuery(error);
            }
        }

        // Whether the statement may have reached the server: a failed prepare ran nothing.
        bool sent = true;
        {
            // A statement without values runs as text: one round trip, where Qt's driver spends three on a
            // new prepared one (prepare, reset, execute) and two on one prepared before.
            bool prepared = true;
            const bool fresh = values.isEmpty() || !reuse;
            QSqlQuery query = fresh ? QSqlQuery(d->db) : d->preparedQuery(statement, &prepared);
            if (fresh) {
                query.setForwardOnly(true);
                if (!values.isEmpty())
                    prepared = query.prepare(statement);
            }
            if (values.isEmpty()) {
                if (query.exec(statement)) {
                    if (attempt > 1)
                        qCDebug(lcQuery) << "Success after retry" << attempt - 1;
                    return query;
                }
                error = query.lastError();
                warnFailure("Failed to execute the query", statement, error);
            } else if (!prepared) {
                sent = false;
                error = query.lastError();
                warnFailure("Failed to prepare the query", query.lastQuery(), error);
            } else {
                for (int i = 0; i < values.size(); ++i)
                    query.bindValue(i, values.at(i));
                if (query.exec()) {
                    if (attempt > 1)
                        qCDebug(lcQuery) << "Success after retry" << attempt - 1;
                    return query;
                }
                error = query.lastError();
                warnFailure("Failed to execute the query", query.lastQuery(), error);
                QString text;
                QDebug(&text).nospace() << DatabaseUtil::loggableValues(statement, values);
                qCWarning(lcQuery).noquote() << " values: " + text;
            }
        }
        if (!retryAfterFailure(error, sent, statement))
            return failedQuery(error);
    }
    if (retryAllowed())
        qCWarning(lcQuery) << "Failed to execute query despite" << attempts << "retries";
    return failedQuery(error);
}

bool Connection::retryAfterFailure(const QSqlError& error, bool sent, const QString& statement)
{
    using namespace ConnectionInternal;
    const bool lost = isConnectionError(error);
    // The client library does not reconnect by itself: the next attempt opens a new connection.
    if (lost)
        dropLostConnection();
    if (d->transactionActive && noteTransactionFailure(error))
        return false;
    if (!retryAllowed() || !isTransientError(error))
        return false;
    if (lost && sent && !isRepeatable(statement)) {
        qCWarning(lcQuery).noquote() << "Database::Connection::execute: the connection was lost after the statement"
                                     << "was sent; the server may have run it, so it is not sent again";
        return false;
    }
    return true;
}

bool Connection::isConnectionError(const QSqlError& error)
{
    using namespace ConnectionInternal;
    return error.type() == QSqlError::ConnectionError || contains(connectionErrors, error);
}

bool Connection::isTransientError(const QSqlError& error)
{
    using namespace ConnectionInternal;
    return isConnectionError(error) || contains(busyErrors, error);
}

QString Connection::driverConnectOptions(const QString& connectOptions)
{
    QStringList kept;
    for (const QString& option : connectOptions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (option.section(QLatin1Char('='), 0, 0).trimmed() != QLatin1String("MYSQL_OPT_RECONNECT"))
            kept.append(option);
    }
    return kept.join(QLatin1Char(';'));
}

// True when the server has closed the connection (or told why it is about to) while nothing was asked:
// an idle connection has nothing to read.
bool Connection::closedByServer() const
{
    MYSQL* mysql = ConnectionInternal::clientHandle(d->db);
    if (!mysql)
        return false;
    const my_socket socket = mysql_get_socket(mysql);
    if (socket == my_socket(-1))
        return true;
    pollfd watch{socket, POLLIN, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void Connection::dropLostConnection()
{
    d->unregister();
}

// After a connection error or a deadlock the server holds no transaction of this session any more.
bool Connection::noteTransactionFailure(const QSqlError& error)
{
    using namespace ConnectionInternal;
    if (!isConnectionError(error) && error.nativeErrorCode() != QString::number(deadlockError))
        return false;
    d->transactionLost = true;
    qCWarning(lcQuery) << "Database::Connection::execute: the transaction on" << d->registeredName << "ended with error"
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

quint64 Connection::failedStatements() const
{
    return d->failedStatements;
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
