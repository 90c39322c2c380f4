/*
 * Turns a packet into a picture by skipping the bytes in front of the image and copying the rest
 * into one picture allocated up front. initialize() has to run first: it builds that picture and
 * looks up the packet size, and both are needed to find where the image starts. decodeSomeData()
 * then fills the picture and raises the flag that haveFrame() reports, and frame() lowers it
 * again.
 */
#include "media/reader/decoding/avid/AvidUncompressedDecoder.h"

#include "media/picture/ColorTable.h"
#include "media/reader/ReaderLogging.h"

namespace Media {

namespace {

struct AvidPacketSize
{
    // The function that makes the encoding, called during the lookup, so the table itself holds no
    // Encoding objects.
    Encoding (*entry)();
    int bytes;
};

const AvidPacketSize avidPacketSizes[] = {
    {&Encoding::avidUncompressedPalSdInterlaced, 860160},
    {&Encoding::avidUncompressedPalSdProgressive, 860160},
    {&Encoding::avidUncompressedNtscSdInterlaced, 720896},
    {&Encoding::avidUncompressedNtscSdProgressive, 720896},
    {&Encoding::avidUncompressed1080i, 4153344},
    {&Encoding::avidUncompressed1080p, 4153344},
    {&Encoding::avidUncompressed720p, 1843200},
    {&Encoding::avidUncompressed10BitPalInterlaced, 1073152},
    {&Encoding::avidUncompressed10BitPalProgressive, 1073152},
    {&Encoding::avidUncompressed10BitNtscInterlaced, 892928},
    {&Encoding::avidUncompressed10BitNtscProgressive, 892928},
    {&Encoding::avidUncompressed10Bit1080i, 5185536},
    {&Encoding::avidUncompressed10Bit1080p, 5185536},
    {&Encoding::avidUncompressed10Bit720p, 2310144},
    {&Encoding::avidPacked10BitPalInterlaced, 1073152},
    {&Encoding::avidPacked10BitPalProgressive, 1073152},
    {&Encoding::avidPacked10BitNtscInterlaced, 892928},
    {&Encoding::avidPacked10BitNtscProgressive, 892928},
    {&Encoding::avidPacked10Bit1080i, 5185536},
    {&Encoding::avidPacked10Bit1080p, 5185536},
    {&Encoding::avidPacked10Bit720p, 2310144},
};

} // namespace

AvidUncompressedDecoder::AvidUncompressedDecoder(const Encoding& encoding)
    : VideoDecoder(encoding)
{}

AvidUncompressedDecoder::~AvidUncompressedDecoder() = default;

int AvidUncompressedDecoder::packetSizeFor(const Encoding& encoding)
{
    // The match is exact, so an encoding that differs in some detail from the table's entries gets
    // 0 even if its frame size is known.
    for (const AvidPacketSize& row : avidPacketSizes) {
        if (encoding.exactlyEquals(row.entry()))
            return row.bytes;
    }
    return 0;
}

int AvidUncompressedDecoder::initialize()
{
    const Encoding& input = encoding();
    m_picture = OwnedPicture(PixelPacking::uyvy422, input.dominance().value_or(Dominance::Progressive),
                             input.physicalDominance().value_or(0), input.geometry(), ColorTable());
    m_picture.setYcbcrMatrix(statedYcbcrMatrix());
    m_expectedPacketSize = packetSizeFor(input);
    // An unknown size still ends in InitReady; decodeSomeData() then refuses each packet because
    // the expected size is 0.
    if (m_expectedPacketSize == 0)
        qCWarning(lcReader) << "AvidUncompressedDecoder: unhandled encoding" << input.internalName();
    m_haveFrame = false;
    return InitReady;
}

int AvidUncompressedDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    m_haveFrame = false;
    if (m_picture.isNull() || m_expectedPacketSize == 0)
        return DecodeError;
    const bool packed = outputEncoding().type() == Encoding::AvidPackedCodec;
    if (!packed && packet.length() != m_expectedPacketSize) {
        qCWarning(lcReader) << "AvidUncompressedDecoder: expected packet size" << m_expectedPacketSize << "but got"
                            << packet.length();
        return DecodeError;
    }
    Mem::Section plane = m_picture.picture().plane(0).section();
    const int planeBytes = plane.length();
    // A table-sized packet has its picture at the end: a 1920x1080 plane takes 1920 * 1080 * 2 =
    // 4147200 bytes, so in a packet of 4153344 it starts at 6144. A packed packet has a quarter of
    // the plane's size in front instead, here 1036800 bytes.
    const int offset = packed ? planeBytes / 4 : m_expectedPacketSize - planeBytes;
    // Packed packets are not checked against the table, but must still hold the whole picture.
    if (offset < 0 || packet.length() - offset < planeBytes) {
        qCWarning(lcReader) << "AvidUncompressedDecoder: packet of" << packet.length() << "bytes too short for"
                            << planeBytes << "picture bytes at" << offset;
        return DecodeError;
    }
    if (!plane.setFrom(packet.subSection(offset, planeBytes)))
        return DecodeError;
    // Reached only after the copy succeeded; the error returns above leave the flag false and
    // `consumed` untouched.
    m_haveFrame = true;
    consumed = packet.length();
    return DecodePictureReady;
}

Picture AvidUncompressedDecoder::frame()
{
    m_haveFrame = false;
    return m_picture.picture();
}

} // namespace Media
