/*
 * Plays proxy files through AudioPreview and checks its states, the times it reports and the sound
 * itself. A local files server delivers the proxies, OpenAL Soft writes what would be heard to a
 * wave file, and that file is searched for ffmpeg's decode of the same proxy. initTestCase sets up
 * the cache folder, the wave writer, the server and the reference before an OpenAlSystem is
 * created. The tests that read the wave file first let the OpenAlSystem, the cache and the preview
 * go out of scope. Preview times are counted in hundredths of a second.
 */
#include "playback/AudioPreview.h"

#include "PlaybackTestSupport.h"
#include "assets/clip/Clip.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "media/stream/MediaFileSet.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/cache/ProxyFileCache.h"
#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <optional>

namespace AudioPreviewTests {

// The index counts single samples, not frames. In stereo, channel c of frame f is at 2 * f + c, so
// the right sample of frame 3 has index 7 and starts at byte 14. The caller must keep the index
// inside the data.
qint16 previewSample(const QByteArray& bytes, qint64 index)
{
    return qFromLittleEndian<qint16>(bytes.constData() + 2 * index);
}

// An audio-only clip of two channels whose streaming proxy is `proxy`.
Quarn::ClipPtr audioOnlyClip(int clipId, const QString& proxy)
{
    PlaybackTestSupport::ClipMaking making;
    making.clipId = clipId;
    making.name = QStringLiteral("sound%1").arg(clipId);
    making.video = false;
    making.serverProxy = proxy;
    return PlaybackTestSupport::makeClip(making);
}

// The last whole hundredth of the file's sound by the reader's count of samples at 48 kHz, as a clip's
// out is taken from its samples; -1 when the reader has no count.
qint64 lastHundredth(const QString& path)
{
    MediaFileSet files;
    files.setPrimary(QUrl::fromLocalFile(path));
    files.setContainerType(FileType::mp4());
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(files);
    if (!reader->initialize() || !reader->outAudioStream())
        return -1;
    const std::optional<qint64> count = reader->outAudioStream()->sampleCount();
    // The division rounds down, and the last hundredth starts one before the end: 96000 samples
    // are 200 hundredths, numbered 0 to 199, so the result is 199.
    return count ? *count * 100 / 48000 - 1 : -1;
}

QList<PreviewInterface::State> previewStates(const QSignalSpy& spy)
{
    QList<PreviewInterface::State> states;
    for (const QList<QVariant>& arguments : spy)
        states.append(arguments.at(0).value<PreviewInterface::State>());
    return states;
}

// Audio preview against the stand-in files server, heard through OpenAL Soft's wave writer.
class AudioPreviewTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;
    Testing::TemporaryFolder m_cacheHome;
    Testing::TemporaryFolder m_served;
    // Declared before the placement, so the placement that points at this server's port is
    // destroyed first.
    std::unique_ptr<Testing::StandInFilesService> m_files;
    // While this holds a value, the files service is placed at the local server. Resetting it
    // takes the placement away, which gives the "no files server" case.
    std::optional<Testing::ServicePlacement> m_filesPlacement;
    QString m_wave;
    QByteArray m_expected; // ffmpeg's decode of the proxy, 16-bit stereo
    const QString m_audioName = QStringLiteral("a1b2c3d4e5.mp4");
    const QString m_videoName = QStringLiteral("f6a7b8c9d0.mp4");

    bool serve(const QString& fixture, const QString& name)
    {
        return PlaybackTestSupport::serveProxy(m_served.path(), fixture, name);
    }

    void placeFilesServer(bool placed)
    {
        if (!placed) {
            m_filesPlacement.reset();
            return;
        }
        // emplace destroys a placement already held before it builds the new one, so two never
        // exist at once, even though init() runs ahead of each data row.
        m_filesPlacement.emplace(Quarn::Service::FilesHttp, m_files->port(),
                                 Testing::ServicePlacement::Scheme::ClientsOwn);
    }

private slots:
    void initTestCase()
    {
        // Set before the first ProxyFileCache is made, so that cached proxies go to the temporary
        // folder and not to the user's own cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path()));
        m_wave = m_folder.filePath(QStringLiteral("out.wav"));
        // The rate matches the 48 kHz of the proxy. At another rate the sound would be resampled
        // and could not equal ffmpeg's decode sample for sample.
        PlaybackTestSupport::useOpenAlWaveWriter(m_folder.path(), m_wave, 48000);
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY(serve(QStringLiteral("play-audio-proxy.mp4"), m_audioName));
        QVERIFY(serve(QStringLiteral("play-proxy.mp4"), m_videoName));
        m_files = std::make_unique<Testing::StandInFilesService>(m_served.path());
        // Two 16-bit channels make 4 bytes a frame, the layout in which the tests also read the
        // wave file. No rate is given, so ffmpeg keeps that of the proxy.
        m_expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), Testing::MediaFixtures::path(QStringLiteral("play-audio-proxy.mp4")),
             QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("2")},
            &error);
        QVERIFY2(!m_expected.isEmpty(), qPrintable(error));
    }

    // Runs before each data row, so a row of failures() that removed the server does not affect
    // what follows.
    void init() { placeFilesServer(true); }
    void cleanupTestCase() { placeFilesServer(false); }

    // Played through to the end, the sound is ffmpeg's decode of the proxy sample for sample, at unity
    // gain until levels are set; a channel without a gain is muted.
    void playsTheProxySampleForSample_data()
    {
        // setLevels tells two cases with an empty gain list apart: levels never set play at unity,
        // while an empty list that was set mutes both channels.
        QTest::addColumn<bool>("setLevels");
        QTest::addColumn<QList<double>>("gains");
        QTest::addColumn<QList<bool>>("heard");
        QTest::newRow("no levels set: unity") << false << QList<double>() << QList<bool>{true, true};
        QTest::newRow("unity set") << true << QList<double>{1.0, 1.0} << QList<bool>{true, true};
        QTest::newRow("one gain mutes the right") << true << QList<double>{1.0} << QList<bool>{true, false};
        QTest::newRow("an empty list mutes both") << true << QList<double>() << QList<bool>{false, false};
    }
    void playsTheProxySampleForSample()
    {
        QFETCH(bool, setLevels);
        QFETCH(QList<double>, gains);
        QFETCH(QList<bool>, heard);
        // These outlive the block below. The lambda holds a reference to times, and the results
        // are checked after the preview is gone.
        QList<Media::Timecode> times;
        QList<PreviewInterface::State> states;
        Media::Timecode endTime;
        {
            // At the end of the block the preview goes first, then the cache, then the system. The
            // wave file is read after that, when nothing is writing to it any more.
            OpenAlSystem system;
            QVERIFY(system.hasDevice());
            ProxyFileCache cache;
            AudioPreview preview;
            // Connected before setClip, so the change to Stopped that comes from opening the clip
            // is the first state recorded.
            QSignalSpy stateSpy(&preview, &PreviewInterface::stateChanged);
            connect(&preview, &AudioPreview::currentTimeChanged, this,
                    [&times](const Media::Timecode& time) { times.append(time); });
            if (setLevels) {
                // The levels have as many channels as there are gains. With the single gain 1.0
                // the right channel has none, and the test expects silence there.
                Media::AudioLevels levels(gains.size(), 1.0);
                for (int i = 0; i < gains.size(); ++i)
                    levels.set(i, gains.at(i));
                preview.setLevels(levels);
            }
            preview.setClip(audioOnlyClip(7, m_audioName));
            QCOMPARE(preview.state(), PreviewInterface::Stopped);
            preview.play();
            QCOMPARE(preview.state(), PreviewInterface::Playing);
            QCOMPARE(preview.speed(), 1.0);
            // Waiting runs the event loop, which lets the preview deliver its signals. Sound that
            // never ends fails after ten seconds.
            QTRY_COMPARE_WITH_TIMEOUT(preview.state(), PreviewInterface::Stopped, 10000);
            states = previewStates(stateSpy);
            endTime = preview.currentTime();
        }
        QCOMPARE(states,
                 (QList<PreviewInterface::State>{PreviewInterface::Stopped, PreviewInterface::Playing,
                                                 PreviewInterface::Stopped}));
        // Times only grow, from the start to the end of the sound, in hundredths.
        QVERIFY(!times.isEmpty());
        for (int i = 1; i < times.size(); ++i)
            QVERIFY(times.at(i).toFrameCount() > times.at(i - 1).toFrameCount());
        // A frame is 4 bytes. The tolerance below of 5 hundredths is 2400 frames at 48 kHz, a
        // little more than two AAC packets of 1024.
        const qint64 frames = m_expected.size() / 4;
        // The end is the reader's count of samples, which differs from ffmpeg's by the AAC edges.
        QVERIFY(qAbs(endTime.toFrameCount() - frames * 100 / 48000) <= 5);
        QCOMPARE(times.last(), endTime);
        // It stops on its last hundredth, not one past it.
        QCOMPARE(endTime.toFrameCount(),
                 lastHundredth(Testing::MediaFixtures::path(QStringLiteral("play-audio-proxy.mp4"))));

        const QByteArray wave = PlaybackTestSupport::waveSamples(m_wave);
        QVERIFY2(!wave.isEmpty(), "no wave file: OpenAL Soft's wave writer did not run");
        const qint64 waveFrames = wave.size() / 4;
        // Skips the silence ahead of the sound: frames in which both channels are zero.
        qint64 firstSound = 0;
        while (firstSound < waveFrames && previewSample(wave, 2 * firstSound) == 0
               && previewSample(wave, 2 * firstSound + 1) == 0)
            ++firstSound;
        // With both channels muted there is nothing to search for. The whole file must be silent,
        // so firstSound has run to its end.
        if (!heard.at(0) && !heard.at(1)) {
            QCOMPARE(firstSound, waveFrames);
            return;
        }
        // The reader and ffmpeg trim the AAC encoder's priming and padding differently (the reader
        // ignores the edit list): within one packet of each end the two decodes differ, in between
        // every sample must be there, once and in order.
        const qint64 edge = 1024;
        // The part that must match exactly: the reference without 1024 frames at either end.
        const qint64 wanted = frames - 2 * edge;
        qint64 offset = -1;
        // Looks for the place in the wave file where frame 1024 of the reference lands. Comparing
        // 64 frames is enough to find a candidate, and the full comparison follows below. The
        // limit at + wanted <= waveFrames keeps that later loop inside the data.
        for (qint64 at = firstSound; at + wanted <= waveFrames && offset < 0; ++at) {
            bool same = true;
            for (qint64 i = 0; i < 64 && same; ++i) {
                for (int channel = 0; channel < 2; ++channel) {
                    // A muted channel must be zero, so it is compared with 0 and not with the
                    // reference.
                    const qint16 expected = heard.at(channel) ? previewSample(m_expected, 2 * (edge + i) + channel) : 0;
                    same = same && previewSample(wave, 2 * (at + i) + channel) == expected;
                }
            }
            if (same)
                offset = at;
        }
        QVERIFY2(offset >= 0, "the proxy's sound is not in what OpenAL wrote");
        // The match starts at reference frame 1024, so about that many frames of sound come before
        // it. One more packet is allowed for the difference in trimming.
        QVERIFY(offset - firstSound <= 2 * edge);
        for (qint64 i = 0; i < wanted; ++i) {
            for (int channel = 0; channel < 2; ++channel) {
                const qint16 expected = heard.at(channel) ? previewSample(m_expected, 2 * (edge + i) + channel) : 0;
                const qint16 got = previewSample(wave, 2 * (offset + i) + channel);
                // The failure names the frame by its place in the reference, not in the wave file.
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("sample frame %1 channel %2: %3, wanted %4")
                                         .arg(edge + i)
                                         .arg(channel)
                                         .arg(got)
                                         .arg(expected)));
            }
        }
        // Finds the last frame that is not silent. The matched part ends 1024 frames before the
        // reference does, so the limit of 2 * edge allows one packet past the end. Sound played
        // twice or left running would go beyond it.
        qint64 lastSound = waveFrames - 1;
        while (lastSound > 0 && previewSample(wave, 2 * lastSound) == 0 && previewSample(wave, 2 * lastSound + 1) == 0)
            --lastSound;
        QVERIFY(lastSound < offset + wanted + 2 * edge);
    }

    // A seek goes to whole hundredths; playing from there reports times from there on, without 0 first,
    // and the sound heard is the rest of the proxy.
    void seekThenPlay()
    {
        QList<Media::Timecode> times;
        {
            OpenAlSystem system;
            ProxyFileCache cache;
            AudioPreview preview;
            connect(&preview, &AudioPreview::currentTimeChanged, this,
                    [&times](const Media::Timecode& time) { times.append(time); });
            preview.setClip(audioOnlyClip(8, m_audioName));
            // Frame 5 at 25 frames a second is 0.2 seconds, so the target is 1.2 seconds: 6/5 as a
            // rational, 120 hundredths, shown as 01:20.
            preview.seek(Media::Timecode(0, 0, 1, 5, Media::FrameRate(25, 1, false)));
            QCOMPARE(preview.currentSeconds(), Rational(6, 5, true));
            QCOMPARE(preview.currentTime().toString(Media::Timecode::FormatPlain), QStringLiteral("00:00:01:20"));
            QTRY_VERIFY(!times.isEmpty());
            QCOMPARE(times.first().toFrameCount(), qint64(120));
            preview.play();
            // A seek while playing stops first.
            QTRY_VERIFY(times.size() > 3);
            preview.seek(Media::Timecode(0, 0, 1, 0, Media::FrameRate(25, 1, false)));
            QCOMPARE(preview.state(), PreviewInterface::Stopped);
            // Drops the times of the first run, so that the first entry checked below belongs to
            // the run that starts at one second, or 100 hundredths.
            times.clear();
            preview.play();
            QTRY_COMPARE_WITH_TIMEOUT(preview.state(), PreviewInterface::Stopped, 10000);
        }
        QVERIFY(!times.isEmpty());
        QVERIFY(times.first().toFrameCount() >= 100);
        // The two runs started at frames 57600 and 48000. Frames 60000 and 90000 lie after both
        // and must be found; frame 30000 lies before both and must not. Each probe is 256 bytes,
        // or 64 frames.
        const QByteArray wave = PlaybackTestSupport::waveSamples(m_wave);
        // The sound after the seek point is heard (a packet past it: AAC decodes it without its
        // predecessor right after a seek); the sound before it is not.
        QVERIFY(wave.indexOf(m_expected.mid(60000 * 4, 256)) >= 0);
        QVERIFY(wave.indexOf(m_expected.mid(90000 * 4, 256)) >= 0);
        QCOMPARE(wave.indexOf(m_expected.mid(30000 * 4, 256)), -1);
    }

    // What cannot play is Closed, with the reason, and refuses to play.
    void failures_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("warning");
        // "-" marks the row that passes a null clip, and it is turned into one when the test sets
        // the clip.
        QTest::newRow("no clip") << true << "-" << QString();
        QTest::newRow("no files server") << false << m_audioName
                                         << "AudioPreview::setClip: address of proxy file server is empty";
        // This name was never served, so the server is reached but has no such file.
        QTest::newRow("not on the server") << true << "0000000000.mp4"
                                           << "AudioPump: cannot read";
        // This proxy is on the server and can be read. The failure comes later, when no audio
        // stream is found in it.
        QTest::newRow("no sound in the proxy") << true << m_videoName << "AudioPump: no audio stream in";
    }
    void failures()
    {
        QFETCH(bool, server);
        QFETCH(QString, proxy);
        QFETCH(QString, warning);
        // Overrides what init() has just placed, for this row only.
        placeFilesServer(server);
        OpenAlSystem system;
        ProxyFileCache cache;
        AudioPreview preview;
        // Open first, so that the failure is a change of state.
        preview.setClip(audioOnlyClip(9, m_audioName));
        QCOMPARE(preview.state(), server ? PreviewInterface::Stopped : PreviewInterface::Closed);
        // Created after the first clip, so it records just what the second clip changes.
        QSignalSpy states(&preview, &PreviewInterface::stateChanged);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        preview.setClip(proxy == "-" ? Quarn::ClipPtr() : audioOnlyClip(10, proxy));
        QCOMPARE(preview.state(), PreviewInterface::Closed);
        // Without a server the first clip already left the preview Closed. The second causes no
        // change of state, so there is nothing to compare.
        if (server)
            QCOMPARE(previewStates(states), QList<PreviewInterface::State>{PreviewInterface::Closed});
        // One announcement covers one message, so the warning is announced again before the seek
        // below.
        QTest::ignoreMessage(QtWarningMsg, "AudioPreview: won't play while invalid");
        preview.play();
        QCOMPARE(preview.state(), PreviewInterface::Closed);
        // A seek changes only the preview's time.
        QTest::ignoreMessage(QtWarningMsg, "AudioPreview: won't play while invalid");
        // Two seconds are 200 hundredths. The time moves although the preview is Closed and has
        // nothing to play.
        preview.seek(Media::Timecode(0, 0, 2, 0, Media::FrameRate(25, 1, false)));
        QCOMPARE(preview.currentTime().toFrameCount(), qint64(200));
    }

    void currentTimeInHundredths()
    {
        OpenAlSystem system;
        AudioPreview preview;
        QSignalSpy times(&preview, &AudioPreview::currentTimeChanged);
        // 12345/1000 is 12.345 seconds. The preview cuts it to whole hundredths without rounding,
        // 1234 of them, which reads 12:34, and reports the change once.
        preview.onPlayingTime(Rational(12345, 1000, true));
        QCOMPARE(preview.currentTime().toString(Media::Timecode::FormatPlain), QStringLiteral("00:00:12:34"));
        QCOMPARE(times.count(), 1);
        QTest::ignoreMessage(QtWarningMsg, "AudioPreview::toStart with no clip");
        preview.toStart();
        QTest::ignoreMessage(QtWarningMsg, "TODO AudioPreview::shuttle");
        preview.shuttle(2);
        QVERIFY(!preview.startRecord());
        QVERIFY(preview.hasTransport());
        QVERIFY(!preview.hasControl());
    }
};

} // namespace AudioPreviewTests

using AudioPreviewTests::AudioPreviewTest;
RIZIVE_TEST(AudioPreviewTest)
#include "AudioPreviewTest.moc"
