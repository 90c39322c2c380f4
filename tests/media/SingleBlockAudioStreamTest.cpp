/*
 * Reads one contiguous block of PCM through a SingleBlockAudioStream over an in-memory QBuffer and
 * checks what getData hands out between calls to consume. The reading loop is getData, then
 * consume of what was used, until getData gives an empty section. The cases cover a full read in
 * chunks, a start offset that cannot be sought and a block longer than its device.
 */
#include "media/reader/audioonly/SingleBlockAudioStream.h"

#include "ReaderTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

class SingleBlockAudioStreamTest : public QObject
{
    Q_OBJECT

private slots:
    // 25000 stereo 24-bit frames after a 10-byte header: chunks of 10000, 10000 and 5000 frames.
    void readsInChunks()
    {
        // A frame is 2 channels of 3 bytes, so a full chunk of 10000 frames is 60000 bytes.
        QByteArray bytes(10 + 25000 * 6, Qt::Uninitialized);
        // 60000 is no multiple of 251, so a chunk repeated, dropped or out of place would show in
        // the final comparison.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i % 251);
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        Media::SingleBlockAudioStream stream(Media::AudioEncoding::pcm24le(), 48000, 2, 25000, &device, 10);
        QCOMPARE(stream.sampleCount(), std::optional<qint64>(25000));
        QCOMPARE(stream.codecContext(), nullptr);

        QList<int> sizes;
        QByteArray all;
        Mem::Section data = stream.getData();
        // Part of a chunk consumed: the rest comes next, without reading the device.
        stream.consume(7);
        const qint64 devicePosition = device.pos();
        QCOMPARE(stream.getData().length(), 60000 - 7);
        QCOMPARE(device.pos(), devicePosition);
        // data was fetched before the consume, so its first 7 bytes are the ones just consumed.
        all += data.toByteArray().left(7);
        for (data = stream.getData(); data.length() > 0; data = stream.getData()) {
            sizes.append(data.length());
            all += data.toByteArray();
            stream.consume(data.length());
        }
        // With the 7 bytes above, 59993 + 60000 + 30000 make the 150000 bytes of the block.
        QCOMPARE(sizes, QList<int>({60000 - 7, 60000, 30000}));
        QVERIFY(all == bytes.mid(10));
        QCOMPARE(stream.getData().length(), 0);
    }

    void failedSeekDeliversNothing()
    {
        QByteArray bytes(100, '\0');
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        // Registered before the stream is built, so it matches whether the seek happens in the
        // constructor or in getData.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SingleBlockAudioStream: failed to seek to -5"));
        Media::SingleBlockAudioStream stream(Media::AudioEncoding::pcm16le(), 48000, 1, 10, &device, -5);
        QCOMPARE(stream.getData().length(), 0);
    }

    // A block that claims more than the device holds: what is there, once, then the end.
    void shortDeviceEndsTheStream()
    {
        QByteArray bytes(1000, 'x');
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        // 1000 stereo 16-bit frames claim 4000 bytes, four times what the device holds.
        Media::SingleBlockAudioStream stream(Media::AudioEncoding::pcm16le(), 48000, 2, 1000, &device, 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SingleBlockAudioStream::failed to read at 0"));
        // The first call comes back empty with the warning; the 1000 bytes are delivered by the
        // calls after it.
        QCOMPARE(stream.getData().length(), 0);
        QCOMPARE(ReaderTestSupport::readWholeStream(stream).size(), 1000);
        QCOMPARE(stream.getData().length(), 0);
    }
};

RIZIVE_TEST(SingleBlockAudioStreamTest)
#include "SingleBlockAudioStreamTest.moc"
