/*
 * Checks how pictures are laid out in memory, what their constructors refuse, and how they convert
 * to and from QImage, alongside the color tables used by palette packings. Layout tests compare
 * sizes, strides and plane addresses with numbers worked out by hand. Refusals are expected to
 * give a null picture plus a warning, and a misused plane index an exception. Each expected
 * warning is announced just before the call that triggers it, because Qt Test matches it against
 * messages that arrive later.
 */
#include "media/picture/Picture.h"

#include "core/binary/Reader.h"
#include "core/mem/Block.h"
#include "core/util/Exceptions.h"
#include "media/format/FrameFormat.h"
#include "media/picture/OwnedPicture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QMessageLogContext>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QVector>
#include <QtCore/QtMessageHandler>
#include <QtGui/QImage>
#include <QtTest/QTest>

using Media::ColorTable;
using Media::Dominance;
using Media::FrameSize;
using Media::Geometry;
using Media::OwnedPicture;
using Media::Picture;
using Media::PixelPacking;
using Media::Plane;

class PictureTest : public QObject
{
    Q_OBJECT

private slots:
    // The three planes lie back to back in one block. Chroma is halved both ways, 960 by 540, so
    // luma plus two quarter-size planes make 1.5 bytes per pixel.
    void ownedPlanarLayout()
    {
        const OwnedPicture owned(PixelPacking::yuv420p, Dominance::Progressive, 0, Geometry(1920, 1080), ColorTable());
        const Picture picture = owned.picture();
        QCOMPARE(owned.block()->size(), 1920 * 1080 * 3 / 2);
        QCOMPARE(picture.planeCount(), 3);
        const uchar* base = owned.block()->data();
        QCOMPARE(picture.plane(1).section().constData() - base, qint64(1920 * 1080));
        QCOMPARE(picture.plane(2).section().constData() - base, qint64(1920 * 1080 + 960 * 540));
        QCOMPARE(picture.plane(1).bytesPerLine(), 960);
        QCOMPARE(picture.plane(1).lineCount(), 540);
    }

    // V210 packs 6 pixels into 16 bytes, so 1280 pixels need 3413.3 bytes, rounded up to 3414.
    // Lines are padded to whole groups of 48 pixels in 128 bytes: 27 groups make 3456.
    void ownedV210Layout()
    {
        const OwnedPicture owned(PixelPacking::uyvy10, Dominance::Progressive, 0, Geometry(1280, 720), ColorTable());
        QCOMPARE(owned.picture().planeCount(), 1);
        QCOMPARE(owned.plane(0).fullBytesPerLine(), 3456);
        QCOMPARE(owned.plane(0).bytesPerLine(), 3414);
        QCOMPARE(owned.block()->size(), 3456 * 720);
    }

    // Sizes beyond what a block can address, or packings without rules, give the null picture.
    void ownedRefusals()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Mem::Block::create: size out of range"));
        const OwnedPicture huge(PixelPacking::rgb16p, Dominance::Progressive, 0, Geometry(65535, 65535), ColorTable());
        QVERIFY(huge.isNull());
        // This refusal warns twice, first from the packing rules and then from the picture, so
        // both messages are announced.
        QTest::ignoreMessage(QtWarningMsg, "PackingImpl: unknown PixelPacking 26");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Media::OwnedPicture: no size rules for bayer"));
        const OwnedPicture bayer(PixelPacking::bayer, Dominance::Progressive, 0, Geometry(16, 16), ColorTable());
        QVERIFY(bayer.isNull());
        // The braces matter: with parentheses this line would declare a function instead of a
        // variable.
        const OwnedPicture ofNull{Picture()};
        QVERIFY(ofNull.isNull());
    }

    // Passes a hand-made layout instead of one derived from the packing: 64 bytes of luma, then
    // two chroma planes of 16 bytes each, 96 in total.
    void layoutAlignment()
    {
        Media::FrameLayout layout;
        layout.planeCount = 3;
        layout.strides[0] = 16;
        layout.strides[1] = layout.strides[2] = 8;
        layout.planeOffsets[1] = 16 * 4;
        layout.planeOffsets[2] = 16 * 4 + 8 * 2;
        layout.totalSize = 16 * 4 + 8 * 2 * 2;
        layout.alignment = 4096;
        // Whether the first block happens to be aligned already is the allocator's choice, so the
        // warning about aligning it again may or may not come; the picture must be aligned either way.
        static QtMessageHandler previous = nullptr;
        // A Qt message handler is a plain function pointer, so the lambda cannot capture; the
        // static variable gives it the earlier handler. All other messages are passed on to that
        // one.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.contains(QLatin1String("buffer start position aligned to 4096 bytes")))
                previous(type, context, text);
        });
        const OwnedPicture owned(PixelPacking::yuv420p, Dominance::Progressive, 0, Geometry(16, 4), layout,
                                 ColorTable());
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // the filter installed.
        qInstallMessageHandler(previous);
        QCOMPARE(quintptr(owned.picture().plane(0).section().constData()) % 4096, quintptr(0));
        // Each chroma section covers just its own 8 * 2 bytes, not the rest of the block.
        QCOMPARE(owned.picture().plane(1).section().length(), 16);
        QCOMPARE(owned.picture().plane(2).section().length(), 16);
    }

    void constructorsAndPlanes()
    {
        // A missing palette is only warned about; the picture is still made.
        QTest::ignoreMessage(QtWarningMsg, "no valid palette supplied for RGB PAL8");
        const OwnedPicture pal(PixelPacking::rgbpal8, Dominance::Progressive, 0, Geometry(4, 4), ColorTable());
        QVERIFY(!pal.isNull());
        const OwnedPicture bgra(PixelPacking::bgra, Dominance::Progressive, 0, Geometry(4, 4), ColorTable::forDepth(8));
        // A packing without a palette drops the table it was given.
        QVERIFY(bgra.picture().colorTable().isEmpty());
        Picture picture = bgra.picture();
        QCOMPARE(picture.planeCount(), 1);
        // The macro takes the whole braced block, so the warning is announced inside it, right
        // before the call that logs and throws.
        QVERIFY_EXCEPTION_THROWN(
            {
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("^Unexpected plane index 3 at: \\d+MediaPicture$"));
                picture.plane(3);
            },
            Exceptions::QuarnError);
        // The constructor taking three planes refuses a packed packing, and the one taking a
        // single plane refuses an invalid one.
        QTest::ignoreMessage(QtWarningMsg, "unhandled planar pixel packing");
        QVERIFY(Picture(PixelPacking::rgb, Dominance::Progressive, 0, Geometry(4, 4), {}, 4, {}, 4, {}, 4).isNull());
        QTest::ignoreMessage(QtWarningMsg, "unhandled packed pixel packing");
        QVERIFY(
            Picture(PixelPacking::invalid, Dominance::Progressive, 0, Geometry(4, 4), {}, 4, ColorTable()).isNull());
        // The frame stores 1088 lines but shows 1080; the display size follows the window, not the
        // stored frame.
        QCOMPARE(Geometry(Media::FrameSize(1920, 1088), 0, 1920, 0, 1080).displaySize(), FrameSize(1920, 1080));
        QTest::ignoreMessage(QtWarningMsg, "Media::Plane: fractional number of lines 10 4");
        // Ten bytes hold two whole lines of 4. The two bytes left over are not counted as a line
        // but cause the warning.
        QCOMPARE(Plane(Mem::Section(Mem::Block::create(10)), 4, 4).lineCount(), 2);
        QCOMPARE(Plane().lineCount(), 0);
    }

    // A new geometry changes the view and copies nothing: the pixel bytes shrink to 32 and 16,
    // while the stride and the address stay the same.
    void withGeometry()
    {
        const OwnedPicture owned(PixelPacking::yuv422p, Dominance::Progressive, 0, Geometry(64, 8), ColorTable());
        const Picture smaller = owned.picture().withGeometry(Geometry(32, 8));
        QCOMPARE(smaller.plane(0).bytesPerLine(), 32);
        QCOMPARE(smaller.plane(1).bytesPerLine(), 16);
        QCOMPARE(smaller.plane(0).fullBytesPerLine(), 64);
        QCOMPARE(smaller.plane(0).section().constData(), owned.picture().plane(0).section().constData());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^WithGeometry: can't apply"));
        // One pixel more than the 64-byte line holds cannot be shown, so the result is null.
        QVERIFY(owned.picture().withGeometry(Geometry(65, 8)).isNull());
    }

    // A picture made for every frame at one size takes the memory its predecessor gave back, laid out
    // as the plain constructor lays it out.
    void pooledPictures_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::newRow("bgra") << PixelPacking::bgra;
        QTest::newRow("4:2:2 planes") << PixelPacking::yuv422p;
    }
    void pooledPictures()
    {
        QFETCH(PixelPacking, packing);
        // A size no other test uses, so that the process-wide pool holds nothing of it before.
        const Geometry geometry(334, 77);
        // Allocated the ordinary way, to serve as the reference for block size, strides and
        // section lengths.
        const OwnedPicture plain(packing, Dominance::Progressive, 0, geometry, ColorTable());
        auto pooled = OwnedPicture::pooled(packing, Dominance::Progressive, 0, geometry, ColorTable());
        QVERIFY(!pooled.isNull());
        QCOMPARE(pooled.block()->size(), plain.block()->size());
        for (int p = 0; p < plain.picture().planeCount(); ++p) {
            QCOMPARE(pooled.picture().plane(p).fullBytesPerLine(), plain.picture().plane(p).fullBytesPerLine());
            QCOMPARE(pooled.picture().plane(p).section().length(), plain.picture().plane(p).section().length());
        }
        // Only the address is kept, for comparison; it is not read through after the picture lets
        // go of it.
        const uchar* memory = pooled.block()->data();
        const qint64 bytes = pooled.block()->size();
        // Drops the picture's hold on the block, so the memory returns to the pool before the next
        // request. Without this step the second picture could not get the same address.
        pooled = OwnedPicture();
        // Memory given back to the heap would go to the next request of its size.
        const Mem::BlockPtr between = Mem::Block::create(bytes);
        const auto next = OwnedPicture::pooled(packing, Dominance::Progressive, 0, geometry, ColorTable());
        // An equal address shows that the pool kept the memory, since the block allocated in
        // between could otherwise have taken it.
        QCOMPARE(next.block()->data(), memory);
        QCOMPARE(next.picture().frameSize(), FrameSize(334, 77));
    }

    void qimageBridge()
    {
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        Mem::BlockPtr holder;
        const Picture picture = Media::fromQImage(image, holder);
        QCOMPARE(picture.pixelPacking(), PixelPacking::bgra);
        // The picture adopts the image's own line length, so any padding QImage adds is carried
        // over.
        QCOMPARE(picture.plane(0).fullBytesPerLine(), image.bytesPerLine());
        const QImage back = picture.toQImage();
        QCOMPARE(back.size(), QSize(5, 3));
        // Red goes to Y 81, Cb 90, Cr 240 and back to 254, 0, 0 (the shifts truncate).
        QCOMPARE(back.pixel(4, 2), qRgb(254, 0, 0));

        // The pixels are left unset because the format alone decides the refusal.
        QImage indexed(4, 4, QImage::Format_Indexed8);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^fromQImage: don't handle this format yet"));
        QVERIFY(Media::fromQImage(indexed, holder).isNull());
    }

    // The 8-bit table is checked at its ends and where one run of colors meets the next: entry 214
    // is the dark blue 0, 0, 0x33, and entry 215 starts again with a red of 0xEE.
    void colorTables()
    {
        const ColorTable table = ColorTable::forDepth(8);
        QCOMPARE(table.count(), 256);
        QCOMPARE(table.entries().at(0).y, quint8(234));
        QCOMPARE(table.entries().at(1).blue, quint8(0xCC));
        const auto& e214 = table.entries().at(214);
        QCOMPARE(QVector<int>({e214.red, e214.green, e214.blue}), QVector<int>({0, 0, 0x33}));
        QCOMPARE(table.entries().at(215).red, quint8(0xEE));
        QCOMPARE(table.entries().at(255).y, quint8(16));
        QCOMPARE(ColorTable::forDepth(1).count(), 2);
        // Red, green and blue are given, and the Y, Cb and Cr values are computed from them.
        const Media::ColorTableEntry pureRed(255, 0, 0, 0);
        QCOMPARE(QVector<int>({pureRed.y, pureRed.cb, pureRed.cr}), QVector<int>({81, 90, 240}));
        // Depth 40 gives a grey table that runs from white at entry 0, with each checked entry
        // carrying its own index as value.
        const ColorTable grey = ColorTable::forDepth(40);
        QCOMPARE(grey.entries().at(0).red, quint8(255));
        QCOMPARE(grey.entries().at(255).value, quint8(255));
        // An unsupported depth gives an empty table whose depth reads 0, not the 3 that was asked
        // for.
        QVERIFY(ColorTable::forDepth(3).isEmpty());
        QCOMPARE(ColorTable::forDepth(3).depth(), 0);
    }

    void storedColorTables_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("flags");
        // After four leading bytes come the flags, 8000, which read as a signed 16-bit number are
        // -32768. The size field stores the entry count minus one, so 0000 means one entry: value
        // 5 and three 16-bit components.
        QTest::newRow("one entry") << QByteArray::fromHex("00000001 8000 0000 0005 9393 6565 5e5e") << 1 << -32768;
        // With the count stored minus one, ffff stands for no entries.
        QTest::newRow("size ffff") << QByteArray::fromHex("00000000 0000 ffff") << 0 << 0;
        // A size of 7fff gives an empty table as well, with no entry data behind it.
        QTest::newRow("size 7fff") << QByteArray::fromHex("00000000 0000 7fff") << 0 << 0;
    }
    void storedColorTables()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(int, flags);
        // The buffer reads straight from the fetched array, which has to outlive it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Binary::Reader reader(&buffer);
        const ColorTable table = ColorTable::read(reader);
        QCOMPARE(table.count(), count);
        QCOMPARE(table.flags(), flags);
        QCOMPARE(table.depth(), 0);
        // Only the first row has an entry to look at. Its 16-bit components are reduced to 8 bits,
        // 9393 becoming 0x93.
        if (count == 1) {
            const Media::ColorTableEntry& e = table.entries().at(0);
            QCOMPARE(QVector<int>({e.value, e.red, e.green, e.blue}), QVector<int>({5, 0x93, 0x65, 0x5e}));
        }
    }
};

RIZIVE_TEST(PictureTest)
#include "PictureTest.moc"
