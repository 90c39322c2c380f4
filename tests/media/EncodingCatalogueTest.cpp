/*
 * Checks the encoding catalogue of Media::Encoding from several sides: chosen entries against
 * literal expected values, the complete factory list against its naming rule, the registry against
 * that factory list, and the family names by type number. The two tables in
 * EncodingCatalogueTestData drive the work: the samples feed a data-driven test one row at a time,
 * while the factory list is generated from the catalogue's own macro and looped over. An entry can
 * be reached through its factory and, if it is registered, also by its identifier, and both ways
 * must agree. The counts and identifiers are literals, so adding, removing or registering an
 * encoding means changing them here too.
 */
#include "media/encoding/Encoding.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QTest>

namespace EncodingCatalogueTestData {

// One catalogue entry as the tables write it. A frame width of 0 means the size is open;
// an empty aspect, a negative bit rate or frame size, and a dominance of 0 mean unset.
struct Sample
{
    // Pointer to the static factory that builds the entry. The test calls it directly, so entries
    // that the registry does not hold can be checked as well.
    Media::Encoding (*factory)();
    qint32 id;
    // Family number, the value Media::Encoding::familyName() takes. Many entries share one: 900,
    // 907, 948 and 954 all have type 12.
    qint32 type;
    const char* internalName;
    const char* name;
    int frameWidth;
    // Height of the visible picture, without the lines counted in topLines.
    int frameHeight;
    int topLines;
    Media::PixelPacking packing;
    // Numeric value of the dominance enumerator, compared after a cast to int.
    int dominance;
    // The general code, followed by the ones compared with fourCC25() and fourCC2997(). They are
    // separate columns because they can differ: entry 400 has "hdv3" in one and "hdv2" in the
    // other.
    const char* code;
    const char* code25;
    const char* code2997;
    // Zero or more means set. The rates written as 170.0 / 3 and 170.0 / 15 come to about 56.67
    // and 11.33.
    double bitRate;
    // Zero is a set value here, not an absent one: dnxhr lb expects a frame size that is present
    // and equal to 0, while dnxhr 444 10bit, with -1, expects none.
    qint32 frameBytes;
    const char* aspect;
    qint32 colourRange;
    // Whether Media::Encoding::fromId() finds the entry. With false, the lookup must give a null
    // encoding although the factory gives a real one.
    bool registered;
};

using M = Media::Encoding;
using P = Media::PixelPacking;

// A selection from the catalogue, not the whole of it; the checks that cover every entry loop over
// the factory list instead. Internal names are not unique in it: 1300, 2750 and 2752 are all
// "mpeg4", so the identifier is what tells rows apart.
const Sample samples[] = {
    {&M::dv25Ntsc, 100, 10, "dv25 ntsc", "DVCPRO25 NTSC", 720, 480, 0, P::yuv411p, 4, "dvpn", "dvpn", "dvpn", 25, -1,
     "4:3", 0, true},
    {&M::dv100Ntsc1080i, 102, 10, "dv100 ntsc 1080i", "DVCPRO100 1080i", 1280, 1080, 0, P::yuv422p, 3, "dvh6", "dvh6",
     "dvh6", 100, -1, "16:9", 0, true},
    {&M::miscDv100, 151, 10, "misc dv 100", "DV100", 0, 0, 0, P::yuv420p, 0, "", "", "", -1, -1, "16:9", 0, false},
    {&M::dvcprohd720p, 152, 10, "dvcprohd 720p", "DVCPRO HD 720p", 960, 720, 0, P::yuv422p, 1, "dvhp", "dvhp", "dvhp",
     -1, -1, "16:9", 0, true},
    {&M::imx50Pal, 200, 11, "imx50 pal", "IMX50 PAL", 720, 576, 32, P::yuv422p, 3, "mx5p", "mx5p", "mx5p", 50, -1,
     "4:3", 0, true},
    {&M::imx30Ntsc, 205, 11, "imx30 ntsc", "IMX30 NTSC", 720, 480, 32, P::yuv422p, 3, "mx3n", "mx3n", "mx3n", 30, -1,
     "4:3", 0, true},
    {&M::xdcamHdExSp420Cbr1080i, 400, 14, "xdcam-hd/ex sp 420 cbr 1080i", "XDCAM-HD/EX 25Mb 1080i", 1440, 1080, 0,
     P::yuv420p, 3, "", "hdv3", "hdv2", 25, -1, "16:9", 0, true},
    {&M::xdcamHd422Cbr720p, 407, 14, "xdcam-hd 422 cbr 720p", "XDCAM-HD 50Mb 720p", 1280, 720, 0, P::yuv422p, 1, "", "",
     "", 50, -1, "16:9", 0, true},
    {&M::mpeg2Generic422LongGopNtscSd, 503, 14, "mpeg2 generic 422 long-gop ntsc sd", "MPEG2 422 NTSC", 720, 480, 0,
     P::yuv422p, 4, "", "", "", -1, -1, "4:3", 0, true},
    {&M::mpeg2_422iCbr1080p, 512, 14, "mpeg2 422I cbr 1080p", "MPEG-2 I-frame 100Mb 1080p", 1920, 1080, 0, P::yuv422p,
     1, "", "", "", 100, -1, "16:9", 0, true},
    {&M::avc50_720p, 1102, 15, "avc50 720p", "AVC-intra 50Mb 720p", 960, 720, 0, P::yuv420p, 1, "", "", "", 50, -1,
     "16:9", 0, true},
    {&M::avcHigh444, 1110, 15, "avc high 444", "AVC High 444 Intra", 0, 0, 0, P::yuv444p, 1, "", "", "", -1, -1, "", 0,
     true},
    {&M::avcLongHigh, 1109, 16, "avc long high", "AVC High 420 Long", 0, 0, 0, P::yuv420p, 1, "", "", "", -1, -1, "", 0,
     true},
    {&M::jfif3To1NtscInterlaced, 1002, 9, "3 to 1 ntsc interlaced", "3:1", 720, 480, 16, P::rgb, 4, "", "", "",
     170.0 / 3, -1, "4:3", 0, true},
    {&M::jfif15To1Ntsc, 1008, 9, "15 to 1 ntsc", "15:1s NTSC", 352, 240, 8, P::rgb, 1, "", "", "", 170.0 / 15, -1,
     "4:3", 0, true},
    {&M::jfif20To1NtscInterlaced, 1006, 9, "20 to 1 ntsc interlaced", "20:1", 720, 480, 16, P::rgb, 4, "", "", "", 8.5,
     -1, "4:3", 0, true},
    {&M::jpegVideo, 1910, 9, "jpeg_video", "JPEG", 0, 0, 0, P::yuv422p, 1, "jpeg", "jpeg", "jpeg", -1, -1, "", 0, true},
    {&M::avidUncompressedPalSdInterlaced, 801, 2, "avid uncompressed pal sd interlaced", "1:1 8bit PAL", 720, 576, 16,
     P::uyvy422, 3, "", "", "", 170, -1, "4:3", 0, true},
    {&M::avidUncompressedNtscSdInterlaced, 803, 2, "avid uncompressed ntsc sd interlaced", "1:1 8bit NTSC", 720, 480,
     16, P::uyvy422, 4, "", "", "", 170, -1, "4:3", 0, true},
    {&M::avidUncompressed10BitNtscInterlaced, 853, 2, "avid uncompressed 10-bit ntsc interlaced", "1:1 10bit NTSC", 720,
     480, 16, P::uyvy422, 3, "", "", "", -1, -1, "4:3", 0, true},
    {&M::uncompressed16Bit, 2700, 2, "uncompressed 16 bit", "Sony RAW SQ", 0, 0, 0, P::rgb16, 0, "", "", "", -1, -1, "",
     0, true},
    {&M::avidPacked10Bit1080p, 867, 3, "avid packed 10-bit 1080p", "Avid Packed Codec 1080p", 1920, 1080, 0, P::uyvy422,
     1, "", "", "", -1, -1, "16:9", 0, true},
    {&M::ap800Pal, 2525, 29, "ap_800_pal", "Avid H.264 Proxy 800Kb PAL MXF", 352, 288, 0, P::yuv420, 1, "", "", "", 0.8,
     -1, "", 0, true},
    {&M::ap2000_720p50, 2534, 29, "ap_2000_720p50", "Avid H.264 Proxy 2000Kb 720p50 MXF", 320, 360, 0, P::yuv420, 1, "",
     "", "", 2, -1, "", 0, true},
    {&M::dnxhd, 900, 12, "dnxhd", "DNxHD", 0, 0, 0, P::yuv422p, 0, "AVdn", "AVdn", "AVdn", -1, -1, "16:9", 0, true},
    {&M::dnx36mbit1080p23976, 907, 12, "dnx 36mbit 1080p23976", "DNxHD 36 1080p", 1920, 1080, 0, P::yuv422p, 1, "AVdn",
     "AVdn", "AVdn", 36, 188416, "16:9", 0, true},
    {&M::dnx185xmbit1080i50, 930, 45, "dnx 185Xmbit 1080i50", "DNxHD 185X 10-bit 1080i", 1920, 1080, 0, P::uyvy10, 3,
     "AVdx", "AVdx", "AVdx", 185, 917504, "16:9", 0, true},
    {&M::dnx85mbit1080i50, 948, 12, "dnx 85mbit 1080i50", "DNxHD 85 TR 1080i", 1440, 1080, 0, P::yuv422p, 3, "AVdn",
     "AVdn", "AVdn", 85, 417792, "16:9", 0, true},
    {&M::dnx40mbit720p23976, 954, 12, "dnx 40mbit 720p23976", "DNxHD 40 TR 720p", 960, 720, 0, P::yuv422p, 1, "AVdn",
     "AVdn", "AVdn", 40, 212992, "16:9", 0, true},
    {&M::dnxhrLb, 2601, 30, "dnxhr lb", "DNxHR LB", 0, 0, 0, P::yuv422p, 1, "", "", "", -1, 0, "", 0, true},
    {&M::dnxhr444_10bit, 2605, 30, "dnxhr 444 10bit", "DNxHR 444 10bit", 0, 0, 0, P::rgb48_10, 1, "", "", "", -1, -1,
     "", 0, true},
    {&M::dnxhrHqx12bit, 2606, 30, "dnxhr hqx 12bit", "DNxHR HQX 12bit", 0, 0, 0, P::yuv422_12, 1, "", "", "", -1, 0, "",
     0, true},
    {&M::proresHq, 1200, 17, "prores hq", "ProRes 422 HQ", 0, 0, 0, P::yuv422p, 0, "apch", "apch", "apch", -1, -1, "",
     2, true},
    {&M::prores4444Xq, 1205, 17, "prores 4444 XQ", "ProRes 4444 XQ", 0, 0, 0, P::yuv444p, 0, "ap4x", "ap4x", "ap4x", -1,
     -1, "", 0, true},
    {&M::quicktimeUncompressed24, 1601, 5, "quicktime uncompressed 24", "Uncompressed", 0, 0, 0, P::rgb, 0, "raw ",
     "raw ", "raw ", -1, -1, "", 0, true},
    {&M::ajaUncompressedRgb10Bit, 700, 6, "aja uncompressed rgb 10 bit", "AJA uncompressed RGB 10-bit", 0, 0, 0,
     P::rgbaja10, 0, "R10k", "R10k", "R10k", -1, -1, "", 0, true},
    {&M::matroxUncompressed10Bit, 2501, 7, "matrox uncompressed 10 bit", "Matrox Uncompressed 10-bit", 0, 0, 0,
     P::yuvmatrox422_10, 0, "M102", "M102", "M102", -1, -1, "", 0, true},
    {&M::quicktimeAnimation256Color, 1707, 20, "quicktime animation 256 color", "Animation (RLE) 256 Colors", 0, 0, 0,
     P::rgbpal8, 0, "rle ", "rle ", "rle ", -1, -1, "", 0, true},
    {&M::quicktimeAnimationThousands, 1708, 20, "quicktime animation thousands", "Animation (RLE) Thousands", 0, 0, 0,
     P::rgb555le, 0, "rle ", "rle ", "rle ", -1, -1, "", 0, true},
    {&M::cineform, 2200, 27, "cineform", "GoPro CineForm Codec", 0, 0, 0, P::invalid, 0, "CFHD", "CFHD", "CFHD", -1, -1,
     "", 0, true},
    {&M::cineformBayer, 2204, 27, "cineform bayer", "GoPro CineForm Codec", 0, 0, 0, P::bayer, 0, "CFHD", "CFHD",
     "CFHD", -1, -1, "", 0, true},
    {&M::r3d18to1, 2316, 28, "r3d18to1", "Red 18:1 R3d", 0, 0, 0, P::rgb, 1, "dred", "dred", "dred", -1, -1, "", 0,
     true},
    {&M::dpxYuv10, 2404, 32, "dpx_yuv_10", "DPX 10-bit YUV", 0, 0, 0, P::invalid, 1, "", "", "", -1, -1, "", 0, true},
    {&M::jpeg2000, 2425, 39, "jpeg2000", "JPEG 2000", 0, 0, 0, P::invalid, 1, "", "", "", -1, -1, "", 0, false},
    {&M::arriRawOpen, 2432, 35, "arri_raw_open", "ArriRaw (OpenGate)", 0, 0, 0, P::invalid, 1, "", "", "", -1, -1, "",
     0, true},
    {&M::exr, 2440, 34, "exr", "OpenEXR", 0, 0, 0, P::invalid, 1, "", "", "", -1, -1, "", 0, true},
    {&M::miscAvcodec, 1500, 26, "misc avcodec", "Unknown", 0, 0, 0, P::invalid, 0, "", "", "", -1, -1, "", 0, true},
    {&M::mjpg, 1900, 24, "mjpg", "MJPG", 0, 0, 0, P::yuv422p, 1, "MJPG", "MJPG", "MJPG", -1, -1, "", 0, true},
    {&M::braw, 2910, 46, "braw", "BRaw", 0, 0, 0, P::rgba, 1, "", "", "", -1, -1, "", 0, true},
    {&M::hevc, 2950, 47, "hevc", "HEVC H265", 0, 0, 0, P::yuv422p, 0, "hvc1", "hvc1", "hvc1", -1, -1, "", 0, true},
    {&M::mpeg4, 1300, 18, "mpeg4", "MPEG4", 0, 0, 0, P::yuv422p, 1, "mp4v", "mp4v", "mp4v", -1, -1, "", 0, true},
    {&M::mpeg4ProxyPal, 2750, 42, "mpeg4", "MPEG4 Proxy PAL", 352, 288, 0, P::yuv422p, 1, "mp4v", "mp4v", "mp4v", -1,
     -1, "", 0, false},
    {&M::mpeg4Proxy, 2752, 42, "mpeg4", "MPEG4 Proxy", 0, 0, 0, P::yuv422p, 1, "mp4v", "mp4v", "mp4v", -1, -1, "", 0,
     true},
    {&M::uncompressedYuv420Planar, 2904, 48, "uncompressed YUV 420 planar", "uncompressed YUV 420 planar", 0, 0, 0,
     P::yuv420p, 0, "", "", "", -1, -1, "", 0, false},
    {&M::uncompressedYuv444_12BitPlanar, 2908, 44, "uncompressed YUV 444 12 bit planar",
     "uncompressed YUV 444 12-bit planar", 0, 0, 0, P::yuv444p12, 0, "", "", "", -1, -1, "", 0, false},
    {&M::newtekSpeedhq9, 2969, 50, "newtek speedhq9", "Newtek SpeedHQ", 0, 0, 0, P::yuv420p, 0, "SHQ9", "SHQ9", "SHQ9",
     -1, -1, "", 0, true},
};

// One generated record for each factory in the catalogue's macro list.
struct Factory
{
    // The factory's name as spelled in the source. It is compared with the name derived from the
    // entry and serves as the failure message inside loops.
    const char* name;
    Media::Encoding (*factory)();
    // The identifier the macro list states, held apart from the one the built encoding reports so
    // that the two can be compared.
    qint32 id;
};

// Turns each pair of the list into an initializer: #factory makes the name string and
// &Media::Encoding::factory the pointer, so the two cannot drift apart. The trailing comma
// separates the records and is allowed after the last one. The macro must be defined before the
// list is expanded and is undefined straight after.
#define ENCODING_CATALOGUE_TEST_FACTORY(factory, id) {#factory, &Media::Encoding::factory, id},
const Factory factories[] = {MEDIA_ENCODING_FACTORIES(ENCODING_CATALOGUE_TEST_FACTORY)};
#undef ENCODING_CATALOGUE_TEST_FACTORY

// The naming rule of the factories: the internal name split at blanks, underscores, hyphens and
// slashes into lower camel case, an underscore between two digits where pieces meet, and the
// prefix "jfif" before a name that begins with a digit.
QString factoryNameOf(const QString& internalName)
{
    // The hyphen stands last in the character class, so it is a literal and not a range. Skipping
    // empty parts means neighbouring separators leave no empty piece, which the front() calls
    // below rely on.
    const QStringList pieces = internalName.split(QRegularExpression(QStringLiteral("[ _/-]")), Qt::SkipEmptyParts);
    QString name;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString piece = pieces.at(i);
        // Without the underscore two numbers would run together: "mpeg2 422I" becomes
        // "mpeg2_422i". No underscore goes between "cbr" and "1080i", since only one side is a
        // digit.
        if (i > 0 && name.back().isDigit() && piece.front().isDigit())
            name += QLatin1Char('_');
        // The rest of each piece is lowered, so "YUV" becomes "Yuv" and "422I" becomes "422i".
        // Raising the first character leaves a digit as it is.
        name += i == 0 ? piece.toLower() : piece.left(1).toUpper() + piece.mid(1).toLower();
    }
    // A C++ identifier cannot begin with a digit, so "3 to 1 ntsc interlaced" becomes
    // "jfif3To1NtscInterlaced". The internal name must not be empty, because front() needs a
    // character.
    return internalName.front().isDigit() ? QStringLiteral("jfif") + name : name;
}

} // namespace EncodingCatalogueTestData

// Lets QVariant carry the pointer, which addColumn() and QFETCH need. It has to stand outside any
// namespace and before the first use of the type as a test column.
Q_DECLARE_METATYPE(const EncodingCatalogueTestData::Sample*)

class EncodingCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before entries() and then calls entries() once for each row added here.
    void entries_data()
    {
        // The rows carry only addresses into the static samples array, which outlives the test
        // run, so no entry is copied.
        QTest::addColumn<const EncodingCatalogueTestData::Sample*>("sample");
        // The identifier leads the row name because the internal name alone would repeat for the
        // "mpeg4" entries. The loop variable must be a reference: the address of a copy would
        // dangle once the iteration ends.
        for (const auto& sample : EncodingCatalogueTestData::samples)
            QTest::newRow(QByteArray(QByteArray::number(sample.id) + " " + sample.internalName).constData()) << &sample;
    }
    // The entries as the catalogue tables give them, field by field.
    void entries()
    {
        QFETCH(const EncodingCatalogueTestData::Sample*, sample);
        const Media::Encoding encoding = sample->factory();
        QCOMPARE(encoding.id(), sample->id);
        QCOMPARE(encoding.type(), sample->type);
        QCOMPARE(encoding.internalName(), QString::fromLatin1(sample->internalName));
        QCOMPARE(encoding.name(), QString::fromLatin1(sample->name));
        // An open size must leave both the geometry and the frame size null, not merely zero in
        // one of them.
        if (sample->frameWidth == 0) {
            QVERIFY(encoding.geometry().isNull());
            QVERIFY(encoding.frameSize().isNull());
        } else {
            // The stored frame includes the top lines and the display size does not: IMX50 PAL
            // must give 720x608 here and 720x576 in the next check.
            QCOMPARE(encoding.frameSize(),
                     Media::FrameSize(sample->frameWidth, sample->frameHeight + sample->topLines));
            QCOMPARE(encoding.displaySize(), Media::FrameSize(sample->frameWidth, sample->frameHeight));
            QCOMPARE(encoding.geometry().y0(), sample->topLines);
            QCOMPARE(encoding.geometry().x0(), 0);
        }
        QCOMPARE(encoding.pixelPacking(), sample->packing);
        // Presence is compared before the value. A failed QCOMPARE leaves the test function, so
        // the dereference below is reached only when the optional holds something.
        QCOMPARE(encoding.dominance().has_value(), sample->dominance != 0);
        if (sample->dominance != 0)
            QCOMPARE(int(*encoding.dominance()), sample->dominance);
        // Physical dominance, like the orientation further down, has no column in the table: it
        // must be unset for every sample.
        QVERIFY(!encoding.physicalDominance());
        QCOMPARE(encoding.fourCC().toString(), QString::fromLatin1(sample->code));
        QCOMPARE(encoding.fourCC25().toString(), QString::fromLatin1(sample->code25));
        QCOMPARE(encoding.fourCC2997().toString(), QString::fromLatin1(sample->code2997));
        QCOMPARE(encoding.bitRate().has_value(), sample->bitRate >= 0);
        if (sample->bitRate >= 0)
            QCOMPARE(*encoding.bitRate(), sample->bitRate);
        // The limit is >= 0 and not > 0, so that an expected size of 0 is still checked as
        // present.
        QCOMPARE(encoding.frameBytes().has_value(), sample->frameBytes >= 0);
        if (sample->frameBytes >= 0)
            QCOMPARE(*encoding.frameBytes(), sample->frameBytes);
        const QString aspect = QString::fromLatin1(sample->aspect);
        QCOMPARE(encoding.aspectRatio().has_value(), !aspect.isEmpty());
        if (!aspect.isEmpty()) {
            QCOMPARE(encoding.aspectRatio()->toRatioString(), aspect);
            // The ratio must also be marked as one of the display, not only have the right
            // numbers.
            QVERIFY(encoding.aspectRatio()->isDisplayRatio());
        }
        QVERIFY(!encoding.orientation());
        QCOMPARE(encoding.colourRange(), sample->colourRange);

        // Second way to the same entry. The lookup answers with a null encoding for an identifier
        // it does not hold, so the comparisons with the factory's result make sense only for
        // registered samples.
        const Media::Encoding registered = Media::Encoding::fromId(sample->id);
        QCOMPARE(!registered.isNull(), sample->registered);
        if (sample->registered) {
            QCOMPARE(registered.internalName(), encoding.internalName());
            QCOMPARE(registered.name(), encoding.name());
            QCOMPARE(registered.geometry(), encoding.geometry());
        }
    }

    // Every factory is named after its entry and gives the entry of its identifier.
    void factories()
    {
        // Collects the identifiers so that duplicates show: the set stays smaller than the array
        // if two factories share one.
        QSet<qint32> ids;
        for (const auto& factory : EncodingCatalogueTestData::factories) {
            const Media::Encoding encoding = factory.factory();
            // Checked first because factoryNameOf() needs a name with at least one character. The
            // factory's name is the message, as a loop has no row name to show which entry failed.
            QVERIFY2(!encoding.isNull(), factory.name);
            QCOMPARE(encoding.id(), factory.id);
            ids.insert(factory.id);
            // The rule would give "mpeg4" for all the entries with this internal name, yet their
            // factories have different names. They are left out here and pinned by identifier
            // below.
            if (encoding.internalName() != QLatin1String("mpeg4"))
                QCOMPARE(QString::fromLatin1(factory.name),
                         EncodingCatalogueTestData::factoryNameOf(encoding.internalName()));
        }
        // Both counts are needed: the first pins the length of the list, the second shows that its
        // identifiers are all different.
        QCOMPARE(int(std::size(EncodingCatalogueTestData::factories)), 262);
        QCOMPARE(ids.size(), 262);
        // The four entries that share the internal name "mpeg4".
        QCOMPARE(Media::Encoding::mpeg4().id(), 1300);
        QCOMPARE(Media::Encoding::mpeg4Proxy().id(), 2752);
        QCOMPARE(Media::Encoding::mpeg4ProxyPal().id(), 2750);
        QCOMPARE(Media::Encoding::mpeg4ProxyNtsc().id(), 2751);
        // Examples of the naming rule.
        QCOMPARE(EncodingCatalogueTestData::factoryNameOf(QStringLiteral("mpeg2 422I cbr 1080i")),
                 QStringLiteral("mpeg2_422iCbr1080i"));
        QCOMPARE(EncodingCatalogueTestData::factoryNameOf(QStringLiteral("xdcam-hd/ex sp 420 cbr 1080i")),
                 QStringLiteral("xdcamHdExSp420Cbr1080i"));
        // The same rule seen from the factory side: "444 12" needs the underscore, while in
        // "185Xmbit 1080i50" a letter meets the digit and none is added.
        QCOMPARE(Media::Encoding::uncompressedYuv444_12BitPlanar().id(), 2908);
        QCOMPARE(Media::Encoding::dnx185xmbit1080i50().id(), 930);
    }

    // The registry holds every entry but the eight that exist only through their factories.
    void registry()
    {
        // The list includes the null entry, which has no factory. That gives 262 factories less 8
        // unregistered plus 1, or 255.
        const QList<Media::Encoding> all = Media::Encoding::all();
        QCOMPARE(all.size(), 255);
        QCOMPARE(all.first().id(), 0);
        QVERIFY(all.first().isNull());
        QCOMPARE(all.last().id(), 2969);
        // Strictly rising identifiers mean both sorted order and no duplicates. The loop starts at
        // 1 because the entry at 0 is the null one, the only null entry allowed.
        for (int i = 1; i < all.size(); ++i) {
            QVERIFY(all.at(i - 1).id() < all.at(i).id());
            QVERIFY(!all.at(i).isNull());
        }

        // The difference between the two sources is worked out from the factory side: every
        // factory identifier missing from the registry is kept, and the result must be exactly the
        // set below.
        QSet<qint32> registered;
        for (const Media::Encoding& encoding : all)
            registered.insert(encoding.id());
        QSet<qint32> onlyFactories;
        for (const auto& factory : EncodingCatalogueTestData::factories) {
            if (!registered.contains(factory.id))
                onlyFactories.insert(factory.id);
        }
        // The parentheses around the set are required: the preprocessor would otherwise take the
        // commas inside the braces as separators of macro arguments.
        QCOMPARE(onlyFactories, (QSet<qint32>{151, 2425, 2750, 2751, 2904, 2905, 2906, 2908}));
        for (qint32 id : onlyFactories)
            QVERIFY(Media::Encoding::fromId(id).isNull());

        // Identifiers outside the catalogue, above the last one or negative, also give a null
        // encoding.
        QVERIFY(Media::Encoding::fromId(99999).isNull());
        QVERIFY(Media::Encoding::fromId(-1).isNull());
        // A failed lookup reports identifier 0, the same as the null entry at the head of the
        // list.
        QCOMPARE(Media::Encoding::fromId(2905).id(), 0);
        QCOMPARE(Media::Encoding::uncompressedYuv422Planar().type(), 43);
    }

    // Covers both ends of the type range, 0 and 50, and the numbers just outside it, which must
    // give an empty name.
    void familyNames_data()
    {
        QTest::addColumn<qint32>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("null") << 0 << "Null";
        QTest::newRow("unknown, no entry") << 1 << "Unknown";
        QTest::newRow("avid uncompressed") << 2 << "Avid Uncompressed";
        QTest::newRow("avid 1:1x, no entry") << 4 << "Avid 1:1x";
        // Having entries does not imply having a name: types 7, 42 and 48 are used by samples
        // above, yet their family name is empty.
        QTest::newRow("matrox, no name") << 7 << "";
        QTest::newRow("gap") << 8 << "";
        QTest::newRow("dpx") << 32 << "Digital Picture Exchange (DPX)";
        QTest::newRow("targa, no entry") << 41 << "Targa";
        QTest::newRow("mpeg-4 proxy, no name") << 42 << "";
        QTest::newRow("planar 420, no name") << 48 << "";
        QTest::newRow("uncompressed rgb16") << 49 << "Uncompressed RGB16";
        QTest::newRow("speedhq") << 50 << "Newtek SpeedHQ";
        QTest::newRow("past the end") << 51 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void familyNames()
    {
        QFETCH(qint32, type);
        QFETCH(QString, name);
        QCOMPARE(Media::Encoding::familyName(type), name);
    }

    void familyNameList()
    {
        const QStringList names = Media::Encoding::familyNames();
        QCOMPARE(names.size(), 43);
        // Sorting a copy with QString's own less-than and comparing it with the original shows
        // that the list arrives already sorted, independent of the locale.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QVERIFY(names.contains(QStringLiteral("Null")));
        QVERIFY(names.contains(QStringLiteral("Unknown")));
        // Case-sensitive code-unit order: upper case before lower case.
        QVERIFY(names.indexOf(QStringLiteral("DNxHR")) < names.indexOf(QStringLiteral("Digital Negative (DNG)")));
        // From here the type comes from an entry and not from a literal, tying the catalogue to
        // the name table. Entry 2700 is called "Sony RAW SQ" but has type 2, hence this family.
        QCOMPARE(Media::Encoding::familyName(Media::Encoding::uncompressed16Bit().type()),
                 QStringLiteral("Avid Uncompressed"));
        QVERIFY(Media::Encoding::familyName(Media::Encoding::matroxUncompressed().type()).isEmpty());
        QVERIFY(Media::Encoding::familyName(Media::Encoding::mpeg4ProxyPal().type()).isEmpty());
        QVERIFY(Media::Encoding::familyName(Media::Encoding::uncompressedYuv420Planar().type()).isEmpty());
    }

    // Entries with a geometry show every column and end their window at the frame's last line,
    // and imply a display aspect ratio.
    void geometriesAreConsistent()
    {
        // Runs over all factories, so it also reaches entries that have no row among the samples.
        for (const auto& factory : EncodingCatalogueTestData::factories) {
            const Media::Encoding encoding = factory.factory();
            const Media::Geometry geometry = encoding.geometry();
            // Entries with an open size have no window to check.
            if (geometry.isNull())
                continue;
            // The end of the window is exclusive, as it equals the frame width. For IMX50 PAL the
            // rows run from 32 to 608, which leaves the 576 visible lines.
            QVERIFY2(geometry.x0() == 0 && geometry.x1() == geometry.frameSize().width(), factory.name);
            QVERIFY2(geometry.y1() == geometry.frameSize().height(), factory.name);
            // This holds even where the entry sets no aspect ratio of its own, such as ap_800_pal
            // with its 352x288 picture.
            QVERIFY2(encoding.displayAspectRatio().has_value(), factory.name);
        }
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the output of moc is included at the very end,
// after the class definition it depends on.
RIZIVE_TEST(EncodingCatalogueTest)
#include "EncodingCatalogueTest.moc"
