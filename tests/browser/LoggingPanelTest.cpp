/*
 * Drives one real logging panel with keys, mouse events and undo commands, and compares what it
 * shows with the undo stack and with the entries a stateful service keeps. The panel is made once
 * and stays; most cases wrap it in a PanelSession, which fills the service, attaches provider,
 * player and capture, and detaches the capture again at the end. The model's own flush is put far
 * off, so cases that look into the service flush first and wait. A session resets neither column
 * layout, font size nor settings: these carry over to later cases unless a case puts them back.
 */
#include "browser/logging/view/LoggingPanel.h"

#include "LoggingFixture.h"
#include "SearchWidgetsFixture.h"
#include "browser/logging/LoggingModel.h"
#include "browser/logging/LoggingSettings.h"
#include "browser/logging/LoggingSortModel.h"
#include "browser/logging/QuarnLogDataProvider.h"
#include "browser/logging/view/LoggingModelItemDelegate.h"
#include "core/settings/Settings.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/undo/QuarnCmdAddLog.h"
#include "logentries/undo/QuarnCmdRemoveLog.h"
#include "logentries/undo/QuarnCmdUpdateLog.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/panels/StillPreview.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QEvent>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>

#include <memory>

namespace LoggingPanelTests {

using Logging::LoggingModel;
using Logging::Panel;
using LoggingTest::pal;
using Testing::StandInLogStore;

namespace LoggingPanelTestData {

// Used both for the stored entries and for the sequence that is shown; the two have to agree for
// the panel to list the entries.
constexpr int capture = 50;

// Makes the service's form of an entry, not the panel's. Times carry the frame rate behind the
// timecode, as in "10:00:01:00:25/1", and an empty out time makes an open entry.
QVariantMap storedEntry(const QString& name, const QString& in, const QString& out, int rating = 3)
{
    QVariantMap entry = StandInLogStore::logEntry(capture, name, in, out, QString());
    entry.insert(QStringLiteral("rating"), rating);
    return entry;
}

// The panel showing capture 50 with the given stored entries, a still player at 10:00:05:00 and a
// provider over the stand-in; afterwards it shows nothing and the undo stack is empty.
struct PanelSession
{
    // The panel must exist already, as its pointer is used without a test. The order counts:
    // entries, player and provider are in place before the sequence is set, because the cases
    // expect the panel to list the entries as soon as the session is built.
    explicit PanelSession(const QList<QVariantMap>& stored)
        : panel(Panel::current())
    {
        for (const QVariantMap& entry : stored)
            f.store.addLogEntry(entry);
        // One flat colour will do, since the cases only ask whether an entry has a thumbnail.
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        preview.reset(new Testing::StillPreview(picture));
        preview->setTime(pal("10:00:05:00"));
        // Keeps the model from writing in the middle of a case, so that the moment of writing is
        // set by flushAndWait.
        panel->model()->setFlushInterval(3600000);
        panel->setLogDataProvider(&provider);
        panel->setInterface(preview.get());
        panel->setSequence(LoggingTest::captureSequence(capture));
    }
    // This body runs before the members are destroyed, so the service and the provider are still
    // there for the writes that dropping the sequence may cause.
    ~PanelSession()
    {
        panel->setSequence(Quarn::SequencePtr());
        // The list's last writes end before the next case points the client at its own service.
        LoggingTest::waitForWrites();
        panel->setReadOnly(false);
        // The steps name entries by id; left on the stack they would reach into the next case,
        // whose entries are others.
        QuarnUndoStack::instance()->clear();
        panel->tableView()->selectionModel()->clearSelection();
    }

    // The entry's id by name; -1 when no entry has it.
    int idOf(const QString& name) const
    {
        // The first row with the name wins, so the entries of a case need different names.
        for (int row = 0; row < panel->entryCount(); ++row)
            if (panel->entryAt(row).name() == name)
                return panel->entryAt(row).id();
        return -1;
    }
    // Gives the row in the table's sorted order, which is the one that table indexes and
    // selectRows take, and -1 when no entry has the name. Look it up again after a change that may
    // move rows.
    int viewRowOf(const QString& name) const
    {
        for (int row = 0; row < panel->entryCount(); ++row)
            if (panel->entryAt(row).name() == name)
                return row;
        return -1;
    }
    void selectRows(const QList<int>& rows) const
    {
        QItemSelectionModel* selection = panel->tableView()->selectionModel();
        // Each select call below only adds to the selection, so the old one has to go first. An
        // empty list of rows thus leaves nothing selected.
        selection->clearSelection();
        for (int row : rows)
            selection->select(panel->sortModel()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // "name|comment|in|out|rating|colour|cf_log" of the entry.
    QString describe(int id) const
    {
        const Logging::LogListEntry entry = panel->entry(id);
        // This is also how a removed entry is recognised: its id gives an invalid entry and the
        // text "none".
        if (!entry.isValid())
            return QStringLiteral("none");
        // Joining the fields lets one comparison catch a command that also changes a field it
        // should leave alone. A missing colour becomes "-", while a missing custom value becomes
        // an empty last part, which is why such a text ends in a bar.
        return QStringList{entry.name(),
                           entry.comment(),
                           entry.inTime().toString(),
                           entry.outTime().toString(),
                           QString::number(entry.rating()),
                           entry.color().isValid() ? entry.color().name() : QStringLiteral("-"),
                           entry.customValues().value(QStringLiteral("cf_log")).toString()}
            .join(QLatin1Char('|'));
    }

    // Declared first, so it is built before the provider and the player and outlives both.
    LoggingTest::Fixture f;
    Logging::QuarnLogDataProvider provider;
    // Held by pointer so that a case can destroy the player while the panel is still showing the
    // capture.
    std::unique_ptr<Testing::StillPreview> preview;
    // Not owned: the session borrows the one panel of the process and leaves it standing.
    Panel* panel;
};

} // namespace LoggingPanelTestData

using LoggingPanelTestData::PanelSession;
using LoggingPanelTestData::storedEntry;

namespace {
// The entry every command row starts from.
const QString commandBefore = QStringLiteral("Take|note|10:00:01:00|10:00:02:00|3|#0000ff|");
} // namespace

// The logging panel offscreen over capture 50 of the stateful stand-in: navigation and logging at the
// player's position, the rating clicks and edits through the delegate (to the row they were made on),
// each log command's redo, undo and merge through the panel, imports and deletions as one step,
// carried fields, and the table layout with its header state in the settings file.
class LoggingPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set up before the panel is built, so that whatever the panel reads or writes goes to the
        // temporary settings.
        m_settings.reset(new Testing::TemporarySettings);
        // The template's log field becomes a column only when the registry exists before the model.
        SearchWidgetsTest::ensureRegistry();
        QVERIFY(!Panel::current());
        // The process's panel, never freed, as the main window's.
        auto* made = new Panel;
        // The constructor makes the new panel current, both as log list and as panel. PanelSession
        // relies on this to find it.
        QCOMPARE(Logging::LogList::current(), made);
        QCOMPARE(Panel::current(), made);
        m_widget = made->page();
        QCOMPARE(m_widget->objectName(), QStringLiteral("LoggingPanel"));
        // With a fixed size and a shown window the cells have real rectangles, from which the
        // click and painting cases work out their positions.
        m_widget->resize(900, 500);
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget));
        QApplication::setActiveWindow(m_widget);
    }

    // At the last row the player's position closes an open entry and starts the next one; the next
    // call closes that one the same way. Without a selection the first row or a new entry is chosen.
    void selectNextLogsAtThePlayersPosition()
    {
        PanelSession s({storedEntry("First", "10:00:00:00:25/1", "10:00:02:00:25/1"),
                        storedEntry("Open", "10:00:03:00:25/1", QString())});
        QCOMPARE(s.panel->entryCount(), 2);
        // "Open" is the last row and has no out time. With the player at 10:00:05:00 it gets that
        // as its out time, and a third entry starts at the same position.
        s.panel->selectEntry(s.idOf("Open"));
        s.panel->selectNext(false);
        QCOMPARE(s.panel->entryCount(), 3);
        QCOMPARE(s.panel->entry(s.idOf("Open")).outTime(), pal("10:00:05:00"));
        Logging::LogListEntry added = s.panel->currentEntry();
        QVERIFY(added.isValid());
        QCOMPARE(added.inTime(), pal("10:00:05:00"));
        // The picture comes from the player, which is present here; without one the thumbnail
        // stays null.
        QVERIFY(!added.thumbnail().isNull());
        QCOMPARE(QuarnUndoStack::instance()->undoText(), QStringLiteral("Add Log"));

        // Two seconds further on the added entry is itself the last, open row: it is closed at
        // 10:00:07:00 and a fourth entry starts there.
        s.preview->setTime(pal("10:00:07:00"));
        s.panel->selectNext(false);
        QCOMPARE(s.panel->entryCount(), 4);
        QCOMPARE(s.panel->entry(added.id()).outTime(), pal("10:00:07:00"));
        QCOMPARE(s.panel->currentEntry().inTime(), pal("10:00:07:00"));

        s.panel->selectPrevious();
        QCOMPARE(s.panel->currentEntry().id(), added.id());
        // Before the first row there is nothing to go to, so the selection stays where it is.
        s.panel->selectEntry(s.idOf("First"));
        s.panel->selectPrevious();
        QCOMPARE(s.panel->currentEntry().name(), QStringLiteral("First"));

        // Without a selection the argument decides: true picks the first row and leaves the count
        // at 4, false adds a fifth entry at the player's position. That is still 10:00:07:00, so
        // two entries now share this in time.
        s.panel->selectEntry(-1);
        s.panel->selectNext(true);
        QCOMPARE(s.panel->currentEntry().name(), QStringLiteral("First"));
        QCOMPARE(s.panel->entryCount(), 4);
        s.panel->selectEntry(-1);
        s.panel->selectNext(false);
        QCOMPARE(s.panel->entryCount(), 5);
        QCOMPARE(s.panel->currentEntry().inTime(), pal("10:00:07:00"));

        // The new entries reach the service on the flush.
        QVERIFY(LoggingTest::flushAndWait(*s.panel->model()));
        // Two entries were stored at the start and three were added.
        QCOMPARE(s.f.store.storedLogEntries().size(), 5);
    }

    // A player that went away leaves the panel and its model without a picture or a time: logging
    // the next entry does nothing, adding one takes no picture, and nothing fails.
    void withoutPlayerNothingIsLogged()
    {
        PanelSession s({storedEntry("Open", "10:00:03:00:25/1", QString())});
        s.panel->selectEntry(s.idOf("Open"));
        // The panel is not told that the player is gone: it was given a plain pointer, and
        // destroying the object has to be enough for it to stop using it.
        s.preview.reset();
        s.panel->selectNext(false);
        QCOMPARE(s.panel->entryCount(), 1);
        // With no player there is no time to close the entry at, so it stays open and no step is
        // pushed.
        QVERIFY(s.panel->entry(s.idOf("Open")).outTime().isNull());
        QCOMPARE(QuarnUndoStack::instance()->count(), 0);

        // The command brings its own time, so it works without a player and lacks only the
        // picture.
        QVERIFY(QuarnUndoStack::instance()->push(new QuarnCmdAddLog(pal("10:00:06:00"))));
        QCOMPARE(s.panel->entryCount(), 2);
        QVERIFY(s.panel->currentEntry().thumbnail().isNull());
    }

    void ratingClicks_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("action");
        // Whether the delegate reports the event as handled, which is a separate question from
        // whether the rating changes.
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("expected");
        // A click goes one rating up, and from 5 round to 1, since 5 is the highest.
        QTest::newRow("click on 5 wraps to 1") << 5 << "click" << true << 1;
        QTest::newRow("click on 2 gives 3") << 2 << "click" << true << 3;
        QTest::newRow("digit key 3") << 1 << "key3" << true << 3;
        QTest::newRow("digit key 6 is no rating") << 1 << "key6" << false << 1;
        // Handled, yet without effect: ratings move on the release of the button, which is what
        // the "click" rows send.
        QTest::newRow("double click changes nothing") << 2 << "double" << true << 2;
        QTest::newRow("click beside the stars") << 2 << "outside" << false << 2;
        // The click lands on the stars here too; the second selected row is the only reason for
        // refusing it.
        QTest::newRow("two rows selected") << 2 << "two" << false << 2;
    }
    void ratingClicks()
    {
        QFETCH(int, stored);
        QFETCH(QString, action);
        QFETCH(bool, taken);
        QFETCH(int, expected);
        // The second entry is there to show that a click changes the clicked row and no other; its
        // rating has to stay 4.
        PanelSession s({storedEntry("Rated", "10:00:00:00:25/1", "10:00:01:00:25/1", stored),
                        storedEntry("Other", "10:00:02:00:25/1", "10:00:03:00:25/1", 4)});
        const int row = s.viewRowOf("Rated");
        s.selectRows(action == QLatin1String("two") ? QList<int>{0, 1} : QList<int>{row});
        QTableView* table = s.panel->tableView();
        const QModelIndex cell = table->model()->index(row, LoggingModel::RatingColumn);
        // The event goes straight to the delegate, past the view, so the option the view would
        // hand over is built here. The cell's rectangle matters most, as the position of the stars
        // is worked out from it.
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.rect = table->visualRect(cell);
        option.state |= QStyle::State_Enabled;
        const QRect stars = s.panel->delegate()->ratingRect(option.rect);
        QCOMPARE(stars.size(), QSize(24, 12));
        // The stars do not fill the cell, so a point one pixel in from its top left corner lies
        // beside them.
        const QPoint at = action == QLatin1String("outside") ? option.rect.topLeft() + QPoint(1, 1) : stars.center();
        std::unique_ptr<QEvent> event;
        // The last character of the action is the text of the key event, so "key3" sends the key 3
        // with the text "3".
        if (action.startsWith(QLatin1String("key")))
            event.reset(new QKeyEvent(QEvent::KeyPress, action == QLatin1String("key3") ? Qt::Key_3 : Qt::Key_6,
                                      Qt::NoModifier, action.right(1)));
        else
            event.reset(new QMouseEvent(action == QLatin1String("double") ? QEvent::MouseButtonDblClick
                                                                          : QEvent::MouseButtonRelease,
                                        at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QAbstractItemDelegate* delegate = s.panel->delegate();
        QCOMPARE(delegate->editorEvent(event.get(), table->model(), option, cell), taken);
        QCOMPARE(s.panel->entry(s.idOf("Rated")).rating(), expected);
        QCOMPARE(s.panel->entry(s.idOf("Other")).rating(), 4);
        // A rating that stays the same leaves no step: 5 to 1 counts one, a double click on 2
        // counts none.
        QCOMPARE(QuarnUndoStack::instance()->count(), expected == stored ? 0 : 1);
    }

    // An editor opened on a row outside the selection changes that row, not the selected one.
    void editAppliesToTheEditedRow()
    {
        PanelSession s({storedEntry("Edited", "10:00:00:00:25/1", "10:00:01:00:25/1"),
                        storedEntry("Selected", "10:00:02:00:25/1", "10:00:03:00:25/1")});
        // The selected row is deliberately not the one edited below, so a commit that went by the
        // selection would rename the wrong entry.
        s.selectRows({s.viewRowOf("Selected")});
        QTableView* table = s.panel->tableView();
        table->edit(table->model()->index(s.viewRowOf("Edited"), LoggingModel::NameColumn));
        auto* line = table->findChild<QLineEdit*>();
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Renamed"));
        // Tab commits the text and closes the editor; the check after it runs the event loop until
        // the new name has arrived.
        QTest::keyClick(line, Qt::Key_Tab);
        QTRY_VERIFY(s.idOf("Renamed") >= 0);
        QVERIFY(s.idOf("Selected") >= 0);
        QCOMPARE(QuarnUndoStack::instance()->undoText(), QStringLiteral("Update Log"));
        QVERIFY(LoggingTest::flushAndWait(*s.panel->model()));
        QStringList names;
        for (const QVariantMap& stored : s.f.store.storedLogEntries())
            names.append(stored.value(QStringLiteral("name")).toString());
        // Sorted because only the set of names matters here, not the order in which the service
        // keeps them.
        names.sort();
        QCOMPARE(names, (QStringList{"Renamed", "Selected"}));
        // The undo comes after the flush, so it also shows that a step can be taken back once its
        // change has been written.
        QuarnUndoStack::instance()->undo();
        QVERIFY(s.idOf("Edited") >= 0);
    }

    // A time typed that the entry cannot take leaves it as it was, and the line under the table says why.
    void refusedTimeSaysWhy_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        // The clip runs ten seconds at 25 frames a second, so its 250th and last frame is
        // 10:00:09:24.
        QTest::newRow("In outside the clip")
            << int(LoggingModel::InColumn) << "11:00:00:00"
            << "The In 11:00:00:00 of \"Typed\" is outside the clip, which runs from 10:00:00:00 to 10:00:09:24: the "
               "entry keeps its time. Type a time within the clip.";
        QTest::newRow("Out outside the clip")
            << int(LoggingModel::OutColumn) << "09:59:00:00"
            << "The Out 09:59:00:00 of \"Typed\" is outside the clip, which runs from 10:00:00:00 to 10:00:09:24: "
               "the entry keeps its time. Type a time within the clip.";
        // This time lies within the clip, so it is refused only because it comes after the out
        // time 10:00:02:00.
        QTest::newRow("In after the Out")
            << int(LoggingModel::InColumn) << "10:00:03:00"
            << "The In 10:00:03:00 of \"Typed\" is not before its Out 10:00:02:00: the entry keeps its times. Type an "
               "In before the Out, or an Out after the In.";
    }

    void refusedTimeSaysWhy()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        PanelSession s({storedEntry("Typed", "10:00:01:00:25/1", "10:00:02:00:25/1")});
        const int id = s.idOf("Typed");
        // Describes the whole entry, so that a refusal that moves the other time or touches
        // another field is noticed.
        const QString before = s.describe(id);
        auto* label = s.panel->page()->findChild<QLabel*>(QStringLiteral("refusedEditLabel"));
        QVERIFY(label);
        // A message from an earlier row must be gone when a new session begins; otherwise the
        // label showing later would prove nothing.
        QVERIFY(label->isHidden());
        QTableView* table = s.panel->tableView();
        table->edit(table->model()->index(s.viewRowOf("Typed"), column));
        auto* edit = table->findChild<TimecodeEdit*>();
        QVERIFY(edit);
        // The time is put into the editor directly instead of being typed, and the Tab that
        // follows commits it.
        edit->setTimecode(pal(typed));
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(!label->isHidden());
        QCOMPARE(label->text(), told);
        QCOMPARE(s.describe(id), before);
    }

    // Closing the comment editor on the text it had changes nothing; a new text is one command.
    void commentEditor()
    {
        PanelSession s({storedEntry("Commented", "10:00:00:00:25/1", "10:00:01:00:25/1")});
        const int id = s.idOf("Commented");
        // Set on the panel directly and not through a command, so it leaves no step and the count
        // below can start from 0.
        s.panel->setComment(QStringLiteral("as it was"), id);
        s.panel->selectEntry(id);
        s.panel->editComment();
        auto* editor = s.panel->tableView()->findChild<QTextEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->toPlainText(), QStringLiteral("as it was"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Views let go of their editors through the event loop. Waiting here also keeps the next
        // search from finding the old editor.
        QTRY_VERIFY(!s.panel->tableView()->findChild<QTextEdit*>());
        QCOMPARE(QuarnUndoStack::instance()->count(), 0);

        s.panel->editComment();
        editor = s.panel->tableView()->findChild<QTextEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("new words"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(s.panel->entry(id).comment(), QStringLiteral("new words"));
        // All the typed letters together make one step, since the text is committed once, when the
        // editor closes.
        QCOMPARE(QuarnUndoStack::instance()->count(), 1);
    }

    void commandsThroughThePanel_data()
    {
        QTest::addColumn<QString>("kind");
        // The entry as describe gives it once the command has run; compare it with commandBefore
        // to see which fields a row changes.
        QTest::addColumn<QString>("after");
        QTest::newRow("name, event and comment") << "text"
                                                 << "Shot|said|10:00:01:00|10:00:02:00|3|#0000ff|";
        QTest::newRow("custom value") << "custom"
                                      << "Take|note|10:00:01:00|10:00:02:00|3|#0000ff|kept";
        QTest::newRow("in and out") << "times"
                                    << "Take|note|10:00:00:10|10:00:04:00|3|#0000ff|";
        QTest::newRow("rating and colour") << "rating"
                                           << "Take|note|10:00:01:00|10:00:02:00|5|#ff0000|";
        // The text that describe gives for an id without an entry.
        QTest::newRow("remove") << "remove"
                                << "none";
    }
    void commandsThroughThePanel()
    {
        QFETCH(QString, kind);
        QFETCH(QString, after);
        QVariantMap stored = storedEntry("Take", "10:00:01:00:25/1", "10:00:02:00:25/1");
        stored.insert(QStringLiteral("comment"), QStringLiteral("note"));
        stored.insert(QStringLiteral("color"), QStringLiteral("#0000ff"));
        PanelSession s({stored});
        const int id = s.idOf("Take");
        // Makes sure that the stored map was read as expected before any command runs, as undo is
        // measured against the same text.
        QCOMPARE(s.describe(id), commandBefore);
        // The constructor's arguments decide what is changed: texts, one custom value, the two
        // times with a picture, or a rating with a colour. The times are given a null picture
        // here.
        QuarnCmd* command = nullptr;
        if (kind == QLatin1String("text"))
            command = new QuarnCmdUpdateLog(id, QStringLiteral("Shot"), QString(), QStringLiteral("said"));
        else if (kind == QLatin1String("custom"))
            command = new QuarnCmdUpdateLog(id, QStringLiteral("cf_log"), QVariant(QStringLiteral("kept")));
        else if (kind == QLatin1String("times"))
            command = new QuarnCmdUpdateLog(id, pal("10:00:00:10"), pal("10:00:04:00"), QImage());
        else if (kind == QLatin1String("rating"))
            command = new QuarnCmdUpdateLog(id, 5, QColor(Qt::red));
        else
            command = new QuarnCmdRemoveLog(id);
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        // Pushing runs the command at once and tells whether it was accepted.
        QVERIFY(stack->push(command));
        QCOMPARE(s.describe(id), after);
        // The id looked up at the start is used throughout, so undoing a removal has to bring the
        // entry back under its old id.
        stack->undo();
        QCOMPARE(s.describe(id), commandBefore);
        stack->redo();
        QCOMPARE(s.describe(id), after);
        // What the panel shows is what the service keeps.
        QVERIFY(LoggingTest::flushAndWait(*s.panel->model()));
        if (kind == QLatin1String("remove")) {
            QVERIFY(s.f.store.storedLogEntries().isEmpty());
        } else {
            // Parts are counted from 0, so part 0 of the text is the name and part 4 the rating;
            // for the rating row these are "Take" and 5.
            const QVariantMap written = s.f.store.storedLogEntries().value(0);
            QCOMPARE(written.value(QStringLiteral("name")).toString(), after.section(QLatin1Char('|'), 0, 0));
            QCOMPARE(written.value(QStringLiteral("rating")).toInt(), after.section(QLatin1Char('|'), 4, 4).toInt());
        }
    }

    // Successive moves of the in time are one undo step; a command that changes nothing is refused.
    void timeMovesMerge()
    {
        PanelSession s({storedEntry("Take", "10:00:01:00:25/1", "10:00:04:00:25/1")});
        const int id = s.idOf("Take");
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        // The in time goes from 01:00 to 01:05 and then to 01:10. The second push joins the first
        // step, so the count stays 1 and a single undo returns to 01:00, not to 01:05.
        QVERIFY(stack->push(new QuarnCmdUpdateLog(id, pal("10:00:01:05"), pal("10:00:04:00"), QImage())));
        QVERIFY(stack->push(new QuarnCmdUpdateLog(id, pal("10:00:01:10"), pal("10:00:04:00"), QImage())));
        QCOMPARE(stack->count(), 1);
        QCOMPARE(s.panel->entry(id).inTime(), pal("10:00:01:10"));
        // The entry is already rated 3 and no colour is given, so there is nothing to do. A
        // refused command stays off the stack, and the undo that follows takes back the merged
        // move.
        QVERIFY(!stack->push(new QuarnCmdUpdateLog(id, 3, QColor())));
        stack->undo();
        QCOMPARE(s.panel->entry(id).inTime(), pal("10:00:01:00"));
    }

    void deleteIsOneStep_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("undoText");
        QTest::newRow("one") << 1 << "Remove Log";
        // Several entries share one step, which has a text of its own in the plural.
        QTest::newRow("three") << 3 << "Remove Logs";
    }
    void deleteIsOneStep()
    {
        QFETCH(int, selected);
        QFETCH(QString, undoText);
        PanelSession s({storedEntry("A", "10:00:00:00:25/1", "10:00:01:00:25/1"),
                        storedEntry("B", "10:00:02:00:25/1", "10:00:03:00:25/1"),
                        storedEntry("C", "10:00:04:00:25/1", "10:00:05:00:25/1"),
                        storedEntry("D", "10:00:06:00:25/1", "10:00:07:00:25/1")});
        QList<int> rows;
        for (int row = 0; row < selected; ++row)
            rows.append(row);
        s.selectRows(rows);
        // The key goes to the table itself, so the table has the focus first, as it would when a
        // user presses Delete.
        s.panel->tableView()->setFocus();
        QTest::keyClick(s.panel->tableView(), Qt::Key_Delete);
        QCOMPARE(s.panel->entryCount(), 4 - selected);
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        // Three removals must count as one step too, or the single undo below would bring back
        // only one of them.
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->undoText(), undoText);
        stack->undo();
        QCOMPARE(s.panel->entryCount(), 4);
        // Nothing was written between the removal and the undo, so this flush has to leave the
        // service with all four entries.
        QVERIFY(LoggingTest::flushAndWait(*s.panel->model()));
        QCOMPARE(s.f.store.storedLogEntries().size(), 4);
    }

    // Imported records: one is a single step, two are one macro; with replaceExisting a record of the
    // same in and out times updates that entry; only the added entries end selected.
    void imports_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("secondMatches");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("undoText");
        QTest::addColumn<int>("selectedAfter");
        // The counts include the entry that was there before: one existing and one added make two
        // rows.
        QTest::newRow("one record") << 1 << false << false << 2 << "Add Log" << 1;
        QTest::newRow("two records") << 2 << false << false << 3 << "Import Logs" << 2;
        // The second record updates the existing entry, so only one row is added and only that one
        // ends selected, although both changes run in one macro.
        QTest::newRow("replace matching") << 2 << true << true << 2 << "Import Logs" << 1;
        // An entry with the second record's times exists and may not be replaced, so that record
        // is dropped. One addition is left, which needs no macro and keeps its own text.
        QTest::newRow("matching left out") << 2 << true << false << 2 << "Add Log" << 1;
    }
    void imports()
    {
        QFETCH(int, records);
        QFETCH(bool, secondMatches);
        QFETCH(bool, replace);
        QFETCH(int, rowsAfter);
        QFETCH(QString, undoText);
        QFETCH(int, selectedAfter);
        PanelSession s({storedEntry("Existing", "10:00:01:00:25/1", "10:00:02:00:25/1")});
        QList<Quarn::LogEntryData> read;
        read.append(Quarn::LogEntryData(QImage(), QStringLiteral("New"), pal("10:00:06:00"), pal("10:00:07:00"),
                                        QStringLiteral("from file"), 4));
        // A matching record gets exactly the existing entry's times, 10:00:01:00 to 10:00:02:00;
        // otherwise it gets a range that no entry has.
        if (records == 2)
            read.append(Quarn::LogEntryData(
                QImage(), QStringLiteral("Replaced"), pal(secondMatches ? "10:00:01:00" : "10:00:08:00"),
                pal(secondMatches ? "10:00:02:00" : "10:00:09:00"), QStringLiteral("matched"), 5));
        LogImportOptions options;
        options.replaceExisting = replace;
        s.panel->importLogEntries(read, options);
        QCOMPARE(s.panel->entryCount(), rowsAfter);
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->undoText(), undoText);
        QCOMPARE(s.panel->selectedEntries().size(), selectedAfter);
        QCOMPARE(s.panel->selectedEntries().first().name(), QStringLiteral("New"));
        // The record's name has gone over to the existing entry, so that entry is now found as
        // "Replaced".
        if (replace && secondMatches) {
            const Logging::LogListEntry updated = s.panel->entry(s.idOf("Replaced"));
            QCOMPARE(updated.comment(), QStringLiteral("matched"));
            QCOMPARE(updated.rating(), 5);
            QVERIFY(updated.event().isEmpty());
        }
        // One undo has to take back the additions and also give a replaced entry its old name.
        stack->undo();
        QCOMPARE(s.panel->entryCount(), 1);
        QCOMPARE(s.panel->entryAt(0).name(), QStringLiteral("Existing"));
    }

    // Imported markers become entries in the default marker colour when they have none.
    void markerImportTakesTheDefaultColour()
    {
        PanelSession s({});
        // Its colour is left unset on purpose, which is the case the default is for.
        Quarn::BaseMarker marker;
        marker.setTime(pal("10:00:03:00"));
        marker.setComment(QStringLiteral("kick"));
        s.panel->importMarkers({marker}, LogImportOptions());
        QCOMPARE(s.panel->entryCount(), 1);
        QCOMPARE(s.panel->entryAt(0).color(), Markers::defaultMarkerColour());
        QCOMPARE(s.panel->entryAt(0).inTime(), pal("10:00:03:00"));
    }

    // A carried field's value goes from the selected entry into each new one.
    void carriedFields()
    {
        PanelSession s({storedEntry("Source", "10:00:00:00:25/1", "10:00:01:00:25/1")});
        const int source = s.idOf("Source");
        // The value is put on the entry first; the switch on the next line only says that later
        // entries are to take it over.
        s.panel->setCustomData(QStringLiteral("cf_log"), QStringLiteral("carried"), source);
        s.panel->setCarriedField(QStringLiteral("cf_log"), true);
        QVERIFY(s.panel->isCarriedField(QStringLiteral("cf_log")));
        s.panel->selectEntry(source);
        QVERIFY(QuarnUndoStack::instance()->push(new QuarnCmdAddLog(pal("10:00:02:00"))));
        QCOMPARE(s.panel->currentEntry().customValues().value(QStringLiteral("cf_log")).toString(),
                 QStringLiteral("carried"));
        // Carrying is still switched on, but without a selected entry there is no value to take
        // over, so the new entry's field stays empty.
        s.panel->selectEntry(-1);
        QVERIFY(QuarnUndoStack::instance()->push(new QuarnCmdAddLog(pal("10:00:04:00"))));
        QVERIFY(s.panel->currentEntry().customValues().value(QStringLiteral("cf_log")).isNull());
        // The session does not reset this, and the panel lives on, so without this line later
        // cases would carry the field as well.
        s.panel->setCarriedField(QStringLiteral("cf_log"), false);
        QVERIFY(!s.panel->isCarriedField(QStringLiteral("cf_log")));
    }

    // Row heights follow the thumbnail column's width and the comment's wrapped text.
    void rowHeights()
    {
        PanelSession s({storedEntry("Short", "10:00:00:00:25/1", "10:00:01:00:25/1"),
                        storedEntry("Long", "10:00:02:00:25/1", "10:00:03:00:25/1")});
        QTableView* table = s.panel->tableView();
        table->setColumnWidth(LoggingModel::ThumbColumn, 96);
        // The row is higher than the default section, 55 against 45, and it drops to 50 when the
        // thumbnail column narrows to 65.
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 45);
        QCOMPARE(table->rowHeight(s.viewRowOf("Short")), 55);
        table->setColumnWidth(LoggingModel::ThumbColumn, 65);
        QCOMPARE(table->rowHeight(s.viewRowOf("Short")), 50);
        // Three hundred characters do not fit on one line of the column, so the text wraps and
        // only the row that holds it may grow.
        QString words;
        for (int i = 0; i < 60; ++i)
            words += QStringLiteral("word ");
        s.panel->setComment(words, s.idOf("Long"));
        QVERIFY(table->rowHeight(s.viewRowOf("Long")) > 60);
        QCOMPARE(table->rowHeight(s.viewRowOf("Short")), 50);
        // Column 5 keeps the width of its text whatever was done to it.
        const int inWidth = table->columnWidth(LoggingModel::InColumn);
        // The 40 extra pixels must be taken back. The comment column is resized as well before the
        // check, since that lays out the rows again.
        table->setColumnWidth(LoggingModel::InColumn, inWidth + 40);
        table->setColumnWidth(LoggingModel::CommentColumn, 200);
        QCOMPARE(table->columnWidth(LoggingModel::InColumn), inWidth);
    }

    void highlightedRatings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ratings");
        // The empty part, the letter and the negative number are left out. The 7 stays although it
        // is above the highest rating a click can give, so there is no upper limit.
        QTest::newRow("mixed") << "3,,x,-2,7" << QList<int>{3, 7};
        QTest::newRow("empty") << "" << QList<int>{};
        // Zero is no rating and is left out, while the space before the 5 does no harm.
        QTest::newRow("spaces and zero") << "0, 5" << QList<int>{5};
    }
    void highlightedRatings()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, ratings);
        // No session is needed: the delegate answers with the new value as soon as the setting is
        // changed.
        Settings::instance()->setValue(Logging::SettingsKeys::highlightRows(), text);
        QCOMPARE(Panel::current()->delegate()->highlightedRatings(), ratings);
    }

    // Rows of a highlighted rating get lines in their rating colour along the top and bottom of
    // every cell; others get none.
    void highlightedRowsArePainted()
    {
        PanelSession s({storedEntry("Marked", "10:00:00:00:25/1", "10:00:01:00:25/1", 3),
                        storedEntry("Plain", "10:00:02:00:25/1", "10:00:03:00:25/1", 2)});
        Settings::instance()->setValue(Logging::SettingsKeys::highlightRows(), QStringLiteral("3"));
        QTableView* table = s.panel->tableView();
        // Grid lines run along the edges of the cells, where the pixels are read below, and could
        // be taken for the delegate's own lines.
        table->setShowGrid(false);
        const QModelIndex marked = table->model()->index(s.viewRowOf("Marked"), LoggingModel::NameColumn);
        const QModelIndex plain = table->model()->index(s.viewRowOf("Plain"), LoggingModel::NameColumn);
        // The expected colour is asked of the model, so the case holds whatever colour belongs to
        // rating 3.
        const QColor line = marked.data(LoggingModel::RatingColorRole).value<QColor>();
        QVERIFY(line.isValid());
        QImage image(table->viewport()->size(), QImage::Format_ARGB32);
        table->viewport()->render(&image);
        // Two different columns are looked at, because the line has to run through the whole row
        // and not just through the name.
        for (const QModelIndex& cell : {marked, table->model()->index(marked.row(), LoggingModel::ColorColumn)}) {
            const QRect rect = table->visualRect(cell);
            QCOMPARE(QColor(image.pixel(rect.center().x(), rect.top())), line);
            QCOMPARE(QColor(image.pixel(rect.center().x(), rect.bottom())), line);
        }
        const QRect other = table->visualRect(plain);
        QVERIFY(QColor(image.pixel(other.center().x(), other.top())) != line);
        // The setting and the grid belong to the shared panel and would change what later cases
        // see.
        Settings::instance()->setValue(Logging::SettingsKeys::highlightRows(), QString());
        table->setShowGrid(true);
    }

    void aspectRatioSetting_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("ratio");
        QTest::newRow("4:3") << QVariant::fromValue(Media::AspectRatio(4, 3, true)) << 4.0 / 3.0;
        // A value that cannot be read as a ratio falls back to 16:9.
        QTest::newRow("no ratio") << QVariant(QStringLiteral("wide")) << 16.0 / 9.0;
        // A ratio of 0 to 1 can be read but gives no usable height, so it falls back in the same
        // way.
        QTest::newRow("zero") << QVariant::fromValue(Media::AspectRatio(0, 1, true)) << 16.0 / 9.0;
    }
    void aspectRatioSetting()
    {
        QFETCH(QVariant, value);
        QFETCH(double, ratio);
        Settings::instance()->setValue(Logging::SettingsKeys::displayAspectRatio(), value);
        QCOMPARE(Panel::current()->delegate()->aspectRatio().toDouble(), ratio);
        // Removed, not set to a value, so that later cases get the default again.
        Settings::instance()->remove(Logging::SettingsKeys::displayAspectRatio());
    }

    // A column hidden twice and shown once is shown, also after the model is reset.
    void hiddenColumns()
    {
        PanelSession s({storedEntry("Take", "10:00:00:00:25/1", "10:00:01:00:25/1")});
        Panel* panel = s.panel;
        // Stays hidden through the reset, to show that the reset does not simply make all columns
        // visible.
        panel->setColumnVisible(LoggingModel::EventColumn, false);
        panel->setColumnVisible(LoggingModel::MarkColumn, false);
        // Hiding is not counted: after two calls to hide, one call to show is enough.
        panel->setColumnVisible(LoggingModel::MarkColumn, false);
        panel->setColumnVisible(LoggingModel::MarkColumn, true);
        // Taking the sequence away and setting it again is what resets the model here.
        panel->setSequence(Quarn::SequencePtr());
        panel->setSequence(LoggingTest::captureSequence(LoggingPanelTestData::capture));
        QHeaderView* header = panel->tableView()->horizontalHeader();
        QVERIFY(!header->isSectionHidden(LoggingModel::MarkColumn));
        QVERIFY(header->isSectionHidden(LoggingModel::EventColumn));
        // The layout belongs to the shared panel, so the column is shown again for the cases that
        // follow.
        panel->setColumnVisible(LoggingModel::EventColumn, true);
    }

    // Moving a column writes the header state to the settings file; the next run restores it from there
    // without writing it back.
    void headerStateInTheSettingsFile()
    {
        PanelSession s({storedEntry("Take", "10:00:00:00:25/1", "10:00:01:00:25/1")});
        QHeaderView* header = s.panel->tableView()->horizontalHeader();
        header->moveSection(header->visualIndex(LoggingModel::CommentColumn), 1);
        const QByteArray state = header->saveState();
        QVERIFY(m_settings->fileBytes().contains("header-state"));
        // Reopening makes the comparison below a test of what is in the file, not of a value still
        // held in memory.
        m_settings->reopen();
        QCOMPARE(Settings::instance()->value(Logging::SettingsKeys::headerState()).toByteArray(), state);

        // Moving the column to the far end stores a new state of its own, which is why the marker
        // value is set only after this.
        header->moveSection(1, header->count() - 1);
        QVERIFY(header->visualIndex(LoggingModel::CommentColumn) != 1);
        // These bytes are no header state, so if restoring wrote the layout back, the setting
        // would no longer read "kept".
        Settings::instance()->setValue(Logging::SettingsKeys::headerState(), QByteArray("kept"));
        s.panel->restoreHeaderState();
        QCOMPARE(Settings::instance()->value(Logging::SettingsKeys::headerState()).toByteArray(), QByteArray("kept"));
    }

    void zoom()
    {
        PanelSession s({storedEntry("Take", "10:00:00:00:25/1", "10:00:01:00:25/1")});
        QTableView* table = s.panel->tableView();
        // Twenty steps go past the largest size: the font stops at 16 pixels, and a call made at
        // the limit still returns true.
        for (int i = 0; i < 20; ++i)
            QVERIFY(s.panel->increaseTextSize());
        QCOMPARE(table->font().pixelSize(), 16);
        const int widest = table->columnWidth(LoggingModel::InColumn);
        // The column is as wide as a full timecode in the current font plus 22 pixels, so it has
        // to follow each change of size.
        QCOMPARE(widest, table->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00")) + 22);
        QVERIFY(s.panel->decreaseTextSize());
        QVERIFY(table->columnWidth(LoggingModel::InColumn) < widest);
        // Runs down to the smallest size. The result is not checked, as only the way back matters
        // here.
        for (int i = 0; i < 20; ++i)
            s.panel->decreaseTextSize();
    }

private:
    // Kept until the test object goes, so that the temporary settings last through all the cases.
    std::unique_ptr<Testing::TemporarySettings> m_settings;
    // The page belongs to the panel that is never freed, so it is not deleted here either.
    QWidget* m_widget = nullptr;
};

} // namespace LoggingPanelTests

using LoggingPanelTests::LoggingPanelTest;
RIZIVE_TEST(LoggingPanelTest)
#include "LoggingPanelTest.moc"
