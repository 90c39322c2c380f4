#pragma once

#include "testing/peers/Peers.h"

#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>

#include <functional>
#include <memory>

namespace DatabaseTest {

// Gives the calling thread's connection (and so every later thread's) the address and account of the
// test MariaDB server. Invalid when the peer is not configured: the test then skips, or fails under CI.
Testing::PeerAddress configureConnection();

// A schema of the test program's own for scratch tables, "dbtest_<pid>_<tag>".
QString scratchSchema(const QString& tag);

// Records the seconds of every sleep instead of sleeping, for its lifetime.
class SleepRecorder
{
public:
    SleepRecorder();
    ~SleepRecorder();
    SleepRecorder(const SleepRecorder&) = delete;
    SleepRecorder& operator=(const SleepRecorder&) = delete;

    QList<int> sleeps() const;
    int total() const;
    // Runs before each recorded sleep returns, on the sleeping thread.
    void setAction(std::function<void(int)> action);

private:
    struct SleepRecorderPrivate;
    std::shared_ptr<SleepRecorderPrivate> d;
    std::function<void(int)> m_previous;
};

// Collects the log messages of every thread for its lifetime, instead of printing them. The database's
// debug categories are on while it lives, whatever the logging rules of the run say.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages(QtMsgType type) const;
    QStringList warnings() const { return messages(QtWarningMsg); }
    QStringList debugs() const { return messages(QtDebugMsg); }
    // Messages of that type containing the text.
    int count(QtMsgType type, const QString& text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static void filter(QLoggingCategory* category);
    QtMessageHandler m_previous = nullptr;
};

// A second client of the server with a Qt connection of its own: it prepares tables, looks behind the
// program's back and kills the program's server connections.
class SecondClient
{
public:
    explicit SecondClient(const Testing::PeerAddress& address);
    ~SecondClient();
    SecondClient(const SecondClient&) = delete;
    SecondClient& operator=(const SecondClient&) = delete;

    bool isOpen() const;
    QString lastError() const;
    // Runs a statement with bound values; false (and lastError) on failure.
    bool exec(const QString& statement, const QList<QVariant>& values = {});
    // Every row of a select.
    QList<QList<QVariant>> rows(const QString& statement, const QList<QVariant>& values = {});
    QVariant scalar(const QString& statement, const QList<QVariant>& values = {});
    // Kills a server connection and waits until the server has let it go.
    bool kill(int connectionId);

private:
    QString m_name;
    QString m_lastError;
};

} // namespace DatabaseTest
