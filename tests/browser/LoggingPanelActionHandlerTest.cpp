/*
 * Fires the logging commands by key or by action and checks what they ask of the log list and the
 * marker list. Two recording lists are made current before each case and taken out after it, and
 * both write into the one list of calls held by the log list, so a case compares a single
 * sequence. A handler takes effect once setWidget has given it a widget. The undo stack and the
 * shortcut actions are shared by the whole process, so the stack is emptied before each case and
 * its count is part of what is checked.
 */
#include "browser/shell/LoggingPanelActionHandler.h"

#include "logentries/list/LogList.h"
#include "logentries/markers/MarkerList.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMessageLogContext>
#include <QtCore/QtMessageHandler>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QWidget>

namespace LoggingPanelActionHandlerTests {

// The settings picture comes with the search page's resources, which this test may not have loaded.
QtMessageHandler passOnHandlerMessage = nullptr;
// Once installed it gets each Qt message of the process, so whatever it does not drop has to be
// passed to the handler that was there before, or warnings of other code would vanish.
void dropMissingHandlerIcons(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only the start of the text is compared, so anything that follows this path, such as a suffix
    // or a reason, is dropped along with it.
    if (message.startsWith(QLatin1String("Icon: :/icons/cogs")))
        return;
    passOnHandlerMessage(type, context, message);
}

// A log list of one selected entry, or none, that records what the commands ask of it; the rating
// command's change comes back as "rate <stored id> <rating> <colour>".
class RecordingPanels : public Logging::LogList
{
public:
    RecordingPanels()
        : Logging::LogList(nullptr)
    {}

    // Declared in the log list but also reached through the pointer in the marker list. Cases
    // clear it rather than replace the object, so that pointer stays good.
    QStringList calls;
    // An invalid entry stands for an empty list: the count is then 0, the selected row -1, and row
    // 0 gives an invalid entry.
    Logging::LogListEntry current;
    bool logTableVisible = false;

    int entryCount() const override { return current.isValid() ? 1 : 0; }
    Logging::LogListEntry entryAt(int row) const override { return row == 0 ? current : Logging::LogListEntry(); }
    Logging::LogListEntry entry(int id) const override
    {
        // Another id gives an invalid entry, so a command that names the wrong entry shows up in
        // the recorded id and colour.
        return id == current.id() ? current : Logging::LogListEntry();
    }
    // The selection is told through selectedRow alone; this stays empty even while there is a
    // current entry.
    Logging::LogListEntryList selectedEntries() const override { return {}; }
    int selectedRow() const override { return current.isValid() ? 0 : -1; }
    void selectEntry(int) override {}
    void setHighlightedEntry(int) override {}
    int highlightedEntry() const override { return -1; }
    void selectEntryByDatabaseID(int) override {}
    void selectPrevious() override { calls.append(QStringLiteral("previous")); }
    // The flag is written as a digit, so "next 0" means that a new entry may be added at the end.
    void selectNext(bool noNewEntry) override { calls.append(QStringLiteral("next %1").arg(int(noNewEntry))); }
    int addEntry(const Logging::LogListEntry&, int) override { return -1; }
    bool removeEntry(int) override { return false; }
    int removeSelectedEntry() override { return -1; }
    void setInTime(const Media::Timecode&, int, bool) override {}
    void setMarkTime(const Media::Timecode&, int) override {}
    void setOutTime(const Media::Timecode&, int, bool) override {}
    void setName(const QString&, int) override {}
    void setComment(const QString&, int) override {}
    // Nothing is stored, so the entry keeps its rating and only the request is recorded. The id
    // passed in is the list's own; the text carries the stored one, read back from the entry
    // together with its colour at the time of the call.
    void setRating(int rating, int id) override
    {
        calls.append(QStringLiteral("rate %1 %2 %3")
                         .arg(entry(id).logEntryID())
                         .arg(rating)
                         .arg(entry(id).color(entry(id).captureID()).name()));
    }
    void setThumbnail(const QImage&, int) override {}
    void setEvent(const QString&, int) override {}
    void setColor(const QColor&, int) override {}
    void setTemplate(int) override {}
    void setCustomData(const QString&, const QVariant&, int) override {}
    QVariant customData(const QString&, int) const override { return {}; }
    void setCarriedField(const QString&, bool) override {}
    bool isCarriedField(const QString&) const override { return false; }
    void editComment() override { calls.append(QStringLiteral("log comment")); }
    bool isListVisible() const override { return logTableVisible; }
};

// A marker list with nothing in it that records the comment editor's opening.
class RecordingMarkers : public Markers::MarkerList
{
public:
    // Has to be set before the comment editor is asked for, since it is used there without a null
    // test.
    QStringList* calls = nullptr;
    bool visible = false;

    int addEntry(const Markers::MarkerListEntry&, int) override { return -1; }
    bool removeEntry(int) override { return false; }
    int removeSelectedEntry() override { return -1; }
    Markers::MarkerListEntryList selectedEntries() const override { return {}; }
    void selectEntry(int) override {}
    void selectEntryByDatabaseId(int) override {}
    void selectPreviousEntry() override {}
    void selectNextEntry() override {}
    int entryCount() const override { return 0; }
    Markers::MarkerListEntry entryAt(int) const override { return {}; }
    Markers::MarkerListEntry entry(int) const override { return {}; }
    void setTime(const Media::Timecode&, int) override {}
    void setComment(const QString&, int) override {}
    void setColour(const QColor&, int) override {}
    void templateChanged(int) override {}
    void editSelectedComment() override { calls->append(QStringLiteral("marker comment")); }
    bool isShown() const override { return visible; }
};

// The same two lists serve all cases. The init method resets the calls and the current entry but
// not the two visibility flags, so a case that depends on those sets them itself.
class LoggingPanelActionHandlerTest : public QObject
{
    Q_OBJECT

private:
    RecordingPanels m_logs;
    RecordingMarkers m_markers;

    // Fires the action directly, without window, focus or key, so it works for a handler that has
    // no widget too. The id must be a known one, as the action is used at once.
    static void trigger(const char* id) { ShortCuts::instance()->action(QLatin1String(id))->trigger(); }

    static Logging::LogListEntry entryWithId(int logEntryId, const QColor& colour)
    {
        Quarn::LogEntryData record;
        record.setLogEntryID(logEntryId);
        record.setColor(colour);
        // Rated 1, so that each rating of the table changes it: a rating the entry has is no step.
        record.setRating(1);
        return Logging::LogListEntry(record);
    }

private slots:
    void initTestCase()
    {
        // The handler in place until now is kept, both for passing messages on and for putting it
        // back at the end.
        passOnHandlerMessage = qInstallMessageHandler(dropMissingHandlerIcons);
        m_markers.calls = &m_logs.calls;
    }

    void cleanupTestCase() { qInstallMessageHandler(passOnHandlerMessage); }

    void init()
    {
        m_logs.calls.clear();
        // Cases start with an empty list; those that need an entry set one after this.
        m_logs.current = Logging::LogListEntry();
        QuarnUndoStack::instance()->clear();
        Logging::LogList::setCurrent(&m_logs);
        Markers::MarkerList::setCurrent(&m_markers);
    }

    void cleanup()
    {
        // The lists are members of this test, so nothing may go on pointing at them as the current
        // ones when its cases are over.
        Logging::LogList::setCurrent(nullptr);
        Markers::MarkerList::setCurrent(nullptr);
    }

    // Every command reaches the panels from the keyboard of the window holding the widget.
    void commandsFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("logTable");
        QTest::addColumn<bool>("markerTable");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("previous entry") << int(Qt::Key_F11) << int(Qt::ShiftModifier) << true << false
                                        << QStringList{"previous"};
        QTest::newRow("next entry logs at the end") << int(Qt::Key_F11) << 0 << true << false << QStringList{"next 0"};
        // With both tables shown the log table wins and the marker table is not asked at all.
        QTest::newRow("comment of the log table")
            << int(Qt::Key_E) << int(Qt::ControlModifier) << true << true << QStringList{"log comment"};
        QTest::newRow("comment of the marker table")
            << int(Qt::Key_E) << int(Qt::ControlModifier) << false << true << QStringList{"marker comment"};
        QTest::newRow("no table shown") << int(Qt::Key_E) << int(Qt::ControlModifier) << false << false
                                        << QStringList();
        QTest::newRow("rating 3") << int(Qt::Key_F3) << 0 << true << false << QStringList{"rate 42 3 #ff0000"};
        // A rating does not depend on a visible table: both flags are false here and the current
        // entry is still rated.
        QTest::newRow("rating 5") << int(Qt::Key_F5) << 0 << false << false << QStringList{"rate 42 5 #ff0000"};
    }

    void commandsFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, logTable);
        QFETCH(bool, markerTable);
        QFETCH(QStringList, calls);
        QWidget window;
        LoggingPanelActionHandler handler;
        handler.setWidget(&window);
        // Previous, next, edit comment and the five ratings make eight.
        QCOMPARE(window.actions().size(), 8);
        window.show();
        window.activateWindow();
        // Qt delivers a shortcut only in the active window, so a key sent before this would be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_logs.logTableVisible = logTable;
        m_markers.visible = markerTable;
        // The stored id 42 and the colour red are what the rating rows expect to read back, as in
        // "rate 42 3 #ff0000".
        m_logs.current = entryWithId(42, Qt::red);
        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The whole list is compared, so a second call or one to the wrong table fails as well.
        QCOMPARE(m_logs.calls, calls);
        // A rating is one undoable step that keeps the entry's colour.
        QCOMPARE(QuarnUndoStack::instance()->count(), calls.value(0).startsWith(QLatin1String("rate")) ? 1 : 0);
    }

    // The list is registered but empty, so its selected row is -1. A rating must then neither
    // reach the list nor leave a step on the stack that undoes nothing.
    void ratingWithoutACurrentEntry()
    {
        QWidget window;
        LoggingPanelActionHandler handler;
        handler.setWidget(&window);
        for (const char* id : {"logging/set_rating_to_1", "logging/set_rating_to_5"})
            trigger(id);
        QVERIFY(m_logs.calls.isEmpty());
        QCOMPARE(QuarnUndoStack::instance()->count(), 0);
        // The same with no panel at all, as before the panels are registered.
        Logging::LogList::setCurrent(nullptr);
        // With both lists gone there is nobody to record a call, so what is checked is that the
        // commands return and that no step is pushed.
        Markers::MarkerList::setCurrent(nullptr);
        for (const char* id : {"logging/previous_log_entry", "logging/next_log_entry", "logging/edit_comment",
                               "logging/set_rating_to_2"})
            trigger(id);
        QCOMPARE(QuarnUndoStack::instance()->count(), 0);
    }

    void noWidgetConnectsNothing()
    {
        LoggingPanelActionHandler handler;
        handler.setWidget(nullptr);
        // A valid entry is there and the list is registered, so the missing widget is the only
        // thing that can keep the commands quiet. The actions are shared, so a connection left
        // over from the handler of an earlier case would show here too.
        m_logs.current = entryWithId(7, Qt::blue);
        for (const char* id : {"logging/previous_log_entry", "logging/next_log_entry", "logging/set_rating_to_4"})
            trigger(id);
        QVERIFY(m_logs.calls.isEmpty());
        QCOMPARE(QuarnUndoStack::instance()->count(), 0);
    }
};

} // namespace LoggingPanelActionHandlerTests

using LoggingPanelActionHandlerTests::LoggingPanelActionHandlerTest;
RIZIVE_TEST(LoggingPanelActionHandlerTest)
#include "LoggingPanelActionHandlerTest.moc"
