/*
 * Checks the conversions among three layouts: uyvy10, which packs six 4:2:2 pixels in 16 bytes as
 * v210 does, Matrox blocks of 16 pixels in 40 bytes, and planar 4:4:4. Reading and writing uyvy10
 * are compared with libavcodec's v210 codec, which two helpers run on Planes422. The Matrox cases
 * unpack source blocks with unpackMatroxBlock, checked on hand-set bytes in the first case, and
 * look for the same samples in the result. The others cover lines above a window, field-separated
 * rows and copies that do not start on a block.
 */
#include "media/convert/TenBitPacked.h"

#include "PictureFixture.h"
#include "media/convert/PictureConversion.h"
#include "media/picture/OwnedPicture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QVector>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <cstring>

using Media::ColorTable;
using Media::Dominance;
using Media::FrameSize;
using Media::Geometry;
using Media::OwnedPicture;
using Media::Picture;
using Media::PixelPacking;
using Media::SamplePair;
using PictureFixture::lineOf;
using PictureFixture::makePicture;
using PictureFixture::wordAt;

namespace {

// 4:2:2 planes of 10-bit samples as FFmpeg's v210 codec takes and gives them.
struct Planes422
{
    // Both stay 0 when decoding fails, so a caller has to check the size before it indexes the
    // planes.
    int width = 0;
    int height = 0;
    QVector<quint16> y, cb, cr; // width or width / 2 samples a line
};

// Decodes v210 bytes (lines `stride` apart) with libavcodec.
Planes422 decodeWithFfmpeg(const QByteArray& bytes, int width, int height)
{
    Planes422 result;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_V210);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // v210 data carries no picture size, so it must be set before the codec is opened.
    context->width = width;
    context->height = height;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(context, codec, nullptr) == 0 && av_new_packet(packet, bytes.size()) == 0) {
        // av_new_packet adds the padding that libavcodec may read past the data, so the bytes are
        // copied into it and not wrapped.
        std::memcpy(packet->data, bytes.constData(), size_t(bytes.size()));
        // Each v210 packet is a complete picture, so one packet gives the frame without draining
        // the decoder. A failure here leaves the planes empty.
        if (avcodec_send_packet(context, packet) == 0 && avcodec_receive_frame(context, frame) == 0
            && frame->format == AV_PIX_FMT_YUV422P10LE) {
            result.width = width;
            result.height = height;
            // The frame's lines may be padded, so they are reached through linesize, while result
            // holds them end to end.
            for (int r = 0; r < height; ++r) {
                for (int x = 0; x < width; ++x)
                    result.y.append(reinterpret_cast<const quint16*>(frame->data[0] + r * frame->linesize[0])[x]);
                // The last pixel of an odd line still has chroma: 13 pixels give 7 samples of Cb
                // and of Cr.
                for (int x = 0; x < (width + 1) / 2; ++x) {
                    result.cb.append(reinterpret_cast<const quint16*>(frame->data[1] + r * frame->linesize[1])[x]);
                    result.cr.append(reinterpret_cast<const quint16*>(frame->data[2] + r * frame->linesize[2])[x]);
                }
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return result;
}

// Encodes 4:2:2 planes to v210 with libavcodec.
QByteArray encodeWithFfmpeg(const Planes422& planes)
{
    QByteArray result;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_V210);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = planes.width;
    context->height = planes.height;
    context->pix_fmt = AV_PIX_FMT_YUV422P10LE;
    // An encoder does not open without a time base; the value has no effect on the packed bytes.
    context->time_base = {1, 25};
    AVFrame* frame = av_frame_alloc();
    // av_frame_get_buffer sizes the planes from the format, width and height, so these are set
    // before it is called.
    frame->format = AV_PIX_FMT_YUV422P10LE;
    frame->width = planes.width;
    frame->height = planes.height;
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(context, codec, nullptr) == 0 && av_frame_get_buffer(frame, 0) == 0) {
        const int chroma = (planes.width + 1) / 2;
        // The planes have no gaps between lines but the frame may, so each line is copied by
        // itself. The factor 2 is the bytes in a sample.
        for (int r = 0; r < planes.height; ++r) {
            std::memcpy(frame->data[0] + r * frame->linesize[0], planes.y.constData() + r * planes.width,
                        size_t(2 * planes.width));
            std::memcpy(frame->data[1] + r * frame->linesize[1], planes.cb.constData() + r * chroma,
                        size_t(2 * chroma));
            std::memcpy(frame->data[2] + r * frame->linesize[2], planes.cr.constData() + r * chroma,
                        size_t(2 * chroma));
        }
        // If either step fails the result stays empty, which the size check in writesLikeFfmpeg
        // catches.
        if (avcodec_send_frame(context, frame) == 0 && avcodec_receive_packet(context, packet) == 0)
            result = QByteArray(reinterpret_cast<const char*>(packet->data), packet->size);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return result;
}

QByteArray planeBytes(const Picture& picture)
{
    return picture.plane(0).section().toByteArray();
}

} // namespace

class TenBitPackedTest : public QObject
{
    Q_OBJECT

private slots:
    void matroxBlocks()
    {
        // The first four bytes are the high 8 bits of Y0, Cb, Y1 and Cr of pair 0: 0x10 << 2 is 64
        // and 0x80 << 2 is 512.
        uchar block[40] = {0x10, 0x80, 0x10, 0x80};
        SamplePair pairs[8];
        Media::unpackMatroxBlock(block, pairs);
        QCOMPARE(QVector<int>({pairs[0].y0, pairs[0].cb, pairs[0].y1, pairs[0].cr}), QVector<int>({64, 512, 64, 512}));
        std::memset(block, 0, sizeof block);
        // Byte 32 holds the low two bits of the same four samples, Y0 lowest: 0xE4 is 11 10 01 00
        // in binary, read from the right as 0, 1, 2, 3.
        block[32] = 0xE4;
        Media::unpackMatroxBlock(block, pairs);
        QCOMPARE(QVector<int>({pairs[0].y0, pairs[0].cb, pairs[0].y1, pairs[0].cr}), QVector<int>({0, 1, 2, 3}));
        uchar again[40];
        // Packing must give back the same 40 bytes, so both directions agree on where the low bits
        // go.
        Media::packMatroxBlock(pairs, again);
        QCOMPARE(QByteArray((const char*)again, 40), QByteArray((const char*)block, 40));
    }

    // uyvy10 read into 4:4:4 against FFmpeg's v210 decoder on the same bytes: luma equal, each
    // chroma sample repeated over its pair, 10-bit exactly and 8-bit as its top bits, whatever the
    // destination's line stride.
    void readsLikeFfmpeg_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // FFmpeg 5.1's decoder writes nothing for pictures under 4 lines (its slice count becomes 0).
        QTest::newRow("48x4") << 48 << 4;
        QTest::newRow("odd 13x5") << 13 << 5;
        QTest::newRow("1 pixel wide") << 1 << 4;
        // 70 pixels are 11 full groups and 4 pixels of a twelfth, so the last group is only partly
        // used.
        QTest::newRow("70x4, no multiple of 6") << 70 << 4;
        QTest::newRow("1920x4") << 1920 << 4;
    }
    void readsLikeFfmpeg()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        auto source = makePicture(PixelPacking::uyvy10, width, height, 0, 3);
        // Random bytes with the top two bits of each word clear, as v210 has them.
        Mem::Section section = source.picture.plane(0).section();
        uchar* bytes = section.data();
        for (int i = 3; i < section.length(); i += 4)
            bytes[i] &= 0x3F;
        // Decoded after the masking, so both readers see the same bytes.
        const Planes422 reference = decodeWithFfmpeg(planeBytes(source.picture), width, height);
        // Catches a decoder that failed, before the loops below index its empty planes.
        QCOMPARE(reference.width, width);

        // Lines an odd number of bytes apart, as a picture's may be.
        auto ten = makePicture(PixelPacking::yuv444p10, width, height, 3);
        Picture& tenPicture = ten.picture;
        tenPicture.convertFrom(source.picture);
        OwnedPicture eight(PixelPacking::yuv444p, Dominance::Progressive, 0, Geometry(width, height), ColorTable());
        Picture eightPicture = eight.picture();
        eightPicture.convertFrom(source.picture);
        const int chroma = (width + 1) / 2;
        for (int r = 0; r < height; ++r) {
            for (int x = 0; x < width; ++x) {
                // x / 2 gives both pixels of a pair the same chroma sample; in a line of 13, pixel
                // 12 takes the seventh and last.
                const quint16 expected[3] = {reference.y.at(r * width + x), reference.cb.at(r * chroma + x / 2),
                                             reference.cr.at(r * chroma + x / 2)};
                for (int p = 0; p < 3; ++p) {
                    QCOMPARE(wordAt(lineOf(tenPicture, p, r) + 2 * x), expected[p]);
                    // The 8-bit value is cut, not rounded: 515 gives 128, although 515 / 4 is
                    // nearer to 129.
                    QCOMPARE(int(lineOf(eightPicture, p, r)[x]), expected[p] >> 2);
                }
            }
        }
    }

    // 4:4:4 written as uyvy10 against FFmpeg's v210 encoder given the even pixels' chroma. The encoder
    // clips samples to 4..1019, so the source stays inside that range; the line padding after the
    // groups, which the encoder zeroes, is not compared.
    void writesLikeFfmpeg_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("eightBit");
        QTest::newRow("48x3 10-bit") << 48 << 3 << false;
        QTest::newRow("70x3 10-bit, no multiple of 6") << 70 << 3 << false;
        QTest::newRow("2x1 10-bit") << 2 << 1 << false;
        QTest::newRow("1920x2 10-bit") << 1920 << 2 << false;
        QTest::newRow("54x3 8-bit") << 54 << 3 << true;
        QTest::newRow("720x2 8-bit") << 720 << 2 << true;
    }
    void writesLikeFfmpeg()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, eightBit);
        // Lines an odd number of bytes apart, as a picture's may be.
        auto source = makePicture(eightBit ? PixelPacking::yuv444p : PixelPacking::yuv444p10, width, height, 5, 4);
        for (int p = 0; p < 3; ++p) {
            for (int r = 0; r < height; ++r) {
                uchar* line = PictureFixture::writableLineOf(source.picture, p, r);
                for (int x = 0; x < width; ++x) {
                    // 8-bit samples are kept in 1..254 because the shift by two below makes that
                    // 4..1016, inside the range the encoder leaves alone. 10-bit samples are first
                    // masked to ten bits, then limited to 4..1019.
                    if (eightBit)
                        line[x] = uchar(qBound(1, int(line[x]), 254));
                    else
                        qToLittleEndian<quint16>(quint16(qBound(4, wordAt(line + 2 * x) & 0x3FF, 1019)), line + 2 * x);
                }
            }
        }
        Planes422 planes;
        planes.width = width;
        planes.height = height;
        for (int r = 0; r < height; ++r) {
            for (int x = 0; x < width; ++x) {
                // The reference is built from the limited source in 10 bits; an 8-bit 254 becomes
                // 1016.
                quint16 v[3];
                for (int p = 0; p < 3; ++p)
                    v[p] = eightBit ? quint16(lineOf(source.picture, p, r)[x] << 2)
                                    : quint16(wordAt(lineOf(source.picture, p, r) + 2 * x) & 0x3FF);
                planes.y.append(v[0]);
                // The odd pixel's chroma is dropped, not averaged in. This gives (width + 1) / 2
                // samples a line, the count encodeWithFfmpeg reads.
                if (x % 2 == 0) {
                    planes.cb.append(v[1]);
                    planes.cr.append(v[2]);
                }
            }
        }
        const QByteArray reference = encodeWithFfmpeg(planes);
        OwnedPicture dest(PixelPacking::uyvy10, Dominance::Progressive, 0, Geometry(width, height), ColorTable());
        Picture destPicture = dest.picture();
        // Both pictures have the same size, so the comparison concerns the conversion and not
        // scaling.
        Media::scaleAndConvert(destPicture, source.picture);
        const int stride = destPicture.plane(0).fullBytesPerLine();
        // Both sides must pad their lines alike for the offsets below to hold. An empty result
        // from a failed encoder is also caught here.
        QCOMPARE(reference.size(), stride * height);
        // A started group counts as a whole one: 70 pixels give 12 groups or 192 bytes. The unused
        // samples in the last group are therefore compared too.
        const int groupBytes = (width + 5) / 6 * 16;
        for (int r = 0; r < height; ++r)
            QCOMPARE(QByteArray((const char*)lineOf(destPicture, 0, r), groupBytes).toHex(),
                     reference.mid(r * stride, groupBytes).toHex());
    }

    void matroxRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("groups");
        QTest::addColumn<bool>("lastWordWritten");
        // 720 pixels fill 120 groups to the last word.
        QTest::newRow("720") << 720 << 120 << true;
        // 718 pixels leave 4 for the last group. Their 8 samples take two words and two thirds of
        // the next at three samples a word, so the fourth word must stay untouched.
        QTest::newRow("718") << 718 << 120 << false;
    }
    void matroxRows()
    {
        QFETCH(int, width);
        QFETCH(int, groups);
        QFETCH(bool, lastWordWritten);
        auto source = makePicture(PixelPacking::yuvmatrox422_10, width, 2, 0, 8);
        OwnedPicture dest(PixelPacking::uyvy10, Dominance::Progressive, 0, Geometry(width, 2), ColorTable());
        Picture destPicture = dest.picture();
        Mem::Section destSection = destPicture.plane(0).section();
        // Marks the memory so that a word left unwritten can be recognised. A v210 word has its
        // top two bits clear, so its last byte cannot be 0xAB.
        std::memset(destSection.data(), 0xAB, size_t(destSection.length()));
        Media::convertToUYV422_10(destPicture, source.picture);
        for (int r = 0; r < 2; ++r) {
            const uchar* sourceLine = lineOf(source.picture, 0, r);
            const uchar* line = lineOf(destPicture, 0, r);
            // Rounded up to whole blocks, because unpackMatroxBlock writes 8 pairs at a time: 718
            // pixels are 359 pairs, and room is made for 360.
            QVector<SamplePair> pairs((width / 2 + 7) / 8 * 8);
            for (int b = 0; b < pairs.size() / 8; ++b)
                Media::unpackMatroxBlock(sourceLine + 40 * b, pairs.data() + 8 * b);
            // Each pair's samples where v210 keeps them.
            for (int k = 0; k < width / 2; ++k) {
                // Three pairs share a group: pair 4 is in the second group and begins at its
                // sample 4.
                const uchar* group = line + 16 * (k / 3);
                // Reads sample index of the group: three to a little-endian word, lowest bits
                // first. Sample 5, for instance, is in word 1 at bits 20 to 29.
                auto sample = [&](int index) {
                    const quint32 w = quint32(group[4 * (index / 3)]) | quint32(group[4 * (index / 3) + 1]) << 8
                        | quint32(group[4 * (index / 3) + 2]) << 16 | quint32(group[4 * (index / 3) + 3]) << 24;
                    return int((w >> (10 * (index % 3))) & 0x3FF);
                };
                const int base = 4 * (k % 3); // Cb Y0 Cr Y1 of the pair in the group's sample order
                QCOMPARE(sample(base), int(pairs[k].cb));
                QCOMPARE(sample(base + 1), int(pairs[k].y0));
                QCOMPARE(sample(base + 2), int(pairs[k].cr));
                QCOMPARE(sample(base + 3), int(pairs[k].y1));
            }
            // The fourth word of the last group, the one that a width of 718 leaves alone.
            const uchar* lastWord = line + 16 * (groups - 1) + 12;
            QCOMPARE(lastWord[0] != 0xAB || lastWord[3] != 0xAB, lastWordWritten);
        }
    }

    // A destination window two lines down gets two black v210 lines first.
    void blackTopLines()
    {
        auto source = makePicture(PixelPacking::yuvmatrox422_10, 12, 2, 0, 8);
        OwnedPicture dest(PixelPacking::uyvy10, Dominance::Progressive, 0, Geometry(FrameSize(12, 4), 0, 12, 2, 4),
                          ColorTable());
        Picture destPicture = dest.picture();
        Media::convertToUYV422_10(destPicture, source.picture);
        // Y 64, Cb and Cr 512: the words 0x20010200 and 0x04080040, little-endian.
        const QByteArray black = QByteArray::fromHex("0002012040000804").repeated(4);
        // 12 pixels are two groups, so 32 bytes hold the samples of a line. Luma and chroma
        // alternate and Cb equals Cr, which is why two words repeat through the group.
        QCOMPARE(QByteArray((const char*)lineOf(destPicture, 0, 0), 32).toHex(), black.toHex());
        QCOMPARE(QByteArray((const char*)lineOf(destPicture, 0, 1), 32).toHex(), black.toHex());
    }

    // Field-separated storage: rows alternate between the two halves of the source.
    void fieldSeparated_data()
    {
        QTest::addColumn<int>("physicalDominance");
        QTest::addColumn<QVector<int>>("sourceLines");
        QTest::newRow("first field on top") << 1 << QVector<int>{0, 4, 1, 5, 2, 6, 3, 7};
        QTest::newRow("second field on top") << 2 << QVector<int>{4, 0, 5, 1, 6, 2, 7, 3};
    }
    void fieldSeparated()
    {
        QFETCH(int, physicalDominance);
        QFETCH(QVector<int>, sourceLines);
        auto source
            = makePicture(PixelPacking::yuvmatrox422_10, 16, 8, 0, 1, 0, Dominance::TopFieldFirst, physicalDominance);
        for (int line = 0; line < 8; ++line)
            PictureFixture::writableLineOf(source.picture, 0, line)[0] = uchar(line + 1); // Y0's high byte
        OwnedPicture dest(PixelPacking::uyvy10, Dominance::TopFieldFirst, 0, Geometry(16, 8), ColorTable());
        Picture destPicture = dest.picture();
        Media::convertToUYV422_10(destPicture, source.picture);
        for (int r = 0; r < 8; ++r) {
            // Y0 is bits 10 to 19 of the first word. wordAt gives the low 16 bits and the third
            // byte supplies the rest.
            const int y0 = (wordAt(lineOf(destPicture, 0, r)) | lineOf(destPicture, 0, r)[2] << 16) >> 10 & 0x3FF;
            // The shift removes the two low bits, which are stored elsewhere in the block and were
            // not set by the loop above.
            QCOMPARE(y0 >> 2, sourceLines.at(r) + 1);
        }
    }

    // A region starting at pixel 18 begins with pair 1 of the second block.
    void blockCopy()
    {
        auto source = makePicture(PixelPacking::yuvmatrox422_10, 64, 2, 0, 12);
        auto dest = makePicture(PixelPacking::yuvmatrox422_10, 64, 2, 0, 13, 0);
        Media::Plane destPlane = dest.picture.plane(0);
        // The copied region is 32 pixels wide and starts at source pixel 18, so it takes pairs 9
        // to 24. They lie in three source blocks but fill two in the destination, so samples have
        // to be regrouped and whole blocks cannot just be moved.
        Media::copyMatroxBlockRows(FrameSize(64, 2), FrameSize(32, 2), 0, 18, 0, 0,
                                   source.picture.plane(0).fullBytesPerLine(), destPlane.fullBytesPerLine(),
                                   source.picture.plane(0), destPlane);
        for (int r = 0; r < 2; ++r) {
            // 64 pixels are 32 pairs in 4 blocks, and the 32 copied pixels are 16 pairs in 2.
            SamplePair in[32], out[16];
            for (int b = 0; b < 4; ++b)
                Media::unpackMatroxBlock(lineOf(source.picture, 0, r) + 40 * b, in + 8 * b);
            for (int b = 0; b < 2; ++b)
                Media::unpackMatroxBlock(lineOf(dest.picture, 0, r) + 40 * b, out + 8 * b);
            for (int k = 0; k < 16; ++k) {
                // Pair 9 is pixel 18 / 2, and it must land as the first pair of the destination.
                QCOMPARE(out[k].y0, in[9 + k].y0);
                QCOMPARE(out[k].cr, in[9 + k].cr);
            }
        }
        // An odd left pixel copies nothing.
        auto untouched = makePicture(PixelPacking::yuvmatrox422_10, 64, 2, 0, 13, 0);
        Media::Plane untouchedPlane = untouched.picture.plane(0);
        // Pixel 17 is the second of its pair, so a copy from there would split the pair from its
        // shared chroma. 160 is the length of a line of four 40-byte blocks.
        Media::copyMatroxBlockRows(FrameSize(64, 2), FrameSize(32, 2), 0, 17, 0, 0, 160, 160, source.picture.plane(0),
                                   untouchedPlane);
        // The destination is expected to be still all zeros, so copied samples would show.
        QCOMPARE(planeBytes(untouched.picture), QByteArray(untouched.picture.plane(0).section().length(), 0));
    }
};

RIZIVE_TEST(TenBitPackedTest)
#include "TenBitPackedTest.moc"
