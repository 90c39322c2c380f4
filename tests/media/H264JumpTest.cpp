#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/PictureStream.h"
#include "media/stream/MediaFileSet.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>

namespace {

constexpr int width = 128;
constexpr int height = 96;

// ffmpeg's yuv420p frame in the picture's layout: 4:2:0 pictures come as 4:2:2 whose chroma lines
// each stand for the two lines they cover.
QByteArray asPicture(const QByteArray& frame, Media::PixelPacking packing)
{
    if (packing != Media::PixelPacking::yuv422p)
        return frame;
    const int chroma = width / 2;
    QByteArray lines = frame.left(width * height);
    for (int plane = 0; plane < 2; ++plane) {
        const int start = width * height + plane * chroma * (height / 2);
        for (int y = 0; y < height; ++y)
            lines += frame.mid(start + (y / 2) * chroma, chroma);
    }
    return lines;
}

} // namespace

// A jump decodes from the key picture up to its frame and may leave out the pictures shown before
// it that nothing is decoded from: the frame must still be the one ffmpeg decodes, with B pictures
// that are references (a pyramid) and without.
class H264JumpTest : public QObject
{
    Q_OBJECT

private slots:
    void jumpsGiveFfmpegsPictures_data()
    {
        QTest::addColumn<QString>("bFrames");
        QTest::addColumn<QList<int>>("jumps");
        // Groups of 12, display order I B B P B B P B B P B P (or B B at the end): 12 the key
        // picture, 13 and 14 the B pictures before the P at 15, 23 the last of a group, 24 the first
        // of the next. Each jump starts far from its frame, so that it decodes afresh.
        const QList<int> jumps{12, 30, 14, 0, 15, 29, 13, 2, 23, 5, 24, 11, 22};
        QTest::newRow("disposable B pictures") << QStringLiteral("b-pyramid=none") << jumps;
        QTest::newRow("B pictures as references") << QStringLiteral("b-pyramid=normal") << jumps;
    }
    void jumpsGiveFfmpegsPictures()
    {
        QFETCH(QString, bFrames);
        QFETCH(QList<int>, jumps);
        Testing::TemporaryFolder folder;
        const QString path = folder.filePath(QStringLiteral("jumps.mov"));
        QString error;
        // Noise keeps every frame unlike its neighbours, so a picture of the wrong frame shows.
        QVERIFY2(
            Testing::FfmpegFixtures::make(
                path,
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=size=%1x%2:rate=25:duration=1.28,noise=alls=40:allf=t").arg(width).arg(height),
                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"),
                 QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("12"), QStringLiteral("-bf"),
                 QStringLiteral("2"), QStringLiteral("-b_strategy"), QStringLiteral("0"),
                 QStringLiteral("-x264-params"), bFrames},
                &error),
            qPrintable(error));
        const QByteArray decoded = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
             QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
            &error);
        const int frameBytes = width * height * 3 / 2;
        QVERIFY2(decoded.size() == 32 * frameBytes, qPrintable(error));

        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY(reader && reader->initialize());
        Media::PictureStream* pictures = reader->pictureStream();
        QVERIFY(pictures);
        QCOMPARE(pictures->frameCount(), 32);
        for (const int frame : jumps) {
            QVERIFY(pictures->seek(frame));
            const Media::Picture picture = pictures->getPicture();
            QVERIFY2(!picture.isNull(), qPrintable(QStringLiteral("frame %1").arg(frame)));
            QVERIFY2(ReaderTestSupport::pictureLines(picture)
                         == asPicture(decoded.mid(frame * frameBytes, frameBytes), picture.pixelPacking()),
                     qPrintable(QStringLiteral("frame %1").arg(frame)));
        }
    }
};

RIZIVE_TEST(H264JumpTest)
#include "H264JumpTest.moc"
