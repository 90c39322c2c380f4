/*
 * Builds small DPX and Cineon files byte by byte and checks what the still image loaders make of
 * them: exact pixel values, encoding and timecode for good files, a null image for unsupported or
 * short ones. Most tests write the bytes to a temporary file and go through Cineon::loadFile,
 * which picks the loader by the magic number. The damage test instead feeds altered copies to the
 * DPX and Cineon loaders from memory. The expected values are worked out from the samples in the
 * builders, so a change there has to be carried into the tests' tables.
 */
#include "DpxTestFiles.h"
#include "ReaderTestSupport.h"
#include "media/reader/stillimage/CINFile.h"
#include "media/reader/stillimage/Cineon.h"
#include "media/reader/stillimage/DPXFile.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace CineonLoadFixtures {

// A DPX header of one image element at 25 frames per second, its data to follow.
QByteArray dpxHeader(bool bigEndian, quint32 width, quint32 height, quint8 descriptor, quint8 bits)
{
    DpxTestFiles::DpxHeader header;
    header.bigEndian = bigEndian;
    header.width = width;
    header.height = height;
    header.descriptor = descriptor;
    header.bits = bits;
    header.filmRate = 25;
    // Two decimal digits to a byte, hours first: this reads as 10:00:00:00, which yuv422 expects
    // back.
    header.timeCode = 0x10000000;
    header.imageBytes = 0;
    return DpxTestFiles::dpxFile(header);
}

// One group of six 4:2:2 pixels, always in big-endian words: Cb0 Y0 Cr0 | Y1 Cb2 Y2 | Cr2 Y3 Cb4 |
// Y4 Cr4 Y5.
QByteArray yuvGroup()
{
    // Three 10-bit samples to a word, at bits 22, 12 and 2, with the lowest two bits unused; six
    // pixels thus take 16 bytes. The first pair has neutral chroma (512), so its pixels must come
    // out grey. The other two pairs have strong chroma, which drives some channels past both ends
    // of the range and so tests the clamping.
    const quint32 words[] = {512u << 22 | 0u << 12 | 512u << 2, 204u << 22 | 100u << 12 | 409u << 2,
                             900u << 22 | 613u << 12 | 1023u << 2, 818u << 22 | 0u << 12 | 1023u << 2};
    QByteArray bytes;
    for (const quint32 word : words)
        bytes += ReaderTestSupport::be32(word);
    return bytes;
}

// A Cineon file of 4 x 2 pixels packed from the top bit of each word.
QByteArray cineonFile(bool bigEndian)
{
    // A header of 2048 bytes, then one 32-bit word for each of the 8 pixels. The magic number is
    // written in the chosen byte order like the other words, which is how a reader can tell the
    // two orders apart.
    QByteArray bytes(2048 + 4 * 4 * 2, '\0');
    DpxTestFiles::put32(bytes, 0, 0x802A5FD7, bigEndian);
    DpxTestFiles::put32(bytes, 4, 2048, bigEndian);
    bytes[198] = 10;
    DpxTestFiles::put32(bytes, 200, 4, bigEndian);
    DpxTestFiles::put32(bytes, 204, 2, bigEndian);
    bytes[681] = 5;
    // Red 685, green 95 and blue 1023 are chosen for the conversion to 8 bits that cineon()
    // checks: 95 comes out as 0, 685 already as 255, and 1023 is held at 255.
    for (int i = 0; i < 8; ++i)
        DpxTestFiles::put32(bytes, 2048 + 4 * i, 685u << 22 | 95u << 12 | 1023u << 2, bigEndian);
    return bytes;
}

// Goes through a real file, as loadFile takes a path. Returns a copy of the picture's first line,
// or an empty array if the file can't be written or the image is null. The image itself is handed
// back through the pointer, so callers test that to tell whether loading worked.
QByteArray writtenAndLoaded(const QByteArray& bytes, Media::LoadedImage* image)
{
    Testing::TemporaryFolder folder;
    const QString path = folder.filePath("frame");
    if (!ReaderTestSupport::writeFile(path, bytes))
        return {};
    *image = Cineon::loadFile(path);
    return image->isNull() ? QByteArray() : image->picture.plane(0).line(0).toByteArray();
}

} // namespace CineonLoadFixtures

using namespace CineonLoadFixtures;

class CineonLoadTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other tests and skips them all if it fails, so a missing
    // fixture folder is reported once, with its reason.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // The 4:2:2 loader: pixels share their pair's chroma; the words are big-endian whatever the
    // file's byte order; pixels come out as 10-bit RGB.
    void yuv422_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("SDPX") << true;
        QTest::newRow("XPDS") << false;
    }
    void yuv422()
    {
        QFETCH(bool, bigEndian);
        Media::LoadedImage image;
        const QByteArray line = writtenAndLoaded(dpxHeader(bigEndian, 6, 1, 100, 10) + yuvGroup(), &image);
        QVERIFY(!image.isNull());
        QCOMPARE(image.encoding.internalName(), QString("dpx_yuv_10"));
        QCOMPARE(image.encoding.pixelPacking(), Media::PixelPacking::rgb48_10);
        QCOMPARE(image.timecode.toString(Media::Timecode::FormatPlain), QString("10:00:00:00"));
        // With neutral chroma red, green and blue equal the luma: 204 gives 204 three times. The
        // third pixel has Y 409, Cb 100 and Cr 900: red is 409 + 1.402 * (900 - 512), cut to 953,
        // while blue is 409 + 1.772 * (100 - 512), below zero and so held at 0.
        const quint16 expected[6][3]
            = {{0, 0, 0}, {204, 204, 204}, {953, 273, 0}, {1023, 477, 0}, {99, 1007, 1023}, {304, 1023, 1023}};
        QCOMPARE(line.size(), 6 * 6);
        for (int pixel = 0; pixel < 6; ++pixel)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(qFromLittleEndian<quint16>(line.constData() + 6 * pixel + 2 * c), expected[pixel][c]);
    }

    // Groups run on across lines; pixels past the last whole group stay black; a file without its
    // groups fails.
    void yuv422Sizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("groups");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QByteArray>("lastPixel");
        // The group's sixth pixel as little-endian 16-bit values: 304, 1023, 1023, the last row of
        // the table in yuv422.
        const QByteArray sixth = QByteArray::fromHex("3001ff03ff03");
        QTest::newRow("two lines of three") << 3 << 2 << 1 << true << sixth;
        QTest::newRow("seven pixels") << 7 << 1 << 1 << true << QByteArray(6, '\0');
        // Twelve pixels need two groups and the file holds one, so the loader has to refuse it and
        // not return a half-filled picture.
        QTest::newRow("groups missing") << 12 << 1 << 1 << false << QByteArray();
        QTest::newRow("side beyond any frame") << 0x10000 << 1 << 1 << false << QByteArray();
    }
    void yuv422Sizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, groups);
        QFETCH(bool, loads);
        QFETCH(QByteArray, lastPixel);
        QByteArray bytes = dpxHeader(true, quint32(width), quint32(height), 100, 10);
        for (int i = 0; i < groups; ++i)
            bytes += yuvGroup();
        if (!loads)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^DPXFile::loadYUV: (image of|implausible)"));
        Media::LoadedImage image;
        writtenAndLoaded(bytes, &image);
        QCOMPARE(!image.isNull(), loads);
        if (loads) {
            const Media::Plane plane = image.picture.plane(0);
            // A line may be longer than its pixels, so it is cut to 6 bytes a pixel before the
            // last pixel is taken from its end.
            const QByteArray last = plane.line(height - 1).toByteArray().left(6 * width);
            QCOMPARE(last.right(6), lastPixel);
        }
    }

    // Layouts the loaders do not read give the null image, with the reason where there is one.
    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        QTest::newRow("12-bit RGB") << dpxHeader(true, 2, 1, 50, 12) + QByteArray(12, '\0')
                                    << "^No encoding for bit depth 12";
        QTest::newRow("8-bit 4:2:2") << dpxHeader(true, 6, 1, 100, 8) + QByteArray(16, '\0')
                                     << "^DPXFile::loadYUV\\(\\) bit-depth unsupported";
        QTest::newRow("RGBA") << dpxHeader(true, 2, 1, 51, 8) + QByteArray(8, '\0')
                              << "^DPXFile::load: is unsupported colour format";
        // At 2054 bytes this is longer than a 2048-byte header, so it is the magic number and not
        // the length that rules it out.
        QTest::newRow("unknown magic") << QByteArray("GIF89a").append(2048, '\0') << "";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("Cineon, 8 bits") << cineonFile(true).replace(198, 1, "\x08") << "";
    }
    void unreadable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        // An expected message that never arrives fails the test, so this checks that the warning
        // is given as well as keeping it out of the log.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        Media::LoadedImage image;
        writtenAndLoaded(bytes, &image);
        // A failed load must leave the encoding and file type null too, with nothing filled in
        // from a header that was read before the failure.
        QVERIFY(image.isNull());
        QVERIFY(image.encoding.isNull());
        QVERIFY(image.fileType.isNull());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^failed to open file"));
        QVERIFY(Cineon::loadFile("/nonexistent/frame.dpx").isNull());
    }

    // The same pixels in both byte orders have to give the same picture.
    void cineon_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("big-endian") << true;
        QTest::newRow("little-endian") << false;
    }
    void cineon()
    {
        QFETCH(bool, bigEndian);
        Media::LoadedImage image;
        const QByteArray line = writtenAndLoaded(cineonFile(bigEndian), &image);
        QVERIFY(!image.isNull());
        QCOMPARE(image.fileType.name(), QString("cin"));
        QCOMPARE(image.encoding.internalName(), QString("cineon"));
        QCOMPARE(image.encoding.pixelPacking(), Media::PixelPacking::bgra);
        QCOMPARE(image.encoding.frameSize(), Media::FrameSize(4, 2));
        QVERIFY(image.timecode.isNull());
        // Bytes run blue, green, red, alpha: blue and red at full, green at 0 and the picture
        // opaque, for each of the line's four pixels.
        QCOMPARE(line, QByteArray::fromHex("ff00ffff").repeated(4));
    }

    // Cut and corrupted copies of every kind of frame file load cleanly or not at all. The copies
    // are read from memory, through the loaders that loadFile chooses by the magic number.
    void attackedFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QFile dpx10(QDir(Testing::MediaFixtures::path("dpx10")).filePath("000001.dpx"));
        QFile dpx16(QDir(Testing::MediaFixtures::path("dpx16")).filePath("000001.dpx"));
        QVERIFY(dpx10.open(QIODevice::ReadOnly) && dpx16.open(QIODevice::ReadOnly));
        QTest::newRow("dpx 10-bit") << dpx10.readAll();
        QTest::newRow("dpx 16-bit") << dpx16.readAll();
        QTest::newRow("dpx 4:2:2") << dpxHeader(false, 6, 2, 100, 10) + yuvGroup() + yuvGroup();
        QTest::newRow("cineon") << cineonFile(true);
    }
    void attackedFrames()
    {
        QFETCH(QByteArray, bytes);
        // Decided from the undamaged bytes, so a copy whose magic number was altered still goes to
        // the loader of its own format.
        const bool dpx = bytes.startsWith("XPDS") || bytes.startsWith("SDPX");
        // Damaged copies can each set off warnings that say nothing about the test; the rules are
        // cleared again after the loop.
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false\nmedia.*.debug=false"));
        int loaded = 0;
        for (const auto& [what, copy] : ReaderTestSupport::attackedCopies(bytes, 2048)) {
            // QBuffer works on the array it is given and needs a non-const one, so each copy gets
            // its own, declared first to outlive the buffer.
            QByteArray data = copy;
            QBuffer buffer(&data);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            Media::OwnedPicture picture;
            if (dpx) {
                Media::LoadedImage image;
                picture = Cineon::DPXFile(&buffer).load(image);
            } else {
                Cineon::CINFile cin(&buffer);
                // The Cineon loader takes two steps, and load() is called only once the header has
                // been accepted; the DPX loader does it all in one call.
                if (cin.readHeader())
                    picture = cin.load();
            }
            if (picture.isNull())
                continue;
            ++loaded;
            const Media::FrameSize size = picture.picture().frameSize();
            // A damaged header must not yield a huge picture from a small file: a copy of 2080
            // bytes may give 8320 pixels at most. The product is taken in 64 bits, as two
            // corrupted sides could overflow an int and slip under the limit.
            QVERIFY2(qint64(size.width()) * size.height() <= 4 * qint64(copy.size()), qPrintable(what));
        }
        QLoggingCategory::setFilterRules(QString());
        // If every copy were refused, the size check above would never have run and the test would
        // prove nothing about loaded pictures.
        QVERIFY(loaded > 0);
    }
};

RIZIVE_TEST(CineonLoadTest)
#include "CineonLoadTest.moc"
