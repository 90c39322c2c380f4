/*
 * Checks where the main window sends what a user chooses, drops or opens, by comparing one text
 * line that gathers the mode, the player, the tray and the log and marker panels. The data-driven
 * tests build a ShownDozorod over the shared fixture for each row, bring it into the wanted mode,
 * call the routing object or emit a signal, then compare the line straight away. The remaining
 * tests drive the window's actions and its event filter instead. The audio system, the fixture and
 * its login as "all" are made once for the class, while the undo stack and the devices monitor are
 * reached through global accessors, so tests that use those put them into a known state first.
 */
#include "browser/shell/DozorodRouting.h"

#include "DozorodFixture.h"
#include "assets/sequence/Sequence.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPlayback.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/Tray.h"
#include "database/query/Queries.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "widgets/containers/DockWidget.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <memory>

namespace DozorodRoutingTests {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a mode is added. Until it gets its own case, a new mode would read as "preview" in the
// observed line.
QString routingModeName(DozorodMode mode)
{
    switch (mode) {
    case DozorodMode::SDIIngestMode:
        return QStringLiteral("ingest");
    case DozorodMode::DeviceMode:
        return QStringLiteral("device");
    case DozorodMode::PreviewMode:
        break;
    }
    return QStringLiteral("preview");
}

// Formats a sequence as its type and the id of its first clip: one of type 1 that starts with clip
// 603 gives "seq1:603". An id of -1 is ambiguous, as it stands for an empty sequence, a first
// entry without a clip, or a clip whose own id is -1.
QString routingSequenceName(const Quarn::SequencePtr& sequence)
{
    if (!sequence)
        return QStringLiteral("none");
    const QList<Quarn::SequenceEntry> entries = sequence->entries();
    // The empty test has to come first, because constFirst() on an empty list is undefined.
    const int first = entries.isEmpty() || !entries.constFirst().clip() ? -1 : entries.constFirst().clip()->clipId();
    return QStringLiteral("seq%1:%2").arg(sequence->type()).arg(first);
}

// What the window's parts were given, as one line: the mode, what the player plays, what the tray
// shows, and the log-entry and marker panels' sequences.
QString routingObservation(Dozorod::DozorodPrivate* d)
{
    QString player = QStringLiteral("none");
    // A clip hides a sequence here: if playback held both, only the clip would show in the line.
    if (d->playback->clip())
        player = QStringLiteral("clip:%1").arg(d->playback->clip()->clipId());
    else if (d->playback->sequence())
        player = routingSequenceName(d->playback->sequence());
    const AssetEntry shown = d->tray->shownEntry();
    QString tray = QStringLiteral("none");
    if (shown.clip)
        tray = QStringLiteral("clip:%1").arg(shown.clip->clipId());
    else if (shown.sequence)
        tray = routingSequenceName(shown.sequence);
    else if (shown.file)
        tray = QStringLiteral("file");
    // The multi-argument arg() fills all places in one pass, so a value that itself contained a
    // percent sign and a digit would not be substituted again. The panels come from the static
    // current() and not from d, so a window with its panels must exist before this is called.
    return QStringLiteral("mode=%1 player=%2 tray=%3 log=%4 markers=%5")
        .arg(routingModeName(d->modes->mode()), player, tray,
             routingSequenceName(Logging::Panel::current()->sequence()),
             routingSequenceName(Markers::Panel::current()->sequence()));
}

// Turns off only the video flag; the rest of the shape keeps its defaults.
BrowserTest::ClipShape routingAudioOnly()
{
    BrowserTest::ClipShape shape;
    shape.video = false;
    return shape;
}

} // namespace DozorodRoutingTests

using namespace DozorodRoutingTests;

// The main window offscreen over the stand-ins: every kind of chosen entry in each mode, the drops on
// the player, and the commands that need the whole window (undo and redo texts, Ctrl+wheel zoom,
// insert timecode through the action).
class DozorodRoutingTest : public QObject
{
    Q_OBJECT

private slots:
    // A failed check in here makes Qt Test leave out the class's test functions, so none of them
    // runs without the login.
    void initTestCase()
    {
        // OpenAL Soft reads this variable when it starts up, so it has to be set before the audio
        // system is constructed. The null driver plays without a sound device.
        qputenv("ALSOFT_DRIVERS", "null");
        m_audio = std::make_unique<OpenAlSystem>();
        m_fixture = std::make_unique<BrowserTest::DozorodFixture>();
        QVERIFY(m_fixture->loginAs(QStringLiteral("all")));
    }
    void cleanupTestCase()
    {
        // Released in the reverse order of creation, so the audio system outlives the fixture made
        // after it.
        m_fixture.reset();
        m_audio.reset();
    }

    void chosenEntriesByMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        // In preview mode the player and tray hold the clip itself, whereas the log panel holds a
        // sequence of type 1 that starts with it; hence "clip:601" beside "seq1:601".
        const QString clip601 = "player=clip:601 tray=clip:601 log=seq1:601 markers=none";
        const QString clip602 = "player=clip:602 tray=clip:602 log=seq1:602 markers=none";
        const QString capture = "player=seq1:603 tray=seq1:603 log=seq1:603 markers=none";
        QTest::newRow("clip with video, preview") << "video"
                                                  << "preview"
                                                  << "mode=preview " + clip601;
        // In device mode the channel's file configuration takes the chosen file, and the tray shows it
        // through that configuration; the log and marker panels stay empty.
        QTest::newRow("clip with video, device") << "video"
                                                 << "device"
                                                 << "mode=device player=clip:601 tray=clip:601 log=none markers=none";
        QTest::newRow("clip without video, preview") << "audio"
                                                     << "preview"
                                                     << "mode=preview " + clip602;
        // An audio-only clip chosen in device mode takes the window back to preview, so the
        // expected line is the same as in the row above.
        QTest::newRow("clip without video, device") << "audio"
                                                    << "device"
                                                    << "mode=preview " + clip602;
        QTest::newRow("capture, preview") << "capture"
                                          << "preview"
                                          << "mode=preview " + capture;
        // A capture leaves the window in device mode and reaches player and tray as a sequence,
        // not as a clip.
        QTest::newRow("capture, device") << "capture"
                                         << "device"
                                         << "mode=device player=seq1:603 tray=seq1:603 log=none markers=none";
        QTest::newRow("file, preview") << "file"
                                       << "preview"
                                       << "mode=preview player=none tray=file log=none markers=none";
        // A plain file also ends device mode, but only the tray takes it; the player stays empty.
        QTest::newRow("file, device") << "file"
                                      << "device"
                                      << "mode=preview player=none tray=file log=none markers=none";
        QTest::newRow("invalid clip, preview") << "invalid"
                                               << "preview"
                                               << "mode=preview player=none tray=none log=none markers=none";
        // An invalid clip does not change the mode, unlike the audio and file rows.
        QTest::newRow("invalid clip, device") << "invalid"
                                              << "device"
                                              << "mode=device player=none tray=none log=none markers=none";
    }
    void chosenEntriesByMode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        AssetEntry entry;
        if (kind == "video") {
            entry = AssetEntry(BrowserTest::metaDataTestClip(601));
        } else if (kind == "audio") {
            entry = AssetEntry(BrowserTest::metaDataTestClip(602, routingAudioOnly()));
        } else if (kind == "capture") {
            // The type 1 given here is what appears as "seq1" in the expected line.
            entry = AssetEntry(
                Quarn::SequencePtr(new Quarn::Sequence(Quarn::ClipPtrList{BrowserTest::metaDataTestClip(603)}, 1)), -1);
        } else if (kind == "file") {
            entry = BrowserTest::metaDataTestFile(604);
        } else {
            // Any kind not named above lands here, so a mistyped kind in a new row would run as
            // the invalid clip.
            entry = AssetEntry(Quarn::Clip::clipForId(605, Quarn::Load::Queued));
        }
        // The switch must come before the choice, since the routing depends on the mode in force.
        // Preview rows make no switch and count on the window starting in that mode.
        if (mode == "device")
            QVERIFY(w.d->modes->switchToDeviceMode());
        w.d->routing->onEntryChosen(entry);
        // A plain QCOMPARE does not wait, so the routing has to be complete when onEntryChosen()
        // returns.
        QCOMPARE(routingObservation(w.d), expected);
        // Choosing the same entry again changes nothing.
        w.d->routing->onEntryChosen(entry);
        QCOMPARE(routingObservation(w.d), expected);
    }

    // Drops on the player: a clip id and a log entry preview their clip; a media file on a device
    // enters device mode, an audio-only essence is previewed (an empty file: its clip is not valid, so
    // the preview is cleared); ids of 0 or less are ignored.
    void dropsOnThePlayer_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("expected");
        QTest::newRow("clip id") << "clip"
                                 << "mode=preview player=clip:611 tray=clip:611 log=seq1:611 markers=none";
        QTest::newRow("clip id 0") << "clip0"
                                   << "mode=preview player=none tray=none log=none markers=none";
        QTest::newRow("log entry") << "log"
                                   << "mode=preview player=clip:611 tray=clip:611 log=seq1:611 markers=none";
        QTest::newRow("log entry id 0") << "log0"
                                        << "mode=preview player=none tray=none log=none markers=none";
        // The clip made from a dropped file reports the id -1, so "clip:-1" means that a clip is
        // present, while an empty player would read "none".
        QTest::newRow("media file on a device") << "device"
                                                << "mode=device player=clip:-1 tray=none log=none markers=none";
        QTest::newRow("audio essence on a device") << "deviceAudio"
                                                   << "mode=preview player=clip:-1 tray=none log=none markers=none";
    }
    void dropsOnThePlayer()
    {
        QFETCH(QString, drop);
        QFETCH(QString, expected);
        // Static, so the rows share one folder that stays on disk after a row's window is gone.
        static Testing::TemporaryFolder folder;
        const QString card = folder.filePath(QStringLiteral("card"));
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        // A folder taken as a device, as "fakedevices" names them to the monitor the window made.
        QVERIFY(QDir().mkpath(card));
        // As the rows reuse the same folder, the lookup keeps a monitor that already knows it from
        // getting a second device for it.
        if (!devicesMonitor()->deviceForDir(QDir(card)))
            devicesMonitor()->addDevice(new Device(QDir(card)));
        // The drops below pass only the number 611; this pointer holds the clip with that id while
        // the row runs.
        const Quarn::ClipPtr clip = BrowserTest::metaDataTestClip(611);
        if (drop == "clip" || drop == "clip0") {
            w.d->routing->onClipDropped(drop == "clip" ? 611 : 0);
        } else if (drop == "log" || drop == "log0") {
            // QSKIP leaves only the current row, so the clip and file rows still run without a
            // database server. The row for entry id 0 needs the server too, although its drop is
            // ignored.
            if (!BrowserTest::useTestDatabase(QStringLiteral("corvanel")))
                QSKIP("no database server");
            QVERIFY(executeQuery(QStringLiteral("INSERT INTO corvanel.logging (entry_id, in_time) VALUES (?, ?)"),
                                 QStringLiteral("corvanel"), {74611, QStringLiteral("10:00:02:00")}));
            // The clip id is 611 in both rows, so in the second one it is the entry id of 0 alone
            // that makes the drop ignored. The entry's in time is not part of the observed line;
            // the row checks which clip is previewed, not the position.
            w.d->routing->onLogEntryDropped(611, drop == "log" ? 74611 : 0);
        } else {
            // Both files are empty, so the file name is the only thing that differs between the
            // two device rows.
            const QString path
                = QDir(card).filePath(drop == "device" ? QStringLiteral("A001.mov") : QStringLiteral("A001A01.mxf"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            w.d->routing->onFileDropped(path);
            QVERIFY(w.d->playback->clip());
        }
        QCOMPARE(routingObservation(w.d), expected);
    }

    // The browser's interleaved view of captures plays them as every other choice does: in preview
    // mode, entered first from ingest mode; device mode keeps its file.
    void openedCapturesByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        // The -1 is what routingSequenceName() gives when it finds no first clip or one with that
        // id, so these rows fix the type of the sequence and where it goes, not the capture's id.
        const QString played = "mode=preview player=seq1:-1 tray=seq1:-1 log=seq1:-1 markers=none";
        QTest::newRow("preview") << "preview" << played;
        QTest::newRow("ingest") << "ingest" << played;
        QTest::newRow("device") << "device"
                                << "mode=device player=clip:621 tray=clip:621 log=none markers=none";
    }
    void openedCapturesByMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        if (mode == "ingest")
            QVERIFY(w.d->modes->switchToSDIIngestMode());
        if (mode == "device") {
            QVERIFY(w.d->modes->switchToDeviceMode());
            // Gives the player and tray a known content first. Only then can the expected
            // "clip:621" show that opening the captures left the device's file in place.
            w.d->routing->onEntryChosen(AssetEntry(BrowserTest::metaDataTestClip(621)));
        }
        // Emitting the browser's own signal covers the connection to the routing as well. The
        // comparison follows at once, so the connected work must run inside the emit.
        emit w.d->mediaDozorod->openCaptures(QSet<int>{621});
        QCOMPARE(routingObservation(w.d), expected);
    }

    // The undo action names the command it would undo and is disabled when there is none; redo follows.
    void undoAndRedoTexts()
    {
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        QAction* undo = ShortCuts::instance()->action(QStringLiteral("misc/undo"));
        QAction* redo = ShortCuts::instance()->action(QStringLiteral("misc/redo"));
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        // The stack is shared by the process, so commands left by earlier tests must go before the
        // disabled state can be checked.
        stack->clear();
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        // A plain QUndoCommand does nothing on undo or redo, so only the texts and enabled states
        // of the actions change.
        auto* command = new QUndoCommand(QStringLiteral("Edit Log"));
        QVERIFY(stack->push(command));
        QCOMPARE(undo->text(), QStringLiteral("Undo Edit Log"));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        undo->trigger();
        QCOMPARE(redo->text(), QStringLiteral("Redo Edit Log"));
        QVERIFY(redo->isEnabled());
        // With no command left to undo, the text is the prefix and an empty name, which leaves the
        // trailing space.
        QCOMPARE(undo->text(), QStringLiteral("Undo "));
        QVERIFY(!undo->isEnabled());
        redo->trigger();
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        // Checks that clearing disables undo, and leaves the shared stack empty for whatever runs
        // next.
        stack->clear();
        QVERIFY(!undo->isEnabled());
    }

    // A Ctrl+wheel event that reaches the window or a dock zooms the text around the focus and goes
    // no further; without Ctrl it passes.
    void ctrlWheelZoomsAroundTheFocus_data()
    {
        QTest::addColumn<QString>("target");
        // Stored as int and cast back when the event is built, so the column needs no metatype for
        // the Qt flags.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("change");
        // Qt gives wheel angles in eighths of a degree, so 120 is 15 degrees, one notch on a
        // common mouse. The change is in pixels: from 11 the font goes to 12 here, to 10 in the
        // dock row, and stays at 11 without Ctrl.
        QTest::newRow("window, Ctrl, up") << "window" << int(Qt::ControlModifier) << 120 << 1;
        QTest::newRow("dock, Ctrl, down") << "dock" << int(Qt::ControlModifier) << -120 << -1;
        QTest::newRow("window, no Ctrl") << "window" << int(Qt::NoModifier) << 120 << 0;
    }
    void ctrlWheelZoomsAroundTheFocus()
    {
        QFETCH(QString, target);
        QFETCH(int, modifiers);
        QFETCH(int, delta);
        QFETCH(int, change);
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        // The table's pane must be visible, as a hidden widget cannot take the focus that the zoom
        // looks for.
        w.d->_showLoggingPane();
        QTableView* table = Logging::Panel::current()->tableView();
        // A size in pixels is needed because pixelSize() returns -1 for a font set in points, and
        // the difference below would then mean nothing.
        table->setStyleSheet(QStringLiteral("font-size: 11px;"));
        QApplication::setActiveWindow(w.window.get());
        table->setFocus();
        // Activation and focus can arrive through the event loop, hence the waiting comparison.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
        // Style sheet fonts take effect when the widget is polished; without this the size read
        // next could be the one from before the sheet.
        table->ensurePolished();
        const int before = table->font().pixelSize();
        QObject* receiver
            = target == "window" ? static_cast<QObject*>(w.window.get()) : static_cast<QObject*>(w.d->loggingDock);
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        // Calling the filter directly makes its return value visible: true means the event is
        // stopped there, which is expected exactly when the font changes.
        const bool consumed = w.d->eventFilter(receiver, &wheel);
        QCOMPARE(consumed, change != 0);
        table->ensurePolished();
        QCOMPARE(table->font().pixelSize() - before, change);
    }

    // The insert-timecode action types the player's time into the focused line edit.
    void insertTimecodeAction()
    {
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        // The window is the parent and deletes the line edit with itself.
        auto* line = new QLineEdit(w.window.get());
        line->show();
        QApplication::setActiveWindow(w.window.get());
        line->setFocus();
        // The focus has to be on the line edit before the action runs; otherwise an empty text
        // would prove nothing.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(line));
        // Nothing plays: nothing is typed.
        ShortCuts::instance()->action(QStringLiteral("misc/insert_timecode"))->trigger();
        QCOMPARE(line->text(), QString());
    }

    // Channel shortcuts only act in live ingest mode; the settings dialog is reached through its action.
    void actionsAreWiredToTheWindow()
    {
        BrowserTest::ShownDozorod w(m_fixture.get());
        QVERIFY(w.loggedIn);
        // A shortcut fires only through a widget its action was added to, so each one is looked up
        // in the window's own list. The id serves as the failure message and names the action that
        // is absent.
        for (const char* id : {"misc/quit", "misc/undo", "misc/redo", "misc/insert_timecode", "misc/refresh",
                               "channels/1", "channels/8", "settings", "misc/cycle_tray", "misc/toggle_tray"})
            QVERIFY2(w.window->actions().contains(ShortCuts::instance()->action(QLatin1String(id))), id);
        QVERIFY(ShortCuts::instance()->action(QStringLiteral("misc/lock_dockable_windows"))->isCheckable());
    }

private:
    // Declared before the fixture, so that it is also destroyed after it if cleanupTestCase() has
    // not run.
    std::unique_ptr<OpenAlSystem> m_audio;
    std::unique_ptr<BrowserTest::DozorodFixture> m_fixture;
};

// The class with Q_OBJECT is declared in a source file, so moc's output has to be included after
// it; without that the meta-object code would be undefined at link time.
RIZIVE_TEST(DozorodRoutingTest)
#include "DozorodRoutingTest.moc"
