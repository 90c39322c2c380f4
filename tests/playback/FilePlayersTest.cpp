/*
 * Drives the local file, HTTP and still-image players on a MediaPlayerWidget whose OpenGL display
 * is switched off, with sound sent to OpenAL's null driver. initTestCase prepares the sound
 * system, that setting and the media fixtures, and the later slots rely on them. The free
 * functions build clips that start at 10:00:00:00, and frame offsets in the tests count from
 * there. Speeds and positions follow the widget's clock, so they are awaited with the QTRY macros,
 * while a signal spy records the state changes.
 */
#include "PlaybackTestSupport.h"
#include "core/settings/Settings.h"
#include "playback/HttpFileStreamer.h"
#include "playback/ImagePlayer.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/cache/ProxyFileCache.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"
#include "testing/records/ClipBuilder.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <optional>

namespace FilePlayersTests {

// Shared by the clips and by playersTc, so an offset in a test and a frame in a clip count alike:
// offset 25 is one second in.
const Media::FrameRate playersRate(25, 1, false);

// Takes an offset from the clip's start, not an absolute frame. At 25 frames a second 10:00:00:00
// is frame 900000, so playersTc(500) is frame 900500, or 10:00:20:00. The players report
// startFrame and currentFrameNumber on this absolute scale, which is why the tests compare them
// with toFrameCount().
Media::Timecode playersTc(int frame)
{
    return Media::Timecode::fromFrameCount(Media::Timecode(10, 0, 0, 0, playersRate).toFrameCount() + frame,
                                           playersRate);
}

// A clip of one video essence from 10:00:00:00 at 25 frames a second.
Quarn::ClipData playersRecord(int clipId, int frames, const Media::FrameSize& size, const QString& proxy = {})
{
    return Testing::ClipBuilder(clipId)
        .named()
        .rate(playersRate)
        .size(size)
        .startingAt(playersTc(0))
        .frames(frames)
        .proxy(proxy)
        .record();
}

// The default 1000 frames last 40 seconds and match the file that open() loads, so the last frame
// is offset 999. A test with a shorter clip or another picture size has to say so.
Quarn::ClipPtr playersClip(int clipId, int frames = 1000, const Media::FrameSize& size = Media::FrameSize(64, 48),
                           const QString& proxy = {})
{
    return Quarn::Clip::clipForRecord(playersRecord(clipId, frames, size, proxy));
}

// Returns every state the spy has recorded, in order, not just Closed. Comparing the whole list
// with a single Closed therefore proves both that it was sent and that nothing else was. The spy
// must watch stateChanged, whose first argument is the state.
QList<PreviewInterface::State> closedStates(const QSignalSpy& spy)
{
    QList<PreviewInterface::State> states;
    for (const QList<QVariant>& arguments : spy)
        states.append(arguments.at(0).value<PreviewInterface::State>());
    return states;
}

// The file players on the player widget's clock (plain display), with ffmpeg-made clips.
class FilePlayersTest : public QObject
{
    Q_OBJECT

private:
    // Serves the sound driver's set-up and the text file that poses as a movie in
    // localOpenFailures.
    Testing::TemporaryFolder m_folder;
    // Built in initTestCase once the null driver is chosen, and released in cleanupTestCase, not
    // left to the destructor of the test object.
    std::unique_ptr<OpenAlSystem> m_audio;
    // Path of the 1000-frame clip, set once in initTestCase and only read afterwards.
    QString m_transport;

    // A local file player on its widget, open on the 40-second clip.
    struct Playing
    {
        // The order of the two members matters: the player is built with the widget's address, and
        // members are destroyed in reverse, so the player goes first.
        MediaPlayerWidget widget{nullptr};
        LocalFilePlayer player{&widget, nullptr};

        // A destructor's body runs before the members are destroyed, so the widget lets go of the
        // player while it still exists. This also covers a test that returns early on a failed
        // check.
        ~Playing() { widget.setControlInterface(nullptr); }
    };
    // Gives the widget its control interface only after the clip has opened, so a player that
    // failed to open is never attached. The caller has to check the result.
    bool open(Playing& playing)
    {
        playing.player.setClip(playersClip(11), m_transport, {});
        if (!playing.player.isOpen())
            return false;
        playing.widget.setControlInterface(&playing.player);
        return true;
    }

private slots:
    void initTestCase()
    {
        // The driver has to be chosen before OpenAlSystem is constructed on the next line.
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_audio = std::make_unique<OpenAlSystem>();
        // Set here, before any slot builds a widget, so that all of them use the plain display.
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        QString error;
        // An empty folder name means the fixtures could not be provided. Failing here makes Qt
        // Test skip the other slots, which would otherwise fail one by one for want of media.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_transport = Testing::MediaFixtures::path(QStringLiteral("play-transport.mov"));
    }
    void cleanupTestCase() { m_audio.reset(); }

    // A local clip opens with the file's frame count and the clip's start and rate.
    void localClipOpens()
    {
        Playing playing;
        QVERIFY(open(playing));
        LocalFilePlayer& player = playing.player;
        const QJsonObject probe = Testing::MediaFixtures::probeStream(m_transport);
        // ffprobe writes nb_frames as a JSON string, so it is read as text and then converted.
        // Asking the JSON value for a number directly would give 0.
        QCOMPARE(player.duration(), probe.value(QStringLiteral("nb_frames")).toString().toLongLong());
        // The start is the clip's 10:00:00:00, not anything read from the file.
        QCOMPARE(player.startFrame(), playersTc(0).toFrameCount());
        QCOMPARE(player.frameRate(), playersRate);
        QCOMPARE(player.file(), m_transport);
        // Opening alone does not start the clock; that takes play().
        QCOMPARE(player.state(), PreviewInterface::Stopped);
        QVERIFY(!player.isLive());
        QCOMPARE(player.clip()->clipId(), 11);
    }

    // Every way of not opening says Closed, once; a file that is there but no media is one of them.
    void localOpenFailures_data()
    {
        // The first column names the one thing that is spoilt for the row. The second is the start
        // of the warning to expect, and an empty one means that no warning is awaited.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no clip after another") << QStringLiteral("null") << QString();
        QTest::newRow("clip without data") << QStringLiteral("invalid") << QString();
        QTest::newRow("no path") << QStringLiteral("empty") << QString();
        QTest::newRow("missing file") << QStringLiteral("missing")
                                      << QStringLiteral("FilePlayer::setFile file does not exist:");
        // The file exists, so it gets past the check that stops the row above and fails only when
        // its content is read.
        QTest::newRow("not media") << QStringLiteral("text")
                                   << QStringLiteral("LocalFilePlayer::setFile: failed to initialize input");
    }
    void localOpenFailures()
    {
        QFETCH(QString, what);
        QFETCH(QString, warning);
        // The name looks like a movie and the content is plain text, so only opening it can tell.
        // It is written for each row, which gives the rows with a bad clip a path that exists and
        // leaves the clip as the sole fault.
        const QString text = m_folder.filePath(QStringLiteral("notes.mov"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a movie at all");
        file.close();
        Quarn::ClipPtr clip = playersClip(12);
        QString path = text;
        // Each branch spoils one input. The "text" row matches none of them and goes on with a
        // valid clip and the text file.
        if (what == QLatin1String("null"))
            clip.reset();
        else if (what == QLatin1String("invalid"))
            clip->invalidate();
        else if (what == QLatin1String("empty"))
            path.clear();
        else if (what == QLatin1String("missing"))
            path = m_folder.filePath(QStringLiteral("gone.mov"));
        MediaPlayerWidget widget(nullptr);
        LocalFilePlayer player(&widget, nullptr);
        // The null clip is news only to a player that held another.
        player.setClip(playersClip(13), QString(), {});
        // Created after the first setClip, so that the states of that call are not counted with
        // those of the call under test.
        QSignalSpy states(&player, &PreviewInterface::stateChanged);
        // Has to be registered before the call that logs, and Qt Test fails the slot if the
        // message never comes. The text is escaped so that its dots match literally, and it is not
        // anchored, so a file name may follow it.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        player.setClip(clip, path, {});
        QCOMPARE(closedStates(states), QList<PreviewInterface::State>{PreviewInterface::Closed});
        QVERIFY(!player.isOpen());
        QCOMPARE(player.state(), PreviewInterface::Closed);
    }

    // Forward and rewind step through their speeds from what the clock runs at.
    void speedSteps_data()
    {
        // One letter stands for one press: f is forward, r is rewind and anything else is play.
        // Both columns need the same length, as speeds holds the speed expected after each press.
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QList<int>>("speeds");
        // After 8 the speed wraps to 2, not to normal speed.
        QTest::newRow("forward five times") << QStringLiteral("fffff") << QList<int>{2, 4, 8, 2, 4};
        // The first press runs backwards at normal speed, but the wrap after -8 goes to -2, so -1
        // is met only once.
        QTest::newRow("rewind five times") << QStringLiteral("rrrrr") << QList<int>{-1, -2, -4, -8, -2};
        // Forward does not slow the rewind down step by step: from -4 it goes straight to 2.
        QTest::newRow("forward while rewinding") << QStringLiteral("rrrf") << QList<int>{-1, -2, -4, 2};
        QTest::newRow("play then forward") << QStringLiteral("pf") << QList<int>{1, 2};
    }
    void speedSteps()
    {
        QFETCH(QString, presses);
        QFETCH(QList<int>, speeds);
        Playing playing;
        QVERIFY(open(playing));
        FilePlayer& player = playing.player;
        // From the middle, so that no end stops the clock meanwhile.
        player.seek(playersTc(500));
        // At the highest speed, 8, the clock covers 200 frames a second, so the 500 frames on
        // either side last about two and a half seconds.
        QTRY_COMPARE(player.currentFrameNumber(), playersTc(500).toFrameCount());
        QSignalSpy states(&player, &PreviewInterface::stateChanged);
        for (int i = 0; i < presses.size(); ++i) {
            const QChar press = presses.at(i);
            if (press == QLatin1Char('f'))
                player.forward();
            else if (press == QLatin1Char('r'))
                player.rewind();
            else
                player.play();
            // The clock takes up a new speed with some delay. Waiting for it also makes sure that
            // the next press steps from this speed and not from the one before.
            QTRY_COMPARE(player.speed(), double(speeds.at(i)));
            // Rewinding starts at -1, while 1 is plain playing and fast forward starts above it. A
            // speed of 0 would count as Playing here, but no row has one.
            const PreviewInterface::State expected = speeds.at(i) > 1 ? PreviewInterface::FastForwarding
                : speeds.at(i) < 0                                    ? PreviewInterface::Rewinding
                                                                      : PreviewInterface::Playing;
            QCOMPARE(player.state(), expected);
            // The signal may arrive after the state has changed, hence the wait. The spy is not
            // cleared between presses, so a step from 2 to 4, which stays in FastForwarding,
            // passes on the signal of an earlier press. The test for an empty list comes first
            // because last() needs an element.
            QTRY_VERIFY(!states.isEmpty() && closedStates(states).last() == expected);
        }
        player.stop();
        QTRY_COMPARE(player.speed(), 0.0);
        QTRY_COMPARE(closedStates(states).last(), PreviewInterface::Stopped);
    }

    // Frame steps and jumps stop the clock and land inside the clip, on the in and out points when
    // they are set.
    void jumps_data()
    {
        // All frames are offsets from the clip's start, and -1 for the in and out frames means
        // that the points are not set.
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("inFrame");
        QTest::addColumn<int>("outFrame");
        QTest::addColumn<int>("expected");
        // 3 - 12 is -9, which lies before the clip and is held at 0.
        QTest::newRow("12 back from 3 lands on the start") << 3 << "back12" << -1 << -1 << 0;
        QTest::newRow("12 back from 100") << 100 << "back12" << -1 << -1 << 88;
        // 995 + 12 is 1007, past the end, and is held at 999, the last of the 1000 frames.
        QTest::newRow("12 forward near the end lands on the last") << 995 << "forward12" << -1 << -1 << 999;
        QTest::newRow("to start without an in point") << 400 << "start" << -1 << -1 << 0;
        QTest::newRow("to start with an in point") << 400 << "start" << 120 << 800 << 120;
        QTest::newRow("to end without an out point") << 400 << "end" << -1 << -1 << 999;
        // The out point itself is the target, not the frame before it.
        QTest::newRow("to end with an out point") << 400 << "end" << 120 << 800 << 800;
    }
    void jumps()
    {
        QFETCH(int, from);
        QFETCH(QString, action);
        QFETCH(int, inFrame);
        QFETCH(int, outFrame);
        QFETCH(int, expected);
        Playing playing;
        QVERIFY(open(playing));
        FilePlayer& player = playing.player;
        // The 999 in the rows holds only for a clip of exactly this length.
        QCOMPARE(player.duration(), qint64(1000));
        // A row sets both points or neither, so looking at one of them is enough.
        if (outFrame >= 0) {
            player.setOutTime(playersTc(outFrame));
            player.setInTime(playersTc(inFrame));
        }
        player.seek(playersTc(from));
        // framesBack and framesForward count from the current frame, so the seek must have landed
        // before they are called.
        QTRY_COMPARE(player.currentFrameNumber(), playersTc(from).toFrameCount());
        // Jumps to the ends do not depend on where the clock is: they are made while it plays.
        const bool whilePlaying = action == QLatin1String("start") || action == QLatin1String("end");
        if (whilePlaying) {
            player.play();
            // Without this wait the jump could come before the clock runs, and the check that the
            // jump stops it would prove nothing.
            QTRY_COMPARE(player.speed(), 1.0);
        }
        if (action == QLatin1String("back12"))
            player.framesBack(12);
        else if (action == QLatin1String("forward12"))
            player.framesForward(12);
        else if (action == QLatin1String("start"))
            player.toStart();
        else
            player.toEnd();
        QTRY_COMPARE(player.currentFrameNumber(), playersTc(expected).toFrameCount());
        // Not retried: the clock must already stand still when the target frame is seen.
        QCOMPARE(player.speed(), 0.0);
        // And it stays there.
        QTest::qWait(100);
        // The wait of 100 ms covers two and a half frames at this rate, so a clock still running
        // would have left a target inside the clip.
        QCOMPARE(player.currentFrameNumber(), playersTc(expected).toFrameCount());
    }

    // The still's size by the clip's frame size; a size outside any picture is never allocated.
    void stillSizes_data()
    {
        QTest::addColumn<Media::FrameSize>("source");
        QTest::addColumn<Media::FrameSize>("still");
        // The divisor depends on the size: 1920 x 1080 and 1440 x 1080 are divided by 4, 1280 x
        // 720 only by 2.
        QTest::newRow("1920 x 1080") << Media::FrameSize(1920, 1080) << Media::FrameSize(480, 270);
        QTest::newRow("1280 x 720") << Media::FrameSize(1280, 720) << Media::FrameSize(640, 360);
        QTest::newRow("1440 x 1080") << Media::FrameSize(1440, 1080) << Media::FrameSize(360, 270);
        // With no usable size, the still falls back to the one a 1920 x 1080 clip gets, and the
        // player opens all the same.
        QTest::newRow("no size") << Media::FrameSize(0, 0) << Media::FrameSize(480, 270);
        QTest::newRow("beyond any picture") << Media::FrameSize(2000000, 2000000) << Media::FrameSize(480, 270);
    }
    void stillSizes()
    {
        QFETCH(Media::FrameSize, source);
        QFETCH(Media::FrameSize, still);
        MediaPlayerWidget widget(nullptr);
        ImagePlayer player(&widget, nullptr);
        // Has to agree with the range the player accepts, since an awaited warning that never
        // comes fails the row. The width alone decides, because the rows with a bad width have an
        // equally bad height.
        if (source.width() < 1 || source.width() > 16384)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("frame size out of range")));
        player.setClip(playersClip(21, 250, source));
        QVERIFY(player.isOpen());
        QCOMPARE(player.currentFrame().picture().frameSize(), still);
        QCOMPARE(player.duration(), qint64(250));
        QCOMPARE(player.startFrame(), playersTc(0).toFrameCount());
        // Counted from the clip's own start, unlike startFrame just above: 250 frames end on 249.
        QCOMPARE(player.outFrame(), qint64(249));
    }

    // The placeholder names why nothing plays: white text on black, another text while capturing.
    void placeholderText()
    {
        MediaPlayerWidget widget(nullptr);
        ImagePlayer player(&widget, nullptr);
        Quarn::ClipData record = playersRecord(22, 250, Media::FrameSize(1920, 1080));
        player.setClip(Quarn::Clip::clipForRecord(record));
        const QImage noProxy = player.currentFrame().picture().toQImage();
        // The record is used again with a new id and the recording mark, and its size and length
        // stay the same. A difference between the two stills thus comes from what the placeholder
        // says.
        record.setClipID(23);
        record.setRecording(true);
        const Quarn::ClipPtr capturing = Quarn::Clip::clipForRecord(record);
        QVERIFY(capturing->statusFlags() & 0x20);
        player.setClip(capturing);
        const QImage capture = player.currentFrame().picture().toQImage();
        QCOMPARE(noProxy.size(), QSize(480, 270));
        QVERIFY(noProxy != capture);
        for (const QImage& image : {noProxy, capture}) {
            // Counts nearly white pixels along the middle row, where the text has to cross. The
            // corner must be fully black, so a still that is white all over would not pass.
            int white = 0;
            for (int x = 0; x < image.width(); ++x)
                white += qGray(image.pixel(x, image.height() / 2)) > 200 ? 1 : 0;
            QVERIFY2(white > 0, "text across the middle");
            QCOMPARE(qGray(image.pixel(0, 0)), 0);
        }
        QSignalSpy states(&player, &PreviewInterface::stateChanged);
        player.setClip(Quarn::ClipPtr());
        QCOMPARE(closedStates(states), QList<PreviewInterface::State>{PreviewInterface::Closed});
    }

    // Sound alone, as an entry of a sequence shows it: its still names the sound, not a proxy that it has.
    void soundOnlyPlaceholderNamesTheSound()
    {
        MediaPlayerWidget widget(nullptr);
        ImagePlayer player(&widget, nullptr);
        player.setClip(playersClip(25, 250, Media::FrameSize(1920, 1080)));
        // The still of a video clip without a proxy, kept for comparison. Its source size gives
        // 480 x 270, the size expected of the sound stills too, so the images can differ only in
        // content.
        const QImage noProxy = player.currentFrame().picture().toQImage();
        const auto soundStill = [&](int clipId, const QString& name) {
            // Built by hand, with ten seconds of mono sound, 480000 samples, and no video essence.
            // It does have a proxy, so a still that reports a missing one would be wrong.
            Quarn::ClipData sound;
            sound.setClipID(clipId);
            sound.metadata().setClipName(name);
            Quarn::AudioEssenceData audio(1, 1, 16, 48000, QStringLiteral("pcm_s16le"));
            audio.setSampleCount(48000 * 10);
            sound.setAudioEssences({audio});
            sound.setProxy(clipId + 600000, name + QStringLiteral(".mp4"), Quarn::ClipData::StreamingProxy);
            player.setClip(Quarn::Clip::clipForRecord(sound));
            // A player that did not open yields a null image, which then fails the size check
            // below.
            return player.isOpen() ? player.currentFrame().picture().toQImage() : QImage();
        };
        const QImage shortName = soundStill(26, QStringLiteral("clip26"));
        const QImage longName = soundStill(27, QStringLiteral("the sound of the harbour at night"));
        QCOMPARE(shortName.size(), QSize(480, 270));
        QVERIFY2(shortName != noProxy, "the still says the proxy is missing");
        // The text is the sound's name.
        QVERIFY(shortName != longName);
        // Two lines of words, "Sound only" over the name, in the middle of the still.
        int lines = 0;
        // A line begins at a row with a bright pixel that follows a row without one. Rows going
        // dark, bright, bright, dark, bright thus count as two lines. The gap between the lines
        // must be dark over the whole width for them to be told apart.
        bool inLine = false;
        for (int y = 0; y < longName.height(); ++y) {
            bool white = false;
            // The limit is lower than the 200 used for white elsewhere, so that faint, smoothed
            // strokes do not break a line in two. The inner loop ends at the first hit.
            for (int x = 0; x < longName.width() && !white; ++x)
                white = qGray(longName.pixel(x, y)) > 100;
            lines += white && !inLine ? 1 : 0;
            inLine = white;
        }
        QCOMPARE(lines, 2);
    }

    // A period or size equal to the stored one changes nothing; a new size lets go of the clip.
    void periodAndSize()
    {
        MediaPlayerWidget widget(nullptr);
        ImagePlayer player(&widget, nullptr);
        player.setClip(playersClip(24, 250, Media::FrameSize(1280, 720)));
        QVERIFY(player.clip());
        // The clip's 250 frames end on frame 249, which the period holds.
        player.setPeriod(Media::TimecodePeriod(playersTc(0), playersTc(249)));
        QVERIFY(player.clip());
        player.setPeriod(Media::TimecodePeriod(playersTc(100), playersTc(150)));
        // Both ends belong to the period: 150 - 100 + 1 is 51.
        QCOMPARE(player.duration(), qint64(51));
        QCOMPARE(player.startFrame(), playersTc(100).toFrameCount());
        player.setSize(Media::FrameSize(1920, 1080));
        // Only the clip is dropped. The period set before survives, as the 51 frames checked below
        // show, and the still is made anew for the new size.
        QVERIFY(!player.clip());
        QCOMPARE(player.currentFrame().picture().frameSize(), Media::FrameSize(480, 270));
        QCOMPARE(player.duration(), qint64(51));
        // The address of the input serves as a mark: if the same size is set again and the pointer
        // is unchanged, the input was not replaced.
        const FrameInput* input = player.input();
        player.setSize(Media::FrameSize(1920, 1080));
        QCOMPARE(player.input(), input);
    }

    // The proxy's address: the files server placed by hand or discovered brings its own port.
    void proxyUrl_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("expected");
        // The address has no scheme. The folder ends in "ef", the last two characters of the
        // file's name before its extension.
        QTest::newRow("with its port") << 18081 << "127.0.0.1:18081/proxy/proxy-ef/ab12cd34ef.mp4";
        QTest::newRow("default port") << 0 << "127.0.0.1:12010/proxy/proxy-ef/ab12cd34ef.mp4";
    }
    void proxyUrl()
    {
        QFETCH(int, port);
        QFETCH(QString, expected);
        // Kept in a named object so that the placement lasts until the slot ends, while the calls
        // below look the server up.
        const Testing::ServicePlacement files(Quarn::Service::FilesHttp, port,
                                              Testing::ServicePlacement::Scheme::ClientsOwn);
        const Quarn::ClipPtr clip = playersClip(31, 250, Media::FrameSize(64, 48), QStringLiteral("ab12cd34ef.mp4"));
        QCOMPARE(HttpFileStreamer::proxyUrl(clip), expected);
        const QUrl url = HttpFileStreamer::proxyFileUrl(HttpFileStreamer::filesServer(), clip->proxyFilename());
        // The two functions must agree on host, port and path; the QUrl form merely adds the
        // scheme.
        QCOMPARE(url.toString(), QStringLiteral("http://") + expected);
    }

    // A clip's proxy on the files server plays through the proxy cache the program installs: the
    // streamer builds the address, the cache's opener serves it with range requests.
    void streamedClipPlaysThroughTheCache()
    {
        Testing::TemporaryFolder cacheHome;
        const QByteArray previousCacheHome = qgetenv("XDG_CACHE_HOME");
        // Points the cache at an empty folder before ProxyFileCache is built, so that a copy kept
        // from an earlier run cannot take the place of the download.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
        Testing::TemporaryFolder served;
        const QString name = QStringLiteral("ab12cd34ef.mp4");
        // QFile::copy does not create folders. The path repeats the layout that proxyUrl puts in
        // the address, so the service finds the file under the requested name.
        QVERIFY(QDir(served.path()).mkpath(QStringLiteral("proxy/proxy-ef")));
        const QString proxy = Testing::MediaFixtures::path(QStringLiteral("play-proxy.mp4"));
        QVERIFY(QFile::copy(proxy, served.filePath(QStringLiteral("proxy/proxy-ef/") + name)));
        Testing::StandInFilesService files(served.path());
        // Comes after the service, whose port it needs.
        const Testing::ServicePlacement placement(Quarn::Service::FilesHttp, files.port(),
                                                  Testing::ServicePlacement::Scheme::ClientsOwn);
        {
            // Declared first in this block, so the cache outlives the player that reads through
            // it. The block ends before the requests are examined, when player, widget and cache
            // are all gone.
            ProxyFileCache cache;
            MediaPlayerWidget widget(nullptr);
            HttpFileStreamer player(&widget, nullptr);
            player.setClip(playersClip(33, 100, Media::FrameSize(64, 48), name));
            QVERIFY(player.isOpen());
            widget.setControlInterface(&player);
            // The streamer counts the clip's period with both ends; the proxy's own count is ffprobe's.
            const QJsonObject probe = Testing::MediaFixtures::probeStream(proxy);
            QCOMPARE(player.input()->frameCount(), probe.value(QStringLiteral("nb_frames")).toString().toInt());
            const qint64 start = player.startFrame();
            player.play();
            // More than ten frames past the start shows that the stream really plays and does not
            // merely show its first picture.
            QTRY_VERIFY(player.currentFrameNumber() > start + 10);
            player.stop();
            QTRY_COMPARE(player.speed(), 0.0);
            // As in Playing, the widget must let go of the player before the player is destroyed.
            widget.setControlInterface(nullptr);
        }
        bool fetched = false;
        // Proves that the file came over HTTP. Only a GET whose target ends in the proxy's name
        // counts.
        for (const Testing::StandInRequest& request : files.service().requests())
            fetched = fetched || (request.method == "GET" && request.target.endsWith(name.toUtf8()));
        QVERIFY(fetched);
        qputenv("XDG_CACHE_HOME", previousCacheHome);
    }

    // A streamed clip that cannot open says Closed like the other failures.
    void streamedOpenFailures_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("warning");
        // A server is placed here, so the missing proxy name is the only fault.
        QTest::newRow("no proxy") << true << QString() << QString();
        QTest::newRow("no files server") << false << "ab12cd34ef.mp4"
                                         << "HttpFileStreamer::setFile: address of proxy file server is empty";
        QTest::newRow("input fails") << true << "ab12cd34ef.mp4"
                                     << "HttpFileStreamer::setFile: failed to initialise input:";
    }
    void streamedOpenFailures()
    {
        QFETCH(bool, server);
        QFETCH(QString, proxy);
        QFETCH(QString, warning);
        std::optional<Testing::ServicePlacement> files;
        // The optional keeps the placement alive to the end of the slot and stays empty for the
        // row without a server. No service is started on port 9 by this slot, so an address can be
        // built, but opening it is expected to fail.
        if (server)
            files.emplace(Quarn::Service::FilesHttp, 9, Testing::ServicePlacement::Scheme::ClientsOwn);
        MediaPlayerWidget widget(nullptr);
        HttpFileStreamer player(&widget, nullptr);
        // Set up before the first setClip: even a fresh player reports Closed when this clip fails
        // to open.
        QSignalSpy states(&player, &PreviewInterface::stateChanged);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        player.setClip(playersClip(32, 250, Media::FrameSize(64, 48), proxy));
        QCOMPARE(closedStates(states), QList<PreviewInterface::State>{PreviewInterface::Closed});
        QVERIFY(!player.isOpen());
        // A failed opening leaves neither the clip nor a file name behind in the player.
        QVERIFY(!player.clip());
        QVERIFY(player.file().isEmpty());
    }
};

} // namespace FilePlayersTests

using FilePlayersTests::FilePlayersTest;
// The class has Q_OBJECT and is defined in a source file, so its moc file has to be included at
// the end, after the class.
RIZIVE_TEST(FilePlayersTest)
#include "FilePlayersTest.moc"
