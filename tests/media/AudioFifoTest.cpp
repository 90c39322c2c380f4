/*
 * Numbers mono samples in sequence and sends them through the queue, so a lost, repeated or
 * reordered frame shows as a wrong value. countingChunk builds the input, countingValues the list
 * expected back, and fifoSamples reads a taken buffer into a list for the comparison. Each test
 * has its own queue, and what a take returns depends on the pushes and takes before it.
 */
#include "media/reader/decoding/mainconcept/AudioFifo.h"

#include "DecoderLogCapture.h"
#include "media/audio/OwnedInterleavedAudio.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

namespace AudioFifoTests {

const Media::AudioSpec monoSpec(Media::AudioPacking::le16(), 48000, 1);

// `frames` mono samples counting up from `first`.
Media::OwnedInterleavedAudio countingChunk(int first, int frames)
{
    Media::OwnedInterleavedAudio chunk(monoSpec, frames);
    for (int i = 0; i < frames; ++i)
        chunk.audio().setSample(i, 0, qint16(first + i));
    return chunk;
}

QList<int> fifoSamples(const Media::InterleavedAudio& audio)
{
    QList<int> samples;
    for (int i = 0; i < audio.sampleCount(); ++i)
        samples.append(audio.getSample(i, 0));
    return samples;
}

QList<int> countingValues(int first, int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values.append(first + i);
    return values;
}

} // namespace AudioFifoTests

using namespace AudioFifoTests;

class AudioFifoTest : public QObject
{
    Q_OBJECT

private slots:
    // Takes of 1024 frames from chunks of 1536: a take ends inside a chunk and the next one
    // continues there.
    void takesAcrossChunks()
    {
        Media::AudioFifo fifo;
        QVERIFY(fifo.spec().isNull());
        fifo.push(countingChunk(0, 1536).toInterleavedAudio());
        fifo.push(countingChunk(1536, 1536).toInterleavedAudio());
        QCOMPARE(fifo.spec(), monoSpec);
        QCOMPARE(fifo.count(), 3072);
        // The second take is the one that crosses: samples 1024 to 1535 end the first chunk and
        // 1536 to 2047 begin the second, 512 from either side.
        for (int take = 0; take < 3; ++take) {
            Media::OwnedInterleavedAudio buffer(monoSpec, 1024);
            fifo.takeSamples(buffer.toInterleavedAudio());
            QCOMPARE(fifoSamples(buffer.toInterleavedAudio()), countingValues(take * 1024, 1024));
            QCOMPARE(fifo.count(), 3072 - (take + 1) * 1024);
        }
    }

    // A take larger than the queue fills the buffer's first frames and leaves the rest as it was.
    void shortTakeFillsWhatThereIs()
    {
        DecoderLogCapture log;
        Media::AudioFifo fifo(monoSpec);
        fifo.push(countingChunk(1, 60).toInterleavedAudio());
        // The buffer starts as -500 to -401, values the queue never holds, so untouched frames can
        // be told apart: frame 60 must still read -500 + 60 = -440.
        Media::OwnedInterleavedAudio buffer = countingChunk(-500, 100);
        fifo.takeSamples(buffer.toInterleavedAudio());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("AudioFifo::takeSamples: not enough samples")), 1);
        const QList<int> samples = fifoSamples(buffer.toInterleavedAudio());
        QCOMPARE(samples.mid(0, 60), countingValues(1, 60));
        QCOMPARE(samples.mid(60), countingValues(-440, 40));
        QCOMPARE(fifo.count(), 0);
    }

    // The producer may reuse its buffer at once; an empty push only sets a missing spec.
    void pushCopiesAndKeepsSpec()
    {
        Media::AudioFifo fifo;
        const Media::AudioSpec stereo(Media::AudioPacking::le16(), 44100, 2);
        fifo.push(Media::OwnedInterleavedAudio(stereo, 0).toInterleavedAudio());
        QCOMPARE(fifo.spec(), stereo);
        QCOMPARE(fifo.count(), 0);
        Media::OwnedInterleavedAudio chunk = countingChunk(10, 4);
        // clear() leaves the stereo spec in place, and the mono push after it does not replace it,
        // though the queue is empty.
        fifo.clear();
        fifo.push(chunk.toInterleavedAudio());
        QCOMPARE(fifo.spec(), stereo);
        // Changed after the push: a queue that kept a reference to the chunk would give 99 as its
        // first sample, not 10.
        chunk.audio().setSample(0, 0, 99);
        Media::OwnedInterleavedAudio buffer(monoSpec, 4);
        fifo.takeSamples(buffer.toInterleavedAudio());
        QCOMPARE(fifoSamples(buffer.toInterleavedAudio()), countingValues(10, 4));
    }
};

RIZIVE_TEST(AudioFifoTest)
#include "AudioFifoTest.moc"
