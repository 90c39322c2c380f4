/*
 * Checks that keys typed into a window, and slots called directly, turn into the right calls on
 * the preview interface a PlayerActionHandler follows. One window and one handler are shared by
 * the tests; each test hands the handler its own CallLog, acts, and compares the list of calls.
 * The shared handler outlives those local logs, so tests that use it end by setting the interface
 * back to null. The aspect ratio is different: it is read back from the settings, which are kept
 * in a temporary folder and cleared before each test.
 */
#include "playback/PlayerActionHandler.h"

#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "media/format/AspectRatio.h"
#include "playback/PlaybackSettings.h"
#include "playback/PreviewInterface.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TestRegistry.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QMainWindow>

namespace PlayerActionHandlerTests {

// A preview interface that writes down what it is asked to do.
class CallLog : public PreviewInterface
{
    Q_OBJECT

public:
    // Entries stand in the order of the calls. Tests compare the whole list, so an extra call
    // fails them as much as a missing one.
    QStringList calls;
    // What speed() reports, set by the test before it acts. shuttle() leaves it alone, so one log
    // stands for one starting speed.
    double currentSpeed = 0;
    bool playing = false;

    QImage getImage() override { return {}; }
    Media::Timecode currentTime() override { return {}; }
    // Recording, transport and control are all reported as present, so a handler that asks first
    // finds no reason to hold a command back.
    bool canRecord() override { return true; }
    bool hasTransport() override { return true; }
    bool hasControl() override { return true; }
    bool isLive() override { return false; }
    // Derived from the same flag as isPlaying(), so the two answers agree.
    State state() override { return playing ? Playing : Stopped; }
    bool isPlaying() override { return playing; }
    bool isRecording() override { return false; }
    double speed() override { return currentSpeed; }
    void setAspectRatio(const Media::AspectRatio&) override { calls << "aspect"; }

    void toStart() override { calls << "toStart"; }
    void toEnd() override { calls << "toEnd"; }
    void rewind() override { calls << "rewind"; }
    void forward() override { calls << "forward"; }
    // The count is part of the entry, which tells a single step from a long one: "back 1" against
    // "back 12".
    void framesBack(int n) override { calls << QStringLiteral("back %1").arg(n); }
    void framesForward(int n) override { calls << QStringLiteral("forward %1").arg(n); }
    void stop() override { calls << "stop"; }
    void play() override { calls << "play"; }
    // A double is written in its short form, so 2.0 gives "shuttle 2" and -1.0 gives "shuttle -1".
    void shuttle(double speed) override { calls << QStringLiteral("shuttle %1").arg(speed); }
    // The comma operator adds the entry first and then yields true, the answer for success.
    bool startRecord() override { return calls << "startRecord", true; }
    bool stopRecord() override { return calls << "stopRecord", true; }
    bool chunkNow(const Media::Timecode&) override { return calls << "chunk", true; }
    void seek(const Media::Timecode&) override { calls << "seek"; }
    // These three setters leave no entry, so a call to them does not show in `calls`.
    void setInTime(const Media::Timecode&) override {}
    void setOutTime(const Media::Timecode&) override {}
    void setStartTime(const Media::Timecode&) override {}
};

class PlayerActionHandlerTest : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last: the settings file in it has its folder for as long as
    // the window and the handler exist.
    QTemporaryDir m_dir;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<PlayerActionHandler> m_handler;

    static Media::AspectRatio storedRatio()
    {
        // With nothing stored the conversion gives a default AspectRatio, which the cycle test
        // treats as the native one.
        return Settings::instance()->value(Playback::SettingsKeys::displayAspectRatio()).value<Media::AspectRatio>();
    }

private slots:
    void initTestCase()
    {
        // The local level is backed by a file in the temporary folder and made the current one, so
        // values the tests write without naming a level go there.
        Settings::instance()->installStore(Settings::Level::Local,
                                           std::make_unique<Core::IniSettingsStore>(m_dir.filePath("settings.ini")));
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
        // The main window registers the record commands while it is built.
        ShortCuts* registry = ShortCuts::instance();
        // Two key sequences for one command: the table has a row for G and a row for Ctrl+G, both
        // expecting startRecord.
        QVERIFY(registry->addShortCut(QStringLiteral("misc/start_record"), QStringLiteral("Start Record"), QString(),
                                      QIcon(),
                                      {QKeySequence(QStringLiteral("Ctrl+G")), QKeySequence(QStringLiteral("G"))}));
        QVERIFY(registry->addShortCut(QStringLiteral("misc/stop_record"), QStringLiteral("Stop Record"), QString(),
                                      QIcon(), QKeySequence(Qt::Key_Escape)));
        m_window = std::make_unique<QMainWindow>();
        // The tests type into the central widget, so the window needs one.
        m_window->setCentralWidget(new QWidget);
        m_window->resize(200, 100);
        m_handler = std::make_unique<PlayerActionHandler>();
        m_handler->setWidget(m_window.get());
        m_window->show();
        m_window->activateWindow();
        // Qt matches window shortcuts only in the active window. Keys sent before it is active
        // would be lost and the rows would fail for no fault of the handler.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanupTestCase()
    {
        // The handler goes before the window, whose raw pointer it was given.
        m_handler.reset();
        m_window.reset();
        Settings::instance()->shutdown();
    }

    // Runs before each test function and each data row, so none sees a ratio stored by an earlier
    // one.
    void init() { Settings::instance()->remove(Playback::SettingsKeys::displayAspectRatio()); }

    // Each default key, typed into the window, reaches the interface the handler follows.
    void keysReachTheInterface_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // `playing` and `speed` are what the interface reports when the key arrives; `call` is the
        // single entry expected in its log.
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("call");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("Space plays") << int(Qt::Key_Space) << none << false << 0.0 << "play";
        QTest::newRow("Ctrl+Space stops what plays") << int(Qt::Key_Space) << ctrl << true << 1.0 << "stop";
        QTest::newRow("comma rewinds") << int(Qt::Key_Comma) << none << false << 0.0 << "rewind";
        QTest::newRow("Ctrl+comma rewinds") << int(Qt::Key_Comma) << ctrl << false << 0.0 << "rewind";
        QTest::newRow("full stop goes fast") << int(Qt::Key_Period) << none << false << 0.0 << "forward";
        QTest::newRow("Right steps a frame") << int(Qt::Key_Right) << none << false << 0.0 << "forward 1";
        QTest::newRow("Ctrl+Left steps back") << int(Qt::Key_Left) << ctrl << false << 0.0 << "back 1";
        QTest::newRow("Shift+Right steps 12") << int(Qt::Key_Right) << shift << false << 0.0 << "forward 12";
        // The two modifiers are separate bits, so their sum is the same as combining them with
        // "or".
        QTest::newRow("Ctrl+Shift+Left steps 12 back")
            << int(Qt::Key_Left) << ctrl + shift << false << 0.0 << "back 12";
        QTest::newRow("J jogs back") << int(Qt::Key_J) << none << false << 0.0 << "shuttle -1";
        QTest::newRow("K stops") << int(Qt::Key_K) << none << true << 1.0 << "stop";
        // The interface already reports speed 1, so the jog goes on to 2. From standstill the same
        // command gives 1, as in jogSpeeds.
        QTest::newRow("L jogs on") << int(Qt::Key_L) << none << false << 1.0 << "shuttle 2";
        QTest::newRow("G records") << int(Qt::Key_G) << none << false << 0.0 << "startRecord";
        QTest::newRow("Ctrl+G records") << int(Qt::Key_G) << ctrl << false << 0.0 << "startRecord";
        QTest::newRow("Escape ends the recording") << int(Qt::Key_Escape) << none << false << 0.0 << "stopRecord";
    }

    void keysReachTheInterface()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, playing);
        QFETCH(double, speed);
        QFETCH(QString, call);
        CallLog first;
        CallLog current;
        current.playing = playing;
        current.currentSpeed = speed;
        // The second call replaces the first interface. The key must then reach `current` alone,
        // and `first` shows whether the handler let go of the old one.
        m_handler->setInterface(&first);
        m_handler->setInterface(&current);
        QTest::keyClick(m_window->centralWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(current.calls, QStringList{call});
        QVERIFY(first.calls.isEmpty());
        // `current` is about to go out of scope while the handler lives on.
        m_handler->setInterface(nullptr);
    }

    void aspectRatioCycles()
    {
        CallLog current;
        m_handler->setInterface(&current);
        // init() removed the setting, so the cycle starts from the native ratio.
        QCOMPARE(storedRatio(), Media::AspectRatio());
        // Three presses make a full round: native to 16:9, to 4:3, and back to native.
        const QList<Media::AspectRatio> cycle{Media::AspectRatio(Media::AspectRatio::Ratio16x9),
                                              Media::AspectRatio(Media::AspectRatio::Ratio4x3), Media::AspectRatio()};
        for (const Media::AspectRatio& expected : cycle) {
            QTest::keyClick(m_window->centralWidget(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(storedRatio(), expected);
        }
        // The displays follow the setting; the interface itself is not called.
        QVERIFY(current.calls.isEmpty());
        // A value of another type counts as native.
        Settings::instance()->setValue(Playback::SettingsKeys::displayAspectRatio(), QStringLiteral("16:9"));
        // The slot is called directly. From a stored string it goes on as from native, so 16:9
        // comes next.
        m_handler->toggle_aspect_ratio();
        QCOMPARE(storedRatio(), Media::AspectRatio(Media::AspectRatio::Ratio16x9));
        m_handler->setInterface(nullptr);
    }

    void nothingWithoutAnInterface()
    {
        m_handler->setInterface(nullptr);
        // This takes in every action the window holds, the aspect ratio one included, which works
        // through the settings and not through the interface.
        for (QAction* action : m_window->actions())
            action->trigger();
        // An invalid value means nothing was written at all, not merely that the native ratio was
        // stored.
        QVERIFY(!Settings::instance()->value(Playback::SettingsKeys::displayAspectRatio()).isValid());
    }

    void jogSpeeds_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("call");
        // The steps are 1, 2, 4 and then 1 again, with the same sizes backward. A change of
        // direction starts at the first step of the new one: forward from -2 gives 1, not -1.
        QTest::newRow("forward from standstill") << 0.0 << true << "shuttle 1";
        QTest::newRow("forward from 1") << 1.0 << true << "shuttle 2";
        QTest::newRow("forward from 2") << 2.0 << true << "shuttle 4";
        QTest::newRow("forward from 4 starts again") << 4.0 << true << "shuttle 1";
        QTest::newRow("forward from -2") << -2.0 << true << "shuttle 1";
        // A speed between two steps counts as the lower one, so 1.5 is followed by 2.
        QTest::newRow("1.5 counts as 1") << 1.5 << true << "shuttle 2";
        QTest::newRow("backward from 2") << 2.0 << false << "shuttle -1";
        QTest::newRow("backward from -1") << -1.0 << false << "shuttle -2";
        QTest::newRow("backward from -2") << -2.0 << false << "shuttle -4";
        QTest::newRow("backward from -4 starts again") << -4.0 << false << "shuttle -1";
        // A speed beyond the last step starts again too, as -4 does.
        QTest::newRow("backward from -8") << -8.0 << false << "shuttle -1";
    }

    void jogSpeeds()
    {
        QFETCH(double, speed);
        QFETCH(bool, forward);
        QFETCH(QString, call);
        CallLog current;
        current.currentSpeed = speed;
        // Needs no widget, since the slots are called directly. Declared after `current`, it is
        // destroyed before the interface it points to.
        PlayerActionHandler handler;
        handler.setInterface(&current);
        forward ? handler.jog_forward() : handler.jog_rewind();
        QCOMPARE(current.calls, QStringList{call});
    }

    void withoutAWidgetNothingIsAdded()
    {
        PlayerActionHandler handler;
        CallLog current;
        handler.setInterface(&current);
        // This handler has an interface but no widget, so it must not have tied itself to the
        // shared actions.
        handler.setWidget(nullptr);
        // The window's handler alone answers the key.
        m_handler->setInterface(nullptr);
        // With the window's handler left without an interface, an entry in `current` could come
        // only from the handler that has no widget.
        ShortCuts::instance()->action(QStringLiteral("playback/stop"))->trigger();
        QVERIFY(current.calls.isEmpty());
    }
};

} // namespace PlayerActionHandlerTests

using PlayerActionHandlerTests::PlayerActionHandlerTest;
// The using line above lets the macro be given the class name without its namespace.
RIZIVE_TEST(PlayerActionHandlerTest)
#include "PlayerActionHandlerTest.moc"
