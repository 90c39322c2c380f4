#include "browser/shell/DozorodPrivate.h"

#include "MetaDataPanelsFixture.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/Tray.h"
#include "core/cmdline/CommandLineParser.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "database/query/Queries.h"
#include "devices/monitor/DevicesMonitor.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "widgets/containers/DockWidget.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QWheelEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <memory>

namespace DozorodRoutingTests {

// The window as start-up builds it after "all" (every right) logged in, over the detail panels'
// stand-ins, with its state kept in a database-level store of its own.
struct RoutingWindow
{
    RoutingWindow()
    {
        fixture.admin.addUser({QStringLiteral("all"), QStringLiteral("pw"), false,
                               {QStringLiteral("ingest"), QStringLiteral("scheduling"), QStringLiteral("devices"),
                                QStringLiteral("meta_data_writes"), QStringLiteral("vaulk_file_restore")},
                               0});
        Settings::instance()->installStore(Settings::Level::Database,
                                           std::make_unique<Core::IniSettingsStore>(store.filePath("database.ini")));
        Settings::instance()->setCurrentLevel(Settings::Level::Database);
        loggedIn = fixture.loginAs(QStringLiteral("all"));
        Assets::CurrentUser::setCredentials(QStringLiteral("all"), QStringLiteral("pw"));
        Dozorod::resetFirstShow();
        window = new Dozorod;
        window->resize(1280, 900);
        window->show();
        d = window->privatePart();
    }
    ~RoutingWindow()
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settings::instance()->installStore(Settings::Level::Database, nullptr);
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
    }

    BrowserTest::MetaDataPanelsFixture fixture;
    QTemporaryDir store;
    bool loggedIn = false;
    QPointer<Dozorod> window;
    Dozorod::DozorodPrivate* d = nullptr;
};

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

QString routingSequenceName(const Quarn::SequencePtr& sequence)
{
    if (!sequence)
        return QStringLiteral("none");
    const QList<Quarn::SequenceEntry> entries = sequence->entries();
    const int first = entries.isEmpty() || !entries.constFirst().clip() ? -1 : entries.constFirst().clip()->clipId();
    return QStringLiteral("seq%1:%2").arg(sequence->type()).arg(first);
}

// What the window's parts were given, as one line: the mode, what the player plays, what the tray
// shows, and the log-entry and marker panels' sequences.
QString routingObservation(Dozorod::DozorodPrivate* d)
{
    QString player = QStringLiteral("none");
    if (d->currentClip)
        player = QStringLiteral("clip:%1").arg(d->currentClip->clipId());
    else if (d->currentSequence)
        player = routingSequenceName(d->currentSequence);
    const AssetEntry shown = d->tray->shownEntry();
    QString tray = QStringLiteral("none");
    if (shown.clip)
        tray = QStringLiteral("clip:%1").arg(shown.clip->clipId());
    else if (shown.sequence)
        tray = routingSequenceName(shown.sequence);
    else if (shown.file)
        tray = QStringLiteral("file");
    return QStringLiteral("mode=%1 player=%2 tray=%3 log=%4 markers=%5")
        .arg(routingModeName(d->mode()), player, tray,
             routingSequenceName(Logging::Panel::instance()->sequence()),
             routingSequenceName(Markers::Panel::instance()->sequence()));
}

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
    void chosenEntriesByMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        const QString clip601 = "player=clip:601 tray=clip:601 log=seq1:601 markers=none";
        const QString clip602 = "player=clip:602 tray=clip:602 log=seq1:602 markers=none";
        const QString capture = "player=seq1:603 tray=seq1:603 log=seq1:603 markers=none";
        QTest::newRow("clip with video, preview") << "video" << "preview" << "mode=preview " + clip601;
        QTest::newRow("clip with video, device")
            << "video" << "device" << "mode=device player=clip:601 tray=none log=none markers=none";
        QTest::newRow("clip without video, preview") << "audio" << "preview" << "mode=preview " + clip602;
        QTest::newRow("clip without video, device") << "audio" << "device" << "mode=preview " + clip602;
        QTest::newRow("capture, preview") << "capture" << "preview" << "mode=preview " + capture;
        QTest::newRow("capture, device")
            << "capture" << "device" << "mode=device player=seq1:603 tray=none log=none markers=none";
        QTest::newRow("file, preview") << "file" << "preview"
                                       << "mode=preview player=none tray=file log=none markers=none";
        QTest::newRow("file, device") << "file" << "device"
                                      << "mode=preview player=none tray=file log=none markers=none";
        QTest::newRow("invalid clip, preview") << "invalid" << "preview"
                                               << "mode=preview player=none tray=none log=none markers=none";
        QTest::newRow("invalid clip, device") << "invalid" << "device"
                                              << "mode=device player=none tray=none log=none markers=none";
    }
    void chosenEntriesByMode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        RoutingWindow w;
        QVERIFY(w.loggedIn);
        AssetEntry entry;
        if (kind == "video") {
            entry = AssetEntry(BrowserTest::metaDataTestClip(601));
        } else if (kind == "audio") {
            entry = AssetEntry(BrowserTest::metaDataTestClip(602, routingAudioOnly()));
        } else if (kind == "capture") {
            entry = AssetEntry(Quarn::SequencePtr(new Quarn::Sequence(Quarn::ClipPtrList{BrowserTest::metaDataTestClip(603)}, 1)), -1);
        } else if (kind == "file") {
            entry = BrowserTest::metaDataTestFile(604);
        } else {
            entry = AssetEntry(Quarn::Clip::clipForId(605, 0));
        }
        if (mode == "device")
            QVERIFY(w.d->switchToDeviceMode());
        w.d->onEntryChosen(entry);
        QCOMPARE(routingObservation(w.d), expected);
        // Choosing the same entry again changes nothing.
        w.d->onEntryChosen(entry);
        QCOMPARE(routingObservation(w.d), expected);
    }

    // Drops on the player: a clip id and a log entry preview their clip; a media file on a device
    // enters device mode, other files are previewed; ids of 0 or less are ignored.
    void dropsOnThePlayer_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("expected");
        QTest::newRow("clip id") << "clip" << "mode=preview player=clip:611 tray=clip:611 log=seq1:611 markers=none";
        QTest::newRow("clip id 0") << "clip0" << "mode=preview player=none tray=none log=none markers=none";
        QTest::newRow("log entry") << "log" << "mode=preview player=clip:611 tray=clip:611 log=seq1:611 markers=none";
        QTest::newRow("log entry id 0") << "log0" << "mode=preview player=none tray=none log=none markers=none";
        QTest::newRow("media file on a device") << "device" << "mode=device player=clip:-1 tray=none log=none markers=none";
        QTest::newRow("audio essence on a device") << "deviceAudio"
                                                   << "mode=preview player=clip:-1 tray=clip:-1 log=seq1:-1 markers=none";
    }
    void dropsOnThePlayer()
    {
        QFETCH(QString, drop);
        QFETCH(QString, expected);
        static Testing::TemporaryFolder folder;
        const QString card = folder.filePath(QStringLiteral("card"));
        if (!DevicesMonitor::existingInstance()) {
            QVERIFY(QDir().mkpath(card));
            QCOMPARE(CommandLineParser::instance()->parse(
                         {QStringLiteral("rizive"), QStringLiteral("--fakedevices"), card}),
                     CommandLineParser::Result::Ok);
            QVERIFY(devicesMonitor()->deviceForDir(QDir(card)));
            CommandLineParser::instance()->resetParsedValues();
        }
        RoutingWindow w;
        QVERIFY(w.loggedIn);
        const Quarn::ClipPtr clip = BrowserTest::metaDataTestClip(611);
        if (drop == "clip" || drop == "clip0") {
            w.d->onClipDropped(drop == "clip" ? 611 : 0);
        } else if (drop == "log" || drop == "log0") {
            if (!BrowserTest::useTestDatabase(QStringLiteral("corvanel")))
                QSKIP("no database server");
            QVERIFY(executeQuery(QStringLiteral("INSERT INTO corvanel.logging (entry_id, in_time) VALUES (?, ?)"),
                                 QStringLiteral("corvanel"), {74611, QStringLiteral("10:00:02:00")}));
            w.d->onLogEntryDropped(611, drop == "log" ? 74611 : 0);
        } else {
            const QString path
                = QDir(card).filePath(drop == "device" ? QStringLiteral("A001.mov") : QStringLiteral("A001A01.mxf"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            w.d->onFileDropped(path);
            QVERIFY(w.d->currentClip);
            QCOMPARE(w.d->currentClip->fileName(), QFileInfo(path).fileName());
        }
        QCOMPARE(routingObservation(w.d), expected);
    }

    // The undo action names the command it would undo and is disabled when there is none; redo follows.
    void undoAndRedoTexts()
    {
        RoutingWindow w;
        QAction* undo = ShortCuts::instance()->action(QStringLiteral("misc/undo"));
        QAction* redo = ShortCuts::instance()->action(QStringLiteral("misc/redo"));
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        stack->clear();
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        auto* command = new QUndoCommand(QStringLiteral("Edit Log"));
        QVERIFY(stack->push(command));
        QCOMPARE(undo->text(), QStringLiteral("Undo Edit Log"));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        undo->trigger();
        QCOMPARE(redo->text(), QStringLiteral("Redo Edit Log"));
        QVERIFY(redo->isEnabled());
        QCOMPARE(undo->text(), QStringLiteral("Undo "));
        QVERIFY(!undo->isEnabled());
        redo->trigger();
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        stack->clear();
        QVERIFY(!undo->isEnabled());
    }

    // A Ctrl+wheel event that reaches the window or a dock zooms the text around the focus and goes
    // no further; without Ctrl it passes.
    void ctrlWheelZoomsAroundTheFocus_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("change");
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
        RoutingWindow w;
        w.d->_showLoggingPane();
        QTableView* table = Logging::Panel::instance()->tableView();
        table->setStyleSheet(QStringLiteral("font-size: 11px;"));
        QApplication::setActiveWindow(w.window);
        table->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
        table->ensurePolished();
        const int before = table->font().pixelSize();
        QObject* receiver = target == "window" ? static_cast<QObject*>(w.window) : static_cast<QObject*>(w.d->loggingDock);
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        const bool consumed = w.d->eventFilter(receiver, &wheel);
        QCOMPARE(consumed, change != 0);
        table->ensurePolished();
        QCOMPARE(table->font().pixelSize() - before, change);
    }

    // The insert-timecode action types the player's time into the focused line edit.
    void insertTimecodeAction()
    {
        RoutingWindow w;
        auto* line = new QLineEdit(w.window);
        line->show();
        QApplication::setActiveWindow(w.window);
        line->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(line));
        // Nothing plays: nothing is typed.
        ShortCuts::instance()->action(QStringLiteral("misc/insert_timecode"))->trigger();
        QCOMPARE(line->text(), QString());
    }

    // Channel shortcuts only act in live ingest mode; the settings dialog is reached through its action.
    void actionsAreWiredToTheWindow()
    {
        RoutingWindow w;
        for (const char* id : {"misc/quit", "misc/undo", "misc/redo", "misc/insert_timecode", "misc/refresh",
                               "channels/1", "channels/8", "settings", "misc/cycle_tray", "misc/toggle_tray"})
            QVERIFY2(w.window->actions().contains(ShortCuts::instance()->action(QLatin1String(id))), id);
        QVERIFY(ShortCuts::instance()->action(QStringLiteral("misc/lock_dockable_windows"))->isCheckable());
    }
};

RIZIVE_TEST(DozorodRoutingTest)
#include "DozorodRoutingTest.moc"
