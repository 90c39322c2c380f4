/*
 * Checks how planes and pictures copy lines, rows, regions, fields and windows. Sources carry
 * known content, either line numbers or seeded random bytes, so a wrong line, offset or stride
 * shows up as a wrong value. Destinations are often filled with a marker first, which makes bytes
 * that should stay untouched checkable too. Strides usually differ between source and destination,
 * so code that confuses the pixel bytes of a line with the distance between lines fails here.
 * Expected values are worked out in the tests, apart from the copy code.
 */
#include "PictureFixture.h"
#include "media/picture/OwnedPicture.h"
#include "media/picture/Picture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVector>
#include <QtTest/QTest>

#include <cstring>

using Media::ColorTable;
using Media::Dominance;
using Media::FrameSize;
using Media::Geometry;
using Media::OwnedPicture;
using Media::Picture;
using Media::PixelPacking;
using Media::Plane;
using PictureFixture::lineOf;
using PictureFixture::makePicture;

namespace {

// A plane of `lines` lines of `bytes` bytes, `stride` apart, each line filled with its number.
struct NumberedPlane
{
    // Kept beside the plane so that tests can fill and inspect raw memory, including the padding
    // after each line's pixels.
    Mem::BlockPtr block;
    Plane plane;
};

NumberedPlane numberedPlane(int lines, int bytes, int stride)
{
    NumberedPlane result;
    // Widening before the multiplication keeps the size from overflowing an int.
    result.block = Mem::Block::create(qint64(lines) * stride);
    for (int i = 0; i < lines; ++i)
        std::memset(result.block->data() + qint64(i) * stride, i & 0xFF, size_t(stride));
    result.plane = Plane(Mem::Section(result.block), stride, bytes);
    return result;
}

// Reduces a plane to one value per line. On a plane filled from numbered lines, the result reads
// as the list of source lines that arrived, in destination order.
QVector<int> firstBytes(const Plane& plane)
{
    QVector<int> values;
    for (int i = 0; i < plane.lineCount(); ++i)
        values.append(plane.section().constData()[qint64(i) * plane.fullBytesPerLine()]);
    return values;
}

} // namespace

// Qt Test finds the private slots by name and runs each slot ending in _data before its namesake,
// which then runs once per row. A column name must match the QFETCH variable in both name and
// type.
class PictureCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void sliceCounts_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("slices");
        // The slice count is not proportional to the height: 1080 and 1920 lines both give 4, and
        // even 3 lines are split in 2.
        QTest::newRow("720") << 720 << 2;
        QTest::newRow("1080") << 1080 << 4;
        QTest::newRow("1920") << 1920 << 4;
        QTest::newRow("3") << 3 << 2;
        QTest::newRow("2160") << 2160 << 8;
    }
    void sliceCounts()
    {
        QFETCH(int, lines);
        QFETCH(int, slices);
        QCOMPARE(Media::planeCopySliceCount(lines), slices);
    }

    // Every line of a rectangle arrives once, whatever the slicing, and nothing outside it changes.
    void threadedCopy_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("3 lines") << 3;
        QTest::newRow("1081 lines") << 1081;
    }
    // The rectangle is 5 bytes wide and starts away from the edges of both planes, so line and
    // byte offsets on each side have to be applied separately.
    void threadedCopy()
    {
        QFETCH(int, lines);
        const NumberedPlane source = numberedPlane(lines + 2, 10, 13);
        NumberedPlane dest = numberedPlane(lines + 1, 12, 12);
        std::memset(dest.block->data(), 0xEE, size_t(dest.block->size()));
        dest.plane.copyLinesThreaded(1, 2, source.plane, 2, 3, lines, 5);
        for (int i = 0; i < lines + 1; ++i) {
            const uchar* line = dest.block->data() + i * 12;
            for (int b = 0; b < 12; ++b) {
                const bool inside = i >= 1 && b >= 2 && b < 7;
                QCOMPARE(int(line[b]), inside ? (i + 1) & 0xFF : 0xEE);
            }
        }
    }

    // The flag picks the parity: false takes the odd frame lines, true the even ones. The three
    // steps share one destination, and the last relies on what the second left there.
    void fieldLines()
    {
        const NumberedPlane frame = numberedPlane(6, 4, 5);
        NumberedPlane field = numberedPlane(3, 4, 4);
        field.plane.copyFieldLinesFrom(frame.plane, false);
        QCOMPARE(firstBytes(field.plane), (QVector<int>{1, 3, 5}));
        field.plane.copyFieldLinesFrom(frame.plane, true);
        QCOMPARE(firstBytes(field.plane), (QVector<int>{0, 2, 4}));
        // A source shorter than twice the destination stops instead of reading past its end.
        const NumberedPlane shortFrame = numberedPlane(3, 4, 4);
        field.plane.copyFieldLinesFrom(shortFrame.plane, false);
        QCOMPARE(firstBytes(field.plane), (QVector<int>{1, 2, 4}));
    }

    // An 8-byte source line goes into a 4-byte destination line with a stride of 6, so the copy
    // must be cut to the destination's length.
    void linesOfDifferentLengths()
    {
        const NumberedPlane source = numberedPlane(2, 8, 8);
        NumberedPlane dest = numberedPlane(2, 4, 6);
        std::memset(dest.block->data(), 0xEE, size_t(dest.block->size()));
        dest.plane.copyLinesFrom(0, source.plane, 0, 2);
        QCOMPARE(dest.block->data()[6 + 3], uchar(1));
        QCOMPARE(dest.block->data()[6 + 4], uchar(0xEE));
    }

    // Line runs between planes of any line sizes, within one plane, and partly outside: each line that
    // fits arrives whole, the bytes past each line's pixels and the lines outside stay as they were.
    void copyLines_data()
    {
        QTest::addColumn<QVector<int>>("source"); // lines, bytes per line, stride
        QTest::addColumn<QVector<int>>("dest"); // the same; empty: the source plane itself
        QTest::addColumn<QVector<int>>("run"); // destination line, source line, count
        QTest::addColumn<QVector<int>>("expected"); // first byte of each destination line; 0xEE untouched
        QTest::addColumn<bool>("warns");
        // Left empty on purpose: an empty destination tells the test to copy within the source
        // plane.
        const QVector<int> self;
        QTest::newRow("unpadded") << QVector<int>{4, 6, 6} << QVector<int>{4, 6, 6} << QVector<int>{0, 0, 4}
                                  << QVector<int>{0, 1, 2, 3} << false;
        QTest::newRow("padded") << QVector<int>{4, 6, 8} << QVector<int>{4, 5, 7} << QVector<int>{1, 0, 3}
                                << QVector<int>{0xEE, 0, 1, 2} << false;
        QTest::newRow("past the destination's end") << QVector<int>{4, 6, 6} << QVector<int>{3, 6, 6}
                                                    << QVector<int>{1, 0, 4} << QVector<int>{0xEE, 0, 1} << true;
        QTest::newRow("past the source's end") << QVector<int>{3, 6, 8} << QVector<int>{3, 6, 6}
                                               << QVector<int>{0, 1, 3} << QVector<int>{1, 2, 0xEE} << true;
        // A 4-byte source line cannot fill a 5-byte destination line, so nothing is copied at all,
        // unlike the clipped runs above.
        QTest::newRow("source lines shorter") << QVector<int>{3, 4, 8} << QVector<int>{3, 5, 8} << QVector<int>{0, 0, 3}
                                              << QVector<int>{0xEE, 0xEE, 0xEE} << true;
        QTest::newRow("down within one plane")
            << QVector<int>{5, 6, 6} << self << QVector<int>{1, 0, 3} << QVector<int>{0, 0, 1, 2, 4} << false;
        QTest::newRow("down within one padded plane")
            << QVector<int>{5, 6, 8} << self << QVector<int>{1, 0, 3} << QVector<int>{0, 0, 1, 2, 4} << false;
        QTest::newRow("up within one padded plane")
            << QVector<int>{5, 6, 8} << self << QVector<int>{0, 2, 3} << QVector<int>{2, 3, 4, 3, 4} << false;
    }
    void copyLines()
    {
        QFETCH(QVector<int>, source);
        QFETCH(QVector<int>, dest);
        QFETCH(QVector<int>, run);
        QFETCH(QVector<int>, expected);
        QFETCH(bool, warns);
        NumberedPlane from = numberedPlane(source[0], source[1], source[2]);
        // Copying the struct makes both names refer to the same memory, which the overlap rows
        // need. That memory must not be filled with the marker, as this would erase the source's
        // numbers.
        NumberedPlane to = dest.isEmpty() ? from : numberedPlane(dest[0], dest[1], dest[2]);
        if (!dest.isEmpty())
            std::memset(to.block->data(), 0xEE, size_t(to.block->size()));
        // A deep copy of the destination's bytes taken before the run, because the lines within
        // one plane start out with numbers instead of the marker.
        const QByteArray before(reinterpret_cast<const char*>(to.block->data()), to.block->size());
        // The expected warning has to be announced before the call. Qt Test also fails the row if
        // the announced message never arrives.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Media::Plane::copyLinesFrom"));
        to.plane.copyLinesFrom(run[0], from.plane, run[1], run[2]);
        const int stride = to.plane.fullBytesPerLine();
        const int bytes = to.plane.bytesPerLine();
        for (int i = 0; i < expected.size(); ++i) {
            const uchar* line = to.block->data() + qint64(i) * stride;
            for (int b = 0; b < stride; ++b) {
                // Bytes past the pixels of a line, and lines left alone, keep what they held.
                const uchar want
                    = b < bytes && expected[i] != 0xEE ? uchar(expected[i]) : uchar(before[i * stride + b]);
                QCOMPARE(int(line[b]), int(want));
            }
        }
    }

    void rows_data()
    {
        QTest::addColumn<int>("sourceRows");
        QTest::addColumn<int>("destRows");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("expectedFirst");
        QTest::newRow("equal heights copy the window") << 10 << 10 << -1 << 0;
        // Rows 8 to 17 are exactly the last ten of 18, the furthest start that still fits.
        QTest::newRow("from row 8") << 18 << 10 << 8 << 8;
        // Row 12 plus ten rows would end at 22, past the 18 available, so the start is dropped and
        // the copy begins at row 0.
        QTest::newRow("past the end copies the window") << 18 << 10 << 12 << 0;
    }
    // Checks luma and the first chroma plane separately, since a luma start has to be halved for
    // chroma: starting at row 8 means chroma row 4.
    void rows()
    {
        QFETCH(int, sourceRows);
        QFETCH(int, destRows);
        QFETCH(int, first);
        QFETCH(int, expectedFirst);
        // The padding of 3 gives the source a different stride from the destination, so rows
        // cannot be moved as one block.
        const auto source = makePicture(PixelPacking::yuv420p, 7, sourceRows, 3, 5);
        OwnedPicture dest(PixelPacking::yuv420p, Dominance::Progressive, 0, Geometry(7, destRows), ColorTable());
        Picture picture = dest.picture();
        picture.copyRowsFrom(source.picture, first, -1);
        for (int i = 0; i < destRows; ++i)
            QCOMPARE(QByteArray((const char*)lineOf(picture, 0, i), 7),
                     QByteArray((const char*)lineOf(source.picture, 0, expectedFirst + i), 7));
        for (int i = 0; i < destRows / 2; ++i)
            QCOMPARE(QByteArray((const char*)lineOf(picture, 1, i), 3),
                     QByteArray((const char*)lineOf(source.picture, 1, expectedFirst / 2 + i), 3));
    }

    // A 4:2:0 region's chroma rows are the luma rows halved.
    void chromaRegion()
    {
        const auto source = makePicture(PixelPacking::yuv420p, 16, 140, 0, 9);
        // The destination shows only columns 0 to 7 of its 16, while the region is 16 wide. The
        // comparisons span the full 16 luma and 8 chroma bytes, so the copy must not be cut to the
        // shown window.
        OwnedPicture owned(PixelPacking::yuv420p, Dominance::Progressive, 0, Geometry(FrameSize(16, 120), 0, 8, 0, 120),
                           ColorTable());
        Picture dest = owned.picture();
        dest.copyRegionFrom(source.picture, 10, 0, 20, 0, 100, 16);
        QCOMPARE(QByteArray((const char*)lineOf(dest, 0, 10), 16),
                 QByteArray((const char*)lineOf(source.picture, 0, 20), 16));
        QCOMPARE(QByteArray((const char*)lineOf(dest, 2, 5), 8),
                 QByteArray((const char*)lineOf(source.picture, 2, 10), 8));
        QCOMPARE(QByteArray((const char*)lineOf(dest, 2, 54), 8),
                 QByteArray((const char*)lineOf(source.picture, 2, 59), 8));
        QVERIFY(QByteArray((const char*)lineOf(dest, 2, 55), 8)
                != QByteArray((const char*)lineOf(source.picture, 2, 60), 8));
    }

    // A copy of a picture that shows a window of its frame holds every sample the window shows,
    // wherever the window starts: chroma shared with a pixel left or above the window's start still
    // belongs to the pixels inside it.
    void windowKeepsEveryChromaSample_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("window");
        // Columns 1 to 9 use chroma samples 0 to 4, which is five, while halving the width of 9
        // gives four. A copy sized from the width alone would lose the last sample.
        QTest::newRow("4:2:2 from column 1, odd width") << PixelPacking::yuv422p << QSize(12, 4) << QRect(1, 0, 9, 4);
        // An even width does not help when the start is odd: columns 1 to 10 need chroma samples 0
        // to 5, six where 10 / 2 gives five.
        QTest::newRow("4:2:2 from column 1, even width") << PixelPacking::yuv422p << QSize(12, 4) << QRect(1, 0, 10, 4);
        QTest::newRow("4:2:2 from column 2, odd width") << PixelPacking::yuv422p << QSize(12, 4) << QRect(2, 1, 9, 3);
        QTest::newRow("10-bit 4:2:2 from column 1") << PixelPacking::yuv422p10 << QSize(12, 4) << QRect(1, 0, 9, 4);
        QTest::newRow("4:1:1 from column 1") << PixelPacking::yuv411p << QSize(16, 4) << QRect(1, 0, 8, 4);
        QTest::newRow("4:2:0 from line 1, odd height") << PixelPacking::yuv420p << QSize(12, 8) << QRect(0, 1, 12, 5);
        QTest::newRow("4:2:0 from column 3 and line 3") << PixelPacking::yuv420p << QSize(12, 8) << QRect(3, 3, 6, 4);
        QTest::newRow("4:4:4 inside the frame") << PixelPacking::yuv444p << QSize(12, 4) << QRect(1, 1, 9, 2);
    }
    void windowKeepsEveryChromaSample()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(QSize, frame);
        QFETCH(QRect, window);
        const auto full = makePicture(packing, frame.width(), frame.height(), 3, 11);
        // Builds a second picture over the same sections and strides, differing only in the
        // window. Geometry takes exclusive right and bottom edges, while QRect reports inclusive
        // ones, hence the + 1.
        Picture source(packing, Dominance::Progressive, 0,
                       Geometry(FrameSize(frame.width(), frame.height()), window.left(), window.right() + 1,
                                window.top(), window.bottom() + 1),
                       full.picture.plane(0).section(), full.picture.plane(0).fullBytesPerLine(),
                       full.picture.plane(1).section(), full.picture.plane(1).fullBytesPerLine(),
                       full.picture.plane(2).section(), full.picture.plane(2).fullBytesPerLine());
        QVERIFY(!source.isNull());
        const OwnedPicture copy(source);
        QVERIFY(!copy.isNull());
        // The 10-bit packing stores each sample in two bytes, so column offsets and compared
        // lengths both double.
        const int sampleBytes = packing == PixelPacking::yuv422p10 ? 2 : 1;
        const int shiftX = packing == PixelPacking::yuv411p ? 2 : packing == PixelPacking::yuv444p ? 0 : 1;
        const int shiftY = packing == PixelPacking::yuv420p ? 1 : 0;
        for (int p = 0; p < 3; ++p) {
            for (int y = window.top(); y <= window.bottom(); ++y) {
                for (int x = window.left(); x <= window.right(); ++x) {
                    // Positions are frame coordinates, and chroma is found by shifting them, not
                    // by counting from the window's start. The same line and column address the
                    // copy and the source, so the copy must keep the frame's layout.
                    const int line = p == 0 ? y : y >> shiftY;
                    const int column = (p == 0 ? x : x >> shiftX) * sampleBytes;
                    const QByteArray got((const char*)lineOf(copy.picture(), p, line) + column, sampleBytes);
                    const QByteArray wanted((const char*)lineOf(source, p, line) + column, sampleBytes);
                    QVERIFY2(got == wanted,
                             qPrintable(QStringLiteral("plane %1, pixel %2,%3: %4, source %5")
                                            .arg(p)
                                            .arg(x)
                                            .arg(y)
                                            .arg(QString::fromLatin1(got.toHex()))
                                            .arg(QString::fromLatin1(wanted.toHex()))));
                }
            }
        }
    }

    // Weaving on tables of lines: each field's line numbers must land on alternate frame lines.
    void weaving_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<int>("fieldLines");
        QTest::addColumn<int>("frameLines");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("rgba") << PixelPacking::rgba << 3 << 6 << QVector<int>{0, 100, 1, 101, 2, 102};
        QTest::newRow("bgra short frame") << PixelPacking::bgra << 3 << 4 << QVector<int>{0, 100, 1, 101};
        QTest::newRow("yuv444p") << PixelPacking::yuv444p << 2 << 4 << QVector<int>{0, 100, 1, 101};
        // This packing is not woven, so the frame keeps its fill value of 255.
        QTest::newRow("yuv422p untouched") << PixelPacking::yuv422p << 2 << 4 << QVector<int>{255, 255, 255, 255};
    }
    void weaving()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(int, fieldLines);
        QFETCH(int, frameLines);
        QFETCH(QVector<int>, expected);
        // The fields and the frame get different paddings, 2, 3 and 1, so each picture has to be
        // stepped by its own stride.
        auto first = makePicture(packing, 5, fieldLines, 2, 1);
        auto second = makePicture(packing, 5, fieldLines, 3, 1);
        for (int i = 0; i < fieldLines; ++i) {
            for (int p = 0; p < first.picture.planeCount(); ++p) {
                const size_t bytes = size_t(first.picture.plane(p).bytesPerLine());
                // The line number marks the first field and 100 plus the number the second, so a
                // result shows both the field and the line it came from.
                std::memset(PictureFixture::writableLineOf(first.picture, p, i), i, bytes);
                std::memset(PictureFixture::writableLineOf(second.picture, p, i), 100 + i, bytes);
            }
        }
        auto frame = makePicture(packing, 5, frameLines, 1, 1, 255);
        frame.picture.interleaveFieldsFrom(first.picture, second.picture);
        for (int p = 0; p < frame.picture.planeCount(); ++p) {
            QVector<int> got;
            for (int i = 0; i < frameLines; ++i)
                got.append(lineOf(frame.picture, p, i)[0]);
            QCOMPARE(got, expected);
        }
    }

    void extractField()
    {
        auto frame = makePicture(PixelPacking::yuv444p, 4, 6, 1, 1);
        for (int i = 0; i < 6; ++i) {
            for (int p = 0; p < 3; ++p)
                std::memset(PictureFixture::writableLineOf(frame.picture, p, i), 10 * i + p, 4);
        }
        OwnedPicture owned(PixelPacking::yuv444p, Dominance::Progressive, 0, Geometry(4, 3), ColorTable());
        Picture field = owned.picture();
        field.extractFieldFrom(frame.picture, false);
        for (int p = 0; p < 3; ++p) {
            for (int i = 0; i < 3; ++i)
                QCOMPARE(int(lineOf(field, p, i)[3]), 10 * (2 * i + 1) + p);
        }
    }

    // Compares the 12 pixel bytes of each three-pixel line and skips the padding, since the copy
    // may use another stride than the source.
    void sameGeometryCopy()
    {
        const auto source = makePicture(PixelPacking::bgra, 3, 2, 4, 7);
        const OwnedPicture copy(source.picture);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QByteArray((const char*)lineOf(copy.picture(), 0, i), 12),
                     QByteArray((const char*)lineOf(source.picture, 0, i), 12));
    }
};

RIZIVE_TEST(PictureCopyTest)
#include "PictureCopyTest.moc"
