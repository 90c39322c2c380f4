#include "PlaybackTestSupport.h"
#include "playback/MediaInput.h"
#include "playback/MediaPlayerThread.h"
#include "playback/audio/OpenAlSystem.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace PlaybackSoundTests {

using PlaybackTestSupport::RecordingTarget;
using PlaybackTestSupport::TestControl;
using Command = MediaPlayerThread::Command;

constexpr int samplesPerFrame = 1920; // 48 kHz at 25 frames a second

qint16 soundSample(const QByteArray& bytes, qint64 index)
{
    return qFromLittleEndian<qint16>(bytes.constData() + 2 * index);
}

// What OpenAL Soft's wave writer wrote for a clip the clock played through from frame 0.
class PlaybackSoundTest : public QObject
{
    Q_OBJECT

private:
    struct Played
    {
        QByteArray wave;
        QList<Media::AudioLevels> levels;
        QList<Media::Timecode> times;
    };

    // What a play of the clip at that speed wrote, played once for all the cases that look at it: the clock
    // plays in real time.
    Played play(const QString& clip, int speed, bool muted)
    {
        const QString key = QStringLiteral("%1 %2 %3").arg(clip).arg(speed).arg(muted);
        if (!m_played.contains(key)) {
            const Played played = playOnce(clip, speed, muted);
            if (played.wave.isEmpty())
                return played;
            m_played.insert(key, played);
        }
        return m_played.value(key);
    }
    Played playOnce(const QString& clip, int speed, bool muted)
    {
        Played played;
        auto system = std::make_unique<OpenAlSystem>();
        if (!system->hasDevice())
            return played;
        {
            std::unique_ptr<MediaInput> input = MediaInput::createForFiles(QUrl::fromLocalFile(clip), {});
            if (!input->open())
                return played;
            const Media::FrameRate rate = input->frameRate();
            TestControl control(input.release(), rate);
            RecordingTarget target;
            MediaPlayerThread clock(nullptr, &target);
            clock.setControlInterface(&control);
            clock.setMuted(muted);
            clock.addCommand({Command::SetSpeed, speed});
            const bool started = QTest::qWaitFor([&] { return clock.speed() == speed; }, 1000);
            const bool ended = started && QTest::qWaitFor([&] { return clock.speed() == 0; }, 8000);
            if (!ended)
                return played;
            QTest::qWait(50);
            clock.setControlInterface(nullptr);
            played.levels = target.levels();
            played.times = target.times();
        }
        // The wave writer completes its file when the device closes.
        system.reset();
        played.wave = PlaybackTestSupport::waveSamples(m_wave);
        return played;
    }

    Testing::TemporaryFolder m_folder;
    QString m_wave;
    QString m_clip;
    QByteArray m_expected;
    QHash<QString, Played> m_played;

private slots:
    void initTestCase()
    {
        m_wave = m_folder.filePath(QStringLiteral("out.wav"));
        PlaybackTestSupport::useOpenAlWaveWriter(m_folder.path(), m_wave, 48000);
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_clip = Testing::MediaFixtures::path(QStringLiteral("play-stereo48k.mov"));
        m_expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), m_clip, QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
             QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("2")},
            &error);
        QVERIFY2(!m_expected.isEmpty(), qPrintable(error));
        QCOMPARE(m_expected.size(), 50 * samplesPerFrame * 4);
    }

    // Speed 1: every sample of frames 1 to 49 (the clock steps onto frame 1 at its first tick), in
    // order, after the silence before the sound started; 16-bit packings and others alike. Each tick
    // queues one frame's sound, and a source that ran dry plays again from the next one queued: when
    // the clock's thread is held up (a busy machine) the output meanwhile plays silence, which may
    // stand between two frames' sound. Every frame's sound is still heard whole and in order.
    void playsTheFileSampleForSample_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("16-bit") << QStringLiteral("play-stereo48k.mov");
        QTest::newRow("24-bit, converted") << QStringLiteral("play-stereo48k-s24.mov");
    }
    void playsTheFileSampleForSample()
    {
        QFETCH(QString, fixture);
        const QString clip = Testing::MediaFixtures::path(fixture);
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), clip, QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
             QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("2")},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const Played played = play(clip, 1, false);
        QVERIFY2(!played.wave.isEmpty(), "no wave file: OpenAL Soft's wave writer did not run");
        const qint64 frames = expected.size() / 4;
        const QByteArray wanted = expected.mid(samplesPerFrame * 4);
        // The sound begins where the wave first holds the first 64 wanted sample frames.
        const QByteArray head = wanted.left(64 * 4);
        const int start = played.wave.indexOf(head);
        QVERIFY2(start >= 0, "the clip's sound is not in what OpenAL wrote");
        QCOMPARE(start % 4, 0);
        for (int i = 0; i < start / 2; ++i)
            QCOMPARE(soundSample(played.wave, i), qint16(0));
        const int frameBytes = samplesPerFrame * 4;
        qint64 at = start;
        for (qint64 first = 0; first < wanted.size(); first += frameBytes) {
            const QByteArray frame = wanted.mid(first, frameBytes);
            // Silence between two frames' sound: whole sample frames of it, before the next frame.
            while (first > 0 && played.wave.mid(at, frame.size()) != frame && at + 4 <= played.wave.size()
                   && soundSample(played.wave, at / 2) == 0 && soundSample(played.wave, at / 2 + 1) == 0)
                at += 4;
            const QByteArray heard = played.wave.mid(at, frame.size());
            QCOMPARE(heard.size(), frame.size());
            for (qint64 i = 0; i < frame.size() / 2; ++i) {
                if (soundSample(heard, i) != soundSample(frame, i))
                    QFAIL(qPrintable(QStringLiteral("sample frame %1 channel %2 of %3: %4, wanted %5")
                                         .arg((first + 2 * i) / 4 + samplesPerFrame)
                                         .arg(i % 2)
                                         .arg(frames)
                                         .arg(soundSample(heard, i))
                                         .arg(soundSample(frame, i))));
            }
            at += frame.size();
        }
        // After the sound, silence.
        for (qint64 i = at / 2; i < played.wave.size() / 2; ++i)
            QCOMPARE(soundSample(played.wave, i), qint16(0));
    }

    // The levels of each shown frame: the largest absolute sample of each channel over 32767.
    void levelsPerChannel()
    {
        const Played played = play(m_clip, 1, false);
        QVERIFY(played.levels.size() >= 40);
        int checked = 0;
        for (int i = 0; i < played.levels.size(); ++i) {
            const Media::Timecode time = played.times.at(i);
            if (time.isNull() || played.levels.at(i).count() == 0)
                continue; // the reset's event
            const qint64 frame = time.toFrameCount();
            QVERIFY(frame >= 0 && frame < 50);
            QCOMPARE(played.levels.at(i).count(), 2);
            for (int channel = 0; channel < 2; ++channel) {
                int peak = 0;
                for (int s = 0; s < samplesPerFrame; ++s) {
                    const int sample = soundSample(m_expected, (frame * samplesPerFrame + s) * 2 + channel);
                    peak = qMax(peak, sample == -32768 ? 32767 : qAbs(sample));
                }
                QCOMPARE(played.levels.at(i).value(channel), peak / 32767.0);
            }
            ++checked;
        }
        QVERIFY(checked >= 40);
    }

    void silentWhenNotHeard_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("muted");
        QTest::newRow("speed 2") << 2 << false;
        QTest::newRow("speed 4") << 4 << false;
        QTest::newRow("muted") << 1 << true;
    }
    // Fast play and muting push silence, and the levels are all 0.0.
    void silentWhenNotHeard()
    {
        QFETCH(int, speed);
        QFETCH(bool, muted);
        const Played played = play(m_clip, speed, muted);
        QVERIFY2(played.wave.size() > 48000, "no wave file: OpenAL Soft's wave writer did not run");
        for (qint64 i = 0; i < played.wave.size() / 2; ++i) {
            if (soundSample(played.wave, i) != 0)
                QFAIL(qPrintable(QStringLiteral("sample %1 is %2").arg(i).arg(soundSample(played.wave, i))));
        }
        int frames = 0;
        for (const Media::AudioLevels& levels : played.levels) {
            for (double level : levels.levels())
                QCOMPARE(level, 0.0);
            frames += levels.count() > 0;
        }
        QVERIFY(frames >= 5);
    }
};

} // namespace PlaybackSoundTests

using PlaybackSoundTests::PlaybackSoundTest;
RIZIVE_TEST(PlaybackSoundTest)
#include "PlaybackSoundTest.moc"
