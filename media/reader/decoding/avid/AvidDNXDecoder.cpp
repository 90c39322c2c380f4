/*
 * Decodes DNxHD and DNxHR packets one picture at a time through the DNX SDK. init() looks the
 * encoding up in a table of types and sets up the SDK decoder from the row's identifier and the
 * encoding's size, depth and scan. DNxHR starts from its first packet: encodingFromData() reads
 * the frame header, init() builds the decoder and the same packet is then decoded.
 * decodeSomeData() fills the one output picture and sets haveFrame, which frame() clears as it
 * hands the picture out, converting RGB 4:4:4 to 4:2:2 first.
 */
#include "media/reader/decoding/avid/AvidDNXDecoder.h"

#include "media/convert/PictureConversion.h"
#include "media/picture/PackingImpl.h"
#include "media/reader/decoding/DecoderLogging.h"
#include "media/reader/decoding/avid/AvidDNxHDCodec.h"
#include "media/reader/decoding/mainconcept/standin/dnxhr.h"
#include "media/settings/MediaSettings.h"

#include <QtCore/QHash>

namespace Media {

namespace {

// Types from here on are DNxHR: dnxTypeForEncoding() compares them with == instead of
// exactlyEquals(), and init() wants their encoding complete.
constexpr int firstDnxhrType = 15;
constexpr int dnxhr444Identifier = 1270;
// Fewer bytes than a frame header cannot have been a frame.
constexpr int minimumFrameBytes = 45;

struct DnxTypeRow
{
    int type;
    int identifier;
    QList<const char*> encodings;
};

// One row per type, searched from the top. Type 14 lists no encodings, so dnxTypeForEncoding()
// never answers 14.
const QList<DnxTypeRow>& dnxTypeRows()
{
    static const QList<DnxTypeRow> rows = {
        {1,
         1235,
         {"dnx 175Xmbit 1080p23976", "dnx 175Xmbit 1080p24", "dnx 185Xmbit 1080p25", "dnx 220Xmbit 1080p2997",
          "dnx 220Xmbit 1080p30", "dnx 440Xmbit 1080p60"}},
        {2, 1238, {"dnx 175mbit 1080p23976", "dnx 185mbit 1080p25", "dnx 220mbit 1080p30", "dnx 440mbit 1080p60"}},
        {3,
         1237,
         {"dnx 115mbit 1080p23976", "dnx 120mbit 1080p25", "dnx 145mbit 1080p30", "dnx 240mbit 1080p50",
          "dnx 290mbit 1080p60"}},
        {4,
         1250,
         {"dnx 90Xmbit 720p23976", "dnx 90Xmbit 720p25", "dnx 110Xmbit 720p2997", "dnx 110Xmbit 720p30",
          "dnx 175Xmbit 720p50", "dnx 220Xmbit 720p5994", "dnx 220Xmbit 720p60"}},
        {5,
         1251,
         {"dnx 90mbit 720p23976", "dnx 90mbit 720p25", "dnx 110mbit 720p30", "dnx 175mbit 720p50",
          "dnx 220mbit 720p60"}},
        {6,
         1252,
         {"dnx 60mbit 720p23976", "dnx 60mbit 720p25", "dnx 75mbit 720p30", "dnx 115mbit 720p50",
          "dnx 145mbit 720p60"}},
        {7, 1241, {"dnx 185Xmbit 1080i50", "dnx 220Xmbit 1080i60"}},
        {8, 1243, {"dnx 185mbit 1080i50", "dnx 220mbit 1080i60"}},
        {9, 1242, {"dnx 120mbit 1080i50", "dnx 145mbit 1080i60"}},
        {10,
         1253,
         {"dnx 36mbit 1080p23976", "dnx 36mbit 1080p25", "dnx 45mbit 1080p30", "dnx 75mbit 1080p50",
          "dnx 90mbit 1080p60"}},
        {11,
         1259,
         {"dnx 80mbit tr 1080p23976", "dnx 85mbit tr 1080p25", "dnx 100mbit tr 1080p30", "dnx 165mbit tr 1080p50",
          "dnx 200mbit tr 1080p60"}},
        {12, 1260, {"dnx 85mbit 1080i50", "dnx 100mbit 1080i60"}},
        {13,
         1258,
         {"dnx 40mbit 720p23976", "dnx 45mbit 720p25", "dnx 50mbit 720p30", "dnx 85mbit 720p50", "dnx 100mbit 720p60"}},
        {14, 1244, {}},
        {15, 1274, {"dnxhr lb"}},
        {16, 1273, {"dnxhr sq"}},
        {17, 1272, {"dnxhr hq"}},
        {18, 1271, {"dnxhr hqx 10bit", "dnxhr hqx 12bit"}},
        {19, 1270, {"dnxhr 444 10bit", "dnxhr 444 12bit"}},
    };
    return rows;
}

// The map is built on the first call and holds the DNx encodings alone. A name not in it gives a
// default-made Encoding, which the caller tests for with isNull().
Encoding encodingNamed(const QString& internalName)
{
    static const QHash<QString, Encoding> byName = [] {
        QHash<QString, Encoding> all;
        for (const Encoding& encoding : Encoding::all()) {
            if (encoding.type() == Encoding::DnxHd || encoding.type() == Encoding::DnxHr
                || encoding.type() == Encoding::DnxHdx)
                all.insert(encoding.internalName(), encoding);
        }
        return all;
    }();
    return byName.value(internalName);
}

// A packing not listed counts as 8-bit, and init() passes that depth to the SDK.
int bitDepthOfPacking(PixelPacking packing)
{
    switch (packing) {
    case PixelPacking::uyvy10:
    case PixelPacking::yuv444_10:
    case PixelPacking::rgb48_10:
        return 10;
    case PixelPacking::yuv422_12:
    case PixelPacking::yuv444_12:
    case PixelPacking::rgb48_12:
        return 12;
    default:
        return 8;
    }
}

// The packed 4:2:2 output picture in a block with room below it for lines up to the next multiple of
// 32: the SDK may decode the last row of macroblocks (16 lines of a frame, or of each of two fields)
// whole into the output, past the picture's last line.
OwnedPicture outputPictureWithRowRoom(Dominance dominance, int physicalDominance, const Geometry& geometry)
{
    const Packing rules = PackingImpl::forPacking(PixelPacking::yuv422);
    const FrameSize size = geometry.frameSize();
    if (size.isNull())
        return OwnedPicture(PixelPacking::yuv422, dominance, physicalDominance, geometry, ColorTable());
    const int stride = rules.fullBytesPerLine(size, 0);
    const qint64 pictureBytes = rules.fullBytesForPlane(size, 0);
    // 1080 lines round up to 1088 and 720 to 736, while a height already a multiple of 32 gains
    // nothing.
    const qint64 roomBytes = qint64(stride) * ((qint64(size.height()) + 31) / 32 * 32);
    const Mem::BlockPtr block = Mem::Block::create(qMax(pictureBytes, roomBytes));
    if (!block || pictureBytes > INT32_MAX)
        return OwnedPicture();
    // The picture covers only its own lines; the block keeps the spare ones, and decodePacket()
    // hands the SDK the whole block.
    const Picture picture(PixelPacking::yuv422, dominance, physicalDominance, geometry,
                          Mem::Section(block).left(int(pictureBytes)), stride, ColorTable());
    return OwnedPicture(block, picture);
}

QString dnxErrorText(int32_t code)
{
    char text[256] = {};
    DNX_GetErrorString(code, text);
    text[sizeof(text) - 1] = '\0';
    return QString::fromLatin1(text);
}

} // namespace

// Owns the SDK handle and the memory it decodes into. init() fills both, and a null handle means
// that there is no decoder, which decodePacket() answers with 0.
class AvidDNXDecoder::AvidDNXDecoderPrivate
{
public:
    ~AvidDNXDecoderPrivate() { deleteDecoder(); }

    // Clearing the handle lets this run twice: ~AvidDNXDecoder() calls it, and the destructor
    // above then calls it again.
    void deleteDecoder()
    {
        if (handle)
            DNX_DeleteDecoder(handle);
        handle = nullptr;
    }

    // 0 when nothing was taken, else the packet's length.
    int decodePacket(const Mem::Section& packet)
    {
        // Cleared first, so a packet that fails leaves no earlier picture waiting.
        haveFrame = false;
        const Mem::ReadAccess bytes = packet.read();
        Mem::Section target(output.block());
        const Mem::WriteAccess buffer = target.write();
        if (!handle || !bytes || !buffer)
            return 0;
        lastResult = DNX_DecodeFrame(handle, bytes.constData(), buffer.data(), uint32_t(bytes.length()),
                                     uint32_t(buffer.length()));
        if (lastResult != DNX_NO_ERROR)
            return 0;
        haveFrame = true;
        return bytes.length();
    }

    // The matrix the decoder states for the frame it decoded last; unknown where it states none.
    YcbcrMatrix decodedMatrix() const
    {
        Kit::KitPictureColour colour;
        return DNX_KitGetPictureColour(handle, &colour) == DNX_NO_ERROR ? ycbcrMatrixFromCode(colour.matrixCoefficients)
                                                                        : YcbcrMatrix::Unknown;
    }

    DNX_Decoder handle = nullptr;
    // Each packet decodes into this one block until init() makes another.
    OwnedPicture output;
    OwnedPicture picture422;
    bool haveFrame = false;
    // The encoding init() was last given, even where it failed; its packing tells frame() whether
    // to convert.
    Encoding current;
    // From the last frame header read; 0 until then.
    uint32_t infoWord = 0;
    int32_t lastResult = DNX_NO_ERROR;
};

AvidDNXDecoder::AvidDNXDecoder(const Encoding& encoding)
    : VideoDecoder(encoding)
    , d(std::make_unique<AvidDNXDecoderPrivate>())
{
    AvidDNxHDCodec::init();
}

AvidDNXDecoder::~AvidDNXDecoder()
{
    // The handle must go before release(). Left to d's own destructor, it would be deleted after
    // this body, when the codec is already released.
    d->deleteDecoder();
    AvidDNxHDCodec::release();
}

// Gives the type of the first row with a matching encoding, or 0 when none matches, which init()
// takes as failure.
int AvidDNXDecoder::dnxTypeForEncoding(const Encoding& encoding)
{
    for (const DnxTypeRow& row : dnxTypeRows()) {
        for (const char* name : row.encodings) {
            const Encoding known = encodingNamed(QLatin1String(name));
            // A name the encoding list lacks must not match a null `encoding`.
            if (known.isNull())
                continue;
            const bool match = row.type >= firstDnxhrType ? known == encoding : known.exactlyEquals(encoding);
            if (match)
                return row.type;
        }
    }
    return 0;
}

int AvidDNXDecoder::profileFromType(int type)
{
    for (const DnxTypeRow& row : dnxTypeRows()) {
        if (row.type == type)
            return row.identifier;
    }
    qCWarning(lcDecoder) << "profileFromType: invalid type";
    return 1235;
}

int AvidDNXDecoder::initialize()
{
    // DNxHR waits for its first packet, whose header supplies a size or scan the encoding lacks;
    // the other types are set up from the encoding alone.
    if (outputEncoding().type() == Encoding::DnxHr)
        return InitNeedsData;
    return init(outputEncoding());
}

int AvidDNXDecoder::init(const Encoding& encoding)
{
    // Both lines run before any check, so a failed init() leaves no old decoder behind that would
    // go on with the earlier settings.
    d->current = encoding;
    d->deleteDecoder();
    const int type = dnxTypeForEncoding(encoding);
    if (type == 0) {
        qCWarning(lcDecoder).noquote() << "AvidDNXDecoder: unhandled encoding:" << encoding.internalName();
        return InitFailed;
    }
    if (type >= firstDnxhrType && !encoding.isComplete())
        return InitNeedsData;
    const int identifier = profileFromType(type);
    // DNxHR is not tied to a picture size, so its width and height are passed; the others pass 0
    // for both.
    const bool sizedByEncoding = identifier >= 1270 && identifier <= 1274;
    const FrameSize size = encoding.frameSize();

    DNX_CompressedParams_t compressed{};
    compressed.structSize = sizeof(compressed);
    compressed.compressionID = uint32_t(identifier);
    compressed.width = sizedByEncoding ? uint32_t(size.width()) : 0;
    compressed.height = sizedByEncoding ? uint32_t(size.height()) : 0;
    // 0 means that no frame header has been read, and 1 stands in for it.
    compressed.infoWord = d->infoWord == 0 ? 1 : d->infoWord;
    compressed.bitDepth = uint32_t(bitDepthOfPacking(encoding.pixelPacking()));

    const Dominance dominance = encoding.dominance().value_or(Dominance::Progressive);
    DNX_UncompressedParams_t uncompressed{};
    uncompressed.structSize = sizeof(uncompressed);
    uncompressed.one = 1;
    uncompressed.componentOrder = identifier == dnxhr444Identifier ? DNX_COMPONENT_ORDER_RGB : DNX_COMPONENT_ORDER_YUYV;
    uncompressed.scan = dominance == Dominance::Progressive ? 64 : 1;
    uncompressed.colorVolume
        = (identifier == 1244 || identifier == 1258 || identifier == 1259 || identifier == 1260) ? 4 : 1;
    // The 8-bit studio levels: luma from 16 to 235 and chroma 112 to either side of its centre.
    uncompressed.blackPoint = 16;
    uncompressed.whitePoint = 235;
    uncompressed.chromaExcursion = 112;

    DNX_DecodeOperationParams_t operation{};
    operation.structSize = sizeof(operation);
    // A setting of 0 or less still gives one thread. The count comes from the media settings, not
    // from threadCount().
    operation.numThreads = uint32_t(qMax(1, MediaSettings::avidDnxhdThreadCount()));
    operation.one = 1;

    const int32_t result = DNX_CreateDecoder(&compressed, &uncompressed, &operation, &d->handle);
    if (result != DNX_NO_ERROR) {
        // So that deleteDecoder() does not pass on whatever a failed creation left here.
        d->handle = nullptr;
        qCWarning(lcDecoder).noquote() << "AvidDNXDecoder::init: failed to create Avid decoder" << dnxErrorText(result);
        return InitFailed;
    }
    const int physicalDominance = encoding.physicalDominance().value_or(0);
    d->output = identifier == dnxhr444Identifier
        ? OwnedPicture(PixelPacking::rgb, dominance, physicalDominance, encoding.geometry(), ColorTable())
        : outputPictureWithRowRoom(dominance, physicalDominance, encoding.geometry());
    d->picture422 = identifier == dnxhr444Identifier
        ? OwnedPicture(PixelPacking::yuv422, dominance, physicalDominance, encoding.geometry(), ColorTable())
        : OwnedPicture();
    return d->output.isNull() ? InitFailed : InitReady;
}

// Reads the frame header and answers with the matching encoding, or a null one for an unreadable
// packet, an unexpected bit depth or an unknown identifier. It also sets d->infoWord, which the
// init() that follows passes to the SDK, so the order of the two calls matters.
Encoding AvidDNXDecoder::encodingFromData(const Mem::Section& packet)
{
    DNX_CompressedParams_t info{};
    info.structSize = sizeof(info);
    uint32_t frameBytes = 0;
    uint32_t frameType = 0;
    const Mem::ReadAccess bytes = packet.read();
    const int32_t result = bytes
        ? DNX_GetInfoFromCompressedFrame(bytes.constData(), uint32_t(bytes.length()), &info, &frameBytes, &frameType)
        : DNX_INVALID_ARGUMENT;
    if (result != DNX_NO_ERROR) {
        qCWarning(lcDecoder).noquote() << "AvidDNXDecoder: encodingFromData error" << dnxErrorText(result);
        return Encoding();
    }
    if (info.bitDepth != 8 && info.bitDepth != 10 && info.bitDepth != 12) {
        qCWarning(lcDecoder) << "AvidDNXDecoder: encodingFromData unexpected bit depth" << info.bitDepth;
        return Encoding();
    }
    d->infoWord = info.infoWord;
    const bool highDepth = info.bitDepth != 8;
    const bool depth10 = info.bitDepth == 10;
    Encoding encoding;
    // Each DNxHD identifier is given one encoding whatever the frame rate: 1237 becomes a 1080p25
    // one, though its table row lists five rates.
    switch (info.compressionID) {
    case 1235:
        encoding = Encoding::dnx185xmbit1080p25();
        break;
    case 1237:
        encoding = Encoding::dnx120mbit1080p25();
        break;
    case 1238:
        encoding = Encoding::dnx185mbit1080p25();
        break;
    case 1241:
        encoding = Encoding::dnx185xmbit1080i50();
        break;
    case 1242:
        encoding = Encoding::dnx120mbit1080i50();
        break;
    case 1243:
        encoding = Encoding::dnx185mbit1080i50();
        break;
    case 1250:
        encoding = Encoding::dnx90xmbit720p25();
        break;
    case 1251:
        encoding = Encoding::dnx90mbit720p25();
        break;
    case 1252:
        encoding = Encoding::dnx60mbit720p25();
        break;
    case 1253:
        encoding = Encoding::dnx36mbit1080p25();
        break;
    case 1258:
        encoding = Encoding::dnx45mbit720p25();
        break;
    case 1259:
        encoding = Encoding::dnx85mbitTr1080p25();
        break;
    case 1260:
        encoding = Encoding::dnx85mbit1080i50();
        break;
    case 1270:
        // An 8-bit frame leaves the encoding null here and for 1271, so that it is refused.
        if (highDepth)
            encoding = depth10 ? Encoding::dnxhr444_10bit() : Encoding::dnxhr444_12bit();
        break;
    case 1271:
        if (highDepth)
            encoding = depth10 ? Encoding::dnxhrHqx10bit() : Encoding::dnxhrHqx12bit();
        break;
    case 1272:
        encoding = Encoding::dnxhrHq();
        break;
    case 1273:
        encoding = Encoding::dnxhrSq();
        break;
    case 1274:
        encoding = Encoding::dnxhrLb();
        break;
    default:
        break;
    }
    // A DNxHR encoding may come without scan or size, and the header supplies what is not set.
    // DNxHD keeps what its encoding states.
    if (!encoding.isNull() && info.compressionID >= 1270 && info.compressionID <= 1274) {
        if (!encoding.dominance())
            encoding.setDominance(frameType == 2 ? Dominance::Progressive : Dominance::TopFieldFirst);
        if (encoding.geometry().isNull())
            encoding.setGeometry(Geometry(FrameSize(qint32(info.width), qint32(info.height))));
    }
    return encoding;
}

// Decodes the first packet as well as reading its header, so on InitReady a picture already waits
// for frame(). The output encoding is set only once init() has accepted what the header says.
int AvidDNXDecoder::initializeWithData(const Mem::Section& packet, int& bytesUsed)
{
    const Encoding fromData = encodingFromData(packet);
    if (fromData.isNull())
        return InitFailed;
    const int result = init(fromData);
    if (result != InitReady)
        return result;
    setOutputEncoding(fromData);
    bytesUsed = d->decodePacket(packet);
    if (bytesUsed >= minimumFrameBytes)
        return InitReady;
    qCWarning(lcDecoder) << "AvidDNXDecoder::initializeWithData: the first frame did not decode" << d->lastResult;
    return InitFailed;
}

// Uses the whole packet or none of it, and never counts a dropped picture.
int AvidDNXDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    consumed = d->decodePacket(packet);
    if (consumed == 0 && d->lastResult != DNX_NO_ERROR) {
        qCWarning(lcDecoder) << "AvidDNXDecoder::decodeSomeData: decode error" << d->lastResult;
        // On a mismatch the header is read again, and if the geometry is unchanged a decoder for
        // the new flavour gets the same packet once more. A stream going from 1273 to 1272 at one
        // size can carry on this way.
        if (d->lastResult == DNX_COMPRESSION_MISMATCH) {
            const Encoding flavour = encodingFromData(packet);
            if (flavour.isNull()) {
                qCWarning(lcDecoder) << "AvidDNXDecoder::decodeSomeData: Unable to determine DNX codec flavour";
            } else if (flavour.geometry() != d->current.geometry()) {
                qCWarning(lcDecoder)
                    << "AvidDNXDecoder::decodeSomeData: Frame geometry changed. Can't replace previous decoder";
            } else {
                d->deleteDecoder();
                if (init(flavour) == InitReady) {
                    qCDebug(lcDecoder) << "AvidDNXDecoder::decodeSomeData: Decoding with new decoder for encoding:"
                                       << flavour;
                    consumed = d->decodePacket(packet);
                }
            }
        }
    }
    if (consumed == 0) {
        qCWarning(lcDecoder) << "AvidDNXDecoder::decodeSomeData Unable to decode buffer";
        return DecodeError;
    }
    return DecodePictureReady;
}

bool AvidDNXDecoder::haveFrame()
{
    return d->haveFrame;
}

// Takes the waiting picture: haveFrame() is false from here until another packet decodes.
Picture AvidDNXDecoder::frame()
{
    d->haveFrame = false;
    const PixelPacking packing = d->current.pixelPacking();
    // These packings are decoded to RGB; the second picture must exist too, since init() makes it
    // only for identifier 1270.
    if ((packing == PixelPacking::rgb48_10 || packing == PixelPacking::rgb48_12) && !d->picture422.isNull()) {
        Mem::Section target(d->picture422.block());
        const Mem::WriteAccess yuv = target.write();
        const Mem::ReadAccess rgb = Mem::Section(d->output.block()).read();
        if (yuv && rgb)
            rgbPairsToYuv422(d->output.picture().frameSize(), rgb.constData(), yuv.data());
        // rgbPairsToYuv422 makes BT.601 YCbCr.
        d->picture422.setYcbcrMatrix(YcbcrMatrix::Bt601);
        return d->picture422.picture();
    }
    // The matrix stated for the frame just decoded comes first, and the encoding's only where the
    // decoder states none.
    d->output.setYcbcrMatrix(statedYcbcrMatrix(d->decodedMatrix()));
    return d->output.picture();
}

// DNx frames are coded without reference to one another, so the SDK decoder is kept across a seek
// and only the waiting picture has to go.
void AvidDNXDecoder::notifySeeked()
{
    d->haveFrame = false;
}

} // namespace Media
