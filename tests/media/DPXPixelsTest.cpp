/*
 * Decodes DPX frames through readHeader and loadRGB and compares their bytes with ffmpeg's decode
 * of the same files, then feeds the reader damaged data and expects a null picture. The helpers
 * bring both sides to one form: pictureBytes drops what follows the visible bytes of a line, and
 * bgraFromGbrp10 turns ffmpeg's planar 10-bit output into packed 8-bit pixels. The frames come
 * from the MediaFixtures folder, which initTestCase checks before the data-driven tests run.
 */
#include "media/reader/stillimage/DPXFile.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLoggingCategory>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

#include <cmath>

namespace DPXPixelsFixtures {

// The visible bytes of plane 0, line after line.
QByteArray pictureBytes(const Media::Picture& picture, int lineBytes)
{
    QByteArray bytes;
    const Media::Plane& plane = picture.plane(0);
    // Bytes after lineBytes are dropped, so row padding cannot spoil the comparison.
    for (int y = 0; y < plane.lineCount(); ++y)
        bytes += plane.line(y).toByteArray().left(lineBytes);
    return bytes;
}

// ffmpeg's planar 10-bit decode (G, B, R planes) as the 8-bit bgra the linear table makes.
QByteArray bgraFromGbrp10(const QByteArray& planar, int width, int height)
{
    const int pixels = width * height;
    // Samples are two bytes wide and planes follow each other without gaps: in a 4 x 2 frame,
    // sample 3 of plane 2 starts at byte 2 * (2 * 8 + 3) = 38.
    const auto sample = [&](int plane, int i) {
        const int code = qFromLittleEndian<quint16>(planar.constData() + 2 * (plane * pixels + i)) & 0x3ff;
        // The divisor is 1024, not 1023, with rounding to nearest: 512 gives 128, 1023 gives
        // 254.75 and so 255, and 2 still gives 0.
        return char(int(std::floor(code * 255.0 / 1024.0 + 0.5)));
    };
    QByteArray bgra;
    for (int i = 0; i < pixels; ++i) {
        const char pixel[] = {sample(1, i), sample(0, i), sample(2, i), char(0xff)};
        // The explicit length matters: the array has no terminator and a zero sample is valid
        // data.
        bgra.append(pixel, 4);
    }
    return bgra;
}

} // namespace DPXPixelsFixtures

using namespace DPXPixelsFixtures;

class DPXPixelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // Every frame of ffmpeg's DPX sequences against ffmpeg's own decode of the same file.
    void picturesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pixelFormat");
        // Size of a pixel in the loaded picture, not in ffmpeg's output: gbrp10le takes 6 bytes,
        // yet its row says 4, which also selects the bgra conversion.
        QTest::addColumn<int>("bytesPerPixel");
        // 8-bit pictures are blue first (bgr), whatever the file's component order.
        QTest::newRow("8-bit") << "dpx8"
                               << "bgr24" << 3;
        QTest::newRow("10-bit") << "dpx10"
                                << "gbrp10le" << 4;
        QTest::newRow("16-bit") << "dpx16"
                                << "rgb48le" << 6;
        // An odd width: each line is padded to 32 bits in the file.
        QTest::newRow("8-bit, odd width") << "dpx8-odd"
                                          << "bgr24" << 3;
        QTest::newRow("16-bit, odd width") << "dpx16-odd"
                                           << "rgb48le" << 6;
    }
    void picturesLikeFfmpeg()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pixelFormat);
        QFETCH(int, bytesPerPixel);
        const QDir frames(Testing::MediaFixtures::path(folder));
        const QStringList names = frames.entryList({"*.dpx"}, QDir::Files, QDir::Name);
        // Without this an empty folder would pass, as the loop would compare nothing.
        QVERIFY(!names.isEmpty());
        QStringList paths;
        for (const QString& name : names)
            paths.append(frames.filePath(name));
        QString error;
        const QList<QByteArray> decodes
            = Testing::MediaFixtures::ffmpegOutputs(paths, {"-f", "rawvideo", "-pix_fmt", pixelFormat}, &error);
        // Decodes are matched to names by index, so a missing one would shift or overrun the
        // pairs.
        QVERIFY2(decodes.size() == names.size(), qPrintable(error));
        for (int i = 0; i < names.size(); ++i) {
            const QString& name = names.at(i);
            const QByteArray& decoded = decodes.at(i);
            QVERIFY2(!decoded.isEmpty(), qPrintable(name));
            QFile file(frames.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            Cineon::DPXFile dpx(&file);
            QVERIFY(dpx.readHeader());
            const Media::OwnedPicture owned = dpx.loadRGB();
            const Media::Picture picture = owned.picture();
            QVERIFY(!picture.isNull());
            const int width = int(dpx.width());
            const int height = int(dpx.height());
            const QByteArray expected = bytesPerPixel == 4 ? bgraFromGbrp10(decoded, width, height) : decoded;
            const QByteArray read = pictureBytes(picture, width * bytesPerPixel);
            QCOMPARE(read.size(), expected.size());
            QVERIFY2(read == expected, qPrintable(name));
        }
    }

    // Cut copies of a frame, and a header claiming an image far beyond the file, load no picture.
    void shortFilesLoadNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("8-bit") << "dpx8";
        QTest::newRow("10-bit") << "dpx10";
        QTest::newRow("16-bit") << "dpx16";
    }
    void shortFilesLoadNothing()
    {
        QFETCH(QString, folder);
        const QDir frames(Testing::MediaFixtures::path(folder));
        QFile original(frames.filePath(frames.entryList({"*.dpx"}, QDir::Files, QDir::Name).value(0)));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        // The header must still read at each cut, so the refusal comes from loadRGB; the last cut
        // shows that one missing byte is enough.
        for (const int cut : {2048, bytes.size() / 2, bytes.size() - 1}) {
            QByteArray copy = bytes.left(cut);
            QBuffer buffer(&copy);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            Cineon::DPXFile dpx(&buffer);
            QVERIFY(dpx.readHeader());
            QVERIFY2(dpx.loadRGB().isNull(), qPrintable(QString::number(cut)));
        }
        QByteArray huge = bytes;
        // The fields must be in the file's own byte order: 60000 stored the wrong way round would
        // read as 1625948160. The right way round, 60000 x 60000 is 3600000000 pixels, more than a
        // signed 32-bit int holds.
        const bool bigEndian = huge.startsWith("SDPX");
        for (const int offset : {772, 776}) {
            if (bigEndian)
                qToBigEndian<quint32>(60000, huge.data() + offset);
            else
                qToLittleEndian<quint32>(60000, huge.data() + offset);
        }
        QBuffer buffer(&huge);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        Cineon::DPXFile dpx(&buffer);
        QVERIFY(dpx.readHeader());
        QVERIFY(dpx.loadRGB().isNull());
        // An empty rule string lifts the filter, so later tests in the process log warnings again.
        QLoggingCategory::setFilterRules(QString());
    }
};

RIZIVE_TEST(DPXPixelsTest)
#include "DPXPixelsTest.moc"
