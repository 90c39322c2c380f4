/*
 * Feeds short handmade H.264 byte strings and SPS structures to the NAL reader functions and the
 * MainConcept decoder classes, then compares what they report with values worked out by hand. Raw
 * bytes reach the readers as a Mem::Section over a block that the calling test holds. A small
 * subclass of the decoder base opens the SPS path, so picture geometry can be checked without
 * decoding a stream. The table-driven tests pair a function that fills rows with one that runs
 * once per row, and the outputs start at -1 so that an untouched value shows.
 */
#include "DecoderLogCapture.h"
#include "media/reader/decoding/mainconcept/H264NalReader.h"
#include "media/reader/decoding/mainconcept/MainConceptH264Decoder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>

namespace {

// The block goes into the caller's holder instead of a local variable, so it is not released when
// this function returns. Keep the holder in scope for as long as the section is used; calling
// again with the same holder replaces its block.
Mem::Section sectionOverBytes(const QByteArray& bytes, Mem::BlockPtr& holder)
{
    holder = Mem::Block::create(bytes);
    return Mem::Section(holder);
}

// A decoder whose SPS handling can be watched without a kit stream.
class SpsProbe : public Media::MainConceptH264DecoderBase
{
public:
    SpsProbe()
        : MainConceptH264DecoderBase(QStringLiteral("SpsProbe"), Media::Encoding::h264())
    {}
    // The SPS has to be applied before the encodings are published, since the tests read
    // outputEncoding() and pictureEncoding() straight afterwards.
    void apply(const h264_sps_tt& sps)
    {
        applySps(sps);
        publishEncodings();
    }
};

} // namespace

// Qt Test finds these slots by name and calls x_data() before x(), so both halves of a pair must
// be renamed together. As the Q_OBJECT class lives in a .cpp file, the .moc include at the end is
// needed too.
class H264DecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // Walks two units as a reader loop would: each call takes one unit without its start code and
    // moves data on to the next start code, so the same section can be passed in again.
    void nalUnits()
    {
        Mem::BlockPtr holder;
        Mem::Section data = sectionOverBytes(QByteArray::fromHex("00000001658884000001419A"), holder);
        Mem::Section nal;
        QCOMPARE(Media::nextNalUnit(data, nal), 3);
        QCOMPARE(nal.toByteArray(), QByteArray::fromHex("658884"));
        int refIdc = -1;
        int type = -1;
        int sliceType = -1;
        QCOMPARE(Media::readNalUnit(nal, refIdc, type, sliceType), 1);
        // The header byte 0x65 is 0 11 00101 in bits: reference priority 3, then unit type 5. The
        // second unit's 0x41 is 0 10 00001, type 1.
        QCOMPARE(refIdc, 3);
        QCOMPARE(type, 5);
        QCOMPARE(data.toByteArray(), QByteArray::fromHex("000001419A"));
        // The last unit has no start code after it and runs to the end of the data, which is told
        // by -1. Calling again on the emptied data gives 0, so a loop can tell the last unit from
        // none.
        QCOMPARE(Media::nextNalUnit(data, nal), -1);
        QCOMPARE(nal.toByteArray(), QByteArray::fromHex("419A"));
        QCOMPARE(Media::readNalUnit(nal, refIdc, type, sliceType), 1);
        QCOMPARE(type, 1);
        QCOMPARE(data.length(), 0);
        QCOMPARE(Media::nextNalUnit(data, nal), 0);
    }

    void sliceTypes_data()
    {
        QTest::addColumn<QByteArray>("nal");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("sliceType");
        // first_mb_in_slice 0 ("1"), slice_type 7 ("0001000").
        QTest::newRow("intra slice 7") << QByteArray::fromHex("6588") << 1 << 7;
        // 0xC0 begins with the bits 1 and 1, two Exp-Golomb codes for 0: first macroblock 0, slice
        // type 0.
        QTest::newRow("P slice 0") << QByteArray::fromHex("41C0") << 1 << 0;
        // A slice with nothing after its header byte still counts as read (1), so callers can't
        // take the result as proof that a slice type was found.
        QTest::newRow("a slice that ends before its type leaves it") << QByteArray::fromHex("41") << 1 << -1;
        // first_mb_in_slice 65535 over 00 00 03 80 00, then slice_type 2 ("011").
        QTest::newRow("emulation prevention in the header") << QByteArray::fromHex("41000003800030") << 1 << 2;
        // 0x74 is 0 11 10100, type 20. The result is 0 here but 1 for the SPS below, though
        // neither sets a slice type.
        QTest::newRow("type 20 leaves the slice type") << QByteArray::fromHex("7490") << 0 << -1;
        QTest::newRow("SPS") << QByteArray::fromHex("6742") << 1 << -1;
        QTest::newRow("empty") << QByteArray() << 0 << -1;
    }
    void sliceTypes()
    {
        QFETCH(QByteArray, nal);
        QFETCH(int, result);
        QFETCH(int, sliceType);
        Mem::BlockPtr holder;
        int refIdc = -1;
        int type = -1;
        // Starts at -1, which no slice type uses, so a row expecting -1 proves that the reader
        // left the variable alone.
        int got = -1;
        QCOMPARE(Media::readNalUnit(sectionOverBytes(nal, holder), refIdc, type, got), result);
        QCOMPARE(got, sliceType);
    }

    // Only a picture nothing is decoded from may be left out of a seek's run-up: a unit that a later
    // picture may need (a reference slice, an IDR, parameter sets, SEI) keeps it in.
    void disposablePictures_data()
    {
        QTest::addColumn<QByteArray>("accessUnit");
        QTest::addColumn<bool>("disposable");
        // 0x01 has reference priority 0 and type 1. The rows below vary the priority, the unit
        // type or the neighbouring units around this slice.
        QTest::newRow("non-reference B slice") << QByteArray::fromHex("000000010188") << true;
        // Units that carry no picture data, here types 9 and 12, don't spoil the verdict. One
        // slice has a three-byte start code, so both lengths must be recognised within an access
        // unit.
        QTest::newRow("delimiter, two non-reference slices, filler") << QByteArray::fromHex("000000010910"
                                                                                            "000000010188"
                                                                                            "0000010188"
                                                                                            "000000010CFF")
                                                                     << true;
        QTest::newRow("reference B slice") << QByteArray::fromHex("000000014188") << false;
        // 0x21 is 0 01 00001: priority 1 is enough to keep the picture, so the test is for zero
        // and not for a low value.
        QTest::newRow("lowest reference priority") << QByteArray::fromHex("000000012188") << false;
        QTest::newRow("IDR") << QByteArray::fromHex("000000016588") << false;
        QTest::newRow("a reference slice beside a non-reference one") << QByteArray::fromHex("000000010188"
                                                                                             "00000001418A")
                                                                      << false;
        QTest::newRow("parameter sets before the slice") << QByteArray::fromHex("000000016742"
                                                                                "0000000168CE"
                                                                                "000000010188")
                                                         << false;
        // The SEI header 0x06 has priority 0 as well, so the unit type must be looked at and not
        // just the priority.
        QTest::newRow("SEI before the slice") << QByteArray::fromHex("000000010605"
                                                                     "000000010188")
                                              << false;
        // With no slice there is no picture to leave out, so the answer is false even though
        // nothing in the unit is a reference.
        QTest::newRow("delimiter alone") << QByteArray::fromHex("000000010910") << false;
        QTest::newRow("no start code") << QByteArray::fromHex("0188") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void disposablePictures()
    {
        QFETCH(QByteArray, accessUnit);
        QFETCH(bool, disposable);
        Mem::BlockPtr holder;
        QCOMPARE(Media::isDisposablePicture(sectionOverBytes(accessUnit, holder)), disposable);
    }

    // The second input has an IDR slice (0x65) where the first has the PPS (0x68): an SPS alone is
    // not enough.
    void parameterSets()
    {
        QVERIFY(Media::containsSpsAndPps(QByteArray::fromHex("0000000167420000000168ce")));
        QVERIFY(!Media::containsSpsAndPps(QByteArray::fromHex("0000000167420000000165")));
    }

    void spsGeometry_data()
    {
        QTest::addColumn<int>("chromaFormat");
        QTest::addColumn<int>("widthMbs");
        QTest::addColumn<int>("heightUnits");
        QTest::addColumn<int>("frameMbsOnly");
        QTest::addColumn<int>("cropBottom");
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<Media::FrameSize>("size");
        QTest::addColumn<int>("packing");
        // 120 macroblocks give 1920 columns and 68 give 1088 lines. In 4:2:0 frames one crop unit
        // is 2 lines, so an offset of 4 removes 8 and leaves 1080.
        QTest::newRow("1080p 4:2:0") << 1 << 120 << 68 << 1 << 4 << 8 << Media::FrameSize(1920, 1080)
                                     << int(Media::PixelPacking::yuv422p);
        QTest::newRow("interlaced before cropping")
            << 1 << 120 << 34 << 0 << 0 << 8 << Media::FrameSize(1920, 1088) << int(Media::PixelPacking::yuv422p);
        // With frame_mbs_only_flag 0 a map unit covers two macroblock rows: 34 * 2 * 16 = 1088.
        // The crop unit is again 2 lines, now because of the fields and not the chroma, which
        // leaves 1080.
        QTest::newRow("interlaced 4:2:2 10-bit")
            << 2 << 120 << 34 << 0 << 4 << 10 << Media::FrameSize(1920, 1080) << int(Media::PixelPacking::uyvy10);
        // 4:4:4 frames crop by single lines, so 2 * 16 - 1 = 31, an odd height that the coarser
        // chroma formats can't give.
        QTest::newRow("4:4:4 12-bit") << 3 << 2 << 2 << 1 << 1 << 12 << Media::FrameSize(32, 31)
                                      << int(Media::PixelPacking::yuv444p12);
    }
    void spsGeometry()
    {
        QFETCH(int, chromaFormat);
        QFETCH(int, widthMbs);
        QFETCH(int, heightUnits);
        QFETCH(int, frameMbsOnly);
        QFETCH(int, cropBottom);
        QFETCH(int, bitDepth);
        QFETCH(Media::FrameSize, size);
        QFETCH(int, packing);
        // Value-initialised, so the fields not set below, such as the other crop offsets, are 0.
        h264_sps_tt sps{};
        sps.chroma_format_idc = chromaFormat;
        // The SPS stores depth less 8 and sizes less 1: 10 bits become 2, and 120 macroblocks
        // become 119.
        sps.bit_depth_luma_minus8 = sps.bit_depth_chroma_minus8 = bitDepth - 8;
        sps.pic_width_in_mbs_minus1 = widthMbs - 1;
        sps.pic_height_in_map_units_minus1 = heightUnits - 1;
        sps.frame_mbs_only_flag = frameMbsOnly;
        sps.frame_cropping_flag = cropBottom > 0;
        sps.frame_crop_bottom_offset = cropBottom;
        sps.vui_parameters_present_flag = 1;
        sps.video_full_range_flag = 1;
        SpsProbe probe;
        probe.apply(sps);
        QVERIFY(probe.parameterSetsSeen());
        QCOMPARE(probe.bitDepth(), bitDepth);
        QCOMPARE(probe.outputEncoding().frameSize(), size);
        QCOMPARE(probe.outputEncoding().colourRange(), 1);
        QCOMPARE(probe.pictureEncoding().frameSize(), size);
        QCOMPARE(int(probe.pictureEncoding().pixelPacking()), packing);
        QCOMPARE(probe.pictureEncoding().colourRange(), 1);
    }

    // chroma_format_idc runs from 0 to 3, so 4 is the first invalid value. The log capture must
    // exist before apply() for the warning to be counted, and the geometry has to stay null.
    void invalidChromaFormat()
    {
        DecoderLogCapture log;
        h264_sps_tt sps{};
        sps.chroma_format_idc = 4;
        SpsProbe probe;
        probe.apply(sps);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Invalid chroma format idc found in SPS")), 1);
        QVERIFY(probe.outputEncoding().geometry().isNull());
    }

    void mdpmTimecode_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("timecode");
        // Each entry is a tag byte and four data bytes. In the 0x13 entry the digits are read as
        // BCD from the back: 25 59 59 23 becomes 23:59:59:25.
        const QByteArray entries = QByteArray::fromHex("18aabbccdd") + QByteArray::fromHex("1325595923");
        QTest::newRow("second entry") << QByteArray("MDPM\x02", 5) + entries << 100 << "23:59:59:25";
        // As a signed byte 0x80 is -128, so no entry may be read.
        QTest::newRow("count 0x80 is negative") << QByteArray("MDPM\x80", 5) + entries << 100 << QString();
        // A count of 1 covers the 0x18 entry alone, so the time code behind it must not be
        // reached.
        QTest::newRow("count too small") << QByteArray("MDPM\x01", 5) + entries << 100 << QString();
        // The 15-byte block starts at 1012, so the second entry takes bytes 1022 to 1026 and
        // crosses the 1024 limit. The marker itself is still inside.
        QTest::newRow("data past the window") << QByteArray("MDPM\x02", 5) + entries << 1024 - 12 << QString();
        QTest::newRow("block outside the window") << QByteArray("MDPM\x02", 5) + entries << 1030 << QString();
    }
    void mdpmTimecode()
    {
        QFETCH(QByteArray, block);
        QFETCH(int, at);
        QFETCH(QString, timecode);
        QByteArray packet(2048, '\0');
        // Replaces as many bytes as the block has, so the packet stays at 2048 bytes and the block
        // sits at exactly the row's offset.
        packet.replace(at, block.size(), block);
        Media::MainConceptH264Decoder decoder(Media::Encoding::h264());
        QCOMPARE(decoder.initialize(), int(Media::VideoDecoder::InitNeedsData));
        Mem::BlockPtr holder;
        const Mem::Section section = sectionOverBytes(packet, holder);
        int used = section.length();
        decoder.initializeWithData(section, used);
        const std::optional<Media::Timecode> found = decoder.timecode();
        // An empty expected string means no time code. Presence is compared first, so the optional
        // is read just when it holds a value.
        QCOMPARE(found.has_value(), !timecode.isEmpty());
        if (found)
            QCOMPARE(QStringLiteral("%1:%2:%3:%4")
                         .arg(found->hours(), 2, 10, QLatin1Char('0'))
                         .arg(found->minutes(), 2, 10, QLatin1Char('0'))
                         .arg(found->seconds(), 2, 10, QLatin1Char('0'))
                         .arg(found->frames(), 2, 10, QLatin1Char('0')),
                     timecode);
    }

    void frameTypeFallbacks_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("logged");
        // An access unit delimiter and a NAL unit of type 14 that the reader does not parse.
        QTest::newRow("delimiter of a P picture")
            << QByteArray::fromHex("000000010930000000016e00") << 3 << "assumed to be P";
        QTest::newRow("unrecognised") << QByteArray::fromHex("000000016e00ffff") << 1 << "UNKNOWN";
        // 0xA0 is 1 010 0000 in bits: first macroblock 0, then slice type 1. The frame type
        // expected is 2, so the two numberings differ and must not be mixed.
        QTest::newRow("slice type read") << QByteArray::fromHex("0000000141a0") << 2 << QString();
    }
    void frameTypeFallbacks()
    {
        QFETCH(QByteArray, packet);
        QFETCH(int, type);
        QFETCH(QString, logged);
        DecoderLogCapture log;
        Media::MainConceptH264Decoder decoder(Media::Encoding::h264());
        Mem::BlockPtr holder;
        QCOMPARE(decoder.frameType(sectionOverBytes(packet, holder)), type);
        // An empty text skips the log check; it does not demand that nothing was logged.
        if (!logged.isEmpty())
            QCOMPARE(log.count(QtDebugMsg, logged), 1);
    }
};

RIZIVE_TEST(H264DecoderTest)
#include "H264DecoderTest.moc"
