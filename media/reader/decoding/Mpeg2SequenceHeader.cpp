#include "media/reader/decoding/Mpeg2SequenceHeader.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstring>
#include <iterator>
#include <limits>

namespace Mpeg2 {

namespace {

// A sequence header with both quantiser matrices and its extensions takes some 200 bytes.
constexpr int maxSequenceHeaderBytes = 1024;

// Calls `visit` with the offset of each 00 00 01 start code's code byte, in order, while it answers
// true.
template <typename Visit> void forEachStartCode(const uchar* data, int size, Visit visit)
{
    for (int at = 0; at + 3 < size; ++at) {
        const void* found = std::memchr(data + at + 2, 1, size_t(size - at - 3));
        if (!found)
            return;
        at = int(static_cast<const uchar*>(found) - data) - 2;
        if (data[at] == 0 && data[at + 1] == 0 && !visit(at + 3))
            return;
    }
}

// Reads a header's bits most significant first; a read past the end, and every read after it,
// gives nothing.
class SequenceHeaderBits
{
public:
    SequenceHeaderBits(const QByteArray& bytes, int byteOffset)
        : m_bytes(bytes)
        , m_bit(qint64(byteOffset) * 8)
    {}

    std::optional<int> read(int count)
    {
        if (m_failed || m_bit + count > qint64(m_bytes.size()) * 8) {
            m_failed = true;
            return std::nullopt;
        }
        int value = 0;
        for (int i = 0; i < count; ++i, ++m_bit)
            value = value << 1 | ((uchar(m_bytes.at(int(m_bit / 8))) >> (7 - m_bit % 8)) & 1);
        return value;
    }

private:
    const QByteArray& m_bytes;
    qint64 m_bit;
    bool m_failed = false;
};

// The offset of the code byte of the first extension of `identifier`; -1 without one.
int extensionCodeOf(const QByteArray& header, int identifier)
{
    const auto* data = reinterpret_cast<const uchar*>(header.constData());
    int found = -1;
    forEachStartCode(data, header.size(), [&](int code) {
        if (data[code] == extensionStartCode && code + 1 < header.size() && (data[code + 1] >> 4) == identifier) {
            found = code;
            return false;
        }
        return true;
    });
    return found;
}

Media::AspectRatio reducedDisplayAspect(qint64 numerator, qint64 denominator)
{
    int n = 0;
    int d = 0;
    if (numerator <= 0 || denominator <= 0)
        return {};
    av_reduce(&n, &d, numerator, denominator, std::numeric_limits<int>::max());
    return n > 0 && d > 0 ? Media::AspectRatio(n, d, true) : Media::AspectRatio();
}

// MPEG-1's pel_aspect_ratio: a pel's height over its width, codes 1 to 14.
constexpr double mpeg1PelAspects[]
    = {0, 1.0, 0.6735, 0.7031, 0.7615, 0.8055, 0.8437, 0.8935, 0.9157, 0.9815, 1.0255, 1.0695, 1.0950, 1.1575, 1.2015};

Media::AspectRatio mpeg1DisplayAspect(int code, int width, int height)
{
    // The codes the standard names by the picture they give: 16:9 and CCIR 601 (4:3) pictures of
    // 625 and 525 lines. Their four decimals give those shapes only to within some 3% (a 16:9 VCD
    // from mpeg2enc comes out 1.74 wide), so they stand for the shape they name.
    switch (code) {
    case 3:
    case 6:
        return Media::AspectRatio(16, 9, true);
    case 8:
    case 12:
        return Media::AspectRatio(4, 3, true);
    default:
        break;
    }
    if (code <= 0 || code >= int(std::size(mpeg1PelAspects)))
        return {};
    // As ffmpeg takes the pel's shape: the nearest ratio of terms up to 255.
    const AVRational pel = av_d2q(1.0 / mpeg1PelAspects[code], 255);
    return reducedDisplayAspect(qint64(width) * pel.num, qint64(height) * pel.den);
}

} // namespace

QByteArray sequenceHeaderOf(const char* bytes, int size)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes);
    int headerStart = -1;
    QByteArray header;
    forEachStartCode(data, size, [&](int code) {
        if (headerStart >= 0 && data[code] != extensionStartCode && data[code] != userDataStartCode) {
            const int length = code - 3 - headerStart;
            if (length <= maxSequenceHeaderBytes)
                header = QByteArray(bytes + headerStart, length);
            return false;
        }
        if (data[code] == sequenceHeaderStartCode)
            headerStart = code - 3;
        return headerStart >= 0 || data[code] != pictureStartCode;
    });
    return header;
}

std::optional<SequenceExtension> sequenceExtensionOf(const QByteArray& header)
{
    const auto* data = reinterpret_cast<const uchar*>(header.constData());
    std::optional<SequenceExtension> extension;
    forEachStartCode(data, header.size(), [&](int code) {
        // extension_start_code_identifier 1, then profile_and_level_indication (8 bits),
        // progressive_sequence (1) and chroma_format (2).
        if (data[code] == extensionStartCode && code + 2 < header.size() && (data[code + 1] >> 4) == 1) {
            extension
                = SequenceExtension{((data[code + 1] & 0x0F) << 4) | (data[code + 2] >> 4), (data[code + 2] >> 1) & 3};
            return false;
        }
        return true;
    });
    return extension;
}

Media::AspectRatio displayAspectRatioOf(const QByteArray& header)
{
    // 00 00 01 B3, horizontal_size (12 bits), vertical_size (12), aspect_ratio_information (4).
    SequenceHeaderBits sequence(header, 4);
    const std::optional<int> horizontal = sequence.read(12);
    const std::optional<int> vertical = sequence.read(12);
    const std::optional<int> code = sequence.read(4);
    if (!code || !header.startsWith(QByteArray::fromRawData("\x00\x00\x01\xB3", 4)))
        return {};
    const int sequenceCode = extensionCodeOf(header, 1);
    if (sequenceCode < 0)
        return mpeg1DisplayAspect(*code, *horizontal, *vertical);

    // The sequence extension's profile_and_level_indication (8), progressive_sequence (1),
    // chroma_format (2), then the two high bits of each size.
    SequenceHeaderBits extension(header, sequenceCode + 1);
    if (!extension.read(4 + 8 + 1 + 2))
        return {};
    const std::optional<int> horizontalHigh = extension.read(2);
    const std::optional<int> verticalHigh = extension.read(2);
    if (!verticalHigh)
        return {};
    const qint64 width = qint64(*horizontalHigh) << 12 | *horizontal;
    const qint64 height = qint64(*verticalHigh) << 12 | *vertical;
    if (*code == 1)
        return reducedDisplayAspect(width, height);
    static const Media::AspectRatio named[] = {{4, 3, true}, {16, 9, true}, {221, 100, true}};
    if (*code < 2 || *code > 4)
        return {};
    const Media::AspectRatio stated = named[*code - 2];

    // video_format (3), colour_description (1) and its three bytes, display_horizontal_size (14),
    // a marker bit, display_vertical_size (14).
    const int displayCode = extensionCodeOf(header, 2);
    if (displayCode < 0)
        return stated;
    SequenceHeaderBits display(header, displayCode + 1);
    display.read(4 + 3);
    const std::optional<int> described = display.read(1);
    if (described && *described)
        display.read(24);
    const std::optional<int> displayWidth = display.read(14);
    display.read(1);
    const std::optional<int> displayHeight = display.read(14);
    if (!displayHeight || *displayWidth == 0 || *displayHeight == 0)
        return stated;
    // The stated shape is the display size's. ffmpeg takes it so only where the whole picture then
    // comes out 4:3 or 16:9 (a 4:3 window of a 16:9 picture); otherwise writers meant the picture.
    const Media::AspectRatio picture = reducedDisplayAspect(qint64(stated.numerator()) * width * *displayHeight,
                                                            qint64(stated.denominator()) * height * *displayWidth);
    if (picture == Media::AspectRatio(4, 3, true) || picture == Media::AspectRatio(16, 9, true))
        return picture;
    return stated;
}

} // namespace Mpeg2
