/*
 * Creates a schema of its own on the test server, fills four rows and compares the string lists
 * that executeStringListQuery() returns for them. The setup runs once, and the test functions only
 * read, so their order does not matter. All statements go through the connection that is
 * configured by name in initTestCase().
 */
#include "assets/query/StringListQuery.h"

#include "database/connection/Connection.h"
#include "database/query/Queries.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QHostAddress>
#include <QtTest/QTest>

// The first column of a select against the test MariaDB server: texts and BLOBs, NULLs in their place,
// bound values, and a failed statement.
class StringListQueryTest : public QObject
{
    Q_OBJECT

    QString m_schema;
    // Set at the very end of the setup. The tests require it, and the cleanup drops the schema
    // only if it is set.
    bool m_ready = false;

    // Qualified with the schema, so that statements work without a default database being
    // selected.
    QString table() const { return m_schema + QStringLiteral(".chains"); }

private slots:
    // Qt Test calls this once before the test functions, and a skip in here skips all of them.
    void initTestCase()
    {
        const Testing::PeerAddress address = Testing::Peers::mysql();
        if (!address.isValid())
            QSKIP("no MariaDB server");
        // Later queries pass just this name, so host, port and login must be set here before the
        // first of them runs.
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("corvanel"));
        connection->setHost(QHostAddress(address.host));
        connection->setPort(address.port);
        connection->setUser(address.user);
        connection->setPassword(address.password);
        // The process id keeps test runs on the same machine from sharing a schema.
        m_schema = QStringLiteral("stringlist_%1").arg(QCoreApplication::applicationPid());
        const QString corvanel = QStringLiteral("corvanel");
        // Process ids recur, so an earlier run may have left a schema of the same name behind.
        QVERIFY(executeQuery(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_schema), corvanel));
        QVERIFY(executeQuery(QStringLiteral("CREATE DATABASE %1").arg(m_schema), corvanel));
        QVERIFY(executeQuery(QStringLiteral("CREATE TABLE %1 (id INT NOT NULL PRIMARY KEY, project VARCHAR(64) NULL,"
                                            " note BLOB NULL) DEFAULT CHARSET=utf8mb4")
                                 .arg(table()),
                             corvanel));
        // Row 3 holds NULL in both columns; the BLOB of row 2 holds UTF-8 bytes outside Latin-1.
        const QList<QList<QVariant>> rows{{1, QStringLiteral("News"), QByteArray("plain")},
                                          {2, QString::fromUtf8("Sport \xc3\xa9t\xc3\xa9"),
                                           QString::fromUtf8("Z\xc3\xbcrich \xe6\x9d\xb1\xe4\xba\xac").toUtf8()},
                                          {3, QVariant(QVariant::String), QVariant(QVariant::ByteArray)},
                                          {4, QStringLiteral(""), QByteArray("")}};
        // The typed null variants of row 3 are bound as SQL NULL, unlike the empty strings of row
        // 4.
        for (const QList<QVariant>& row : rows)
            QVERIFY(executeInsertQuery(
                QStringLiteral("INSERT INTO %1 (id, project, note) VALUES (?, ?, ?)").arg(table()), corvanel, row));
        m_ready = true;
    }

    void cleanupTestCase()
    {
        if (m_ready)
            executeQuery(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_schema), QStringLiteral("corvanel"));
    }

    // The %1 in each statement is replaced by the table name in firstColumn(). NULL and empty text
    // both come back as an empty string, so rows 3 and 4 look alike but keep their places.
    void firstColumn_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("expected");
        const QString sport = QString::fromUtf8("Sport \xc3\xa9t\xc3\xa9");
        const QString zurich = QString::fromUtf8("Z\xc3\xbcrich \xe6\x9d\xb1\xe4\xba\xac");
        QTest::newRow("texts, NULL and empty in place")
            << "SELECT project FROM %1 ORDER BY id" << QVariantList{} << QStringList{"News", sport, "", ""};
        QTest::newRow("BLOB decoded as UTF-8")
            << "SELECT note FROM %1 ORDER BY id" << QVariantList{} << QStringList{"plain", zurich, "", ""};
        // Two columns are selected, but only the ids are returned, converted to text.
        QTest::newRow("numbers as text") << "SELECT id, project FROM %1 ORDER BY id DESC" << QVariantList{}
                                         << QStringList{"4", "3", "2", "1"};
        // The limits 1 and 3 leave row 2. Bound the wrong way round, they would ask for ids above
        // 3 and below 1 and find nothing.
        QTest::newRow("bound values in order")
            << "SELECT project FROM %1 WHERE id > ? AND id < ? ORDER BY id" << QVariantList{1, 3} << QStringList{sport};
        // Pasted into the statement, this text would end the quoted string and make the condition
        // true for every row. Bound, it is compared as a plain value and matches none.
        QTest::newRow("bound text matched, not spliced")
            << "SELECT note FROM %1 WHERE project = ?" << QVariantList{QStringLiteral("News' OR '1'='1")}
            << QStringList{};
        QTest::newRow("grouped") << "SELECT project FROM %1 WHERE id < 3 GROUP BY project ORDER BY project"
                                 << QVariantList{} << QStringList{"News", sport};
    }
    void firstColumn()
    {
        QVERIFY(m_ready);
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, expected);
        // The lists must agree in length and order, so a dropped NULL would show up as a
        // difference.
        QCOMPARE(executeStringListQuery(statement.arg(table()), QStringLiteral("corvanel"), values), expected);
    }

    void failedStatementGivesNothing()
    {
        QVERIFY(m_ready);
        // The pattern matches any warning that has text. It must be set before the query, and the
        // test fails if no warning comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        const QStringList found = executeStringListQuery(QStringLiteral("SELECT missing_column FROM %1").arg(table()),
                                                         QStringLiteral("corvanel"));
        // A failure gives a list without elements, whereas a NULL in a result gives an element
        // with empty text.
        QVERIFY(found.isEmpty());
    }
};

RIZIVE_TEST(StringListQueryTest)
#include "StringListQueryTest.moc"
