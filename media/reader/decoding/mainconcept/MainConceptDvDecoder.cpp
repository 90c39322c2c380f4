/*
 * Decodes DV frames by calling the kit's DV library directly. initialize() opens the handle,
 * initializeWithData() weighs the encoding in the frame's header against the container's and makes
 * the output picture, and decodeSomeData() fills that picture from each packet. The picture is
 * reused, so a frame must be taken before the next packet is decoded.
 */
#include "media/reader/decoding/mainconcept/MainConceptDvDecoder.h"

#include "media/reader/decoding/mainconcept/MainConceptLogging.h"
#include "media/reader/decoding/mainconcept/PackedFrameDecode.h"
#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"
#include "media/reader/decoding/mainconcept/standin/mcdvdec.h"

#include <numeric>

namespace Media {

namespace {

struct DvEncodingRow
{
    int32_t family;
    int32_t frameRateCode;
    // 0 matches either scan.
    int32_t progressive;
    // A function and not an Encoding, so that the table needs no Encoding objects at program
    // start.
    Encoding (*encoding)();
};

// Tried in order, the first match wins.
const DvEncodingRow dvEncodingRows[] = {
    {1, 37, 0, &Encoding::dv25PalConsumer}, {1, 48, 0, &Encoding::dv25Ntsc},      {2, 37, 0, &Encoding::dv25PalPro},
    {2, 48, 0, &Encoding::dv25Ntsc},        {3, 37, 0, &Encoding::dv50Pal},       {3, 48, 0, &Encoding::dv50Ntsc},
    {4, 80, 0, &Encoding::dv100Pal720p},    {4, 37, 0, &Encoding::dv100Pal720p},  {4, 96, 0, &Encoding::dv100Ntsc720p},
    {4, 48, 0, &Encoding::dv100Ntsc720p},   {4, 36, 0, &Encoding::dv100Ntsc720p}, {5, 37, 1, &Encoding::dv100Pal1080p},
    {5, 48, 1, &Encoding::dv100Ntsc1080p},  {5, 37, 0, &Encoding::dv100Pal1080i}, {5, 48, 0, &Encoding::dv100Ntsc1080i},
};

// Selects the sizes for which the header's aspect ratio replaces the encoding's own; a width other
// than 720 is ruled out at once.
bool isSdDisplaySize(const FrameSize& size)
{
    if (size.width() != 720)
        return false;
    switch (size.height()) {
    case 480:
    case 486:
    case 496:
    case 512:
    case 576:
    case 592:
    case 608:
        return true;
    default:
        return false;
    }
}

} // namespace

MainConceptDvDecoder::MainConceptDvDecoder(const Encoding& encoding)
    : SinglePictureDecoder(encoding)
    , m_callbacks(QStringLiteral("MainConceptDvDecoder"), MainConceptCallbacks::idFor(this))
{}

MainConceptDvDecoder::~MainConceptDvDecoder()
{
    // The handle is null when initialize() was not called or failed.
    if (m_handle)
        DVDoneDec(m_handle);
}

int MainConceptDvDecoder::initialize()
{
    // A repeated call keeps the open handle, which would otherwise be lost without being closed.
    if (!m_handle)
        m_handle = DVNewDec(this);
    return m_handle ? InitNeedsData : InitFailed;
}

Encoding MainConceptDvDecoder::encodingFromData(const Mem::Section& packet)
{
    dv_stream_info_tt info{};
    // Both records state their size in bytes before the call: `info` in its size field, `extra` in
    // its first element.
    info.size = sizeof(info);
    int32_t extra[dvExtraInfoBytes / sizeof(int32_t)] = {};
    extra[0] = dvExtraInfoBytes;
    int32_t reserved = 0;
    const Mem::ReadAccess bytes = packet.read();
    // A packet that can't be read is handled like a refused header, and the test comes first so
    // the library isn't called for it.
    if (!bytes || DVGetInfoEx(bytes.constData(), uint32_t(bytes.length()), &info, extra, &reserved) != 0) {
        qCWarning(lcDecoder) << "MainConceptDvDecoder: DVGetInfoEx failed";
        return Encoding();
    }
    Encoding encoding;
    // For family 5 and rate 37, a progressive value of 1 matches the 1080p row; any other value
    // falls through to the 1080i row, whose 0 accepts both. The 1080p rows must therefore stay
    // ahead of the 1080i ones.
    for (const DvEncodingRow& row : dvEncodingRows) {
        if (row.family == info.family_code && row.frameRateCode == info.frame_rate_code
            && (row.progressive == 0 || row.progressive == info.progressive)) {
            encoding = row.encoding();
            break;
        }
    }
    if (encoding.isNull()) {
        qCWarning(lcDecoder) << "MainConceptDvDecoder: didn't get encoding" << info.family_code << info.frame_rate_code;
        return Encoding();
    }
    if (isSdDisplaySize(encoding.geometry().displaySize()) && info.aspect_numerator > 0
        && info.aspect_denominator > 0) {
        // Reduces the ratio to lowest terms: 40 and 30 have the divisor 10 and give 4:3. The
        // checks above ensure that the divisor is at least 1.
        const int32_t divisor = std::gcd(info.aspect_numerator, info.aspect_denominator);
        encoding.setAspectRatio(AspectRatio(info.aspect_numerator / divisor, info.aspect_denominator / divisor, true));
    }
    return encoding;
}

int MainConceptDvDecoder::initializeWithData(const Mem::Section& packet, int&)
{
    const Encoding input = encoding();
    Encoding fromData = encodingFromData(packet);
    if (fromData.isNull()) {
        if (input.isNull())
            return InitFailed;
        qCDebug(lcDecoder) << "failed to get encoding from data.  falling back to container";
        // From here on the container's encoding also stands in for the header's, so the picture
        // can still be made.
        setOutputEncoding(input);
        fromData = input;
    } else if (input == Encoding::miscDv() || input == Encoding::miscDv100()) {
        // The container gave just a general DV kind, so the exact encoding from the header is
        // used.
        setOutputEncoding(fromData);
    } else {
        // In the interlaced and progressive pairs of DVCPRO HD the container's choice wins.
        const struct
        {
            Encoding data;
            Encoding container;
        } pairs[] = {
            {Encoding::dv100Pal1080i(), Encoding::dv100Pal1080p()},
            {Encoding::dv100Ntsc1080i(), Encoding::dv100Ntsc1080p()},
            {Encoding::dv100Ntsc1080p(), Encoding::dv100Ntsc1080i()},
            {Encoding::dv100Pal1080p(), Encoding::dv100Pal1080i()},
        };
        bool matched = false;
        for (const auto& pair : pairs) {
            if (fromData.exactlyEquals(pair.data) && input.exactlyEquals(pair.container)) {
                // Only the output encoding follows the container; `fromData` keeps the header's
                // value, and the picture is made from it.
                setOutputEncoding(pair.container);
                matched = true;
                break;
            }
        }
        // Any other difference is a contradiction and fails, such as a DV50 PAL container with a
        // DV25 PAL header.
        if (!matched && !fromData.exactlyEquals(input)) {
            qCWarning(lcDecoder) << "MainConceptDvDecoder: expected" << input << "got" << fromData;
            return InitFailed;
        }
    }
    return makeOutputPicture(PixelPacking::yuv422, fromData) ? InitReady : InitFailed;
}

int MainConceptDvDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    // Cleared first, so that after a failed decode the previous frame isn't reported as new.
    setHaveFrame(false);
    if (!m_handle) {
        qCWarning(lcDecoder) << "MainConceptDvDecoder: decode error: no decoder";
        return DecodeError;
    }
    const int32_t result = decodeIntoPackedPicture(
        packet, outputPicture(), outputEncoding().frameSize(),
        [this](const uint8_t* data, uint32_t length, uint8_t* output, int32_t stride, int32_t width, int32_t height) {
            // Adds the handle and the packed YUYV layout, which suits the 4:2:2 picture made
            // during initialisation.
            return DVDecompressBuffer(m_handle, data, length, output, stride, width, height, 0, FOURCC_YUYV, 0, 0);
        });
    // This call reports success with 1, whereas DVGetInfoEx does so with 0.
    if (result != 1) {
        qCWarning(lcDecoder) << "MainConceptDvDecoder: decode error" << result;
        return DecodeError;
    }
    setHaveFrame(true);
    // Set only on success; on the error paths the caller's value stays as it was.
    consumed = packet.length();
    return DecodePictureReady;
}

} // namespace Media
