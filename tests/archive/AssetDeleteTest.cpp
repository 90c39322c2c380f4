#include "archive/delete/AssetDelete.h"

#include "ArchiveFixture.h"
#include "database/query/Queries.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDateTime>
#include <QtCore/QThread>
#include <QtTest/QTest>

// Delete records built and carried out against the real peers of the fixture.
class AssetDeleteTest : public ArchiveTest::FixtureTest
{
    Q_OBJECT

private slots:
    // Each row pairs one set of kinds with everything the peers should see afterwards. The
    // requests are listed in the order they must arrive, and an empty comment means that no event
    // may be recorded.
    void carriesOutTheRecord_data()
    {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("withProxy");
        // An index into the clip's file IDs, 0 or 1 in these rows. With -1 no deletion is set up
        // to fail.
        QTest::addColumn<int>("failingFile");
        QTest::addColumn<QByteArray>("failingBody");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("backupTags");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("metadataGone");
        QTest::addColumn<QString>("failure");

        // The IDs exist only once the test has made its clip, so these texts carry numbered
        // placeholders that the test fills in later. The numbers follow the order of its values
        // list, for example %3 and %4 for the second file and its location, and %7 is the clip's
        // name.
        const QString file0 = "DELETE /files/%1?location_id=%2&online=true&preserve=true";
        const QString file1 = "DELETE /files/%3?location_id=%4&online=true&preserve=true";
        const QString proxy = "DELETE /clips/%5?proxy=true&metadata=false";
        const QString event = "POST /assets/%6/events";
        const QByteArray words = "{\"message\":\"no such location\"}";
        // The full order of requests: both online files, then the proxy, then the event that names
        // all four actions. The backups do not show among the requests because they go through the
        // backup peer and the database.
        QTest::newRow("everything") << int(DeleteAll) << true << -1 << words << QStringList{file0, file1, proxy, event}
                                    << QStringList{"a", "b"}
                                    << "action:deleted_disk_backups,action:deleted_tape_backups,"
                                       "action:deleted_proxy,action:deleted_metadata"
                                    << true << QString();
        // The failure names the clip and says why in the service's words, or in ours when it gave none;
        // never the request.
        QTest::newRow("first online file refused")
            << int(DeleteAll) << true << 0 << words << QStringList{file0} << QStringList() << QString() << false
            << "The online file of %7 was not deleted: no such location.";
        // The first file's deletion has already gone out when the second is refused, so both
        // requests appear. Backups, metadata and the event come later and must not happen.
        QTest::newRow("second online file refused")
            << int(DeleteAll) << false << 1 << words << QStringList{file0, file1} << QStringList() << QString() << false
            << "The online file of %7 was not deleted: no such location.";
        // The refusal has an empty body, so the reason has to be the client's own wording.
        QTest::newRow("online file gone without a word")
            << int(DeleteAll) << false << 0 << QByteArray() << QStringList{file0} << QStringList() << QString() << false
            << "The online file of %7 was not deleted: the server no longer has it.";
        // No proxy request is sent for a clip that has none, yet the event still records the proxy
        // as deleted and no failure is shown.
        QTest::newRow("proxy asked of a clip without one")
            << int(DeleteProxy) << false << -1 << words << QStringList{event} << QStringList() << "action:deleted_proxy"
            << false << QString();
        // The event is posted even though the clip's rows are gone by the end, so the request list
        // is not empty.
        QTest::newRow("metadata only") << int(DeleteMetadata) << false << -1 << words << QStringList{event}
                                       << QStringList() << "action:deleted_metadata" << true << QString();
        QTest::newRow("backups only") << int(DeleteBackups) << false << -1 << words << QStringList{event}
                                      << QStringList{"a", "b"}
                                      << "action:deleted_disk_backups,action:deleted_tape_backups" << false
                                      << QString();
    }

    // Builds the row's record, carries it out, and then checks each peer in turn: service
    // requests, backup calls, database rows, messages and failures shown to the user.
    void carriesOutTheRecord()
    {
        if (!ready())
            return;
        QFETCH(int, kinds);
        QFETCH(bool, withProxy);
        QFETCH(int, failingFile);
        QFETCH(QByteArray, failingBody);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, backupTags);
        QFETCH(QString, comment);
        QFETCH(bool, metadataGone);
        QFETCH(QString, failure);

        DemoClip demo = makeClip(withProxy);
        serve(demo);
        // Only the chosen file gets the 404. With failingFile 1 the first file's deletion can
        // still succeed, which lets the row show where the record stops.
        if (failingFile >= 0)
            m_metadata.answerBytes("DELETE", QStringLiteral("/files/%1").arg(demo.fileIDs[failingFile]), 404,
                                   failingBody);
        // The backup peer's list of calls may already hold some from earlier rows, so its length
        // now marks where this record's own calls begin.
        const int backupCalls = m_vaulk.deletedBackups().size();
        const int rowsBefore = rowsLeft(demo);

        QList<ClipToDelete> records = AssetDelete::buildDeleteList({demo.entry}, kinds);
        // The DeleteProxy row uses a clip without a proxy, which gives no record at all rather
        // than an empty one. The other kinds give one record for the one clip.
        QCOMPARE(records.size(), kinds == DeleteProxy ? 0 : 1);
        if (kinds == DeleteProxy) {
            // The quick delete leaves such a clip out; a ticked proxy row of the tree still asks.
            ClipToDelete record;
            record.entry = demo.entry;
            record.deleteProxy = true;
            records << record;
        }
        for (const ClipToDelete& record : records)
            AssetDelete::deleteClip(record);

        // Each placeholder by its own number, whichever of them the text holds.
        auto fill = [&](QString text) {
            const QList<int> values{demo.fileIDs[0],     demo.locationIDs[0], demo.fileIDs[1],
                                    demo.locationIDs[1], demo.clipID,         demo.assetID};
            // Chained arg() calls would not do here, because arg() fills the lowest number left in
            // the text: one holding only %5 would get the first file's ID. Here i = 4 builds "%5"
            // and replaces it with values[4], the clip ID, and a number that the text lacks
            // changes nothing.
            for (int i = 0; i < values.size(); ++i)
                text.replace(QStringLiteral("%%1").arg(i + 1), QString::number(values[i]));
            return text.replace(QStringLiteral("%7"), demo.entry.name());
        };
        QStringList expected;
        for (const QString& request : requests)
            expected << fill(request);
        // Joined into one text, so that a missing, extra or misplaced request fails the same
        // comparison.
        QCOMPARE(requestsOf(demo).join('\n'), expected.join('\n'));
        QCOMPARE(eventComment(demo), comment);
        QStringList tags;
        // Each call carries a list of backups. The loops flatten the calls made since backupCalls
        // into one list of tags, so it does not matter how the backups were spread over calls, but
        // their order does.
        const QList<QList<Vaulk::BackupDetail>> calls = m_vaulk.deletedBackups();
        for (int i = backupCalls; i < calls.size(); ++i)
            for (const Vaulk::BackupDetail& detail : calls[i]) {
                tags << detail.tag;
                QCOMPARE(detail.files.size(), 1);
                // Tag "a" must come with the path /backup/a/f0.mov, so a backup paired with
                // another one's file would fail here.
                QCOMPARE(detail.files[0].path, QStringLiteral("/backup/%1/f0.mov").arg(detail.tag));
                QVERIFY(!detail.files[0].hash.isEmpty());
            }
        QCOMPARE(tags, backupTags);
        // The tape backup is a database row and not a call to the peer. The rows that expect tags
        // ask for disk and tape together, so backupTags also tells whether this row should be
        // gone.
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.vaulk_backups WHERE backup_id = ?", {demo.tapeBackupID}),
                 backupTags.isEmpty() ? 1 : 0);
        // There is nothing between the two outcomes: either no row of the clip is left or the
        // count is exactly what it was before.
        QCOMPARE(rowsLeft(demo), metadataGone ? 0 : rowsBefore);
        // A refresh after the record reads the clip again from the stand-in, which still serves it.
        if (!metadataGone || kinds == DeleteMetadata)
            QCOMPARE(demo.entry.isValid(), !metadataGone);
        // The larger limit is for a message that must come. Where none may come, the shorter one
        // keeps the row from holding up the run.
        const QVariantList messages = deletedMessages(demo.assetID, metadataGone ? 10000 : 300);
        if (metadataGone) {
            const QVariantMap expected{{"asset_id", demo.assetID}, {"clip_id", demo.clipID}};
            QCOMPARE(messages, QVariantList{expected});
        } else
            QVERIFY(messages.isEmpty());
        // One failure at most: a record that stops must not report the steps it never reached.
        QCOMPARE(m_failures, failure.isEmpty() ? QStringList() : QStringList{fill(failure)});
    }

    // A statement of the metadata step refused by the server, or the server gone between two of its
    // statements: nothing of the step stays, nothing is announced or recorded, and the user sees why.
    void metadataStepIsAllOrNothing_data()
    {
        QTest::addColumn<bool>("killConnection");
        QTest::newRow("clip row refused") << false;
        QTest::newRow("server gone mid-step") << true;
    }

    void metadataStepIsAllOrNothing()
    {
        if (!ready())
            return;
        QFETCH(bool, killConnection);
        DemoClip demo = makeClip(false);
        serve(demo);
        const int rowsBefore = rowsLeft(demo);
        QVERIFY(rowsBefore > 0);
        std::unique_ptr<QThread> killer;
        bool killed = false;
        QString killError;
        if (!killConnection) {
            // Makes the server refuse to delete this clip's row. Whatever the step had deleted by
            // then has to come back, or the row count compared at the end would differ.
            QVERIFY(
                m_db.exec("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES ('clips', ?)", {demo.clipID}));
        } else {
            // The second client holds the first file's row, so the step waits on its delete; the server
            // then drops the step's connection.
            QVERIFY(m_db.exec("START TRANSACTION"));
            // FOR UPDATE keeps its lock only until the transaction ends, which is why one was
            // started first. Without it the lock would be gone at once and the step would never
            // wait.
            QVERIFY(m_db.exec("SELECT file_id FROM corvanel.files WHERE file_id = ? FOR UPDATE", {demo.fileIDs[0]}));
            const Testing::PeerAddress address = m_db.address();
            // Asked on this thread, where deleteClip also runs, so that the ID belongs to the
            // connection the metadata step will use.
            const int ours = executeSingleIntResultQuery(QStringLiteral("SELECT CONNECTION_ID()"), "corvanel");
            QVERIFY(ours > 0);
            // The address and the ID are copied into the thread, while killed and killError are
            // shared by reference. The test reads those two only after wait() has reported the
            // thread finished.
            killer.reset(QThread::create([&, address, ours] {
                DatabaseTest::SecondClient client(address);
                // At most 2000 rounds with a pause of 10 ms, about 20 seconds plus the queries,
                // which stays well below the 60 seconds that the test waits for the thread.
                for (int i = 0; i < 2000 && !killed; ++i) {
                    // Matching the running statement as well as the ID makes sure the connection
                    // is dropped during the file delete and not before the step has begun.
                    const QVariant id = client.scalar(
                        QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE ID = ? AND INFO LIKE "
                                       "'DELETE FROM corvanel.files WHERE file_id%'"),
                        {ours});
                    if (id.isValid() && !id.isNull())
                        killed = client.kill(id.toInt());
                    else
                        QThread::msleep(10);
                }
                killError = client.lastError();
            }));
            killer->start();
        }
        ClipToDelete record;
        record.entry = demo.entry;
        record.deleteMetadata = true;
        // In the kill case this call blocks on the locked file row until the other thread has
        // dropped its connection.
        AssetDelete::deleteClip(record);
        if (killer) {
            QVERIFY(killer->wait(60000));
            // Ended only after the killer has finished, so the lock holds for as long as the
            // thread looks for the blocked delete.
            m_db.exec("ROLLBACK");
            QVERIFY2(killed, qPrintable(killError));
        }
        QCOMPARE(rowsLeft(demo), rowsBefore);
        QVERIFY(demo.entry.isValid());
        QVERIFY(deletedMessages(demo.assetID, 500).isEmpty());
        QCOMPARE(eventComment(demo), QString());
        QCOMPARE(m_failures.size(), 1);
        const QString failed = QStringLiteral("The metadata of %1 was not deleted: ").arg(demo.entry.name());
        QVERIFY2(m_failures[0].startsWith(failed), qPrintable(m_failures[0]));
        // More than one character must follow the prefix. A full stop alone would make the text
        // just one longer, so this demands an actual reason without fixing the server's wording.
        QVERIFY2(m_failures[0].size() > failed.size() + 1, qPrintable(m_failures[0]));
        // Taken out again so the refusal does not outlast this test. In the kill case no such row
        // was added and the statement matches nothing.
        m_db.exec("DELETE FROM corvanel.refused_rows WHERE table_name = 'clips' AND row_id = ?", {demo.clipID});
    }

    // A clip's data file counts as its files do: the quick delete takes its online location, and the
    // metadata step leaves none of its rows behind.
    void dataFileGoesWithTheClip()
    {
        if (!ready())
            return;
        DemoClip demo = makeClip(false, QString(), false, true);
        serve(demo);
        const QList<ClipToDelete> online = AssetDelete::buildDeleteList({demo.entry}, DeleteOnlineFiles);
        QCOMPARE(online.size(), 1);
        QList<int> files;
        // Collected in list order and compared with the clip's own IDs, so a file left out,
        // repeated or out of order fails.
        for (const Quarn::LocationData& location : online[0].onlineFiles)
            files << location.fileID();
        QCOMPARE(files, demo.fileIDs);
        QVERIFY(rowsLeft(demo) > 0);

        // The online record above is only looked at. The one carried out asks for metadata alone,
        // so the rows must all go without any online deletion before them.
        ClipToDelete record;
        record.entry = demo.entry;
        record.deleteMetadata = true;
        AssetDelete::deleteClip(record);
        QCOMPARE(m_failures, QStringList());
        QCOMPARE(rowsLeft(demo), 0);
    }

    // A tape row the server refuses to delete stops the record there, with the database's reason rather
    // than an older service error.
    void tapeFailureShowsItsOwnReason()
    {
        if (!ready())
            return;
        DemoClip demo = makeClip(true);
        serve(demo);
        // An earlier failed service call on this thread must not become the detail.
        m_metadata.answerBytes("GET", "/clips/1", 500, "{\"message\":\"old service error\"}");
        // The result is not used. The call is made only to leave a service error behind on this
        // thread.
        QuarnAPI::client()->getClip(1);
        QVERIFY(m_db.exec("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES ('vaulk_backups', ?)",
                          {demo.tapeBackupID}));
        // Proxy and metadata are asked for as well, so that the empty request list at the end
        // proves the record stopped at the tape step: neither the proxy deletion nor the event was
        // sent.
        ClipToDelete record;
        record.entry = demo.entry;
        record.deleteProxy = true;
        record.deleteMetadata = true;
        // Only the tape part is taken over, leaving the clip's disk backups out of the record. If
        // the list were empty, value(0) would give a default record and the size check would fail,
        // where an index would be out of range.
        record.tapeBackups = AssetDelete::buildDeleteList({demo.entry}, DeleteBackups).value(0).tapeBackups;
        QCOMPARE(record.tapeBackups.size(), 1);
        AssetDelete::deleteClip(record);
        QCOMPARE(m_failures.size(), 1);
        QVERIFY2(m_failures[0].startsWith(
                     QStringLiteral("The tape backups of %1 were not deleted: ").arg(demo.entry.name())),
                 qPrintable(m_failures[0]));
        QVERIFY2(m_failures[0].contains("deleting this backup is refused"), qPrintable(m_failures[0]));
        QVERIFY(requestsOf(demo).isEmpty());
        m_db.exec("DELETE FROM corvanel.refused_rows WHERE table_name = 'vaulk_backups' AND row_id = ?",
                  {demo.tapeBackupID});
    }

    // The quick delete offers only what the advanced delete would: known media spaces, the user's own
    // or unowned locations (any with "delete_all_files"), no running retention lock; backups only of
    // archived clips.
    void quickDeleteTakesOnlyDeletableLocations_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("deleteAll");
        // Days from now until the lock on the first location ends. With 0 no lock row is written,
        // and a negative number writes one that has already run out.
        QTest::addColumn<int>("lockDays");
        QTest::addColumn<int>("expected");
        QTest::newRow("own, unlocked") << "ann" << false << 0 << 2;
        QTest::newRow("unowned") << QString() << false << 0 << 2;
        QTest::newRow("another user's") << "bob" << false << 0 << 0;
        QTest::newRow("another user's, may delete all") << "bob" << true << 0 << 2;
        // Only the first of the clip's two locations is locked, so 2 - 1 = 1 remains.
        QTest::newRow("lock ends tomorrow") << "ann" << false << 1 << 1;
        QTest::newRow("lock ended yesterday") << "ann" << false << -1 << 2;
    }

    void quickDeleteTakesOnlyDeletableLocations()
    {
        if (!ready())
            return;
        QFETCH(QString, owner);
        QFETCH(bool, deleteAll);
        QFETCH(int, lockDays);
        QFETCH(int, expected);
        m_deleteAll = deleteAll;
        DemoClip demo = makeClip(false, owner);
        if (lockDays != 0)
            QVERIFY(m_db.exec("INSERT INTO corvanel.locked_locations (media_space_location_id, until) VALUES (?, ?)",
                              {demo.locationIDs[0], QDateTime::currentDateTimeUtc().addDays(lockDays)}));
        const QList<ClipToDelete> online = AssetDelete::buildDeleteList({demo.entry}, DeleteOnlineFiles);
        // A clip with nothing deletable gives no record at all. In that case value(0) below is a
        // default record whose empty list matches the expected 0.
        QCOMPARE(online.size(), expected > 0 ? 1 : 0);
        QCOMPARE(online.value(0).onlineFiles.size(), expected);
        const QString text = AssetDelete::confirmationText(online);
        // The text counts locations and not records: one record with two locations reads "2
        // Corvanel online clip(s)."
        QVERIFY(text.contains(QStringLiteral("%1 Corvanel online clip(s).").arg(expected)));
        QCOMPARE(text.contains("Manage Trash"), expected > 0);
    }

    // Checks the whole confirmation text word for word, and then the lists for which it has little
    // or nothing to count.
    void summaryCountsWhatWillGo()
    {
        if (!ready())
            return;
        DemoClip first = makeClip(true);
        DemoClip second = makeClip(false);
        const QList<ClipToDelete> all = AssetDelete::buildDeleteList({first.entry, second.entry}, DeleteAll);
        QCOMPARE(all.size(), 2);
        // Only the first clip has a proxy, hence 1. Both have metadata, which gives 2, and each
        // adds two online files, two disk backups and one tape backup, which gives 4, 4 and 2.
        QCOMPARE(AssetDelete::confirmationText(all),
                 QStringLiteral("Are you sure you want to delete the selected data? \n\n1 Quarn proxy clip(s).\n"
                                "2 Quarn metadata entries.\n4 Corvanel online clip(s).\n"
                                "4 Vaulk Disk backup clip(s).\n2 Vaulk Tape backup clip(s).\n"
                                "\n\nOnline files will be saved to Corvanel Trash. To permanently delete these files "
                                "and recover disk space, after confirming the deletion here, you must clear the "
                                "Trash using the \"Manage Trash\" feature in Corvanel Manager. \n"));
        QVERIFY(AssetDelete::buildDeleteList({first.entry}, 3).isEmpty());
        // Backups only of unknown kinds: a record that deletes nothing.
        DemoClip odd = makeClip(false, QString(), true);
        const QList<ClipToDelete> backups = AssetDelete::buildDeleteList({odd.entry}, DeleteBackups);
        QCOMPARE(backups.size(), 1);
        QVERIFY(backups[0].diskBackups.isEmpty() && backups[0].tapeBackups.isEmpty());
        // The note about the Trash belongs to online files, so a list without them must not bring
        // it up.
        QVERIFY(!AssetDelete::confirmationText({}).contains("Trash"));
    }

    void quotedErrorText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::newRow("plain") << "refused"
                               << "refused";
        // With several quoted parts the last one is the detail, here "second" and not "first".
        QTest::newRow("quoted part") << "error \"first\" and \"second\" end"
                                     << "second";
        // A single quote encloses nothing, so the message comes back whole, quote included. The
        // next row checks the same with the quote at the very start.
        QTest::newRow("one quote") << "say \"what"
                                   << "say \"what";
        QTest::newRow("leading quote only") << "\"x"
                                            << "\"x";
        // QString compares null and empty as equal, so either result passes.
        QTest::newRow("empty") << QString() << QString();
    }

    // Works on text alone, so unlike the other tests it does not ask ready() for the peers.
    void quotedErrorText()
    {
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QCOMPARE(AssetDelete::quotedErrorText(message), detail);
    }
};

RIZIVE_TEST(AssetDeleteTest)
#include "AssetDeleteTest.moc"
