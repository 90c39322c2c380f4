/*
 * Checks the memory that MainConcept decoders write into and read from. MainConceptFrame describes
 * one block twice: descriptor() gives raw plane pointers and strides, picture() gives the same
 * bytes as a picture. The tests fix its layouts, the sizes and depths it refuses, and the two ways
 * to keep a picture while the frame is reused: toOwnedPicture copies, takePicture hands over the
 * planes and gives the frame new ones. OwnedPacket's alignment and zero padding, and a
 * MainConceptBufStream built on null, are covered at the end.
 */
#include "media/reader/decoding/mainconcept/MainConceptFrame.h"

#include "DecoderLogCapture.h"
#include "core/util/Exceptions.h"
#include "media/reader/decoding/mainconcept/MainConceptBufStream.h"
#include "media/reader/decoding/mainconcept/OwnedPacket.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using Media::MainConceptFrame;

class MainConceptFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("packing");
        QTest::addColumn<quint32>("fourCC");
        QTest::addColumn<QList<int>>("strides");
        QTest::addColumn<QList<int>>("offsets");
        const int yuv422p = int(Media::PixelPacking::yuv422p);
        // The planes follow each other without gaps: luma takes 1920 * 1080 = 2073600 bytes, and
        // each chroma plane 960 * 1080 = 1036800, which puts the third plane at 3110400.
        QTest::newRow("8-bit 1920x1080") << 8 << 1920 << 1080 << yuv422p << quint32(FOURCC_YV16)
                                         << QList<int>{1920, 960, 960} << QList<int>{0, 2073600, 3110400};
        // v210 packs 48 pixels into 128 bytes: 1920 / 48 = 40 groups, and 40 * 128 = 5120. All
        // components share a single plane.
        QTest::newRow("v210 1920") << 10 << 1920 << 1080 << int(Media::PixelPacking::uyvy10) << quint32(FOURCC_V210)
                                   << QList<int>{5120} << QList<int>{0};
        // 1280 is not a multiple of 48, so the line is rounded up to 27 groups: 27 * 128 = 3456.
        QTest::newRow("v210 1280") << 10 << 1280 << 720 << int(Media::PixelPacking::uyvy10) << quint32(FOURCC_V210)
                                   << QList<int>{3456} << QList<int>{0};
        QTest::newRow("W412 odd width") << 12 << 33 << 2 << int(Media::PixelPacking::yuv444p12) << quint32(FOURCC_W412)
                                        << QList<int>{66, 66, 66} << QList<int>{0, 132, 264};
    }
    void layouts()
    {
        QFETCH(int, depth);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, packing);
        QFETCH(quint32, fourCC);
        QFETCH(QList<int>, strides);
        QFETCH(QList<int>, offsets);
        MainConceptFrame frame(Media::PixelPacking(packing), Media::Dominance::Progressive, 0,
                               Media::Geometry(width, height), depth, Media::ColorTable());
        QVERIFY(frame.isValid());
        const frame_tt* descriptor = frame.descriptor();
        QCOMPARE(descriptor->width, quint32(width));
        QCOMPARE(descriptor->height, quint32(height));
        QCOMPARE(descriptor->four_cc, fourCC);
        QCOMPARE(quintptr(descriptor->plane[0]) % 16, quintptr(0));
        QCOMPARE(frame.picture().planeCount(), strides.size());
        for (int p = 0; p < 4; ++p) {
            // The descriptor has four plane slots whatever the format; those the layout does not
            // use must be null with a stride of 0.
            if (p >= strides.size()) {
                QVERIFY(!descriptor->plane[p]);
                QCOMPARE(descriptor->stride[p], 0);
                continue;
            }
            QCOMPARE(descriptor->stride[p], strides[p]);
            QCOMPARE(descriptor->plane[p] - descriptor->plane[0], ptrdiff_t(offsets[p]));
            // The picture's planes are the descriptor's bytes.
            QCOMPARE(frame.picture().plane(p).section().constData(), descriptor->plane[p]);
            QCOMPARE(frame.picture().plane(p).fullBytesPerLine(), strides[p]);
        }
    }

    void framesWithoutLayout_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // In 4:2:2 two neighbouring pixels share their chroma samples, so a width of 33 would
        // leave half a pair.
        QTest::newRow("odd width at 8 bits") << 8 << 33 << 2;
        QTest::newRow("odd width at 10 bits") << 10 << 33 << 2;
        QTest::newRow("no height") << 12 << 32 << 0;
        // The luma plane alone would need 65536 * 65536 = 2^32 bytes, more than a 32-bit size can
        // hold.
        QTest::newRow("too big for a block") << 8 << 65536 << 65536;
    }
    void framesWithoutLayout()
    {
        QFETCH(int, depth);
        QFETCH(int, width);
        QFETCH(int, height);
        MainConceptFrame frame(Media::PixelPacking::yuv422p, Media::Dominance::Progressive, 0,
                               Media::Geometry(width, height), depth, Media::ColorTable());
        QVERIFY(!frame.isValid());
        // A refused size does not throw. The descriptor can still be read, but its plane pointer
        // is null, so isValid() has to be asked before anything is written.
        QVERIFY(!frame.descriptor()->plane[0]);
    }

    void invalidBitDepthRaises()
    {
        DecoderLogCapture log;
        try {
            // Unlike a bad size, an unknown bit depth throws from the constructor, so no frame
            // exists afterwards.
            MainConceptFrame frame(Media::PixelPacking::yuv422p, Media::Dominance::Progressive, 0,
                                   Media::Geometry(16, 16), 9, Media::ColorTable());
            QFAIL("no exception");
        } catch (const Exceptions::QuarnError& error) {
            // Only the start and the end of the message are compared; what stands between them is
            // free to change.
            QVERIFY(error.message().startsWith(QStringLiteral("Invalid bitdepth at: ")));
            QVERIFY(
                error.message().endsWith(QStringLiteral(" media/reader/decoding/mainconcept/MainConceptFrame.cpp")));
        }
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Invalid bitdepth at: ")), 1);
    }

    void ownedCopySurvivesReuse()
    {
        MainConceptFrame frame(Media::PixelPacking::yuv422p, Media::Dominance::TopFieldFirst, 1, Media::Geometry(4, 2),
                               8, Media::ColorTable());
        // A 4x2 picture in 4:2:2 takes 8 bytes of luma and twice 4 of chroma, so 16 bytes fill all
        // three planes, which lie back to back.
        std::fill_n(frame.descriptor()->plane[0], 16, uchar(7));
        const auto owned = frame.toOwnedPicture();
        std::fill_n(frame.descriptor()->plane[0], 16, uchar(9));
        // The second line is bytes 4 to 7 of the luma plane. It still holds 7 after the frame was
        // overwritten with 9, so the copy has its own memory.
        QCOMPARE(owned->picture().plane(0).line(1).toByteArray(), QByteArray(4, 7));
        QCOMPARE(owned->picture().dominance(), Media::Dominance::TopFieldFirst);
        QCOMPARE(owned->picture().physicalDominance(), 1);
    }

    // A picture handed over without a copy keeps its planes; the kit's next picture lands in new ones
    // of the same layout.
    void takenPictureSurvivesReuse()
    {
        MainConceptFrame frame(Media::PixelPacking::yuv422p, Media::Dominance::TopFieldFirst, 1, Media::Geometry(4, 2),
                               8, Media::ColorTable());
        // Remembered before the picture is taken, since afterwards the descriptor points to other
        // planes.
        uchar* first = frame.descriptor()->plane[0];
        std::fill_n(first, 16, uchar(7));
        const auto taken = frame.takePicture();
        QVERIFY(frame.isValid());
        // The taken picture still holds the old block, so the new planes cannot have the same
        // address.
        QVERIFY(frame.descriptor()->plane[0] != first);
        QCOMPARE(frame.descriptor()->four_cc, uint32_t(FOURCC_YV16));
        QCOMPARE(frame.descriptor()->stride[1], 2);
        std::fill_n(frame.descriptor()->plane[0], 16, uchar(9));
        // The same address as before shows that the picture was handed over and not copied.
        QCOMPARE(taken->picture().plane(0).section().constData(), static_cast<const uchar*>(first));
        QCOMPARE(taken->picture().plane(0).line(1).toByteArray(), QByteArray(4, 7));
        QCOMPARE(taken->picture().dominance(), Media::Dominance::TopFieldFirst);
        QCOMPARE(taken->picture().physicalDominance(), 1);
        QCOMPARE(frame.picture().plane(0).line(1).toByteArray(), QByteArray(4, 9));
    }

    void ownedPackets_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("odd size") << 1001;
    }
    void ownedPackets()
    {
        QFETCH(int, size);
        Media::OwnedPacket packet(size);
        Mem::Section data = packet.data();
        QCOMPARE(data.length(), size);
        // Even a packet of size 0 has real, aligned memory behind it: its length is 0, yet its
        // section is not null.
        QVERIFY(!data.isNull());
        QCOMPARE(quintptr(data.constData()) % 16, quintptr(0));
        // Everything around the data is zero: at least 65 bytes follow it.
        const uchar* bytes = data.constData();
        // Reads past the section's length on purpose: for size 1001 it checks 1066 bytes, the data
        // and the 65 after it.
        for (int i = 0; i < size + 65; ++i)
            QCOMPARE(int(bytes[i]), 0);
        // An empty packet has no last byte to write or read back. For the others, a byte written
        // through data() must show up in section(), since both refer to the same memory.
        if (size > 0) {
            data.data()[size - 1] = 0x5A;
            QCOMPARE(packet.section().toByteArray().back(), char(0x5A));
        }
    }

    void emptyAdaptorFailsEveryOperation()
    {
        DecoderLogCapture log;
        // Construction on null does not throw; it logs one warning and leaves an adaptor that
        // reports isNull(). The failure comes with the first operation.
        Media::MainConceptBufStream stream(nullptr);
        QVERIFY(stream.isNull());
        QCOMPARE(log.count(QtWarningMsg,
                           QStringLiteral("MainConceptBufStream Invalid mainconcept bufstream_tt passed at: ")),
                 1);
        const std::function<void()> operations[] = {
            [&] { stream.copyBytes(nullptr, 0); },  [&] { stream.flushStep(); },
            [&] { stream.startParsing(0); },        [&] { stream.decoderState(); },
            [&] { stream.getPicture(nullptr); },    [&] { stream.getSequenceInfo(nullptr); },
            [&] { stream.getSpsPointer(nullptr); },
        };
        for (const auto& operation : operations) {
            // Reset for each operation, so that one that throws cannot hide another that does not.
            // An exception of a different type is not caught here and fails the test.
            bool thrown = false;
            try {
                operation();
            } catch (const Exceptions::QuarnError& error) {
                thrown = error.message().startsWith(QStringLiteral("Quarn Assertion at: "));
            }
            QVERIFY(thrown);
        }
        // One logged assertion for each of the seven operations above; adding an operation changes
        // this number.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Quarn Assertion at: ")), 7);
    }
};

RIZIVE_TEST(MainConceptFrameTest)
#include "MainConceptFrameTest.moc"
