#include "playback/live/SocketInput.h"

#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/LivePreviewWriter.h"
#include "testing/media/AvPackets.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/media/MediaFixtures.h"

#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

#include <memory>

namespace SocketInputTests {

using namespace LivePreviewWriter;

const Media::FrameRate liveRate(25, 1, false);
constexpr int liveWidth = 320;
constexpr int liveHeight = 240;
constexpr int liveFrames = 5;
constexpr int samplesPerFrame = 1920;

Media::Timecode socketTc(int frame)
{
    return Media::Timecode::fromFrameCount(Media::Timecode(10, 0, 0, 0, liveRate).toFrameCount() + frame, liveRate);
}

// One TCP connection on 127.0.0.1: the sender's end stays with the test, the receiver's end goes to
// the input.
struct LiveLink
{
    QTcpServer server;
    std::unique_ptr<QTcpSocket> sender;
    QTcpSocket* receiver = nullptr;

    bool open()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!socket->waitForConnected(5000) || !server.waitForNewConnection(5000))
            return false;
        sender.reset(server.nextPendingConnection());
        sender->setParent(nullptr);
        receiver = socket.release();
        return true;
    }
    ~LiveLink() { delete receiver; }
    // The input owns the receiver from now on.
    QTcpSocket* handOver()
    {
        QTcpSocket* socket = receiver;
        receiver = nullptr;
        return socket;
    }
    void send(const QByteArray& bytes)
    {
        sender->write(bytes);
        while (sender->bytesToWrite() > 0 && sender->waitForBytesWritten(5000)) {}
    }
};

QByteArray socketPictureBytes(const Media::Picture& picture)
{
    QByteArray bytes;
    for (int i = 0; i < picture.planeCount(); ++i)
        bytes += picture.plane(i).section().toByteArray();
    return bytes;
}

QList<QByteArray> splitFrames(const QByteArray& all, int frameBytes)
{
    QList<QByteArray> frames;
    for (int at = 0; at + frameBytes <= all.size(); at += frameBytes)
        frames.append(all.mid(at, frameBytes));
    return frames;
}

// The preview's pictures and sound as the sender has them, with ffmpeg's decode of each: planar
// 4:2:2 pictures, Motion JPEG packets with their planar 4:2:2 decode, and 16-bit stereo sound
// (a tone on the left, noise on the right) cut into frames.
struct LiveMedia
{
    QList<QByteArray> planar;
    QList<QByteArray> jpegPackets;
    QList<QByteArray> jpegDecoded;
    QList<QByteArray> sound;

    QString make(const QString& folder)
    {
        QString error;
        const QString source = QStringLiteral("testsrc2=size=%1x%2:rate=25").arg(liveWidth).arg(liveHeight);
        planar = splitFrames(
            Testing::MediaFixtures::ffmpegOutput({"-f", "lavfi", "-i", source, "-frames:v", QString::number(liveFrames),
                                                  "-f", "rawvideo", "-pix_fmt", "yuv422p"},
                                                 &error),
            liveWidth * liveHeight * 2);
        if (planar.size() != liveFrames)
            return QStringLiteral("raw pictures: ") + error;
        const QString avi = folder + QStringLiteral("/preview.avi");
        if (!Testing::FfmpegFixtures::make(avi,
                                           {"-f", "lavfi", "-i", source, "-frames:v", QString::number(liveFrames),
                                            "-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj422p"},
                                           &error))
            return error;
        for (const Testing::AvPackets::Packet& packet : Testing::AvPackets::read(avi, false, &error).packets)
            jpegPackets.append(packet.bytes);
        jpegDecoded = splitFrames(
            Testing::MediaFixtures::ffmpegOutput({"-i", avi, "-f", "rawvideo", "-pix_fmt", "yuvj422p"}, &error),
            liveWidth * liveHeight * 2);
        if (jpegPackets.size() != liveFrames || jpegDecoded.size() != liveFrames)
            return QStringLiteral("Motion JPEG: ") + error;
        sound = splitFrames(Testing::MediaFixtures::ffmpegOutput(
                                {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.2", "-f",
                                 "lavfi", "-i", "anoisesrc=sample_rate=48000:amplitude=0.4:duration=0.2:seed=7",
                                 "-filter_complex", "[0][1]amerge=inputs=2", "-f", "s16le", "-c:a", "pcm_s16le"},
                                &error),
                            samplesPerFrame * 4);
        if (sound.size() != liveFrames)
            return QStringLiteral("sound: ") + error;
        return QString();
    }
};

VideoPart socketVideo(int frame, Form form, int compression, const LiveMedia& media)
{
    VideoPart part;
    part.form = form;
    part.compression = qint8(compression);
    part.timecode = socketTc(frame);
    part.width = liveWidth;
    part.height = liveHeight;
    part.data = compression == 2 ? media.jpegPackets.at(frame % liveFrames) : media.planar.at(frame % liveFrames);
    return part;
}

AudioPart socketAudio(int frame, Form form, int compression, const LiveMedia& media)
{
    AudioPart part;
    part.form = form;
    part.compression = qint8(compression);
    part.timecode = socketTc(frame);
    part.data = media.sound.at(frame % liveFrames);
    part.sampleCount = samplesPerFrame;
    return part;
}

// Rows of both forms with each compression up to `highest` (0 none, 1 zlib, 2 Motion JPEG).
void addFormRows(int highest)
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("compression");
    const char* names[] = {"uncompressed", "zlib", "Motion JPEG"};
    for (int compression = 0; compression <= highest; ++compression) {
        QTest::addRow("version 1, %s", names[compression]) << int(Form::Version1) << compression;
        QTest::addRow("raw, %s", names[compression]) << int(Form::Raw) << compression;
    }
}

// Small planar pictures for the ring's pacing tests.
QByteArray tinyFrames(int first, int count)
{
    QByteArray bytes;
    for (int i = first; i < first + count; ++i) {
        VideoPart part;
        part.timecode = socketTc(i);
        part.width = 16;
        part.height = 8;
        part.data = QByteArray(16 * 8 * 2, char(i));
        bytes += videoRecord(part);
    }
    return bytes;
}

// The live input fed by a local sender over TCP on 127.0.0.1, pictures and sound checked against
// ffmpeg's.
class SocketInputTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Testing::TemporaryFolder> m_folder;
    LiveMedia m_media;

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<Testing::TemporaryFolder>();
        const QString error = m_media.make(m_folder->path());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { m_folder.reset(); }

    // Without a sound stream every picture record stores one frame, whatever its form.
    void pictures_data() { addFormRows(2); }
    void pictures()
    {
        QFETCH(int, form);
        QFETCH(int, compression);
        LiveLink video;
        QVERIFY(video.open());
        SocketInput input(video.handOver(), nullptr);
        QCOMPARE(input.position(), -1);
        QVERIFY(input.frame().picture().isNull());
        for (int i = 1; i <= liveFrames; ++i)
            video.send(videoRecord(socketVideo(i, Form(form), compression, m_media)));
        QTRY_COMPARE_WITH_TIMEOUT(input.timecode(), socketTc(liveFrames), 10000);
        QCOMPARE(input.frameRate(), liveRate);
        for (int i = 1; i <= liveFrames; ++i) {
            QVERIFY(input.seek(0));
            QCOMPARE(qint64(input.position()), socketTc(i).toFrameCount());
            QVERIFY(input.timecodesMatch());
            const Media::Picture picture = input.frame().picture();
            QCOMPARE(picture.frameSize(), Media::FrameSize(liveWidth, liveHeight));
            const QByteArray expected
                = compression == 2 ? m_media.jpegDecoded.at(i % liveFrames) : m_media.planar.at(i % liveFrames);
            QCOMPARE(int(picture.pixelPacking()), int(Media::PixelPacking::yuv422p));
            QVERIFY2(socketPictureBytes(picture) == expected, qPrintable(QStringLiteral("frame %1").arg(i)));
        }
    }

    // With a sound stream, frames come at its pace, each with its samples.
    void sound_data() { addFormRows(1); }
    void sound()
    {
        QFETCH(int, form);
        QFETCH(int, compression);
        LiveLink video;
        LiveLink audio;
        QVERIFY(video.open());
        QVERIFY(audio.open());
        SocketInput input(video.handOver(), audio.handOver());
        QCOMPARE(input.position(), -1);
        for (int i = 0; i < liveFrames; ++i)
            audio.send(audioRecord(socketAudio(i, Form(form), compression, m_media)));
        QTRY_COMPARE_WITH_TIMEOUT(input.timecode(), socketTc(liveFrames - 1), 10000);
        for (int i = 0; i < liveFrames; ++i) {
            input.seek(0);
            const Media::InterleavedAudio samples = input.frame().audio();
            QCOMPARE(samples.sampleCount(), samplesPerFrame);
            QCOMPARE(samples.channels(), 2);
            QCOMPARE(samples.spec().frequency(), 48000);
            QVERIFY2(samples.section().toByteArray() == m_media.sound.at(i), qPrintable(QString::number(i)));
        }
    }

    // Both parts in one record on the picture stream: a raw Motion JPEG picture with version-1
    // sound, which the raw picture turns little-endian.
    void combinedRecords()
    {
        LiveLink video;
        LiveLink audio;
        QVERIFY(video.open());
        QVERIFY(audio.open());
        SocketInput input(video.handOver(), audio.handOver());
        QCOMPARE(input.position(), -1);
        for (int i = 0; i < liveFrames; ++i) {
            const VideoPart picture = socketVideo(i, Form::Raw, 2, m_media);
            AudioPart sound = socketAudio(i, Form::Version1, 0, m_media);
            // The last one's sound runs a frame ahead of its picture.
            if (i == liveFrames - 1)
                sound.timecode = socketTc(i + 1);
            video.send(record(&picture, &sound));
        }
        QTRY_COMPARE_WITH_TIMEOUT(input.timecode(), socketTc(liveFrames), 10000);
        for (int i = 0; i < liveFrames; ++i) {
            input.seek(0);
            const Media::Frame frame = input.frame();
            QVERIFY(socketPictureBytes(frame.picture()) == m_media.jpegDecoded.at(i));
            QVERIFY(frame.audio().section().toByteArray() == m_media.sound.at(i));
            QCOMPARE(input.timecodesMatch(), i != liveFrames - 1);
        }
    }

    // Each seek moves one frame on; a reader as far behind as the ring is long goes to the newest
    // frame instead of reading a slot that already holds a newer one.
    void seekAlongTheRing_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("firstSeen");
        QTest::newRow("10 stored") << 10 << 1;
        QTest::newRow("25 stored: the oldest is still there") << 25 << 1;
        QTest::newRow("26 stored: slot 1 was overwritten") << 26 << 26;
        QTest::newRow("30 stored") << 30 << 30;
    }
    void seekAlongTheRing()
    {
        QFETCH(int, stored);
        QFETCH(int, firstSeen);
        LiveLink video;
        QVERIFY(video.open());
        SocketInput input(video.handOver(), nullptr);
        QCOMPARE(input.position(), -1);
        video.send(tinyFrames(1, stored));
        QTRY_COMPARE_WITH_TIMEOUT(input.timecode(), socketTc(stored), 10000);
        input.seek(12345);
        QCOMPARE(qint64(input.position()), socketTc(firstSeen).toFrameCount());
        QCOMPARE(uchar(input.frame().picture().plane(0).section().toByteArray().at(0)), uchar(firstSeen));
        // Time never runs backwards: the next seek shows the next frame, or stays on the newest.
        input.seek(0);
        QCOMPARE(qint64(input.position()), socketTc(qMin(firstSeen + 1, stored)).toFrameCount());
    }

    // The pause after each tick at 25 frames a second, by how far the reader is behind.
    void extraDelay_data()
    {
        QTest::addColumn<int>("behind");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("on the newest frame") << 0 << 40;
        QTest::newRow("one behind") << 1 << 400;
        QTest::newRow("four behind") << 4 << 100;
        QTest::newRow("nine behind") << 9 << 44;
        QTest::newRow("ten behind") << 10 << 0;
    }
    void extraDelay()
    {
        QFETCH(int, behind);
        QFETCH(int, delayMs);
        LiveLink video;
        QVERIFY(video.open());
        SocketInput input(video.handOver(), nullptr);
        video.send(tinyFrames(1, 3));
        QTRY_COMPARE_WITH_TIMEOUT(input.timecode(), socketTc(3), 10000);
        // Places the reader on the newest frame.
        input.position();
        video.send(tinyFrames(4, behind));
        QTRY_COMPARE_WITH_TIMEOUT(input.timecode(), socketTc(3 + behind), 10000);
        QCOMPARE(input.extraDelay(), delayMs);
    }

    // Destroying the input while frames arrive ends its thread and closes its sockets.
    void destroyWhileReceiving()
    {
        LiveLink video;
        LiveLink audio;
        QVERIFY(video.open());
        QVERIFY(audio.open());
        auto input = std::make_unique<SocketInput>(video.handOver(), audio.handOver());
        const QByteArray frames = tinyFrames(1, 2000);
        video.sender->write(frames);
        video.sender->flush();
        QTest::qWait(20);
        input.reset();
        for (LiveLink* link : {&video, &audio}) {
            if (link->sender->state() != QAbstractSocket::UnconnectedState)
                QVERIFY(link->sender->waitForDisconnected(5000));
        }
    }
};

} // namespace SocketInputTests

using SocketInputTests::SocketInputTest;
RIZIVE_TEST(SocketInputTest)
#include "SocketInputTest.moc"
