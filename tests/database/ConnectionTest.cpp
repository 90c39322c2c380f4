#include "database/connection/Connection.h"

#include "DatabaseTestSupport.h"
#include "RowTestSupport.h"
#include "core/settings/Settings.h"
#include "database/connection/SchemaVersions.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QTime>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

namespace ConnectionTestKeys {
const Key retryConnect = registerSettingsKey("database/retry-connect");
} // namespace ConnectionTestKeys

// The per-thread connections to the test MariaDB server: one per thread for every schema, opening with
// and without retries, idle reopening, and the schema version check.
class ConnectionTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    static int serverConnectionId()
    {
        return executeSingleIntResultQuery(QStringLiteral("SELECT CONNECTION_ID()"), "admin");
    }

    std::unique_ptr<Database::Connection> separateConnection(const QString& name, const QString& password, quint16 port)
    {
        auto connection = std::make_unique<Database::Connection>(name);
        connection->setHost(QHostAddress(m_db.address().host));
        connection->setPort(port);
        connection->setUser(m_db.address().user);
        connection->setPassword(password);
        return connection;
    }

    // Runs the function on a thread of its own and waits for it.
    template <typename Function> static bool onThread(Function function)
    {
        std::unique_ptr<QThread> thread(QThread::create(function));
        thread->start();
        return thread->wait(120000);
    }

    // Gives a schema's version table other rows for this connection only: a temporary table of the same
    // name hides the real one from this session.
    bool shadowVersionTable(const QString& schema, const QList<QList<int>>& rows)
    {
        if (!executeQuery(
                QStringLiteral("CREATE TEMPORARY TABLE %1.version (major INT, minor INT, revision INT)").arg(schema),
                schema))
            return false;
        for (const QList<int>& row : rows) {
            if (!executeQuery(
                    QStringLiteral("INSERT INTO %1.version (major, minor, revision) VALUES( ?, ?, ? )").arg(schema),
                    schema, {row.at(0), row.at(1), row.at(2)}))
                return false;
        }
        return true;
    }

    void unshadowVersionTable(const QString& schema)
    {
        executeQuery(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1.version").arg(schema), schema);
    }

private slots:
    void initTestCase()
    {
        RowTest::FixtureTest::initTestCase();
        if (!m_db.isValid())
            return;
        QVERIFY(Database::Connection::keepAlive(QStringLiteral("admin"))->openWithRetries());
    }

    void cleanupTestCase()
    {
        Database::Connection::setClock({});
        RowTest::FixtureTest::cleanupTestCase();
    }

    void oneConnectionPerThreadForEverySchema()
    {
        Database::Connection* admin = Database::Connection::keepAlive(QStringLiteral("admin"));
        QCOMPARE(Database::Connection::keepAlive(QStringLiteral("settings")), admin);
        QCOMPARE(Database::Connection::keepAlive(QStringLiteral("corvanel")), admin);
        QCOMPARE(admin->name(), QStringLiteral("quarnmysql"));
        QCOMPARE(admin->registeredName(),
                 QStringLiteral("quarnmysql-%1").arg(quintptr(QThread::currentThread()), 16, 16, QLatin1Char('0')));
        QVERIFY(Database::Connection::hasThreadConnection());

        Database::Connection* other = nullptr;
        QString otherName;
        bool hadBefore = true;
        bool hasAfter = false;
        int otherServerId = -1;
        QVERIFY(onThread([&] {
            hadBefore = Database::Connection::hasThreadConnection();
            other = Database::Connection::keepAlive(QStringLiteral("admin"));
            otherName = other->registeredName();
            hasAfter = Database::Connection::hasThreadConnection();
            otherServerId = serverConnectionId();
        }));
        QVERIFY(!hadBefore);
        QVERIFY(hasAfter);
        QVERIFY(other != admin);
        QVERIFY(otherName != admin->registeredName());
        QVERIFY(otherName.startsWith(QLatin1String("quarnmysql-")));
        QVERIFY(isPositiveID(otherServerId));
        QVERIFY(otherServerId != serverConnectionId());
    }

    void connectionsAreCounted()
    {
        const int before = Counter<Database::Connection>::liveCount();
        const int registered = Core::CounterRegistry::counts().value(QStringLiteral("databaseconnection"));
        {
            Database::Connection connection(QStringLiteral("counted"));
            QCOMPARE(Counter<Database::Connection>::liveCount(), before + 1);
            QCOMPARE(Core::CounterRegistry::counts().value(QStringLiteral("databaseconnection")), registered + 1);
        }
        QCOMPARE(Counter<Database::Connection>::liveCount(), before);
    }

    void idleConnectionIsReopened()
    {
        const QDateTime now(QDate(2024, 2, 1), QTime(12, 0));
        Database::Connection::setClock([now] { return now; });
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
        const int first = serverConnectionId();

        connection->setLastUse(now.addSecs(-14400));
        QCOMPARE(Database::Connection::keepAlive(QStringLiteral("admin")), connection);
        QCOMPARE(connection->lastUse(), now);
        QCOMPARE(serverConnectionId(), first);

        DatabaseTest::LogCapture log;
        connection->setLastUse(now.addSecs(-14401));
        QCOMPARE(Database::Connection::keepAlive(QStringLiteral("admin")), connection);
        QCOMPARE(log.count(QtDebugMsg, "Timeout for"), 1);
        QCOMPARE(connection->lastUse(), now);
        const int second = serverConnectionId();
        QVERIFY(second != first);

        // A failed reopen keeps the old last use, so the next call tries again.
        const QDateTime old = now.addSecs(-20000);
        const quint16 port = m_db.address().port;
        auto restore = qScopeGuard([connection, port] {
            connection->setPort(port);
            Database::Connection::setClock({});
        });
        connection->setLastUse(old);
        connection->setPort(closedPort());
        Database::Connection::keepAlive(QStringLiteral("admin"));
        QCOMPARE(connection->lastUse(), old);
        QVERIFY(!connection->isOpen());
        connection->setPort(m_db.address().port);
        Database::Connection::keepAlive(QStringLiteral("admin"));
        QCOMPARE(connection->lastUse(), now);
        QVERIFY(connection->isOpen());
        QCOMPARE(log.count(QtDebugMsg, "Timeout for"), 3);
        Database::Connection::setClock({});
    }

    void idleConnectionKeepsItsTransaction()
    {
        const QDateTime now(QDate(2024, 2, 1), QTime(12, 0));
        Database::Connection::setClock([now] { return now; });
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
        const int first = serverConnectionId();
        {
            Database::Transaction transaction(QStringLiteral("admin"));
            QVERIFY(transaction.isActive());
            connection->setLastUse(now.addSecs(-50000));
            QCOMPARE(serverConnectionId(), first);
            QVERIFY(transaction.commit());
        }
        Database::Connection::setClock({});
    }

    void openWithoutHost()
    {
        Database::Connection connection(QStringLiteral("nohost"));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        QVERIFY(!connection.open());
        QCOMPARE(connection.state(), Database::ConnectionState::NoHost);
        QVERIFY(connection.lastError().isEmpty());
        QVERIFY(!connection.retryAllowed());
        QVERIFY(!connection.openWithRetries());
        QVERIFY(sleeps.sleeps().isEmpty());
        QCOMPARE(log.count(QtDebugMsg, "no database host, waiting for a connection"), 2);
        QVERIFY(log.warnings().isEmpty());
    }

    void openFailures_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<int>>("sleeps");
        QTest::addColumn<int>("despite");
        QTest::newRow("credentials refused")
            << true << true << int(Database::ConnectionState::AccessDenied) << QList<int>() << 0;
        QTest::newRow("server unreachable")
            << false << true << int(Database::ConnectionState::OpenError) << QList<int>{5, 10, 20, 40, 80} << 1;
        QTest::newRow("unreachable without retrying")
            << false << false << int(Database::ConnectionState::OpenError) << QList<int>() << 0;
    }
    void openFailures()
    {
        QFETCH(bool, refused);
        QFETCH(bool, retry);
        QFETCH(int, state);
        QFETCH(QList<int>, sleeps);
        QFETCH(int, despite);
        Settings::instance()->setValue(ConnectionTestKeys::retryConnect, retry, Settings::Level::Override);
        auto connection
            = separateConnection(QStringLiteral("failing"), refused ? QStringLiteral("wrong") : m_db.address().password,
                                 refused ? m_db.address().port : closedPort());
        Settings::instance()->setValue(ConnectionTestKeys::retryConnect, QVariant(), Settings::Level::Override);

        DatabaseTest::SleepRecorder recorder;
        DatabaseTest::LogCapture log;
        QVERIFY(!connection->openWithRetries());
        QCOMPARE(int(connection->state()), state);
        QVERIFY(connection->lastError().startsWith(QLatin1String("Error opening database: ")));
        QCOMPARE(connection->lastError().contains(QLatin1String("Access denied")), refused);
        QCOMPARE(recorder.sleeps(), sleeps);
        QCOMPARE(log.count(QtWarningMsg, "Error opening database: "), sleeps.size() + 1);
        QCOMPARE(log.count(QtWarningMsg, "Failed to open despite 6 retries"), despite);
        QVERIFY(!connection->isOpen());
    }

    void openSucceedsAfterRetry()
    {
        auto connection = separateConnection(QStringLiteral("late"), m_db.address().password, closedPort());
        DatabaseTest::SleepRecorder sleeps;
        // The server "comes up" during the second pause.
        sleeps.setAction([&](int seconds) {
            if (seconds == 10)
                connection->setPort(m_db.address().port);
        });
        DatabaseTest::LogCapture log;
        QVERIFY(connection->openWithRetries());
        QCOMPARE(connection->state(), Database::ConnectionState::Open);
        QVERIFY(connection->lastError().isEmpty());
        QCOMPARE(sleeps.sleeps(), (QList<int>{5, 10}));
        QCOMPARE(log.count(QtDebugMsg, "Success after retry 2"), 1);
        // Already open: no further attempt.
        QVERIFY(connection->openWithRetries());
        QCOMPARE(sleeps.sleeps().size(), 2);
        connection->close();
        QVERIFY(!connection->isOpen());
        QVERIFY(!QSqlDatabase::contains(connection->registeredName()));
    }

    void schemaVersionsMatch_data()
    {
        QTest::addColumn<QString>("schema");
        for (const char* schema : {"admin", "corvanel", "settings", "quarn_custom", "quarn_scan", "quarn_bins",
                                   "quarn_automation", "quarn_render", "quarn_ingest"})
            QTest::newRow(schema) << QString::fromLatin1(schema);
    }
    void schemaVersionsMatch()
    {
        QFETCH(QString, schema);
        const Database::CheckResult result = checkSchemaVersions(schema);
        QVERIFY2(result.isOk(), qPrintable(result.message));
        QCOMPARE(result.code, Database::ConnectionState::Open);
        QVERIFY(result.message.isEmpty());
    }

    void schemaVersionsDiffer_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QList<QList<int>>>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("extraRowWarnings");
        QTest::newRow("older revision") << "quarn_scan" << QList<QList<int>>{{5, 0, 9}}
                                        << "Incompatible database version. Requires v5.0.8 - the database is v5.0.9."
                                        << 0;
        QTest::newRow("newer minor") << "corvanel" << QList<QList<int>>{{5, 1, 10}}
                                     << "Incompatible database version. Requires v5.0.10 - the database is v5.1.10."
                                     << 0;
        QTest::newRow("empty table") << "settings" << QList<QList<int>>()
                                     << "Could not verify the database version number." << 0;
        QTest::newRow("second row ignored") << "admin" << QList<QList<int>>{{5, 0, 1}, {4, 0, 0}} << QString() << 1;
        QTest::newRow("first of two rows read")
            << "quarn_bins" << QList<QList<int>>{{4, 9, 9}, {5, 0, 1}}
            << "Incompatible database version. Requires v5.0.1 - the database is v4.9.9." << 1;
    }
    void schemaVersionsDiffer()
    {
        QFETCH(QString, schema);
        QFETCH(QList<QList<int>>, rows);
        QFETCH(QString, message);
        QFETCH(int, extraRowWarnings);
        const bool shadowed = shadowVersionTable(schema, rows);
        DatabaseTest::LogCapture log;
        const Database::CheckResult result = checkSchemaVersions(schema);
        unshadowVersionTable(schema);
        QVERIFY(shadowed);
        QCOMPARE(result.message, message);
        QCOMPARE(result.code,
                 message.isEmpty() ? Database::ConnectionState::Open : Database::ConnectionState::IncompatibleVersion);
        QCOMPARE(log.count(QtWarningMsg, "returned more than 1 row"), extraRowWarnings);
    }

    void unknownSchemaTouchesNoDatabase()
    {
        Database::CheckResult result;
        bool opened = true;
        DatabaseTest::LogCapture log;
        QVERIFY(onThread([&] {
            result = checkSchemaVersions(QStringLiteral("other"));
            opened = Database::Connection::hasThreadConnection();
        }));
        QCOMPARE(result.code, Database::ConnectionState::UnknownDatabase);
        QCOMPARE(result.message, QStringLiteral("Unknown database"));
        QVERIFY(!opened);
        QCOMPARE(log.warnings(), QStringList{"checkSchemaVersions: unknown database \"other\""});
    }

    void schemaCheckReportsRefusedLogin()
    {
        Database::CheckResult result;
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        QVERIFY(onThread([&] {
            Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("settings"));
            connection->setPassword(QStringLiteral("wrong"));
            result = checkSchemaVersions(QStringLiteral("settings"));
            connection->setPassword(m_db.address().password);
        }));
        QCOMPARE(result.code, Database::ConnectionState::AccessDenied);
        QVERIFY(result.message.startsWith(QLatin1String("Error opening database: ")));
        QVERIFY(sleeps.sleeps().isEmpty());
    }
};

RIZIVE_TEST(ConnectionTest)
#include "ConnectionTest.moc"
