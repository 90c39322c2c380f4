/*
 * Checks a MariaDB server through Qt's SQL module: the version row and storage settings of the
 * listed schemas, a write and read back in a scratch schema, and the refusal of a wrong password.
 * initTestCase() stores the server's address and the scratch schema's name, which the later steps
 * share. Tests get their named connections from open(), and cleanup() unregisters those names
 * after each test. cleanupTestCase() drops the scratch schema last, over a connection of its own.
 */
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

// The MariaDB server of testing/peers/start-all is reachable through Qt's QMYSQL driver with the test
// account, and holds the schemas of testing/sql with their version rows.
class MariaDbPeerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_address = Testing::Peers::mysql();
        // Returning here leaves m_scratch empty, which cleanupTestCase() takes as nothing to drop.
        if (!m_address.isValid())
            return;
        QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")), "Qt's QMYSQL driver is missing");
        // The process id keeps the schemas of runs going on at the same time on one machine apart:
        // process 4711 works in peer_test_4711.
        m_scratch = QStringLiteral("peer_test_%1").arg(QCoreApplication::applicationPid());
    }

    void cleanupTestCase()
    {
        if (m_scratch.isEmpty())
            return;
        {
            // The handle lives in a block of its own because removeDatabase() needs every
            // QSqlDatabase copy of the connection to be gone; otherwise Qt warns that the
            // connection is still in use.
            QSqlDatabase db = open(QStringLiteral("cleanup"), m_address.password);
            // IF EXISTS covers a run in which tableRoundTrip() never got as far as creating the
            // schema.
            if (db.isOpen())
                QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_scratch));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cleanup"));
    }

    void versionRows_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        // Each row is one run of versionRows(); this one expects version 5.0.1 in admin.version.
        QTest::newRow("admin") << "admin" << 5 << 0 << 1;
        QTest::newRow("corvanel") << "corvanel" << 5 << 0 << 10;
        QTest::newRow("settings") << "settings" << 5 << 0 << 0;
        QTest::newRow("quarn_custom") << "quarn_custom" << 5 << 0 << 0;
        QTest::newRow("quarn_scan") << "quarn_scan" << 5 << 0 << 8;
        QTest::newRow("quarn_bins") << "quarn_bins" << 5 << 0 << 1;
        QTest::newRow("quarn_automation") << "quarn_automation" << 5 << 0 << 0;
        QTest::newRow("quarn_render") << "quarn_render" << 5 << 0 << 1;
        QTest::newRow("quarn_ingest") << "quarn_ingest" << 5 << 0 << 0;
    }
    void versionRows()
    {
        QFETCH(QString, schema);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QSqlDatabase db = open(QStringLiteral("versions"), m_address.password);
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));

        QSqlQuery query(db);
        // A schema name is an identifier and cannot be a bound value, so it goes into the text
        // here; the query further down compares it as a plain string and binds it.
        QVERIFY2(query.exec(QStringLiteral("SELECT major, minor, revision FROM %1.version").arg(schema)),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), major);
        QCOMPARE(query.value(1).toInt(), minor);
        QCOMPARE(query.value(2).toInt(), revision);
        QVERIFY2(!query.next(), "the version table holds more than one row");

        // The character set is the default of the schema, while the engine is that of its version
        // table; the join brings both into one row.
        QVERIFY(query.prepare(
            QStringLiteral("SELECT s.DEFAULT_CHARACTER_SET_NAME, t.ENGINE FROM information_schema.SCHEMATA s"
                           " JOIN information_schema.TABLES t ON t.TABLE_SCHEMA = s.SCHEMA_NAME"
                           " WHERE s.SCHEMA_NAME = ? AND t.TABLE_NAME = 'version'")));
        query.addBindValue(schema);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("utf8mb4"));
        QCOMPARE(query.value(1).toString(), QStringLiteral("InnoDB"));
    }

    // A table made in a fresh schema keeps what is written to it: text beyond the Basic Multilingual Plane,
    // bytes with zeros, UTC times with milliseconds, NULL.
    void tableRoundTrip()
    {
        QSqlDatabase db = open(QStringLiteral("roundtrip"), m_address.password);
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        // There is no IF NOT EXISTS, so a schema left under the same name fails the test instead
        // of lending it old tables.
        QVERIFY2(query.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(m_scratch)),
                 qPrintable(query.lastError().text()));
        // DATETIME(3) keeps three decimals of a second; a plain DATETIME would lose the 535
        // milliseconds written below.
        QVERIFY2(query.exec(QStringLiteral("CREATE TABLE %1.items (id INT AUTO_INCREMENT PRIMARY KEY,"
                                           " name VARCHAR(255) NOT NULL, created DATETIME(3), data BLOB,"
                                           " note TEXT) ENGINE=InnoDB")
                                .arg(m_scratch)),
                 qPrintable(query.lastError().text()));

        const QString name = QStringLiteral("Straße \U0001F3AC clip");
        const QDateTime created(QDate(2023, 3, 14), QTime(15, 9, 26, 535), Qt::UTC);
        // The explicit length of 8 counts four escaped bytes, a space and three letters. Without
        // it the array would end at the first zero byte and be empty.
        const QByteArray data("\x00\x01\xff\x00 end", 8);
        QVERIFY(query.prepare(
            QStringLiteral("INSERT INTO %1.items (name, created, data, note) VALUES (?, ?, ?, ?)").arg(m_scratch)));
        query.addBindValue(name);
        query.addBindValue(created);
        query.addBindValue(data);
        // A null variant that still has a type is bound as SQL NULL, which is different from an
        // empty text.
        query.addBindValue(QVariant(QVariant::String));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        const int id = query.lastInsertId().toInt();
        QVERIFY(id > 0);

        QVERIFY(query.prepare(
            QStringLiteral("SELECT name, created, data, note FROM %1.items WHERE id = ?").arg(m_scratch)));
        query.addBindValue(id);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), name);
        QDateTime read = query.value(1).toDateTime();
        // DATETIME stores no time zone, so only the clock reading comes back. setTimeSpec() labels
        // it as UTC without moving it: 15:09:26.535 stays 15:09:26.535, where a conversion would
        // shift it by the local offset.
        read.setTimeSpec(Qt::UTC);
        QCOMPARE(read, created);
        QCOMPARE(query.value(2).toByteArray(), data);
        QVERIFY(query.value(3).isNull());
    }

    // The test account has a password that the server checks.
    void wrongPasswordRefused()
    {
        QSqlDatabase db = open(QStringLiteral("refused"), m_address.password + QStringLiteral("-wrong"));
        QVERIFY(!db.isOpen());
        // The text tells a refused login from a server that cannot be reached, which would leave
        // the connection closed as well.
        QVERIFY2(db.lastError().text().contains(QStringLiteral("Access denied")), qPrintable(db.lastError().text()));
    }

    // QtTest calls this after each test, also a failed one, when the test's own handles have
    // already gone out of scope. connectionNames() returns a separate list, so removing entries
    // does not disturb the loop.
    void cleanup()
    {
        for (const QString& name : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(name);
    }

private:
    // Opens a connection of this name with the test account; the caller checks isOpen().
    QSqlDatabase open(const QString& name, const QString& password) const
    {
        // The handle is returned even when opening fails, so that callers can read lastError()
        // from it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(m_address.host);
        db.setPort(m_address.port);
        db.setUserName(m_address.user);
        db.setPassword(password);
        // Qt's driver settles on utf8 (three bytes a character at most) with the MariaDB client library;
        // characters beyond the Basic Multilingual Plane need utf8mb4 on the connection.
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
        return db;
    }

    Testing::PeerAddress m_address;
    QString m_scratch;
};

RIZIVE_TEST(MariaDbPeerTest)
#include "MariaDbPeerTest.moc"
