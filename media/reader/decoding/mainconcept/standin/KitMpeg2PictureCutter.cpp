#include "media/reader/decoding/mainconcept/standin/KitMpeg2PictureCutter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Media::Kit {

namespace Mpeg2PictureCutting {

// What the search for a picture's end carries from one piece to the next: the last bytes seen and how
// far into the picture it is (0: in the headers of a frame picture or before the first field; 2: in the
// first field of a pair; 1 and 3: after an extension start code of those; 4: in the slices). As the
// parser's, a new scan has zero bytes before the stream: one that begins 00 01 or 01 begins with a start
// code.
struct Mpeg2PictureScan
{
    uint32_t lastBytes = 0;
    int phase = 0;
};

// Where a picture ended in a piece: the offset of the first byte after it (down to -3 when the start
// code after it began in the pieces before), and the offset to search on from.
struct Mpeg2PictureEnd
{
    ptrdiff_t end = 0;
    size_t resume = 0;
};

constexpr uint32_t startCodePrefix = 0x100;
constexpr uint32_t firstSliceStartCode = 0x101;
constexpr uint32_t lastSliceStartCode = 0x1AF;
constexpr uint32_t sequenceHeaderStartCode = 0x1B3;
constexpr uint32_t extensionStartCode = 0x1B5;
constexpr uint32_t sequenceEndStartCode = 0x1B7;
// A picture coding extension's identifier, in the high bits of its first byte.
constexpr uint8_t pictureCodingExtension = 0x80;
constexpr uint8_t framePictureStructure = 3;

bool isSliceStartCode(uint32_t code)
{
    return code >= firstSliceStartCode && code <= lastSliceStartCode;
}

// The index past the code byte of the next start code from data[at], with `lastBytes` its four bytes;
// else `size`, with `lastBytes` the last four bytes seen. Coded data has few pairs of zero bytes: the
// search looks at sixteen bytes at a time, the rest from zero byte to zero byte.
size_t nextMpeg2StartCode(const uint8_t* data, size_t at, size_t size, uint32_t* lastBytes)
{
    // A start code begun before data[at] ends within its first three bytes.
    for (int step = 0; step < 3 && at < size; ++step) {
        const uint32_t shifted = *lastBytes << 8;
        *lastBytes = shifted | data[at++];
        if (shifted == startCodePrefix)
            return at;
    }
    if (at >= size)
        return size;
    // The prefix of a later one starts at data[at - 3] or after, its code byte within the piece.
    size_t from = at - 3;
#if defined(__SSE2__)
    // Sixteen places at a time: where a byte and the next are both zero, which in coded data only a
    // start code's prefix (and the stuffing before one) is; single zero bytes are common.
    const __m128i zeros = _mm_setzero_si128();
    for (; from + 17 <= size; from += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + 1));
        for (auto pairs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(here, next), zeros))); pairs != 0;
             pairs &= pairs - 1) {
            const size_t pair = from + size_t(__builtin_ctz(pairs));
            if (pair + 3 < size && data[pair + 2] == 1) {
                *lastBytes = startCodePrefix | data[pair + 3];
                return pair + 4;
            }
        }
    }
#endif
    while (from + 3 < size) {
        const auto* zero = static_cast<const uint8_t*>(std::memchr(data + from, 0, size - 3 - from));
        if (!zero)
            break;
        if (zero[1] == 0 && zero[2] == 1) {
            *lastBytes = startCodePrefix | zero[3];
            return size_t(zero - data) + 4;
        }
        from = size_t(zero - data) + 1;
    }
    const uint8_t* last = data + size - 4;
    *lastBytes = uint32_t(last[0]) << 24 | uint32_t(last[1]) << 16 | uint32_t(last[2]) << 8 | last[3];
    return size;
}

// Searches the next `size` bytes of the stream for the end of the picture under way, as libavcodec's
// parser ends it. True with the end in `found`, the search to go on from `found->resume`; false when
// the piece holds none, its bytes taken into `scan`.
bool findMpeg2PictureEnd(Mpeg2PictureScan& scan, const uint8_t* data, size_t size, Mpeg2PictureEnd* found)
{
    size_t at = 0;
    while (at < size) {
        if (scan.phase & 1) {
            // The bytes after an extension start code: a picture coding extension's identifier, then
            // two bytes on its picture structure, which tells a frame picture from a field picture.
            if (scan.lastBytes == extensionStartCode && (data[at] & 0xF0) != pictureCodingExtension)
                --scan.phase;
            else if (scan.lastBytes == extensionStartCode + 2)
                scan.phase = (data[at] & 3) == framePictureStructure ? 0 : (scan.phase + 1) & 3;
            ++scan.lastBytes;
            ++at;
            continue;
        }
        at = nextMpeg2StartCode(data, at, size, &scan.lastBytes);
        const uint32_t code = scan.lastBytes;
        if ((code & 0xFFFFFF00) != startCodePrefix)
            break;
        if (scan.phase == 0 && isSliceStartCode(code)) {
            scan.phase = 4;
            // As libavcodec's parser does, the byte after a picture's first slice start code is passed over.
            at = std::min(at + 1, size);
        }
        if (code == sequenceEndStartCode) {
            // The end of the sequence belongs to the picture before it; no start code ends in the bytes
            // after it that began before them.
            scan = {0xFFFFFFFF, 0};
            *found = {ptrdiff_t(at), at};
            return true;
        }
        if (scan.phase == 2 && code == sequenceHeaderStartCode)
            scan.phase = 0;
        if (scan.phase < 4 && code == extensionStartCode)
            ++scan.phase;
        if (scan.phase == 4 && !isSliceStartCode(code)) {
            // The start code that ends the picture begins the next one.
            scan.phase = code == extensionStartCode ? 1 : 0;
            *found = {ptrdiff_t(at) - 4, at};
            return true;
        }
    }
    return false;
}

} // namespace Mpeg2PictureCutting

class Mpeg2PictureCutter::Mpeg2PictureCutterPrivate
{
public:
    ~Mpeg2PictureCutterPrivate()
    {
        av_buffer_unref(&pending);
        av_buffer_unref(&ready);
    }

    // Room in the picture under way for `bytes` more and the padding after them.
    bool reserve(size_t bytes)
    {
        const size_t wanted = pendingSize + bytes + AV_INPUT_BUFFER_PADDING_SIZE;
        if (pending && pending->size >= wanted)
            return true;
        const size_t grown = pending ? 2 * pending->size : 0;
        return av_buffer_realloc(&pending, std::max(wanted, grown)) == 0;
    }

    void append(const uint8_t* data, size_t size)
    {
        while (size > 0 && !lost) {
            if (pendingSize >= largestPicture)
                end();
            const size_t step = std::min(size, largestPicture - pendingSize);
            if (!reserve(step)) {
                lost = true;
                av_buffer_unref(&pending);
                pendingSize = 0;
                return;
            }
            std::memcpy(pending->data + pendingSize, data, step);
            pendingSize += step;
            data += step;
            size -= step;
        }
    }

    // The picture under way waits for the decoder as it is; one that waits already is sent first.
    void end()
    {
        if (pendingSize == 0)
            return;
        av_buffer_unref(&ready);
        std::memset(pending->data + pendingSize, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        ready = pending;
        readySize = pendingSize;
        pending = nullptr;
        pendingSize = 0;
    }

    size_t take(const uint8_t* data, size_t size)
    {
        Mpeg2PictureCutting::Mpeg2PictureEnd found;
        if (ready || !Mpeg2PictureCutting::findMpeg2PictureEnd(scan, data, size, &found)) {
            if (!ready)
                append(data, size);
            return ready ? 0 : size;
        }
        // The start code that ends the picture may have begun in the bytes taken before: they begin
        // the next one.
        uint8_t carried[4] = {};
        const size_t carriedSize = found.end < 0 ? std::min(size_t(-found.end), pendingSize) : 0;
        if (found.end < 0) {
            if (carriedSize > 0) {
                pendingSize -= carriedSize;
                std::memcpy(carried, pending->data + pendingSize, carriedSize);
            }
        } else {
            append(data, size_t(found.end));
        }
        end();
        append(carried, carriedSize);
        const size_t from = size_t(std::max<ptrdiff_t>(found.end, 0));
        append(data + from, found.resume - from);
        return found.resume;
    }

    // No coded picture is near this size; a stream that names no end for longer is cut here.
    static constexpr size_t largestPicture = size_t(1) << 26;

    Mpeg2PictureCutting::Mpeg2PictureScan scan;
    AVBufferRef* pending = nullptr;
    size_t pendingSize = 0;
    AVBufferRef* ready = nullptr;
    size_t readySize = 0;
    bool lost = false;
};

Mpeg2PictureCutter::Mpeg2PictureCutter()
    : d(std::make_unique<Mpeg2PictureCutterPrivate>())
{}

Mpeg2PictureCutter::~Mpeg2PictureCutter() = default;

size_t Mpeg2PictureCutter::take(const uint8_t* data, size_t size)
{
    return data && size > 0 ? d->take(data, size) : 0;
}

void Mpeg2PictureCutter::finish()
{
    if (!d->ready)
        d->end();
    d->scan = Mpeg2PictureCutting::Mpeg2PictureScan();
}

bool Mpeg2PictureCutter::havePicture() const
{
    return d->ready != nullptr;
}

bool Mpeg2PictureCutter::takePicture(AVPacket* packet)
{
    if (!d->ready)
        return false;
    packet->buf = d->ready;
    packet->data = d->ready->data;
    packet->size = int(d->readySize);
    d->ready = nullptr;
    d->readySize = 0;
    return true;
}

bool Mpeg2PictureCutter::lostPicture()
{
    const bool lost = d->lost;
    d->lost = false;
    return lost;
}

void Mpeg2PictureCutter::reset()
{
    av_buffer_unref(&d->pending);
    av_buffer_unref(&d->ready);
    d->pendingSize = 0;
    d->readySize = 0;
    d->scan = Mpeg2PictureCutting::Mpeg2PictureScan();
}

} // namespace Media::Kit
