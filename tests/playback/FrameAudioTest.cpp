/*
 * Checks what processFrameAudio makes of one buffer of interleaved sound: a peak level for each
 * channel and a 16-bit copy with the gains applied. frameAudioOf turns a flat list of samples into
 * a buffer, in another packing if asked, and frameAudioSamples turns a buffer back into such a
 * list. The tests can therefore compare plain numbers.
 */
#include "playback/FrameAudio.h"

#include "testing/TestRegistry.h"

#include <QtCore/QVector>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace FrameAudioTests {

// A buffer of `channels` channels holding `samples` frame by frame.
Media::OwnedInterleavedAudio frameAudioOf(int channels, const QVector<qint16>& samples,
                                          const Media::AudioPacking& packing = Media::AudioPacking::le16())
{
    // The list must hold whole frames, as the division drops any remainder. Six samples on three
    // channels make two frames, and index 4 lands in frame 1, channel 1.
    const int frames = samples.size() / channels;
    Media::OwnedInterleavedAudio audio(Media::AudioSpec(Media::AudioPacking::le16(), 48000, channels), frames);
    for (int i = 0; i < samples.size(); ++i)
        audio.audio().setSample(i / channels, i % channels, samples.at(i));
    if (packing == Media::AudioPacking::le16())
        return audio;
    // The values are always written as little-endian 16-bit first and then converted, so no test
    // has to lay out bytes itself.
    Media::OwnedInterleavedAudio converted(Media::AudioSpec(packing, 48000, channels), frames);
    converted.audio().convertFrom(audio.toInterleavedAudio());
    return converted;
}

// Reads in the order frameAudioOf writes, frame by frame and channel by channel, so the two lists
// can be compared directly.
QVector<qint16> frameAudioSamples(const Media::InterleavedAudio& audio)
{
    QVector<qint16> samples;
    for (int i = 0; i < audio.sampleCount(); ++i)
        for (int c = 0; c < audio.channels(); ++c)
            samples.append(audio.getSample(i, c));
    return samples;
}

class FrameAudioTest : public QObject
{
    Q_OBJECT

private slots:
    void levelsAndGains_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QVector<qint16>>("samples");
        QTest::addColumn<QList<double>>("gains");
        QTest::addColumn<QList<double>>("levels");
        QTest::addColumn<QVector<qint16>>("heard");
        // Channel 0 holds 100 and -300, so its peak is 300; channel 1 holds -20000 and 50, so its
        // peak is 20000.
        QTest::newRow("negative peaks count")
            << 2 << QVector<qint16>{100, -20000, -300, 50} << QList<double>{1.0, 1.0}
            << QList<double>{300 / 32767.0, 20000 / 32767.0} << QVector<qint16>{100, -20000, -300, 50};
        // 32768 / 32767 would be slightly above 1, and the level is held at 1.0. The sample itself
        // passes unchanged.
        QTest::newRow("-32768 is full scale") << 1 << QVector<qint16>{-32768, 5} << QList<double>{1.0}
                                              << QList<double>{1.0} << QVector<qint16>{-32768, 5};
        // Two gains for three channels: the third channel falls silent, yet its level still shows
        // the peak of 2000.
        QTest::newRow("half gain on the right, missing gain silences")
            << 3 << QVector<qint16>{1000, 1000, 1000, -2000, -2000, -2000} << QList<double>{1.0, 0.5}
            << QList<double>{2000 / 32767.0, 2000 / 32767.0, 2000 / 32767.0}
            << QVector<qint16>{1000, 500, 0, -2000, -1000, 0};
        QTest::newRow("six channels, six levels")
            << 6 << QVector<qint16>{1, 2, 3, 4, 5, 6} << QList<double>{1, 1, 1, 1, 1, 1}
            << QList<double>{1 / 32767.0, 2 / 32767.0, 3 / 32767.0, 4 / 32767.0, 5 / 32767.0, 6 / 32767.0}
            << QVector<qint16>{1, 2, 3, 4, 5, 6};
    }
    // The levels are taken before the gains; the gains change what is heard.
    void levelsAndGains()
    {
        QFETCH(int, channels);
        QFETCH(QVector<qint16>, samples);
        QFETCH(QList<double>, gains);
        QFETCH(QList<double>, levels);
        QFETCH(QVector<qint16>, heard);
        // Sized by the row's gains, not by the channels, so that a row can leave a channel without
        // one.
        Media::AudioLevels gainList(gains.size(), 0.0);
        for (int i = 0; i < gains.size(); ++i)
            gainList.set(i, gains.at(i));
        const Media::OwnedInterleavedAudio source = frameAudioOf(channels, samples);
        const Playback::ProcessedAudio result
            = Playback::processFrameAudio(source.toInterleavedAudio(), gainList, false);
        QCOMPARE(result.levels.levels(), levels);
        QCOMPARE(frameAudioSamples(result.samples.toInterleavedAudio()), heard);
        // The reader's samples stay as they were.
        QCOMPARE(frameAudioSamples(source.toInterleavedAudio()), samples);
    }

    // With the last argument true the levels drop to zero as well, whereas a missing gain leaves
    // them alone. Eight gains for two channels still give two levels.
    void silenced()
    {
        const Media::OwnedInterleavedAudio source = frameAudioOf(2, {1000, -1000, 32767, -32768});
        const Playback::ProcessedAudio result
            = Playback::processFrameAudio(source.toInterleavedAudio(), Media::AudioLevels(8, 1.0), true);
        QCOMPARE(result.levels.levels(), QList<double>({0.0, 0.0}));
        QCOMPARE(frameAudioSamples(result.samples.toInterleavedAudio()), QVector<qint16>({0, 0, 0, 0}));
    }

    // A null buffer is valid input: the result has eight zero levels and null samples.
    void noChannels()
    {
        const Playback::ProcessedAudio result
            = Playback::processFrameAudio(Media::InterleavedAudio(), Media::AudioLevels(8, 1.0), false);
        QCOMPARE(result.levels.levels(), QList<double>(Media::AudioLevels(8, 0.0).levels()));
        QVERIFY(result.samples.toInterleavedAudio().isNull());
    }

    void otherPackingsBecome16Bit_data()
    {
        QTest::addColumn<Media::AudioPacking>("packing");
        QTest::newRow("24-bit") << Media::AudioPacking::le24();
        QTest::newRow("32-bit") << Media::AudioPacking::le32();
        QTest::newRow("big-endian 16-bit") << Media::AudioPacking::be16();
    }
    // Never the other packing's bytes read as 16-bit samples: the same values, levels and all.
    void otherPackingsBecome16Bit()
    {
        QFETCH(Media::AudioPacking, packing);
        // The small values 7 and -1 would show a lost low byte or sign.
        const QVector<qint16> samples{12000, -32000, 7, -1};
        const Media::OwnedInterleavedAudio source = frameAudioOf(2, samples, packing);
        // Makes sure the source really has the other packing, or the test would pass without any
        // conversion.
        QCOMPARE(source.toInterleavedAudio().packing(), packing);
        const Playback::ProcessedAudio result
            = Playback::processFrameAudio(source.toInterleavedAudio(), Media::AudioLevels(2, 1.0), false);
        QCOMPARE(result.samples.toInterleavedAudio().packing(), Media::AudioPacking::le16());
        QCOMPARE(frameAudioSamples(result.samples.toInterleavedAudio()), samples);
        QCOMPARE(result.levels.levels(), QList<double>({12000 / 32767.0, 32000 / 32767.0}));
    }
};

} // namespace FrameAudioTests

using FrameAudioTests::FrameAudioTest;
RIZIVE_TEST(FrameAudioTest)
#include "FrameAudioTest.moc"
