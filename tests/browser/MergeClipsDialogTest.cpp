/*
 * Drives the merge clips dialog through its widgets, found by object name, and compares its table,
 * message and OK button, then the rows in the test database. Helpers store a capture with its
 * chunk group, join a clip to it and wrap clips as the entries that the dialog takes. Every test
 * calls setEntries() before updateClipList(), which brings the table up to date. Tests that need
 * captures store their own, under project names and clip ids that do not repeat within the
 * process.
 */
#include "browser/assets/MergeClipsDialog.h"

#include "MetaDataPanelsFixture.h"
#include "assets/clip/Clip.h"
#include "database/capture/CaptureRows.h"
#include "database/connection/Connection.h"
#include "database/log/LogMoveRows.h"
#include "database/query/Queries.h"
#include "records/clip/ClipData.h"
#include "records/clip/ClipMetaData.h"
#include "records/essence/VideoEssenceData.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>
#include <QtGui/QStandardItemModel>
#include <QtNetwork/QHostAddress>
#include <QtTest/QTest>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace MergeClipsTesting {

// The name under which the test database is opened in initTestCase(). The statements written out
// in the tests pass it along, while the SQL:: calls take no connection.
const QString mergeConnection = QStringLiteral("corvanel");
// At 25 frames per second the frame field runs from 0 to 24, so a clip of 25 frames lasts one
// second.
const Media::FrameRate mergeRate(25, 1, false);

Media::Timecode mergeTc(int h, int m, int s, int f, const Media::FrameRate& rate = mergeRate)
{
    return Media::Timecode(h, m, s, f, rate);
}

// Gives each process a block of 1000 ids, so that runs side by side on one database seldom meet.
// Process 1234 starts at 1601234001. The highest block starts at 1699999000, which still fits a
// 32-bit int. Ids after the 1000th of a process run into the next block.
int mergeTestClipId()
{
    static int serial = 0;
    return 1600000000 + int(QCoreApplication::applicationPid() % 100000) * 1000 + ++serial;
}

// Joins the process id and a counter, as in merge-1234-1. The merge test finds its new capture by
// project alone, so two captures must not share a name.
QString uniqueProject()
{
    static int serial = 0;
    return QStringLiteral("merge-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
}

// A capture with a chunk group of its own, in the database.
Quarn::CaptureData storedCapture(const QString& source = QStringLiteral("camera"))
{
    Quarn::CaptureData capture;
    capture.setProject(uniqueProject());
    capture.setTape(QStringLiteral("tape"));
    capture.setSource(source);
    SQL::Capture::createCapture(capture);
    // The group is added to the capture created just before, so the order of the two calls
    // matters. Callers get the capture that this call returns, not the local one.
    return SQL::Capture::createCaptureGroup(capture, source);
}

// A live clip of `frames` frames from start, added to the capture in the database.
Quarn::ClipPtr capturedClip(const QString& name, const Media::Timecode& start, int frames, Quarn::CaptureData& capture)
{
    Quarn::ClipData record;
    record.setClipID(mergeTestClipId());
    record.assetData().setAssetID(record.clipID());
    record.assetData().setAssetType(3);
    record.metadata().setClipName(name);
    record.metadata().setUuid(QUuid::createUuid());
    Quarn::VideoEssenceData video;
    video.setFrameRate(start.frameRate());
    video.setTimecodeStart(start);
    // The end is the last frame inside the clip: 25 frames from 10:00:00:00 end at 10:00:00:24. A
    // clip that follows without a gap therefore starts at endTimecode() plus one frame.
    video.setTimecodeEndFromFrameCount(frames);
    record.setVideoEssences({video});
    // The record takes the capture only when the database has accepted the clip. Otherwise the
    // clip is still returned, but without a capture.
    if (capture.isValid() && SQL::Capture::addClipToCapture(capture, record.clipID(), true))
        record.setCapture(capture);
    record.clearSetFields();
    return Quarn::Clip::clipForRecord(record);
}

// The view has to exist under this name. The cast gives null when the view has no model or one of
// another type, and rowsOf() then returns an empty list.
QStandardItemModel* tableModel(const MergeClipsDialog& dialog)
{
    return qobject_cast<QStandardItemModel*>(dialog.findChild<QTableView*>(QStringLiteral("clipsTable"))->model());
}

// Each row as "name start end".
QStringList rowsOf(const MergeClipsDialog& dialog)
{
    QStringList rows;
    QStandardItemModel* model = tableModel(dialog);
    for (int row = 0; model && row < model->rowCount(); ++row)
        rows.append(QStringLiteral("%1 %2 %3")
                        .arg(model->item(row, 0)->text(), model->item(row, 1)->text(), model->item(row, 2)->text()));
    return rows;
}

QString messageOf(const MergeClipsDialog& dialog)
{
    return dialog.findChild<QLabel*>(QStringLiteral("message"))->text();
}

// Looked up as the standard OK button of the box, so its label does not matter.
QPushButton* okButton(const MergeClipsDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>(QStringLiteral("dialogButtons"))->button(QDialogButtonBox::Ok);
}

// Order and duplicates are kept, because the dialog starts from the first entry and one test
// passes the same clip twice.
QList<AssetEntry> entriesOf(const QList<Quarn::ClipPtr>& clips)
{
    QList<AssetEntry> entries;
    for (const Quarn::ClipPtr& clip : clips)
        entries.append(AssetEntry(clip));
    return entries;
}

// Runs a statement with a single integer result. Besides counts, the tests read a chain id, a
// chunk index and a highest log entry id through it.
int countOf(const QString& statement, const QList<QVariant>& values)
{
    return executeSingleIntResultQuery(statement, mergeConnection, values);
}

} // namespace MergeClipsTesting

using namespace MergeClipsTesting;

// The merge clips dialog over clips whose captures live in the test database: the order from the start
// timecode across midnight, the gaps that block a merge, the merge itself read back, and failures shown.
class MergeClipsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        // A skip in initTestCase() skips the whole class, so a machine without a database server
        // reports no failures.
        if (!BrowserTest::useTestDatabase(mergeConnection))
            QSKIP("no database server");
        // A trial write, so that a database which cannot store a capture shows up here and not in
        // the middle of a test.
        QVERIFY(storedCapture().isValid());
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // The clips are ordered from the first selected clip's start, counting across midnight.
    void ordersFromTheStartAcrossMidnight()
    {
        Quarn::CaptureData capture = storedCapture();
        const Quarn::ClipPtr late = capturedClip(QStringLiteral("late"), mergeTc(23, 0, 0, 0), 25, capture);
        const Quarn::ClipPtr early = capturedClip(QStringLiteral("early"), mergeTc(0, 10, 0, 0), 25, capture);
        const Quarn::ClipPtr middle = capturedClip(QStringLiteral("middle"), mergeTc(23, 30, 0, 0), 25, capture);
        MergeClipsDialog dialog;
        // The clip "late" is passed twice and has to show once. As the first entry it sets the
        // start at 23:00, from where "middle" is 30 minutes away and "early" 70 minutes, which
        // gives the order below.
        dialog.setEntries(entriesOf({late, early, middle, late}));
        dialog.updateClipList();
        dialog.show();
        // A gap runs from the frame after one clip to the frame before the next. "late" ends at
        // 23:00:00:24 and "middle" starts at 23:30:00:00, so the gap is 23:00:01:00 to
        // 23:29:59:24. The second gap passes midnight in the same way.
        QCOMPARE(rowsOf(dialog),
                 (QStringList{
                     QStringLiteral("late 23:00:00:00 23:00:00:24"), QStringLiteral("Gap 23:00:01:00 23:29:59:24"),
                     QStringLiteral("middle 23:30:00:00 23:30:00:24"), QStringLiteral("Gap 23:30:01:00 00:09:59:24"),
                     QStringLiteral("early 00:10:00:00 00:10:00:24")}));
        // Row 1 is the first gap; italics set it apart from the clips.
        QVERIFY(tableModel(dialog)->item(1, 0)->font().italic());
        QCOMPARE(messageOf(dialog), QStringLiteral("Timecode gap between clips.Can't create Capture."));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("message"))->property("error").toBool());
        QVERIFY(!okButton(dialog)->isEnabled());
        // The project field is filled in from the capture that the clips already belong to.
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_project"))->text(), capture.project());

        // A new start timecode counts only once "Sort" is pressed.
        auto* startEdit = dialog.findChild<TimecodeEdit*>(QStringLiteral("startTimeEdit"));
        startEdit->setTimecode(mergeTc(0, 0, 0, 0));
        QCOMPARE(rowsOf(dialog).first(), QStringLiteral("late 23:00:00:00 23:00:00:24"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushButton_update")), Qt::LeftButton);
        // Counted from 00:00, "early" is 10 minutes away, "late" 23 hours and "middle" 23 and a
        // half, so the order turns round.
        QCOMPARE(rowsOf(dialog).first(), QStringLiteral("early 00:10:00:00 00:10:00:24"));
        QCOMPARE(rowsOf(dialog).last(), QStringLiteral("middle 23:30:00:00 23:30:00:24"));
    }

    void gaps_data()
    {
        // The number of free frames between the two clips; a negative number makes them overlap.
        QTest::addColumn<int>("framesBetween");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("adjacent") << 0
                                  << QStringList{QStringLiteral("one 10:00:00:00 10:00:00:24"),
                                                 QStringLiteral("two 10:00:01:00 10:00:01:24")};
        // The second clip starts at 10:00:01:01, so the gap is a single frame and its start and
        // end are equal.
        QTest::newRow("one frame apart") << 1
                                         << QStringList{QStringLiteral("one 10:00:00:00 10:00:00:24"),
                                                        QStringLiteral("Gap 10:00:01:00 10:00:01:00"),
                                                        QStringLiteral("two 10:00:01:01 10:00:02:00")};
        // The second clip starts four frames before the first one's end, at 10:00:00:20. The gap
        // row is worked out as for a real gap, so its end, 10:00:00:19, lies before its start,
        // 10:00:01:00. An overlap blocks the merge just as a gap does.
        QTest::newRow("overlapping") << -5
                                     << QStringList{QStringLiteral("one 10:00:00:00 10:00:00:24"),
                                                    QStringLiteral("Gap 10:00:01:00 10:00:00:19"),
                                                    QStringLiteral("two 10:00:00:20 10:00:01:19")};
    }
    void gaps()
    {
        QFETCH(int, framesBetween);
        QFETCH(QStringList, rows);
        Quarn::CaptureData capture = storedCapture();
        const Quarn::ClipPtr one = capturedClip(QStringLiteral("one"), mergeTc(10, 0, 0, 0), 25, capture);
        const Quarn::ClipPtr two
            = capturedClip(QStringLiteral("two"), one->endTimecode().addFrames(1 + framesBetween), 25, capture);
        MergeClipsDialog dialog;
        dialog.setEntries(entriesOf({one, two}));
        dialog.updateClipList();
        QCOMPARE(rowsOf(dialog), rows);
        QCOMPARE(okButton(dialog)->isEnabled(), framesBetween == 0);
        // Nothing was logged to the new capture, so both numbers in the message are 0.
        if (framesBetween == 0)
            QCOMPARE(messageOf(dialog), QStringLiteral("Merging 0 Log Entries and 0 Markers into new Capture."));
    }

    void nothingToMerge()
    {
        MergeClipsDialog dialog;
        // Neither entry counts as a clip. They are passed over without a row, and the dialog says
        // that there is nothing to work on.
        dialog.setEntries({BrowserTest::metaDataTestFile(mergeTestClipId()), AssetEntry()});
        dialog.updateClipList();
        QCOMPARE(rowsOf(dialog), QStringList());
        QCOMPARE(messageOf(dialog), QStringLiteral("No clips to create capture from.Can't create Capture."));
        QVERIFY(!okButton(dialog)->isEnabled());
    }

    // Two adjacent clips of two captures become one capture with the typed project, tape and source,
    // holding both clips in order with all log entries and markers; the old captures are gone.
    void mergesIntoOneCapture()
    {
        Quarn::CaptureData first = storedCapture(QStringLiteral("deck"));
        Quarn::CaptureData second = storedCapture(QStringLiteral("deck"));
        const Quarn::ClipPtr a = capturedClip(QStringLiteral("a"), mergeTc(23, 59, 59, 0), 25, first);
        // "a" ends at 23:59:59:24, the last frame of the day, so one frame more wraps to
        // 00:00:00:00. The two clips are adjacent only when counted across midnight.
        const Quarn::ClipPtr b = capturedClip(QStringLiteral("b"), a->endTimecode().addFrames(1), 50, second);
        // Two log entries go to the first capture and one to the second, the only marker to the
        // second. The totals of 3 and 1 can come out only if both captures are counted.
        QVERIFY(executeQuery(QStringLiteral("INSERT INTO corvanel.logging (chain_id) VALUES (?), (?), (?)"),
                             mergeConnection, {first.captureID(), first.captureID(), second.captureID()}));
        QVERIFY(executeQuery(QStringLiteral("INSERT INTO corvanel.markers (chain_id) VALUES (?)"), mergeConnection,
                             {second.captureID()}));

        MergeClipsDialog dialog;
        // With "b" first, sorting starts at 00:00:00:00 and puts "a" at the end of the day, with
        // almost 24 hours of gap between them. The merge is possible only after the new start
        // time.
        dialog.setEntries(entriesOf({b, a}));
        dialog.updateClipList();
        dialog.show();
        QCOMPARE(
            rowsOf(dialog),
            (QStringList{QStringLiteral("b 00:00:00:00 00:00:01:24"), QStringLiteral("Gap 00:00:02:00 23:59:58:24"),
                         QStringLiteral("a 23:59:59:00 23:59:59:24")}));
        // Starting from the earlier clip puts the pair together across midnight.
        dialog.findChild<TimecodeEdit*>(QStringLiteral("startTimeEdit"))->setTimecode(mergeTc(23, 59, 59, 0));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushButton_update")), Qt::LeftButton);
        QCOMPARE(messageOf(dialog), QStringLiteral("Merging 3 Log Entries and 1 Markers into new Capture."));
        const QString project = uniqueProject();
        // The blanks around the three typed texts must not reach the database: the queries below
        // look for the texts without them.
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_project"))->setText(QStringLiteral("  ") + project + " ");
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_tape"))->setText(QStringLiteral(" tape 9 "));
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_source"))->setText(QStringLiteral(" cam b"));
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // The new capture is found by its typed project, and the id read here serves all the
        // checks that follow.
        const int chain = countOf(QStringLiteral("SELECT chain_id FROM corvanel.chains WHERE project = ?"), {project});
        QVERIFY(chain > 0);
        QCOMPARE(executeSingleStringResultQuery(QStringLiteral("SELECT tape FROM corvanel.chains WHERE chain_id = ?"),
                                                mergeConnection, {chain}),
                 QStringLiteral("tape 9"));
        // The source is read from the chunk group and not from the chain, so the query goes
        // through the link table.
        QCOMPARE(executeSingleStringResultQuery(
                     QStringLiteral("SELECT source FROM corvanel.chunk_groups JOIN corvanel.link_chains_groups USING "
                                    "(chunk_group_id) WHERE chain_id = ?"),
                     mergeConnection, {chain}),
                 QStringLiteral("cam b"));
        // The clips stand in the sorted order, "a" before "b", although "b" was selected first.
        QCOMPARE(SQL::Capture::clipIDsForCapture(chain), (QList<int>{a->clipId(), b->clipId()}));
        QCOMPARE(countOf(QStringLiteral("SELECT chunk_index FROM corvanel.link_chunk_groups_files WHERE clip_id = ?"),
                         {b->clipId()}),
                 1);
        QCOMPARE(SQL::Logging::logEntryCount(chain, 0), 3);
        QCOMPARE(SQL::Markers::markerCount(chain), 1);
        QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM corvanel.chains WHERE chain_id IN (?, ?)"),
                         {first.captureID(), second.captureID()}),
                 0);
    }

    void failedMergeStaysOpen_data()
    {
        // The first column says what the test database is to refuse, the second how the message
        // has to begin.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("told");
        // The parenthesis stays open because this is only the beginning of the message, which goes
        // on after it.
        QTest::newRow("clip cannot join")
            << "link_chunk_groups_files"
            << "Failed to create new capture: the clip 'b' could not join the new capture "
               "(adding this clip to a capture is refused";
        // The second capture holds the only log entry, hence "1 of 1".
        QTest::newRow("log entry left behind")
            << "logging_held"
            << "Failed to create new capture: 1 of 1 log entries would have been left behind. The clips are left "
               "as they were.";
    }
    // A merge the database refuses, or one that would leave a log entry behind, changes nothing and
    // keeps the dialog open with the failure and why.
    void failedMergeStaysOpen()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, told);
        Quarn::CaptureData first = storedCapture();
        Quarn::CaptureData second = storedCapture();
        const Quarn::ClipPtr a = capturedClip(QStringLiteral("a"), mergeTc(1, 0, 0, 0), 25, first);
        const Quarn::ClipPtr b = capturedClip(QStringLiteral("b"), a->endTimecode().addFrames(1), 25, second);
        QVERIFY(executeQuery(QStringLiteral("INSERT INTO corvanel.logging (chain_id) VALUES (?)"), mergeConnection,
                             {second.captureID()}));
        // Picks the row to be refused. For the log case it is the highest entry id of the second
        // capture, which is the entry just inserted; otherwise it is clip "b", the second of the
        // pair.
        const int heldRow = refusal == QLatin1String("logging_held")
            ? countOf(QStringLiteral("SELECT MAX(log_entry_id) FROM corvanel.logging WHERE chain_id = ?"),
                      {second.captureID()})
            : b->clipId();
        // Entered only now, after "b" has joined its own capture, because the refusal is about
        // adding this clip to a capture.
        QVERIFY(executeQuery(QStringLiteral("INSERT INTO corvanel.refused_rows (table_name, row_id) VALUES (?, ?)"),
                             mergeConnection, {refusal, heldRow}));

        MergeClipsDialog dialog;
        dialog.setEntries(entriesOf({a, b}));
        dialog.updateClipList();
        dialog.show();
        // The clips are adjacent, so the dialog offers the merge; the refusal comes to light only
        // when it is tried.
        QVERIFY(okButton(dialog)->isEnabled());
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // A dialog's result starts as Rejected, so this shows that it was not accepted, and the
        // visibility check above that it was not closed either.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The message says what failed, and that nothing changed.
        QVERIFY2(messageOf(dialog).startsWith(told), qPrintable(messageOf(dialog)));
        // Only the two ends of the message are compared, which leaves room for a reason in
        // between. In the log entry case the expected beginning already covers this ending.
        QVERIFY2(messageOf(dialog).endsWith(QLatin1String(". The clips are left as they were.")),
                 qPrintable(messageOf(dialog)));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("message"))->property("error").toBool());
        // Each clip is still in its old capture and nowhere else, and the log entry has stayed
        // too, so no half of a merge is left in the database.
        QCOMPARE(SQL::Capture::clipIDsForCapture(first.captureID()), QList<int>{a->clipId()});
        QCOMPARE(SQL::Capture::clipIDsForCapture(second.captureID()), QList<int>{b->clipId()});
        QCOMPARE(SQL::Logging::logEntryCount(second.captureID(), 0), 1);
        BrowserTest::savePanelShot(&dialog, QStringLiteral("merge-clips-failed"));
    }

private:
    // Made in initTestCase() and freed in cleanupTestCase(), so it lasts through all tests but
    // does not wait for the test object to go.
    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
};

RIZIVE_TEST(MergeClipsDialogTest)
#include "MergeClipsDialogTest.moc"
