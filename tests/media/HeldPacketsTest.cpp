#include "DecoderTestSupport.h"
#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/GeneralReader.h"
#include "media/reader/Reader.h"
#include "media/reader/container/Container.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatStream.h"
#include "media/reader/output/FrameStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

constexpr qint64 heldPacketBound = 2 << 20;

MediaFileSet heldFileSet(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    return set;
}

// The luma of a picture, line by line without padding.
QByteArray heldLuma(const Media::Picture& picture, int width, int height)
{
    QByteArray luma;
    if (picture.isNull() || picture.planeCount() < 1 || picture.frameSize().width() != width)
        return luma;
    for (int y = 0; y < height; ++y)
        luma += picture.plane(0).line(y).toByteArray().left(width);
    return luma;
}

// Every packet of the file's video stream, as ffmpeg's stream copy splits them.
QList<QByteArray> ffmpegVideoPackets(const QString& path, QString* error)
{
    const QJsonArray probed = ReaderTestSupport::probePackets(path, QStringLiteral("v:0"));
    const QByteArray copied = Testing::MediaFixtures::ffmpegOutput(
        {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-c"),
         QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("data")},
        error);
    QList<QByteArray> packets;
    for (int i = 0, at = 0; i < probed.size(); ++i) {
        const int size = probed[i].toObject().value(QStringLiteral("size")).toString().toInt();
        packets.append(copied.mid(at, size));
        at += size;
    }
    return packets;
}

} // namespace

// The FFmpeg reader's video streams hold their recent packets for the raw essence of frames the
// decoder has moved past. Large packets are held by bytes, yet never fewer than the decoder can
// still ask for: DV stays within the byte bound, a long group of large pictures keeps every packet
// its decoder's delay reaches back to, and seeking back reads the dropped packets again.
class HeldPacketsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY(m_dir.isValid());
        const QStringList dv{
            QStringLiteral("-f"),       QStringLiteral("lavfi"),
            QStringLiteral("-i"),       QStringLiteral("testsrc2=size=720x576:rate=25:duration=2"),
            QStringLiteral("-f"),       QStringLiteral("lavfi"),
            QStringLiteral("-i"),       QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"),
            QStringLiteral("-ac"),      QStringLiteral("2"),
            QStringLiteral("-c:v"),     QStringLiteral("dvvideo"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-c:a"),     QStringLiteral("pcm_s16le")};
        QVERIFY2(Testing::FfmpegFixtures::make(m_dir.filePath(QStringLiteral("held.dv")),
                                               dv + QStringList{QStringLiteral("-f"), QStringLiteral("dv")}, &error),
                 qPrintable(error));
        QVERIFY2(Testing::FfmpegFixtures::make(m_dir.filePath(QStringLiteral("held-dv.avi")), dv, &error),
                 qPrintable(error));
        // Noise keeps every picture large: 60 pictures of about 400 KB in one group of H.264 with B pictures.
        QVERIFY2(Testing::FfmpegFixtures::make(
                     m_dir.filePath(QStringLiteral("held-gop.avi")),
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=640x480:rate=25:duration=2.4,noise=alls=80:allf=t"),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"), QStringLiteral("1"),
                      QStringLiteral("-g"), QStringLiteral("60"), QStringLiteral("-bf"), QStringLiteral("2"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                     &error),
                 qPrintable(error));
        // Noise in MPEG-4 with B pictures, which libavcodec decodes with a delay it reports: 30
        // pictures of 1.2 to 1.9 MB, so that the byte bound alone would keep fewer than the delay.
        QVERIFY2(Testing::FfmpegFixtures::make(
                     m_dir.filePath(QStringLiteral("held-gop-mpeg4.avi")),
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=1280x720:rate=25:duration=1.2,noise=alls=80:allf=t"),
                      QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("1"),
                      QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-bf"), QStringLiteral("2"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                     &error),
                 qPrintable(error));
    }

    void dvIsHeldUpToTheByteBound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("DV") << "held.dv";
        // Audio packets come between the pictures.
        QTest::newRow("DV in AVI") << "held-dv.avi";
    }
    // After each packet the decoder takes, the stream holds no more than the bound and the packet
    // being read, still finds the packet just taken, and hands out ffmpeg's packets; after the
    // bound dropped the first ones, a seek back reads them again.
    void dvIsHeldUpToTheByteBound()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        QString error;
        const QList<QByteArray> expected = ffmpegVideoPackets(path, &error);
        QVERIFY2(expected.size() == 50, qPrintable(error));
        Media::AvFormatContainer container(heldFileSet(path));
        QVERIFY(container.initialize());
        Media::VideoStream& video = *container.videoStream(0);
        Media::StreamPacketBuffer& buffer = dynamic_cast<Media::AvFormatStream&>(video).buffer();
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(container.seek(0));
            QString problem;
            for (int n = 0; n < expected.size() && problem.isEmpty(); ++n) {
                const Mem::Section data = video.getData();
                const QByteArray bytes = data.toByteArray();
                video.consume(int(data.length()));
                for (int i = 0; i < container.audioStreamCount(); ++i) {
                    Media::StreamPacketBuffer& audio
                        = dynamic_cast<Media::AvFormatStream&>(*container.audioStream(i)).buffer();
                    while (audio.hasUnconsumed())
                        audio.consume(audio.currentData().length());
                }
                if (bytes != expected.at(n))
                    problem = QStringLiteral("packet %1 is not ffmpeg's (pass %2)").arg(n).arg(pass);
                else if (buffer.heldBytes() > heldPacketBound + bytes.size())
                    problem = QStringLiteral("%1 bytes held after packet %2").arg(buffer.heldBytes()).arg(n);
                else if (video.getPacketByIndex(n).toByteArray() != bytes)
                    problem = QStringLiteral("packet %1 is lost right after it was read").arg(n);
            }
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            // The bound did drop packets: what the second pass reads is read again from the file.
            QVERIFY(buffer.first() > 0);
            QCOMPARE(video.getPacketByIndex(0).length(), 0);
        }
    }

    void longGroupKeepsWhatTheDecoderAsksFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("delayReported");
        // The kit's H.264 decoder runs frame threads with reordering and does not report its delay.
        QTest::newRow("H.264, delay not reported") << "held-gop.avi" << 640 << 480 << 60 << false;
        QTest::newRow("MPEG-4 with B pictures, delay reported") << "held-gop-mpeg4.avi" << 1280 << 720 << 30 << true;
    }
    // Through the reader, each frame of a long group of large pictures carries the packet of its
    // number, though the decoder has read ahead by its delay, and shows ffmpeg's picture; seeking
    // back into the group does so again. Where the decoder reports its delay, the stream holds no
    // more than the byte bound and that delay's packets, not the look-back kept for an unknown one.
    void longGroupKeepsWhatTheDecoderAsksFor()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, count);
        QFETCH(bool, delayReported);
        const QString path = m_dir.filePath(name);
        QString error;
        const QList<QByteArray> packets = ffmpegVideoPackets(path, &error);
        QVERIFY2(packets.size() == count, qPrintable(error));
        qint64 total = 0;
        int largest = 0;
        for (const QByteArray& packet : packets) {
            total += packet.size();
            largest = qMax(largest, int(packet.size()));
        }
        // Else the bound would never be reached and the test would show nothing.
        QVERIFY2(total > 2 * heldPacketBound, qPrintable(QString::number(total)));
        const QList<QByteArray> frames
            = DecoderTestSupport::ffmpegFrames(path, QStringLiteral("yuv420p"), width * height * 3 / 2, &error);
        QCOMPARE(frames.size(), packets.size());
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(heldFileSet(path));
        QVERIFY(reader);
        reader->options().produceRawEssencePicture = true;
        QVERIFY(reader->initialize());
        Media::FrameStream* stream = reader->frameStream();
        QVERIFY(stream);
        // MPEG-4 pictures carry no raw essence; the reader would ask the stream the same way.
        QCOMPARE(stream->hasRawEssencePicture(), !delayReported);
        QCOMPARE(stream->frameCount(), packets.size());
        auto* general = dynamic_cast<Media::GeneralReader*>(reader.get());
        QVERIFY(general && general->container());
        Media::VideoStream& video = *general->container()->videoStream(0);
        const Media::StreamPacketBuffer& buffer = dynamic_cast<Media::AvFormatStream&>(video).buffer();
        // The bound, the packets the decoder has taken past its picture and the two kept beyond
        // them, and what was read ahead for them.
        const qint64 heldWithDelay = heldPacketBound + 6 * qint64(largest);
        qint64 mostHeld = 0;
        QString problem;
        for (const int start : {0, count * 3 / 4, 2}) {
            QVERIFY(stream->seek(start));
            for (int frame = start; frame < packets.size() && problem.isEmpty(); ++frame) {
                const Media::Frame read = stream->getFrame();
                const bool rawLost = stream->hasRawEssencePicture()
                    && (read.rawData().isNull() || read.rawData().bytes().toByteArray() != packets.at(frame));
                if (rawLost || video.getPacketByIndex(frame).toByteArray() != packets.at(frame))
                    problem = QStringLiteral("frame %1 (from %2) lacks its packet").arg(frame).arg(start);
                else if (heldLuma(read.picture(), width, height) != frames.at(frame).left(width * height))
                    problem = QStringLiteral("frame %1 (from %2) is not ffmpeg's picture").arg(frame).arg(start);
                mostHeld = qMax(mostHeld, buffer.heldBytes());
            }
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (delayReported)
            QVERIFY2(mostHeld <= heldWithDelay, qPrintable(QStringLiteral("%1 bytes held").arg(mostHeld)));
    }

private:
    QTemporaryDir m_dir;
};

RIZIVE_TEST(HeldPacketsTest)
#include "HeldPacketsTest.moc"
