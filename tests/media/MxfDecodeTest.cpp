#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/PictureStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>

namespace MxfDecodeTests {

// The luma lines of a picture, without the padding of its stride.
QByteArray lumaOf(const Media::Picture& picture, int width, int height)
{
    QByteArray luma;
    if (picture.isNull())
        return luma;
    const Media::Plane& plane = picture.plane(0);
    const Mem::ReadAccess bytes = plane.section().read();
    if (!bytes || plane.fullBytesPerLine() < width || bytes.length() < plane.fullBytesPerLine() * height)
        return luma;
    for (int y = 0; y < height; ++y)
        luma.append(reinterpret_cast<const char*>(bytes.constData()) + y * plane.fullBytesPerLine(), width);
    return luma;
}

} // namespace MxfDecodeTests

// Long-GOP MPEG-2 in MXF through the reader factory and the decoder the general reader chooses:
// every frame, each reached by a seek, has the luma that ffmpeg decodes for it. Seeks start
// decoding in the group before the frame's, whose first B pictures lack their earlier reference,
// so this holds only when those pictures are counted; the last group is a short one. The same for
// files of GStreamer's mxfmux, whose coding the essence tells.
class MxfDecodeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void seekedPicturesMatchFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        // ffmpeg's own sampling of the file, so that its luma is the decoded one, unconverted.
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("4:2:0, groups of 15 with two B pictures") << "mpeg2-420.mxf"
                                                                 << "yuv420p" << 64 << 48;
        QTest::newRow("4:2:2, groups of 12 with two B pictures") << "mpeg2-422.mxf"
                                                                 << "yuv422p" << 64 << 48;
        // One sequence header for the whole stream, and a coding label that names only MPEG-2.
        QTest::newRow("mpeg2enc in mxfmux") << "mxfmux-mpeg2enc.mxf"
                                            << "yuv420p" << 720 << 576;
        QTest::newRow("JPEG 2000 in mxfmux, a label that is none") << "mxfmux-jpeg2000.mxf"
                                                                   << "yuv420p" << 64 << 48;
        QTest::newRow("H.264 with B pictures in mxfmux") << "mxfmux-h264.mxf"
                                                         << "yuv420p" << 64 << 48;
    }
    void seekedPicturesMatchFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, pixelFormat);
        QFETCH(int, width);
        QFETCH(int, height);
        const int frameBytes = pixelFormat == QLatin1String("yuv422p") ? width * height * 2 : width * height * 3 / 2;
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-f"),
             QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), pixelFormat},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const int frames = expected.size() / frameBytes;

        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY(reader && reader->initialize() && reader->pictureStream());
        Media::PictureStream* pictures = reader->pictureStream();
        QCOMPARE(pictures->frameCount(), frames);
        // Every frame once, in an order that jumps forwards and backwards across groups (7 and the
        // frame count have no common divisor), and last the final frames in order.
        QList<int> order;
        for (int i = 0; i < frames; ++i)
            order.append(i * 7 % frames);
        order << frames - 3 << frames - 2 << frames - 1;
        for (int frame : order) {
            QVERIFY(pictures->seek(frame));
            const QByteArray luma = MxfDecodeTests::lumaOf(pictures->getPicture(), width, height);
            QVERIFY2(luma == expected.mid(frame * frameBytes, width * height),
                     qPrintable(QStringLiteral("frame %1").arg(frame)));
        }
    }
};

RIZIVE_TEST(MxfDecodeTest)
#include "MxfDecodeTest.moc"
