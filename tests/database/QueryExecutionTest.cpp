/*
 * Sends statements through the execute functions, Connection and Transaction, and checks the
 * outcome through m_db.client(), a separate server session that does not see uncommitted rows.
 * initTestCase builds a scratch schema with four tables and a trigger, init empties the tables
 * before each test, and cleanupTestCase drops the schema. Failures are provoked by killing server
 * sessions, using a wrong password or a closed port, and dropping replies; SleepRecorder then
 * tells which waits were asked for and LogCapture which messages appeared. Tests that need their
 * own port, password or options build a connection with separateConnection and leave the thread's
 * usual one alone.
 */
#include "DatabaseTestSupport.h"
#include "RowTestSupport.h"
#include "core/settings/Settings.h"
#include "database/connection/Connection.h"
#include "database/query/Conversions.h"
#include "database/query/DatabaseUtil.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "testing/TestRegistry.h"
#include "testing/relay/StatementRelay.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QThread>
#include <QtCore/QTime>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtSql/QSqlError>
#include <QtTest/QTest>

#include <time.h>

namespace QueryExecutionTestKeys {
const Key connectOptions = registerSettingsKey("database/connect-options");
} // namespace QueryExecutionTestKeys

// Statements against the test MariaDB server: the shapes of the results, which failures are retried
// and how, transactions when statements fail or the connection is lost, several threads at once, and
// date-times under time zones other than UTC. Sleeps between attempts are recorded, never slept.
class QueryExecutionTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    // Filled by initTestCase once the test server is known to be there; table() gives usable names
    // only after that.
    QString m_schema;

    // Names are qualified with the schema because the connections are opened for "corvanel" or
    // "admin", while the tables of this test live in the scratch schema.
    QString table(const char* name) const { return m_schema + QLatin1Char('.') + QLatin1String(name); }

    // The server's id for the session of the calling thread. It differs after a reconnect, so
    // comparing two values shows whether the session was replaced; asking also reopens a session
    // that was lost outside a transaction.
    int connectionId() { return executeSingleIntResultQuery(QStringLiteral("SELECT CONNECTION_ID()"), "corvanel"); }

    int count(const char* name)
    {
        // Asked through the second client on purpose: rows that the connection under test has not
        // committed yet are not counted.
        return m_db.client().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(name))).toInt();
    }

    QStringList values(const char* name)
    {
        QStringList result;
        // The auto-increment id gives insertion order, so expected lists can be written in the
        // order of the inserts.
        for (const auto& row : m_db.client().rows(QStringLiteral("SELECT v FROM %1 ORDER BY id").arg(table(name))))
            result.append(row.value(0).toString());
        return result;
    }

    // A connection of its own name, with the test server's details and the given connect options.
    std::unique_ptr<Database::Connection> separateConnection(const QString& name, const QString& connectOptions,
                                                             const QString& password, quint16 port)
    {
        // The override is in force only while the constructor runs and is then reset to an empty
        // QVariant, so connections made later do not pick up these options.
        Settings::instance()->setValue(QueryExecutionTestKeys::connectOptions, connectOptions,
                                       Settings::Level::Override);
        auto connection = std::make_unique<Database::Connection>(name);
        Settings::instance()->setValue(QueryExecutionTestKeys::connectOptions, QVariant(), Settings::Level::Override);
        connection->setHost(QHostAddress(m_db.address().host));
        connection->setPort(port);
        connection->setUser(m_db.address().user);
        connection->setPassword(password);
        // The connection is handed back unopened. Callers either call open() themselves or let the
        // first execute() do it, which is how the tests of failing logins and ports get their
        // errors.
        return connection;
    }

private slots:
    void initTestCase()
    {
        // This slot hides the one of the base class, and Qt Test calls only the hiding one, so the
        // base has to be called by hand. A skip or failure in there ends only that function, hence
        // the check of m_db afterwards.
        RowTest::FixtureTest::initTestCase();
        if (!m_db.isValid())
            return;
        m_schema = DatabaseTest::scratchSchema(QStringLiteral("query"));
        // The order counts: a schema left by an interrupted run goes first, "items" comes before
        // "children", which refers to it, and "guarded" before its trigger. InnoDB is named
        // because rollbacks and foreign keys depend on it. The trigger turns down a row whose v is
        // 'fail' and lets other values through, which gives a failure on demand in the middle of a
        // transaction.
        const QStringList statements = {
            QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_schema),
            QStringLiteral("CREATE DATABASE %1").arg(m_schema),
            QStringLiteral("CREATE TABLE %1 (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(64) NOT NULL,"
                           " amount INT NULL, data BLOB NULL, created DATETIME NULL, UNIQUE KEY items_name (name))"
                           " ENGINE=InnoDB")
                .arg(table("items")),
            QStringLiteral("CREATE TABLE %1 (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, v VARCHAR(64) NOT NULL)"
                           " ENGINE=InnoDB")
                .arg(table("guarded")),
            QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW BEGIN IF NEW.v = 'fail' THEN"
                           " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'injected failure'; END IF; END")
                .arg(table("guarded_fail"), table("guarded")),
            QStringLiteral("CREATE TABLE %1 (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(64) NOT NULL,"
                           " password VARCHAR(64), UNIQUE KEY accounts_name (name)) ENGINE=InnoDB")
                .arg(table("accounts")),
            QStringLiteral("CREATE TABLE %1 (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, item_id INT NOT NULL,"
                           " FOREIGN KEY (item_id) REFERENCES %2 (id)) ENGINE=InnoDB")
                .arg(table("children"), table("items")),
        };
        for (const QString& statement : statements)
            QVERIFY2(m_db.client().exec(statement), qPrintable(m_db.client().lastError()));
    }

    void cleanupTestCase()
    {
        // The schema is dropped before the base class cleans up, while the client is still at
        // hand.
        if (m_db.isValid())
            m_db.client().exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_schema));
        RowTest::FixtureTest::cleanupTestCase();
    }

    void init()
    {
        RowTest::FixtureTest::init();
        if (!m_db.isValid())
            return;
        // "children" is emptied before "items", since its foreign key would make the server refuse
        // to delete a referenced row. DELETE does not reset the auto-increment counters, so ids
        // keep growing from test to test and must not be expected to start at 1.
        for (const char* name : {"children", "items", "guarded", "accounts"})
            QVERIFY2(m_db.client().exec(QStringLiteral("DELETE FROM %1").arg(table(name))),
                     qPrintable(m_db.client().lastError()));
    }

    void insertAndUpdateResults()
    {
        int id = 0;
        QVERIFY(executeInsertQuery(QStringLiteral("INSERT INTO %1 (name, amount) VALUES( ?, ? )").arg(table("items")),
                                   "corvanel", {"first", 5}, &id));
        QVERIFY(isPositiveID(id));
        int second = 0;
        QVERIFY(executeInsertQuery(QStringLiteral("INSERT INTO %1 (name) VALUES( ? )").arg(table("items")), "corvanel",
                                   {"second"}, &second));
        // Holds because nothing else inserts into the table between the two statements.
        QCOMPARE(second, id + 1);

        // The id is part of the text and only the amount is bound, so the same statement can be
        // run twice with the same value.
        const QString update = QStringLiteral("UPDATE %1 SET amount=? WHERE( id='%2' )").arg(table("items")).arg(id);
        QCOMPARE(executeUpdateQuery(update, "corvanel", {6}), Database::UpdateResult::Changed);
        // MySQL counts only rows whose values changed.
        QCOMPARE(executeUpdateQuery(update, "corvanel", {6}), Database::UpdateResult::Unchanged);
        // An update that matches no row also gives Unchanged, so that result does not prove that
        // the row exists.
        QCOMPARE(executeUpdateQuery(QStringLiteral("UPDATE %1 SET amount=? WHERE( id='999999' )").arg(table("items")),
                                    "corvanel", {1}),
                 Database::UpdateResult::Unchanged);
        DatabaseTest::LogCapture log;
        QCOMPARE(
            executeUpdateQuery(QStringLiteral("UPDATE %1 SET nothing=? WHERE( id='%2' )").arg(table("items")).arg(id),
                               "corvanel", {1}),
            Database::UpdateResult::Failed);
        // A recognisable start value: 77 must still be there after the insert is refused for its
        // duplicate name, which shows that a failure leaves the caller's id alone.
        int untouched = 77;
        QVERIFY(!executeInsertQuery(QStringLiteral("INSERT INTO %1 (name) VALUES( ? )").arg(table("items")), "corvanel",
                                    {"first"}, &untouched));
        QCOMPARE(untouched, 77);
        // Of the four updates only the first changed the row, from 5 to 6; the repeat, the
        // unmatched id and the unknown column left it as it was.
        QCOMPARE(m_db.client()
                     .scalar(QStringLiteral("SELECT amount FROM %1 WHERE id = ?").arg(table("items")), {id})
                     .toInt(),
                 6);
    }

    void singleAndListResults()
    {
        // The three rows cover the cases below: "a" has an amount and binary data, "b" has NULL
        // for its amount, and "c" gives the lists a value after the NULL.
        QVERIFY(m_db.client().exec(
            QStringLiteral("INSERT INTO %1 (name, amount, data) VALUES ('a', 1, ?), ('b', NULL, NULL),"
                           " ('c', 3, NULL)")
                .arg(table("items")),
            {QStringLiteral("grüße").toUtf8()}));
        const QString byName = QStringLiteral("SELECT amount FROM %1 WHERE( name=? )").arg(table("items"));
        QCOMPARE(executeSingleIntResultQuery(byName, "corvanel", {"a"}), 1);
        // A NULL amount and a missing row both come back as -1, the same as a stored -1 would;
        // callers cannot tell these apart.
        QCOMPARE(executeSingleIntResultQuery(byName, "corvanel", {"b"}), -1);
        QCOMPARE(executeSingleIntResultQuery(byName, "corvanel", {"none"}), -1);

        DatabaseTest::LogCapture log;
        const QString all = QStringLiteral("SELECT amount FROM %1 ORDER BY name").arg(table("items"));
        // With several rows the first one is still returned, here 1 for "a", and the surplus is
        // only reported as a warning.
        QCOMPARE(executeSingleIntResultQuery(all, "corvanel"), 1);
        QCOMPARE(log.warnings(),
                 QStringList{QStringLiteral("Multiple results for what should have been a single "
                                            "result query: \"%1\"")
                                 .arg(all)});
        log.clear();
        // NULL keeps its place in the list as -1, so amounts 1, NULL and 3 give three entries and
        // positions still match the rows.
        QCOMPARE(executeIntListSelectQuery(all, "corvanel"), (QList<int>{1, -1, 3}));
        QVERIFY(log.warnings().isEmpty());
        // No rows and a failed statement both give an empty list; only the flag tells them apart.
        bool listed = false;
        QCOMPARE(executeIntListSelectQuery(QStringLiteral("SELECT amount FROM %1 WHERE( name=? )").arg(table("items")),
                                           "corvanel", {"none"}, &listed),
                 QList<int>());
        QVERIFY(listed);
        // The flag was true from the call before, so finding it false proves that a failure writes
        // it, and not just that success does.
        QCOMPARE(executeIntListSelectQuery(QStringLiteral("SELECT amount FROM %1_missing").arg(table("items")),
                                           "corvanel", {}, &listed),
                 QList<int>());
        QVERIFY(!listed);
        log.clear();

        // The column is a BLOB, so the driver delivers bytes. They must be decoded as UTF-8: the
        // five characters of the word take seven bytes, because two of them need two bytes each.
        QCOMPARE(executeSingleStringResultQuery(
                     QStringLiteral("SELECT data FROM %1 WHERE( name=? )").arg(table("items")), "corvanel", {"a"}),
                 QStringLiteral("grüße"));
        QCOMPARE(executeSingleStringResultQuery(
                     QStringLiteral("SELECT data FROM %1 WHERE( name=? )").arg(table("items")), "corvanel", {"none"}),
                 QString());

        const QString rows = QStringLiteral("SELECT name, amount FROM %1 ORDER BY name").arg(table("items"));
        // From here on the local list hides the member function table(), so statements that need a
        // table name have to be built above this line. The last argument is the number of columns
        // to read from each row.
        const QList<QList<QVariant>> table = executeMultiRowSelectQuery(rows, "corvanel", 2);
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.at(0), (QList<QVariant>{"a", 1}));
        // Here NULL stays a null QVariant, unlike in the integer functions, which turn it into -1.
        QVERIFY(table.at(1).at(1).isNull());
        log.clear();
        // The same three-row statement asked for as a single row gives the first row and one
        // warning.
        const QList<QVariant> first = executeMultiColumnSelectQuery(rows, "corvanel", 2);
        QCOMPARE(first, (QList<QVariant>{"a", 1}));
        QCOMPARE(log.count(QtWarningMsg, "executeMultiColumnSelectQuery: returned more than 1 row of results"), 1);
        QVERIFY(executeMultiColumnSelectQuery(byName, "corvanel", 1, {"none"}).isEmpty());

        bool ok = false;
        // The query is returned positioned before the first row, so next() comes before value().
        // Being forward-only, it cannot be stepped back or read twice.
        QSqlQuery query = executeSelectQuery(rows, "corvanel", {}, &ok);
        QVERIFY(ok);
        QVERIFY(query.isActive());
        QVERIFY(query.isForwardOnly());
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("a"));
    }

    // In the statements %1 stands for the "items" table and %2 for the schema; the test fills them
    // in, because the schema name is not known to this table of cases. The last column is the
    // native error code as the driver reports it.
    void statementErrorsFailAtOnce_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("error");
        QTest::newRow("duplicate entry") << "INSERT INTO %1 (name) VALUES( ? )" << QVariantList{"twice"} << "1062";
        QTest::newRow("syntax error") << "INSERT INTO %1 name VALUES ?" << QVariantList{"x"} << "1064";
        QTest::newRow("missing table") << "SELECT * FROM %1_none WHERE( name=? )" << QVariantList{"x"} << "1146";
        QTest::newRow("no such column") << "SELECT nothing FROM %1 WHERE( name=? )" << QVariantList{"x"} << "1054";
        QTest::newRow("column count mismatch")
            << "INSERT INTO %1 (name, amount) VALUES( ? )" << QVariantList{"x"} << "1136";
        QTest::newRow("column cannot be null")
            << "INSERT INTO %1 (name) VALUES( ? )" << QVariantList{QVariant()} << "1048";
        // The name column holds 64 characters, so 65 is the shortest value that is too long. This
        // row and the two after it rely on the server's strict mode, which refuses such values
        // instead of adjusting them with a warning.
        QTest::newRow("data too long") << "INSERT INTO %1 (name) VALUES( ? )" << QVariantList{QString(65, 'x')}
                                       << "1406";
        QTest::newRow("incorrect integer")
            << "INSERT INTO %1 (name, amount) VALUES( ?, ? )" << QVariantList{"x", "many"} << "1366";
        QTest::newRow("incorrect date") << "INSERT INTO %1 (name, created) VALUES( ?, ? )"
                                        << QVariantList{"x", "not a date"} << "1292";
        // Can fail only because the test first adds a row to "children" that refers to "twice".
        QTest::newRow("row still referenced") << "DELETE FROM %1 WHERE( name=? )" << QVariantList{"twice"} << "1451";
        // Two placeholders but one value. This code is raised by the client library, not by the
        // server, and must be treated as final all the same.
        QTest::newRow("wrong number of values")
            << "INSERT INTO %1 (name, amount) VALUES( ?, ? )" << QVariantList{"x"} << "2031";
        QTest::newRow("refused by a trigger")
            << "INSERT INTO %2.guarded (v) VALUES( ? )" << QVariantList{"fail"} << "1644";
    }
    void statementErrorsFailAtOnce()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(QString, error);
        // Prepares what two of the cases need: the name "twice" for the duplicate entry, and a
        // child row pointing at it for the refused delete.
        QVERIFY(m_db.client().exec(QStringLiteral("INSERT INTO %1 (name) VALUES ('twice')").arg(table("items"))));
        QVERIFY(m_db.client().exec(QStringLiteral("INSERT INTO %1 (item_id) SELECT id FROM %2 WHERE name = 'twice'")
                                       .arg(table("children"), table("items"))));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        // Starts as true so that the check below fails if the function does not set it.
        bool ok = true;
        // replace() leaves a statement without the second marker alone, while arg() with two
        // values would log a warning about the unused one.
        statement.replace(QLatin1String("%1"), table("items")).replace(QLatin1String("%2"), m_schema);
        // Inserts and deletes also go through the select function here, because it returns the
        // QSqlQuery and with it the error code.
        const QSqlQuery query = executeSelectQuery(statement, "corvanel", values, &ok);
        QVERIFY(!ok);
        QVERIFY(!query.isActive());
        QCOMPARE(query.lastError().nativeErrorCode(), error);
        // No waits and a single error message together mean a single attempt. The word "despite"
        // belongs to the message for giving up after retries, so it must not appear either.
        QVERIFY(sleeps.sleeps().isEmpty());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("error no.: %1").arg(error)), 1);
        QCOMPARE(log.count(QtWarningMsg, "despite"), 0);
    }

    void failedStatementLogHidesSecrets()
    {
        // An account named "bob" makes the insert below break the unique key, which brings the
        // statement and its values into the failure log.
        QVERIFY(m_db.client().exec(
            QStringLiteral("INSERT INTO %1 (name, password) VALUES ('bob', 'x')").arg(table("accounts"))));
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(
            !executeInsertQuery(QStringLiteral("INSERT INTO %1 (name, password) VALUES( ?, ? )").arg(table("accounts")),
                                "corvanel", {"bob", "hunter2"}));
        // Warnings and debug output are searched together, since with query logging on the values
        // could appear in either.
        const QString all = (log.warnings() + log.debugs()).join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QLatin1String("hunter2")), qPrintable(all));
        // Only the password's value is masked; the name stays readable so that the failure can
        // still be understood.
        QCOMPARE(log.count(QtWarningMsg, " values: (QVariant(QString, \"bob\"), QVariant(QString, \"******\"))"), 1);
        QCOMPARE(log.count(QtDebugMsg, "query:"), 1);
    }

    void firstStatementOfAThreadOpensItsConnection()
    {
        DatabaseTest::LogCapture log;
        int result = 0;
        // Starts as true, the opposite of what is expected, so that a thread body that never ran
        // cannot pass the check.
        bool hadConnection = true;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            // Has to be asked before the first statement, which is what creates the connection of
            // the thread.
            hadConnection = Database::Connection::hasThreadConnection();
            result = executeSingleIntResultQuery(QStringLiteral("SELECT 41 + ?"), "admin", {1});
        }));
        thread->start();
        // The lambda writes to local variables by reference, so they may be read only after the
        // thread has ended.
        QVERIFY(thread->wait(60000));
        QVERIFY(!hadConnection);
        QCOMPARE(result, 42);
        // A first connection takes the same path as a lost one, which is why a thread that was
        // never connected logs a reconnect.
        QCOMPARE(log.count(QtDebugMsg, "isn't connected. Trying to reconnect"), 1);
    }

    void queryKilledWhileRunningIsRetried()
    {
        const int before = connectionId();
        QVERIFY(isPositiveID(before));
        bool killed = false;
        QString killError;
        // The kill has to come from another thread, as this one is blocked in the statement. It
        // uses a client of its own for the same reason.
        std::unique_ptr<QThread> killer(QThread::create([&] {
            DatabaseTest::SecondClient client(m_db.address());
            // Up to 1000 looks with 10 ms between them make roughly ten seconds plus query time,
            // well within the 60 seconds that the statement sleeps.
            for (int i = 0; i < 1000 && !killed; ++i) {
                // Waits until the server really shows the sleeping statement on that session. A
                // kill before that would hit an idle connection, which is reopened without a wait
                // and is tested separately.
                const int running = client
                                        .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                                                               " WHERE ID = ? AND INFO LIKE 'SELECT SLEEP%'"),
                                                {before})
                                        .toInt();
                if (running > 0)
                    killed = client.kill(before);
                else
                    QThread::msleep(10);
            }
            killError = client.lastError();
        }));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        killer->start();
        // Sleeps long on the first connection only, so that the killer finds it running.
        const int result = executeSingleIntResultQuery(QStringLiteral("SELECT SLEEP(IF(CONNECTION_ID() = ?, 60, 0))"),
                                                       "corvanel", {before});
        // Joining the thread makes its writes to killed and killError visible here, so both are
        // read only afterwards.
        QVERIFY(killer->wait(60000));
        QVERIFY2(killed, qPrintable(killError));
        QCOMPARE(result, 0);
        // One entry means one retry, after the first step of the series that the test of the
        // unreachable server shows in full.
        QCOMPARE(sleeps.sleeps(), QList<int>{5});
        const QString failure = log.warnings().join(QLatin1Char('\n'));
        // Either code can be reported for a killed session: 2013 when the connection is lost
        // during the query, 2006 when the server has gone away.
        QVERIFY2(failure.contains(QLatin1String("error no.: 2013"))
                     || failure.contains(QLatin1String("error no.: 2006")),
                 qPrintable(failure));
        QCOMPARE(log.count(QtDebugMsg, "Success after retry 1"), 1);
        QVERIFY(connectionId() != before);
    }

    void idleKilledConnectionIsReopened()
    {
        const int before = connectionId();
        // The argument is taken while the session is idle, so unlike in the test above no
        // statement is cut off; the loss comes to light only with the next one.
        QVERIFY2(m_db.client().kill(before), qPrintable(m_db.client().lastError()));
        DatabaseTest::SleepRecorder sleeps;
        QCOMPARE(executeSingleIntResultQuery(QStringLiteral("SELECT 7"), "corvanel"), 7);
        // Reopening an idle connection does not count as a retry, so no wait is asked for.
        QVERIFY(sleeps.sleeps().isEmpty());
        QVERIFY(connectionId() != before);
    }

    void killedConnectionIsReopenedWhateverTheOptions_data()
    {
        QTest::addColumn<QString>("options");
        QTest::newRow("no options") << QString();
        // Asks the client library to reconnect by itself. The result must be the same as without
        // the option: a new session, no wait and no failed query in the log.
        QTest::newRow("driver reconnect asked for") << QStringLiteral("MYSQL_OPT_RECONNECT=1");
    }
    void killedConnectionIsReopenedWhateverTheOptions()
    {
        QFETCH(QString, options);
        auto connection
            = separateConnection(QStringLiteral("killed"), options, m_db.address().password, m_db.address().port);
        QVERIFY(connection->open());
        // Goes through execute() of the separate connection, not through connectionId(), which
        // would ask the thread's usual one. It gives -1 when no row comes back, so isPositiveID
        // below also catches a failed statement.
        auto serverId = [&connection] {
            QSqlQuery id = connection->execute(QStringLiteral("SELECT CONNECTION_ID()"));
            return id.next() ? id.value(0).toInt() : -1;
        };
        const int before = serverId();
        QVERIFY(m_db.client().kill(before));

        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        // This is the first statement after the kill, so it is the one that has to notice the lost
        // session and open a new one.
        const int after = serverId();
        QVERIFY(isPositiveID(after));
        QVERIFY(after != before);
        QVERIFY(sleeps.sleeps().isEmpty());
        QCOMPARE(log.count(QtWarningMsg, "Failed to execute the query"), 0);
    }

    void unreachableServerIsRetriedSixTimes()
    {
        // Listening without a port number lets the system pick a free one; once the probe is
        // closed, nothing listens there and connecting fails.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        auto connection
            = separateConnection(QStringLiteral("closedport"), QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2"),
                                 m_db.address().password, closedPort);
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        // open() is not called beforehand: execute() has to open the connection itself, and so its
        // retries cover the opening too.
        const QSqlQuery query = connection->execute(QStringLiteral("SELECT 1"));
        QVERIFY(query.lastError().isValid());
        QCOMPARE(connection->state(), Database::ConnectionState::OpenError);
        // Six attempts have five waits between them, each twice as long as the one before: 5, 10,
        // 20, 40, 80. There is no wait after the last attempt, and the message for giving up
        // appears once.
        QCOMPARE(sleeps.sleeps(), (QList<int>{5, 10, 20, 40, 80}));
        QCOMPARE(log.count(QtWarningMsg, "Error opening database:"), 6);
        QCOMPARE(log.count(QtWarningMsg, "Failed to execute query despite 6 retries"), 1);
    }

    void refusedLoginIsNotRetried()
    {
        auto connection = separateConnection(QStringLiteral("refused"), QString(), QStringLiteral("not-the-password"),
                                             m_db.address().port);
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        const QSqlQuery query = connection->execute(QStringLiteral("SELECT 1"));
        QVERIFY(query.lastError().isValid());
        // The state separates a refused login from an unreachable server, which ends as OpenError.
        // Trying again with the same password could not help, so there is one attempt and no wait.
        QCOMPARE(connection->state(), Database::ConnectionState::AccessDenied);
        QVERIFY(sleeps.sleeps().isEmpty());
        QCOMPARE(log.count(QtWarningMsg, "Error opening database:"), 1);
        // The error is logged, but the password that was tried must not be part of it.
        QVERIFY(!log.warnings().join(QLatin1Char('\n')).contains(QLatin1String("not-the-password")));
    }

    void transactionGuard()
    {
        const QString insert = QStringLiteral("INSERT INTO %1 (v) VALUES( ? )").arg(table("guarded"));
        {
            Database::Transaction transaction(QStringLiteral("corvanel"));
            QVERIFY(transaction.isActive());
            QVERIFY(executeQuery(insert, "corvanel", {"dropped"}));
            QCOMPARE(count("guarded"), 0); // not visible to others before the commit
        }
        // The guard went out of scope without a commit, which rolls the insert back. The count of
        // 0 inside the block alone would not show that, since the second client cannot see open
        // work anyway.
        QCOMPARE(count("guarded"), 0);

        {
            Database::Transaction transaction(QStringLiteral("corvanel"));
            QVERIFY(executeQuery(insert, "corvanel", {"kept"}));
            QVERIFY(transaction.commit());
            // ignoreMessage has to be announced before the call that logs, and Qt Test fails the
            // test if the message does not come.
            QTest::ignoreMessage(QtWarningMsg, "Trying to commit an invalid transaction!");
            // The first commit ended the transaction, so a second one on the same guard is refused
            // without harming the stored row.
            QVERIFY(!transaction.commit());
        }
        QCOMPARE(values("guarded"), QStringList{"kept"});
    }

    void innerTransactionJoinsTheOuterOne()
    {
        const QString insert = QStringLiteral("INSERT INTO %1 (v) VALUES( ? )").arg(table("guarded"));
        {
            Database::Transaction outer(QStringLiteral("corvanel"));
            QVERIFY(executeQuery(insert, "corvanel", {"outer"}));
            {
                // The inner guard uses the name "admin" while the outer one uses "corvanel". Its
                // commit must still report success and yet store nothing, because the outer
                // transaction decides.
                Database::Transaction inner(QStringLiteral("admin"));
                QVERIFY(inner.isActive());
                QVERIFY(executeQuery(insert, "corvanel", {"inner"}));
                QVERIFY(inner.commit());
            }
            // The inner commit committed nothing.
            QCOMPARE(count("guarded"), 0);
            QVERIFY(outer.commit());
        }
        // Both rows arrive with the outer commit, in the order in which they were inserted.
        QCOMPARE(values("guarded"), (QStringList{"outer", "inner"}));

        DatabaseTest::LogCapture log;
        {
            Database::Transaction outer(QStringLiteral("corvanel"));
            QVERIFY(executeQuery(insert, "corvanel", {"lost"}));
            {
                // This inner guard ends without a commit. That spoils the whole transaction: the
                // outer commit returns false, and "lost" disappears together with "lost too".
                Database::Transaction inner(QStringLiteral("corvanel"));
                QVERIFY(executeQuery(insert, "corvanel", {"lost too"}));
            }
            QVERIFY(!outer.commit());
        }
        // Only the rows of the first half remain; the second half added nothing.
        QCOMPARE(values("guarded"), (QStringList{"outer", "inner"}));
    }

    void transactionOnClosedConnection()
    {
        // Closes the thread's own connection by hand. A Transaction does not reopen it but stays
        // inactive and says so, hence the message announced before the constructor runs.
        Database::Connection::keepAlive(QStringLiteral("corvanel"))->close();
        QTest::ignoreMessage(QtWarningMsg, "Database \"corvanel\" isn't connected. can't create transaction");
        Database::Transaction transaction(QStringLiteral("corvanel"));
        QVERIFY(!transaction.isActive());
        QTest::ignoreMessage(QtWarningMsg, "Trying to commit an invalid transaction!");
        QVERIFY(!transaction.commit());
        // Later tests on this thread use the same connection, so it is opened again before
        // leaving.
        QVERIFY(Database::Connection::keepAlive(QStringLiteral("corvanel"))->open());
    }

    void failureInjectedInsideTransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QStringList>("kept");
        // Without a commit not even the rows that went in without error may remain. With one,
        // "before" and "after" are kept and only the refused row is missing.
        QTest::newRow("rolled back") << false << QStringList();
        QTest::newRow("committed") << true << QStringList{"before", "after"};
    }
    void failureInjectedInsideTransaction()
    {
        QFETCH(bool, commit);
        QFETCH(QStringList, kept);
        const QString insert = QStringLiteral("INSERT INTO %1 (v) VALUES( ? )").arg(table("guarded"));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        {
            Database::Transaction transaction(QStringLiteral("corvanel"));
            QVERIFY(executeQuery(insert, "corvanel", {"before"}));
            // The trigger refuses the row: a failure of this statement alone, which the transaction survives.
            QVERIFY(!executeQuery(insert, "corvanel", {"fail"}));
            QVERIFY(executeQuery(insert, "corvanel", {"after"}));
            if (commit)
                QVERIFY(transaction.commit());
        }
        // Read after the block has closed, because in the "rolled back" case it is the guard's
        // destructor that undoes the work.
        QCOMPARE(values("guarded"), kept);
        // A trigger's refusal is the statement's own: not tried again.
        QCOMPARE(log.count(QtWarningMsg, "injected failure"), 1);
        QVERIFY(sleeps.sleeps().isEmpty());
    }

    void connectionKilledInsideTransaction()
    {
        const QString insert = QStringLiteral("INSERT INTO %1 (v) VALUES( ? )").arg(table("guarded"));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        {
            Database::Transaction transaction(QStringLiteral("corvanel"));
            QVERIFY(transaction.isActive());
            QVERIFY(executeQuery(insert, "corvanel", {"before"}));
            // connectionId() runs first, on the connection that holds the transaction, and gives
            // the second client the session to kill. The server rolls the work of a killed session
            // back.
            QVERIFY2(m_db.client().kill(connectionId()), qPrintable(m_db.client().lastError()));

            // Not reopened: a new server connection would run the rest outside the transaction.
            QVERIFY(!executeQuery(insert, "corvanel", {"lost"}));
            // A second statement is tried as well, since the first failure must not clear the way
            // for a reopened session that would store "after" on its own.
            QVERIFY(!executeQuery(insert, "corvanel", {"after"}));
            QVERIFY(!transaction.commit());
        }
        QVERIFY(sleeps.sleeps().isEmpty());
        QCOMPARE(count("guarded"), 0);

        // After the transaction the connection serves again.
        QVERIFY(executeQuery(insert, "corvanel", {"later"}));
        QCOMPARE(values("guarded"), QStringList{"later"});
    }

    void connectionKilledBeforeCommit()
    {
        const QString insert = QStringLiteral("INSERT INTO %1 (v) VALUES( ? )").arg(table("guarded"));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        {
            Database::Transaction transaction(QStringLiteral("corvanel"));
            QVERIFY(executeQuery(insert, "corvanel", {"before"}));
            // No statement runs between the kill and the commit, so commit() is the first to meet
            // the lost session. It must return false and not report rows as stored that the server
            // has rolled back.
            QVERIFY(m_db.client().kill(connectionId()));
            QVERIFY(!transaction.commit());
        }
        QCOMPARE(count("guarded"), 0);
        QVERIFY(executeQuery(insert, "corvanel", {"later"}));
        QCOMPARE(values("guarded"), QStringList{"later"});
    }

    // Qt frees a statement of a killed connection when its result is dropped; the client library's own
    // reconnect then made a new connection in autocommit, and the rest of the transaction was stored alone.
    void connectionKilledUnderHeldResults()
    {
        const QString insert = QStringLiteral("INSERT INTO %1 (v) VALUES( ? )").arg(table("guarded"));
        const QString select = QStringLiteral("SELECT v FROM %1 WHERE( v=? )").arg(table("guarded"));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        {
            Database::Transaction transaction(QStringLiteral("corvanel"));
            QVERIFY(executeQuery(insert, "corvanel", {"collection"}));
            {
                // This block sets the order: both results are still held when the session is
                // killed, and its end destroys them, which frees their statements on a dead
                // connection. One result has a row and the other none, so both kinds are covered.
                bool ok = false;
                QSqlQuery first = executeSelectQuery(select, "corvanel", {"collection"}, &ok);
                QVERIFY(ok);
                QSqlQuery second = executeSelectQuery(select, "corvanel", {"none"}, &ok);
                QVERIFY(ok);
                QVERIFY2(m_db.client().kill(connectionId()), qPrintable(m_db.client().lastError()));
            }
            // Runs after the held results were dropped, the moment at which a reconnect could have
            // slipped in. If it succeeded, "member" would be stored without "collection", the row
            // it followed in the transaction.
            QVERIFY(!executeQuery(insert, "corvanel", {"member"}));
            QVERIFY(!transaction.commit());
        }
        QCOMPARE(count("guarded"), 0);
        QVERIFY(sleeps.sleeps().isEmpty());
        QVERIFY(executeQuery(insert, "corvanel", {"later"}));
        QCOMPARE(values("guarded"), QStringList{"later"});
    }

    void lostReply_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("sentAgain");
        QTest::addColumn<QStringList>("stored");
        // The insert is not sent again, so exactly one row is stored although the caller sees a
        // failure. The select changes nothing and may be repeated, and its table stays empty.
        QTest::newRow("insert") << "INSERT INTO %1 (v) VALUES( ? )" << false << QStringList{"row"};
        QTest::newRow("select") << "SELECT COUNT(*) FROM %1 WHERE( v=? )" << true << QStringList();
    }
    // The relay passes the statement on and loses the server's reply; an insert was stored by then, and
    // sending it again would store it twice.
    void lostReply()
    {
        QFETCH(QString, statement);
        QFETCH(bool, sentAgain);
        QFETCH(QStringList, stored);
        Testing::StatementRelay relay(m_db.address().host, m_db.address().port);
        QVERIFY(relay.listen());
        // The port is that of the relay, so the traffic passes through it. The option asks the
        // client library to reconnect by itself, which must not lead to a second insert either.
        auto connection = separateConnection(QStringLiteral("relayed"), QStringLiteral("MYSQL_OPT_RECONNECT=1"),
                                             m_db.address().password, relay.port());
        QVERIFY(connection->open());
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        // Set only after open(), so that the reply lost is the one to the statement under test and
        // not one from opening the connection.
        relay.dropReplyTo(1);
        const QSqlQuery query = connection->execute(statement.arg(table("guarded")), {"row"});
        QCOMPARE(relay.droppedReplies(), 1);
        // For the insert an inactive query means that the outcome is unknown, not that nothing was
        // stored: the list checked below still contains "row". For the select the second attempt
        // brings the result.
        QCOMPARE(query.isActive(), sentAgain);
        QCOMPARE(sleeps.sleeps().size(), sentAgain ? 1 : 0);
        // Read through the usual test client, which does not pass through the relay.
        QCOMPARE(values("guarded"), stored);
        QCOMPARE(log.count(QtWarningMsg, "it is not sent again"), sentAgain ? 0 : 1);
    }

    void fourByteCharactersAreStored()
    {
        // Both characters lie beyond U+FFFF and take four bytes each in UTF-8; U+1F3AC, for
        // example, becomes F0 9F 8E AC. A character set limited to three bytes could not hold
        // them.
        const QString name = QStringLiteral("clip \U0001F3AC \U0002000B");
        int id = 0;
        QVERIFY(executeInsertQuery(QStringLiteral("INSERT INTO %1 (name) VALUES( ? )").arg(table("items")), "corvanel",
                                   {name}, &id));
        // Compares the bytes as the server holds them. Reading the text back alone could hide a
        // wrong connection character set, since the same mistake on the way in and out would
        // cancel itself. HEX gives capital letters, hence toUpper().
        QCOMPARE(m_db.client()
                     .scalar(QStringLiteral("SELECT HEX(name) FROM %1 WHERE id = ?").arg(table("items")), {id})
                     .toByteArray(),
                 name.toUtf8().toHex().toUpper());
        QCOMPARE(executeSingleStringResultQuery(QStringLiteral("SELECT name FROM %1 WHERE( id=? )").arg(table("items")),
                                                "corvanel", {id}),
                 name);
    }

    void threadsUseConnectionsOfTheirOwn()
    {
        const int mainId = connectionId();
        // Taken after connectionId(), so the connection of this thread is already part of the
        // count, and returning to the number later means that only the threads' connections went.
        const int liveBefore = Counter<Database::Connection>::liveCount();
        const int rowsPerThread = 40;
        struct Worker
        {
            int serverConnection = -1;
            QString registeredName;
            int inserted = 0;
        };
        Worker workers[2];
        std::unique_ptr<QThread> threads[2];
        for (int t = 0; t < 2; ++t) {
            // Each thread gets a pointer to its own Worker, and the loop variable is captured by
            // value. The threads share no result that they write, so no lock is needed.
            Worker* worker = &workers[t];
            const QString insert = QStringLiteral("INSERT INTO %1 (v) VALUES( ? )").arg(table("guarded"));
            threads[t].reset(QThread::create([worker, t, insert, rowsPerThread, this] {
                // The member function is called on the new thread, so it opens and reports the
                // connection of that thread and not the one behind mainId.
                worker->serverConnection = connectionId();
                worker->registeredName = Database::Connection::keepAlive(QStringLiteral("corvanel"))->registeredName();
                for (int i = 0; i < rowsPerThread; ++i) {
                    if (executeQuery(insert, "corvanel", {QStringLiteral("t%1-%2").arg(t).arg(i)}))
                        ++worker->inserted;
                }
            }));
        }
        for (auto& thread : threads)
            thread->start();
        // The Workers and the captured pointers live on this stack frame, so the results are read
        // only after both threads have finished.
        for (auto& thread : threads)
            QVERIFY(thread->wait(120000));

        QCOMPARE(workers[0].inserted, rowsPerThread);
        QCOMPARE(workers[1].inserted, rowsPerThread);
        QVERIFY(workers[0].serverConnection != workers[1].serverConnection);
        QVERIFY(workers[0].serverConnection != mainId);
        QVERIFY(workers[0].registeredName != workers[1].registeredName);
        // Two threads with 40 rows each make 80. The server's count confirms what the threads
        // counted for themselves.
        QCOMPARE(count("guarded"), 2 * rowsPerThread);
        // Each thread's connection went with its thread.
        // A thread's own objects go after wait() returns, as the thread winds down.
        QTRY_COMPARE(Counter<Database::Connection>::liveCount(), liveBefore);
        // The names must also be gone from Qt's list of connections; otherwise entries would pile
        // up with every thread that ever ran a statement.
        QVERIFY(!QSqlDatabase::contains(workers[0].registeredName));
        QVERIFY(!QSqlDatabase::contains(workers[1].registeredName));
    }

    void dateTimesAreStoredInUtc_data()
    {
        QTest::addColumn<QByteArray>("clientZone");
        QTest::addColumn<QString>("serverZone");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("stored");
        // India is 5:30 ahead of UTC, so 01:30 on the 26th is 20:00 on the 25th. The server's
        // -07:00 must have no influence on the stored value.
        QTest::newRow("India, server behind UTC")
            << QByteArray("Asia/Kolkata") << "-07:00" << QDateTime(QDate(2023, 3, 26), QTime(1, 30), Qt::LocalTime)
            << "2023-03-25 20:00:00";
        // On that day clocks in Berlin jump from 02:00 to 03:00, so 02:30 does not exist there.
        // The value is in UTC and must be stored unchanged; a detour through local time would
        // shift it.
        QTest::newRow("clock value in the client's daylight-saving gap")
            << QByteArray("Europe/Berlin") << "+09:00" << QDateTime(QDate(2023, 3, 26), QTime(2, 30), Qt::UTC)
            << "2023-03-26 02:30:00";
        // 01:30 at four hours behind UTC is 05:30 UTC. New York has 01:30 twice on that day, so
        // the clock value alone would be ambiguous and the offset has to be respected.
        QTest::newRow("offset") << QByteArray("America/New_York") << "SYSTEM"
                                << QDateTime(QDate(2023, 11, 5), QTime(1, 30), Qt::OffsetFromUTC, -4 * 3600)
                                << "2023-11-05 05:30:00";
    }
    void dateTimesAreStoredInUtc()
    {
        QFETCH(QByteArray, clientZone);
        QFETCH(QString, serverZone);
        QFETCH(QDateTime, time);
        QFETCH(QString, stored);
        qputenv("TZ", clientZone);
        // Changing the environment variable is not enough; tzset() makes the C library take over
        // the new zone, on which local times depend.
        tzset();
        if (time.timeSpec() == Qt::LocalTime) // made before the zone was set: make it again under it
            time = QDateTime(time.date(), time.time(), Qt::LocalTime);
        // Sets the zone only for the session under test. The client used for checking has a
        // session of its own, which this does not touch.
        QVERIFY(executeQuery(QStringLiteral("SET time_zone = '%1'").arg(serverZone), "corvanel"));

        int id = 0;
        QVERIFY(executeInsertQuery(QStringLiteral("INSERT INTO %1 (name, created) VALUES( ?, ? )").arg(table("items")),
                                   "corvanel", {"timed", dateTimeToDatabase(time)}, &id));
        // The server formats the value as text, so no conversion by the driver can hide what is
        // really in the column.
        QCOMPARE(m_db.client()
                     .scalar(QStringLiteral("SELECT DATE_FORMAT(created, '%Y-%m-%d %H:%i:%s') FROM %1 WHERE id = ?")
                                 .arg(table("items")),
                             {id})
                     .toString(),
                 stored);

        const QList<QVariant> row = executeMultiColumnSelectQuery(
            QStringLiteral("SELECT created FROM %1 WHERE( id='%2' )").arg(table("items")).arg(id), "corvanel", 1);
        QCOMPARE(row.size(), 1);
        // The column carries no zone, so the value read has to be marked as UTC again without
        // moving its clock time.
        const QDateTime read = dateTimeFromDatabase(row.first().toDateTime());
        QCOMPARE(read.timeSpec(), Qt::UTC);
        // QDateTime compares moments, not clock values, so the UTC result equals the local or
        // offset time that went in. The next check covers the clock value: "2023-11-05 05:30:00"
        // becomes "2023-11-05T05:30:00Z".
        QCOMPARE(read, time);
        QCOMPARE(read.toString(Qt::ISODate), QString(stored).replace(QLatin1Char(' '), QLatin1Char('T')) + "Z");

        // The session is shared with the tests that follow on this thread, so its zone does not
        // stay at the value of the data row.
        QVERIFY(executeQuery(QStringLiteral("SET time_zone = '+00:00'"), "corvanel"));
    }

    void nullTimeIsStoredAsNull()
    {
        int id = 0;
        // A default-constructed QDateTime is invalid and has to become NULL on the way to the
        // database, not some date that looks real.
        QVERIFY(executeInsertQuery(QStringLiteral("INSERT INTO %1 (name, created) VALUES( ?, ? )").arg(table("items")),
                                   "corvanel", {"untimed", dateTimeToDatabase(QDateTime())}, &id));
        // The server evaluates IS NULL and returns 1, so the check does not depend on how the
        // driver would present a missing or odd date.
        QCOMPARE(m_db.client()
                     .scalar(QStringLiteral("SELECT created IS NULL FROM %1 WHERE id = ?").arg(table("items")), {id})
                     .toInt(),
                 1);
    }
};

RIZIVE_TEST(QueryExecutionTest)
#include "QueryExecutionTest.moc"
