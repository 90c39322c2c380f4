#pragma once

#include "media/convert/TenBitPacked.h"
#include "media/picture/OwnedPicture.h"
#include "media/reader/decoding/VideoDecoder.h"
#include "testing/media/AvPackets.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>

// Drives video decoders in the reader's calling order over packets that libavformat read, and
// compares their pictures with what the ffmpeg tool decodes from the same file.
namespace DecoderTestSupport {

using Pictures = QList<QSharedPointer<Media::OwnedPicture>>;

inline Mem::Section sectionOf(const QByteArray& bytes, Mem::BlockPtr& holder)
{
    holder = Mem::Block::create(bytes);
    return Mem::Section(holder);
}

// The packets of a fixture's first video stream; none, with a warning, when it cannot be read.
inline Testing::AvPackets::StreamPackets fixturePackets(const QString& name)
{
    QString error;
    const Testing::AvPackets::StreamPackets stream
        = Testing::AvPackets::read(Testing::MediaFixtures::path(name), false, &error);
    if (stream.packets.isEmpty())
        qWarning("%s", qPrintable(error));
    return stream;
}

// One packet through decodeSomeData; `consumed` receives what the decoder took.
inline int decodePacket(Media::VideoDecoder& decoder, const QByteArray& bytes, int& consumed)
{
    Mem::BlockPtr holder;
    int dropped = 0;
    consumed = -1;
    return decoder.decodeSomeData(sectionOf(bytes, holder), consumed, dropped);
}
inline int decodePacket(Media::VideoDecoder& decoder, const QByteArray& bytes)
{
    int consumed = 0;
    return decodePacket(decoder, bytes, consumed);
}

// initialize, then initializeWithData with `packet` when the decoder asks for data.
inline int initializeWithPacket(Media::VideoDecoder& decoder, const QByteArray& packet)
{
    const int state = decoder.initialize();
    if (state != Media::VideoDecoder::InitNeedsData)
        return state;
    Mem::BlockPtr holder;
    const Mem::Section section = sectionOf(packet, holder);
    int bytesUsed = section.length();
    return decoder.initializeWithData(section, bytesUsed);
}

struct VideoRun
{
    Pictures pictures;
    int dropped = 0;
    int errors = 0;
    QString failure;
};

// Takes every waiting picture as an owned copy: a decoder's picture lives only until the next call.
inline void takePictures(Media::VideoDecoder& decoder, Pictures& pictures)
{
    while (decoder.haveFrame())
        pictures.append(Media::OwnedPicture::createShared(decoder.frame()));
}

// Feeds packets from `first` on and flushes at the end, as the reader does to read to the end.
inline void feedVideo(Media::VideoDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets, int first,
                      VideoRun& run)
{
    for (int i = first; i < packets.size(); ++i) {
        Mem::BlockPtr holder;
        const Mem::Section section = sectionOf(packets[i].bytes, holder);
        int consumed = -1;
        int dropped = -1;
        const int result = decoder.decodeSomeData(section, consumed, dropped);
        run.dropped += dropped;
        if (result == Media::VideoDecoder::DecodeError)
            ++run.errors;
        takePictures(decoder, run.pictures);
    }
    if (!decoder.flush())
        run.failure = QStringLiteral("flush failed");
    takePictures(decoder, run.pictures);
}

// initialize, initializeWithData while it asks for data (initializeAtEndOfData when the packets
// run out first), flush, then back to frame 0: the set-up of the reader. Gives the number of packets
// the set-up used, or -1 with `failure` set.
inline int initializeVideo(Media::VideoDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets,
                           QString& failure)
{
    int state = decoder.initialize();
    int next = 0;
    while (state == Media::VideoDecoder::InitNeedsData && next < packets.size()) {
        Mem::BlockPtr holder;
        const Mem::Section section = sectionOf(packets[next++].bytes, holder);
        int bytesUsed = section.length();
        state = decoder.initializeWithData(section, bytesUsed);
    }
    if (state == Media::VideoDecoder::InitNeedsData)
        state = decoder.initializeAtEndOfData();
    if (state != Media::VideoDecoder::InitReady) {
        failure = QStringLiteral("initialisation ended in %1 after %2 packets").arg(state).arg(next);
        return -1;
    }
    if (!decoder.outputEncoding().isComplete()) {
        failure = QStringLiteral("the output encoding is not complete");
        return -1;
    }
    decoder.flush();
    return next;
}

inline VideoRun decodeVideo(Media::VideoDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets)
{
    VideoRun run;
    if (initializeVideo(decoder, packets, run.failure) < 0)
        return run;
    decoder.notifySeeked();
    feedVideo(decoder, packets, 0, run);
    return run;
}

// The same pixel bytes in every line of every plane (the padding after a line aside).
inline bool samePixels(const Media::Picture& a, const Media::Picture& b)
{
    if (a.planeCount() != b.planeCount() || a.frameSize() != b.frameSize())
        return false;
    for (int p = 0; p < a.planeCount(); ++p) {
        for (int y = 0; y < a.plane(p).lineCount(); ++y) {
            if (a.plane(p).line(y).toByteArray() != b.plane(p).line(y).toByteArray())
                return false;
        }
    }
    return true;
}

// What ffmpeg decodes from the file, one frame per entry, in its raw `pixelFormat`.
inline QList<QByteArray> ffmpegFrames(const QString& path, const QString& pixelFormat, int frameBytes, QString* error)
{
    const QByteArray all = Testing::MediaFixtures::ffmpegOutput(
        {QStringLiteral("-i"), path, QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-f"),
         QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), pixelFormat},
        error);
    QList<QByteArray> frames;
    for (int at = 0; frameBytes > 0 && at + frameBytes <= all.size(); at += frameBytes)
        frames.append(all.mid(at, frameBytes));
    return frames;
}

// ffmpeg's yuv420p frame of width x height in a picture's layout: 4:2:0 pictures come as 4:2:2
// whose chroma lines each stand for the two lines they cover.
inline QByteArray asYuv420Picture(const QByteArray& frame, Media::PixelPacking packing, int width, int height)
{
    if (packing != Media::PixelPacking::yuv422p)
        return frame;
    const int chroma = width / 2;
    QByteArray lines = frame.left(width * height);
    for (int plane = 0; plane < 2; ++plane) {
        const int start = width * height + plane * chroma * (height / 2);
        for (int y = 0; y < height; ++y)
            lines += frame.mid(start + (y / 2) * chroma, chroma);
    }
    return lines;
}

// Compares a decoded picture with one frame of ffmpeg's planar output of `depth` bits (8 or 10,
// little-endian) whose chroma is subsampled by 2 horizontally and, with `halfHeightChroma`,
// vertically. 8-bit pictures are yuv422p with each chroma line standing for the lines it covers;
// 10-bit ones are v210. Empty when equal, else where they first differ.
inline QString comparePicture(const Media::Picture& picture, const QByteArray& expected, int width, int height,
                              int depth, bool halfHeightChroma)
{
    if (picture.isNull())
        return QStringLiteral("null picture");
    if (picture.frameSize() != Media::FrameSize(width, height))
        return QStringLiteral("frame size %1x%2").arg(picture.frameSize().width()).arg(picture.frameSize().height());
    const int sampleBytes = depth > 8 ? 2 : 1;
    const int chromaHeight = halfHeightChroma ? (height + 1) / 2 : height;
    const int chromaWidth = (width + 1) / 2;
    const auto* bytes = reinterpret_cast<const uchar*>(expected.constData());
    const auto expectedSample = [&](int plane, int x, int y) {
        qint64 offset = 0;
        if (plane == 0) {
            offset = qint64(y) * width + x;
        } else {
            const int row = halfHeightChroma ? y / 2 : y;
            offset = qint64(width) * height + qint64(plane - 1) * chromaWidth * chromaHeight + qint64(row) * chromaWidth
                + x / 2;
        }
        offset *= sampleBytes;
        return sampleBytes == 2 ? int(bytes[offset] | bytes[offset + 1] << 8) : int(bytes[offset]);
    };
    for (int y = 0; y < height; ++y) {
        if (depth == 10) {
            const Mem::ReadAccess line = picture.plane(0).line(y).read();
            QString difference;
            Media::unpackV210Line(line.constData(), width, [&](int x, int luma, int cb, int cr) {
                const int got[3] = {luma, cb, cr};
                for (int p = 0; p < 3 && difference.isEmpty(); ++p) {
                    if (got[p] != expectedSample(p, x, y))
                        difference = QStringLiteral("plane %1 at %2,%3: %4 not %5")
                                         .arg(p)
                                         .arg(x)
                                         .arg(y)
                                         .arg(got[p])
                                         .arg(expectedSample(p, x, y));
                }
            });
            if (!difference.isEmpty())
                return difference;
            continue;
        }
        for (int p = 0; p < 3; ++p) {
            const Mem::ReadAccess line = picture.plane(p).line(y).read();
            const int count = p == 0 ? width : width / 2;
            for (int i = 0; i < count; ++i) {
                const int x = p == 0 ? i : 2 * i;
                if (line.constData()[i] != expectedSample(p, x, y))
                    return QStringLiteral("plane %1 at %2,%3: %4 not %5")
                        .arg(p)
                        .arg(x)
                        .arg(y)
                        .arg(line.constData()[i])
                        .arg(expectedSample(p, x, y));
            }
        }
    }
    return QString();
}

// ffmpeg's planar frame of `depth` bits (little-endian above 8) as packed 8-bit Y0 U Y1 V, each
// chroma sample standing for the pixels it covers and deeper samples cut to their top 8 bits.
inline QByteArray packedFromPlanar(const QByteArray& planar, int width, int height, int shiftX, int shiftY, int depth)
{
    const int sampleBytes = depth > 8 ? 2 : 1;
    const int chromaWidth = width >> shiftX;
    const int chromaSamples = chromaWidth * (height >> shiftY);
    const auto* bytes = reinterpret_cast<const uchar*>(planar.constData());
    const auto sample = [&](int index) {
        const uchar* at = bytes + qint64(index) * sampleBytes;
        return sampleBytes == 2 ? char((at[0] | at[1] << 8) >> (depth - 8)) : char(at[0]);
    };
    const int cb = width * height;
    const int cr = cb + chromaSamples;
    QByteArray packed(width * height * 2, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x + 1 < width; x += 2) {
            const int chroma = (y >> shiftY) * chromaWidth + (x >> shiftX);
            char* out = packed.data() + (qint64(y) * width + x) * 2;
            out[0] = sample(y * width + x);
            out[1] = sample(cb + chroma);
            out[2] = sample(y * width + x + 1);
            out[3] = sample(cr + chroma);
        }
    }
    return packed;
}

// The largest difference of a byte of a packed picture (2 bytes a pixel) from `expected`; 256 when
// a line is missing.
inline int maxPackedDifference(const Media::Picture& picture, const QByteArray& expected, int width, int height)
{
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        const QByteArray line = picture.plane(0).line(y).toByteArray().left(width * 2);
        const QByteArray want = expected.mid(y * width * 2, width * 2);
        if (line.size() != want.size() || line.size() != width * 2)
            return 256;
        for (int i = 0; i < line.size(); ++i)
            largest = qMax(largest, qAbs(int(uchar(line.at(i))) - int(uchar(want.at(i)))));
    }
    return largest;
}

} // namespace DecoderTestSupport
