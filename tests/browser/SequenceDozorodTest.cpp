/*
 * Drives a shown SequenceDozorod as a user would, through context menus, the clipboard, the
 * in-place editor, selection and drags, and checks the resulting sequence, view or signals. Each
 * test builds its own SequencePane, so edits to the sequence do not carry over to the next one.
 * The clipboard, the aspect-ratio setting and QuarnSignals are process-wide; init() resets the
 * first two before every test. Events are sent synchronously, so results can be checked right
 * after the call that causes them.
 */
#include "browser/sequences/view/SequenceDozorod.h"

#include "EntryListsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/sequences/DropPayloads.h"
#include "browser/sequences/SequenceModel.h"
#include "browser/sequences/view/SequenceView.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "logentries/undo/QuarnSignals.h"
#include "testing/TestRegistry.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QtAlgorithms>
#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

#include <memory>

using namespace EntryListsTest;

namespace SequenceDozorodTests {

const Key sequencePaneRatioKey = registerSettingsKey("playback/display-aspect-ratio");

// A pane over the fixture's sequence, shown, with every entry's clip loaded.
struct SequencePane
{
    // Declared before the pane, so it is built first and destroyed last; the pane shows this
    // fixture's sequence and must not outlive it.
    EntryFixture fixture;
    SequenceDozorod pane;

    SequencePane()
    {
        pane.setSequence(fixture.sequence());
        // Tall enough to leave free space under the rows, which dropOnRow needs for a drop below
        // the last one.
        pane.resize(800, 600);
        pane.show();
    }

    SequenceView* view() const { return pane.view(); }
    QAbstractItemModel* model() const { return view()->model(); }

    // Rows are selected one by one in the order given, and that order matters: the names in the
    // Remove text and the place where Paste inserts depend on which row was selected first.
    void select(const QList<int>& rows)
    {
        view()->clearSelection();
        for (int row : rows)
            view()->selectionModel()->select(model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The texts of the context menu the view shows now; empty when it shows none.
    QStringList menuTexts()
    {
        // An older menu would still be a child of the view, and findChild below could return it
        // instead of the new one.
        closeMenu();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                view()->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(view()->viewport(), &event);
        QMenu* menu = view()->findChild<QMenu*>();
        if (!menu)
            return {};
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        // The menu is left open so that menuAction can look up its actions; the caller or the next
        // call closes it.
        return texts;
    }

    // Deletes the menus at once, so an action obtained from menuAction must be used before another
    // menu is asked for.
    void closeMenu() { qDeleteAll(view()->findChildren<QMenu*>()); }

    // Opens a fresh menu and returns the first action whose text begins with the given words, or
    // null when there is no menu or no match. A prefix is enough because the full text can carry
    // entry names, as in "Remove 'entry 13, entry 11' from Sequence".
    QAction* menuAction(const QString& startsWith)
    {
        menuTexts();
        QMenu* menu = view()->findChild<QMenu*>();
        if (!menu)
            return nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(startsWith))
                return action;
        return nullptr;
    }

    // A drop of the payload on the middle of the row's cell (the row under the last one: below it),
    // through the view's own drag events.
    void dropOnRow(QMimeData* data, int row, Qt::DropAction action = Qt::CopyAction)
    {
        // Any row number from rowCount() up means the free space, so callers may pass a number
        // such as 99 without knowing how many rows there are.
        const QPoint at = row < model()->rowCount()
            ? view()->visualRect(model()->index(row, SequenceModel::NameColumn)).center()
            : QPoint(100, view()->viewport()->height() - 5);
        // Enter, move and drop come in the order of a real drag. The events do not own the
        // payload, so the caller keeps it alive during the call and frees it afterwards.
        QDragEnterEvent enter(at, action, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &enter);
        QDragMoveEvent move(at, action, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &move);
        QDropEvent drop(at, action, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &drop);
    }
};

// Reads the sequence itself rather than the model, so the tests check what was really changed and
// not just what the view shows.
QStringList paneSequenceNames(const Quarn::SequencePtr& sequence)
{
    QStringList names;
    for (const Quarn::SequenceEntry& entry : sequence->entries())
        names << entry.name();
    return names;
}

} // namespace SequenceDozorodTests

using namespace SequenceDozorodTests;

class SequenceDozorodTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The signal spies hold arguments as QVariant, and activation() reads entries and clips
        // back out of them, which needs these types registered.
        qRegisterMetaType<Quarn::SequencePtr>();
        qRegisterMetaType<Quarn::SequenceEntry>();
        qRegisterMetaType<Quarn::ClipPtr>();
    }

    void init()
    {
        QGuiApplication::clipboard()->clear();
        // An invalid value is also what rowHeights uses for "no ratio", so a ratio set by one data
        // row does not reach the next test.
        Settings::instance()->setValue(sequencePaneRatioKey, QVariant(), Settings::Level::Override);
    }

    // What the context menu offers, by selection, clipboard and lock; names with "&" stay text.
    void menus_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("nothing selected, entries on the clipboard")
            << QList<int>{} << true << false << QStringList{"Paste"};
        QTest::newRow("nothing selected, nothing on the clipboard") << QList<int>{} << false << false << QStringList{};
        // menus() names row 1 "Tom & Jerry". A menu takes a single "&" as the mark of a shortcut
        // letter, so the text must double it to show one.
        QTest::newRow("one row") << QList<int>{1} << false << false
                                 << QStringList{"Remove 'Tom && Jerry' from Sequence",
                                                "Open Parent Clip of 'Tom && Jerry'", "Copy"};
        // Names follow the order of selection, not of rows: row 2 is entry 13 and row 0 is entry
        // 11. Row 4 has no name and is passed over. With more than one row selected there is no
        // "Open Parent Clip".
        QTest::newRow("three rows, two named")
            << QList<int>{2, 4, 0} << true << false
            << QStringList{"Remove 'entry 13, entry 11' from Sequence", "Copy", "Paste"};
        QTest::newRow("one unnamed row") << QList<int>{4} << false << false
                                         << QStringList{"Remove entry", "Open Parent Clip", "Copy"};
        // Two names are listed in the case above, but with six the text names none of them.
        QTest::newRow("six named rows") << QList<int>{0, 1, 2, 3, 5, 6} << false << false
                                        << QStringList{"Remove entries from Sequence", "Copy"};
        // Entries are on the clipboard here, yet Paste is missing along with Remove: a read-only
        // sequence offers only what leaves it unchanged.
        QTest::newRow("read-only, one row")
            << QList<int>{0} << true << true << QStringList{"Open Parent Clip of 'entry 11'", "Copy"};
        QTest::newRow("read-only, nothing selected") << QList<int>{} << true << true << QStringList{};
    }

    void menus()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, clipboard);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, texts);
        SequencePane p;
        const Quarn::SequencePtr sequence = p.fixture.sequence();
        sequence->setEntryName(sequence->entryAt(1), QStringLiteral("Tom & Jerry"));
        // Row 4 has no clip and so no name; rows 5 and 6 are named after their clips.
        sequence->addEntry(Quarn::SequenceEntry(), -1);
        sequence->addEntry(p.fixture.clip(21), Media::Timecode(), Media::Timecode(), -1);
        sequence->addEntry(p.fixture.clip(22), Media::Timecode(), Media::Timecode(), -1);
        // The model makes the payload, so it has the format that Paste looks for. The clipboard
        // takes ownership of it.
        if (clipboard)
            QGuiApplication::clipboard()->setMimeData(
                qobject_cast<SequenceModel*>(p.model())->clipboardMimeData({p.model()->index(0, 0)}));
        // The owner decides whether the menu treats the sequence as read-only, so no separate flag
        // is set.
        if (readOnly)
            sequence->setOwner(QStringLiteral("bob"));
        // Selection has to follow the additions, since rows 4 to 6 do not exist before them.
        p.select(rows);
        QCOMPARE(p.menuTexts(), texts);
        p.closeMenu();
    }

    // Remove takes every selected row, one at a time; Copy and Paste add copies after the first
    // selected row.
    void removeCopyPaste()
    {
        SequencePane p;
        const Quarn::SequencePtr sequence = p.fixture.sequence();
        p.select({0, 2});
        QAction* remove = p.menuAction(QStringLiteral("Remove"));
        QVERIFY(remove);
        remove->trigger();
        // Entries 11 and 13 are gone. Once row 0 is removed, entry 13 moves up from row 2 to row
        // 1, so going on with the old row number would have taken entry 14 instead.
        QCOMPARE(paneSequenceNames(sequence), (QStringList{"entry 12", "entry 14"}));

        p.select({1});
        QAction* copy = p.menuAction(QStringLiteral("Copy"));
        QVERIFY(copy);
        copy->trigger();
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasFormat(Browser::DropPayloads::sequenceEntryListFormat));
        // The copied entry has key -1 and not the key of the entry it came from, so pasting it
        // cannot be taken for a move of that entry.
        QCOMPARE(
            Browser::DropPayloads::readSequenceEntryList(copied->data(Browser::DropPayloads::sequenceEntryListFormat))
                .first()
                .key,
            -1);
        // Two more entries make the sequence 12, 14, clip21, clip22, so that inserting after row 2
        // differs from both inserting after row 0 and appending.
        sequence->addEntry(p.fixture.clip(21), Media::Timecode(), Media::Timecode(), -1);
        sequence->addEntry(p.fixture.clip(22), Media::Timecode(), Media::Timecode(), -1);
        // Rows 2 and 0 selected, 2 first: the copy goes after row 2.
        p.select({2, 0});
        QAction* paste = p.menuAction(QStringLiteral("Paste"));
        QVERIFY(paste);
        paste->trigger();
        QCOMPARE(paneSequenceNames(sequence), (QStringList{"entry 12", "entry 14", "clip21", "entry 14", "clip22"}));
        // Pasting again adds another copy rather than moving the first.
        p.select({0});
        p.menuAction(QStringLiteral("Paste"))->trigger();
        QCOMPARE(paneSequenceNames(sequence),
                 (QStringList{"entry 12", "entry 14", "entry 14", "clip21", "entry 14", "clip22"}));
    }

    // A change in the time-code editor reaches the sequence while the editor is still open.
    void timecodeCommit()
    {
        SequencePane p;
        const QModelIndex in = p.model()->index(1, SequenceModel::InColumn);
        p.view()->setCurrentIndex(in);
        p.view()->edit(in);
        // While a cell is being edited, indexWidget() returns its editor; null here would mean
        // that edit() opened none.
        auto* editor = qobject_cast<TimecodeEdit*>(p.view()->indexWidget(in));
        QVERIFY(editor);
        QCOMPARE(editor->timecode(), entryTc(10, 0, 0, 0));
        editor->setFocus();
        // Up steps the frames of the selected section; the last section holds the frames.
        editor->setCurrentSectionIndex(editor->sectionCount() - 1);
        QTest::keyClick(editor, Qt::Key_Up);
        QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(p.fixture.sequence()->entryAt(1).inTime(), entryTc(10, 0, 0, 2));
        // The editor must still be there, otherwise the new in point could have been stored by
        // closing it.
        QVERIFY(p.view()->indexWidget(in));
        QCOMPARE(p.model()->index(1, SequenceModel::DurationColumn).data().toString(), QStringLiteral("00:00:01:23"));
    }

    // Rows follow the thumbnail column's width and the display shape.
    void rowHeights_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Both heights with a ratio equal (width - 17) divided by that ratio: 48 * 9 / 16 = 27 and
        // 64 * 3 / 4 = 48. The case without a ratio does not follow this and has its own expected
        // height.
        QTest::newRow("65 wide, 16:9") << "16:9" << 65 << 27;
        QTest::newRow("65 wide, no ratio") << "" << 65 << 49;
        QTest::newRow("81 wide, 4:3") << "4:3" << 81 << 48;
    }

    void rowHeights()
    {
        QFETCH(QString, ratio);
        QFETCH(int, width);
        QFETCH(int, height);
        SequencePane p;
        Settings::instance()->setValue(sequencePaneRatioKey, ratio.isEmpty() ? QVariant() : QVariant(ratio),
                                       Settings::Level::Override);
        // The ratio is set first and the column resized after it, so the heights checked below
        // must reflect both.
        p.view()->horizontalHeader()->resizeSection(SequenceModel::ThumbColumn, width);
        QCOMPARE(p.view()->rowHeight(0), height);
        QCOMPARE(p.view()->rowHeight(3), height);
        // Rows inserted later start at the header's default size, so it has to change together
        // with the existing rows.
        QCOMPARE(p.view()->verticalHeader()->defaultSectionSize(), height);
        // Rows added later take the same height.
        p.fixture.sequence()->addEntry(p.fixture.clip(21), Media::Timecode(), Media::Timecode(), -1);
        QCOMPARE(p.view()->rowHeight(4), height);
    }

    // The selection is one with the timeline's: announced keys select exactly those rows without an
    // announcement back; a selection made here is announced.
    void sharedSelection()
    {
        SequencePane p;
        const Quarn::SequencePtr sequence = p.fixture.sequence();
        // The spy listens to the shared signal object, so it records the view's announcements as
        // well as the one this test emits itself.
        QSignalSpy announced(QuarnSignals::instance(), &QuarnSignals::signalSequenceSelectionChanged);
        p.select({0});
        QVERIFY(!announced.isEmpty());
        // Announcements carry entry keys, not row numbers. Only the last one is compared, because
        // clearing and selecting may each announce.
        QCOMPARE(announced.last().first().value<QList<int>>(), QList<int>{sequence->entryAt(0).key()});
        announced.clear();
        QuarnSignals::instance()->emitSequenceSelectionChanged(
            {sequence->entryAt(3).key(), sequence->entryAt(1).key()});
        // The one signal counted is the test's own; a second would be the view announcing back
        // what it was just told.
        QCOMPARE(announced.count(), 1);
        QList<int> selected;
        for (const QModelIndex& row : p.view()->selectionModel()->selectedRows())
            selected << row.row();
        // selectedRows() promises no order, so the rows are sorted before comparing.
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, (QList<int>{1, 3}));
        // This counts cells: two full rows and nothing besides, so no row is selected in just some
        // of its columns.
        QCOMPARE(p.view()->selectionModel()->selectedIndexes().size(), 2 * SequenceModel::ColumnCount);
    }

    // Activation asks for the entry, with Shift held for its clip; "Open Parent Clip" for the clip.
    void activation()
    {
        SequencePane p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        QSignalSpy entries(&p.pane, &SequenceDozorod::sequenceEntryActivated);
        QSignalSpy clips(&p.pane, &SequenceDozorod::clipActivated);
        // Activation as the view reports it (a double click or Return), with the modifiers of that moment.
        const QModelIndex row2 = p.model()->index(2, 0);
        emit p.view()->activated(row2);
        QCOMPARE(entries.count(), 1);
        QCOMPARE(entries.first().at(1).value<Quarn::SequenceEntry>().key(), p.fixture.sequence()->entryAt(2).key());
        QCOMPARE(clips.count(), 0);
        // Shift has to be down while activated() is emitted and is released right after, so that
        // the steps that follow run without it.
        QTest::keyPress(p.view(), Qt::Key_Shift, Qt::ShiftModifier);
        emit p.view()->activated(row2);
        QTest::keyRelease(p.view(), Qt::Key_Shift, Qt::NoModifier);
        QCOMPARE(entries.count(), 1);
        QCOMPARE(clips.count(), 1);
        QCOMPARE(clips.first().first().value<Quarn::ClipPtr>(), p.fixture.clip(3));
        p.select({1});
        p.menuAction(QStringLiteral("Open Parent Clip"))->trigger();
        // The spy still holds the clip from the Shift activation, so this is the second.
        QCOMPARE(clips.count(), 2);
        QCOMPARE(clips.last().first().value<Quarn::ClipPtr>(), p.fixture.clip(2));
    }

    // Drags through the view: rows dragged onto another row move there, clips from elsewhere land
    // after the row they are dropped on, and a refused clip's reason comes out of the pane.
    void drops()
    {
        SequencePane p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.pane));
        const Quarn::SequencePtr sequence = p.fixture.sequence();
        QSignalSpy errors(&p.pane, &SequenceDozorod::error);
        // mimeData() hands the payload to the caller, which has to delete it.
        std::unique_ptr<QMimeData> rows(p.model()->mimeData({p.model()->index(0, 0)}));
        p.dropOnRow(rows.get(), 2, Qt::MoveAction);
        // Entry 11 leaves row 0, entries 12 and 13 move up, and entry 11 ends up in row 2, the row
        // it was dropped on.
        QCOMPARE(paneSequenceNames(sequence), (QStringList{"entry 12", "entry 13", "entry 11", "entry 14"}));
        std::unique_ptr<QMimeData> clips(entryClipIdDrop({21, 27}));
        p.dropOnRow(clips.get(), 0);
        QCOMPARE(paneSequenceNames(sequence), (QStringList{"entry 12", "clip21", "entry 13", "entry 11", "entry 14"}));
        // Clip 21 is inserted although clip 27 from the same drop is refused, and the refusal is
        // reported once.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Clip framerate does not match rest of sequence"));
        std::unique_ptr<QMimeData> below(entryClipIdDrop({22}));
        p.dropOnRow(below.get(), 99);
        QCOMPARE(paneSequenceNames(sequence).last(), QStringLiteral("clip22"));
    }
};

RIZIVE_TEST(SequenceDozorodTest)
#include "SequenceDozorodTest.moc"
