/*
 * Checks interleaved audio views and the owning buffers behind them, from byte arithmetic through
 * sample access to whole-buffer operations. Most cases fill a little-endian 16-bit buffer from a
 * flat sample list, act on a view of it, then flatten the view again to compare. Views borrow
 * memory from the owner, so the owner has to stay in scope while a view is read. Bad arguments are
 * expected to warn and yield a harmless result, and QtTest needs each expected warning announced
 * before the call that emits it.
 */
#include "media/audio/InterleavedAudio.h"

#include "media/audio/OwnedInterleavedAudio.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVector>
#include <QtCore/QtNumeric>
#include <QtTest/QTest>

#include <cstring>

using Media::AudioLevels;
using Media::AudioPacking;
using Media::AudioSpec;
using Media::InterleavedAudio;
using Media::OwnedInterleavedAudio;

namespace {

// An le16 buffer of the given samples, frame after frame.
OwnedInterleavedAudio le16Audio(int channels, const QVector<qint16>& samples)
{
    // The sample count should be a multiple of a non-zero channel count. Five samples in stereo
    // give 5 / 2 = 2 frames, so the fifth would be aimed at frame 2, outside the buffer.
    OwnedInterleavedAudio audio(AudioSpec(AudioPacking::le16(), 48000, channels), samples.size() / channels);
    for (int i = 0; i < samples.size(); ++i)
        audio.audio().setSample(i / channels, i % channels, samples.at(i));
    return audio;
}

// Reverses le16Audio, frame by frame and channel by channel within a frame, so expected values can
// be written as one flat list. A view with no frames gives an empty list.
QVector<qint16> samplesOf(const InterleavedAudio& audio)
{
    QVector<qint16> samples;
    for (int i = 0; i < audio.sampleCount(); ++i) {
        for (int c = 0; c < audio.channels(); ++c)
            samples.append(audio.getSample(i, c));
    }
    return samples;
}

} // namespace

class InterleavedAudioTest : public QObject
{
    Q_OBJECT

private slots:
    void specRules()
    {
        // A null spec reports -1 for frequency, whereas null audio reports 0 in nullAudio().
        // Asking it for channels leaves it equal to a default spec.
        const AudioSpec null;
        QCOMPARE(null.frequency(), -1);
        QVERIFY(null.isNull());
        QCOMPARE(null.withChannels(6), AudioSpec());
        const AudioSpec spec(AudioPacking::le24in32(), 48000, 6);
        // Payload and storage differ for padded packings: ten frames of six channels hold 3 * 6 *
        // 10 = 180 bytes of audio but occupy 4 * 6 * 10 = 240.
        QCOMPARE(spec.byteCount(10), qint64(3 * 6 * 10));
        QCOMPARE(spec.storageByteCount(10), qint64(4 * 6 * 10));
        // Counts from files may be large: the size must not wrap in 32 bits.
        QCOMPARE(spec.storageByteCount(200000000), qint64(4) * 6 * 200000000);
        QCOMPARE(spec.withChannels(2).channels(), 2);
        // The container width appears in the text only where it exceeds the sample width, as in
        // the second check.
        QCOMPARE(AudioPacking(16, 0, 16, 2).toString(), QStringLiteral("le 16"));
        QCOMPARE(AudioPacking::be24in32().toString(), QStringLiteral("be 24 in 32"));
    }

    void nullAudio()
    {
        const InterleavedAudio audio;
        QTest::ignoreMessage(QtWarningMsg, "Media::Audio::frequency called on null");
        QCOMPARE(audio.frequency(), 0);
        QTest::ignoreMessage(QtWarningMsg, "Media::Audio::packing called on null");
        QVERIFY(audio.packing().isNull());
    }

    void sampleAddressing()
    {
        OwnedInterleavedAudio owned = le16Audio(1, {7});
        // The warning prints channel before frame, the reverse of the argument order, followed by
        // the channel and frame counts. Frame 0, channel 1 of mono audio therefore reads "1 0 1
        // 1".
        QTest::ignoreMessage(QtWarningMsg, "InterleavedAudio::getSample out of range 1 0 1 1");
        QCOMPARE(owned.toInterleavedAudio().getSample(0, 1), qint16(0));
        QTest::ignoreMessage(QtWarningMsg, "InterleavedAudio::setSample out of range 0 -1 1 1");
        owned.audio().setSample(-1, 0, 5);
        // The rejected write must leave the existing sample untouched.
        QCOMPARE(owned.toInterleavedAudio().getSample(0, 0), qint16(7));
    }

    void viewOutlivesBlock()
    {
        InterleavedAudio view;
        {
            const OwnedInterleavedAudio owned = le16Audio(1, {1, 2});
            // The view does not keep the block alive. Once the inner scope ends, a read has to be
            // detected and answered with 0 instead of touching freed memory.
            view = owned.toInterleavedAudio();
        }
        QTest::ignoreMessage(QtWarningMsg, "Mem::SectionBase: attempt to read deleted memory");
        QTest::ignoreMessage(QtWarningMsg, "InterleavedAudio::getSample null sample");
        QCOMPARE(view.getSample(0, 0), qint16(0));
    }

    void levels_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QVector<qint16>>("samples");
        QTest::addColumn<QList<double>>("expected");
        // Each level is the channel's largest magnitude over 32767, limited to 1.0. Channel 0
        // holds -32768 and 100, giving 1.0; channel 1 holds 0 and -200, giving 200 / 32767.
        QTest::newRow("most negative is full scale")
            << 2 << QVector<qint16>{-32768, 0, 100, -200} << QList<double>{1.0, 200 / 32767.0};
        QTest::newRow("silence") << 2 << QVector<qint16>{0, 0, 0, 0} << QList<double>{0.0, 0.0};
        // Without frames there is still one level per channel.
        QTest::newRow("no frames") << 3 << QVector<qint16>{} << QList<double>{0.0, 0.0, 0.0};
    }
    void levels()
    {
        QFETCH(int, channels);
        QFETCH(QVector<qint16>, samples);
        QFETCH(QList<double>, expected);
        const OwnedInterleavedAudio audio(AudioSpec(AudioPacking::le16(), 48000, channels), samples.size() / channels);
        OwnedInterleavedAudio filled = samples.isEmpty() ? audio : le16Audio(channels, samples);
        QCOMPARE(filled.toInterleavedAudio().levels().levels(), expected);
    }

    // Gains are capped at unity, missing gains silence, and -32768 x -1 saturates instead of
    // overflowing.
    void applyGains_data()
    {
        QTest::addColumn<QVector<qint16>>("samples");
        QTest::addColumn<QList<double>>("gains");
        QTest::addColumn<QVector<qint16>>("expected");
        QTest::newRow("capped at unity") << QVector<qint16>{1000, -1000} << QList<double>{2.0, 2.0}
                                         << QVector<qint16>{1000, -1000};
        // Channel 0 becomes 1000 * 0.5 = 500, while channel 1 has no gain and becomes 0.
        QTest::newRow("missing gain silences")
            << QVector<qint16>{1000, 1000} << QList<double>{0.5} << QVector<qint16>{500, 0};
        QTest::newRow("inverted") << QVector<qint16>{1000, -32768} << QList<double>{-1.0, -1.0}
                                  << QVector<qint16>{-1000, 32767};
        // Unity must pass both extremes through unchanged, so saturation may not narrow the range
        // to -32767.
        QTest::newRow("full scale negative at unity")
            << QVector<qint16>{-32768, 32767} << QList<double>{1.0, 1.0} << QVector<qint16>{-32768, 32767};
        // 1e300 has to be limited before any conversion to an integer, and NaN, which fails every
        // ordered comparison, has to end as silence.
        QTest::newRow("huge and NaN gains")
            << QVector<qint16>{300, 300} << QList<double>{1e300, qQNaN()} << QVector<qint16>{300, 0};
    }
    void applyGains()
    {
        QFETCH(QVector<qint16>, samples);
        QFETCH(QList<double>, gains);
        QFETCH(QVector<qint16>, expected);
        OwnedInterleavedAudio audio = le16Audio(2, samples);
        // Sized by the gains rather than the two channels, so a short list really reaches
        // applyGains() short.
        AudioLevels levels(gains.size(), 0.0);
        for (int i = 0; i < gains.size(); ++i)
            levels.set(i, gains.at(i));
        audio.audio().applyGains(levels);
        QCOMPARE(samplesOf(audio.toInterleavedAudio()), expected);
    }

    void leftAndToEndFrom()
    {
        const OwnedInterleavedAudio owned = le16Audio(2, {1, 2, 3, 4, 5, 6, 7, 8});
        const InterleavedAudio audio = owned.toInterleavedAudio();
        // Lengths and offsets count frames, not single samples: one stereo frame is {1, 2}, and
        // frame 3 starts at the seventh value.
        QCOMPARE(samplesOf(audio.left(1)), (QVector<qint16>{1, 2}));
        QCOMPARE(samplesOf(audio.toEndFrom(3)), (QVector<qint16>{7, 8}));
        // Asking for too much warns and is clamped to the four frames present; starting past the
        // end gives an empty section.
        QTest::ignoreMessage(QtWarningMsg, "InterleavedAudio::left don't have enough samples 10 4");
        QCOMPARE(audio.left(10).sampleCount(), 4);
        QTest::ignoreMessage(QtWarningMsg, "InterleavedAudio::toEndFrom don't have enough samples 10 4");
        const InterleavedAudio tail = audio.toEndFrom(10);
        QCOMPARE(tail.sampleCount(), 0);
        QCOMPARE(tail.section().length(), 0);
    }

    void interleaveAndChannels()
    {
        const OwnedInterleavedAudio a = le16Audio(2, {1, 2, 3, 4});
        const OwnedInterleavedAudio b = le16Audio(2, {5, 6, 7, 8});
        OwnedInterleavedAudio four(AudioSpec(AudioPacking::le16(), 48000, 4), 2);
        // Source channels are placed in list order within every frame, so frame 0 is 1, 2 from the
        // first source and then 5, 6 from the second.
        four.audio().interleave({a.toInterleavedAudio(), b.toInterleavedAudio()});
        QCOMPARE(samplesOf(four.toInterleavedAudio()), (QVector<qint16>{1, 2, 5, 6, 3, 4, 7, 8}));
        // Channels count from zero, so this silences the second source's first channel: 5 and 7
        // turn to 0.
        four.audio().clearChannel(2);
        QCOMPARE(samplesOf(four.toInterleavedAudio()), (QVector<qint16>{1, 2, 0, 6, 3, 4, 0, 8}));

        OwnedInterleavedAudio six(AudioSpec(AudioPacking::le16(), 48000, 6), 2);
        QTest::ignoreMessage(QtWarningMsg,
                             "InterleavedAudio::interleave: dest channels 6 don't match total of source channels 4");
        six.audio().interleave({a.toInterleavedAudio(), b.toInterleavedAudio()});
        // The channel total matches here, 2 + 2 = 4, so only the 44100 frequency makes this source
        // incompatible.
        const OwnedInterleavedAudio other(AudioSpec(AudioPacking::le16(), 44100, 2), 2);
        QTest::ignoreMessage(QtWarningMsg, "InterleavedAudio::interleave: incompatible dest and source");
        four.audio().interleave({a.toInterleavedAudio(), other.toInterleavedAudio()});
    }

    void ownedCopies()
    {
        const OwnedInterleavedAudio source = le16Audio(1, {9, 8, 7});
        // Building from a view copies the samples into a new block, while copying an owner, as
        // below, shares its block.
        const OwnedInterleavedAudio deep(source.toInterleavedAudio());
        QVERIFY(deep.block() != source.block());
        QCOMPARE(samplesOf(deep.toInterleavedAudio()), (QVector<qint16>{9, 8, 7}));
        OwnedInterleavedAudio shared = source;
        QCOMPARE(shared.block(), source.block());
        // The size is in bytes: 6 bytes of 16-bit mono are 3 frames. Allocating replaces the block
        // of this owner alone, so the source keeps its own.
        shared.allocate(6);
        QVERIFY(shared.block() != source.block());
        QCOMPARE(shared.toInterleavedAudio().sampleCount(), 3);
        // A size no block can hold gives no block rather than a wrapped one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Mem::Block::create: size out of range"));
        const OwnedInterleavedAudio huge(AudioSpec(AudioPacking::le64(), 48000, 64), 0x7FFFFFFF);
        QVERIFY(huge.block().isNull());
        QVERIFY(huge.toInterleavedAudio().section().isNull());
    }

    void levelsMetaType()
    {
        // The lookup by name matches only if the type is registered under its fully qualified
        // name.
        QCOMPARE(QMetaType::type("Media::AudioLevels"), qMetaTypeId<AudioLevels>());
        QCOMPARE(AudioLevels(2, 0.5).value(5), 0.0);
    }
};

RIZIVE_TEST(InterleavedAudioTest)
#include "InterleavedAudioTest.moc"
