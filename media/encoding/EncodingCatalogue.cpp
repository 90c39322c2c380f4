/*
 * Builds the fixed catalogue of media encodings from a compile-time table and answers lookups by
 * numeric id. Each row of plain values is turned into an Encoding the first time a lookup runs,
 * and the results then stay in one shared, read-only set of containers. Two views come from the
 * same rows: a full one behind the Encoding factory functions, and a narrower one for ids that
 * arrive from outside, which also holds the null encoding. Family names come from a second table
 * and are served by type number or as a sorted list. Unknown ids and types give
 * default-constructed values, not errors.
 */
#include "media/encoding/EncodingPrivate.h"

#include <QtCore/QHash>
#include <QtCore/QMap>

#include <algorithm>
#include <iterator>

namespace Media {

namespace EncodingCatalogueTable {

// Picture size as a row spells it, kept to plain integers so that the whole table can be a
// compile-time constant. dataOf turns it into a Geometry at run time, or leaves the geometry alone
// when the size is open.
struct Frame
{
    // Signed because a negative width is the marker for an open size. dataOf tests this field
    // alone, so a row with a real width must also carry a real height.
    qint16 width;
    qint16 height;
    // Lines stored above the picture, outside the display window.
    qint16 extraTopLines;
};

// The size comes from the file.
constexpr Frame Open = {-1, -1, 0};
// Shorthand that lets a row leave out the extra lines when there are none: frame(1920, 1080) gives
// {1920, 1080, 0} and frame(720, 576, 32) gives {720, 576, 32}. Arguments become qint16 on the way
// in, before the braces could reject a narrowing, so sizes must stay within 32767. A width of
// 40000 would typically arrive as -25536, and dataOf would then take the size as open.
constexpr Frame frame(qint16 width, qint16 height, qint16 extraTopLines = 0)
{
    return {width, height, extraTopLines};
}

// These numbers are passed on unchanged to Dominance in dataOf, so Prog, Top and Bottom must keep
// the values that type expects and cannot be renumbered freely. That is why they are written out
// and why 2 is skipped. NoDom never gets that far: dataOf tests for it and leaves the field as
// newPrivate set it.
enum DominanceColumn : qint8 { NoDom = 0, Prog = 1, Top = 3, Bottom = 4 };
// Unlike the dominance column, these values stay inside this table: dataOf compares them by name
// and picks the matching AspectRatio. Their numbers therefore don't matter, but a further ratio
// needs its own branch there, or it would be treated like NoAspect.
enum AspectColumn : qint8 { NoAspect, A16x9, A4x3 };
// Stands for a rate that is not fixed by the encoding. dataOf stores rates from 0 upwards, so the
// marker has to be negative.
constexpr double NoRate = -1;
// Differs from a frame size of 0. With NoBytes the field keeps what newPrivate gave it, while 0 is
// written into the data, as the rows for 2601 to 2604 and 2606 do.
constexpr qint32 NoBytes = -1;

// One catalogue entry as written in the table. Rows are filled by position, so the order of the
// fields is part of the table's format: a field added in the middle shifts the values of the rows
// below. New fields belong at the end with a default, which lets existing rows stay as they are.
// To reach a late field a row must spell out those before it, as row 400 does with NoBytes, 0 and
// true ahead of its two extra codes.
struct Row
{
    // Key of the entry in both lookup containers, so it must be unique across the table, and it
    // must not be 0, which the registry reserves for the null encoding. Rows may stand in any
    // order: 1110 comes before 1107, and the registry sorts by id anyway.
    qint32 id;
    // Holds an Encoding::Type value as a plain number, the same kind of number that keys the
    // family names.
    qint32 type;
    // Not a key: "mpeg4" is shared by 1300 and by 2750, 2751 and 2752, so a search by this name
    // could not tell them apart. The text is read as Latin-1.
    const char* internalName;
    // Display text, which may repeat too: 102 and 107 are both "DVCPRO100 1080i" although their
    // frame widths are 1280 and 1440.
    const char* name;
    Frame frame;
    // Has no "not set" marker that dataOf would skip. Rows without one fixed packing, such as the
    // still image formats, say invalid, and that value is stored like the others.
    PixelPacking packing;
    DominanceColumn dominance;
    // Fills all three code fields unless code25 and code2997 name their own.
    const char* code;
    // In Mbit/s, with fractions allowed: the 800Kb proxies have 0.8, and the 15:1 JFIF rows have
    // 170.0 / 15, about 11.33. The divisions are written with 170.0 so that they are done in
    // floating point; 170 / 15 in integers would give 11.
    double bitRate;
    AspectColumn aspect;
    // Size of one compressed frame where the encoding fixes it. It goes with the frame format and
    // quality, not with the bit rate alone: 901 and 903 both have 917504 bytes, yet run at 185 and
    // 220 Mbit/s because one is 1080i50 and the other 1080i60.
    qint32 frameBytes = NoBytes;
    // Copied into the data as it stands. The four ProRes 422 rows, 1200 to 1203, set it to 2, and
    // the remaining rows have 0.
    qint32 colourRange = 0;
    // A few entries exist only through their factories.
    bool registered = true;
    // Null means "same as code". A row that needs only code2997 would still have to pass nullptr
    // here, because the fields are filled by position.
    const char* code25 = nullptr;
    const char* code2997 = nullptr;
};

using P = PixelPacking;
using T = Encoding::Type;
// Local names for the packings, so that a row can say yuv422p without a prefix. The enclosing
// namespace keeps short names such as rgb, mono and invalid from spreading into Media. A row that
// needs a packing not listed here needs a constant for it first.
constexpr P invalid = P::invalid, yuv411p = P::yuv411p, yuv420 = P::yuv420, yuv420p = P::yuv420p, yuv422 = P::yuv422,
            yuvmatrox422_10 = P::yuvmatrox422_10, yuv422p = P::yuv422p, yuv444p = P::yuv444p,
            yuv444p12 = P::yuv444p12, rgb = P::rgb, rgb555le = P::rgb555le, rgba = P::rgba, uyvy422 = P::uyvy422,
            uyvy10 = P::uyvy10, rgbaja10 = P::rgbaja10, argb = P::argb, bgra = P::bgra, rgbpal8 = P::rgbpal8,
            mono = P::mono, bayer = P::bayer, rgb16 = P::rgb16, yuv422_12 = P::yuv422_12, rgb48_10 = P::rgb48_10,
            rgb48_12 = P::rgb48_12;
// The same shorthand for the encoding types. A row stores its type as a qint32 inside braces,
// which works because these values convert to an integer without a cast; a scoped enum would need
// one in each row.
constexpr T AvidUncompressed = T::AvidUncompressed, AvidPackedCodec = T::AvidPackedCodec,
            QuickTimeUncompressed = T::QuickTimeUncompressed, AjaUncompressed = T::AjaUncompressed,
            MatroxUncompressed = T::MatroxUncompressed, Jfif = T::Jfif, Dv = T::Dv, Imx = T::Imx, DnxHd = T::DnxHd,
            Mpeg1 = T::Mpeg1, Xdcam = T::Xdcam, AvcIntra = T::AvcIntra, Xavc = T::Xavc, ProRes = T::ProRes,
            Mpeg4 = T::Mpeg4, H264 = T::H264, Rle = T::Rle, Wmv = T::Wmv, Mjpg = T::Mjpg, Svq3 = T::Svq3,
            MiscAvCodec = T::MiscAvCodec, CineForm = T::CineForm, R3d = T::R3d, AvidProxy = T::AvidProxy,
            DnxHr = T::DnxHr, Cineon = T::Cineon, Dpx = T::Dpx, Dng = T::Dng, OpenExr = T::OpenExr,
            ArriRaw = T::ArriRaw, Bmp = T::Bmp, Png = T::Png, Jpeg = T::Jpeg, Jpeg2000 = T::Jpeg2000, Tiff = T::Tiff,
            Mpeg4Proxy = T::Mpeg4Proxy, UncompressedYuv422Planar = T::UncompressedYuv422Planar,
            UncompressedYuv444Planar = T::UncompressedYuv444Planar, DnxHdx = T::DnxHdx,
            BlackmagicRaw = T::BlackmagicRaw, Hevc = T::Hevc, UncompressedYuv420Planar = T::UncompressedYuv420Planar,
            SpeedHq = T::SpeedHq;

// Every entry of the catalogue, by family. The JFIF bit rates are 170 Mbit/s divided by the ratio.
constexpr Row rows[] = {
    // DV
    {100, Dv, "dv25 ntsc", "DVCPRO25 NTSC", frame(720, 480), yuv411p, Bottom, "dvpn", 25, A4x3},
    {101, Dv, "dv50 ntsc", "DVCPRO50 NTSC", frame(720, 480), yuv422p, Bottom, "dv5n", 50, A4x3},
    {102, Dv, "dv100 ntsc 1080i", "DVCPRO100 1080i", frame(1280, 1080), yuv422p, Top, "dvh6", 100, A16x9},
    {103, Dv, "dv100 ntsc 720p", "DVCPRO100 720p", frame(960, 720), yuv422p, Prog, "dvhp", 100, A16x9},
    {104, Dv, "dv25 pal consumer", "DV25 4:2:0 PAL", frame(720, 576), yuv420p, Bottom, "dvcp", 25, A4x3},
    {105, Dv, "dv25 pal pro", "DVCPRO25 PAL", frame(720, 576), yuv411p, Bottom, "dvpp", 25, A4x3},
    {106, Dv, "dv50 pal", "DVCPRO50 PAL", frame(720, 576), yuv422p, Bottom, "dv5p", 50, A4x3},
    {107, Dv, "dv100 pal 1080i", "DVCPRO100 1080i", frame(1440, 1080), yuv422p, Top, "dvh5", 100, A16x9},
    {108, Dv, "dv100 pal 720p", "DVCPRO100 720p", frame(960, 720), yuv422p, Prog, "dvhq", 100, A16x9},
    {109, Dv, "dv100 pal 1080p", "DVCPRO100 1080p", frame(1440, 1080), yuv422p, Prog, "dvh2", 100, A16x9},
    {110, Dv, "dv100 ntsc 1080p", "DVCPRO100 1080p", frame(1280, 1080), yuv422p, Prog, "dvh3", 100, A16x9},
    {150, Dv, "misc dv", "DV", Open, yuv420p, NoDom, "", NoRate, NoAspect},
    {151, Dv, "misc dv 100", "DV100", Open, yuv420p, NoDom, "", NoRate, A16x9, NoBytes, 0, false},
    {152, Dv, "dvcprohd 720p", "DVCPRO HD 720p", frame(960, 720), yuv422p, Prog, "dvhp", NoRate, A16x9},
    // IMX
    {200, Imx, "imx50 pal", "IMX50 PAL", frame(720, 576, 32), yuv422p, Top, "mx5p", 50, A4x3},
    {201, Imx, "imx50 ntsc", "IMX50 NTSC", frame(720, 480, 32), yuv422p, Top, "mx5n", 50, A4x3},
    {202, Imx, "imx40 pal", "IMX40 PAL", frame(720, 576, 32), yuv422p, Top, "mx4p", 40, A4x3},
    {203, Imx, "imx40 ntsc", "IMX40 NTSC", frame(720, 480, 32), yuv422p, Top, "mx4n", 40, A4x3},
    {204, Imx, "imx30 pal", "IMX30 PAL", frame(720, 576, 32), yuv422p, Top, "mx3p", 30, A4x3},
    {205, Imx, "imx30 ntsc", "IMX30 NTSC", frame(720, 480, 32), yuv422p, Top, "mx3n", 30, A4x3},
    // XDCAM and MPEG-2
    {400, Xdcam, "xdcam-hd/ex sp 420 cbr 1080i", "XDCAM-HD/EX 25Mb 1080i", frame(1440, 1080), yuv420p, Top, "", 25, A16x9, NoBytes, 0, true, "hdv3", "hdv2"},
    {401, Xdcam, "xdcam-hd/ex sp 420 cbr 1080p", "XDCAM-HD/EX 25Mb 1080p", frame(1440, 1080), yuv420p, Prog, "", 25, A16x9, NoBytes, 0, true, "hdv7", "hdv8"},
    {402, Xdcam, "xdcam-hd/ex sp 420 cbr 720p", "XDCAM-HD/EX 25Mb 720p", frame(1280, 720), yuv420p, Prog, "", 25, A16x9},
    {403, Xdcam, "xdcam-hd hq 420 vbr 1080i", "XDCAM-HD 35Mb 1080i", frame(1440, 1080), yuv420p, Top, "", 35, A16x9, NoBytes, 0, true, "xdv3", "xdv2"},
    {404, Xdcam, "xdcam-hd hq 420 vbr 1080p", "XDCAM-HD 35Mb 1080p", frame(1440, 1080), yuv420p, Prog, "", 35, A16x9, NoBytes, 0, true, "xdv7", "xdv8"},
    {405, Xdcam, "xdcam-hd 422 cbr 1080i", "XDCAM-HD 50Mb 1080i", frame(1920, 1080), yuv422p, Top, "", 50, A16x9, NoBytes, 0, true, "xd5c", "xd5b"},
    {406, Xdcam, "xdcam-hd 422 cbr 1080p", "XDCAM-HD 50Mb 1080p", frame(1920, 1080), yuv422p, Prog, "", 50, A16x9, NoBytes, 0, true, "xd5e", "xd5f"},
    {407, Xdcam, "xdcam-hd 422 cbr 720p", "XDCAM-HD 50Mb 720p", frame(1280, 720), yuv422p, Prog, "", 50, A16x9},
    {408, Xdcam, "xdcam-ex hq 420 vbr 1080i", "XDCAM-EX 35Mb 1080i", frame(1920, 1080), yuv420p, Top, "", 35, A16x9, NoBytes, 0, true, "xdvc", "xdvb"},
    {409, Xdcam, "xdcam-ex hq 420 vbr 1080p", "XDCAM-EX 35Mb 1080p", frame(1920, 1080), yuv420p, Prog, "", 35, A16x9, NoBytes, 0, true, "xdve", "xdvf"},
    {410, Xdcam, "xdcam-ex hq 420 vbr 720p", "XDCAM-EX 35Mb 720p", frame(1280, 720), yuv420p, Prog, "", 35, A16x9},
    {500, Xdcam, "mpeg2 generic 420 long-gop pal sd", "MPEG2 420 PAL", frame(720, 576), yuv420p, Top, "", NoRate, A4x3},
    {501, Xdcam, "mpeg2 generic 420 long-gop ntsc sd", "MPEG2 420 NTSC", frame(720, 480), yuv420p, Bottom, "", NoRate, A4x3},
    {502, Xdcam, "mpeg2 generic 422 long-gop pal sd", "MPEG2 422 PAL", frame(720, 576), yuv422p, Top, "", NoRate, A4x3},
    {503, Xdcam, "mpeg2 generic 422 long-gop ntsc sd", "MPEG2 422 NTSC", frame(720, 480), yuv422p, Bottom, "", NoRate, A4x3},
    {504, Xdcam, "misc mpeg2", "MPEG2", Open, yuv420p, NoDom, "", NoRate, NoAspect},
    {511, Xdcam, "mpeg2 422I cbr 1080i", "MPEG-2 I-frame 100Mb 1080i", frame(1920, 1080), yuv422p, Top, "", 100, A16x9},
    {512, Xdcam, "mpeg2 422I cbr 1080p", "MPEG-2 I-frame 100Mb 1080p", frame(1920, 1080), yuv422p, Prog, "", 100, A16x9},
    {513, Xdcam, "mpeg2 422I cbr 720p", "MPEG-2 I-frame 100Mb 720p", frame(1280, 720), yuv422p, Prog, "", 100, A16x9},
    // AVC-Intra and XAVC
    {1100, AvcIntra, "avc50 1080i", "AVC-intra 50Mb 1080i", frame(1440, 1080), yuv420p, Top, "", 50, A16x9},
    {1101, AvcIntra, "avc50 1080p", "AVC-intra 50Mb 1080p", frame(1440, 1080), yuv420p, Prog, "", 50, A16x9},
    {1102, AvcIntra, "avc50 720p", "AVC-intra 50Mb 720p", frame(960, 720), yuv420p, Prog, "", 50, A16x9},
    {1103, AvcIntra, "avc100 1080i", "AVC-intra 100Mb 1080i", frame(1920, 1080), yuv422p, Top, "", 100, A16x9},
    {1104, AvcIntra, "avc100 1080p", "AVC-intra 100Mb 1080p", frame(1920, 1080), yuv422p, Prog, "", 100, A16x9},
    {1105, AvcIntra, "avc100 720p", "AVC-intra 100Mb 720p", frame(1280, 720), yuv422p, Prog, "", 100, A16x9},
    {1106, AvcIntra, "avc high", "AVC High 422 Intra", Open, yuv422p, Prog, "", NoRate, NoAspect},
    {1110, AvcIntra, "avc high 444", "AVC High 444 Intra", Open, yuv444p, Prog, "", NoRate, NoAspect},
    {1107, Xavc, "xavclong50 1080i", "AVC High 422 Long 1080i", frame(1920, 1080), yuv422p, Top, "", 50, A16x9},
    {1108, Xavc, "xavclong50 1080p", "AVC High 422 Long 1080p", frame(1920, 1080), yuv422p, Prog, "", 50, A16x9},
    {1109, Xavc, "avc long high", "AVC High 420 Long", Open, yuv420p, Prog, "", NoRate, NoAspect},
    // JFIF compression ratios
    {1000, Jfif, "2 to 1 ntsc interlaced", "2:1", frame(720, 480, 16), rgb, Bottom, "", 170.0 / 2, A4x3},
    {1001, Jfif, "2 to 1 pal interlaced", "2:1", frame(720, 576, 16), rgb, Top, "", 170.0 / 2, A4x3},
    {1002, Jfif, "3 to 1 ntsc interlaced", "3:1", frame(720, 480, 16), rgb, Bottom, "", 170.0 / 3, A4x3},
    {1003, Jfif, "3 to 1 pal interlaced", "3:1", frame(720, 576, 16), rgb, Top, "", 170.0 / 3, A4x3},
    {1004, Jfif, "10 to 1 ntsc interlaced", "10:1", frame(720, 480, 16), rgb, Bottom, "", 170.0 / 10, A4x3},
    {1005, Jfif, "10 to 1 pal interlaced", "10:1", frame(720, 576, 16), rgb, Top, "", 170.0 / 10, A4x3},
    {1006, Jfif, "20 to 1 ntsc interlaced", "20:1", frame(720, 480, 16), rgb, Bottom, "", 170.0 / 20, A4x3},
    {1007, Jfif, "20 to 1 pal interlaced", "20:1", frame(720, 576, 16), rgb, Top, "", 170.0 / 20, A4x3},
    {1008, Jfif, "15 to 1 ntsc", "15:1s NTSC", frame(352, 240, 8), rgb, Prog, "", 170.0 / 15, A4x3},
    {1009, Jfif, "15 to 1 pal", "15:1s PAL", frame(352, 288, 8), rgb, Prog, "", 170.0 / 15, A4x3},
    {1010, Jfif, "4 to 1 ntsc", "4:1s NTSC", frame(352, 240, 8), rgb, Prog, "", 170.0 / 4, A4x3},
    {1011, Jfif, "4 to 1 pal", "4:1s PAL", frame(352, 288, 8), rgb, Prog, "", 170.0 / 4, A4x3},
    {1012, Jfif, "2 to 1 ntsc", "2:1p NTSC", frame(720, 480, 16), rgb, Prog, "", 170.0 / 2, A4x3},
    {1013, Jfif, "2 to 1 pal", "2:1p PAL", frame(720, 576, 16), rgb, Prog, "", 170.0 / 2, A4x3},
    {1014, Jfif, "28 to 1 ntsc", "28:1p NTSC", frame(720, 480, 16), rgb, Prog, "", 170.0 / 28, A4x3},
    {1015, Jfif, "28 to 1 pal", "28:1p PAL", frame(720, 576, 16), rgb, Prog, "", 170.0 / 28, A4x3},
    {1016, Jfif, "35 to 1 ntsc", "35:1p NTSC", frame(720, 480, 16), rgb, Prog, "", 170.0 / 35, A4x3},
    {1017, Jfif, "35 to 1 pal", "35:1p PAL", frame(720, 576, 16), rgb, Prog, "", 170.0 / 35, A4x3},
    {1018, Jfif, "3 to 1 ntsc", "3:1p NTSC", frame(720, 480, 16), rgb, Prog, "", 170.0 / 3, A4x3},
    {1019, Jfif, "3 to 1 pal", "3:1p PAL", frame(720, 576, 16), rgb, Prog, "", 170.0 / 3, A4x3},
    {1020, Jfif, "14 to 1 ntsc", "14:1p NTSC", frame(720, 480, 16), rgb, Prog, "", 170.0 / 14, A4x3},
    {1021, Jfif, "14 to 1 pal", "14:1p PAL", frame(720, 576, 16), rgb, Prog, "", 170.0 / 14, A4x3},
    {1910, Jfif, "jpeg_video", "JPEG", Open, yuv422p, Prog, "jpeg", NoRate, NoAspect},
    // Avid uncompressed and packed
    {801, AvidUncompressed, "avid uncompressed pal sd interlaced", "1:1 8bit PAL", frame(720, 576, 16), uyvy422, Top, "", 170, A4x3},
    {802, AvidUncompressed, "avid uncompressed pal sd progressive", "1:1p 8bit PAL progressive", frame(720, 576, 16), uyvy422, Prog, "", 170, A4x3},
    {803, AvidUncompressed, "avid uncompressed ntsc sd interlaced", "1:1 8bit NTSC", frame(720, 480, 16), uyvy422, Bottom, "", 170, A4x3},
    {804, AvidUncompressed, "avid uncompressed ntsc sd progressive", "1:1p 8bit NTSC progressive", frame(720, 480, 16), uyvy422, Prog, "", 170, A4x3},
    {805, AvidUncompressed, "avid uncompressed 720p", "1:1 8bit 720p", frame(1280, 720), uyvy422, Prog, "", NoRate, A16x9},
    {806, AvidUncompressed, "avid uncompressed 1080i", "1:1 8bit 1080i", frame(1920, 1080), uyvy422, Top, "", NoRate, A16x9},
    {807, AvidUncompressed, "avid uncompressed 1080p", "1:1 8bit 1080p", frame(1920, 1080), uyvy422, Prog, "", NoRate, A16x9},
    {851, AvidUncompressed, "avid uncompressed 10-bit pal interlaced", "1:1 10bit PAL", frame(720, 576, 16), uyvy422, Top, "", NoRate, A4x3},
    {852, AvidUncompressed, "avid uncompressed 10-bit pal progressive", "1:1 10bit PAL progressive", frame(720, 576, 16), uyvy422, Prog, "", NoRate, A4x3},
    {853, AvidUncompressed, "avid uncompressed 10-bit ntsc interlaced", "1:1 10bit NTSC", frame(720, 480, 16), uyvy422, Top, "", NoRate, A4x3},
    {854, AvidUncompressed, "avid uncompressed 10-bit ntsc progressive", "1:1 10bit NTSC progressive", frame(720, 480, 16), uyvy422, Prog, "", NoRate, A4x3},
    {855, AvidUncompressed, "avid uncompressed 10-bit 720p", "1:1 10bit 720p", frame(1280, 720), uyvy422, Prog, "", NoRate, A16x9},
    {856, AvidUncompressed, "avid uncompressed 10-bit 1080i", "1:1 10bit 1080i", frame(1920, 1080), uyvy422, Top, "", NoRate, A16x9},
    {857, AvidUncompressed, "avid uncompressed 10-bit 1080p", "1:1 10bit 1080p", frame(1920, 1080), uyvy422, Prog, "", NoRate, A16x9},
    {2700, AvidUncompressed, "uncompressed 16 bit", "Sony RAW SQ", Open, rgb16, NoDom, "", NoRate, NoAspect},
    {861, AvidPackedCodec, "avid packed 10-bit pal interlaced", "Avid Packed Codec PAL", frame(720, 576, 16), uyvy422, Top, "", NoRate, A4x3},
    {862, AvidPackedCodec, "avid packed 10-bit pal progressive", "Avid Packed Codec PAL progressive", frame(720, 576, 16), uyvy422, Prog, "", NoRate, A4x3},
    {863, AvidPackedCodec, "avid packed 10-bit ntsc interlaced", "Avid Packed Codec NTSC", frame(720, 480, 16), uyvy422, Top, "", NoRate, A4x3},
    {864, AvidPackedCodec, "avid packed 10-bit ntsc progressive", "Avid Packed Codec NTSC progressive", frame(720, 480, 16), uyvy422, Prog, "", NoRate, A4x3},
    {865, AvidPackedCodec, "avid packed 10-bit 720p", "Avid Packed Codec 720p", frame(1280, 720), uyvy422, Prog, "", NoRate, A16x9},
    {866, AvidPackedCodec, "avid packed 10-bit 1080i", "Avid Packed Codec 1080i", frame(1920, 1080), uyvy422, Top, "", NoRate, A16x9},
    {867, AvidPackedCodec, "avid packed 10-bit 1080p", "Avid Packed Codec 1080p", frame(1920, 1080), uyvy422, Prog, "", NoRate, A16x9},
    // Avid H.264 proxies
    {2525, AvidProxy, "ap_800_pal", "Avid H.264 Proxy 800Kb PAL MXF", frame(352, 288), yuv420, Prog, "", 0.8, NoAspect},
    {2526, AvidProxy, "ap_1500_pal", "Avid H.264 Proxy 1500Kb PAL MXF", frame(352, 288), yuv420, Prog, "", 1.5, NoAspect},
    {2527, AvidProxy, "ap_800_ntsc", "Avid H.264 Proxy 800Kb NTSC MXF", frame(352, 240), yuv420, Prog, "", 0.8, NoAspect},
    {2528, AvidProxy, "ap_1500_ntsc", "Avid H.264 Proxy 1500Kb NTSC MXF", frame(352, 240), yuv420, Prog, "", 1.5, NoAspect},
    {2529, AvidProxy, "ap_800_1080i5994", "Avid H.264 Proxy 800Kb 1080i5994 MXF", frame(480, 270), yuv420, Prog, "", 0.8, NoAspect},
    {2530, AvidProxy, "ap_2000_1080i5994", "Avid H.264 Proxy 2000Kb 1080i5994 MXF", frame(480, 270), yuv420, Prog, "", 2, NoAspect},
    {2531, AvidProxy, "ap_800_1080i50", "Avid H.264 Proxy 800Kb 1080i50 MXF", frame(480, 270), yuv420, Prog, "", 0.8, NoAspect},
    {2532, AvidProxy, "ap_2000_1080i50", "Avid H.264 Proxy 2000Kb 1080i50 MXF", frame(480, 270), yuv420, Prog, "", 2, NoAspect},
    {2533, AvidProxy, "ap_800_720p50", "Avid H.264 Proxy 800Kb 720p50 MXF", frame(320, 180), yuv420, Prog, "", 0.8, NoAspect},
    {2534, AvidProxy, "ap_2000_720p50", "Avid H.264 Proxy 2000Kb 720p50 MXF", frame(320, 360), yuv420, Prog, "", 2, NoAspect},
    {2535, AvidProxy, "ap_800_720p5994", "Avid H.264 Proxy 800Kb 720p5994 MXF", frame(320, 180), yuv420, Prog, "", 0.8, NoAspect},
    {2536, AvidProxy, "ap_2000_720p5994", "Avid H.264 Proxy 2000Kb 720p5994 MXF", frame(320, 360), yuv420, Prog, "", 2, NoAspect},
    {2537, AvidProxy, "ap_800_1080p23976", "Avid H.264 Proxy 800Kb 1080p23976 MXF", frame(480, 270), yuv420, Prog, "", 0.8, NoAspect},
    {2538, AvidProxy, "ap_800_1080p25", "Avid H.264 Proxy 800Kb 1080p25 MXF", frame(480, 270), yuv420, Prog, "", 0.8, NoAspect},
    {2539, AvidProxy, "ap_800_1080p2997", "Avid H.264 Proxy 800Kb 1080p2997 MXF", frame(480, 270), yuv420, Prog, "", 0.8, NoAspect},
    {2540, AvidProxy, "ap_800_720p23976", "Avid H.264 Proxy 800Kb 720p23976 MXF", frame(320, 180), yuv420, Prog, "", 0.8, NoAspect},
    {2541, AvidProxy, "ap_800_720p25", "Avid H.264 Proxy 800Kb 720p25 MXF", frame(320, 180), yuv420, Prog, "", 0.8, NoAspect},
    {2542, AvidProxy, "ap_800_720p2997", "Avid H.264 Proxy 800Kb 720p2997 MXF", frame(320, 180), yuv420, Prog, "", 0.8, NoAspect},
    // DNxHD and DNxHD 10-bit
    {900, DnxHd, "dnxhd", "DNxHD", Open, yuv422p, NoDom, "AVdn", NoRate, A16x9},
    {901, DnxHd, "dnx 185mbit 1080i50", "DNxHD 185 1080i", frame(1920, 1080), yuv422p, Top, "AVdn", 185, A16x9, 917504},
    {902, DnxHd, "dnx 120mbit 1080i50", "DNxHD 120 1080i", frame(1920, 1080), yuv422p, Top, "AVdn", 120, A16x9, 606208},
    {903, DnxHd, "dnx 220mbit 1080i60", "DNxHD 220 1080i", frame(1920, 1080), yuv422p, Top, "AVdn", 220, A16x9, 917504},
    {904, DnxHd, "dnx 145mbit 1080i60", "DNxHD 145 1080i", frame(1920, 1080), yuv422p, Top, "AVdn", 145, A16x9, 606208},
    {905, DnxHd, "dnx 175mbit 1080p23976", "DNxHD 175 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 175, A16x9, 917504},
    {906, DnxHd, "dnx 115mbit 1080p23976", "DNxHD 115 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 115, A16x9, 606208},
    {907, DnxHd, "dnx 36mbit 1080p23976", "DNxHD 36 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 36, A16x9, 188416},
    {908, DnxHd, "dnx 185mbit 1080p25", "DNxHD 185 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 185, A16x9, 917504},
    {909, DnxHd, "dnx 120mbit 1080p25", "DNxHD 120 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 120, A16x9, 606208},
    {910, DnxHd, "dnx 36mbit 1080p25", "DNxHD 36 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 36, A16x9, 188416},
    {911, DnxHd, "dnx 220mbit 1080p30", "DNxHD 220 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 220, A16x9, 917504},
    {912, DnxHd, "dnx 145mbit 1080p30", "DNxHD 145 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 145, A16x9, 606208},
    {913, DnxHd, "dnx 45mbit 1080p30", "DNxHD 45 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 45, A16x9, 188416},
    {914, DnxHd, "dnx 90mbit 720p23976", "DNxHD 90 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 90, A16x9, 458752},
    {915, DnxHd, "dnx 60mbit 720p23976", "DNxHD 60 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 60, A16x9, 303104},
    {916, DnxHd, "dnx 90mbit 720p25", "DNxHD 90 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 90, A16x9, 458752},
    {917, DnxHd, "dnx 60mbit 720p25", "DNxHD 60 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 60, A16x9, 303104},
    {918, DnxHd, "dnx 110mbit 720p30", "DNxHD 110 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 110, A16x9, 458752},
    {919, DnxHd, "dnx 75mbit 720p30", "DNxHD 75 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 75, A16x9, 303104},
    {920, DnxHd, "dnx 175mbit 720p50", "DNxHD 175 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 175, A16x9, 458752},
    {921, DnxHd, "dnx 115mbit 720p50", "DNxHD 115 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 115, A16x9, 303104},
    {922, DnxHd, "dnx 220mbit 720p60", "DNxHD 220 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 220, A16x9, 458752},
    {923, DnxHd, "dnx 145mbit 720p60", "DNxHD 145 720p", frame(1280, 720), yuv422p, Prog, "AVdn", 145, A16x9, 303104},
    {924, DnxHd, "dnx 240mbit 1080p50", "DNxHD 240 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 240, A16x9, 606208},
    {925, DnxHd, "dnx 75mbit 1080p50", "DNxHD 75 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 75, A16x9, 188416},
    {926, DnxHd, "dnx 90mbit 1080p60", "DNxHD 90 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 90, A16x9, 188416},
    {930, DnxHdx, "dnx 185Xmbit 1080i50", "DNxHD 185X 10-bit 1080i", frame(1920, 1080), uyvy10, Top, "AVdx", 185, A16x9, 917504},
    {931, DnxHdx, "dnx 220Xmbit 1080i60", "DNxHD 220X 10-bit 1080i", frame(1920, 1080), uyvy10, Top, "AVdx", 220, A16x9, 917504},
    {932, DnxHdx, "dnx 175Xmbit 1080p23976", "DNxHD 175X 10-bit 1080p", frame(1920, 1080), uyvy10, Prog, "AVdx", 175, A16x9, 917504},
    {933, DnxHdx, "dnx 185Xmbit 1080p25", "DNxHD 185X 10-bit 1080p", frame(1920, 1080), uyvy10, Prog, "AVdx", 185, A16x9, 917504},
    {934, DnxHdx, "dnx 220Xmbit 1080p30", "DNxHD 220X 10-bit 1080p", frame(1920, 1080), uyvy10, Prog, "AVdx", 220, A16x9, 917504},
    {935, DnxHdx, "dnx 90Xmbit 720p23976", "DNxHD 90X 10-bit 720p", frame(1280, 720), uyvy10, Prog, "AVdx", 90, A16x9, 458752},
    {936, DnxHdx, "dnx 90Xmbit 720p25", "DNxHD 90X 10-bit 720p", frame(1280, 720), uyvy10, Prog, "AVdx", 90, A16x9, 458752},
    {937, DnxHdx, "dnx 110Xmbit 720p30", "DNxHD 110X 10-bit 720p", frame(1280, 720), uyvy10, Prog, "AVdx", 110, A16x9, 458752},
    {938, DnxHdx, "dnx 175Xmbit 720p50", "DNxHD 175X 10-bit 720p", frame(1280, 720), uyvy10, Prog, "AVdx", 175, A16x9, 458752},
    {939, DnxHdx, "dnx 220Xmbit 720p60", "DNxHD 220X 10-bit 720p", frame(1280, 720), uyvy10, Prog, "AVdx", 220, A16x9, 458752},
    {940, DnxHd, "dnx 440mbit 1080p60", "DNxHD 440 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 440, A16x9, 917504},
    {941, DnxHdx, "dnx 440Xmbit 1080p60", "DNxHD 440X 10-bit 1080p", frame(1920, 1080), uyvy10, Prog, "AVdx", 440, A16x9, 917504},
    {942, DnxHd, "dnx 85mbit tr 1080p25", "DNxHD 85 TR 1080p", frame(1440, 1080), yuv422p, Prog, "AVdn", 85, A16x9, 417792},
    {943, DnxHd, "dnx 100mbit tr 1080p30", "DNxHD 100 TR 1080p", frame(1440, 1080), yuv422p, Prog, "AVdn", 100, A16x9, 417792},
    {944, DnxHd, "dnx 290mbit 1080p60", "DNxHD 290 1080p", frame(1920, 1080), yuv422p, Prog, "AVdn", 290, A16x9, 606208},
    {945, DnxHd, "dnx 165mbit tr 1080p50", "DNxHD 165 TR 1080p", frame(1440, 1080), yuv422p, Prog, "AVdn", 165, A16x9, 417792},
    {946, DnxHd, "dnx 200mbit tr 1080p60", "DNxHD 200 TR 1080p", frame(1440, 1080), yuv422p, Prog, "AVdn", 200, A16x9, 417792},
    {947, DnxHd, "dnx 80mbit tr 1080p23976", "DNxHD 80 TR 1080p", frame(1440, 1080), yuv422p, Prog, "AVdn", 80, A16x9, 417792},
    {948, DnxHd, "dnx 85mbit 1080i50", "DNxHD 85 TR 1080i", frame(1440, 1080), yuv422p, Top, "AVdn", 85, A16x9, 417792},
    {949, DnxHd, "dnx 100mbit 1080i60", "DNxHD 100 TR 1080i", frame(1440, 1080), yuv422p, Top, "AVdn", 100, A16x9, 417792},
    {950, DnxHd, "dnx 100mbit 720p60", "DNxHD 100 TR 720p", frame(960, 720), yuv422p, Prog, "AVdn", 100, A16x9, 212992},
    {951, DnxHd, "dnx 85mbit 720p50", "DNxHD 85 TR 720p", frame(960, 720), yuv422p, Prog, "AVdn", 85, A16x9, 212992},
    {952, DnxHd, "dnx 50mbit 720p30", "DNxHD 50 TR 720p", frame(960, 720), yuv422p, Prog, "AVdn", 50, A16x9, 212992},
    {953, DnxHd, "dnx 45mbit 720p25", "DNxHD 45 TR 720p", frame(960, 720), yuv422p, Prog, "AVdn", 45, A16x9, 212992},
    {954, DnxHd, "dnx 40mbit 720p23976", "DNxHD 40 TR 720p", frame(960, 720), yuv422p, Prog, "AVdn", 40, A16x9, 212992},
    {955, DnxHdx, "dnx 175Xmbit 1080p24", "DNxHD 175X 10-bit 1080p", frame(1920, 1080), uyvy10, Prog, "AVdx", 175, A16x9, 917504},
    {956, DnxHdx, "dnx 220Xmbit 1080p2997", "DNxHD 220X 10-bit 1080p", frame(1920, 1080), uyvy10, Prog, "AVdx", 220, A16x9, 917504},
    {957, DnxHdx, "dnx 110Xmbit 720p2997", "DNxHD 110X 10-bit 720p", frame(1280, 720), uyvy10, Prog, "AVdx", 110, A16x9, 458752},
    {958, DnxHdx, "dnx 220Xmbit 720p5994", "DNxHD 220X 10-bit 720p", frame(1280, 720), uyvy10, Prog, "AVdx", 220, A16x9, 458752},
    // DNxHR
    {2601, DnxHr, "dnxhr lb", "DNxHR LB", Open, yuv422p, Prog, "", NoRate, NoAspect, 0},
    {2602, DnxHr, "dnxhr sq", "DNxHR SQ", Open, yuv422p, Prog, "", NoRate, NoAspect, 0},
    {2603, DnxHr, "dnxhr hq", "DNxHR HQ", Open, yuv422p, Prog, "", NoRate, NoAspect, 0},
    {2604, DnxHr, "dnxhr hqx 10bit", "DNxHR HQX 10bit", Open, uyvy10, Prog, "", NoRate, NoAspect, 0},
    {2605, DnxHr, "dnxhr 444 10bit", "DNxHR 444 10bit", Open, rgb48_10, Prog, "", NoRate, NoAspect},
    {2606, DnxHr, "dnxhr hqx 12bit", "DNxHR HQX 12bit", Open, yuv422_12, Prog, "", NoRate, NoAspect, 0},
    {2607, DnxHr, "dnxhr 444 12bit", "DNxHR 444 12bit", Open, rgb48_12, Prog, "", NoRate, NoAspect},
    // ProRes
    {1200, ProRes, "prores hq", "ProRes 422 HQ", Open, yuv422p, NoDom, "apch", NoRate, NoAspect, NoBytes, 2},
    {1201, ProRes, "prores lt", "ProRes 422 LT", Open, yuv422p, NoDom, "apcs", NoRate, NoAspect, NoBytes, 2},
    {1202, ProRes, "prores vanilla", "ProRes 422", Open, yuv422p, NoDom, "apcn", NoRate, NoAspect, NoBytes, 2},
    {1203, ProRes, "prores proxy", "ProRes 422 Proxy", Open, yuv422p, NoDom, "apco", NoRate, NoAspect, NoBytes, 2},
    {1204, ProRes, "prores 4444", "ProRes 4444", Open, yuv444p, NoDom, "ap4h", NoRate, NoAspect},
    {1205, ProRes, "prores 4444 XQ", "ProRes 4444 XQ", Open, yuv444p, NoDom, "ap4x", NoRate, NoAspect},
    // Uncompressed QuickTime, AJA and Matrox layouts
    {600, QuickTimeUncompressed, "quicktime uncompressed", "Uncompressed UYVY", Open, uyvy422, NoDom, "2vuy", NoRate, NoAspect},
    {601, QuickTimeUncompressed, "quicktime uncompressed 10 bit", "uncompressed 10-bit", Open, uyvy10, NoDom, "v210", NoRate, NoAspect},
    {602, QuickTimeUncompressed, "quicktime uncompressed yuv", "Uncompressed YUV", Open, yuv422, NoDom, "yuy2", NoRate, NoAspect},
    {700, AjaUncompressed, "aja uncompressed rgb 10 bit", "AJA uncompressed RGB 10-bit", Open, rgbaja10, NoDom, "R10k", NoRate, NoAspect},
    {1601, QuickTimeUncompressed, "quicktime uncompressed 24", "Uncompressed", Open, rgb, NoDom, "raw ", NoRate, NoAspect},
    {1602, QuickTimeUncompressed, "quicktime uncompressed 32", "Uncompressed", Open, argb, NoDom, "raw ", NoRate, NoAspect},
    {2500, MatroxUncompressed, "matrox uncompressed", "YUV 422", Open, yuv422, NoDom, "yuy2", NoRate, NoAspect},
    {2501, MatroxUncompressed, "matrox uncompressed 10 bit", "Matrox Uncompressed 10-bit", Open, yuvmatrox422_10, NoDom, "M102", NoRate, NoAspect},
    // QuickTime animation
    {1701, Rle, "quicktime animation black and white", "Animation (RLE) Black and White", Open, mono, NoDom, "rle ", NoRate, NoAspect},
    {1702, Rle, "quicktime animation 4 gray", "Animation (RLE) 4 Gray", Open, rgbpal8, NoDom, "rle ", NoRate, NoAspect},
    {1703, Rle, "quicktime animation 4 color", "Animation (RLE) 4 Color", Open, rgbpal8, NoDom, "rle ", NoRate, NoAspect},
    {1704, Rle, "quicktime animation 16 gray", "Animation (RLE) 16 Gray", Open, rgbpal8, NoDom, "rle ", NoRate, NoAspect},
    {1705, Rle, "quicktime animation 16 color", "Animation (RLE) 16 Color", Open, rgbpal8, NoDom, "rle ", NoRate, NoAspect},
    {1706, Rle, "quicktime animation 256 gray", "Animation (RLE) 256 Gray", Open, rgbpal8, NoDom, "rle ", NoRate, NoAspect},
    {1707, Rle, "quicktime animation 256 color", "Animation (RLE) 256 Colors", Open, rgbpal8, NoDom, "rle ", NoRate, NoAspect},
    {1708, Rle, "quicktime animation thousands", "Animation (RLE) Thousands", Open, rgb555le, NoDom, "rle ", NoRate, NoAspect},
    {1709, Rle, "quicktime animation millions", "Animation (RLE) Millions", Open, rgb, NoDom, "rle ", NoRate, NoAspect},
    {1710, Rle, "quicktime animation millions plus", "Animation (RLE) Millions+", Open, bgra, NoDom, "rle ", NoRate, NoAspect},
    // CineForm
    {2200, CineForm, "cineform", "GoPro CineForm Codec", Open, invalid, NoDom, "CFHD", NoRate, NoAspect},
    {2201, CineForm, "cineform yuv422", "GoPro CineForm Codec", Open, yuv422, NoDom, "CFHD", NoRate, NoAspect},
    {2202, CineForm, "cineform rgb", "GoPro CineForm Codec", Open, rgb, NoDom, "CFHD", NoRate, NoAspect},
    {2203, CineForm, "cineform rgba", "GoPro CineForm Codec", Open, rgba, NoDom, "CFHD", NoRate, NoAspect},
    {2204, CineForm, "cineform bayer", "GoPro CineForm Codec", Open, bayer, NoDom, "CFHD", NoRate, NoAspect},
    // RED raw
    {2300, R3d, "r3d", "Red R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2301, R3d, "r3d3to1", "Red 3:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2302, R3d, "r3d4to1", "Red 4:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2303, R3d, "r3d5to1", "Red 5:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2304, R3d, "r3d6to1", "Red 6:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2305, R3d, "r3d7to1", "Red 7:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2306, R3d, "r3d8to1", "Red 8:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2307, R3d, "r3d9to1", "Red 9:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2308, R3d, "r3d10to1", "Red 10:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2309, R3d, "r3d11to1", "Red 11:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2310, R3d, "r3d12to1", "Red 12:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2311, R3d, "r3d13to1", "Red 13:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2312, R3d, "r3d14to1", "Red 14:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2313, R3d, "r3d15to1", "Red 15:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2314, R3d, "r3d16to1", "Red 16:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2315, R3d, "r3d17to1", "Red 17:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    {2316, R3d, "r3d18to1", "Red 18:1 R3d", Open, rgb, Prog, "dred", NoRate, NoAspect},
    // Still images and image sequences
    {2400, Cineon, "cineon", "Cineon", Open, invalid, Prog, "", NoRate, NoAspect},
    {2401, Dpx, "dpx_rgb_8", "DPX 8-bit RGB", Open, invalid, Prog, "", NoRate, NoAspect},
    {2402, Dpx, "dpx_rgb_10", "DPX 10-bit RGB", Open, invalid, Prog, "", NoRate, NoAspect},
    {2403, Dpx, "dpx_rgb_16", "DPX 16-bit RGB", Open, invalid, Prog, "", NoRate, NoAspect},
    {2404, Dpx, "dpx_yuv_10", "DPX 10-bit YUV", Open, invalid, Prog, "", NoRate, NoAspect},
    {2410, Dng, "dng", "DNG", Open, invalid, Prog, "", NoRate, NoAspect},
    {2420, Png, "png", "PNG", Open, invalid, Prog, "", NoRate, NoAspect},
    {2421, Bmp, "bmp", "BMP", Open, invalid, Prog, "", NoRate, NoAspect},
    {2422, Jpeg, "jpeg", "JPEG", Open, invalid, Prog, "", NoRate, NoAspect},
    {2423, Tiff, "tiff", "TIFF", Open, invalid, Prog, "", NoRate, NoAspect},
    {2425, Jpeg2000, "jpeg2000", "JPEG 2000", Open, invalid, Prog, "", NoRate, NoAspect, NoBytes, 0, false},
    {2430, ArriRaw, "arri_raw_43", "ArriRaw (4:3)", Open, invalid, Prog, "", NoRate, NoAspect},
    {2431, ArriRaw, "arri_raw_169", "ArriRaw (16:9)", Open, invalid, Prog, "", NoRate, NoAspect},
    {2432, ArriRaw, "arri_raw_open", "ArriRaw (OpenGate)", Open, invalid, Prog, "", NoRate, NoAspect},
    {2434, ArriRaw, "arri_raw", "ArriRaw", Open, invalid, Prog, "", NoRate, NoAspect},
    {2440, OpenExr, "exr", "OpenEXR", Open, invalid, Prog, "", NoRate, NoAspect},
    // General software codecs and Blackmagic raw
    {1300, Mpeg4, "mpeg4", "MPEG4", Open, yuv422p, Prog, "mp4v", NoRate, NoAspect},
    {1400, H264, "h264", "AVC H264", Open, yuv422p, NoDom, "avc1", NoRate, NoAspect},
    {1500, MiscAvCodec, "misc avcodec", "Unknown", Open, invalid, NoDom, "", NoRate, NoAspect},
    {1800, Wmv, "misc wmv", "Windows Video", Open, yuv420p, NoDom, "", NoRate, NoAspect},
    {1900, Mjpg, "mjpg", "MJPG", Open, yuv422p, Prog, "MJPG", NoRate, NoAspect},
    {2000, Mpeg1, "mpeg1", "MPEG1", Open, yuv420p, NoDom, "", NoRate, NoAspect},
    {2100, Svq3, "misc svq3", "Sorenson Video v3", Open, yuv420p, NoDom, "", NoRate, NoAspect},
    {2910, BlackmagicRaw, "braw", "BRaw", Open, rgba, Prog, "", NoRate, NoAspect},
    {2950, Hevc, "hevc", "HEVC H265", Open, yuv422p, NoDom, "hvc1", NoRate, NoAspect},
    // MPEG-4 proxies
    {2750, Mpeg4Proxy, "mpeg4", "MPEG4 Proxy PAL", frame(352, 288), yuv422p, Prog, "mp4v", NoRate, NoAspect, NoBytes, 0, false},
    {2751, Mpeg4Proxy, "mpeg4", "MPEG4 Proxy NTSC", frame(352, 240), yuv422p, Prog, "mp4v", NoRate, NoAspect, NoBytes, 0, false},
    {2752, Mpeg4Proxy, "mpeg4", "MPEG4 Proxy", Open, yuv422p, Prog, "mp4v", NoRate, NoAspect},
    // Planar uncompressed YUV
    {2904, UncompressedYuv420Planar, "uncompressed YUV 420 planar", "uncompressed YUV 420 planar", Open, yuv420p, NoDom, "", NoRate, NoAspect, NoBytes, 0, false},
    {2905, UncompressedYuv422Planar, "uncompressed YUV 422 planar", "uncompressed YUV 422 planar", Open, yuv422p, NoDom, "", NoRate, NoAspect, NoBytes, 0, false},
    {2906, UncompressedYuv444Planar, "uncompressed YUV 444 planar", "uncompressed YUV 444 planar", Open, yuv444p, NoDom, "", NoRate, NoAspect, NoBytes, 0, false},
    {2908, UncompressedYuv444Planar, "uncompressed YUV 444 12 bit planar", "uncompressed YUV 444 12-bit planar", Open, yuv444p12, NoDom, "", NoRate, NoAspect, NoBytes, 0, false},
    // SpeedHQ
    {2960, SpeedHq, "newtek speedhq0", "Newtek SpeedHQ", Open, yuv420p, NoDom, "SHQ0", NoRate, NoAspect},
    {2961, SpeedHq, "newtek speedhq1", "Newtek SpeedHQ", Open, yuv420p, NoDom, "SHQ1", NoRate, NoAspect},
    {2962, SpeedHq, "newtek speedhq2", "Newtek SpeedHQ", Open, yuv420p, NoDom, "SHQ2", NoRate, NoAspect},
    {2963, SpeedHq, "newtek speedhq3", "Newtek SpeedHQ", Open, yuv420p, NoDom, "SHQ3", NoRate, NoAspect},
    {2964, SpeedHq, "newtek speedhq4", "Newtek SpeedHQ", Open, yuv420p, NoDom, "SHQ4", NoRate, NoAspect},
    {2965, SpeedHq, "newtek speedhq5", "Newtek SpeedHQ", Open, yuv420p, NoDom, "SHQ5", NoRate, NoAspect},
    {2967, SpeedHq, "newtek speedhq7", "Newtek SpeedHQ", Open, yuv420p, NoDom, "SHQ7", NoRate, NoAspect},
    {2969, SpeedHq, "newtek speedhq9", "Newtek SpeedHQ", Open, yuv420p, NoDom, "SHQ9", NoRate, NoAspect},
};

// Written by hand, not computed, so that a row lost or added by accident stops the build. Adding
// an entry on purpose means raising this number, and registeredCount as well unless the row passes
// false for registered.
constexpr int entryCount = 262;
// The 262 rows less the eight marked false: 151, 2425, 2750, 2751, 2904, 2905, 2906 and 2908. The
// null encoding is not part of this number. It is compared with the finished registry in tables(),
// at run time and only in builds where Q_ASSERT is active.
constexpr int registeredCount = 254;
// Counts rows but does not look at their ids. Two rows with the same id pass this check and are
// caught by the assertion in tables() instead.
static_assert(std::size(rows) == entryCount, "every catalogue entry has one row");

// Pairs a type number with the name shown for that group of encodings. It has no link to the rows
// beyond the number.
struct Family
{
    // Must be unique in the table. A repeated number would replace the earlier name in the lookup
    // map without notice, while the sorted list would still show both names.
    qint32 type;
    const char* name;
};

// The numbers are literals, so they have to be kept in step with Encoding::Type by hand;
// renumbering that enum would not change anything here. Gaps are allowed: 7 and 48, for example,
// have no name, and familyName returns a null string for them.
constexpr Family families[] = {
    {0, "Null"},
    {1, "Unknown"},
    {2, "Avid Uncompressed"},
    {3, "Avid Packed Codec"},
    {4, "Avid 1:1x"},
    {5, "QuickTime Uncompressed"},
    {6, "AJA Uncompressed"},
    {9, "JFIF"},
    {10, "DV"},
    {11, "IMX"},
    {12, "DNxHD"},
    {13, "Mpeg1"},
    {14, "XDCAM"},
    {15, "AVC-Intra"},
    {16, "XAVC"},
    {17, "ProRes"},
    {18, "Mpeg4"},
    {19, "H.264"},
    {20, "RLE"},
    {21, "WMV"},
    {24, "Mjpg"},
    {25, "SVQ3"},
    {26, "MiscAvCodec"},
    {27, "GoPro CineForm Codec"},
    {28, "R3D"},
    {29, "Avid Proxy"},
    {30, "DNxHR"},
    {31, "Cineon"},
    {32, "Digital Picture Exchange (DPX)"},
    {33, "Digital Negative (DNG)"},
    {34, "OpenEXR"},
    {35, "ArriRaw"},
    {36, "BMP"},
    {37, "PNG"},
    {38, "JPEG"},
    {39, "JPEG 2000"},
    {40, "TIFF"},
    {41, "Targa"},
    {45, "DNxHDx"},
    {46, "Blackmagic RAW"},
    {47, "HEVC"},
    {49, "Uncompressed RGB16"},
    {50, "Newtek SpeedHQ"},
};
// The count includes "Null" for 0 and "Unknown" for 1, so both also appear in the list that
// familyNames returns.
static_assert(std::size(families) == 43, "43 encoding types have a family name");

// Turns one row into the private data of an Encoding. The return type is deduced from newPrivate,
// so the body has to stand above tables(), which calls it. Columns with a "not set" marker are
// tested first and leave the default in place; the others are written unconditionally. Nothing
// here frees the result: tables() passes the raw pointer straight on to EncodingCatalogue::adopt,
// and another caller would have to do the same.
auto* dataOf(const Row& row)
{
    // The starting values matter, because a row with an open size, NoDom, NoRate, NoBytes or
    // NoAspect keeps what newPrivate put into the matching field. A change to those defaults shows
    // up in all such entries.
    auto* data = EncodingCatalogue::newPrivate();
    data->id = row.id;
    data->type = row.type;
    data->internalName = QString::fromLatin1(row.internalName);
    data->name = QString::fromLatin1(row.name);
    // Skipped for Open, whose width is -1, so those entries claim no size of their own. For row
    // 200 the call gets 720 by 576 and 32 as separate values: the extra lines are not added to the
    // height here, and a row must not include them in its height either.
    if (row.frame.width >= 0) {
        data->geometry = Geometry::withExtraTopLines(FrameSize(row.frame.width, row.frame.height),
                                                     row.frame.extraTopLines);
    }
    data->pixelPacking = row.packing;
    // Prog is a stated value and is stored, so a progressive entry differs from one that leaves
    // the dominance open. Row 109 sets 1, while row 150 has NoDom and skips the assignment.
    if (row.dominance != NoDom)
        data->dominance = Dominance(row.dominance);
    // Codes are four characters long, and a trailing space counts: "raw " and "rle " must keep
    // theirs to match what is stored in files.
    data->fourCC = FourCC(row.code);
    // Falls back to the general code when the row names none for this rate. Row 400 gets "hdv3"
    // here and "hdv2" in the next field, while row 100 ends up with "dvpn" in all three. The test
    // is for a null pointer, not for an empty text.
    data->fourCC25 = FourCC(row.code25 ? row.code25 : row.code);
    data->fourCC2997 = FourCC(row.code2997 ? row.code2997 : row.code);
    // The comparison lets a rate of 0 through and stops only negative values, in line with NoRate.
    if (row.bitRate >= 0)
        data->bitRate = row.bitRate;
    // Uses >= and not > so that the explicit 0 of the DNxHR rows is stored. With > those rows
    // would silently keep the default from newPrivate instead.
    if (row.frameBytes >= 0)
        data->frameBytes = row.frameBytes;
    // There is no final else on purpose of the data: NoAspect falls through both tests, and the
    // entry keeps its default ratio. That is the case for row 2525, whose 352 by 288 frame says
    // nothing about the display shape.
    if (row.aspect == A16x9)
        data->aspectRatio = AspectRatio(AspectRatio::Ratio16x9);
    else if (row.aspect == A4x3)
        data->aspectRatio = AspectRatio(AspectRatio::Ratio4x3);
    data->colourRange = row.colourRange;
    return data;
}

// The lookup containers, filled once in tables() and read-only afterwards. The registry is a QMap
// and not a hash because its key order is visible to callers: allRegistered lists its values in
// ascending id order. The entries are only looked up one at a time, so their order does not
// matter.
struct Tables
{
    // Every entry, for the factories.
    QHash<qint32, Encoding> entries;
    // The entries fromId and the stream form know, and the null encoding under 0.
    QMap<qint32, Encoding> registry;
    // Type number to family name, built from the families table.
    QMap<qint32, QString> families;
    // Same names in alphabetical order, without their numbers. A position in this list is not a
    // type number.
    QStringList sortedFamilyNames;
};

// Gives access to the shared containers and builds them on the first call. Since the static is
// local to the function, it is ready even when another source file asks for an encoding during its
// own static initialisation, and the language makes the first call safe across threads. Later
// calls return the same object by const reference.
const Tables& tables()
{
    // Runs once. Nothing called from inside may come back to tables(), for instance through an
    // Encoding factory, because entering the initialisation of a local static again from the same
    // thread is undefined behaviour.
    static const Tables built = [] {
        Tables t;
        // Makes the null encoding a listed member, so it comes first in allRegistered. For a
        // single lookup it changes little: id 0 and an unknown id such as 99 both give a
        // default-constructed Encoding.
        t.registry.insert(0, Encoding());
        for (const Row& row : rows) {
            // Built once per row and then inserted into one or both containers, so the two views
            // cannot describe the same id differently.
            const Encoding encoding = EncodingCatalogue::adopt(dataOf(row));
            // Must come before the insert, since afterwards the id would be present in each case.
            // QHash::insert replaces an existing value, so without the assertion a repeated id
            // would quietly drop the earlier row. Builds without assertions don't perform this
            // check.
            Q_ASSERT(!t.entries.contains(row.id));
            t.entries.insert(row.id, encoding);
            // An entry left out here can still be reached through entry(), but registered() does
            // not find it. For id 151 the first returns DV100 and the second a default-constructed
            // Encoding.
            if (row.registered)
                t.registry.insert(row.id, encoding);
        }
        // The extra one is the null encoding, so 255 values are expected. The sum also fails if a
        // row uses id 0: it would replace the null encoding, and the map would end up one short.
        Q_ASSERT(t.registry.size() == registeredCount + 1);
        for (const Family& family : families) {
            const QString name = QString::fromLatin1(family.name);
            t.families.insert(family.type, name);
            t.sortedFamilyNames.append(name);
        }
        // Orders by character code, not by the user's language, so capitals sort before small
        // letters: "BMP" comes before "Blackmagic RAW" because M has a lower code than l. Sorting
        // here, before the object becomes const, spares familyNames the work on each call.
        std::sort(t.sortedFamilyNames.begin(), t.sortedFamilyNames.end());
        return t;
    }();
    return built;
}

} // namespace EncodingCatalogueTable

// Finds any of the 262 rows, registered or not, which is what the factories need. An id without a
// row gives a default-constructed Encoding, and value() adds nothing to the hash, so the shared
// data stays unchanged.
Encoding EncodingCatalogue::entry(qint32 id)
{
    return EncodingCatalogueTable::tables().entries.value(id);
}

// Narrower than entry(): the eight unregistered rows count as unknown. For 2425, entry() returns
// JPEG 2000, whereas this returns a default-constructed Encoding. A caller cannot tell from the
// result alone whether the id was 0, unknown or merely unregistered.
Encoding EncodingCatalogue::registered(qint32 id)
{
    return EncodingCatalogueTable::tables().registry.value(id);
}

// Returns 255 values in ascending id order, and the first is the null encoding. Code that wants
// real formats only has to skip it. The list is put together anew on each call, so a loop should
// fetch it once and keep it.
QList<Encoding> EncodingCatalogue::allRegistered()
{
    return EncodingCatalogueTable::tables().registry.values();
}

// Takes the type number, not the id of an encoding: 10 gives "DV", while 100, the id of a DV
// entry, gives a null string, as does any other number without a name.
QString EncodingCatalogue::familyName(qint32 type)
{
    return EncodingCatalogueTable::tables().families.value(type);
}

// Hands out the list by value. QStringList shares its contents until one side changes, so the copy
// is cheap and a caller that edits its list does not affect the shared one.
QStringList EncodingCatalogue::familyNames()
{
    return EncodingCatalogueTable::tables().sortedFamilyNames;
}

// Defines one member function of Encoding for a pair of function name and id; a pair with id 100
// yields a function that returns the DVCPRO25 NTSC entry. It goes through entry() and not
// registered(), since otherwise the factories for unregistered rows would return a
// default-constructed Encoding. An id without a row still compiles and gives that same empty
// result, so a new factory needs its row in the table too.
#define MEDIA_ENCODING_DEFINE_FACTORY(factory, id)                                                                     \
    Encoding Encoding::factory()                                                                                       \
    {                                                                                                                  \
        return EncodingCatalogue::entry(id);                                                                           \
    }
// Applies the macro to the list of factories, so the definitions follow that list without being
// repeated by hand. It has to stand inside namespace Media, where Encoding and EncodingCatalogue
// are found without a prefix. No semicolon follows because the result is a run of complete
// function bodies.
MEDIA_ENCODING_FACTORIES(MEDIA_ENCODING_DEFINE_FACTORY)
#undef MEDIA_ENCODING_DEFINE_FACTORY

} // namespace Media
