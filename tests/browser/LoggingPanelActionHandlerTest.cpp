#include "browser/shell/LoggingPanelActionHandler.h"

#include "browser/shell/LoggingPanels.h"
#include "logentries/undo/QuarnCmd.h"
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
void dropMissingHandlerIcons(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("Icon: :/icons/cogs")))
        return;
    passOnHandlerMessage(type, context, message);
}

// Stands in for the log-entry and marker panels until they land: it records what the commands ask.
class RecordingPanels : public Shell::LogEntryPanel
{
public:
    QStringList calls;
    Logging::LogListEntry current;
    bool logTableVisible = false;
    bool markerTableVisible = false;

    Logging::LogListEntry currentEntry() const override { return current; }
    void selectPreviousEntry() override { calls.append(QStringLiteral("previous")); }
    void selectNextEntry(int flag) override { calls.append(QStringLiteral("next %1").arg(flag)); }
    bool isTableVisible() const override { return logTableVisible; }
    void editComment() override { calls.append(QStringLiteral("log comment")); }
};

class RecordingMarkers : public Shell::MarkerPanel
{
public:
    QStringList* calls = nullptr;
    bool visible = false;
    bool isTableVisible() const override { return visible; }
    void editComment() override { calls->append(QStringLiteral("marker comment")); }
};

// The rating command as the logging code makes it: it records what it was made with when it runs.
class RatingCommand : public QuarnCmd
{
public:
    RatingCommand(QStringList* log, int id, int rating, const QColor& colour)
        : QuarnCmd(QStringLiteral("Update Log"), KindUpdateLog, id)
        , m_log(log)
        , m_text(QStringLiteral("rate %1 %2 %3").arg(id).arg(rating).arg(colour.name()))
    {}

protected:
    void redoStep() override { m_log->append(m_text); }
    void undoStep() override { m_log->append(QStringLiteral("undo ") + m_text); }

private:
    QStringList* m_log;
    QString m_text;
};

class LoggingPanelActionHandlerTest : public QObject
{
    Q_OBJECT

private:
    RecordingPanels m_logs;
    RecordingMarkers m_markers;

    static void trigger(const char* id) { ShortCuts::instance()->action(QLatin1String(id))->trigger(); }

    static Logging::LogListEntry entryWithId(int logEntryId, const QColor& colour)
    {
        Quarn::LogEntryData record;
        record.setLogEntryID(logEntryId);
        record.setColor(colour);
        return Logging::LogListEntry(record);
    }

private slots:
    void initTestCase()
    {
        passOnHandlerMessage = qInstallMessageHandler(dropMissingHandlerIcons);
        m_markers.calls = &m_logs.calls;
    }

    void cleanupTestCase() { qInstallMessageHandler(passOnHandlerMessage); }

    void init()
    {
        m_logs.calls.clear();
        m_logs.current = Logging::LogListEntry();
        QuarnUndoStack::instance()->clear();
        Shell::setLogEntryPanel(&m_logs);
        Shell::setMarkerPanel(&m_markers);
        Shell::setUpdateLogCommandFactory([this](int id, int rating, const QColor& colour) {
            return new RatingCommand(&m_logs.calls, id, rating, colour);
        });
    }

    void cleanup()
    {
        Shell::setLogEntryPanel(nullptr);
        Shell::setMarkerPanel(nullptr);
        Shell::setUpdateLogCommandFactory({});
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
        QTest::newRow("comment of the log table")
            << int(Qt::Key_E) << int(Qt::ControlModifier) << true << true << QStringList{"log comment"};
        QTest::newRow("comment of the marker table")
            << int(Qt::Key_E) << int(Qt::ControlModifier) << false << true << QStringList{"marker comment"};
        QTest::newRow("no table shown") << int(Qt::Key_E) << int(Qt::ControlModifier) << false << false
                                        << QStringList();
        QTest::newRow("rating 3") << int(Qt::Key_F3) << 0 << true << false << QStringList{"rate 42 3 #ff0000"};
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
        QCOMPARE(window.actions().size(), 8);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_logs.logTableVisible = logTable;
        m_markers.visible = markerTable;
        m_logs.current = entryWithId(42, Qt::red);
        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_logs.calls, calls);
        // A rating is one undoable step that keeps the entry's colour.
        QCOMPARE(QuarnUndoStack::instance()->count(), calls.value(0).startsWith(QLatin1String("rate")) ? 1 : 0);
    }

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
        Shell::setLogEntryPanel(nullptr);
        Shell::setMarkerPanel(nullptr);
        for (const char* id : {"logging/previous_log_entry", "logging/next_log_entry", "logging/edit_comment",
                               "logging/set_rating_to_2"})
            trigger(id);
        QCOMPARE(QuarnUndoStack::instance()->count(), 0);
    }

    void noWidgetConnectsNothing()
    {
        LoggingPanelActionHandler handler;
        handler.setWidget(nullptr);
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
