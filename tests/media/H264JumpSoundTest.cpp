#include "DecoderTestSupport.h"
#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/FrameStream.h"
#include "media/stream/MediaFileSet.h"
#include "media/values/SamplesPerFrame.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>

namespace H264JumpSoundTests {

constexpr int pictureWidth = 128;
constexpr int pictureHeight = 96;

// ffmpeg's name of the raw sample format of `bytes` bytes a sample; empty for none.
QString ffmpegSampleFormat(int bytes)
{
    switch (bytes) {
    case 2:
        return QStringLiteral("s16le");
    case 3:
        return QStringLiteral("s24le");
    case 4:
        return QStringLiteral("s32le");
    default:
        return {};
    }
}

} // namespace H264JumpSoundTests

using H264JumpSoundTests::ffmpegSampleFormat;
using H264JumpSoundTests::pictureHeight;
using H264JumpSoundTests::pictureWidth;

// A jump deep into a long group of H.264 pictures reads the run-up's packets ahead; where the file
// interleaves the sound with the pictures (FFmpeg's demuxers), reading them queues the sound of the
// whole run-up, whose queue is bounded. The frame the jump lands on must still show ffmpeg's
// picture and carry ffmpeg's sound of its own time: sound lost from the queue would shift it.
class H264JumpSoundTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void jumpsKeepTheSound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("jumps");
        // A fault still open on the row's path, which the row then expects to see; empty when none is.
        QTest::addColumn<QString>("openFault");
        // One group of 1150 frames at 25 a second, 176 400 bytes of sound a second. Read ahead
        // whole, the run-up to frame 900 (36 s) would queue some 180 000 bytes more sound than the
        // queue's 6 144 000, whose oldest loss shifts the frame's sound by a second; to frame 1010
        // the sound then read on pushes pictures out of their queue too. To frame 500 all fits.
        // Each jump starts far from its frame, so that it decodes afresh.
        const QList<int> deep{900, 1010, 500, 1020, 3, 960, 1149};
        QTest::newRow("PCM in FLV, a group of 1150") << QStringLiteral("run-up-sound.flv") << deep << QString();
        QTest::newRow("PCM by flvmux, a group of 1150")
            << QStringLiteral("run-up-sound-flvmux.flv") << deep << QString();
        // Its packets say no frame they show: the run-up is fed as read, its sound taken on the way.
        QTest::newRow("8 channels of 24 bits in AVI, a group of 300")
            << QStringLiteral("run-up-sound-8ch.avi") << QList<int>{290, 150, 299, 2} << QString();
        // A seek to the key frame 300 lands on the chunk of 1024 sample frames from sample 575 488,
        // 512 before the frame's first sample (576 000).
        QTest::newRow("8 channels of 24 bits in AVI, into the second group")
            << QStringLiteral("run-up-sound-8ch.avi") << QList<int>{305} << QString();
    }
    void jumpsKeepTheSound()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, jumps);
        QFETCH(QString, openFault);
        QString error;
        const QString path = Testing::MediaFixtures::path(name);
        const QList<QByteArray> frames = DecoderTestSupport::ffmpegFrames(path, QStringLiteral("yuv420p"),
                                                                          pictureWidth * pictureHeight * 3 / 2, &error);
        QVERIFY2(!frames.isEmpty(), qPrintable(error));

        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY2(reader && reader->initialize(), qPrintable(reader ? reader->errorString() : QString()));
        Media::FrameStream* stream = reader->frameStream();
        QVERIFY(stream);
        const int count = stream->frameCount();
        QCOMPARE(count, frames.size());
        const Media::AudioSpec spec = stream->decodedAudioSpec();
        QVERIFY(!spec.isNull());
        const int frameBytes = int(spec.storageByteCount(1));
        const QString format = ffmpegSampleFormat(spec.channels() > 0 ? frameBytes / spec.channels() : 0);
        QVERIFY2(!format.isEmpty(), qPrintable(spec.packing().toString()));
        const QByteArray sound = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-ac"),
             QString::number(spec.channels()), QStringLiteral("-ar"), QString::number(spec.frequency()),
             QStringLiteral("-f"), format},
            &error);
        QVERIFY2(!sound.isEmpty(), qPrintable(error));
        const Media::SamplesPerFrame samples(stream->frameRate(), spec.frequency());
        const auto soundOf = [&](int frame) {
            return sound.mid(int(samples.firstSampleOfFrame(frame) * frameBytes),
                             samples.samplesInFrame(frame) * frameBytes);
        };

        QString problem;
        for (const int jump : jumps) {
            QVERIFY(jump < count);
            if (!stream->seek(jump)) {
                problem = QStringLiteral("the jump to %1 fails").arg(jump);
                break;
            }
            const Media::Frame frame = stream->getFrame();
            const QByteArray lines
                = frame.picture().isNull() ? QByteArray() : ReaderTestSupport::pictureLines(frame.picture());
            QStringList wrong;
            if (lines
                != DecoderTestSupport::asYuv420Picture(frames.at(jump), frame.picture().pixelPacking(), pictureWidth,
                                                       pictureHeight))
                wrong << (frame.picture().isNull() ? QStringLiteral("no picture") : QStringLiteral("another picture"));
            const QByteArray got = frame.audio().section().toByteArray();
            if (got != soundOf(jump)) {
                // Where in ffmpeg's sound it starts, when elsewhere.
                const int at = got.isEmpty() ? -1 : sound.indexOf(got.left(frameBytes * 64));
                wrong << QStringLiteral("%1 sample frames of sound from sample %2, not %3")
                             .arg(frame.audio().sampleCount())
                             .arg(at >= 0 ? QString::number(at / frameBytes) : QStringLiteral("none of ffmpeg's"))
                             .arg(samples.firstSampleOfFrame(jump));
            }
            if (!wrong.isEmpty()) {
                problem = QStringLiteral("after the jump to %1: %2").arg(jump).arg(wrong.join(QStringLiteral(", ")));
                break;
            }
        }
        if (!openFault.isEmpty()) {
            qInfo().noquote() << name << "shows:" << (problem.isEmpty() ? QStringLiteral("nothing") : problem);
            QEXPECT_FAIL("", qPrintable(openFault), Abort);
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

RIZIVE_TEST(H264JumpSoundTest)
#include "H264JumpSoundTest.moc"
