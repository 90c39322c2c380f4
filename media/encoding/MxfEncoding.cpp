#include "media/encoding/MxfEncoding.h"

#include "media/MediaLogging.h"
#include "media/encoding/EncodingPrivate.h"
#include "media/time/FrameRate.h"

#include <QtCore/QDebug>

#include <iterator>

namespace Media::MxfEncodingTable {

// The twelve bytes of a label that follow the designator 06 0E 2B 34, written as in the
// registries: "04.01.01.0A.04.01.02.02.71.02.00.00". An empty label matches nothing.
struct Label
{
    bool empty = true;
    quint8 bytes[12] = {};
};

constexpr int hexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

constexpr Label label(const char (&text)[36])
{
    Label l;
    l.empty = false;
    for (int i = 0; i < 12; ++i)
        l.bytes[i] = quint8(hexDigit(text[3 * i]) * 16 + hexDigit(text[3 * i + 1]));
    return l;
}

// The same label with another byte at a position of the twelve.
constexpr Label withByte(Label l, int position, quint8 value)
{
    l.bytes[position] = value;
    return l;
}

constexpr Label Empty = {};
// The VC-3 family label.
constexpr Label G = label("04.01.01.0A.04.01.02.02.71.02.00.00");
// The Avid DNxHD label.
constexpr Label A = label("04.01.01.01.0E.04.02.01.02.04.01.00");
// A VC-3 label with its compression byte, in the two versions files carry.
constexpr Label V(quint8 compression)
{
    return withByte(label("04.01.01.0A.04.01.02.02.71.00.00.00"), 9, compression);
}
constexpr Label V2(quint8 compression)
{
    return withByte(label("04.01.01.0D.04.01.02.02.71.00.00.00"), 9, compression);
}
// Avid uncompressed 10-bit, standard and high definition.
constexpr Label USD = label("04.01.01.01.0E.04.03.01.01.03.01.00");
constexpr Label UHD = label("04.01.01.01.0E.04.03.01.01.03.02.00");
// MPEG-2 4:2:0 constant and variable bit rate, 4:2:2 long GOP, 4:2:2 intra-frame.
constexpr Label XS = label("04.01.01.08.04.01.02.02.01.05.03.00");
constexpr Label XH = label("04.01.01.03.04.01.02.02.01.03.03.00");
constexpr Label X4 = label("04.01.01.03.04.01.02.02.01.04.03.00");
constexpr Label MI = label("04.01.01.03.04.01.02.02.01.04.02.00");
// DNxHR labels in the three versions files carry.
constexpr Label R(const char (&version)[3], quint8 compression)
{
    Label l = withByte(label("04.01.01.00.04.01.02.02.71.00.00.00"), 9, compression);
    l.bytes[3] = quint8(hexDigit(version[0]) * 16 + hexDigit(version[1]));
    return l;
}

struct Row
{
    Label key;
    qint32 encodingId;
    qint32 avidResolutionId = 0;
    // 0: the depth is not checked.
    qint32 depth = 0;
    bool matchScan = false;
    bool matchFrameBytes = false;
};

constexpr bool Scan = true;
constexpr bool FrameBytes = true;

// Recurring groups of rows.
// D: a DNxHD encoding under the VC-3 family label and the Avid label, both checking depth, scan
// and frame size, then under its own VC-3 label; D2 takes the second version of that label.
#define MXF_D(e, d, nn) {G, e, 0, d, Scan, FrameBytes}, {A, e, 0, d, Scan, FrameBytes}, {V(0x##nn), e}
#define MXF_D2(e, d, nn) {G, e, 0, d, Scan, FrameBytes}, {A, e, 0, d, Scan, FrameBytes}, {V2(0x##nn), e}
// P: an 8-bit DNxHD encoding under the Avid label only, then its own VC-3 label.
#define MXF_P(e, nn, r) {A, e, r, 8, Scan, FrameBytes}, {V(0x##nn), e}
#define MXF_P2(e, nn, r) {A, e, r, 8, Scan, FrameBytes}, {V2(0x##nn), e}
// H: the H.264 family.
#define MXF_H                                                                                                          \
    {label("04.01.01.0A.04.01.02.02.01.32.30.01"), 1106}, /* avc high */                                              \
        {label("04.01.01.0D.04.01.02.02.01.31.40.01"), 1109}, /* avc long high */                                     \
        {label("04.01.01.0D.04.01.02.02.01.32.50.01"), 1110}, /* avc high 444 */                                      \
        {label("04.01.01.03.0E.04.02.01.02.03.01.02"), 1400} /* h264 */
// R: DNxHR, each encoding under its label in versions 0A, 0D and 01.
#define MXF_R_ONE(e, d, nn) {R("0A", 0x##nn), e, 0, d}, {R("0D", 0x##nn), e, 0, d}, {R("01", 0x##nn), e, 0, d}
#define MXF_R                                                                                                          \
    MXF_R_ONE(2601, 8, 28), MXF_R_ONE(2602, 8, 27), MXF_R_ONE(2603, 8, 26), MXF_R_ONE(2604, 10, 25),                  \
        MXF_R_ONE(2606, 12, 25), MXF_R_ONE(2605, 0, 24), MXF_R_ONE(2607, 0, 24)
// Z: ARRI raw, JPEG 2000 and ProRes, then the sentinel.
#define MXF_Z                                                                                                          \
    {label("04.01.01.0D.0F.01.02.02.01.01.01.00"), 2434},          /* arri_raw */                                     \
        {label("04.01.01.0A.04.01.02.02.03.01.01.02"), 2425},      /* jpeg2000 */                                     \
        {label("04.01.01.0A.04.01.02.02.03.01.01.7F"), 2425},      /* jpeg2000 */                                     \
        {label("04.01.01.01.0E.04.02.01.02.11.03.00"), 1202},      /* prores vanilla */                               \
        {label("04.01.01.01.0E.04.02.01.02.11.04.00"), 1200},      /* prores hq */                                    \
        {label("04.01.01.01.0E.04.02.01.02.11.01.00"), 1203},      /* prores proxy */                                 \
        {label("04.01.01.01.0E.04.02.01.02.11.02.00"), 1201},      /* prores lt */                                    \
    {                                                                                                                  \
        Empty, 0                                                                                                       \
    }

// 23.976 and 24 frames per second.
constexpr Row rows24[] = {
    {Empty, 804, 0, 0, Scan}, // avid uncompressed ntsc sd progressive
    {Empty, 807, 0, 0, Scan}, // avid uncompressed 1080p
    {Empty, 805, 0, 0, Scan}, // avid uncompressed 720p
    {USD, 854, 0, 0, Scan},   // avid uncompressed 10-bit ntsc progressive
    {UHD, 857, 0, 0, Scan},   // avid uncompressed 10-bit 1080p
    {UHD, 855, 0, 0, Scan},   // avid uncompressed 10-bit 720p
    {label("04.01.01.01.04.01.02.02.02.02.07.00"), 103}, // dv100 ntsc 720p
    {XS, 401},                // xdcam-hd/ex sp 420 cbr 1080p
    {XS, 402},                // xdcam-hd/ex sp 420 cbr 720p
    {XH, 404},                // xdcam-hd hq 420 vbr 1080p
    {XH, 409},                // xdcam-ex hq 420 vbr 1080p
    {XH, 410},                // xdcam-ex hq 420 vbr 720p
    {X4, 406},                // xdcam-hd 422 cbr 1080p
    {X4, 407},                // xdcam-hd 422 cbr 720p
    MXF_D(905, 8, 04),        // dnx 175mbit 1080p23976
    MXF_D(932, 10, 01),       // dnx 175Xmbit 1080p23976
    MXF_D(906, 8, 03),        // dnx 115mbit 1080p23976
    MXF_D(907, 8, 13),        // dnx 36mbit 1080p23976
    MXF_D2(947, 8, 19),       // dnx 80mbit tr 1080p23976
    MXF_D(914, 8, 11),        // dnx 90mbit 720p23976
    MXF_D(935, 10, 10),       // dnx 90Xmbit 720p23976
    MXF_D(915, 8, 12),        // dnx 60mbit 720p23976
    MXF_D(955, 10, 01),       // dnx 175Xmbit 1080p24
    MXF_D(956, 10, 01),       // dnx 220Xmbit 1080p2997
    MXF_D(957, 10, 10),       // dnx 110Xmbit 720p2997
    MXF_D(958, 10, 10),       // dnx 220Xmbit 720p5994
    {V(0x18), 954},           // dnx 40mbit 720p23976
    {label("04.01.01.0A.04.01.02.02.01.32.21.08"), 1102}, // avc50 720p
    {label("04.01.01.0A.04.01.02.02.01.32.31.08"), 1105}, // avc100 720p
    {label("04.01.01.0A.04.01.02.02.01.32.21.03"), 1101}, // avc50 1080p
    {label("04.01.01.0A.04.01.02.02.01.32.31.03"), 1104}, // avc100 1080p
    {label("04.01.01.0D.04.01.02.02.01.31.60.01"), 1108}, // xavclong50 1080p
    MXF_H,
    MXF_R,
    MXF_Z,
};

constexpr Row rows25[] = {
    {Empty, 801, 0, 0, Scan}, // avid uncompressed pal sd interlaced
    {Empty, 802, 0, 0, Scan}, // avid uncompressed pal sd progressive
    {Empty, 806, 0, 0, Scan}, // avid uncompressed 1080i
    {Empty, 807, 0, 0, Scan}, // avid uncompressed 1080p
    {Empty, 805, 0, 0, Scan}, // avid uncompressed 720p
    {USD, 851, 0, 0, Scan},   // avid uncompressed 10-bit pal interlaced
    {USD, 852, 0, 0, Scan},   // avid uncompressed 10-bit pal progressive
    {UHD, 856, 0, 0, Scan},   // avid uncompressed 10-bit 1080i
    {UHD, 857, 0, 0, Scan},   // avid uncompressed 10-bit 1080p
    {UHD, 855, 0, 0, Scan},   // avid uncompressed 10-bit 720p
    {label("04.01.01.01.04.01.02.02.02.02.02.00"), 105}, // dv25 pal pro
    {label("04.01.01.01.04.01.02.02.02.02.41.00"), 105}, // dv25 pal pro
    {label("04.01.01.01.04.01.02.02.02.01.02.00"), 104}, // dv25 pal consumer
    {label("04.01.01.01.04.01.02.02.02.02.51.00"), 106}, // dv50 pal
    {label("04.01.01.01.04.01.02.02.02.00.00.00"), 150}, // misc dv
    {label("04.01.01.01.04.01.02.02.02.02.04.00"), 106}, // dv50 pal
    {label("04.01.01.01.04.01.02.02.02.02.61.00"), 107}, // dv100 pal 1080i
    {label("04.01.01.01.04.01.02.02.02.02.06.00"), 107}, // dv100 pal 1080i
    {label("04.01.01.01.04.01.02.02.02.02.10.00"), 109}, // dv100 pal 1080p
    {XS, 400, 0, 0, Scan},    // xdcam-hd/ex sp 420 cbr 1080i
    {XS, 402, 0, 0, Scan},    // xdcam-hd/ex sp 420 cbr 720p
    {XH, 403, 0, 0, Scan},    // xdcam-hd hq 420 vbr 1080i
    {XH, 404, 0, 0, Scan},    // xdcam-hd hq 420 vbr 1080p
    {XH, 408, 0, 0, Scan},    // xdcam-ex hq 420 vbr 1080i
    {XH, 409, 0, 0, Scan},    // xdcam-ex hq 420 vbr 1080p
    {XH, 410, 0, 0, Scan},    // xdcam-ex hq 420 vbr 720p
    {X4, 405, 0, 0, Scan},    // xdcam-hd 422 cbr 1080i
    {X4, 406, 0, 0, Scan},    // xdcam-hd 422 cbr 1080p
    {X4, 407, 0, 0, Scan},    // xdcam-hd 422 cbr 720p
    {MI, 511, 0, 0, Scan},    // mpeg2 422I cbr 1080i
    {MI, 512, 0, 0, Scan},    // mpeg2 422I cbr 1080p
    {label("04.01.01.03.04.01.02.02.01.01.11.00"), 500}, // mpeg2 generic 420 long-gop pal sd
    {label("04.01.01.03.04.01.02.02.01.02.03.00"), 502}, // mpeg2 generic 422 long-gop pal sd
    {label("04.01.01.01.0E.04.02.01.02.01.01.08"), 1001}, // 2 to 1 pal interlaced
    {label("04.01.01.01.0E.04.02.01.02.01.03.0E"), 1013}, // 2 to 1 pal
    {label("04.01.01.01.0E.04.02.01.02.01.01.04"), 1005}, // 10 to 1 pal interlaced
    {label("04.01.01.01.0E.04.02.01.02.01.01.02"), 1007}, // 20 to 1 pal interlaced
    {label("04.01.01.01.0E.04.02.01.02.01.03.04"), 1015}, // 28 to 1 pal
    {label("04.01.01.01.0E.04.02.01.02.01.03.02"), 1017}, // 35 to 1 pal
    {label("04.01.01.01.0E.04.02.01.02.01.03.0C"), 1019}, // 3 to 1 pal
    {label("04.01.01.01.0E.04.02.01.02.01.01.06"), 1003}, // 3 to 1 pal interlaced
    {label("04.01.01.01.0E.04.02.01.02.01.03.08"), 1021}, // 14 to 1 pal
    {label("04.01.01.01.0E.04.02.01.02.01.02.02"), 1009}, // 15 to 1 pal
    {label("04.01.01.01.0E.04.02.01.02.01.02.04"), 1011}, // 4 to 1 pal
    MXF_D(901, 8, 09),        // dnx 185mbit 1080i50
    MXF_D(930, 10, 07),       // dnx 185Xmbit 1080i50
    {V(0x07), 930, 0, 10, false, FrameBytes}, // dnx 185Xmbit 1080i50
    MXF_D(902, 8, 08),        // dnx 120mbit 1080i50
    MXF_D(908, 8, 04),        // dnx 185mbit 1080p25
    MXF_D(933, 10, 01),       // dnx 185Xmbit 1080p25
    MXF_D(909, 8, 03),        // dnx 120mbit 1080p25
    MXF_D(910, 8, 13),        // dnx 36mbit 1080p25
    MXF_P(942, 19, 0),        // dnx 85mbit tr 1080p25
    MXF_D(916, 8, 11),        // dnx 90mbit 720p25
    MXF_D(936, 10, 10),       // dnx 90Xmbit 720p25
    MXF_D(917, 8, 12),        // dnx 60mbit 720p25
    {V(0x18), 953},           // dnx 45mbit 720p25
    {label("04.01.01.01.04.01.02.02.01.02.01.01"), 200}, // imx50 pal
    {label("04.01.01.01.04.01.02.02.01.02.01.03"), 202}, // imx40 pal
    {label("04.01.01.01.04.01.02.02.01.02.01.05"), 204}, // imx30 pal
    {label("04.01.01.0A.04.01.02.02.01.32.21.09"), 1102}, // avc50 720p
    {label("04.01.01.0A.04.01.02.02.01.32.31.09"), 1105}, // avc100 720p
    {label("04.01.01.0A.04.01.02.02.01.32.21.04"), 1101}, // avc50 1080p
    {label("04.01.01.0A.04.01.02.02.01.32.31.04"), 1104}, // avc100 1080p
    {label("04.01.01.0A.04.01.02.02.01.32.21.02"), 1100}, // avc50 1080i
    {label("04.01.01.0A.04.01.02.02.01.32.31.02"), 1103}, // avc100 1080i
    {label("04.01.01.0D.04.01.02.02.01.31.60.01"), 1107}, // xavclong50 1080i
    MXF_H,
    MXF_R,
    {label("04.01.01.03.04.01.02.02.01.20.02.04"), 2750}, // mpeg4, "MPEG4 Proxy PAL"
    MXF_Z,
};

// 29.97 and 30 frames per second.
constexpr Row rows30[] = {
    {Empty, 803, 0, 0, Scan}, // avid uncompressed ntsc sd interlaced
    {Empty, 804, 0, 0, Scan}, // avid uncompressed ntsc sd progressive
    {Empty, 806, 0, 0, Scan}, // avid uncompressed 1080i
    {Empty, 807, 0, 0, Scan}, // avid uncompressed 1080p
    {Empty, 805, 0, 0, Scan}, // avid uncompressed 720p
    {USD, 853, 0, 0, Scan},   // avid uncompressed 10-bit ntsc interlaced
    {USD, 854, 0, 0, Scan},   // avid uncompressed 10-bit ntsc progressive
    {UHD, 856, 0, 0, Scan},   // avid uncompressed 10-bit 1080i
    {UHD, 857, 0, 0, Scan},   // avid uncompressed 10-bit 1080p
    {UHD, 855, 0, 0, Scan},   // avid uncompressed 10-bit 720p
    {label("04.01.01.01.04.01.02.02.02.02.01.00"), 100}, // dv25 ntsc
    {label("04.01.01.01.04.01.02.02.02.02.40.00"), 100}, // dv25 ntsc
    {label("04.01.01.01.04.01.02.02.02.01.01.00"), 100}, // dv25 ntsc
    {label("04.01.01.01.04.01.02.02.02.02.50.00"), 101}, // dv50 ntsc
    {label("04.01.01.01.04.01.02.02.02.00.00.00"), 150}, // misc dv
    {label("04.01.01.01.04.01.02.02.02.02.03.00"), 101}, // dv50 ntsc
    {label("04.01.01.01.04.01.02.02.02.02.07.00"), 103}, // dv100 ntsc 720p
    {label("04.01.01.01.04.01.02.02.02.02.60.00"), 102}, // dv100 ntsc 1080i
    {label("04.01.01.01.04.01.02.02.02.02.05.00"), 102}, // dv100 ntsc 1080i
    {XS, 400, 0, 0, Scan},    // xdcam-hd/ex sp 420 cbr 1080i
    {XS, 402, 0, 0, Scan},    // xdcam-hd/ex sp 420 cbr 720p
    {XH, 403, 0, 0, Scan},    // xdcam-hd hq 420 vbr 1080i
    {XH, 404, 0, 0, Scan},    // xdcam-hd hq 420 vbr 1080p
    {XH, 408, 0, 0, Scan},    // xdcam-ex hq 420 vbr 1080i
    {XH, 409, 0, 0, Scan},    // xdcam-ex hq 420 vbr 1080p
    {XH, 410, 0, 0, Scan},    // xdcam-ex hq 420 vbr 720p
    {X4, 405, 0, 0, Scan},    // xdcam-hd 422 cbr 1080i
    {X4, 406, 0, 0, Scan},    // xdcam-hd 422 cbr 1080p
    {X4, 407, 0, 0, Scan},    // xdcam-hd 422 cbr 720p
    {MI, 511, 0, 0, Scan},    // mpeg2 422I cbr 1080i
    {MI, 512, 0, 0, Scan},    // mpeg2 422I cbr 1080p
    {label("04.01.01.03.04.01.02.02.01.01.11.00"), 501}, // mpeg2 generic 420 long-gop ntsc sd
    {label("04.01.01.03.04.01.02.02.01.02.03.00"), 503}, // mpeg2 generic 422 long-gop ntsc sd
    {label("04.01.01.01.0E.04.02.01.02.01.01.07"), 1000}, // 2 to 1 ntsc interlaced
    {label("04.01.01.01.0E.04.02.01.02.01.03.0D"), 1012}, // 2 to 1 ntsc
    {label("04.01.01.01.0E.04.02.01.02.01.01.03"), 1004}, // 10 to 1 ntsc interlaced
    {label("04.01.01.01.0E.04.02.01.02.01.01.01"), 1006}, // 20 to 1 ntsc interlaced
    {label("04.01.01.01.0E.04.02.01.02.01.03.03"), 1014}, // 28 to 1 ntsc
    {label("04.01.01.01.0E.04.02.01.02.01.03.01"), 1016}, // 35 to 1 ntsc
    {label("04.01.01.01.0E.04.02.01.02.01.03.0B"), 1018}, // 3 to 1 ntsc
    {label("04.01.01.01.0E.04.02.01.02.01.01.05"), 1002}, // 3 to 1 ntsc interlaced
    {label("04.01.01.01.0E.04.02.01.02.01.03.07"), 1020}, // 14 to 1 ntsc
    {label("04.01.01.01.0E.04.02.01.02.01.02.01"), 1008}, // 15 to 1 ntsc
    {label("04.01.01.01.0E.04.02.01.02.01.02.03"), 1010}, // 4 to 1 ntsc
    MXF_D(903, 8, 09),        // dnx 220mbit 1080i60
    MXF_D(931, 10, 07),       // dnx 220Xmbit 1080i60
    MXF_D(904, 8, 08),        // dnx 145mbit 1080i60
    MXF_D(911, 8, 04),        // dnx 220mbit 1080p30
    MXF_D(934, 10, 01),       // dnx 220Xmbit 1080p30
    MXF_D(912, 8, 03),        // dnx 145mbit 1080p30
    MXF_D(913, 8, 13),        // dnx 45mbit 1080p30
    MXF_P(943, 19, 0),        // dnx 100mbit tr 1080p30
    MXF_D(918, 8, 11),        // dnx 110mbit 720p30
    MXF_D(937, 10, 10),       // dnx 110Xmbit 720p30
    MXF_D(919, 8, 12),        // dnx 75mbit 720p30
    {V(0x18), 952},           // dnx 50mbit 720p30
    {label("04.01.01.01.04.01.02.02.01.02.01.02"), 201}, // imx50 ntsc
    {label("04.01.01.01.04.01.02.02.01.02.01.04"), 203}, // imx40 ntsc
    {label("04.01.01.01.04.01.02.02.01.02.01.06"), 205}, // imx30 ntsc
    {label("04.01.01.0A.04.01.02.02.01.32.21.08"), 1102}, // avc50 720p
    {label("04.01.01.0A.04.01.02.02.01.32.31.08"), 1105}, // avc100 720p
    {label("04.01.01.0A.04.01.02.02.01.32.21.03"), 1101}, // avc50 1080p
    {label("04.01.01.0A.04.01.02.02.01.32.31.03"), 1104}, // avc100 1080p
    {label("04.01.01.0A.04.01.02.02.01.32.21.01"), 1100}, // avc50 1080i
    {label("04.01.01.0A.04.01.02.02.01.32.31.01"), 1103}, // avc100 1080i
    {label("04.01.01.0D.04.01.02.02.01.31.60.01"), 1108}, // xavclong50 1080p
    MXF_H,
    MXF_R,
    {label("04.01.01.03.04.01.02.02.01.20.02.04"), 2751}, // mpeg4, "MPEG4 Proxy NTSC"
    MXF_Z,
};

constexpr Row rows50[] = {
    {Empty, 805, 0, 0, Scan}, // avid uncompressed 720p
    {UHD, 855, 0, 0, Scan},   // avid uncompressed 10-bit 720p
    {label("04.01.01.01.04.01.02.02.02.02.63.00"), 108}, // dv100 pal 720p
    {label("04.01.01.01.04.01.02.02.02.02.08.00"), 108}, // dv100 pal 720p
    {XS, 402},                // xdcam-hd/ex sp 420 cbr 720p
    {XH, 410},                // xdcam-ex hq 420 vbr 720p
    {X4, 407},                // xdcam-hd 422 cbr 720p
    {MI, 513},                // mpeg2 422I cbr 720p
    MXF_D(924, 8, 03),        // dnx 240mbit 1080p50
    MXF_D(920, 8, 11),        // dnx 175mbit 720p50
    MXF_D(938, 10, 10),       // dnx 175Xmbit 720p50
    MXF_D(921, 8, 12),        // dnx 115mbit 720p50
    MXF_D(925, 8, 13),        // dnx 75mbit 1080p50
    MXF_P(945, 19, 1259),     // dnx 165mbit tr 1080p50
    {V(0x18), 951},           // dnx 85mbit 720p50
    {label("04.01.01.0A.04.01.02.02.01.32.21.09"), 1102}, // avc50 720p
    {label("04.01.01.0A.04.01.02.02.01.32.31.09"), 1105}, // avc100 720p
    {label("04.01.01.0A.04.01.02.02.01.32.31.04"), 1104}, // avc100 1080p
    {label("04.01.01.0D.04.01.02.02.01.31.60.01"), 1108}, // xavclong50 1080p
    MXF_H,
    MXF_R,
    MXF_Z,
};

// 59.94 and 60 frames per second.
constexpr Row rows60[] = {
    {Empty, 805, 0, 0, Scan}, // avid uncompressed 720p
    {UHD, 855, 0, 0, Scan},   // avid uncompressed 10-bit 720p
    {label("04.01.01.01.04.01.02.02.02.02.62.00"), 103}, // dv100 ntsc 720p
    {label("04.01.01.01.04.01.02.02.02.02.07.00"), 103}, // dv100 ntsc 720p
    {XS, 402},                // xdcam-hd/ex sp 420 cbr 720p
    {XH, 410},                // xdcam-ex hq 420 vbr 720p
    {X4, 407},                // xdcam-hd 422 cbr 720p
    {MI, 513},                // mpeg2 422I cbr 720p
    MXF_D(922, 8, 11),        // dnx 220mbit 720p60
    MXF_D(939, 10, 10),       // dnx 220Xmbit 720p60
    MXF_D(923, 8, 12),        // dnx 145mbit 720p60
    MXF_D(944, 8, 03),        // dnx 290mbit 1080p60
    MXF_D(940, 8, 04),        // dnx 440mbit 1080p60
    MXF_D(941, 10, 01),       // dnx 440Xmbit 1080p60
    MXF_D(926, 8, 13),        // dnx 90mbit 1080p60
    MXF_P2(946, 19, 1259),    // dnx 200mbit tr 1080p60
    {V(0x18), 950},           // dnx 100mbit 720p60
    {label("04.01.01.0A.04.01.02.02.01.32.21.08"), 1102}, // avc50 720p
    {label("04.01.01.0A.04.01.02.02.01.32.31.08"), 1105}, // avc100 720p
    {label("04.01.01.0A.04.01.02.02.01.32.31.03"), 1104}, // avc100 1080p
    {label("04.01.01.0D.04.01.02.02.01.31.60.01"), 1108}, // xavclong50 1080p
    MXF_H,
    MXF_R,
    MXF_Z,
};

#undef MXF_D
#undef MXF_D2
#undef MXF_P
#undef MXF_P2
#undef MXF_H
#undef MXF_R_ONE
#undef MXF_R
#undef MXF_Z

static_assert(std::size(rows24) == 89, "the 24 fps table has a fixed row count");
static_assert(std::size(rows25) == 122, "the 25 fps table has a fixed row count");
static_assert(std::size(rows30) == 121, "the 30 fps table has a fixed row count");
static_assert(std::size(rows50) == 63, "the 50 fps table has a fixed row count");
static_assert(std::size(rows60) == 69, "the 60 fps table has a fixed row count");

template<std::size_t N>
QVector<MxfEncoding::Entry> build(const Row (&rows)[N])
{
    QVector<MxfEncoding::Entry> entries;
    entries.reserve(int(N));
    for (const Row& row : rows) {
        MxfEncoding::Entry entry;
        if (!row.key.empty)
            entry.key = Mxf::Key::smpte(row.key.bytes);
        entry.encoding = Media::EncodingCatalogue::entry(row.encodingId);
        entry.avidResolutionId = row.avidResolutionId;
        entry.matchDepth = row.depth != 0;
        entry.depth = row.depth;
        entry.matchScan = row.matchScan;
        entry.matchFrameBytes = row.matchFrameBytes;
        entries.append(entry);
    }
    return entries;
}

// A copy of the label with its VC-3 compression byte set to 01; the null key stays null.
Mxf::Key withCompressionOne(const Mxf::Key& key)
{
    if (key.bytes().size() != Mxf::Key::size)
        return key;
    QByteArray bytes = key.bytes();
    bytes[13] = 0x01;
    return Mxf::Key::fromSixteenByteArray(bytes);
}

bool isProgressive(const Media::Encoding& encoding)
{
    const std::optional<Media::Dominance> dominance = encoding.dominance();
    return dominance && Media::isProgressiveScan(*dominance);
}

bool fits(const MxfEncoding::Entry& entry, const Mxf::Key& label, const MxfEncoding::Picture& picture, bool withSize)
{
    // A label that is not a whole key equals no key; testing that first keeps the comparison's
    // diagnostics out of every scan of the label-less rows.
    const bool bothKeys = !entry.key.isNull() && label.bytes().size() == Mxf::Key::size;
    if (!bothKeys || !Mxf::Key::equalsIgnoringVersion(entry.key, label)) {
        if (entry.avidResolutionId == 0 || entry.avidResolutionId != picture.avidResolutionId)
            return false;
        qCDebug(Media::lcEncoding) << "Mxf encoding key mismatch but matched on Avid resolution id" << entry.avidResolutionId;
    }
    if (entry.avidResolutionId != 0 && entry.avidResolutionId != picture.avidResolutionId)
        return false;
    if (entry.matchScan && isProgressive(entry.encoding) != picture.progressive)
        return false;
    if (entry.matchFrameBytes && entry.encoding.frameBytes() != picture.frameBytes)
        return false;
    if (entry.matchDepth && picture.componentDepth != entry.depth)
        return false;
    if (withSize && !entry.encoding.frameSize().isNull() && entry.encoding.frameSize() != picture.frameSize)
        return false;
    return true;
}

const MxfEncoding::Entry* scan(const QVector<MxfEncoding::Entry>& table, const Mxf::Key& label,
                               const MxfEncoding::Picture& picture, bool withSize)
{
    for (const MxfEncoding::Entry& entry : table) {
        if (entry.encoding.isNull())
            break;
        if (fits(entry, label, picture, withSize))
            return &entry;
    }
    return nullptr;
}

} // namespace Media::MxfEncodingTable

const QVector<MxfEncoding::Entry>& MxfEncoding::entries24()
{
    static const QVector<Entry> table = Media::MxfEncodingTable::build(Media::MxfEncodingTable::rows24);
    return table;
}

const QVector<MxfEncoding::Entry>& MxfEncoding::entries25()
{
    static const QVector<Entry> table = Media::MxfEncodingTable::build(Media::MxfEncodingTable::rows25);
    return table;
}

const QVector<MxfEncoding::Entry>& MxfEncoding::entries30()
{
    static const QVector<Entry> table = Media::MxfEncodingTable::build(Media::MxfEncodingTable::rows30);
    return table;
}

const QVector<MxfEncoding::Entry>& MxfEncoding::entries50()
{
    static const QVector<Entry> table = Media::MxfEncodingTable::build(Media::MxfEncodingTable::rows50);
    return table;
}

const QVector<MxfEncoding::Entry>& MxfEncoding::entries60()
{
    static const QVector<Entry> table = Media::MxfEncodingTable::build(Media::MxfEncodingTable::rows60);
    return table;
}

const QVector<MxfEncoding::Entry>* MxfEncoding::entriesForRate(const Media::FrameRate& rate)
{
    switch (rate.roundedFps()) {
    case 24:
        return &entries24();
    case 25:
        return &entries25();
    case 30:
        return &entries30();
    case 50:
        return &entries50();
    case 60:
        return &entries60();
    default:
        return nullptr;
    }
}

MxfEncoding::Match MxfEncoding::match(const Media::FrameRate& rate, const Picture& picture)
{
    const QVector<Entry>* table = entriesForRate(rate);
    if (!table)
        return {};
    const Mxf::Key labelA = picture.label;
    const Mxf::Key labelB = Media::MxfEncodingTable::withCompressionOne(picture.label);

    for (const Mxf::Key& label : {labelA, labelB}) {
        if (const Entry* entry = Media::MxfEncodingTable::scan(*table, label, picture, true))
            return {entry->encoding, true};
    }
    qCDebug(Media::lcEncoding) << "MxfEncoding: trying to match without size for" << picture.label << picture.frameSize;
    for (const Mxf::Key& label : {labelA, labelB}) {
        if (const Entry* entry = Media::MxfEncodingTable::scan(*table, label, picture, false))
            return {entry->encoding, false};
    }
    return {};
}
