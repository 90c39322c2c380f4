#include "media/encoding/MovEncoding.h"

#include "media/MediaLogging.h"
#include "media/encoding/EncodingPrivate.h"
#include "media/time/FrameRate.h"

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <iterator>

namespace Media {

namespace MovEncodingTable {

constexpr qint32 Any = -1;

struct Row
{
    const char* fourcc;
    qint32 encodingId;
    qint32 depth = Any;
    qint32 frameBytes = Any;
    qint32 fps = Any;
    qint32 resolutionId = Any;
};

// Code, encoding identifier, then depth, coded frame size, frames per second and resolution id.
constexpr Row rows[] = {
    {"dvh5", 107},                                  // dv100 pal 1080i
    {"dvh2", 109},                                  // dv100 pal 1080p
    {"dv5p", 106},                                  // dv50 pal
    {"dvpp", 105},                                  // dv25 pal pro
    {"dvcp", 104},                                  // dv25 pal consumer
    {"dvh6", 102},                                  // dv100 ntsc 1080i
    {"dvh3", 110},                                  // dv100 ntsc 1080p
    {"dv5n", 101},                                  // dv50 ntsc
    {"dvpn", 100},                                  // dv25 ntsc
    {"dvc ", 100},                                  // dv25 ntsc
    {"dvhq", 108},                                  // dv100 pal 720p
    {"dvhp", 103, Any, Any, 24},                    // dv100 ntsc 720p
    {"dvhp", 103},                                  // dv100 ntsc 720p
    {"mx3p", 204},                                  // imx30 pal
    {"mx3n", 205},                                  // imx30 ntsc
    {"mx4p", 202},                                  // imx40 pal
    {"mx4n", 203},                                  // imx40 ntsc
    {"mx5p", 200},                                  // imx50 pal
    {"mx5n", 201},                                  // imx50 ntsc
    {"AVmp", 204, Any, Any, 25, 162},               // imx30 pal
    {"AVmp", 205, Any, Any, 30, 162},               // imx30 ntsc
    {"AVmp", 202, Any, Any, 25, 161},               // imx40 pal
    {"AVmp", 203, Any, Any, 30, 161},               // imx40 ntsc
    {"AVmp", 200, Any, Any, 25, 160},               // imx50 pal
    {"AVmp", 201, Any, Any, 30, 160},               // imx50 ntsc
    {"ai5p", 1102, Any, Any, 24},                   // avc50 720p
    {"ai5p", 1102, Any, Any, 30},                   // avc50 720p
    {"ai5p", 1102, Any, Any, 60},                   // avc50 720p
    {"ai5q", 1102, Any, Any, 25},                   // avc50 720p
    {"ai5q", 1102, Any, Any, 50},                   // avc50 720p
    {"ai56", 1100, Any, Any, 30},                   // avc50 1080i
    {"ai55", 1100, Any, Any, 25},                   // avc50 1080i
    {"ai53", 1101, Any, Any, 24},                   // avc50 1080p
    {"ai53", 1101, Any, Any, 30},                   // avc50 1080p
    {"ai53", 1101, Any, Any, 60},                   // avc50 1080p
    {"ai52", 1101, Any, Any, 25},                   // avc50 1080p
    {"ai52", 1101, Any, Any, 50},                   // avc50 1080p
    {"ai1p", 1105, Any, Any, 24},                   // avc100 720p
    {"ai1p", 1105, Any, Any, 30},                   // avc100 720p
    {"ai1p", 1105, Any, Any, 60},                   // avc100 720p
    {"ai1q", 1105, Any, Any, 25},                   // avc100 720p
    {"ai1q", 1105, Any, Any, 50},                   // avc100 720p
    {"ai16", 1103, Any, Any, 30},                   // avc100 1080i
    {"ai15", 1103, Any, Any, 25},                   // avc100 1080i
    {"ai13", 1104, Any, Any, 24},                   // avc100 1080p
    {"ai13", 1104, Any, Any, 30},                   // avc100 1080p
    {"ai13", 1104, Any, Any, 60},                   // avc100 1080p
    {"ai12", 1104, Any, Any, 25},                   // avc100 1080p
    {"ai12", 1104, Any, Any, 50},                   // avc100 1080p
    {"AVin", 1102, Any, Any, 24, 3403},             // avc50 720p
    {"AVin", 1102, Any, Any, 30, 3401},             // avc50 720p
    {"AVin", 1102, Any, Any, 60, 3404},             // avc50 720p
    {"AVin", 1102, Any, Any, 25, 3402},             // avc50 720p
    {"AVin", 1102, Any, Any, 50, 3400},             // avc50 720p
    {"AVin", 1100, Any, Any, 30, 3405},             // avc50 1080i
    {"AVin", 1100, Any, Any, 25, 3406},             // avc50 1080i
    {"AVin", 1101, Any, Any, 24, 3409},             // avc50 1080p
    {"AVin", 1101, Any, Any, 30, 3408},             // avc50 1080p
    {"AVin", 1101, Any, Any, 25, 3407},             // avc50 1080p
    {"AVin", 1105, Any, Any, 24, 3412},             // avc100 720p
    {"AVin", 1105, Any, Any, 30, 3411},             // avc100 720p
    {"AVin", 1105, Any, Any, 60, 3414},             // avc100 720p
    {"AVin", 1105, Any, Any, 25, 3412},             // avc100 720p
    {"AVin", 1105, Any, Any, 50, 3410},             // avc100 720p
    {"AVin", 1103, Any, Any, 30, 3415},             // avc100 1080i
    {"AVin", 1103, Any, Any, 25, 3416},             // avc100 1080i
    {"AVin", 1104, Any, Any, 24, 3419},             // avc100 1080p
    {"AVin", 1104, Any, Any, 30, 3418},             // avc100 1080p
    {"AVin", 1104, Any, Any, 25, 3417},             // avc100 1080p
    {"AV1x", 801, Any, Any, 25, 170},               // avid uncompressed pal sd interlaced
    {"AV1x", 803, Any, Any, 30, 170},               // avid uncompressed ntsc sd interlaced
    {"AV1x", 802, Any, Any, 25, 171},               // avid uncompressed pal sd progressive
    {"AV1x", 804, Any, Any, 24, 171},               // avid uncompressed ntsc sd progressive
    {"AV1x", 805, Any, Any, 24, 2127},              // avid uncompressed 720p
    {"AV1x", 805, Any, Any, 25, 2127},              // avid uncompressed 720p
    {"AV1x", 805, Any, Any, 30, 2127},              // avid uncompressed 720p
    {"AV1x", 805, Any, Any, 50, 2127},              // avid uncompressed 720p
    {"AV1x", 805, Any, Any, 60, 2127},              // avid uncompressed 720p
    {"AV1x", 806, Any, Any, 25, 2125},              // avid uncompressed 1080i
    {"AV1x", 806, Any, Any, 30, 2125},              // avid uncompressed 1080i
    {"AV1x", 807, Any, Any, 25, 2126},              // avid uncompressed 1080p
    {"AVup", 861, Any, Any, Any, 2022},             // avid packed 10-bit pal interlaced
    {"AVup", 863, Any, Any, 30, 2021},              // avid packed 10-bit ntsc interlaced
    {"AVup", 862, Any, Any, Any, 2024},             // avid packed 10-bit pal progressive
    {"AVup", 864, Any, Any, 24, 2023},              // avid packed 10-bit ntsc progressive
    {"AVup", 865, Any, Any, 24, 2004},              // avid packed 10-bit 720p
    {"AVup", 865, Any, Any, 25, 2004},              // avid packed 10-bit 720p
    {"AVup", 865, Any, Any, 30, 2004},              // avid packed 10-bit 720p
    {"AVup", 865, Any, Any, 50, 2004},              // avid packed 10-bit 720p
    {"AVup", 865, Any, Any, 60, 2004},              // avid packed 10-bit 720p
    {"AVup", 866, Any, Any, 25, 2000},              // avid packed 10-bit 1080i
    {"AVup", 866, Any, Any, 30, 2000},              // avid packed 10-bit 1080i
    {"AVup", 867, Any, Any, 25, 2003},              // avid packed 10-bit 1080p
    {"2vuy", 600},                                  // quicktime uncompressed
    {"yuy2", 602},                                  // quicktime uncompressed yuv
    {"yuv2", 602},                                  // quicktime uncompressed yuv, chroma signed
    {"raw ", 1601, 24},                             // quicktime uncompressed 24
    {"raw ", 1602, 32},                             // quicktime uncompressed 32
    {"rle ", 1701, 1},                              // quicktime animation black and white
    {"rle ", 1702, 34},                             // quicktime animation 4 gray
    {"rle ", 1703, 2},                              // quicktime animation 4 color
    {"rle ", 1704, 36},                             // quicktime animation 16 gray
    {"rle ", 1705, 4},                              // quicktime animation 16 color
    {"rle ", 1706, 40},                             // quicktime animation 256 gray
    {"rle ", 1707, 8},                              // quicktime animation 256 color
    {"rle ", 1708, 16},                             // quicktime animation thousands
    {"rle ", 1709, 24},                             // quicktime animation millions
    {"rle ", 1710, 32},                             // quicktime animation millions plus
    {"AVdn", 901, Any, 917504, 25, 1243},           // dnx 185mbit 1080i50
    {"AVdn", 930, Any, 917504, 25, 1241},           // dnx 185Xmbit 1080i50
    {"AVdn", 902, Any, 606208, 25, 1242},           // dnx 120mbit 1080i50
    {"AVdn", 903, Any, 917504, 30, 1243},           // dnx 220mbit 1080i60
    {"AVdn", 931, Any, 917504, 30, 1241},           // dnx 220Xmbit 1080i60
    {"AVdn", 904, Any, 606208, 30, 1242},           // dnx 145mbit 1080i60
    {"AVdn", 905, Any, 917504, 24, 1238},           // dnx 175mbit 1080p23976
    {"AVdn", 932, Any, 917504, 24, 1235},           // dnx 175Xmbit 1080p23976
    {"AVdn", 906, Any, 606208, 24, 1237},           // dnx 115mbit 1080p23976
    {"AVdn", 907, Any, 188416, 24, 1253},           // dnx 36mbit 1080p23976
    {"AVdn", 908, Any, 917504, 25, 1238},           // dnx 185mbit 1080p25
    {"AVdn", 933, Any, 917504, 25, 1235},           // dnx 185Xmbit 1080p25
    {"AVdn", 909, Any, 606208, 25, 1237},           // dnx 120mbit 1080p25
    {"AVdn", 910, Any, 188416, 25, 1253},           // dnx 36mbit 1080p25
    {"AVdn", 942, Any, 417792, 25, 1259},           // dnx 85mbit tr 1080p25
    {"AVdn", 940, Any, 917504, 60, 1238},           // dnx 440mbit 1080p60
    {"AVdn", 941, Any, 917504, 60, 1235},           // dnx 440Xmbit 1080p60
    {"AVdn", 944, Any, 606208, 60, 1237},           // dnx 290mbit 1080p60
    {"AVdn", 911, Any, 917504, 30, 1238},           // dnx 220mbit 1080p30
    {"AVdn", 934, Any, 917504, 30, 1235},           // dnx 220Xmbit 1080p30
    {"AVdn", 912, Any, 606208, 30, 1237},           // dnx 145mbit 1080p30
    {"AVdn", 913, Any, 188416, 30, 1253},           // dnx 45mbit 1080p30
    {"AVdn", 943, Any, 417792, 30, 1259},           // dnx 100mbit tr 1080p30
    {"AVdn", 914, Any, 458752, 24, 1251},           // dnx 90mbit 720p23976
    {"AVdn", 935, Any, 458752, 24, 1250},           // dnx 90Xmbit 720p23976
    {"AVdn", 915, Any, 303104, 24, 1252},           // dnx 60mbit 720p23976
    {"AVdn", 916, Any, 458752, 25, 1251},           // dnx 90mbit 720p25
    {"AVdn", 936, Any, 458752, 25, 1250},           // dnx 90Xmbit 720p25
    {"AVdn", 917, Any, 303104, 25, 1252},           // dnx 60mbit 720p25
    {"AVdn", 918, Any, 458752, 30, 1251},           // dnx 110mbit 720p30
    {"AVdn", 937, Any, 458752, 30, 1250},           // dnx 110Xmbit 720p30
    {"AVdn", 919, Any, 303104, 30, 1252},           // dnx 75mbit 720p30
    {"AVdn", 924, Any, 606208, 50, 1237},           // dnx 240mbit 1080p50
    {"AVdn", 920, Any, 458752, 50, 1251},           // dnx 175mbit 720p50
    {"AVdn", 938, Any, 458752, 50, 1250},           // dnx 175Xmbit 720p50
    {"AVdn", 945, Any, 417792, 50, 1259},           // dnx 165mbit tr 1080p50
    {"AVdn", 921, Any, 303104, 50, 1252},           // dnx 115mbit 720p50
    {"AVdn", 925, Any, 188416, 50, 1253},           // dnx 75mbit 1080p50
    {"AVdn", 922, Any, 458752, 60, 1251},           // dnx 220mbit 720p60
    {"AVdn", 939, Any, 458752, 60, 1250},           // dnx 220Xmbit 720p60
    {"AVdn", 923, Any, 303104, 60, 1252},           // dnx 145mbit 720p60
    {"AVdn", 926, Any, 188416, 60, 1253},           // dnx 90mbit 1080p60
    {"AVdn", 955, Any, 917504, 24, 1235},           // dnx 175Xmbit 1080p24
    {"AVdn", 956, Any, 917504, 30, 1235},           // dnx 220Xmbit 1080p2997
    {"AVdn", 957, Any, 458752, 30, 1250},           // dnx 110Xmbit 720p2997
    {"AVdn", 958, Any, 458752, 60, 1250},           // dnx 220Xmbit 720p5994
    {"AVdn", 904, Any, 606208, 60, 1242},           // dnx 145mbit 1080i60
    {"AVdv", 150},                                  // misc dv
    {"AVd1", 151},                                  // misc dv 100
    {"v210", 601},                                  // quicktime uncompressed 10 bit
    {"R10k", 700},                                  // aja uncompressed rgb 10 bit
    {"hdv3", 400, Any, Any, 25},                    // xdcam-hd/ex sp 420 cbr 1080i
    {"hdv2", 400, Any, Any, 30},                    // xdcam-hd/ex sp 420 cbr 1080i
    {"hdv6", 401, Any, Any, 24},                    // xdcam-hd/ex sp 420 cbr 1080p
    {"hdv7", 401, Any, Any, 25},                    // xdcam-hd/ex sp 420 cbr 1080p
    {"hdv8", 401, Any, Any, 30},                    // xdcam-hd/ex sp 420 cbr 1080p
    {"hdv4", 402, Any, Any, 24},                    // xdcam-hd/ex sp 420 cbr 720p
    {"hdv5", 402, Any, Any, 25},                    // xdcam-hd/ex sp 420 cbr 720p
    {"hdv1", 402, Any, Any, 30},                    // xdcam-hd/ex sp 420 cbr 720p
    {"hdva", 402, Any, Any, 50},                    // xdcam-hd/ex sp 420 cbr 720p
    {"hdv9", 402, Any, Any, 60},                    // xdcam-hd/ex sp 420 cbr 720p
    {"xdv3", 403, Any, Any, 25},                    // xdcam-hd hq 420 vbr 1080i
    {"xdv2", 403, Any, Any, 30},                    // xdcam-hd hq 420 vbr 1080i
    {"xdv6", 404, Any, Any, 24},                    // xdcam-hd hq 420 vbr 1080p
    {"xdv7", 404, Any, Any, 25},                    // xdcam-hd hq 420 vbr 1080p
    {"xdv8", 404, Any, Any, 30},                    // xdcam-hd hq 420 vbr 1080p
    {"xd5c", 405, Any, Any, 25},                    // xdcam-hd 422 cbr 1080i
    {"xd5b", 405, Any, Any, 30},                    // xdcam-hd 422 cbr 1080i
    {"xd5d", 406, Any, Any, 24},                    // xdcam-hd 422 cbr 1080p
    {"xd5e", 406, Any, Any, 25},                    // xdcam-hd 422 cbr 1080p
    {"xd5f", 406, Any, Any, 30},                    // xdcam-hd 422 cbr 1080p
    {"xd5f", 406, Any, Any, 50},                    // xdcam-hd 422 cbr 1080p
    {"xd54", 407, Any, Any, 24},                    // xdcam-hd 422 cbr 720p
    {"xd55", 407, Any, Any, 25},                    // xdcam-hd 422 cbr 720p
    {"xd55", 407, Any, Any, 50},                    // xdcam-hd 422 cbr 720p
    {"xd51", 407, Any, Any, 30},                    // xdcam-hd 422 cbr 720p
    {"xd5a", 407, Any, Any, 50},                    // xdcam-hd 422 cbr 720p
    {"xd59", 407, Any, Any, 60},                    // xdcam-hd 422 cbr 720p
    {"xdvc", 408, Any, Any, 25},                    // xdcam-ex hq 420 vbr 1080i
    {"xdvb", 408, Any, Any, 30},                    // xdcam-ex hq 420 vbr 1080i
    {"xdvd", 409, Any, Any, 24},                    // xdcam-ex hq 420 vbr 1080p
    {"xdve", 409, Any, Any, 25},                    // xdcam-ex hq 420 vbr 1080p
    {"xdvf", 409, Any, Any, 30},                    // xdcam-ex hq 420 vbr 1080p
    {"xdv4", 410, Any, Any, 24},                    // xdcam-ex hq 420 vbr 720p
    {"xdv5", 410, Any, Any, 25},                    // xdcam-ex hq 420 vbr 720p
    {"xdv1", 410, Any, Any, 30},                    // xdcam-ex hq 420 vbr 720p
    {"xdva", 410, Any, Any, 50},                    // xdcam-ex hq 420 vbr 720p
    {"xdva", 410, Any, Any, 25},                    // xdcam-ex hq 420 vbr 720p
    {"xdv9", 410, Any, Any, 60},                    // xdcam-ex hq 420 vbr 720p
    {"apch", 1200},                                 // prores hq
    {"apcs", 1201},                                 // prores lt
    {"apcn", 1202},                                 // prores vanilla
    {"apco", 1203},                                 // prores proxy
    {"ap4h", 1204},                                 // prores 4444
    {"ap4x", 1205},                                 // prores 4444 XQ
    {"avc1", 1400},                                 // h264
    {"hvc1", 2950},                                 // hevc
    {"hev1", 2950},                                 // hevc
    {"aivx", 1109},                                 // avc long high
    {"SVQ3", 2100},                                 // misc svq3
    {"CFHD", 2200},                                 // cineform
    {"mp2v", 504},                                  // misc mpeg2
    {"m2v1", 504},                                  // misc mpeg2
    {"jpeg", 1910},                                 // jpeg_video
    {"png ", 2420},                                 // png, one picture per sample
    {"JPEG", 1910},                                 // jpeg_video
    {"mjpa", 1900},                                 // mjpg, Motion JPEG A: a JPEG per field
    {"AVdh", 2604, Any, Any, Any, 1271},            // dnxhr hqx 10bit
    {"AVdh", 2606, Any, Any, Any, 1271},            // dnxhr hqx 12bit
    {"AVdh", 2603, Any, Any, Any, 1272},            // dnxhr hq
    {"AVdh", 2602, Any, Any, Any, 1273},            // dnxhr sq
    {"AVdh", 2601, Any, Any, Any, 1274},            // dnxhr lb
    {"AVdh", 2605, Any, Any, Any, 1270},            // dnxhr 444 10bit
    {"AVdh", 2607, Any, Any, Any, 1270},            // dnxhr 444 12bit
    {"SHQ0", 2960},                                 // newtek speedhq0
    {"SHQ1", 2961},                                 // newtek speedhq1
    {"SHQ2", 2962},                                 // newtek speedhq2
    {"SHQ3", 2963},                                 // newtek speedhq3
    {"SHQ4", 2964},                                 // newtek speedhq4
    {"SHQ5", 2965},                                 // newtek speedhq5
    {"SHQ7", 2967},                                 // newtek speedhq7
    {"SHQ9", 2969},                                 // newtek speedhq9
};
static_assert(std::size(rows) == MovEncoding::entryCount, "the table has a fixed row count");

struct Index
{
    // Rows by code and by encoding identifier, each list in table order.
    QHash<quint32, QVector<int>> byFourCC;
    QHash<qint32, QVector<int>> byEncodingId;
};

const Index& index()
{
    static const Index built = [] {
        Index index;
        const QVector<MovEncoding::Entry>& entries = MovEncoding::entries();
        for (int i = 0; i < entries.size(); ++i) {
            index.byFourCC[entries.at(i).fourcc.toUInt32()].append(i);
            index.byEncodingId[entries.at(i).encoding.id()].append(i);
        }
        return index;
    }();
    return built;
}

bool fits(qint32 rowValue, qint32 value)
{
    return rowValue == Any || rowValue == value;
}

// The first of the matching rows, or -1 when there is none; "unhandled <subject>" or "multiple
// matches for <subject>" with the rows' names when there is not exactly one.
template <typename Subject, typename RowName>
int firstMatch(const QVector<int>& matches, const char* kind, const Subject& subject, const QString& subjectText,
               RowName rowName)
{
    if (matches.isEmpty()) {
        qCWarning(lcEncoding) << qPrintable(QStringLiteral("Media::MovEncoding: unhandled %1").arg(QLatin1String(kind)))
                              << subject;
        return -1;
    }
    if (matches.size() > 1) {
        QStringList names;
        for (int i : matches)
            names.append(rowName(i));
        qCWarning(lcEncoding).noquote()
            << QStringLiteral("Media::MovEncoding: multiple matches for %1").arg(QLatin1String(kind)) << subjectText
            << "\n(" + names.join(QStringLiteral(", ")) + ")";
    }
    return matches.first();
}

} // namespace MovEncodingTable

const QVector<MovEncoding::Entry>& MovEncoding::entries()
{
    static const QVector<Entry> built = [] {
        QVector<Entry> entries;
        entries.reserve(entryCount);
        for (const MovEncodingTable::Row& row : MovEncodingTable::rows) {
            Entry entry;
            entry.fourcc = FourCC(row.fourcc);
            entry.encoding = EncodingCatalogue::entry(row.encodingId);
            Q_ASSERT(!entry.encoding.isNull());
            entry.depth = row.depth;
            entry.frameBytes = row.frameBytes;
            entry.fps = row.fps;
            entry.resolutionId = row.resolutionId;
            entries.append(entry);
        }
        return entries;
    }();
    return built;
}

Encoding MovEncoding::fromFourCC(const FourCC& fourcc, qint32 depth, qint32 frameBytes, const FrameRate& rate,
                                 qint32 resolutionId)
{
    const QVector<Entry>& table = entries();
    const int fps = rate.roundedFps();
    QVector<int> matches;
    for (int i : MovEncodingTable::index().byFourCC.value(fourcc.toUInt32())) {
        const Entry& entry = table.at(i);
        if (MovEncodingTable::fits(entry.depth, depth) && MovEncodingTable::fits(entry.frameBytes, frameBytes)
            && MovEncodingTable::fits(entry.fps, fps)
            && (resolutionId < 2 || MovEncodingTable::fits(entry.resolutionId, resolutionId)))
            matches.append(i);
    }
    const int first = MovEncodingTable::firstMatch(matches, "fourcc", fourcc, fourcc.toString(),
                                                   [&table](int i) { return table.at(i).encoding.internalName(); });
    return first < 0 ? Encoding() : table.at(first).encoding;
}

FourCC MovEncoding::find(const Encoding& encoding, const FrameRate& rate)
{
    qCDebug(Media::lcEncoding) << "MediaMovEncoding::find:" << encoding << rate;
    const QVector<Entry>& table = entries();
    const int fps = rate.roundedFps();
    QVector<int> matches;
    for (int i : MovEncodingTable::index().byEncodingId.value(encoding.id())) {
        if (MovEncodingTable::fits(table.at(i).fps, fps))
            matches.append(i);
    }
    const int first = MovEncodingTable::firstMatch(matches, "encoding", encoding, encoding.internalName(),
                                                   [&table](int i) { return table.at(i).fourcc.toString(); });
    return first < 0 ? FourCC() : table.at(first).fourcc;
}

} // namespace Media
