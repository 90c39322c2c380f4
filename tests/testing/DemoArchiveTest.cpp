/*
 * Installs deletion cases over the demo library's rows and checks them from two sides: by querying
 * MariaDB, and in the clip records built from the same rows. The setup slot fills the folder, the
 * rows and the cases, and the two tests read that shared state, which works because Qt Test runs
 * initTestCase first. Cases are tied to clips by name, through the id maps of the rows. Without a
 * configured MariaDB peer the setup and both tests return early and count as passed.
 */
#include "testing/cluster/DemoArchive.h"

#include "records/file/BackupLocationData.h"
#include "records/file/FileLocationData.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/peers/PeerDatabase.h"
#include "testing/peers/Peers.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <algorithm>

// The deletion cases the demo archive gives the demo library's clips: owners, locks, archived copies
// and backups, as rows in MariaDB and in the clip records the cluster serves.
class DemoArchiveTest : public QObject
{
    Q_OBJECT

    QString m_library;
    Testing::DemoLibrary::Rows m_rows;
    // Stays empty when no database is configured, which is why each test repeats the database
    // check before it uses the list.
    QList<Testing::DemoArchive::DeletionCase> m_cases;

    // Binds the values by position, so their order must follow the question marks. A failed
    // statement and an empty result both come back as an invalid QVariant, which the lock check
    // reads as no lock row.
    static QVariant scalar(const QString& sql, const QVariantList& values)
    {
        Testing::PeerDatabase peer(Testing::Peers::mysql());
        // Declared after the peer so that it is destroyed before the connection it runs on.
        QSqlQuery query(peer.db());
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        return query.exec() && query.next() ? query.value(0) : QVariant();
    }

private slots:
    void initTestCase()
    {
        const Testing::PeerAddress database = Testing::Peers::mysql();
        if (!database.isValid())
            return;
        QString error;
        m_library = Testing::DemoLibrary::folder(&error);
        QVERIFY2(!m_library.isEmpty(), qPrintable(error));
        // Has to come before the deletion cases, which are built on the ids this call puts in
        // m_rows.
        QVERIFY2(Testing::DemoLibrary::install(database, m_library, &m_rows, &error), qPrintable(error));
        QVERIFY2(Testing::DemoArchive::installDeletionCases(database, m_library, m_rows, &m_cases, &error),
                 qPrintable(error));
    }

    // Every archived clip has a case; owners alternate, the first clip is locked until tomorrow and the
    // third's lock ended yesterday, as the rows say; a second install finds the same rows.
    void casesInTheDatabase()
    {
        if (!Testing::Peers::mysql().isValid())
            return;
        // Sorted by name, so that file i of the folder is compared with case i; the cases must
        // come in the same order.
        const QStringList archived = QDir(QDir(m_library).filePath(QStringLiteral("media")))
                                         .entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
        QCOMPARE(m_cases.size(), archived.size());
        // Four is the least that shows every variant: indices 0 and 2 carry locks, 1 and 3 do not,
        // and both owners occur.
        QVERIFY(m_cases.size() >= 4);
        // Taken once, so that all cases are measured against the same instant.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < m_cases.size(); ++i) {
            const Testing::DemoArchive::DeletionCase& each = m_cases.at(i);
            QCOMPARE(QString(each.clip + QStringLiteral(".mov")), archived.at(i));
            QCOMPARE(each.owner,
                     i % 2 == 1 ? Testing::DemoArchive::otherUserName() : Testing::StandInAdminServer::demoUserName());
            const int location = m_rows.locationIds.value(each.clip);
            const QVariant until = scalar(
                QStringLiteral("SELECT until FROM corvanel.locked_locations WHERE media_space_location_id = ?"),
                {location});
            // Index 0 must have a lock still running and index 2 one that has ended; both have a
            // row in locked_locations, as an expired lock keeps its row.
            if (i == 0 || i == 2) {
                QVERIFY2(until.isValid(), qPrintable(each.clip));
                QCOMPARE(now < each.lockedUntil, i == 0);
                // The difference is negative for the running lock and positive for the ended one,
                // hence the absolute value. 23 * 3600 is 82800 seconds, an hour short of a day, so
                // the time spent between install and check does not matter.
                QVERIFY(qAbs(each.lockedUntil.secsTo(now)) > 23 * 3600);
            } else {
                QVERIFY2(!until.isValid(), qPrintable(each.clip));
                QVERIFY(each.lockedUntil.isNull());
            }
            QCOMPARE(scalar(QStringLiteral("SELECT media_space_location_id FROM corvanel.archive_file_locations "
                                           "WHERE file_id = ?"),
                            {m_rows.fileIds.value(each.clip)})
                         .toInt(),
                     each.archiveLocationId);
            QVERIFY(scalar(QStringLiteral("SELECT tag FROM corvanel.vaulk_backups WHERE backup_id = ?"),
                           {each.tapeBackupId})
                        .toString()
                        .startsWith(Testing::DemoArchive::tapeServerName()));
            QVERIFY(scalar(QStringLiteral("SELECT tag FROM corvanel.vaulk_backups WHERE backup_id = ?"),
                           {each.diskBackupId})
                        .toString()
                        .contains(QStringLiteral("raid-a")));
        }
        QList<Testing::DemoArchive::DeletionCase> again;
        QString error;
        QVERIFY2(Testing::DemoArchive::installDeletionCases(Testing::Peers::mysql(), m_library, m_rows, &again, &error),
                 qPrintable(error));
        QCOMPARE(again.size(), m_cases.size());
        for (int i = 0; i < again.size(); ++i) {
            QCOMPARE(again.at(i).archiveLocationId, m_cases.at(i).archiveLocationId);
            QCOMPARE(again.at(i).diskBackupId, m_cases.at(i).diskBackupId);
            QCOMPARE(again.at(i).tapeBackupId, m_cases.at(i).tapeBackupId);
            // The lock is compared by presence alone, not by its instant.
            QCOMPARE(again.at(i).lockedUntil.isNull(), m_cases.at(i).lockedUntil.isNull());
        }
    }

    // The clip records carry the proxy, and each case on every essence's file: the owner and lock of the online copy,
    // the archived copy, a disk backup that names the demo RAID and a tape backup of the tape server.
    void casesInTheRecords()
    {
        if (!Testing::Peers::mysql().isValid())
            return;
        const QList<Quarn::ClipData> records = Testing::DemoArchive::withDeletionCases(
            Testing::DemoLibrary::clipRecords(m_library, m_rows), m_cases, m_rows);
        for (const Testing::DemoArchive::DeletionCase& each : qAsConst(m_cases)) {
            const int clipId = m_rows.clipIds.value(each.clip);
            // Looked up by clip id, so the order of the records does not matter.
            const auto record = std::find_if(records.cbegin(), records.cend(),
                                             [clipId](const Quarn::ClipData& clip) { return clip.clipID() == clipId; });
            // Must pass before the iterator is dereferenced; the macro leaves the test when it
            // fails.
            QVERIFY2(record != records.cend(), qPrintable(each.clip));
            QVERIFY(each.proxyId > 0);
            QCOMPARE(record->proxyID(), each.proxyId);
            QVERIFY(!record->videoEssences().isEmpty());
            const Quarn::FileLocationData& file = record->videoEssences().first().fileLocation();
            QCOMPARE(file.locations().size(), 1);
            QCOMPARE(file.locations().first().userName(), each.owner);
            QCOMPARE(file.locations().first().lockedUntil(), each.lockedUntil);
            QCOMPARE(file.archiveLocations().size(), 1);
            QCOMPARE(file.archiveLocations().first().mediaSpaceLocationID(), each.archiveLocationId);
            QCOMPARE(file.backupLocations().size(), 2);
            QCOMPARE(file.backupLocations().at(0).backupType(), 1);
            QCOMPARE(file.backupLocations().at(0).id(), each.diskBackupId);
            QCOMPARE(file.backupLocations().at(1).backupType(), 2);
            // Compares the first 38 characters of the tag with the whole server name, so whatever
            // follows them in the tag is ignored.
            QCOMPARE(file.backupLocations().at(1).tag().left(38), Testing::DemoArchive::tapeServerName());
            for (const Quarn::AudioEssenceData& audio : record->audioEssences())
                QCOMPARE(audio.fileLocation().backupLocations().size(), 2);
        }
    }
};

RIZIVE_TEST(DemoArchiveTest)
#include "DemoArchiveTest.moc"
