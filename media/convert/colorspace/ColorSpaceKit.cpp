/*
 * Converts picture frames between packed and planar pixel formats with libswscale, working from
 * raw frame descriptions. describeFrame() writes a colour-space id, size, strides and plane
 * pointers into such a record, and convert() reads two of them back as source and destination.
 * Formats that libswscale is not given directly pass through scratch planes, unpacked before
 * scaling or packed after it. One table ties ids, FourCCs and libswscale formats together for
 * describing, converting and laying out frames, while cropLayoutOffsets() has its own, wider
 * FourCC lists. A converter keeps its context and scratch between calls, so two threads must not
 * convert with the same one at once.
 */
#include "media/convert/colorspace/ColorSpaceKit.h"

#include "media/convert/PixelRows.h"
#include "media/convert/TenBitPacked.h"

#include <QtCore/QVector>

extern "C" {
#include <libswscale/swscale.h>
}

#include <climits>
#include <cstring>
#include <initializer_list>

namespace Media::ColorSpaceKit {

namespace {

enum KitError { KitOk = 0, KitBadDescription = 1, KitUnsupported = 2, KitScaleFailed = 3 };

// How a colour-space id reaches libswscale: its pixel format, which description plane feeds each
// of the format's planes, and whether the bytes must be repacked first.
enum class Repack { None, V210, B64a };
struct KitFormat
{
    int colorSpace;
    quint32 fourCC;
    AVPixelFormat format;
    // Entry i names the description plane that feeds libswscale's plane i. With {1, 2, 0} its G
    // comes from plane 1, B from plane 2 and R from plane 0.
    int order[3];
    // Anything but None makes convert() go through 16-bit scratch planes in the given format, so
    // that format describes the scratch and not the caller's buffer.
    Repack repack;
};

// Ids 14, 16, 18 and 20 carry Cr before Cb; the 16-bit RGB planes are R, G, B, which libswscale
// wants as G, B, R.
const KitFormat kitFormats[] = {
    {5, fourCC('Y', 'U', 'Y', '2'), AV_PIX_FMT_YUYV422, {0, 0, 0}, Repack::None},
    {4, fourCC('U', 'Y', 'V', 'Y'), AV_PIX_FMT_UYVY422, {0, 0, 0}, Repack::None},
    {20, fourCC('Y', 'V', '1', '6'), AV_PIX_FMT_YUV422P, {0, 2, 1}, Repack::None},
    {14, fourCC('Y', 'V', '2', '4'), AV_PIX_FMT_YUV444P, {0, 2, 1}, Repack::None},
    {16, fourCC('W', '4', '1', '0'), AV_PIX_FMT_YUV444P10LE, {0, 2, 1}, Repack::None},
    {18, fourCC('W', '4', '1', '2'), AV_PIX_FMT_YUV444P12LE, {0, 2, 1}, Repack::None},
    {47, fourCC('R', 'G', 'B', '3'), AV_PIX_FMT_RGB24, {0, 0, 0}, Repack::None},
    {51, fourCC('R', '4', '8', 'P'), AV_PIX_FMT_GBRP16LE, {1, 2, 0}, Repack::None},
    {64, fourCC('R', '3', '6', 'P'), AV_PIX_FMT_GBRP12LE, {1, 2, 0}, Repack::None},
    {10, fourCC('v', '2', '1', '0'), AV_PIX_FMT_YUV422P10LE, {0, 1, 2}, Repack::V210},
    {71, fourCC('b', '6', '4', 'a'), AV_PIX_FMT_RGBA64BE, {0, 0, 0}, Repack::B64a},
};

// The result points into the static table, so it stays valid and nobody frees it. Ids are unique
// there, which makes the order of the rows irrelevant.
const KitFormat* kitFormatForColorSpace(int colorSpace)
{
    for (const KitFormat& f : kitFormats) {
        if (f.colorSpace == colorSpace)
            return &f;
    }
    return nullptr;
}

const KitFormat* kitFormatForFourCC(quint32 code)
{
    for (const KitFormat& f : kitFormats) {
        if (f.fourCC == code)
            return &f;
    }
    return nullptr;
}

// The record is plain bytes, so memcpy stands in for a cast that would need an aligned int. Values
// are in the machine's own byte order.
int readInt(const uchar* record, int at)
{
    int value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

void writeInt(uchar* record, int at, int value)
{
    std::memcpy(record + at, &value, sizeof value);
}

// Pointer slots are 8 bytes apart from byte 28, so plane 2 is at 44. Neither 28 nor 44 is a
// multiple of 8, hence the copy instead of a direct pointer read.
uchar* readPointer(const uchar* record, int index)
{
    uchar* pointer;
    std::memcpy(&pointer, record + descPlanesAt + 8 * index, sizeof pointer);
    return pointer;
}

// What one instance keeps from call to call. Reusing it for frames of the same size and format
// spares both a new context and new scratch memory.
struct Converter
{
    SwsContext* context = nullptr;
    QVector<quint16> sourceScratch;
    QVector<quint16> destScratch;
};

// One side of a conversion as libswscale takes it.
struct Side
{
    int width = 0;
    int height = 0;
    const KitFormat* format = nullptr;
    // Four entries because libswscale reads four planes and strides; the last stays null and 0
    // here.
    uchar* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    int strides[4] = {0, 0, 0, 0};
    uchar* packed = nullptr; // the description's own buffer of a repacked format
    int packedStride = 0;
};

// Fills a side from a description, false when the id is unknown, the size is not positive or the
// first plane is null. The pointers still refer to the caller's buffers, which must outlive the
// conversion.
bool readSide(const uchar* description, Side& side)
{
    side.format = kitFormatForColorSpace(readInt(description, descColorSpaceAt));
    side.width = readInt(description, descWidthAt);
    side.height = readInt(description, descHeightAt);
    if (!side.format || side.width <= 0 || side.height <= 0)
        return false;
    for (int i = 0; i < 3; ++i) {
        const int from = side.format->order[i];
        side.planes[i] = readPointer(description, from);
        side.strides[i] = readInt(description, descStridesAt + 4 * from);
    }
    if (!side.planes[0])
        return false;
    // The caller's buffer has to be remembered here, because useScratch() overwrites planes[0] and
    // strides[0].
    if (side.format->repack != Repack::None) {
        side.packed = side.planes[0];
        side.packedStride = side.strides[0];
    }
    return true;
}

// Points a repacked side at scratch planes of its libswscale format.
void useScratch(Side& side, QVector<quint16>& scratch)
{
    const int w = side.width;
    const int h = side.height;
    if (side.format->repack == Repack::V210) {
        // Chroma has half the luma width, rounded up so that an odd last pixel keeps its sample:
        // width 5 gives 3, thus 5 + 2 * 3 = 11 samples a row.
        const int chroma = (w + 1) / 2;
        scratch.resize((w + 2 * chroma) * h);
        // Plane pointers are taken after the resize, which may move the data; another resize of
        // this scratch would leave them dangling. Offsets and strides count bytes, hence the
        // factor 2 for 16-bit samples.
        side.planes[0] = reinterpret_cast<uchar*>(scratch.data());
        side.planes[1] = side.planes[0] + 2 * w * h;
        side.planes[2] = side.planes[1] + 2 * chroma * h;
        side.strides[0] = 2 * w;
        side.strides[1] = side.strides[2] = 2 * chroma;
    } else {
        // Four 16-bit components a pixel in one plane, so 8 bytes a pixel in the stride.
        scratch.resize(4 * w * h);
        side.planes[0] = reinterpret_cast<uchar*>(scratch.data());
        side.strides[0] = 8 * w;
    }
}

// Fills the scratch planes from the caller's packed rows. useScratch() must have run first, since
// planes[] is the target here and would otherwise still point at the source itself.
void unpackSource(const Side& side)
{
    for (int row = 0; row < side.height; ++row) {
        const uchar* from = side.packed + qint64(row) * side.packedStride;
        if (side.format->repack == Repack::V210) {
            auto* y = reinterpret_cast<quint16*>(side.planes[0] + qint64(row) * side.strides[0]);
            auto* cb = reinterpret_cast<quint16*>(side.planes[1] + qint64(row) * side.strides[1]);
            auto* cr = reinterpret_cast<quint16*>(side.planes[2] + qint64(row) * side.strides[2]);
            v210RowToPlanar(from, side.width, y, cb, cr);
        } else {
            // A R G B to R G B A, 16 bits each, big-endian both.
            uchar* to = side.planes[0] + qint64(row) * side.strides[0];
            for (int x = 0; x < side.width; ++x, from += 8, to += 8) {
                // Bytes 2 to 7 move to the front and the two alpha bytes go behind them. No byte
                // is swapped within a sample.
                std::memcpy(to, from + 2, 6);
                std::memcpy(to + 6, from, 2);
            }
        }
    }
}

// The reverse of unpackSource(): reads the scratch planes and writes the caller's buffer, so it
// has to follow a successful sws_scale().
void packDestination(const Side& side)
{
    for (int row = 0; row < side.height; ++row) {
        uchar* to = side.packed + qint64(row) * side.packedStride;
        if (side.format->repack == Repack::V210) {
            const auto* y = reinterpret_cast<const quint16*>(side.planes[0] + qint64(row) * side.strides[0]);
            const auto* cb = reinterpret_cast<const quint16*>(side.planes[1] + qint64(row) * side.strides[1]);
            const auto* cr = reinterpret_cast<const quint16*>(side.planes[2] + qint64(row) * side.strides[2]);
            planarRowToV210(y, cb, cr, side.width, to);
        } else {
            const uchar* from = side.planes[0] + qint64(row) * side.strides[0];
            for (int x = 0; x < side.width; ++x, from += 8, to += 8) {
                std::memcpy(to + 2, from, 6);
                std::memcpy(to, from + 6, 2);
            }
        }
    }
}

} // namespace

// The caller owns the result and gives it back to destroyConverter(). The context stays null until
// the first convert() knows the sizes and formats.
void* createConverter(int)
{
    return new Converter;
}

void destroyConverter(void* instance)
{
    auto* converter = static_cast<Converter*>(instance);
    if (!converter)
        return;
    // sws_freeContext() accepts null, so an instance that never converted can be destroyed too.
    sws_freeContext(converter->context);
    delete converter;
}

// Both descriptions are checked before any pixel is touched. The last parameter is ignored.
int convert(void* instance, uchar* destination, uchar* source, uchar*)
{
    auto* converter = static_cast<Converter*>(instance);
    Side in, out;
    if (!converter || !readSide(source, in) || !readSide(destination, out))
        return KitBadDescription;
    if (in.format->repack != Repack::None) {
        useScratch(in, converter->sourceScratch);
        unpackSource(in);
    }
    if (out.format->repack != Repack::None)
        useScratch(out, converter->destScratch);
    // A context that already fits is returned as it is; otherwise libswscale frees the old one and
    // makes another. The result must therefore replace the stored pointer, even when it is null,
    // or destroyConverter() would free the old context twice.
    converter->context = sws_getCachedContext(converter->context, in.width, in.height, in.format->format, out.width,
                                              out.height, out.format->format, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!converter->context)
        return KitUnsupported;
    // The whole source goes in as one slice starting at row 0. The return value is the number of
    // rows written, so 0 counts as failure as well as a negative error.
    const int rows = sws_scale(converter->context, in.planes, in.strides, 0, in.height, out.planes, out.strides);
    if (rows <= 0)
        return KitScaleFailed;
    if (out.format->repack != Repack::None)
        packDestination(out);
    return KitOk;
}

// Stores pointers into the caller's buffer, not a copy, so the buffer must outlive the
// description. On an unknown FourCC or a null buffer the record is left untouched.
int describeFrame(uchar* description, uchar* bufferStart, const KitFrameLayout& layout)
{
    const KitFormat* format = kitFormatForFourCC(layout.fourCC);
    if (!format || !bufferStart)
        return KitUnsupported;
    writeInt(description, descColorSpaceAt, format->colorSpace);
    writeInt(description, descWidthAt, layout.width);
    writeInt(description, descHeightAt, layout.height);
    // The limit of 4 keeps the fields apart: strides fill bytes 12 to 27 and the pointers begin at
    // 28, so a fifth stride would overwrite the first pointer.
    for (int i = 0; i < layout.planeCount && i < 4; ++i) {
        writeInt(description, descStridesAt + 4 * i, layout.strides[i]);
        uchar* plane = bufferStart + layout.planeOffsets[i];
        std::memcpy(description + descPlanesAt + 8 * i, &plane, sizeof plane);
    }
    return KitOk;
}

quint32 fourCCForColorSpace(int colorSpace, int)
{
    const KitFormat* format = kitFormatForColorSpace(colorSpace);
    return format ? format->fourCC : 0;
}

int frameLayout(int width, int height, quint32 code, int stride0, KitFrameLayout* layout)
{
    const KitFormat* format = kitFormatForFourCC(code);
    if (!format || !layout || width <= 0 || height <= 0 || stride0 < 0)
        return KitUnsupported;
    // Built in a local and copied out at the end, so the caller's layout is unchanged on every
    // error return.
    KitFrameLayout result;
    result.width = width;
    result.height = height;
    result.fourCC = code;
    // Bytes per sample and the chroma width divisor of the planar formats; one plane otherwise.
    int sampleBytes = 1;
    int chromaDivisor = 1;
    int packedBytes = 0;
    // The packed formats set packedBytes, which later selects the one-plane branch. Left at 0, it
    // means three planes; the default case covers ids 16, 18, 51 and 64, whose samples take two
    // bytes.
    switch (format->colorSpace) {
    case 5:
    case 4:
        packedBytes = 2 * width;
        break;
    case 47:
        packedBytes = 3 * width;
        break;
    case 71:
        packedBytes = 8 * width;
        break;
    case 10:
        packedBytes = v210LineStep(width);
        break;
    case 20:
        chromaDivisor = 2;
        break;
    case 14:
        break;
    default:
        sampleBytes = 2;
        break;
    }
    qint64 total = 0;
    if (packedBytes > 0) {
        result.planeCount = 1;
        result.strides[0] = stride0 > 0 ? stride0 : packedBytes;
        if (result.strides[0] < packedBytes)
            return KitBadDescription;
        result.planeHeights[0] = height;
        result.planeWidths[0] = width;
        total = qint64(result.strides[0]) * height;
    } else {
        // An odd width would lose its last chroma column in the division by 2, so it is refused.
        if (chromaDivisor == 2 && width % 2 != 0)
            return KitBadDescription;
        result.planeCount = 3;
        const int stride = stride0 > 0 ? stride0 : sampleBytes * width;
        if (stride < sampleBytes * width)
            return KitBadDescription;
        for (int i = 0; i < 3; ++i) {
            // For YV16 at 1920 x 1080 with stride0 0, the strides are 1920, 960 and 960, the
            // offsets 0, 2073600 and 3110400, and the total is 4147200 bytes.
            result.strides[i] = i == 0 ? stride : stride / chromaDivisor;
            result.planeOffsets[i] = int(total);
            result.planeHeights[i] = height;
            result.planeWidths[i] = i == 0 ? width : width / chromaDivisor;
            total += qint64(result.strides[i]) * height;
        }
    }
    // The sum is kept in 64 bits so that this test can see an overflow. It also covers the plane
    // offsets narrowed to int above, as none of them exceeds the total.
    if (total > INT_MAX)
        return KitBadDescription;
    result.totalSize = int(total);
    *layout = result;
    return KitOk;
}

// Offsets count from the start of each plane, not of the buffer. For an unknown FourCC the array
// is not written.
bool cropLayoutOffsets(int x, int y, quint32 code, int stride, int offsets[4])
{
    const qint64 s = stride;
    // Planes after the first share one offset, and entries past the plane count become 0.
    // Returning true lets each case below end in one statement.
    auto set = [&](qint64 p0, qint64 p1, int planes) {
        offsets[0] = int(p0);
        for (int i = 1; i < 4; ++i)
            offsets[i] = i < planes ? int(p1) : 0;
        return true;
    };
    // Reads four characters of each name, so a leading space as in " Y10" is part of the code.
    auto in = [code](std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (fourCC(n[0], n[1], n[2], n[3]) == code)
                return true;
        }
        return false;
    };
    // Some codes end in a number and not a letter, such as X, Y, Z followed by the byte 12, so
    // head and last byte are compared separately.
    const char last = char(code >> 24);
    const quint32 head = code & 0xFFFFFF;
    if (in({"CLJR", "GRAY", "Y211"}))
        return set(y * s + x, 0, 1);
    if (in({"YUY2", "UYVY", "YVYU", "YUYV", "VYUY", "YuYv", "UyVy", "R555", "R565", " Y09", " Y10", " Y11", " Y12",
            " Y13", " Y14", " Y15", " Y16"}))
        return set(y * s + 2 * x, 0, 1);
    if (in({"RGB3", "BGR3", "R24C"}) || (head == fourCC('X', 'Y', 'Z', 0) && last == 8))
        return set(y * s + 3 * x, 0, 1);
    if (in({"ARGB", "BGRA", "RGBA", "argb", "AYUV", "VUYA", "R32C", "BGR4", "Y410", "AB10", "AR10", "Y210", "Y216",
            "v216"})
        || (head == fourCC('D', 'P', 'X', 0) && last == 10))
        return set(y * s + 4 * x, 0, 1);
    if (head == fourCC('X', 'Y', 'Z', 0) && last == 12)
        return set(y * s + 6 * x, 0, 1);
    if (in({"A64L", "b64a", "Y416"}))
        return set(y * s + 8 * x, 0, 1);
    if (in({"B32F", "Y32F"}))
        return set(y * s + 16 * x, 0, 1);
    // Rounds up to a multiple of 128 bytes, which hold 48 pixels: x = 48 gives 128, while x = 49
    // gives 130 and then 256.
    if (code == fourCC('v', '2', '1', '0'))
        return set(y * s + (qint64(8) * x / 3 + 127) / 128 * 128, 0, 1);
    // Eight pixels share 12 bytes and x rounds up to the next group: 8 gives 12, 9 gives 24.
    if (in({"Y411", "Y41P"}))
        return set(y * s + 12 * ((x + 7) / 8), 0, 1);
    if (in({"I444", "YV24", "R24P"}) || (head == fourCC('P', 'X', 'Y', 0) && last == 8))
        return set(y * s + x, y * s + x, 3);
    if (in({"W409", "X409", "W410", "X410", "W411", "X411", "W412", "X412", "W413", "X413", "W414", "X414",
            "W415", "X415", "W416", "X416", "R27P", "R30P", "R33P", "R36P", "R39P", "R42P", "R45P", "R48P"})
        || (head == fourCC('P', 'X', 'Y', 0) && last >= 9 && last <= 16))
        return set(y * s + 2 * x, y * s + 2 * x, 3);
    if (head == fourCC('P', 'A', 'Y', 0) && last == 16)
        return set(y * s + 2 * x, y * s + 2 * x, 4);
    // Chroma is halved both ways. With stride 720, pixel (10, 4) is at 2890 in plane 0 and at 360
    // * 2 + 5 = 725 in the others.
    if (in({"I420", "IYUV", "YV12", "IMC2", "IMC4"}))
        return set(y * s + x, (s / 2) * (y / 2) + x / 2, 3);
    if (in({"I422", "YV16"}))
        return set(y * s + x, (s / 2) * y + x / 2, 3);
    // Half of x times two bytes a sample is x again, so the chroma term has no division.
    if (in({"W009", "X009", "W010", "X010", "W011", "X011", "W012", "X012", "W013", "X013", "W014", "X014", "W015",
            "X015", "W016", "X016"}))
        return set(y * s + 2 * x, (s / 2) * (y / 2) + x, 3);
    if (in({"W209", "X209", "W210", "X210", "W211", "X211", "W212", "X212", "W213", "X213", "W214", "X214", "W215",
            "X215", "W216", "X216"}))
        return set(y * s + 2 * x, (s / 2) * y + x, 3);
    if (in({"411P"}))
        return set(y * s + x, (s / 4) * y + x / 4, 3);
    if (in({"410P"}))
        return set(y * s + x, (s / 4) * (y / 2) + x / 4, 3);
    if (in({"YVU9", "YUV9"}))
        return set(y * s + x, (s / 4) * (y / 4) + x / 4, 3);
    if (in({"211P"}))
        return set(y * s + x / 2, (s / 2) * y + x / 4, 3);
    if (in({"NV12", "NV21"}))
        return set(y * s + x, (y / 2) * s + x, 2);
    if (in({"P010", "P016", "010P"}))
        return set(y * s + 2 * x, (y / 2) * s + 2 * x, 2);
    if (in({"P210", "P216", "210P"}))
        return set(y * s + 2 * x, y * s + 2 * x, 2);
    // Chroma pairs at full resolution take twice the luma bytes, so both the row and the column
    // part double.
    if (in({"NV24"}))
        return set(y * s + x, 2 * (y * s + x), 2);
    return false;
}

} // namespace Media::ColorSpaceKit
