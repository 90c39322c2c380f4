/*
 * Inserts rows into corvanel.link_files_aaf through m_db and checks what the Aaf and Avid
 * functions read from them or clear in them. The rows come from linkedFile, which takes a fresh id
 * from newFileID for each one, so a lookup by file id meets just the row made for it. Where a call
 * must not reach the server, the test turns query debugging on first and then counts the
 * statements in a LogCapture.
 */
#include "database/aaf/AafRows.h"

#include "RowTestSupport.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// The AAF identities of files against the test MariaDB server. File ids here are made up: the table
// holds only the ids.
class AafRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int m_nextFile = 0;

    // The process id keeps parallel runs apart: pid 123456 gives 1700000000 + 23456 * 1000 + 1 =
    // 1723456001 for the first file. Each process has 999 ids before it reaches the next pid's
    // range, and those ids stay below the limit of a 32-bit int.
    int newFileID() { return 1700000000 + int(QCoreApplication::applicationPid() % 100000) * 1000 + ++m_nextFile; }

    // An empty QVariant leaves its column NULL. A failed insert gives -1 instead of ending the
    // test.
    int linkedFile(const QVariant& aaf, const QVariant& source, const QVariant& fileMob)
    {
        const int file = newFileID();
        if (!m_db.exec(
                "INSERT INTO corvanel.link_files_aaf (file_id, aaf, source_mob_id, file_mob_id) VALUES (?, ?, ?, ?)",
                {file, aaf, source, fileMob}))
            return -1;
        return file;
    }

private slots:

    void aafDataNameIsReadAndCleared()
    {
        const int file = linkedFile(QStringLiteral("resource.aaf"), QVariant(), QVariant());
        QCOMPARE(Aaf::aafData(file), QStringLiteral("resource.aaf"));
        QVERIFY(Aaf::hasAafData(file));
        QVERIFY(Aaf::deleteAafDataResourceID(file));
        QVERIFY(m_db.scalar("SELECT aaf FROM corvanel.link_files_aaf WHERE file_id = ?", {file}).isNull());
        QVERIFY(!Aaf::hasAafData(file));
        QVERIFY(Aaf::deleteAafDataResourceID(file)); // nothing left to clear is no failure
        QVERIFY(Aaf::deleteAafDataResourceID(newFileID()));
        QVERIFY(!Aaf::hasAafData(newFileID()));

        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(!Aaf::deleteAafDataResourceID(0));
        QCOMPARE(RowTest::statementCount(log), 0);
    }

    void filesBySourceMobID()
    {
        const QString source = QUuid::createUuid().toString();
        const int first = linkedFile(QVariant(), source, QVariant());
        const int second = linkedFile(QVariant(), source, QVariant());
        QList<int> files = Aaf::fileIDsForSourceMobID(source);
        // The query promises no order; the sorted list matches because newFileID counts upwards.
        std::sort(files.begin(), files.end());
        QCOMPARE(files, (QList<int>{first, second}));
        // Mob-id texts are values, whatever they hold.
        QVERIFY(Aaf::fileIDsForSourceMobID(QStringLiteral("x' OR '1'='1")).isEmpty());
        QVERIFY(Aaf::fileIDsForSourceMobID(QStringLiteral("x') OR ('1'='1")).isEmpty());
    }

    void sourceOfAFileMob()
    {
        const QUuid source = QUuid::createUuid();
        const QString fileMob = QUuid::createUuid().toString(QUuid::WithoutBraces);
        linkedFile(QVariant(), source.toString(QUuid::WithoutBraces), fileMob);
        linkedFile(QVariant(), QUuid::createUuid().toString(), fileMob);
        DatabaseTest::LogCapture log;
        QCOMPARE(Aaf::sourceMobIDForFileMobID(fileMob), source); // LIMIT 1: the first row
        QVERIFY(log.warnings().isEmpty());
        QVERIFY(Aaf::sourceMobIDForFileMobID(QStringLiteral("' OR 1=1 -- ")).isNull());
        // The insert is checked because a missing row would give the same null result as a source
        // text that is no uuid. The prefix keeps this row apart from the two stored under fileMob.
        QVERIFY(isPositiveID(
            linkedFile(QVariant(), QStringLiteral("not a uuid"), QString(QStringLiteral("mob-") + fileMob))));
        QVERIFY(Aaf::sourceMobIDForFileMobID(QStringLiteral("mob-") + fileMob).isNull());
    }

    void sourceMobIDOfAFile()
    {
        const Avid::MobID id(QUuid::createUuid(), QUuid::createUuid());
        const int file = linkedFile(QVariant(), id.toString(), QVariant());
        QCOMPARE(Avid::getSourceMobID(file), id);

        // A single uuid in braces is accepted too; it fills the first half of the MobID, so just
        // that half is compared.
        const int braced = linkedFile(QVariant(), id.first().toString(), QVariant());
        QCOMPARE(Avid::getSourceMobID(braced).first(), id.first());

        const int withoutSource = linkedFile(QStringLiteral("x.aaf"), QVariant(), QVariant());
        DatabaseTest::LogCapture log;
        QVERIFY(Avid::getSourceMobID(withoutSource).isNull());
        QCOMPARE(log.warnings(), QStringList{"Avid::getSourceMobID: failed to query for source mob id data"});
        log.clear();
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(Avid::getSourceMobID(0).isNull());
        QCOMPARE(RowTest::statementCount(log), 0);
    }
};

// The moc include below is needed because the Q_OBJECT class sits in a .cpp file; QtTest finds the
// private slots through the meta-object it defines.
RIZIVE_TEST(AafRowsTest)
#include "AafRowsTest.moc"
