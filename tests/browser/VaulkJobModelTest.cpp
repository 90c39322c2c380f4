/*
 * Tests the job's item model without a view: drops, displayed states, edits, item flags and
 * removal are called on the model and checked against the job. Most tests start from Checked,
 * which ties a job of three clips to a model watched by CheckedModel, and cleanup() fails a test
 * function if that watcher noted a complaint. Drops and restore states are table driven, with the
 * _data function naming the columns that the test fetches. One test sends notices through the
 * restore server, which is started once and shared.
 */
#include "browser/sequences/VaulkJobModel.h"

#include "EntryListsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "browser/sequences/DropPayloads.h"
#include "records/session/JobState.h"
#include "testing/TestRegistry.h"
#include "tests/archive/RestoreServerFixture.h"
#include "widgets/delegates/MediaMetaDataRoles.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtGui/QColor>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace EntryListsTest;

namespace VaulkJobModelTests {

using S = Testing::StandInVaulkServer;

// What each row of the job restores: "clip<id> <in>-<out>", "image<id>" or "file<id>".
QStringList restoreJobRows(const Vaulk::VaulkJobPtr& job)
{
    // Tries clip, image and file in that order. An entry with none of them adds no text, so the
    // list comes out shorter and the comparison fails.
    QStringList rows;
    for (const Vaulk::VaulkJobEntry& entry : job->entries()) {
        if (entry.clip())
            rows << QStringLiteral("clip%1 %2-%3")
                        .arg(entry.clip()->clipId())
                        .arg(entry.inPoint().toString(), entry.outPoint().toString());
        else if (entry.image())
            rows << QStringLiteral("image%1").arg(entry.image()->essenceId());
        else if (entry.file())
            rows << QStringLiteral("file%1").arg(entry.file()->fileId());
    }
    return rows;
}

// The fixture's clips: 250 frames from 10:00:00:00, ending on the last of them.
QString wholeClipRange(int clipId)
{
    // At 25 frames a second, 250 frames are numbered 0 to 249, and 249 = 9 * 25 + 24, so the last
    // one is 10:00:09:24. The out point is the last frame itself, not the one after it.
    return QStringLiteral("clip%1 10:00:00:00-10:00:09:24").arg(clipId);
}

// Lays out a notice as job id, the 16 raw bytes of the item's UUID without a length in front, then
// the value. The value is a state in one notice and a percentage in the other.
QByteArray restoreItemNotice(int jobId, const QUuid& item, qint32 value)
{
    return S::streamed(qint32(jobId)) + item.toRfc4122() + S::streamed(value);
}

} // namespace VaulkJobModelTests

using namespace VaulkJobModelTests;

class VaulkJobModelTest : public QObject
{
    Q_OBJECT

    RestoreServerFixture m_restore;

    // Holds the rows most tests count on: 0, 1 and 2 are clips 21, 22 and 23, so the next entry
    // appended is row 3.
    struct Checked
    {
        EntryFixture fixture;
        Vaulk::VaulkJobPtr job{new Vaulk::VaulkJob};
        VaulkJobModel model;
        // Declared after the model it points to, so it is destroyed before it.
        CheckedModel check{&model};

        Checked()
        {
            for (int clipId : {21, 22, 23})
                job->addEntry(fixture.clip(clipId), Media::Timecode(), Media::Timecode(), -1);
            // Set after the job is filled, so the model starts with three rows and spies made
            // later do not see the setup.
            model.setJob(job);
        }
    };

private slots:
    // Whatever a test did, the model kept the item model contract.
    void cleanup() { QCOMPARE(CheckedModel::complaints(), QStringList()); }

    // If the server does not start, Qt Test skips the test functions, so none of them runs without
    // it.
    void initTestCase() { QVERIFY(m_restore.start()); }

    void cleanupTestCase() { m_restore.stop(); }

    // Dropped entries go after the row dropped on in payload order, or at the end; a clip range, image
    // or file the job holds already is refused with its reason; entries of a sequence are added even
    // when their key is the id of one of the job's entries.
    void drops_data()
    {
        // The payload picks the kind of mime data that drops() builds from the items. A row of -1
        // means a drop below the last row, and errors are listed in the order they are reported.
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<int>("onRow");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("errors");
        const QString a = wholeClipRange(21), b = wholeClipRange(22), c = wholeClipRange(23);
        // Dropping on row 1 inserts from row 2 on, so the three clips land between clips 22 and
        // 23.
        QTest::newRow("clips on row 1 keep their order")
            << "clips" << QList<int>{24, 25, 26} << 1
            << QStringList{a, b, wholeClipRange(24), wholeClipRange(25), wholeClipRange(26), c} << QStringList{};
        // The ids come in falling order to show that the payload's order is kept and not sorted.
        QTest::newRow("clips below the last row")
            << "clips" << QList<int>{25, 24} << -1 << QStringList{a, b, c, wholeClipRange(25), wholeClipRange(24)}
            << QStringList{};
        // The first 24 is added and 22 is refused. The second 24 is refused too, because the check
        // also sees what this same drop has just added. That makes two errors and one new row.
        QTest::newRow("the same clip range again")
            << "clips" << QList<int>{24, 22, 24} << 0 << QStringList{a, wholeClipRange(24), b, c}
            << QStringList{"Clip is already in Restore list", "Clip is already in Restore list"};
        // A duplicate is the same clip with the same range. Seconds 1 to 2 of clip 22 differ from
        // its whole range, so the entry is accepted.
        QTest::newRow("the same clip with another range")
            << "mark" << QList<int>{22} << 0 << QStringList{a, "clip22 10:00:01:00-10:00:02:00", b, c} << QStringList{};
        QTest::newRow("images") << "images" << QList<int>{700, 701, 700} << 2
                                << QStringList{a, b, c, "image700", "image701"}
                                << QStringList{"Image is already in Restore list"};
        QTest::newRow("files") << "files" << QList<int>{800, 800} << -1 << QStringList{a, b, c, "file800"}
                               << QStringList{"File is already in Restore list"};
        // The record's key equals the id of the job's entry 0, yet the drop must add a new row and
        // neither move nor refuse anything.
        QTest::newRow("sequence entry whose key is a job entry's id")
            << "entries" << QList<int>{25} << 2 << QStringList{a, b, c, "clip25 10:00:01:00-10:00:02:00"}
            << QStringList{};
        QTest::newRow("log entry") << "log" << QList<int>{24} << 0
                                   << QStringList{a, "clip24 10:00:01:00-10:00:02:00", b, c} << QStringList{};
        // Such ids are skipped with a warning in the log; the job stays as it is and no error
        // signal is expected.
        QTest::newRow("ids no server gives")
            << "clips" << QList<int>{-1, 0} << 0 << QStringList{a, b, c} << QStringList{};
    }

    void drops()
    {
        // The names and types fetched here must match the columns added in drops_data().
        QFETCH(QString, payload);
        QFETCH(QList<int>, items);
        QFETCH(int, onRow);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, errors);
        Checked f;
        QSignalSpy reported(&f.model, &VaulkJobModel::error);
        std::unique_ptr<QMimeData> mime;
        if (payload == "clips") {
            mime.reset(entryClipIdDrop(items));
            // Expects one warning for each bad id. Qt Test fails the function if an announced
            // message does not come, so this also checks that the warning is given.
            for (int id : items)
                if (id <= 0)
                    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ignoring the id (-1|0) of"));
        } else if (payload == "mark") {
            mime.reset(entryClipMarkDrop(items.first(), entryTc(10, 0, 1, 0), entryTc(10, 0, 2, 0)));
        } else if (payload == "images") {
            // The payload carries bare ids, so the fixture is asked for the images before the drop
            // has to resolve them.
            for (int id : items)
                f.fixture.image(id);
            mime.reset(entryIdDrop(Browser::DropPayloads::imageIdListFormat, items));
        } else if (payload == "files") {
            for (int id : items)
                f.fixture.file(id);
            mime.reset(entryIdDrop(Browser::DropPayloads::fileIdListFormat, items));
        } else if (payload == "log") {
            mime.reset(
                entryLogEntryDrop(items.first(), entryTc(10, 0, 1, 0), entryTc(10, 0, 2, 0), QStringLiteral("logged")));
        } else {
            Browser::DropPayloads::EntryRecord record;
            record.clipId = items.first();
            record.in = entryTc(10, 0, 1, 0);
            record.out = entryTc(10, 0, 2, 0);
            record.name = QStringLiteral("from a sequence");
            // Takes the id from the live job, since the clash with an existing entry is the point
            // of this case.
            record.key = f.job->entry(0).id();
            mime.reset(new QMimeData);
            mime->setData(Browser::DropPayloads::sequenceEntryListFormat,
                          Browser::DropPayloads::writeSequenceEntryList({record}));
        }
        // Row and column -1 with a valid parent is Qt's way of saying "dropped on this item"; with
        // an invalid parent it means the empty area below the rows.
        const bool read = f.model.dropMimeData(mime.get(), Qt::CopyAction, -1, -1,
                                               onRow >= 0 ? f.model.index(onRow, 0) : QModelIndex());
        // The result tells whether the payload could be read, not whether something was added:
        // {24, 22, 24} gives true despite two refusals, while {-1, 0} gives false.
        QCOMPARE(read, !items.isEmpty() && !items.contains(0));
        QCOMPARE(restoreJobRows(f.job), rows);
        QStringList seen;
        // The reason is the signal's first argument. Comparing the whole list checks both number
        // and order.
        for (const QList<QVariant>& signal : reported)
            seen << signal.first().toString();
        QCOMPARE(seen, errors);
        // Dropped on row 2, the entry is row 3, and it must show the name from the record instead
        // of the clip's own.
        if (payload == "entries")
            QCOMPARE(f.model.index(3, VaulkJobModel::NameColumn).data().toString(), QStringLiteral("from a sequence"));
    }

    // The restore state column, by state and progress.
    void restoreStates_data()
    {
        // The text is what the cell displays; the percent is its user role, where -1 stands for no
        // percentage.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");
        QTest::newRow("none") << 0 << -1 << "Configuring" << -1;
        // Progress is ignored outside the running state: 5 shows up neither in the text nor in the
        // user role.
        QTest::newRow("configuring") << int(JobConfiguring) << 5 << "Configuring" << -1;
        QTest::newRow("pending") << int(JobConfigured) << 0 << "Pending" << -1;
        QTest::newRow("about to start") << int(JobPending) << 0 << "About to start" << -1;
        QTest::newRow("in progress at 42") << int(JobInProgress) << 42 << "In Progress (42%)" << 42;
        // Running without a known progress has its own text, spelled with a small p, and no
        // percentage in brackets.
        QTest::newRow("in progress without one") << int(JobInProgress) << -1 << "In progress" << -1;
        QTest::newRow("complete") << int(JobComplete) << 100 << "Complete" << -1;
        // The 30 percent reached before the failure is no longer shown.
        QTest::newRow("failed") << int(JobFailed) << 30 << "Failed" << -1;
    }

    void restoreStates()
    {
        QFETCH(int, state);
        QFETCH(int, progress);
        QFETCH(QString, text);
        QFETCH(int, percent);
        Checked f;
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        // The setters take the entry's id, not its row.
        const int id = f.job->entry(1).id();
        f.job->setEntryRestoreState(id, JobState(state));
        f.job->setEntryProgress(id, progress);
        // For state 0 with progress -1 the calls may change nothing, so no signal is demanded in
        // that case.
        if (state != 0)
            QVERIFY(!changed.isEmpty());
        const QModelIndex cell = f.model.index(1, VaulkJobModel::ProgressColumn);
        QCOMPARE(cell.data().toString(), text);
        QCOMPARE(cell.data(Qt::UserRole).toInt(), percent);
        // The column cannot be edited, so it has no edit value even while it shows a text.
        QCOMPARE(cell.data(Qt::EditRole), QVariant());
    }

    // The archive server's notices about a running restore reach the row.
    void progressFromTheArchiveServer()
    {
        Checked f;
        // The server creates the job, so that the id set below is one it knows when update() is
        // called.
        const int jobId = m_restore.proxy->createRestoreJob();
        QVERIFY(jobId > 0);
        f.job->setId(jobId);
        f.job->setRestoreLocation(QStringLiteral("Content"), false);
        QVERIFY(f.job->update());
        // Read after update(), when the entry must have its item id; the notices name the item by
        // that id and not by its row.
        const QUuid item = f.job->entry(2).restoreItemId();
        QVERIFY(!item.isNull());
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        // The state goes first because a percentage is shown only for an entry in progress.
        m_restore.vaulk.sendSignal(S::SignalItemStateChanged, restoreItemNotice(jobId, item, qint32(JobInProgress)));
        m_restore.vaulk.sendSignal(S::SignalItemProgressChanged, restoreItemNotice(jobId, item, 40));
        const QModelIndex cell = f.model.index(2, VaulkJobModel::ProgressColumn);
        // The notices arrive through the event loop, so the cell is polled for up to five seconds
        // instead of being read once.
        QTRY_COMPARE_WITH_TIMEOUT(cell.data().toString(), QStringLiteral("In Progress (40%)"), 5000);
        QCOMPARE(cell.data(Qt::UserRole).toInt(), 40);
        QVERIFY(!changed.isEmpty());
        // The last change must name row 2, the row of the item in the notice.
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 2);
    }

    // The archive status, the entryBackup and the media space of a row.
    void assetColumns()
    {
        Checked f;
        const QDateTime diskDay(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC);
        const QDateTime tapeDay(QDate(2024, 4, 2), QTime(8, 0), Qt::UTC);
        // One backup of each kind: 901 is shown as "Disk", 902 by its tape names "T1, T2". The
        // tape backup is last, so it is the default.
        const QList<Quarn::BackupLocationData> backups{entryBackup(901, 1, diskDay),
                                                       entryBackup(902, 2, tapeDay, {"T1", "T2"})};
        const Quarn::ClipPtr backedUp
            = Quarn::Clip::clipForRecord(entryClipRecord(31, QStringLiteral("Sport"), true, backups));
        const Quarn::ClipPtr offline = Quarn::Clip::clipForRecord(entryClipRecord(32, QString(), false));
        // These become rows 3 and 4, after the three clips of Checked.
        f.job->addEntry(backedUp, Media::Timecode(), Media::Timecode(), -1);
        f.job->addEntry(offline, Media::Timecode(), Media::Timecode(), -1);
        // Asks the model anew on each call, so a check after setData() sees the new value.
        const auto cell
            = [&](int row, int column, int role = Qt::DisplayRole) { return f.model.index(row, column).data(role); };
        // The dates are stored in UTC but shown in local time and in the system's long format, so
        // the expected text is built the same way to hold on any machine.
        const QString diskText
            = QStringLiteral("Disk - ") + QLocale::system().toString(diskDay.toLocalTime(), QLocale::LongFormat);
        const QString tapeText
            = QStringLiteral("T1, T2 - ") + QLocale::system().toString(tapeDay.toLocalTime(), QLocale::LongFormat);

        // No entryBackup chosen: the asset's last one.
        QCOMPARE(cell(3, VaulkJobModel::BackupColumn).toString(), tapeText);
        // The two lists run in parallel: 901 belongs to diskText and 902 to tapeText.
        QCOMPARE(cell(3, VaulkJobModel::BackupColumn, VaulkJobModel::BackupLocationIdsRole).toList(),
                 (QVariantList{901, 902}));
        QCOMPARE(cell(3, VaulkJobModel::BackupColumn, VaulkJobModel::BackupLocationTextsRole).toList(),
                 (QVariantList{diskText, tapeText}));
        // Uses setData()'s default role, which is the edit role. The choice must show up in the
        // job, in the displayed text and in the edit value.
        QVERIFY(f.model.setData(f.model.index(3, VaulkJobModel::BackupColumn), 901));
        QCOMPARE(f.job->entry(3).backupId(), 901);
        QCOMPARE(cell(3, VaulkJobModel::BackupColumn).toString(), diskText);
        QCOMPARE(cell(3, VaulkJobModel::BackupColumn, Qt::EditRole).toInt(), 901);
        // A clip without backups shows "N/A" and offers an empty list of ids.
        QCOMPARE(cell(4, VaulkJobModel::BackupColumn).toString(), QStringLiteral("N/A"));
        QCOMPARE(cell(4, VaulkJobModel::BackupColumn, VaulkJobModel::BackupLocationIdsRole).toList(), QVariantList());

        QCOMPARE(cell(3, VaulkJobModel::MediaSpaceColumn).toString(), QStringLiteral("Sport"));
        QCOMPARE(cell(4, VaulkJobModel::MediaSpaceColumn).toString(), QStringLiteral("---"));

        QCOMPARE(cell(3, VaulkJobModel::StatusColumn, Qt::ToolTipRole), QVariant());
        QCOMPARE(cell(3, VaulkJobModel::StatusColumn, Qt::ForegroundRole), QVariant());
        QVERIFY(cell(3, VaulkJobModel::StatusColumn).toString().contains(QStringLiteral("Archived")));
        // An archived clip has neither tooltip nor text colour; one that is not archived explains
        // itself in the tooltip and turns red.
        QCOMPARE(cell(4, VaulkJobModel::StatusColumn, Qt::ToolTipRole).toString(),
                 QStringLiteral("Clip has not been archived"));
        QCOMPARE(cell(4, VaulkJobModel::StatusColumn, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(cell(4, VaulkJobModel::StatusColumn).toString().startsWith(QStringLiteral("Offline")));

        // The entryBackup is editable with backups, or with a valid clip; the times only with a valid clip.
        const Quarn::ClipPtr unloaded = Quarn::Clip::clipForId(33, Quarn::Load::Queued);
        // Its loading is merely queued, so the clip is not valid yet. It becomes row 5, which must
        // not be editable in any of the columns checked.
        f.job->addEntry(unloaded, Media::Timecode(), Media::Timecode(), -1);
        for (int column : {VaulkJobModel::NameColumn, VaulkJobModel::StartColumn, VaulkJobModel::EndColumn,
                           VaulkJobModel::BackupColumn}) {
            QVERIFY(f.model.flags(f.model.index(3, column)).testFlag(Qt::ItemIsEditable));
            QVERIFY(!f.model.flags(f.model.index(5, column)).testFlag(Qt::ItemIsEditable));
        }
        for (int column : {VaulkJobModel::StatusColumn, VaulkJobModel::ProgressColumn, VaulkJobModel::ThumbColumn,
                           VaulkJobModel::MediaSpaceColumn})
            QVERIFY(!f.model.flags(f.model.index(3, column)).testFlag(Qt::ItemIsEditable));
        QCOMPARE(cell(3, VaulkJobModel::ThumbColumn, FileTypeRole).toString(), backedUp->fileExtension().toLower());
        QCOMPARE(cell(3, VaulkJobModel::ThumbColumn, StatusFlagsRole).toInt() & 0x1, 0x1);
    }

    // Edits reach the job's entry; a start the job refuses keeps the old one.
    void edits()
    {
        Checked f;
        // The name is stored as typed; the ampersand is not doubled here as it is in menu texts.
        QVERIFY(f.model.setData(f.model.index(0, VaulkJobModel::NameColumn), QStringLiteral("first & best")));
        QCOMPARE(f.job->entry(0).name(), QStringLiteral("first & best"));
        QVERIFY(
            f.model.setData(f.model.index(0, VaulkJobModel::StartColumn), QVariant::fromValue(entryTc(10, 0, 2, 0))));
        QCOMPARE(f.model.index(0, VaulkJobModel::StartColumn).data().toString(), QStringLiteral("10:00:02:00"));
        QVERIFY(f.model.setData(f.model.index(0, VaulkJobModel::EndColumn), QVariant::fromValue(entryTc(10, 0, 3, 0))));
        QCOMPARE(f.job->entry(0).outPoint(), entryTc(10, 0, 3, 0));
        // The entry now runs from second 2 to second 3, so a start at second 5 lies behind its
        // end. The job warns and keeps 10:00:02:00.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setEntryStart: timecode is before entry end"));
        f.model.setData(f.model.index(0, VaulkJobModel::StartColumn), QVariant::fromValue(entryTc(10, 0, 5, 0)));
        QCOMPARE(f.job->entry(0).inPoint(), entryTc(10, 0, 2, 0));
        QVERIFY(!f.model.setData(f.model.index(0, VaulkJobModel::StatusColumn), QStringLiteral("x")));
        // The name column itself is editable, but a write with the display role is refused.
        QVERIFY(!f.model.setData(f.model.index(0, VaulkJobModel::NameColumn), QStringLiteral("x"), Qt::DisplayRole));
    }

    // A running job takes no drops and no edits; its rows still drag.
    void readOnlyJob()
    {
        // Built by hand and not with Checked, because the job has to be running when the model
        // first gets it.
        EntryFixture fixture;
        Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
        Vaulk::RestoreJob record;
        record.id = 77;
        record.name = QStringLiteral("running");
        record.state = JobInProgress;
        Vaulk::RestoreItem item;
        item.id = QUuid::createUuid();
        item.clipId = 21;
        item.state = JobInProgress;
        item.progress = 10;
        record.items << item;
        job->setJobConfig(record);
        VaulkJobModel model;
        CheckedModel check(&model);
        model.setJob(job);
        QVERIFY(model.isReadOnly());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, VaulkJobModel::ProgressColumn).data().toString(), QStringLiteral("In Progress (10%)"));
        const std::unique_ptr<QMimeData> mime(entryClipIdDrop({22}));
        // A view should not get this far, as the flags already forbid the drop; a direct call is
        // still refused, with this warning.
        QTest::ignoreMessage(QtWarningMsg, "VaulkJobModel::dropMimeData on a read-only model - check itemFlags!");
        QVERIFY(!model.dropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex()));
        QCOMPARE(model.rowCount(), 1);
        // Compares the full set of flags, so an added edit or drop flag fails the test as surely
        // as a lost drag flag.
        QCOMPARE(model.flags(model.index(0, VaulkJobModel::NameColumn)),
                 Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren);
        // The invalid index stands for the area below the rows, where drops must be off as well.
        QVERIFY(!model.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled));
    }

    // Rows go one at a time and only with a valid asset; another job's changes are not followed.
    void removalAndFollowing()
    {
        Checked f;
        // A clip that is merely queued for loading becomes row 3, the entry without a valid asset.
        f.job->addEntry(Quarn::Clip::clipForId(34, Quarn::Load::Queued), Media::Timecode(), Media::Timecode(), -1);
        QTest::ignoreMessage(QtDebugMsg, "VaulkJobModel::removeRows: multi row removal not currently supported");
        // The request is refused as a whole: neither of the two rows is removed.
        QVERIFY(!f.model.removeRows(0, 2));
        QVERIFY(!f.model.removeRow(3));
        QVERIFY(f.model.removeRow(1));
        // Rows 0 and 1 are now clips 21 and 23. With the queued clip 34 after them, three of the
        // four rows are left.
        QCOMPARE(restoreJobRows(f.job).mid(0, 2), (QStringList{wholeClipRange(21), wholeClipRange(23)}));
        QCOMPARE(f.model.rowCount(), 3);
        // Rows enter through the job or a drop; an empty row cannot be inserted.
        QVERIFY(!f.model.insertRows(0, 1));

        QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
        // An entry added to the job is announced as a model reset, so the count of resets shows
        // whether the model follows a job.
        f.job->addEntry(f.fixture.clip(24), Media::Timecode(), Media::Timecode(), 0);
        QCOMPARE(resets.count(), 1);
        Vaulk::VaulkJobPtr other(new Vaulk::VaulkJob);
        f.model.setJob(other);
        QCOMPARE(resets.count(), 2);
        // The old job changes again, but the count stays at 2 and the model shows the new, empty
        // job.
        f.job->addEntry(f.fixture.clip(25), Media::Timecode(), Media::Timecode(), 0);
        QCOMPARE(resets.count(), 2);
        QCOMPARE(f.model.rowCount(), 0);
        // The job's drags carry files for editing applications only, none here.
        f.model.setJob(f.job);
        // With no files to offer, the result must be a null pointer and not an empty object.
        QVERIFY(!f.model.mimeData({f.model.index(0, 0)}));
        QCOMPARE(f.model.mimeTypes().size(), 7);
    }
};

RIZIVE_TEST(VaulkJobModelTest)
#include "VaulkJobModelTest.moc"
