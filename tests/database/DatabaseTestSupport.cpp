#include "DatabaseTestSupport.h"

#include "core/util/Retry.h"
#include "database/connection/Connection.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMessageLogContext>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPair>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtTest/QTest>

namespace DatabaseTest {

Testing::PeerAddress configureConnection()
{
    const Testing::PeerAddress address = Testing::Peers::mysql();
    if (!address.isValid())
        return address;
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
    connection->setHost(QHostAddress(address.host));
    connection->setPort(address.port);
    connection->setUser(address.user);
    connection->setPassword(address.password);
    return address;
}

QString scratchSchema(const QString& tag)
{
    return QStringLiteral("dbtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(tag);
}

struct SleepRecorder::SleepRecorderPrivate
{
    mutable QMutex lock;
    QList<int> sleeps;
    std::function<void(int)> action;
};

SleepRecorder::SleepRecorder()
    : d(std::make_shared<SleepRecorderPrivate>())
{
    std::shared_ptr<SleepRecorderPrivate> state = d;
    m_previous = Core::setSleepFunction([state](int seconds) {
        std::function<void(int)> action;
        {
            QMutexLocker locker(&state->lock);
            state->sleeps.append(seconds);
            action = state->action;
        }
        if (action)
            action(seconds);
    });
}

SleepRecorder::~SleepRecorder()
{
    Core::setSleepFunction(m_previous);
}

QList<int> SleepRecorder::sleeps() const
{
    QMutexLocker locker(&d->lock);
    return d->sleeps;
}

int SleepRecorder::total() const
{
    int sum = 0;
    for (int seconds : sleeps())
        sum += seconds;
    return sum;
}

void SleepRecorder::setAction(std::function<void(int)> action)
{
    QMutexLocker locker(&d->lock);
    d->action = std::move(action);
}

namespace {

struct CapturedLog
{
    QMutex lock;
    QList<QPair<QtMsgType, QString>> messages;

    static CapturedLog& instance()
    {
        static CapturedLog log;
        return log;
    }
};

} // namespace

namespace {

QLoggingCategory::CategoryFilter capturePreviousFilter = nullptr;

} // namespace

LogCapture::LogCapture()
{
    clear();
    m_previous = qInstallMessageHandler(&LogCapture::handler);
    capturePreviousFilter = QLoggingCategory::installFilter(&LogCapture::filter);
}

LogCapture::~LogCapture()
{
    QLoggingCategory::installFilter(capturePreviousFilter);
    qInstallMessageHandler(m_previous);
}

void LogCapture::filter(QLoggingCategory* category)
{
    if (capturePreviousFilter)
        capturePreviousFilter(category);
    if (qstrncmp(category->categoryName(), "database.", 9) == 0)
        category->setEnabled(QtDebugMsg, true);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    CapturedLog& log = CapturedLog::instance();
    QMutexLocker locker(&log.lock);
    log.messages.append({type, message});
}

QStringList LogCapture::messages(QtMsgType type) const
{
    CapturedLog& log = CapturedLog::instance();
    QMutexLocker locker(&log.lock);
    QStringList result;
    for (const auto& message : qAsConst(log.messages)) {
        if (message.first == type)
            result.append(message.second);
    }
    return result;
}

int LogCapture::count(QtMsgType type, const QString& text) const
{
    int found = 0;
    for (const QString& message : messages(type))
        found += message.contains(text) ? 1 : 0;
    return found;
}

void LogCapture::clear()
{
    CapturedLog& log = CapturedLog::instance();
    QMutexLocker locker(&log.lock);
    log.messages.clear();
}

SecondClient::SecondClient(const Testing::PeerAddress& address)
{
    static QAtomicInt serial;
    m_name = QStringLiteral("second-client-%1").arg(serial.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setUserName(address.user);
    db.setPassword(address.password);
    if (!db.open())
        m_lastError = db.lastError().text();
}

SecondClient::~SecondClient()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool SecondClient::isOpen() const
{
    return QSqlDatabase::database(m_name, false).isOpen();
}

QString SecondClient::lastError() const
{
    return m_lastError;
}

bool SecondClient::exec(const QString& statement, const QList<QVariant>& values)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    bool ok = values.isEmpty() ? query.exec(statement) : query.prepare(statement);
    if (ok && !values.isEmpty()) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        m_lastError = query.lastError().text();
    return ok;
}

QList<QList<QVariant>> SecondClient::rows(const QString& statement, const QList<QVariant>& values)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    QList<QList<QVariant>> result;
    if (!query.prepare(statement)) {
        m_lastError = query.lastError().text();
        return result;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return result;
    }
    while (query.next()) {
        QList<QVariant> row;
        for (int column = 0; column < query.record().count(); ++column)
            row.append(query.value(column));
        result.append(row);
    }
    return result;
}

QVariant SecondClient::scalar(const QString& statement, const QList<QVariant>& values)
{
    const QList<QList<QVariant>> result = rows(statement, values);
    return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
}

bool SecondClient::kill(int connectionId)
{
    if (!exec(QStringLiteral("KILL CONNECTION %1").arg(connectionId)))
        return false;
    for (int i = 0; i < 500; ++i) {
        if (scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {connectionId})
                .toInt()
            == 0)
            return true;
        QThread::msleep(10);
    }
    m_lastError = QStringLiteral("connection %1 still listed after KILL").arg(connectionId);
    return false;
}

} // namespace DatabaseTest
