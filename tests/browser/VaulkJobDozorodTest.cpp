/*
 * Drives a shown job pane through real Qt events (keys, context menus, drags, editors) and checks
 * what reaches the job or the screen. JobPane builds the job, hands it to the pane and offers
 * helpers that select rows, read the menu and list the job's entries. Built with a percentage, it
 * shows a running job instead, which the tests use to check that entries can no longer be removed.
 * The restore server is started once and shared by the test functions, while the aspect ratio
 * setting is reset before each of them.
 */
#include "browser/sequences/view/VaulkJobDozorod.h"

#include "EntryListsFixture.h"
#include "assets/clip/Clip.h"
#include "browser/sequences/VaulkJobModel.h"
#include "browser/sequences/view/VaulkJobView.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/session/JobState.h"
#include "testing/TestRegistry.h"
#include "tests/archive/RestoreServerFixture.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtCore/QtAlgorithms>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

#include <memory>

using namespace EntryListsTest;

namespace VaulkJobDozorodTests {

const Key jobPaneRatioKey = registerSettingsKey("playback/display-aspect-ratio");

// Declared here because JobPane's constructor calls it before its definition.
Vaulk::VaulkJobPtr runningJob(int percent);

// A shown pane over a job of clips 21, 22 and 31, where clip 31 has two backups; or over a job the
// archive server runs.
struct JobPane
{
    // Members are destroyed in reverse order, so the pane goes first, while the job and the
    // fixture still exist.
    EntryFixture fixture;
    Vaulk::VaulkJobPtr job{new Vaulk::VaulkJob};
    VaulkJobDozorod pane;

    // Any percentage from 0 up selects the running job, so JobPane(0) would be a running job
    // without progress; the default of -1 keeps the editable one.
    explicit JobPane(int runningPercent = -1)
    {
        const QDateTime day(QDate(2024, 5, 6), QTime(7, 0), Qt::UTC);
        // The order matters: backupEditor expects 912, the last in this list, when the chosen
        // backup is unknown.
        const Quarn::ClipPtr backedUp = Quarn::Clip::clipForRecord(entryClipRecord(
            31, QStringLiteral("News"), true, {entryBackup(911, 1, day), entryBackup(912, 1, day.addDays(1))}));
        // Gives rows 0, 1 and 2 for clips 21, 22 and 31; the tests address entries by these row
        // numbers.
        for (const Quarn::ClipPtr& clip : {fixture.clip(21), fixture.clip(22), backedUp})
            job->addEntry(clip, Media::Timecode(), Media::Timecode(), -1);
        // The swap comes before setJob(), so the pane is never given the three-clip job when a
        // running one is wanted.
        if (runningPercent >= 0)
            job = runningJob(runningPercent);
        pane.setJob(job);
        pane.resize(900, 500);
        pane.show();
    }

    VaulkJobView* view() const { return pane.view(); }
    QAbstractItemModel* model() const { return view()->model(); }

    void select(const QList<int>& rows)
    {
        // Select adds to what is selected already, so the old selection has to be cleared first.
        // The Rows flag widens column 0 to the whole row.
        view()->clearSelection();
        for (int row : rows)
            view()->selectionModel()->select(model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList menuTexts()
    {
        // Menus left from an earlier call would be found by findChild() below and give stale
        // texts.
        qDeleteAll(view()->findChildren<QMenu*>());
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                view()->viewport()->mapToGlobal(QPoint(20, 20)));
        // sendEvent() returns after the handler has run, so the menu must by then exist as a child
        // of the view. No menu gives an empty list.
        QApplication::sendEvent(view()->viewport(), &event);
        QStringList texts;
        if (QMenu* menu = view()->findChild<QMenu*>())
            for (QAction* action : menu->actions())
                texts << action->text();
        qDeleteAll(view()->findChildren<QMenu*>());
        return texts;
    }

    // Reads the job and not the model, so a test using it proves that the change got through to
    // the data.
    QStringList clipNames() const
    {
        QStringList names;
        for (const Vaulk::VaulkJobEntry& entry : job->entries())
            names << entry.name();
        return names;
    }
};

// A job the archive server runs: clip 21 in progress at the given percent.
Vaulk::VaulkJobPtr runningJob(int percent)
{
    Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
    Vaulk::RestoreJob record;
    record.id = 78;
    record.state = JobInProgress;
    Vaulk::RestoreItem item;
    item.id = QUuid::createUuid();
    item.clipId = 21;
    item.state = JobInProgress;
    item.progress = percent;
    // A copy, so whatever is not set again below matches the first item. The new id keeps the two
    // items distinct.
    Vaulk::RestoreItem waiting = item;
    waiting.id = QUuid::createUuid();
    waiting.clipId = 22;
    waiting.state = JobConfigured;
    waiting.progress = 0;
    record.items << item << waiting;
    job->setJobConfig(record);
    return job;
}

} // namespace VaulkJobDozorodTests

using namespace VaulkJobDozorodTests;

// Qt Test runs initTestCase() first, init() before each test function and cleanupTestCase() last.
class VaulkJobDozorodTest : public QObject
{
    Q_OBJECT

    RestoreServerFixture m_restore;

private slots:
    void initTestCase()
    {
        // QSignalSpy can record arguments of custom types only if they are registered, and
        // activation() reads such arguments back.
        qRegisterMetaType<Vaulk::VaulkJobPtr>();
        qRegisterMetaType<Vaulk::VaulkJobEntry>();
        qRegisterMetaType<Quarn::ClipPtr>();
        QVERIFY(m_restore.start());
    }

    void cleanupTestCase() { m_restore.stop(); }

    // Overwrites the ratio that rowHeights() leaves at the Override level, so the test order does
    // not matter.
    void init() { Settings::instance()->setValue(jobPaneRatioKey, QVariant(), Settings::Level::Override); }

    // Delete removes every selected entry, one at a time; on a running job nothing.
    void deleteKey()
    {
        JobPane p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        // Two rows that do not touch: once row 0 is gone, old row 2 is row 1, so removing by
        // remembered row numbers would miss clip 31.
        p.select({0, 2});
        p.view()->setFocus();
        QTest::keyClick(p.view(), Qt::Key_Delete);
        QCOMPARE(p.clipNames(), QStringList{"clip22"});
    }

    void deleteKeyOnARunningJob()
    {
        JobPane running(30);
        QVERIFY(QTest::qWaitForWindowExposed(&running.pane));
        running.select({0, 1});
        running.view()->setFocus();
        QTest::keyClick(running.view(), Qt::Key_Delete);
        QCOMPARE(running.model()->rowCount(), 2);
    }

    // The menu: nothing without a selection, no copy or paste, no removal on a running job.
    void menus()
    {
        JobPane p;
        // A single ampersand in a menu text marks a shortcut letter, so the menu has to double it:
        // "R&D take" is expected as "R&&D take".
        p.job->setEntryName(p.job->entry(1), QStringLiteral("R&D take"));
        QCOMPARE(p.menuTexts(), QStringList{});
        p.select({1});
        QCOMPARE(p.menuTexts(), (QStringList{"Remove 'R&&D take' from Job", "Open Parent Clip of 'R&&D take'"}));
        // With several rows selected the names are joined by commas, and the action for the parent
        // clip is no longer offered.
        p.select({0, 1, 2});
        QCOMPARE(p.menuTexts(), QStringList{"Remove 'clip21, R&&D take, clip31' from Job"});
    }

    void menuOfARunningJob()
    {
        JobPane running(30);
        running.select({0});
        QCOMPARE(running.menuTexts(), QStringList{"Open Parent Clip of 'clip21'"});
    }

    // The entryBackup editor lists the asset's backups and opens on the chosen one, or on the last when
    // the chosen one is not among them; a choice is written to the job.
    void backupEditor()
    {
        JobPane p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        // 4242 is neither 911 nor 912, so the editor has to fall back to the last backup, 912.
        p.job->setEntryBackup(p.job->entry(2), 4242);
        const QModelIndex cell = p.model()->index(2, VaulkJobModel::BackupColumn);
        p.view()->edit(cell);
        auto* combo = qobject_cast<QComboBox*>(p.view()->indexWidget(cell));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentData().toInt(), 912);
        QCOMPARE(combo->itemData(0).toInt(), 911);
        QVERIFY(combo->itemText(0).startsWith(QStringLiteral("Disk - ")));
        // Changing the index alone is not the commit; the Return key sent to the combo box is.
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Return);
        // Polled, because the commit may need a turn of the event loop. After it the editor must
        // be gone.
        QTRY_COMPARE(p.job->entry(2).backupId(), 911);
        QVERIFY(!p.view()->indexWidget(cell));
        p.view()->edit(cell);
        // Fetched again because the first combo box was closed; the old pointer must not be used
        // any more.
        combo = qobject_cast<QComboBox*>(p.view()->indexWidget(cell));
        QVERIFY(combo);
        QCOMPARE(combo->currentData().toInt(), 911);
    }

    // An entry restored at 30 percent shows a bar in the progress column; a pending one its text only.
    void progressBar()
    {
        JobPane p(30);
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        QCOMPARE(p.model()->index(0, VaulkJobModel::ProgressColumn).data(Qt::UserRole).toInt(), 30);
        QCOMPARE(p.model()->index(1, VaulkJobModel::ProgressColumn).data().toString(), QStringLiteral("Pending"));
        const QImage picture = p.view()->viewport()->grab().toImage();
        const auto barPixels = [&](int row) {
            // The bar fills the lower half of the cell, inset by four pixels.
            const QRect cell = p.view()->visualRect(p.model()->index(row, VaulkJobModel::ProgressColumn));
            // Samples two pixel lines well inside the bar. For a cell at 0,0 that is 100 wide and
            // 40 high, this gives x = 6, y = 20 + 5 = 25 and width = 30 - 10 = 20. The 30 has to
            // match the percentage given to JobPane.
            const QRect bar(cell.x() + 6, cell.y() + cell.height() / 2 + 5, cell.width() * 30 / 100 - 10, 2);
            QSet<QRgb> colours;
            // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in
            // both loops.
            for (int y = bar.top(); y <= bar.bottom(); ++y)
                for (int x = bar.left(); x <= bar.right(); ++x)
                    colours.insert(picture.pixel(x, y));
            return colours;
        };
        // Colours found in both rows, such as a shared background, drop out of the difference;
        // what remains comes from the bar.
        const QSet<QRgb> running = barPixels(0);
        const QSet<QRgb> pending = barPixels(1);
        // The bar's own colours appear only where an entry is restored.
        QVERIFY(!(running - pending).isEmpty());
    }

    // Rows follow the thumbnail column (column 2 here) and the display shape.
    void rowHeights()
    {
        JobPane p;
        Settings::instance()->setValue(jobPaneRatioKey, QStringLiteral("4:3"), Settings::Level::Override);
        // Both expected heights fit a picture 64 pixels wide in the 81 pixel column: 64 * 3 / 4 =
        // 48 and 64 * 9 / 16 = 36.
        p.view()->horizontalHeader()->resizeSection(VaulkJobModel::ThumbColumn, 81);
        QCOMPARE(p.view()->rowHeight(1), 48);
        p.view()->horizontalHeader()->resizeSection(VaulkJobModel::NameColumn, 300);
        QCOMPARE(p.view()->rowHeight(1), 48);
        // The new shape has to take effect on a pane already shown, without another column resize.
        Settings::instance()->setValue(jobPaneRatioKey, QStringLiteral("16:9"), Settings::Level::Override);
        QCOMPARE(p.view()->rowHeight(2), 36);
    }

    // Clips dragged onto a row land after it in their order; a clip range the job has is refused.
    void drops()
    {
        JobPane p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        QSignalSpy errors(&p.pane, &VaulkJobDozorod::error);
        // The events get a bare pointer, so this owner has to outlive all three. Clip 21 is the
        // one in the job already.
        std::unique_ptr<QMimeData> data(entryClipIdDrop({24, 25, 21}));
        const QPoint at = p.view()->visualRect(p.model()->index(0, VaulkJobModel::NameColumn)).center();
        // Enter, move and drop follow the order of a real drag, in which the view decides on
        // acceptance before the drop.
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p.view()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p.view()->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p.view()->viewport(), &drop);
        QCOMPARE(p.clipNames(), (QStringList{"clip21", "clip24", "clip25", "clip22", "clip31"}));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Clip is already in Restore list"));
    }

    // Activation asks for the entry, with Shift held for its clip.
    void activation()
    {
        JobPane p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        QSignalSpy entries(&p.pane, &VaulkJobDozorod::vaulkJobEntryActivated);
        QSignalSpy clips(&p.pane, &VaulkJobDozorod::clipActivated);
        const QModelIndex row1 = p.model()->index(1, VaulkJobModel::StatusColumn);
        // Emitted directly, so the test does not depend on which click or key the platform's style
        // uses for activation.
        emit p.view()->activated(row1);
        QCOMPARE(entries.count(), 1);
        QCOMPARE(entries.first().at(1).value<Vaulk::VaulkJobEntry>().id(), p.job->entry(1).id());
        // The signal carries no modifiers, so Shift has to be down as a key while it is emitted.
        // It is released afterwards so that later tests do not start with it held.
        QTest::keyPress(p.view(), Qt::Key_Shift, Qt::ShiftModifier);
        emit p.view()->activated(row1);
        QTest::keyRelease(p.view(), Qt::Key_Shift, Qt::NoModifier);
        QCOMPARE(entries.count(), 1);
        QCOMPARE(clips.count(), 1);
        QCOMPARE(clips.first().first().value<Quarn::ClipPtr>(), p.fixture.clip(22));
    }
};

RIZIVE_TEST(VaulkJobDozorodTest)
#include "VaulkJobDozorodTest.moc"
