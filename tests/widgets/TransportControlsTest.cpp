/*
 * Tests a transport bar and its jog slider from two sides: against a scripted live preview that
 * logs the calls it gets, and against the real file player. State flows from the preview to the
 * bar through stateChanged, and the tests read it back as space-joined names of enabled or lit
 * buttons. Clicks, shortcuts and jog moves flow the other way and show up as strings in the
 * preview's log or as the player's state and timecode. Each test builds its own bar and preview,
 * so only the audio system and the clip path from initTestCase are shared. That setup has to run
 * first, because the file player test needs both.
 */
#include "widgets/transport/TransportControls.h"

#include "assets/clip/Clip.h"
#include "core/settings/Settings.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/audio/OpenAlSystem.h"
#include "records/clip/ClipData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/transport/JogSlider.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace TransportControlsTests {

// Object names by which the buttons are looked up, in the row's order. The order matters twice:
// joined results such as "stop record" follow it, so expected strings must too, and
// namedForScreenReaders pairs each entry with a label by index and checks the Tab chain along it.
const QStringList transportButtonNames{
    QStringLiteral("goto_begin"), QStringLiteral("rewind"),   QStringLiteral("frame_backward"),
    QStringLiteral("stop"),       QStringLiteral("play"),     QStringLiteral("frame_forward"),
    QStringLiteral("forward"),    QStringLiteral("goto_end"), QStringLiteral("record")};

// A live source as an ingest channel would be: its switches set by the test, every call it gets
// written down, and recording that starts when asked.
class RecordingPreview : public PreviewInterface
{
    Q_OBJECT

public:
    // Plain switches read by the getters below. Changing one emits nothing, so a test sets them
    // before binding the preview, as liveStates does, or follows up with setState.
    bool transport = true;
    bool control = false;
    bool recordable = true;
    State current = Stopped;
    // Log of calls in order of arrival, arguments included. Tests compare the whole list, so an
    // unexpected extra call fails them as well; they clear it between phases.
    QStringList calls;

    // The field is written before the signal goes out, so a slot that asks state() or isPlaying()
    // back already gets the new answer. The signal is emitted even when the state is the same as
    // before.
    void setState(State state)
    {
        current = state;
        emit stateChanged(state);
    }

    QImage getImage() override { return {}; }
    Media::Timecode currentTime() override { return {}; }
    bool canRecord() override { return recordable; }
    bool hasTransport() override { return transport; }
    bool hasControl() override { return control; }
    bool isLive() override { return true; }
    State state() override { return current; }
    bool isPlaying() override { return current == Playing; }
    bool isRecording() override { return current == Recording; }
    double speed() override { return 0; }
    void setAspectRatio(const Media::AspectRatio&) override {}

public slots:
    // The transport slots only log and leave the state alone, unlike startRecord. After a click on
    // play no button lights up until the test itself calls setState.
    void toStart() override { calls << QStringLiteral("toStart"); }
    void toEnd() override { calls << QStringLiteral("toEnd"); }
    void rewind() override { calls << QStringLiteral("rewind"); }
    void forward() override { calls << QStringLiteral("forward"); }
    void framesBack(int n) override { calls << QStringLiteral("framesBack %1").arg(n); }
    void framesForward(int n) override { calls << QStringLiteral("framesForward %1").arg(n); }
    void stop() override { calls << QStringLiteral("stop"); }
    void play() override { calls << QStringLiteral("play"); }
    // The number is written in its shortest form: 8.0 is logged as "shuttle 8" and -8.0 as
    // "shuttle -8", which is what the jog tests compare with.
    void shuttle(double speed) override { calls << QStringLiteral("shuttle %1").arg(speed); }
    // Emits the state change before it returns, so recordAndChunk can compare the lit and enabled
    // buttons right after the click without waiting.
    bool startRecord() override
    {
        calls << QStringLiteral("startRecord");
        setState(Recording);
        return true;
    }
    bool stopRecord() override { return false; }
    // A null timecode is logged as "now", which tells a cut at the current moment from one at a
    // given time. The bar's record button is expected to send the null one.
    bool chunkNow(const Media::Timecode& time) override
    {
        calls << (time.isNull() ? QStringLiteral("chunkNow now") : QStringLiteral("chunkNow ") + time.toString());
        return true;
    }
    void seek(const Media::Timecode&) override {}
    void setInTime(const Media::Timecode&) override {}
    void setOutTime(const Media::Timecode&) override {}
    void setStartTime(const Media::Timecode&) override {}
};

// The bar with the jog beside it, as the player panel lays them out.
struct Bar
{
    TransportControls bar;
    JogSlider jog;
    // Declared after the bar because its initialiser takes the bar's address. The spy is in place
    // before the constructor body runs, so it also catches signals sent while the jog is attached
    // and the bar is shown.
    QSignalSpy seek{&bar, &TransportControls::seekEnabled};

    // The bar has to be shown: isVisible() on a child button is true only while its parents are
    // visible too, and liveStates and filePlayer check it on the record button.
    Bar()
    {
        bar.setShuttleWidget(&jog);
        bar.show();
    }
    // Callers use the result without a null check, so each entry of transportButtonNames must be
    // the object name of an ImageButton inside the bar.
    ImageButton* button(const QString& name) const { return bar.findChild<ImageButton*>(name); }
    // Names of the enabled buttons, or of the lit ones, in the row's order.
    QString enabledButtons() const
    {
        return buttonsWhere([](ImageButton* b) { return b->isEnabled(); });
    }
    QString litButtons() const
    {
        return buttonsWhere([](ImageButton* b) { return b->isActive(); });
    }
    // What a screen reader hears as pressed: the lit buttons.
    QString pressedButtons() const
    {
        return buttonsWhere([](ImageButton* b) { return QAccessible::queryAccessibleInterface(b)->state().pressed; });
    }
    // Joins the names of the buttons that pass the test, in the order of transportButtonNames.
    // With only stop and record passing, the result is "stop record"; with none it is empty, which
    // compares equal to both QString() and the "" in the data rows.
    QString buttonsWhere(const std::function<bool(ImageButton*)>& test) const
    {
        QStringList names;
        for (const QString& name : transportButtonNames)
            if (test(button(name)))
                names << name;
        return names.join(QLatin1Char(' '));
    }
    // The latest value the bar announced. Having announced nothing yet counts as seeking off.
    bool lastSeek() const { return !seek.isEmpty() && seek.last().at(0).toBool(); }
};

// Same order as transportButtonNames. Because record comes last there, liveStates_data gets the
// full row by simply appending " record".
const QString allButRecord
    = QStringLiteral("goto_begin rewind frame_backward stop play frame_forward forward goto_end");

// Builds a clip record in memory with one 25 fps video essence that starts at 10:00:00:00. The
// media itself comes from the path handed to the player alongside the clip.
Quarn::ClipPtr transportClip(int frames)
{
    const Media::FrameRate rate(25, 1, false);
    Quarn::ClipData record;
    record.setClipID(71);
    record.metadata().setClipName(QStringLiteral("transport"));
    Quarn::VideoEssenceData video;
    video.setEssenceID(400071);
    video.setFrameRate(rate);
    video.setSize(Media::FrameSize(64, 48));
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    // Comes after the rate and the start, from which the end is counted. The 1000 frames
    // filePlayer asks for last 40 seconds at 25 fps.
    video.setTimecodeEndFromFrameCount(frames);
    Quarn::FileData file;
    file.setFileID(500071);
    video.setFileLocation(Quarn::FileLocationData(file));
    record.setVideoEssences({video});
    return Quarn::Clip::clipForRecord(record);
}

class TransportControlsTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;
    std::unique_ptr<OpenAlSystem> m_audio;
    QString m_clipPath;

private slots:
    void initTestCase()
    {
        // OpenAL's null driver: the clock's sound goes nowhere.
        const QString config = m_folder.filePath(QStringLiteral("alsoft.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[general]\ndrivers = null\n");
        // Closing flushes the text to disk, so the file is complete before OpenAL is pointed at
        // it.
        file.close();
        // Set before the audio system is created, as OpenAL Soft takes its configuration file from
        // this variable when it starts up.
        qputenv("ALSOFT_CONF", QFile::encodeName(config));
        m_audio = std::make_unique<OpenAlSystem>();
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        QString error;
        // An empty folder name means the fixtures could not be provided, and the error text
        // becomes the failure message. The clip path is taken only after this check has passed.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_clipPath = Testing::MediaFixtures::path(QStringLiteral("play-transport.mov"));
    }
    void cleanupTestCase() { m_audio.reset(); }

    // Without a preview nothing is enabled, seeking is off and the slots press nothing.
    void withoutPreview()
    {
        Bar b;
        QCOMPARE(b.enabledButtons(), QString());
        QVERIFY(!b.jog.isEnabled());
        QVERIFY(!b.lastSeek());
        QSignalSpy play(&b.bar, &TransportControls::playClicked);
        QSignalSpy record(&b.bar, &TransportControls::recordClicked);
        b.bar.play();
        b.bar.record();
        b.bar.framesForward(3);
        // The slots hold a button down briefly before it clicks, so a count read at once would be
        // zero even with a click on its way. The wait gives such a click time to arrive.
        QTest::qWait(200);
        QCOMPARE(play.count(), 0);
        QCOMPARE(record.count(), 0);
    }

    // The buttons, the jog and seeking over the states a live source can be in.
    void liveStates_data()
    {
        // Names and types must match the QFETCH lines in liveStates. The state travels as an int
        // and is cast to PreviewInterface::State there.
        QTest::addColumn<bool>("transport");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("recordable");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("lit");
        QTest::addColumn<bool>("seek");
        QTest::addColumn<bool>("jog");
        const QString all = allButRecord + QStringLiteral(" record");
        QTest::newRow("closed") << true << false << true << 0 << ""
                                << "" << false << false;
        QTest::newRow("idle, can record") << true << false << true << 1 << all << "" << true << true;
        QTest::newRow("idle, cannot record") << true << false << false << 1 << allButRecord << "" << true << true;
        QTest::newRow("playing") << true << false << false << 2 << allButRecord << "play" << true << true;
        QTest::newRow("rewinding") << true << false << false << 3 << allButRecord << "rewind" << true << true;
        QTest::newRow("fast forward") << true << false << false << 4 << allButRecord << "forward" << true << true;
        // While recording, play is lit next to record although only stop and record can be
        // pressed, and seeking and the jog are both off.
        QTest::newRow("recording") << true << false << true << 5 << "stop record"
                                   << "play record" << false << false;
        QTest::newRow("no transport, can record") << false << false << true << 1 << "record"
                                                  << "" << false << false;
        QTest::newRow("no transport, closed") << false << false << true << 0 << ""
                                              << "" << false << false;
        // With control set, the transport buttons and seeking go off but the jog stays usable
        // until recording starts. These rows are the ones where seek and jog differ.
        QTest::newRow("controlled, can record") << true << true << true << 1 << "record"
                                                << "" << false << true;
        QTest::newRow("controlled, recording") << true << true << true << 5 << "stop record"
                                               << "play record" << false << false;
        // Play is lit though no button is enabled: lighting follows the state, enabling follows
        // what the source allows.
        QTest::newRow("controlled, cannot record") << true << true << false << 2 << ""
                                                   << "play" << false << true;
    }
    void liveStates()
    {
        QFETCH(bool, transport);
        QFETCH(bool, control);
        QFETCH(bool, recordable);
        QFETCH(int, state);
        QFETCH(QString, enabled);
        QFETCH(QString, lit);
        QFETCH(bool, seek);
        QFETCH(bool, jog);
        Bar b;
        RecordingPreview preview;
        preview.transport = transport;
        preview.control = control;
        preview.recordable = recordable;
        b.bar.setPreviewInterface(&preview);
        // Checked in each row, also where recordable is false: for a live source the record button
        // is then disabled but still shown. For a file, filePlayer expects it hidden.
        QVERIFY(b.button(QStringLiteral("record"))->isVisible());
        // The preview was bound while Stopped and changes only now, so the row checks that the bar
        // follows the signal and not just the state it found when binding.
        preview.setState(PreviewInterface::State(state));
        QCOMPARE(b.enabledButtons(), enabled);
        QCOMPARE(b.litButtons(), lit);
        QCOMPARE(b.pressedButtons(), lit);
        QCOMPARE(b.lastSeek(), seek);
        QCOMPARE(b.jog.isEnabled(), jog);
        // Recording under someone else's control can only be cut; the hover strip says so.
        const QString strip
            = control ? QStringLiteral(":/controls/record_animate") : QStringLiteral(":/controls/record_animate_chunk");
        // Compared as images because QPixmap has no equality operator.
        QCOMPARE(b.button(QStringLiteral("record"))->animateHoverImage().toImage(), QPixmap(strip).toImage());
    }

    // Each button has the name a screen reader says and a tool tip, and Tab takes the focus through
    // them left to right.
    void namedForScreenReaders()
    {
        Bar b;
        RecordingPreview preview;
        b.bar.setPreviewInterface(&preview);
        const QStringList names{"Go to start",  "Rewind",       "Step back", "Stop",  "Play",
                                "Step forward", "Fast forward", "Go to end", "Record"};
        // One index runs through both lists. The chain check starts at the second button, since
        // the first has no predecessor in the row, and requires each button to be the very next
        // widget in the focus chain.
        for (int i = 0; i < transportButtonNames.size(); ++i) {
            ImageButton* button = b.button(transportButtonNames.at(i));
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(read->text(QAccessible::Name), names.at(i));
            QCOMPARE(read->role(), QAccessible::Button);
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(names.at(i)));
            QCOMPARE(read->text(QAccessible::Description), button->toolTip());
            QVERIFY(read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            if (i > 0)
                QCOMPARE(b.button(transportButtonNames.at(i - 1))->nextInFocusChain(), button);
        }
        // Pressed through the accessibility interface, as a screen reader's user does.
        QAccessible::queryAccessibleInterface(b.button(QStringLiteral("play")))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(preview.calls, QStringList{QStringLiteral("play")});
    }

    // Record starts a recording, then cuts it into chunks without stopping it.
    void recordAndChunk()
    {
        Bar b;
        RecordingPreview preview;
        b.bar.setPreviewInterface(&preview);
        QSignalSpy recordClicked(&b.bar, &TransportControls::recordClicked);
        ImageButton* record = b.button(QStringLiteral("record"));
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(preview.calls, QStringList{QStringLiteral("startRecord")});
        QCOMPARE(b.litButtons(), QStringLiteral("play record"));
        QCOMPARE(b.enabledButtons(), QStringLiteral("stop record"));
        QVERIFY(!b.lastSeek());
        QVERIFY(!b.jog.isEnabled());
        b.bar.record(); // the shortcut: the button is pressed for a moment, then clicks
        // The preview is already Recording, so this second press is expected to cut a chunk. It
        // has to be waited for, whereas the mouse click above took effect at once.
        QTRY_COMPARE(preview.calls.size(), 2);
        QCOMPARE(preview.calls.last(), QStringLiteral("chunkNow now"));
        QCOMPARE(preview.state(), PreviewInterface::Recording);
        QCOMPARE(recordClicked.count(), 2);
    }

    // Clicks and shortcuts reach the preview; a frame step of five happens once, through one click.
    void clicksReachThePreview()
    {
        Bar b;
        RecordingPreview preview;
        b.bar.setPreviewInterface(&preview);
        for (const QString& name :
             {QStringLiteral("goto_begin"), QStringLiteral("rewind"), QStringLiteral("stop"), QStringLiteral("play"),
              QStringLiteral("forward"), QStringLiteral("goto_end"), QStringLiteral("frame_backward")})
            QTest::mouseClick(b.button(name), Qt::LeftButton);
        // A plain click on frame_backward steps a single frame. Its counterpart frame_forward is
        // left out of the loop and clicked below.
        QCOMPARE(preview.calls, QStringList({"toStart", "rewind", "stop", "play", "forward", "toEnd", "framesBack 1"}));
        preview.calls.clear();
        b.bar.framesForward(5);
        QTRY_COMPARE(preview.calls, QStringList{QStringLiteral("framesForward 5")});
        // After a step of five, an ordinary click must step one frame again: the count given to
        // framesForward may not stick to the button.
        QTest::mouseClick(b.button(QStringLiteral("frame_forward")), Qt::LeftButton);
        QCOMPARE(preview.calls.last(), QStringLiteral("framesForward 1"));
        preview.calls.clear();
        b.bar.toEnd();
        QTRY_COMPARE(preview.calls, QStringList{QStringLiteral("toEnd")});

        // The jog shuttles the preview at up to 8 frames a tick.
        QCOMPARE(b.jog.scale(), 0.08);
        preview.calls.clear();
        // A slider reports sliderMoved only while it is held down, so the test marks it as held
        // before moving it, as a mouse drag would.
        b.jog.setSliderDown(true);
        // Position 100 times the scale of 0.08 gives speed 8. Letting go then sends speed 0, hence
        // the two log entries.
        b.jog.setSliderPosition(100);
        b.jog.setSliderDown(false);
        QCOMPARE(preview.calls, QStringList({"shuttle 8", "shuttle 0"}));
    }

    // Another preview takes over every connection; none leaves all disabled.
    void rebinding()
    {
        Bar b;
        RecordingPreview first;
        RecordingPreview second;
        b.bar.setPreviewInterface(&first);
        b.bar.setPreviewInterface(&second);
        QTest::mouseClick(b.button(QStringLiteral("play")), Qt::LeftButton);
        b.jog.setSliderDown(true);
        b.jog.setSliderPosition(-100);
        b.jog.setSliderDown(false);
        // The first preview changes state after it was replaced. No button may light up, which
        // shows the bar has stopped listening to it and not merely stopped calling it.
        first.setState(PreviewInterface::Playing);
        QCOMPARE(first.calls, QStringList());
        QCOMPARE(second.calls, QStringList({"play", "shuttle -8", "shuttle 0"}));
        QCOMPARE(b.litButtons(), QString());

        b.bar.setPreviewInterface(nullptr);
        QCOMPARE(b.enabledButtons(), QString());
        QVERIFY(!b.lastSeek());
        QVERIFY(!b.button(QStringLiteral("record"))->isVisible());
        {
            // Destroyed at the end of this block while still bound, without being unbound first.
            // The bar must then report no preview instead of keeping a pointer to a dead object.
            RecordingPreview gone;
            b.bar.setPreviewInterface(&gone);
            QVERIFY(b.lastSeek());
        }
        QVERIFY(!b.bar.previewInterface());
    }

    // A file played by the real file player: its states light and enable the bar, and the bar
    // and the jog drive it.
    void filePlayer()
    {
        // The order of declaration fixes the teardown: the bar goes first, then the player, then
        // the widget the player was given.
        MediaPlayerWidget widget(nullptr);
        LocalFilePlayer player(&widget, nullptr);
        Bar b;
        // Bound once the file is open, as the panel binds what the preview switch opened.
        player.setClip(transportClip(1000), m_clipPath, {});
        QVERIFY(player.isOpen());
        widget.setControlInterface(&player);
        b.bar.setPreviewInterface(&player);
        QVERIFY(!b.button(QStringLiteral("record"))->isVisible());
        QCOMPARE(player.state(), PreviewInterface::Stopped);
        QCOMPARE(b.enabledButtons(), allButRecord);
        QVERIFY(b.lastSeek());
        QVERIFY(b.jog.isEnabled());

        const struct
        {
            const char* button;
            PreviewInterface::State state;
            const char* lit;
        } steps[] = {{"play", PreviewInterface::Playing, "play"},
                     {"forward", PreviewInterface::FastForwarding, "forward"},
                     // Rewinding from the end: near the start it would stop there at once.
                     {"goto_end", PreviewInterface::Stopped, ""},
                     {"rewind", PreviewInterface::Rewinding, "rewind"},
                     {"stop", PreviewInterface::Stopped, ""}};
        // The steps build on each other, each starting in the state the one before left: forward
        // is clicked while playing, rewind while stopped at the end. The real player may take a
        // while to change state, so state and lights are waited for; the enabled buttons stay the
        // same throughout.
        for (const auto& step : steps) {
            QTest::mouseClick(b.button(QLatin1String(step.button)), Qt::LeftButton);
            QTRY_COMPARE(player.state(), step.state);
            QTRY_COMPARE(b.litButtons(), QLatin1String(step.lit));
            QCOMPARE(b.enabledButtons(), allButRecord);
        }

        // Stopped at the start, five frames forward through one click.
        QTest::mouseClick(b.button(QStringLiteral("goto_begin")), Qt::LeftButton);
        // Waits until the player has reached the clip's first frame. The step below is expected to
        // land on exactly 10:00:00:05, which holds only when counted from here.
        QTRY_COMPARE(player.currentTime(), Media::Timecode(10, 0, 0, 0, Media::FrameRate(25, 1, false)));
        b.bar.framesForward(5);
        QTRY_COMPARE(player.currentTime(), Media::Timecode(10, 0, 0, 5, Media::FrameRate(25, 1, false)));

        // The jog runs it forward fast, and stops it on release.
        b.jog.setSliderDown(true);
        // Full deflection asks for speed 8, which the player reports as FastForwarding and not as
        // Playing.
        b.jog.setSliderPosition(100);
        QTRY_COMPARE(player.state(), PreviewInterface::FastForwarding);
        b.jog.setSliderDown(false);
        QTRY_COMPARE(player.state(), PreviewInterface::Stopped);
        // The player is destroyed before the widget, so the widget lets go of it here.
        widget.setControlInterface(nullptr);
    }
};

} // namespace TransportControlsTests

using TransportControlsTests::TransportControlsTest;
RIZIVE_TEST(TransportControlsTest)
#include "TransportControlsTest.moc"
