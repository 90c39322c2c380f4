/*
 * Deletes archive tags and backups through the Vaulk functions and checks the rows left on the
 * server, the entries left in the tag cache and the messages logged. Four of the cases fill a
 * cache of their own, so no entries pass between them; the backup case ends with the process-wide
 * instance, which the overload taking only a text works on. The last case fills and empties one
 * cache from two threads at once.
 */
#include "database/archive/VaulkRows.h"

#include "RowTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMultiMap>
#include <QtCore/QThread>
#include <QtTest/QTest>

// Archive tags and backups against the test MariaDB server, with the backup tag cache. The tag
// "refuse-delete" cannot be deleted (testing/sql).
class VaulkRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    static Vaulk::BackupTag tag(int id, const QString& text)
    {
        Vaulk::BackupTag record;
        record.id = id;
        record.tag = text;
        return record;
    }

    int tagRows(const QString& text)
    {
        return m_db.count("SELECT COUNT(*) FROM corvanel.vaulk_tags WHERE tag = ?", {text});
    }

private slots:

    void tagWithoutRowCountsAsRemoved()
    {
        Vaulk::BackupTagCache cache;
        DatabaseTest::LogCapture log;
        QVERIFY(Vaulk::removeBackupTag(cache, tag(-1, RowTest::unique("absent"))));
        QVERIFY(log.debugs().contains("clearing cache for tag: -1"));
        QVERIFY(cache.entries().isEmpty());
    }

    void removingATagClearsItsKey()
    {
        const QString text = RowTest::unique("tag");
        // Two rows carry the same tag, so a deletion that stopped after one row would leave a
        // count of 1 below.
        QVERIFY(m_db.exec("INSERT INTO corvanel.vaulk_tags (tag) VALUES (?), (?)", {text, text}));
        Vaulk::BackupTagCache cache;
        cache.insert(3, tag(1, QStringLiteral("other")));
        cache.insert(5, tag(2, QStringLiteral("neighbour")));
        cache.insert(5, tag(3, text));
        cache.insert(7, tag(4, text));
        // The tag sits under keys 5 and 7, but only the lower key goes, with everything filed
        // under it: keys 3, 5, 5, 7 become 3, 7. The neighbour entry is lost with key 5, while key
        // 7 still holds the tag.
        QVERIFY(Vaulk::removeBackupTag(cache, tag(-1, text)));
        QCOMPARE(tagRows(text), 0);
        const QMultiMap<int, Vaulk::BackupTag> left = cache.entries();
        QCOMPARE(left.keys(), (QList<int>{3, 7}));
        QCOMPARE(left.value(7).tag, text);
    }

    void failedDeletionLeavesTheCache()
    {
        Vaulk::BackupTagCache cache;
        cache.insert(5, tag(1, QStringLiteral("refuse-delete")));
        DatabaseTest::LogCapture log;
        DatabaseTest::SleepRecorder sleeps;
        QVERIFY(!Vaulk::removeBackupTag(cache, tag(-1, QStringLiteral("refuse-delete"))));
        QCOMPARE(log.count(QtWarningMsg, "Vaulk::removeBackupTag: failed to remove backup: \"refuse-delete\""), 1);
        QCOMPARE(cache.entries().size(), 1);
        QCOMPARE(tagRows(QStringLiteral("refuse-delete")), 1);
    }

    void backupsByIdAndTheSharedCache()
    {
        const QString text = RowTest::unique("backup");
        QVERIFY(m_db.exec("INSERT INTO corvanel.vaulk_backups (tag) VALUES (?)", {text}));
        const int id = m_db.count("SELECT backup_id FROM corvanel.vaulk_backups WHERE tag = ?", {text});
        QVERIFY(Vaulk::removeBackup(id));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.vaulk_backups WHERE backup_id = ?", {id}), 0);
        QVERIFY(Vaulk::removeBackup(0));

        Vaulk::BackupTagCache::instance().insert(9, tag(1, text));
        QVERIFY(Vaulk::removeBackupTag(text));
        QVERIFY(!Vaulk::BackupTagCache::instance().entries().contains(9));
    }

    void cacheServesSeveralThreads()
    {
        Vaulk::BackupTagCache cache;
        auto fill = [&cache](int base) {
            // Each step drops the tag of the step before, so a run ends with just its last key:
            // 499 from base 0 and 10499 from base 10000. The bases lie far enough apart that
            // neither thread removes a tag of the other, and the first removal of a run finds
            // nothing.
            for (int i = 0; i < 500; ++i) {
                cache.insert(base + i, tag(i, QStringLiteral("t%1").arg(base + i)));
                cache.removeKeyOf(QStringLiteral("t%1").arg(base + i - 1));
            }
        };
        std::unique_ptr<QThread> other(QThread::create(fill, 10000));
        other->start();
        fill(0);
        QVERIFY(other->wait(60000));
        QCOMPARE(cache.entries().keys(), (QList<int>{499, 10499}));
    }
};

RIZIVE_TEST(VaulkRowsTest)
#include "VaulkRowsTest.moc"
