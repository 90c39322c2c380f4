/*
 * Feeds small generated JPEG packets to the decoder and checks how one or two images become a
 * single frame. Each row pairs a dominance with a packet and the colours expected on the first two
 * lines, which shows which field landed on which line. An invalid expected size marks a row that
 * must fail. The decoder is initialised before it is given data, and a finished picture is taken
 * from it once.
 */
#include "media/reader/decoding/jfif/JfifDecoder.h"

#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>

using namespace DecoderTestSupport;

namespace JfifDecoderTests {

// Encodes in memory at quality 95. JPEG is lossy, so decoded colours are compared through near()
// and not for equality.
QByteArray solidJpeg(const QColor& colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// The BGRA pixel at (0, y), as a colour.
QColor pixelAt(const Media::Picture& picture, int y)
{
    const QByteArray line = picture.plane(0).line(y).toByteArray();
    // Bytes are stored blue, green, red, hence the reversed indexes. The casts keep 255 from
    // turning into -1 where char is signed. A line shorter than one pixel gives an invalid colour.
    return line.size() < 4 ? QColor() : QColor(uchar(line.at(2)), uchar(line.at(1)), uchar(line.at(0)));
}

// Allows a difference of 8 per component: a red of 247 still matches 255, but 246 does not. Alpha
// is ignored.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

} // namespace JfifDecoderTests

using namespace JfifDecoderTests;

class JfifDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // A red first field and a blue second field of 64 x 24, back to back, for a 64 x 48 frame.
    void packets_data()
    {
        QTest::addColumn<int>("dominance");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("line0");
        QTest::addColumn<QColor>("line1");
        // Two complete JPEG streams with nothing between them, so the decoder has to find where
        // the first ends.
        const QByteArray fields = solidJpeg(Qt::red, 64, 24) + solidJpeg(Qt::blue, 64, 24);
        QTest::newRow("top field first: the first field is line 0")
            << int(Media::Dominance::TopFieldFirst) << fields << QSize(64, 48) << QColor(Qt::red) << QColor(Qt::blue);
        QTest::newRow("bottom field first: the second field is line 0")
            << int(Media::Dominance::BottomFieldFirst) << fields << QSize(64, 48) << QColor(Qt::blue)
            << QColor(Qt::red);
        QTest::newRow("no dominance: two fields")
            << int(Media::Dominance::Undefined) << fields << QSize(64, 48) << QColor(Qt::blue) << QColor(Qt::red);
        QTest::newRow("progressive: one image") << int(Media::Dominance::Progressive) << solidJpeg(Qt::green, 64, 48)
                                                << QSize(64, 48) << QColor(Qt::green) << QColor(Qt::green);
        // A lone field is an error under an interlaced dominance; it is not stretched or returned
        // as half a frame.
        QTest::newRow("one field only") << int(Media::Dominance::TopFieldFirst) << solidJpeg(Qt::red, 64, 24) << QSize()
                                        << QColor() << QColor();
        QTest::newRow("not a JPEG") << int(Media::Dominance::Progressive) << QByteArray(500, 'x') << QSize() << QColor()
                                    << QColor();
    }
    void packets()
    {
        QFETCH(int, dominance);
        QFETCH(QByteArray, packet);
        QFETCH(QSize, size);
        QFETCH(QColor, line0);
        QFETCH(QColor, line1);
        Media::Encoding encoding = Media::Encoding::jfif2To1PalInterlaced();
        encoding.setGeometry(Media::Geometry(Media::FrameSize(64, 48)), true);
        encoding.setDominance(Media::Dominance(dominance), true);
        Media::JfifDecoder decoder(encoding);
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitReady));
        DecoderLogCapture log;
        // Declared outside the decode call so that it lasts until the row ends, beyond the use of
        // the section made with it.
        Mem::BlockPtr holder;
        int consumed = 0;
        int dropped = 0;
        const int result = decoder.decodeSomeData(sectionOf(packet, holder), consumed, dropped);
        // Failing rows stop here: no frame may be left behind, and the failure is logged exactly
        // once.
        if (!size.isValid()) {
            QCOMPARE(result, int(Media::VideoDecoder::DecodeError));
            QVERIFY(!decoder.haveFrame());
            QCOMPARE(log.count(QtWarningMsg, QStringLiteral("JfifDecoder::decodeSomeData: Failed to decode data")), 1);
            return;
        }
        QCOMPARE(result, int(Media::VideoDecoder::DecodePictureReady));
        // Both fields count as consumed, not just the first image.
        QCOMPARE(consumed, packet.size());
        QVERIFY(decoder.haveFrame());
        // Taking the frame empties the decoder, so haveFrame() turns false straight afterwards.
        const Media::Picture picture = decoder.frame();
        QVERIFY(!decoder.haveFrame());
        QCOMPARE(picture.frameSize(), Media::FrameSize(size.width(), size.height()));
        QVERIFY2(near(pixelAt(picture, 0), line0), qPrintable(pixelAt(picture, 0).name()));
        QVERIFY2(near(pixelAt(picture, 1), line1), qPrintable(pixelAt(picture, 1).name()));
        QVERIFY(near(pixelAt(picture, size.height() - 2), line0));
        decoder.notifySeeked();
        QVERIFY(!decoder.haveFrame());
    }
};

RIZIVE_TEST(JfifDecoderTest)
#include "JfifDecoderTest.moc"
