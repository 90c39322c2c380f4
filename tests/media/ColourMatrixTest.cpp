#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/PictureStream.h"
#include "media/stream/MediaFileSet.h"
#include "testing/TestRegistry.h"
#include "testing/media/FlatAreas.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPoint>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>

// Colour bars of standard and high definition, 8- and 10-bit, written by ffmpeg and GStreamer into MOV,
// MP4 and MXF, and by x264's command line into FLV, with the matrix stated by the bitstream, by the
// container alone, by both or by neither. Each file's first picture as the readers hand it out carries
// the matrix the file states (else the one its height implies), and its conversion to an image matches
// ffmpeg's RGB conversion of the same frame with that matrix.
class ColourMatrixTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void picturesAsFfmpegConvertsThem_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Media::YcbcrMatrix>("stated");
        QTest::addColumn<Media::YcbcrMatrix>("used");
        QTest::addColumn<QString>("ffmpegMatrix");
        using M = Media::YcbcrMatrix;
        const auto row = [](const char* name, const char* fixture, M stated, M used, const char* ffmpeg) {
            QTest::newRow(name) << QString::fromLatin1(fixture) << stated << used << QString::fromLatin1(ffmpeg);
        };
        // Standard definition: BT.601 unless the file says otherwise.
        row("SD H.264 in MOV, unmarked", "colour-sd.mov", M::Unknown, M::Bt601, "bt601");
        row("SD H.264 in MP4, marked BT.709", "colour-sd-709.mp4", M::Bt709, M::Bt709, "bt709");
        row("SD 10-bit ProRes in MOV, unmarked", "colour-sd-prores.mov", M::Unknown, M::Bt601, "bt601");
        row("SD MPEG-2 in MXF, unmarked", "colour-sd.mxf", M::Unknown, M::Bt601, "bt601");
        // High definition: BT.709 unless the file says otherwise.
        row("720p H.264 in MP4, unmarked", "colour-720.mp4", M::Unknown, M::Bt709, "bt709");
        row("1080 H.264 in MOV, marked BT.709", "colour-hd-709.mov", M::Bt709, M::Bt709, "bt709");
        row("1080 H.264 in MOV, marked BT.601", "colour-hd-601.mov", M::Bt601, M::Bt601, "bt601");
        row("720p H.264 in MP4, BT.601 in the colr atom only", "colour-hd-colr-601.mp4", M::Bt601, M::Bt601, "bt601");
        row("1080 10-bit ProRes in MOV, marked BT.709", "colour-hd-prores.mov", M::Bt709, M::Bt709, "bt709");
        row("1080 10-bit ProRes in MOV, unmarked", "colour-hd-prores-untagged.mov", M::Unknown, M::Bt709, "bt709");
        row("1080 10-bit ProRes in MOV, marked BT.2020", "colour-hd-prores-2020.mov", M::Bt2020Ncl, M::Bt2020Ncl,
            "bt2020");
        row("720p v210 in MOV, BT.601 in the colr atom", "colour-720-v210-601.mov", M::Bt601, M::Bt601, "bt601");
        row("1080 DNxHD in MXF (BT.709 by its codec)", "colour-hd-dnxhd.mxf", M::Bt709, M::Bt709, "bt709");
        row("1080 MPEG-2 in MXF, BT.601 in the descriptor only", "colour-hd-xdcam-601.mxf", M::Bt601, M::Bt601,
            "bt601");
        row("1080 MPEG-2 in MXF, unmarked", "colour-hd-xdcam.mxf", M::Unknown, M::Bt709, "bt709");
        row("GStreamer's 720p H.264 in MOV, marked BT.601", "colour-gst-720-601.mov", M::Bt601, M::Bt601, "bt601");
        row("GStreamer's 1080 H.264 in MP4, marked BT.709", "colour-gst-hd-709.mp4", M::Bt709, M::Bt709, "bt709");
        row("x264's SD H.264 in FLV, marked BT.601", "colour-x264-sd-601.flv", M::Bt601, M::Bt601, "bt601");
        row("x264's 1080 H.264 in FLV, marked BT.709", "colour-x264-hd-709.flv", M::Bt709, M::Bt709, "bt709");
        row("x264's 1080 H.264 in FLV, unmarked", "colour-x264-hd.flv", M::Unknown, M::Bt709, "bt709");
    }
    void picturesAsFfmpegConvertsThem()
    {
        QFETCH(QString, fixture);
        QFETCH(Media::YcbcrMatrix, stated);
        QFETCH(Media::YcbcrMatrix, used);
        QFETCH(QString, ffmpegMatrix);
        const QString path = Testing::MediaFixtures::path(fixture);
        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY(reader && reader->initialize());
        Media::PictureStream* pictures = reader->pictureStream();
        QVERIFY(pictures && pictures->seek(0));
        const Media::Picture picture = pictures->getPicture();
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.ycbcrMatrix(), stated);
        QCOMPARE(picture.conversionMatrix(), used);

        QString error;
        const QByteArray rgb = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
             QStringLiteral("scale=in_color_matrix=%1").arg(ffmpegMatrix), QStringLiteral("-f"),
             QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24")},
            &error);
        const int w = picture.displaySize().width();
        const int h = picture.displaySize().height();
        QVERIFY2(rgb.size() == w * h * 3, qPrintable(error));
        const QImage image = picture.toQImage();
        QCOMPARE(image.size(), QSize(w, h));
        const Testing::FlatAreaMatch match = Testing::matchFlatAreas(rgb, w, h, image, QPoint(0, 0), 2);
        // The bars are mostly flat: most of the picture is compared.
        QVERIFY2(match.compared > w * h / 4, qPrintable(QString::number(match.compared)));
        // Ten-bit samples are cut to their top 8 bits first, as the displays take them: up to three quarters
        // of a level of chroma, which BT.2020's blue factor of 2.14 makes up to a level and a half more.
        const bool tenBit = picture.pixelPacking() == Media::PixelPacking::yuv422p10
            || picture.pixelPacking() == Media::PixelPacking::uyvy10;
        QVERIFY2(match.worst <= (tenBit ? 3 : 2), qPrintable(match.where));
    }
};

RIZIVE_TEST(ColourMatrixTest)
#include "ColourMatrixTest.moc"
