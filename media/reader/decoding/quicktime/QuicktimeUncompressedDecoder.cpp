/*
 * Turns packets of uncompressed video into the decoder's one output picture. The first usable
 * packet makes chooseStrategy() pick a strategy from the encoding and, for uyvy10, from the
 * packet's byte count; the output picture is then made in the packing that strategy produces.
 * Later packets reuse the strategy and must have exactly its expectedSize(). The strategies
 * compute offsets into the packet without checking its length again, so that comparison in
 * decodeSomeData() has to come before decode().
 */
#include "media/reader/decoding/quicktime/QuicktimeUncompressedDecoder.h"

#include "media/picture/Picture.h"
#include "media/picture/Plane.h"
#include "media/reader/decoding/DecoderLogging.h"
#include "media/values/Rational.h"

#include <limits>

namespace Media {

namespace {

// 10-bit 4:2:2 packs 6 pixels into 16 bytes.
constexpr int uyvy10GroupBytes = 16;
constexpr int uyvy10GroupPixels = 6;
constexpr int maxExtraPixels = 100;

// Bytes per line of the packings copied as they are; 0 for the others.
int directCopyBytesPerLine(PixelPacking packing, int width)
{
    switch (packing) {
    case PixelPacking::uyvy422:
    case PixelPacking::yuv422:
        return 2 * width;
    case PixelPacking::rgb:
        return 3 * width;
    case PixelPacking::rgba:
    case PixelPacking::argb:
    case PixelPacking::bgra:
    case PixelPacking::rgbaja10:
        return 4 * width;
    case PixelPacking::uyvy10:
        // 1920 pixels take 16 * 1920 / 6 = 5120 bytes. The division is exact whenever
        // chooseStrategy() picks the direct copy, since it has then found that the packet's lines
        // hold exactly this width.
        return int(qint64(uyvy10GroupBytes) * width / uyvy10GroupPixels);
    default:
        return 0;
    }
}

// Passes the packet on unchanged as plane 0, in the packing it arrived in. For 1920x1080 uyvy422
// the expected size is 3840 * 1080 = 4147200 bytes.
class DirectCopyStrategy : public QuicktimeUncompressedDecoderStrategy
{
public:
    explicit DirectCopyStrategy(const Encoding& encoding)
        : m_packing(encoding.pixelPacking())
        , m_expectedSize(int(qint64(encoding.frameSize().height())
                             * directCopyBytesPerLine(encoding.pixelPacking(), encoding.frameSize().width())))
    {}

    PixelPacking outputPacking() const override { return m_packing; }
    int expectedSize() const override { return m_expectedSize; }
    void decode(Picture& picture, const Mem::Section& packet) override
    {
        Mem::Section plane = picture.plane(0).section();
        plane.setFrom(packet);
    }

private:
    PixelPacking m_packing;
    int m_expectedSize;
};

// YUYV whose chroma is stored signed, 0 for grey (libquicktime's "yuv2"): copied, each chroma
// sample turned back to the unsigned form.
class SignedChromaCopyStrategy : public QuicktimeUncompressedDecoderStrategy
{
public:
    explicit SignedChromaCopyStrategy(const Encoding& encoding)
        : m_width(encoding.frameSize().width())
        , m_height(encoding.frameSize().height())
    {}

    static bool handles(const Encoding& encoding)
    {
        // chooseStrategy() has to ask this before it tries the direct copy, which also accepts
        // yuv422 and would leave the chroma signed.
        return encoding.fourCC() == FourCC("yuv2") && encoding.pixelPacking() == PixelPacking::yuv422;
    }

    PixelPacking outputPacking() const override { return PixelPacking::yuv422; }
    int expectedSize() const override { return int(qint64(m_width) * 2 * m_height); }
    void decode(Picture& picture, const Mem::Section& packet) override
    {
        const int lineBytes = 2 * m_width;
        const Mem::ReadAccess source = packet.read();
        Plane plane = picture.plane(0);
        for (int y = 0; y < m_height && source; ++y) {
            Mem::WriteAccess line = plane.line(y).write();
            if (!line || line.length() < lineBytes)
                return;
            // Lines in the packet follow one another without padding, while the destination line
            // is looked up through the plane, whose spacing may differ.
            const uchar* from = source.constData() + qint64(y) * lineBytes;
            uchar* to = line.data();
            for (int x = 0; x < lineBytes; x += 2) {
                to[x] = from[x];
                // Flipping the top bit adds 128 modulo 256: 0x00 (grey) becomes 0x80, and 0xF0
                // (-16) becomes 0x70 (112). Luma, in the even bytes, needs no change.
                to[x + 1] = uchar(from[x + 1] ^ 0x80);
            }
        }
    }

private:
    int m_width;
    int m_height;
};

// Planar 8-bit 4:2:0 (I420) or 4:2:2: the luma plane, then Cb, then Cr, lines without padding.
class PlanarCopyStrategy : public QuicktimeUncompressedDecoderStrategy
{
public:
    explicit PlanarCopyStrategy(const Encoding& encoding)
        : m_packing(encoding.pixelPacking())
        , m_width(encoding.frameSize().width())
        , m_height(encoding.frameSize().height())
        , m_chromaWidth((m_width + 1) / 2)
        , m_chromaHeight(m_packing == PixelPacking::yuv420p ? (m_height + 1) / 2 : m_height)
    {
        // Odd sizes round the chroma up: a 5x3 yuv420p frame has 3x2 chroma planes and takes 15 +
        // 2 * 6 = 27 bytes.
        const qint64 bytes = qint64(m_width) * m_height + 2 * qint64(m_chromaWidth) * m_chromaHeight;
        // A size beyond int becomes 0, which a packet holding data cannot match, so
        // decodeSomeData() turns it away. This also keeps the int offsets in decode() from
        // overflowing.
        m_expectedSize = bytes <= std::numeric_limits<int>::max() ? int(bytes) : 0;
    }

    static bool handles(PixelPacking packing)
    {
        return packing == PixelPacking::yuv420p || packing == PixelPacking::yuv422p;
    }

    PixelPacking outputPacking() const override { return m_packing; }
    int expectedSize() const override { return m_expectedSize; }
    void decode(Picture& picture, const Mem::Section& packet) override
    {
        // Runs through the packet plane by plane; for the 27-byte 5x3 frame the planes start at 0,
        // 15 and 21.
        int offset = 0;
        for (int p = 0; p < 3; ++p) {
            const int lineBytes = p == 0 ? m_width : m_chromaWidth;
            const int lines = p == 0 ? m_height : m_chromaHeight;
            const Plane source(packet.subSection(offset, lineBytes * lines), lineBytes, lineBytes);
            Plane destination = picture.plane(p);
            destination.copyLinesFrom(0, source, 0, lines);
            offset += lineBytes * lines;
        }
    }

private:
    // The order of these members matters: the chroma sizes are initialised from the packing, width
    // and height declared before them.
    PixelPacking m_packing;
    int m_width;
    int m_height;
    int m_chromaWidth;
    int m_chromaHeight;
    int m_expectedSize = 0;
};

// Handles 10-bit 4:2:2 whose stored lines are wider than the frame. The whole stored width is
// first converted to yuv444p in a scratch picture, and the visible part is then copied to the
// output, so the result is yuv444p rather than uyvy10.
class UYVY10BitCropStrategy : public QuicktimeUncompressedDecoderStrategy
{
public:
    UYVY10BitCropStrategy(const Encoding& encoding, int extra)
        : m_wide(Geometry::withExtraWidth(encoding.frameSize(), extra))
        , m_lineBytes(int(qint64(uyvy10GroupBytes) * m_wide.frameSize().width() / uyvy10GroupPixels))
        , m_scratch(PixelPacking::yuv444p, Dominance::Undefined, 0, m_wide, ColorTable())
    {
        m_expectedSize = int(qint64(m_lineBytes) * m_wide.frameSize().height());
    }

    PixelPacking outputPacking() const override { return PixelPacking::yuv444p; }
    int expectedSize() const override { return m_expectedSize; }
    void decode(Picture& picture, const Mem::Section& packet) override
    {
        const Picture wide(PixelPacking::uyvy10, Dominance::Undefined, 0, m_wide, packet, m_lineBytes, ColorTable());
        Picture scratch = m_scratch.picture();
        scratch.convertFrom(wide);
        // Only the window is copied: the extra pixels at the end of each line are dropped.
        picture.copySamePackingFrom(scratch);
    }

private:
    // Declared first because the line length and the scratch picture are both initialised from
    // this widened geometry.
    Geometry m_wide;
    int m_lineBytes;
    int m_expectedSize = 0;
    OwnedPicture m_scratch;
};

} // namespace

QuicktimeUncompressedDecoder::QuicktimeUncompressedDecoder(const Encoding& encoding)
    : SinglePictureDecoder(encoding)
{}

QuicktimeUncompressedDecoder::~QuicktimeUncompressedDecoder() = default;

bool QuicktimeUncompressedDecoder::chooseStrategy(int packetBytes)
{
    const Encoding& input = encoding();
    const FrameSize size = input.frameSize();
    const PixelPacking packing = input.pixelPacking();
    // Checked first because the height divides the packet size below, and the later size
    // calculations need positive dimensions.
    if (size.width() <= 0 || size.height() <= 0) {
        qCWarning(lcDecoder) << "QuicktimeUncompressedDecoder: no frame size in" << input;
        return false;
    }
    if (packing == PixelPacking::uyvy10) {
        // The encoding does not tell how wide the stored lines are, so the width is worked out
        // from the packet. For 1280x720 and 2488320 bytes, a line has 3456 bytes, or 3456 * 6 / 16
        // = 1296 pixels, 16 of them extra. Rational keeps fractions, so a packet that does not
        // divide into whole lines and pixels is noticed instead of rounded.
        const Rational bytesPerLine(packetBytes, size.height(), true);
        const Rational pixelsPerLine = bytesPerLine * Rational(uyvy10GroupPixels, uyvy10GroupBytes, true);
        const int extra = pixelsPerLine.toInt() - size.width();
        if (!bytesPerLine.isInteger() || !pixelsPerLine.isInteger() || extra < 0 || extra > maxExtraPixels) {
            qCWarning(lcDecoder) << "QuicktimeUncompressedDecoder: unexpected byte count" << packetBytes << "for"
                                 << input;
            return false;
        }
        // The first packet therefore also settles the output packing: uyvy10 when its lines fit
        // the frame exactly, yuv444p when they must be cropped.
        if (extra == 0)
            m_strategy = std::make_unique<DirectCopyStrategy>(input);
        else
            m_strategy = std::make_unique<UYVY10BitCropStrategy>(input, extra);
    } else if (SignedChromaCopyStrategy::handles(input)) {
        m_strategy = std::make_unique<SignedChromaCopyStrategy>(input);
    } else if (directCopyBytesPerLine(packing, size.width()) > 0) {
        // With a positive width, a result of zero can only mean a packing that has no direct copy.
        m_strategy = std::make_unique<DirectCopyStrategy>(input);
    } else if (PlanarCopyStrategy::handles(packing)) {
        m_strategy = std::make_unique<PlanarCopyStrategy>(input);
    } else {
        // Refused rather than fatal: the packing comes from a file.
        qCWarning(lcDecoder) << "QuicktimeUncompressedDecoder: unexpected pixel packing" << input;
        return false;
    }
    // Comes after the choice because the packing of the picture is the strategy's to decide.
    makeOutputPicture(m_strategy->outputPacking(), input);
    return true;
}

int QuicktimeUncompressedDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    // A refused packet leaves no strategy behind, so the next packet gets a fresh try.
    if (!m_strategy && !chooseStrategy(packet.length()))
        return DecodeError;
    // Cleared before the size check, so that a rejected packet does not leave the previous picture
    // marked as a new frame.
    setHaveFrame(false);
    if (packet.length() != m_strategy->expectedSize()) {
        qCWarning(lcDecoder) << "QuicktimeUncompressedDecoder: unexpected size" << packet.length() << "expected"
                             << m_strategy->expectedSize();
        return DecodeError;
    }
    Picture picture = outputPicture().picture();
    m_strategy->decode(picture, packet);
    setHaveFrame(true);
    // Set only on success; on both error paths `consumed` keeps the caller's value.
    consumed = packet.length();
    return DecodePictureReady;
}

} // namespace Media
