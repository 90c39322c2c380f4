/*
 * Drives the SQL::Capture functions and then checks their effect twice: in the record that comes
 * back and, by plain SQL through m_db, in the stored rows. Many cases start from newCapture(),
 * which writes a chain and then its chunk group, and from clipIn(), which adds a new clip id to
 * that group; the steps need this order because a group needs a chain id and a clip needs a group.
 * Cases that count log messages create their LogCapture after the set-up, so that messages of the
 * set-up are not counted.
 */
#include "database/capture/CaptureRows.h"

#include "RowTestSupport.h"
#include "database/connection/Connection.h"
#include "database/log/LogMoveRows.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLatin1Char>
#include <QtCore/QScopeGuard>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>
#include <QtTest/QTest>

// Capture rows against the test MariaDB server: chains and chunk groups, clips by chunk index, reading,
// deletion while something still uses a capture, and merging clips into one capture in a transaction,
// also when one of its statements fails (a clip listed in corvanel.refused_rows cannot join a chunk
// group, testing/sql). Clip ids here are made up: the capture tables hold only the ids.
class CaptureRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int m_nextClip = 0;

    // Mixes the process id into the clip id, so that test processes running side by side on one
    // server rarely meet. With process id 123456 the first id is 1500000000 + 23456 * 1000 + 1 =
    // 1523456001. Each process has 999 ids before it reaches the range of the next process id;
    // within that limit the ids stay below 1600000000, where sharedMasterMobID() starts its file
    // ids, and fit an int. The ids rise with each call, which the sorted comparisons below rely
    // on.
    int newClipID() { return 1500000000 + int(QCoreApplication::applicationPid() % 100000) * 1000 + ++m_nextClip; }

    // A chain with a chunk group of its own.
    Quarn::CaptureData newCapture(const QString& source = QStringLiteral("camera"))
    {
        Quarn::CaptureData capture;
        // The unique project name lets chainsOfProject() count the chains of this capture alone.
        capture.setProject(RowTest::unique(QStringLiteral("project")));
        capture.setTape(QStringLiteral("tape"));
        capture.setSource(source);
        // qFail() records the failure but does not leave the function, so the line after it still
        // runs. A record without a capture id then gives an invalid group record, which the caller
        // receives.
        if (!SQL::Capture::createCapture(capture))
            QTest::qFail("no chain", __FILE__, __LINE__);
        return SQL::Capture::createCaptureGroup(capture, source);
    }

    Quarn::ClipData clipIn(const Quarn::CaptureData& capture)
    {
        // Returns a clip record that holds just what a merge is given here: the clip id and the
        // capture the clip sits in.
        Quarn::ClipData clip;
        clip.setClipID(newClipID());
        // addClipToCapture() writes the new chunk index into the record it is given. The copy
        // takes that change, so the caller's capture keeps the index -1 and the clip carries its
        // own, for example 0 for the first clip in the group and 1 for the next.
        Quarn::CaptureData own = capture;
        if (!SQL::Capture::addClipToCapture(own, clip.clipID(), true))
            QTest::qFail("clip not added", __FILE__, __LINE__);
        clip.setCapture(own);
        return clip;
    }

    // Counts instead of calling getCapture(), which logs a warning for a missing row and would
    // disturb the log checks.
    int chains(int id) { return m_db.count("SELECT COUNT(*) FROM corvanel.chains WHERE chain_id = ?", {id}); }
    int chainsOfProject(const QString& project)
    {
        // A merged capture takes the project of the first clip in the list. A new chain left
        // behind by a merge that failed would therefore raise this count from 1 to 2, although the
        // old chain's id is still there.
        return m_db.count("SELECT COUNT(*) FROM corvanel.chains WHERE project = ?", {project});
    }

private slots:

    void chainAndChunkGroup()
    {
        Quarn::CaptureData capture;
        capture.setProject(RowTest::unique(QStringLiteral("project")));
        capture.setTape(QStringLiteral("tape 1"));
        QVERIFY(SQL::Capture::createCapture(capture));
        QVERIFY(isPositiveID(capture.captureID()));
        QVERIFY(!capture.recordingID().isNull());
        // Creating the chain clears the marks of changed fields: what was set above is stored, so
        // nothing is left to send.
        QVERIFY(!capture.hasSetFields());
        // The recording id is stored with its braces, the form QUuid::toString() gives by default;
        // the check for the opening brace below pins that down separately.
        QCOMPARE(m_db.scalar("SELECT recording_id FROM corvanel.chains WHERE chain_id = ?", {capture.captureID()})
                     .toString(),
                 capture.recordingID().toString());
        QVERIFY(capture.recordingID().toString().startsWith(QLatin1Char('{')));

        const Quarn::CaptureData grouped = SQL::Capture::createCaptureGroup(capture, QStringLiteral("deck"));
        QVERIFY(isPositiveID(grouped.chunkGroupID()));
        QVERIFY(!grouped.chunkGroupUuid().isNull());
        // A new chunk group holds no clip yet, which the index -1 stands for. The first clip added
        // with a new index then gets 0.
        QCOMPARE(grouped.chunkGroupIndex(), -1);
        // Unlike the recording id, the chunk group's uuid is stored without braces. Text compared
        // with either column has to use the form of that column.
        QCOMPARE(m_db.scalar("SELECT chunk_group_uuid FROM corvanel.chunk_groups WHERE chunk_group_id = ?",
                             {grouped.chunkGroupID()})
                     .toString(),
                 grouped.chunkGroupUuid().toString(QUuid::WithoutBraces));
        // count() serves here to read one integer: the statement selects the chain id itself, so
        // the expected value is an id and not a number of rows.
        QCOMPARE(m_db.count("SELECT chain_id FROM corvanel.link_chains_groups WHERE chunk_group_id = ?",
                            {grouped.chunkGroupID()}),
                 capture.captureID());

        // The same row is read by each of its two keys, the recording id and the chain id. A
        // record read from the database has no changed fields either.
        const Quarn::CaptureData byRecording = SQL::Capture::getCapture(capture.recordingID());
        QCOMPARE(byRecording.captureID(), capture.captureID());
        QCOMPARE(byRecording.project(), capture.project());
        QCOMPARE(byRecording.tape(), capture.tape());
        QVERIFY(!byRecording.hasSetFields());
        const Quarn::CaptureData byID = SQL::Capture::getCapture(capture.captureID());
        QCOMPARE(byID.recordingID(), capture.recordingID());
        QCOMPARE(byID.project(), capture.project());
    }

    void failedChainInsertIsReported()
    {
        Quarn::CaptureData capture;
        // A project of 300 characters is meant to be refused by the server, so that the insert
        // itself fails and not a check before it.
        capture.setProject(QString(300, QLatin1Char('p')));
        DatabaseTest::LogCapture log;
        DatabaseTest::SleepRecorder sleeps;
        QVERIFY(!SQL::Capture::createCapture(capture));
        // The id stays -1 after the failure. The next call depends on this: createCaptureGroup()
        // recognises the missing chain by it, returns an invalid record and warns once.
        QCOMPARE(capture.captureID(), -1);
        QVERIFY(!SQL::Capture::createCaptureGroup(capture, QStringLiteral("deck")).isValid());
        QCOMPARE(log.count(QtWarningMsg,
                           "SQL::Capture::createCaptureGroup - no capture id - can't create new capture group"),
                 1);
    }

    void chunkIndexes()
    {
        Quarn::CaptureData capture = newCapture();
        const int first = newClipID();
        const int second = newClipID();
        // The last argument asks for a new chunk index. With true the clips get 0 and then 1; with
        // false the third clip shares index 1 with the second, as several files of one chunk do,
        // and the record's index does not move.
        QVERIFY(SQL::Capture::addClipToCapture(capture, first, true));
        QCOMPARE(capture.chunkGroupIndex(), 0);
        QVERIFY(SQL::Capture::addClipToCapture(capture, second, true));
        QCOMPARE(capture.chunkGroupIndex(), 1);
        const int third = newClipID();
        QVERIFY(SQL::Capture::addClipToCapture(capture, third, false));
        QCOMPARE(capture.chunkGroupIndex(), 1);
        QCOMPARE(m_db.count("SELECT chunk_index FROM corvanel.link_chunk_groups_files WHERE clip_id = ?", {third}), 1);

        // Compared without sorting, so the order counts: by chunk index 0, 1, 1, and the two clips
        // on index 1 in the order they were added. The two lookups after it are sorted first,
        // because their order is not part of the check.
        QCOMPARE(SQL::Capture::clipIDsForChunkGroup(capture.chunkGroupID()), (QList<int>{first, second, third}));
        QList<int> all = SQL::Capture::clipIDsForCapture(capture.captureID());
        std::sort(all.begin(), all.end());
        QCOMPARE(all, (QList<int>{first, second, third}));
        // clipIDsForChunk() takes the index from the record, which stands at 1 after the last
        // addition; the first clip, on index 0, is left out.
        QList<int> atOne = SQL::Capture::clipIDsForChunk(capture);
        std::sort(atOne.begin(), atOne.end());
        QCOMPARE(atOne, (QList<int>{second, third}));
        QVERIFY(SQL::Capture::clipIDsForCapture(-1).isEmpty());

        // Removing the second clip takes away its own link and leaves the third, which had the
        // same chunk index.
        QVERIFY(SQL::Capture::removeClipFromCapture(capture, second));
        QCOMPARE(SQL::Capture::clipIDsForChunkGroup(capture.chunkGroupID()), (QList<int>{first, third}));
        DatabaseTest::LogCapture log;
        // Switched on before the call so that statements show up in the captured log, where
        // statementCount() looks for them. A count of 0 then shows that the clip id -1 is turned
        // down before the database is asked.
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(!SQL::Capture::removeClipFromCapture(capture, -1));
        QCOMPARE(RowTest::statementCount(log), 0);
    }

    void missingCaptureIsAnEmptyRecord()
    {
        DatabaseTest::LogCapture log;
        QVERIFY(!SQL::Capture::getCapture(999999999).isValid());
        // The whole list of warnings is compared, so a second warning fails the test as well as a
        // missing one.
        QCOMPARE(log.warnings(),
                 QStringList{"SQL::Capture::getCapture: couldn't get capture data from database: 999999999"});
    }

    void captureInUseIsNotDeleted()
    {
        Quarn::CaptureData capture = newCapture();
        QVERIFY(SQL::Capture::addClipToCapture(capture, newClipID(), true));
        DatabaseTest::LogCapture log;
        // The clip added above is the one link the warning counts. The refusal comes before
        // anything is removed: the chunk group is still there along with the chain.
        QVERIFY(!SQL::Capture::deleteCapture(capture));
        QCOMPARE(log.count(QtWarningMsg, "SQL::Capture::deleteCapture - there are still 1 links to this Chain"), 1);
        QCOMPARE(chains(capture.captureID()), 1);
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM corvanel.chunk_groups WHERE chunk_group_id = ?", {capture.chunkGroupID()}),
            1);
    }

    void chainWithOtherChunkGroupsKeepsTheChain()
    {
        const Quarn::CaptureData capture = newCapture(QStringLiteral("A"));
        // Both records name the same chain, each with a chunk group of its own. The clip goes into
        // group B, so group A is empty when it is deleted.
        Quarn::CaptureData other = SQL::Capture::createCaptureGroup(capture, QStringLiteral("B"));
        const int clip = newClipID();
        QVERIFY(SQL::Capture::addClipToCapture(other, clip, true));
        DatabaseTest::LogCapture log;
        // A result of false does not mean that nothing changed. The empty chunk group of this
        // record is removed, and then the chain turns out to have another group and is kept; false
        // reports that the chain is still there.
        QVERIFY(!SQL::Capture::deleteCapture(capture));
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM corvanel.chunk_groups WHERE chunk_group_id = ?", {capture.chunkGroupID()}),
            0);
        QCOMPARE(chains(capture.captureID()), 1);
        QCOMPARE(log.count(QtWarningMsg, "still has 1 link(s) to chunk groups so not removing it"), 1);
        // The debug lines name what still holds the chain, first the group and then the clip in
        // it. The leading spaces belong to the expected text.
        QVERIFY(log.debugs().contains(QStringLiteral("    Chunk group id: %1").arg(other.chunkGroupID())));
        QVERIFY(log.debugs().contains(QStringLiteral("           Clip id: %1").arg(clip)));

        // Once the last chunk group goes, the chain goes with it.
        QVERIFY(SQL::Capture::removeClipFromCapture(other, clip));
        // Works because the clip was removed first; with a clip left in the group the deletion
        // would be refused, as in captureInUseIsNotDeleted().
        QVERIFY(SQL::Capture::deleteCapture(other));
        QCOMPARE(chains(capture.captureID()), 0);
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM corvanel.link_chains_groups WHERE chain_id = ?", {capture.captureID()}),
            0);
    }

    void mergeMovesClipsLogEntriesAndMarkers()
    {
        const Quarn::CaptureData firstCapture = newCapture();
        const Quarn::CaptureData secondCapture = newCapture();
        // Clips a and c come from one capture and b from the other, and the merge below gets them
        // as b, a, c. Order of creation, clip ids and old captures thus all differ from the list
        // order, which is the one the new indexes must follow.
        const Quarn::ClipData a = clipIn(firstCapture);
        const Quarn::ClipData b = clipIn(secondCapture);
        const Quarn::ClipData c = clipIn(firstCapture);
        // Two entries on the first chain and one on the second, from two sources. The merged
        // capture must show all 3, and with one marker from each chain 2 markers.
        QVERIFY(m_db.exec("INSERT INTO corvanel.logging (chain_id, source) VALUES (?, 'user'), (?, 'qc'), (?, 'user')",
                          {firstCapture.captureID(), firstCapture.captureID(), secondCapture.captureID()}));
        QVERIFY(m_db.exec("INSERT INTO corvanel.markers (chain_id) VALUES (?), (?)",
                          {firstCapture.captureID(), secondCapture.captureID()}));

        DatabaseTest::LogCapture log;
        const Quarn::CaptureData merged = SQL::Capture::mergeClipsIntoCapture({b, a, c});
        QVERIFY(merged.isValid());
        // The merge compares the number of log entries and of markers before and after moving
        // them, and warns when they differ; here both agree.
        QCOMPARE(log.count(QtWarningMsg, "was not preserved"), 0);
        QCOMPARE(merged.project(), secondCapture.project()); // of the first clip in the list
        QCOMPARE(SQL::Logging::logEntryCount(merged.captureID(), 0), 3);
        QCOMPARE(SQL::Markers::markerCount(merged.captureID()), 2);
        // Read straight from the link table: b, a and c must have the indexes 0, 1 and 2, without
        // gaps or repeats.
        const auto indexes = m_db.client().rows("SELECT clip_id, chunk_index FROM corvanel.link_chunk_groups_files "
                                                "WHERE chunk_group_id = ? ORDER BY chunk_index",
                                                {merged.chunkGroupID()});
        QCOMPARE(indexes.size(), 3);
        QCOMPARE(indexes.at(0), (QList<QVariant>{b.clipID(), 0}));
        QCOMPARE(indexes.at(1), (QList<QVariant>{a.clipID(), 1}));
        QCOMPARE(indexes.at(2), (QList<QVariant>{c.clipID(), 2}));
        // The old chains go once their clips, log entries and markers have moved, and no clip link
        // may still name one of their chunk groups.
        QCOMPARE(chains(firstCapture.captureID()), 0);
        QCOMPARE(chains(secondCapture.captureID()), 0);
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.link_chunk_groups_files WHERE chunk_group_id IN (?, ?)",
                            {firstCapture.chunkGroupID(), secondCapture.chunkGroupID()}),
                 0);
    }

    void mergeWithoutTransactionWritesNothing()
    {
        const Quarn::CaptureData capture = newCapture();
        const Quarn::ClipData clip = clipIn(capture);
        // A connection without a server address cannot be opened, so no transaction begins.
        Database::Connection* connection = Database::Connection::keepAlive("corvanel");
        // Closed first, so that the next use has to connect again and meets the empty address.
        connection->close();
        connection->setHost(QHostAddress());
        // A failing QVERIFY returns from the function at once. The guard puts the address back in
        // that case too, since keepAlive() hands the same connection to the tests that follow.
        auto restore = qScopeGuard([&] { connection->setHost(QHostAddress(m_db.address().host)); });
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(!SQL::Capture::mergeClipsIntoCapture({clip}).isValid());
        QCOMPARE(RowTest::statementCount(log), 0);
        QCOMPARE(log.count(QtWarningMsg, "isn't connected. can't create transaction"), 1);
        // The lookups below need the server again before the function ends, so the address is
        // restored by hand and the guard is released.
        restore.dismiss();
        connection->setHost(QHostAddress(m_db.address().host));
        QCOMPARE(chainsOfProject(capture.project()), 1);
        QCOMPARE(SQL::Capture::clipIDsForChunkGroup(capture.chunkGroupID()), QList<int>{clip.clipID()});
        // An empty list also gives an invalid record. It is tried after the address is back, so
        // the missing connection cannot be the cause.
        QVERIFY(!SQL::Capture::mergeClipsIntoCapture({}).isValid());
    }

    // A move that reports success but leaves rows on an old capture must not commit: the old capture would
    // be deleted with the rows still pointing at it.
    void mergeLeavingRowsBehindRollsBack_data()
    {
        // Each row gives the table whose rows are moved, the name under which refused_rows makes
        // one row stay on its old chain, and the warning that must follow.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("heldAs");
        QTest::addColumn<QString>("warning");
        QTest::newRow("log entry") << "logging"
                                   << "logging_held"
                                   << "count of log entries was not preserved";
        QTest::newRow("marker") << "markers"
                                << "markers_held"
                                << "count of markers was not preserved";
    }
    void mergeLeavingRowsBehindRollsBack()
    {
        QFETCH(QString, table);
        QFETCH(QString, heldAs);
        QFETCH(QString, warning);
        const Quarn::CaptureData firstCapture = newCapture();
        const Quarn::CaptureData secondCapture = newCapture();
        const Quarn::ClipData a = clipIn(firstCapture);
        const Quarn::ClipData b = clipIn(secondCapture);
        // The table name is put into the text because a placeholder can stand for a value but not
        // for a name; the ids are still bound.
        QVERIFY(m_db.exec(QStringLiteral("INSERT INTO corvanel.%1 (chain_id) VALUES (?), (?)").arg(table),
                          {firstCapture.captureID(), secondCapture.captureID()}));
        // The row to hold back is the one of the second capture. The key column differs between
        // the two tables, hence the choice of name.
        const int held = m_db.scalar(QStringLiteral("SELECT MAX(%1) FROM corvanel.%2 WHERE chain_id = ?")
                                         .arg(table == QLatin1String("logging") ? "log_entry_id" : "marker_id", table),
                                     {secondCapture.captureID()})
                             .toInt();
        QVERIFY(m_db.exec("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES (?, ?)", {heldAs, held}));

        DatabaseTest::LogCapture log;
        // Of the two rows one arrives at the new capture and one stays behind, so the counts are 2
        // before and 1 after. The merge must notice the difference and undo the row that did move,
        // together with the clips and the new chain.
        QVERIFY(!SQL::Capture::mergeClipsIntoCapture({a, b}).isValid());
        QCOMPARE(log.count(QtWarningMsg, warning), 1);
        QCOMPARE(chains(firstCapture.captureID()), 1);
        QCOMPARE(chains(secondCapture.captureID()), 1);
        QCOMPARE(SQL::Capture::clipIDsForChunkGroup(firstCapture.chunkGroupID()), QList<int>{a.clipID()});
        QCOMPARE(SQL::Capture::clipIDsForChunkGroup(secondCapture.chunkGroupID()), QList<int>{b.clipID()});
        QCOMPARE(m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.%1 WHERE chain_id = ?").arg(table),
                            {firstCapture.captureID()}),
                 1);
        QCOMPARE(m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.%1 WHERE chain_id = ?").arg(table),
                            {secondCapture.captureID()}),
                 1);
        // The rollback must also end the transaction; otherwise later statements on this
        // connection would join it.
        QVERIFY(!Database::Connection::keepAlive("corvanel")->inTransaction());
    }

    void failedMergeRollsBackWhole()
    {
        const Quarn::CaptureData firstCapture = newCapture();
        const Quarn::CaptureData secondCapture = newCapture();
        const Quarn::ClipData a = clipIn(firstCapture);
        const Quarn::ClipData b = clipIn(secondCapture);
        QVERIFY(m_db.exec("INSERT INTO corvanel.logging (chain_id) VALUES (?)", {secondCapture.captureID()}));
        // The refused clip is b, the second in the list, so the merge has work behind it when it
        // fails and the rollback has something to undo.
        QVERIFY(
            m_db.exec("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES ('link_chunk_groups_files', ?)",
                      {b.clipID()}));
        DatabaseTest::LogCapture log;
        DatabaseTest::SleepRecorder sleeps;
        QVERIFY(!SQL::Capture::mergeClipsIntoCapture({a, b}).isValid());
        // Counted by project because the merged chain would carry the project of clip a; its
        // remains would make this 2.
        QCOMPARE(chainsOfProject(firstCapture.project()), 1);
        QCOMPARE(chains(secondCapture.captureID()), 1);
        QCOMPARE(SQL::Capture::clipIDsForChunkGroup(firstCapture.chunkGroupID()), QList<int>{a.clipID()});
        QCOMPARE(SQL::Capture::clipIDsForChunkGroup(secondCapture.chunkGroupID()), QList<int>{b.clipID()});
        QCOMPARE(SQL::Logging::logEntryCount(secondCapture.captureID(), 0), 1);
        // The connection is usable afterwards, outside any transaction.
        QVERIFY(!Database::Connection::keepAlive("corvanel")->inTransaction());
        QVERIFY(isPositiveID(newCapture().captureID()));
    }

    void sharedMasterMobID()
    {
        const QString master = QUuid::createUuid().toString();
        const QString otherMaster = QUuid::createUuid().toString();
        Quarn::CaptureData capture = newCapture();
        for (int i = 0; i < 3; ++i) {
            const int clip = newClipID();
            QVERIFY(SQL::Capture::addClipToCapture(capture, clip, true));
            // Derives a file id from the clip id: clip 1523456001 gives 1600000000 + 23456001 =
            // 1623456001. Different clips of this run thus get different files, and the result
            // fits an int.
            const int file = 1600000000 + clip % 100000000;
            QVERIFY(m_db.exec("INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES (?, ?)", {file, clip}));
            // The first two files share one master id and the third has another. The expected
            // answers are therefore false with one clip, since nothing is shared yet, true with
            // two, and false again with three: one differing file is enough.
            QVERIFY(m_db.exec("INSERT INTO corvanel.link_files_aaf (file_id, master_mob_id) VALUES (?, ?)",
                              {file, i < 2 ? master : otherMaster}));
            if (i == 0)
                QVERIFY(!SQL::Capture::chunksShareMasterMobID(capture));
            if (i == 1)
                QVERIFY(SQL::Capture::chunksShareMasterMobID(capture));
        }
        QVERIFY(!SQL::Capture::chunksShareMasterMobID(capture));
        // A record without a chunk group answers false as well.
        Quarn::CaptureData none;
        QVERIFY(!SQL::Capture::chunksShareMasterMobID(none));
    }
};

// The .moc file included below has to come after the class: Q_OBJECT stands in a .cpp here, and
// the code moc generates needs the full class definition.
RIZIVE_TEST(CaptureRowsTest)
#include "CaptureRowsTest.moc"
