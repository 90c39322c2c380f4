#include "DecoderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/PictureStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>

namespace OpenGopSeekTests {

constexpr int width = 64;
constexpr int height = 48;

std::unique_ptr<Media::Reader> openClip(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
    if (!reader || !reader->initialize() || !reader->pictureStream())
        return nullptr;
    return reader;
}

// The largest difference between the picture's luma and ffmpeg's; -1 for a missing picture.
int lumaDifference(const Media::Picture& picture, const QByteArray& expected)
{
    if (picture.isNull() || picture.planeCount() < 1 || picture.frameSize() != Media::FrameSize(width, height)
        || expected.size() < width * height)
        return -1;
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        const Mem::ReadAccess line = picture.plane(0).line(y).read();
        if (!line || line.length() < width)
            return -1;
        for (int x = 0; x < width; ++x)
            largest = qMax(largest, qAbs(int(line.constData()[x]) - int(uchar(expected.at(y * width + x)))));
    }
    return largest;
}

} // namespace OpenGopSeekTests

// Open groups of pictures from the encoders that make them, in each container that holds them:
// every frame, reached by a seek from elsewhere in the file, is the picture ffmpeg decodes for it
// reading the file from its start. A seek into an open group starts decoding where every picture
// shown from the frame on has its references, and the leading pictures before it that lack theirs
// are neither shown nor counted.
class OpenGopSeekTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void everyFrameAfterASeekIsFfmpegs_data()
    {
        QTest::addColumn<QString>("name");
        // The kit's HEVC decoder gives 4:4:4 pictures, which the conversion may move by one.
        QTest::addColumn<int>("tolerance");
        // GStreamer's decode of the file, where there is one: ffmpeg's frames are checked against it
        // before they judge the reader.
        QTest::addColumn<QString>("secondReader");
        QTest::newRow("x264 in MP4 by ffmpeg") << "x264-open-gop.mp4" << 0 << "x264-open-gop.mp4.yuv";
        QTest::newRow("x264 in MXF by mxfmux") << "x264-open-gop.mxf" << 0 << "x264-open-gop.mxf.yuv";
        QTest::newRow("x264 in TS by ffmpeg") << "x264-open-gop.ts" << 0 << QString();
        QTest::newRow("x264 in FLV by x264") << "x264-open-gop.flv" << 0 << QString();
        QTest::newRow("x264enc in MOV by qtmux") << "x264enc-open-gop.mov" << 0 << "x264enc-open-gop.mov.yuv";
        QTest::newRow("x264enc in MXF by mxfmux") << "x264enc-open-gop.mxf" << 0 << "x264enc-open-gop.mxf.yuv";
        QTest::newRow("libx264 in MOV by ffmpeg") << "libx264-open-gop.mov" << 0 << "libx264-open-gop.mov.yuv";
        QTest::newRow("libx264 in MXF by ffmpeg") << "libx264-open-gop.mxf" << 0 << "libx264-open-gop.mxf.yuv";
        QTest::newRow("x265 CRA pictures in MP4 by ffmpeg") << "x265-open-gop.mp4" << 1 << QString();
    }
    void everyFrameAfterASeekIsFfmpegs()
    {
        QFETCH(QString, name);
        QFETCH(int, tolerance);
        QFETCH(QString, secondReader);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QList<QByteArray> expected = DecoderTestSupport::ffmpegFrames(
            path, QStringLiteral("yuv420p"), OpenGopSeekTests::width * OpenGopSeekTests::height * 3 / 2, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        if (!secondReader.isEmpty()) {
            QFile gstreamer(Testing::MediaFixtures::path(secondReader));
            QVERIFY(gstreamer.open(QIODevice::ReadOnly));
            QVERIFY2(gstreamer.readAll() == expected.join(), "ffmpeg and GStreamer decode the file apart");
        }
        const std::unique_ptr<Media::Reader> reader = OpenGopSeekTests::openClip(path);
        QVERIFY(reader);
        Media::PictureStream* pictures = reader->pictureStream();
        const int frames = pictures->frameCount();
        QCOMPARE(frames, expected.size());
        // Every frame once, jumping forwards and backwards across groups (7 and 50 have no common
        // divisor), each seek landing away from where the last one left the reader.
        QStringList wrong;
        for (int i = 0; i < frames; ++i) {
            const int frame = i * 7 % frames;
            const int difference = pictures->seek(frame)
                ? OpenGopSeekTests::lumaDifference(pictures->getPicture(), expected.at(frame))
                : -1;
            if (difference < 0 || difference > tolerance)
                wrong.append(QStringLiteral("%1 (%2)").arg(frame).arg(difference < 0 ? QStringLiteral("no picture")
                                                                                     : QString::number(difference)));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("frames not ffmpeg's: ") + wrong.join(QLatin1String(", "))));
    }
};

RIZIVE_TEST(OpenGopSeekTest)
#include "OpenGopSeekTest.moc"
