#include "DecoderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/FrameStream.h"
#include "media/reader/output/PictureStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace OpenGopSeekTests {

constexpr int width = 64;
constexpr int height = 48;

// `threads` as the reader's options take it: 0 for as many as the decoder likes (frame threads).
std::unique_ptr<Media::Reader> openClip(const QString& path, int threads)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
    if (reader)
        reader->options().decoderThreads = threads;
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

    void everyFrameAfterASeekIsFfmpegs_data() { rows(); }
    void everyFrameAfterASeekIsFfmpegs()
    {
        QFETCH(QString, name);
        QList<QByteArray> expected;
        std::unique_ptr<Media::Reader> reader;
        QVERIFY(openWithFfmpegsFrames(expected, reader));
        // On the decoder's frame threads (the player's reader) and on one (the scan's).
        for (const int threads : {0, 1}) {
            if (threads != 0)
                reader = OpenGopSeekTests::openClip(Testing::MediaFixtures::path(name), threads);
            QVERIFY(reader);
            Media::PictureStream* pictures = reader->pictureStream();
            const int frames = pictures->frameCount();
            QCOMPARE(frames, expected.size());
            // Every frame once, jumping forwards and backwards across groups (7 and 50 have no
            // common divisor), each seek landing away from where the last one left the reader.
            QStringList wrong;
            for (int i = 0; i < frames; ++i) {
                const int frame = i * 7 % frames;
                const int difference = pictures->seek(frame)
                    ? OpenGopSeekTests::lumaDifference(pictures->getPicture(), expected.at(frame))
                    : -1;
                noteWrong(wrong, frame, difference);
            }
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("%1 threads: frames not ffmpeg's: %2")
                                    .arg(threads)
                                    .arg(wrong.join(QLatin1String(", ")))));
        }
    }

    // Playing on from a seek into an open group: every frame after it, across the groups that follow
    // (the decoder stays on what it started from as far as the next IDR picture), is ffmpeg's too.
    void playingOnAfterASeekIsFfmpegs_data() { rows(); }
    void playingOnAfterASeekIsFfmpegs()
    {
        QList<QByteArray> expected;
        std::unique_ptr<Media::Reader> reader;
        QVERIFY(openWithFfmpegsFrames(expected, reader));
        Media::FrameStream* stream = reader->frameStream();
        QVERIFY(stream);
        QCOMPARE(stream->frameCount(), expected.size());
        QStringList wrong;
        for (const int start : {14, 27, 3}) {
            QVERIFY(stream->seek(start));
            for (int frame = start; frame < expected.size(); ++frame)
                noteWrong(wrong, frame,
                          OpenGopSeekTests::lumaDifference(stream->getFrame().picture(), expected.at(frame)));
        }
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("frames not ffmpeg's: ") + wrong.join(QLatin1String(", "))));
    }

    // A file cut off mid-group, as a copy still being written or a broken transfer leaves it: a seek
    // into its open groups either fails or shows ffmpeg's picture of the cut file, and never hangs or
    // shows a neighbour.
    void cutFileSeeksFailOrShowFfmpegs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("x264 in TS by ffmpeg") << "x264-open-gop.ts";
        QTest::newRow("x264 in FLV by x264") << "x264-open-gop.flv";
    }
    void cutFileSeeksFailOrShowFfmpegs()
    {
        QFETCH(QString, name);
        QFile whole(Testing::MediaFixtures::path(name));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("cut.") + QFileInfo(name).suffix());
        QFile cut(path);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        QCOMPARE(cut.write(bytes.left(bytes.size() * 3 / 5 + 7)), qint64(bytes.size() * 3 / 5 + 7));
        cut.close();
        QString error;
        const QList<QByteArray> expected = DecoderTestSupport::ffmpegFrames(
            path, QStringLiteral("yuv420p"), OpenGopSeekTests::width * OpenGopSeekTests::height * 3 / 2, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const std::unique_ptr<Media::Reader> reader = OpenGopSeekTests::openClip(path, 0);
        QVERIFY(reader);
        Media::PictureStream* pictures = reader->pictureStream();
        const int frames = pictures->frameCount();
        QVERIFY2(frames > 12 && frames <= expected.size() + 1, qPrintable(QString::number(frames)));
        QStringList wrong;
        int shown = 0;
        for (int i = 0; i < frames; ++i) {
            const int frame = i * 7 % frames;
            if (!pictures->seek(frame))
                continue;
            const Media::Picture picture = pictures->getPicture();
            if (picture.isNull())
                continue;
            ++shown;
            if (frame >= expected.size() || OpenGopSeekTests::lumaDifference(picture, expected.at(frame)) != 0)
                wrong.append(QString::number(frame));
        }
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("frames not ffmpeg's: ") + wrong.join(QLatin1String(", "))));
        // Only the group the cut runs through may fail.
        QVERIFY2(shown >= frames - 12, qPrintable(QStringLiteral("%1 of %2 shown").arg(shown).arg(frames)));
    }

private:
    void rows()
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
        QTest::newRow("x265 CLI's CRA pictures in MP4 by ffmpeg") << "x265-cli-open-gop.mp4" << 1 << QString();
        QTest::newRow("MPEG-2 by mpeg2enc, bare") << "mpeg2enc-open-gop.m2v" << 0 << QString();
        QTest::newRow("MPEG-2 by mpeg2enc in PS by mplex") << "mpeg2enc-open-gop.mpg" << 0 << QString();
        QTest::newRow("MPEG-2 by mpeg2enc in TS by mpegtsmux") << "mpeg2enc-open-gop.ts" << 0 << QString();
        QTest::newRow("MPEG-2 by ffmpeg in TS") << "mpeg2-mp2-open.ts" << 0 << QString();
    }

    // The row's file opened, and ffmpeg's frames of it, checked against the second reader's; false,
    // with the reason warned, when one of them fails.
    bool openWithFfmpegsFrames(QList<QByteArray>& expected, std::unique_ptr<Media::Reader>& reader)
    {
        QFETCH(QString, name);
        QFETCH(QString, secondReader);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        expected = DecoderTestSupport::ffmpegFrames(path, QStringLiteral("yuv420p"),
                                                    OpenGopSeekTests::width * OpenGopSeekTests::height * 3 / 2, &error);
        if (expected.isEmpty()) {
            qWarning("ffmpeg gave no frames of %s: %s", qPrintable(name), qPrintable(error));
            return false;
        }
        if (!secondReader.isEmpty()) {
            QFile gstreamer(Testing::MediaFixtures::path(secondReader));
            if (!gstreamer.open(QIODevice::ReadOnly) || gstreamer.readAll() != expected.join()) {
                qWarning("ffmpeg and GStreamer decode %s apart", qPrintable(name));
                return false;
            }
        }
        reader = OpenGopSeekTests::openClip(path, 0);
        return reader != nullptr;
    }

    void noteWrong(QStringList& wrong, int frame, int difference)
    {
        QFETCH(int, tolerance);
        if (difference < 0 || difference > tolerance)
            wrong.append(QStringLiteral("%1 (%2)").arg(frame).arg(difference < 0 ? QStringLiteral("no picture")
                                                                                 : QString::number(difference)));
    }
};

RIZIVE_TEST(OpenGopSeekTest)
#include "OpenGopSeekTest.moc"
