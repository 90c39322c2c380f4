#include "media/reader/decoding/ffmpeg/AvPixelFormats.h"

#include "media/picture/PackingImpl.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

// The one table of FFmpeg pixel formats against libavutil's own description of each: every plane
// we copy has the bytes FFmpeg lays out for it, and the formats we do not read
// are refused rather than read as a wrong layout.
class AvPixelFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void tableAgreesWithPixdesc_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("packing");
        // The container took UYVY alone; the decoder took the RGB, palette, mono and 4:4:4 rows alone.
        const char* const rows[][2] = {
            {"yuv420p", "yuv420p"},
            {"yuvj420p", "yuv420p"},
            {"yuv422p", "yuv422p"},
            {"yuvj422p", "yuv422p"},
            {"yuv411p", "yuv411p"},
            {"yuvj411p", "yuv411p"},
            {"yuv422p10le", "yuv422p10"},
            {"yuv444p10le", "yuv444p10"},
            {"yuva444p10le", "yuv444p10"},
            {"yuv444p12le", "yuv444p12"},
            {"yuva444p12le", "yuv444p12"},
            {"yuyv422", "yuv422"},
            {"uyvy422", "uyvy422"},
            {"rgb24", "rgb"},
            {"argb", "argb"},
            {"rgba", "rgba"},
            {"bgra", "bgra"},
            {"rgb555le", "rgb555le"},
            {"pal8", "rgbpal8"},
            {"monow", "mono"},
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }
    void tableAgreesWithPixdesc()
    {
        QFETCH(QString, format);
        QFETCH(QString, packing);
        const AVPixelFormat av = av_get_pix_fmt(qPrintable(format));
        QVERIFY(av != AV_PIX_FMT_NONE);
        const Media::PixelPacking ours = Media::packingOfAvPixelFormat(av);
        QCOMPARE(Media::pixelPackingName(ours), packing);

        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(av);
        QVERIFY(desc);
        const Media::Packing rules = Media::PackingImpl::forPacking(ours);
        QVERIFY(rules.hasSizes());
        // Planar formats with alpha keep the three colour planes; a palette is not a plane of ours.
        const bool planar = desc->flags & AV_PIX_FMT_FLAG_PLANAR;
        QCOMPARE(rules.planeCount(), planar ? 3 : 1);
        const int width = 64;
        const int height = 48;
        int lineSizes[4] = {};
        QVERIFY(av_image_fill_linesizes(lineSizes, av, width) >= 0);
        for (int plane = 0; plane < rules.planeCount(); ++plane) {
            const int lines = plane == 0 ? height : AV_CEIL_RSHIFT(height, desc->log2_chroma_h);
            QCOMPARE(rules.bytesForPlane(Media::FrameSize(width, height), plane), qint64(lineSizes[plane]) * lines);
        }
    }

    void formatsNotReadAreRefused_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* name : {"nv12", "yuv420p10le", "gbrp", "bgr24", "yuv422p10be", "gray", "rgb48le"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void formatsNotReadAreRefused()
    {
        QFETCH(QString, format);
        const AVPixelFormat av = av_get_pix_fmt(qPrintable(format));
        QVERIFY(av != AV_PIX_FMT_NONE);
        QCOMPARE(Media::packingOfAvPixelFormat(av), Media::PixelPacking::invalid);
    }
};

RIZIVE_TEST(AvPixelFormatsTest)
#include "AvPixelFormatsTest.moc"
